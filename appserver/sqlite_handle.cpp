#include "sqlite_handle.h"

#include "errors.h"

#include "platform/system_errors.h"

#include <cstring>

namespace appserver {

QString SqliteMessage(sqlite3 *db)
{
    const int code = sqlite3_extended_errcode(db);
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    // A read or write that failed has its cause in the system (a full disk, a quota, a failing
    // disk): said as the system says it, not guessed at.
    const int system = (code & 0xff) == SQLITE_IOERR ? sqlite3_system_errno(db) : 0;
    if (system != 0)
        return QStringLiteral("读写数据库文件出错：")
               + platform::Because(platform::FileErrorWords(system),
                                   platform::WithOwnText(text, QString::fromLocal8Bit(std::strerror(system))));
    return DatabaseErrorText(QString::number(code), text);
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
