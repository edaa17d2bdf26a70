/*
 * Turns connection text into settings and back. parse stops with a ServerError at the first item
 * it cannot accept, and checks the required keys once the whole text is read. toString writes the
 * items in a fixed order and leaves out unset ones, which parse then restores as their defaults.
 */
#include "connection_string.h"

#include "errors.h"
#include "platform/home_folder.h"

#include <QStringList>

namespace appserver {

// When a key is repeated the last one wins, and database and dbname fill the same field.
ConnectionSettings ConnectionSettings::parse(const QString &text)
{
    ConnectionSettings s;
    bool driverSeen = false;
    const QStringList parts = text.split(u';', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // Only the first '=' separates, so a value may hold more of them:
        // "Options=connect_timeout=5" gives the key options and the value "connect_timeout=5".
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0) {
            if (part.trimmed().isEmpty())
                continue;
            throw ServerError(QStringLiteral("连接字符串格式错误：%1").arg(part.trimmed()));
        }
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == u"driver") {
            if (value.compare(u"QSQLITE", Qt::CaseInsensitive) == 0)
                s.engine = Engine::SQLite;
            else if (value.compare(u"QPSQL", Qt::CaseInsensitive) == 0)
                s.engine = Engine::PostgreSQL;
            else
                throw ServerError(QStringLiteral("不支持的数据库驱动：%1").arg(value));
            driverSeen = true;
        } else if (key == u"database" || key == u"dbname") {
            s.database = value;
        } else if (key == u"host") {
            s.host = value;
        } else if (key == u"port") {
            bool ok = false;
            s.port = value.toInt(&ok);
            // toInt gives 0 for text such as "abc", which would pass as the default port, hence
            // the ok test. An explicit 0 is accepted; 70000 is refused.
            if (!ok || s.port < 0 || s.port > 65535)
                throw ServerError(QStringLiteral("端口无效：%1").arg(value));
        } else if (key == u"user") {
            s.user = value;
        } else if (key == u"options") {
            s.options = value;
        } else if (key == u"password" || key == u"pwd") {
            throw ServerError(QStringLiteral("连接字符串中不能保存密码，请使用 PostgreSQL 的密码文件。"));
        } else {
            throw ServerError(QStringLiteral("连接字符串中有未知的项：%1").arg(key));
        }
    }
    // The engine field already starts as SQLite, so only this flag shows that a driver was named.
    if (!driverSeen)
        throw ServerError(QStringLiteral("连接字符串缺少 Driver。"));
    if (s.database.isEmpty())
        throw ServerError(QStringLiteral("连接字符串缺少 Database。"));
    return s;
}

QString ConnectionSettings::driverName() const
{
    return engine == Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

QString ConnectionSettings::toString() const
{
    QStringList parts{QStringLiteral("Driver=") + driverName()};
    if (!host.isEmpty())
        parts << QStringLiteral("Host=") + host;
    // Port 0 is left out and comes back as 0, since parse starts from that default.
    if (port > 0)
        parts << QStringLiteral("Port=") + QString::number(port);
    parts << QStringLiteral("Database=") + database;
    if (!user.isEmpty())
        parts << QStringLiteral("User=") + user;
    if (!options.isEmpty())
        parts << QStringLiteral("Options=") + options;
    return parts.join(u';');
}

ConnectionSettings ConnectionSettings::embeddedDefault()
{
    ConnectionSettings s;
    s.engine = Engine::SQLite;
    s.database = platform::homePath(QStringLiteral("MorvexKVRN.sqlite"));
    return s;
}

} // namespace appserver
