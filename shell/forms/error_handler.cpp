#include "error_handler.h"

#include "appserver/database.h"
#include "appserver/errors.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QString>

void ShowApplicationError(const std::exception &error, QWidget *parent)
{
    QString text;
    if (const auto *server = dynamic_cast<const appserver::ServerError *>(&error))
        text = server->message();
    else
        text = QString::fromUtf8(error.what());
    platform::showMessage(text, QString(), platform::MsgIcon::Error, platform::MsgButton::Ok, platform::MsgButton::Ok,
                          parent);
}

QString ErrorReason(const std::exception &error)
{
    if (const auto *failed = dynamic_cast<const appserver::ConnectionFailed *>(&error))
        return failed->reason();
    if (const auto *server = dynamic_cast<const appserver::ServerError *>(&error))
        return server->message();
    return QString::fromUtf8(error.what());
}

void ShowConnectionNotices()
{
    appserver::Database::setReconnectNotice([](const QString &Text) {
        // Not in the middle of the work that opened the connection anew (a unit of work may be open).
        QMetaObject::invokeMethod(
            qApp,
            [Text] {
                platform::showMessage(Text, QString(), platform::MsgIcon::Information, platform::MsgButton::Ok,
                                      platform::MsgButton::Ok, QApplication::activeWindow());
            },
            Qt::QueuedConnection);
    });
}
