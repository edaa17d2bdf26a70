#pragma once

// The embedded engine's own interface, beside Qt's driver, for what the driver does not offer
// (copying a database file, several readers at once). Internal to the library.

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <memory>

namespace appserver {

struct SqliteClose {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalize {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteClose>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

QString SqliteMessage(sqlite3 *db);
// Opens name (a path, or a URI with SQLITE_OPEN_URI); ServerError "无法打开数据库文件：" naming
// file when it cannot be opened.
SqliteHandle OpenSqlite(const QByteArray &name, int flags, const QString &file);

} // namespace appserver
