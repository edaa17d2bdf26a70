/*
 * Starts, stops and switches the application server, and examines or describes a database without
 * involving that server. StartServer and ConnectServer act on the shared AppServer and pass it a
 * password prompt for the case that a database has to be created. The two probes open a database
 * of their own, which closes when they return. ChoiceOf splits settings into editable fields, and
 * BuildConnectionString turns such fields back into a string that ConnectServer and the probes can
 * parse. Failures the code detects itself are thrown as ServerError.
 */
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

// A password from the environment is returned without a second question. In the dialogs,
// cancelling either question ends the whole call with nullopt, which differs from an empty answer.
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
        // Two empty answers are equal too, so emptiness needs its own test. After a mismatch both
        // questions are asked again.
        if (!first.isEmpty() && first == second)
            return first;
        platform::showMessage(QStringLiteral("两次输入的密码不一致或为空，请重新输入。"), QStringLiteral("系统提示"),
                              platform::MsgIcon::Warning);
    }
}

namespace {

// Hands over the function, not a password, so the user is asked only if opening the database calls
// for it.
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

// The string is parsed before the server is touched. A running server is switched rather than shut
// down and started, which lets it keep its old database if the new one fails.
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
    // The rows are not used; the query shows that the user table and its two columns can be read.
    // The name is quoted because user is a reserved word in PostgreSQL.
    db->query(QStringLiteral("select name, bianma from \"user\""));
}

DatabaseState ProbeDatabaseState(const QString &connectionString)
{
    const ConnectionSettings settings = ConnectionSettings::parse(connectionString);
    // Opening a missing SQLite file would leave an empty one behind: it is new when it can be made.
    if (settings.engine == appserver::Engine::SQLite && !QFileInfo::exists(settings.database)) {
        // Climbs to the nearest folder that exists. For /a/b/c/x.db with only /a present it goes
        // from /a/b/c to /a/b to /a and tests that one for being a writable folder. The root check
        // ends the loop when nothing on the way exists.
        QFileInfo folder(QFileInfo(settings.database).absolutePath());
        while (!folder.exists() && !folder.isRoot())
            folder = QFileInfo(folder.absolutePath());
        if (!folder.isDir() || !folder.isWritable())
            throw ServerError(QStringLiteral("无法在%1中新建数据库文件。").arg(folder.absoluteFilePath()));
        return DatabaseState::New;
    }
    // Creating the tables asks for the administrator's password before it writes anything: a
    // question answered with none tells that they are missing and leaves the database untouched.
    bool noTables = false;
    appserver::OpenOptions options;
    // The flag is captured by reference, so the catch block below can see whether the question was
    // asked. Returning no password refuses the creation.
    options.adminPasswordPrompt = [&noTables] {
        noTables = true;
        return std::optional<QString>();
    };
    // Declared outside the try block so that the count below runs outside it: an error there
    // reaches the caller and is not mistaken for missing tables.
    std::unique_ptr<appserver::Database> db;
    try {
        db = appserver::Database::open(settings, options);
    } catch (const ServerError &) {
        // The refused password also surfaces as a ServerError. Only the flag separates that
        // expected case from a real failure, such as an unreachable server, which is passed on
        // unchanged.
        if (noTables)
            return DatabaseState::New;
        throw;
    }
    return db->query(QStringLiteral("select count(*) from corp")).asInteger(0, 0) > 0 ? DatabaseState::Ready
                                                                                      : DatabaseState::Empty;
}

QString DescribeConnection(const ConnectionSettings &settings)
{
    if (settings.engine == appserver::Engine::SQLite)
        return QStringLiteral("本机数据库文件 %1").arg(QFileInfo(settings.database).absoluteFilePath());
    QString server = settings.host.isEmpty() ? QStringLiteral("本机") : settings.host;
    if (settings.port > 0)
        server += u':' + QString::number(settings.port);
    // Both values go into one arg call, which fills them in a single pass, so a %2 inside a host
    // name is not replaced. With no host, port 5433, database books and user ledger, the text
    // reads "PostgreSQL 服务器 本机:5433 上的数据库 books（用户 ledger）".
    QString text = QStringLiteral("PostgreSQL 服务器 %1 上的数据库 %2").arg(server, settings.database);
    if (!settings.user.isEmpty())
        text += QStringLiteral("（用户 %1）").arg(settings.user);
    return text;
}

ConnectionChoice ChoiceOf(const ConnectionSettings &settings)
{
    ConnectionChoice c;
    c.embedded = settings.engine == appserver::Engine::SQLite;
    if (c.embedded) {
        c.file = settings.database;
        return c;
    }
    c.host = settings.host;
    // A port of 0 or less means none is set and becomes an empty field, which
    // BuildConnectionString in turn leaves at the default.
    c.port = settings.port > 0 ? QString::number(settings.port) : QString();
    c.database = settings.database;
    c.user = settings.user;
    c.options = settings.options;
    return c;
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
        s.options = choice.options;
        if (!choice.port.isEmpty()) {
            bool ok = false;
            // "5433" passes; "abc", "0" and "70000" throw. An empty field never gets here.
            s.port = choice.port.toInt(&ok);
            if (!ok || s.port <= 0 || s.port > 65535)
                throw ServerError(QStringLiteral("端口无效：%1").arg(choice.port));
        }
    }
    const QString text = s.toString();
    // The string has no quoting: a value that does not come back whole cannot be stored.
    const ConnectionSettings back = ConnectionSettings::parse(text);
    // Compares each field that was set above, so a value cut or trimmed on the way through the
    // string throws here instead of pointing to another database later.
    if (back.engine != s.engine || back.database != s.database || back.host != s.host || back.port != s.port
        || back.user != s.user || back.options != s.options)
        throw ServerError(QStringLiteral("连接参数中不能含有“;”或首尾空格。"));
    return text;
}
