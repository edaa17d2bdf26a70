#include "sqlite_handle.h"

#include "errors.h"

namespace appserver {

QString SqliteMessage(sqlite3 *db)
{
    return DatabaseErrorText(QString::number(sqlite3_extended_errcode(db)), QString::fromUtf8(sqlite3_errmsg(db)));
}

SqliteHandle OpenSqlite(const QByteArray &name, int flags, const QString &file)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &raw, flags, nullptr);
    SqliteHandle handle(raw);
    if (rc != SQLITE_OK)
        throw ServerError(QStringLiteral("无法打开数据库文件：") + (raw ? SqliteMessage(raw) : file));
    return handle;
}

} // namespace appserver
