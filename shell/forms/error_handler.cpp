#include "error_handler.h"

#include "appserver/database.h"
#include "appserver/errors.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QString>

namespace {

// What an error is known by: its connection end, else its words.
struct ToldError {
    quint64 connectionEnd = 0;
    QString text;
    friend bool operator==(const ToldError &, const ToldError &) = default;
};

ToldError toldErrorOf(const std::exception &error)
{
    if (const auto *server = dynamic_cast<const appserver::ServerError *>(&error))
        return {server->connectionEnd(), server->connectionEnd() != 0 ? QString() : server->message()};
    return {0, QString::fromUtf8(error.what())};
}

// The last error told, and the number of the box that told it.
struct LastTold {
    quint64 box = 0;
    ToldError error;
};
LastTold &lastTold()
{
    static LastTold told;
    return told;
}

} // namespace

void ShowApplicationError(const std::exception &error, QWidget *parent)
{
    QString text;
    if (const auto *server = dynamic_cast<const appserver::ServerError *>(&error)) {
        text = server->message();
        // The box says the connection ended: a notice still waiting that it was opened anew would
        // stand beside it, saying the opposite.
        if (server->connectionEnd() != 0)
            platform::DropWaitingNotices();
    } else {
        text = QString::fromUtf8(error.what());
    }
    platform::showMessage(text, QString(), platform::MsgIcon::Error, platform::MsgButton::Ok, platform::MsgButton::Ok,
                          parent);
    // Known by the last box shown: one that came while this one was open is the last one now.
    lastTold() = {platform::BoxesShown(), toldErrorOf(error)};
}

bool WasJustTold(const std::exception &error)
{
    const LastTold &told = lastTold();
    return told.box != 0 && told.box == platform::BoxesShown() && told.error == toldErrorOf(error);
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
    // Not in the middle of the work that opened the connection anew (a unit of work may be open),
    // and never beside the box that work shows: before it, or after it has closed.
    appserver::Database::setReconnectNotice(
        [](const QString &Text) { platform::PostNotice(Text, platform::MsgIcon::Information); });
}
