#include "appserver/app_server.h"
#include "appserver/errors.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "shell/connection_config.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

namespace {

// Asked once, when the database is new: the first administrator's password.
std::optional<QString> askAdminPassword()
{
    if (qEnvironmentVariableIsSet("MORVEX_ADMIN_PASSWORD"))
        return qEnvironmentVariable("MORVEX_ADMIN_PASSWORD");
    for (;;) {
        bool ok = false;
        const QString first = QInputDialog::getText(nullptr, QStringLiteral("新建数据库"),
                                                    QStringLiteral("请设置管理员“总掌柜”（编码 admin）的密码："),
                                                    QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        const QString second = QInputDialog::getText(nullptr, QStringLiteral("新建数据库"),
                                                     QStringLiteral("请再输入一次密码："), QLineEdit::Password,
                                                     QString(), &ok);
        if (!ok)
            return std::nullopt;
        if (!first.isEmpty() && first == second)
            return first;
        platform::showMessage(QStringLiteral("两次输入的密码不一致或为空，请重新输入。"), QStringLiteral("系统提示"),
                              platform::MsgIcon::Warning);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // A second start on the same desktop ends at once, silently.
    platform::InstanceLock instance(QStringLiteral("MorvexKVRN"));
    if (!instance.tryAcquire())
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morvex 企业财务分析系统"));

    try {
        appserver::OpenOptions options;
        options.adminPasswordPrompt = askAdminPassword;
        appserver::AppServer::start(ConfiguredConnection(), options);
    } catch (const appserver::ServerError &e) {
        platform::showMessage(e.message(), QStringLiteral("应用程序服务器出错"), platform::MsgIcon::Error);
        return 1;
    }

    appserver::AppServer::shutdown();
    return 0;
}
