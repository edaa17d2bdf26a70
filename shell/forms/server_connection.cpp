#include "server_connection.h"

#include "appserver/app_server.h"
#include "appserver/connection_string.h"
#include "appserver/database.h"
#include "appserver/errors.h"
#include "platform/message_box.h"
#include "shell/connection_config.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>

using appserver::AppServer;
using appserver::ConnectionSettings;
using appserver::ServerError;

std::optional<QString> AskAdminPassword()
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

namespace {

appserver::OpenOptions openOptions()
{
    appserver::OpenOptions options;
    options.adminPasswordPrompt = AskAdminPassword;
    return options;
}

} // namespace

void StartServer()
{
    if (!AppServer::isRunning())
        AppServer::start(ConfiguredConnection(), openOptions());
}

void StopServer()
{
    if (AppServer::isRunning())
        AppServer::shutdown();
}

void ConnectServer(const QString &connectionString)
{
    const ConnectionSettings settings = ConnectionSettings::parse(connectionString);
    if (AppServer::isRunning())
        AppServer::switchTo(settings, openOptions());
    else
        AppServer::start(settings, openOptions());
}

void ProbeConnection(const QString &connectionString)
{
    const ConnectionSettings settings = ConnectionSettings::parse(connectionString);
    // Opening a missing SQLite file would leave an empty one behind.
    if (settings.engine == appserver::Engine::SQLite && !QFileInfo(settings.database).isFile())
        throw ServerError(QStringLiteral("数据库文件不存在：%1").arg(settings.database));
    appserver::OpenOptions options;
    options.createIfMissing = false;
    const auto db = appserver::Database::open(settings, options);
    db->query(QStringLiteral("select name, bianma from \"user\""));
}

QString BuildConnectionString(const ConnectionChoice &choice)
{
    ConnectionSettings s;
    if (choice.embedded) {
        s.engine = appserver::Engine::SQLite;
        s.database = choice.file;
    } else {
        s.engine = appserver::Engine::PostgreSQL;
        s.host = choice.host;
        s.database = choice.database;
        s.user = choice.user;
        if (!choice.port.isEmpty()) {
            bool ok = false;
            s.port = choice.port.toInt(&ok);
            if (!ok || s.port <= 0 || s.port > 65535)
                throw ServerError(QStringLiteral("端口无效：%1").arg(choice.port));
        }
    }
    const QString text = s.toString();
    // The string has no quoting: a value that does not come back whole cannot be stored.
    const ConnectionSettings back = ConnectionSettings::parse(text);
    if (back.engine != s.engine || back.database != s.database || back.host != s.host || back.port != s.port
        || back.user != s.user)
        throw ServerError(QStringLiteral("连接参数中不能含有“;”或首尾空格。"));
    return text;
}
