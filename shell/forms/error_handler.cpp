#include "error_handler.h"

#include "appserver/errors.h"
#include "platform/message_box.h"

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
