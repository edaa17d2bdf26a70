#include "embedded_copy.h"

#include "database.h"
#include "errors.h"
#include "schema_def.h"
#include "sqlite_handle.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QUrl>

namespace appserver {

namespace {

SqliteHandle OpenFile(const QString &file, int flags)
{
    return OpenSqlite(QFile::encodeName(file), flags, file);
}

// The rows of a statement's first column as text.
QStringList FirstColumn(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw ServerError(SqliteMessage(db));
    QStringList rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char *text = sqlite3_column_text(stmt, 0);
        rows << QString::fromUtf8(reinterpret_cast<const char *>(text ? text : reinterpret_cast<const unsigned char *>("")));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw ServerError(SqliteMessage(db));
    return rows;
}

void CheckIntact(sqlite3 *db)
{
    const QStringList problems = FirstColumn(db, "PRAGMA integrity_check");
    if (problems != QStringList{QStringLiteral("ok")})
        throw ServerError(QStringLiteral("数据库文件已损坏：") + problems.join(QStringLiteral("；")).left(200));
}

} // namespace

void CopyEmbeddedDatabase(Database &db, const QString &file)
{
    if (db.engine() != Engine::SQLite)
        throw ServerError(QStringLiteral("只有内置数据库可以复制。"));
    const QVariant handle = db.connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw ServerError(QStringLiteral("无法取得数据库连接。"));
    sqlite3 *source = *static_cast<sqlite3 *const *>(handle.constData());

    QFile::remove(file);
    SqliteHandle target = OpenFile(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup *backup = sqlite3_backup_init(target.get(), "main", source, "main");
    if (!backup)
        throw ServerError(QStringLiteral("数据库备份失败：") + SqliteMessage(target.get()));
    const int step = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finished != SQLITE_OK)
        throw ServerError(QStringLiteral("数据库备份失败：") + SqliteMessage(target.get()));
    // The copy takes the live database's write-ahead mode with it; as a file of its own it keeps
    // its journal inside.
    const QStringList mode = FirstColumn(target.get(), "PRAGMA journal_mode=DELETE");
    if (mode.value(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        throw ServerError(QStringLiteral("数据库备份失败：journal mode ") + mode.value(0));
    CheckIntact(target.get());
}

int CheckEmbeddedDatabase(const QString &file)
{
    // Read-only and immutable: a copy in write-ahead mode is read without -wal/-shm files made
    // beside it, and nothing is written.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(file, "/") + "?immutable=1";
    const SqliteHandle db = OpenSqlite(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, file);
    CheckIntact(db.get());
    if (FirstColumn(db.get(), "select name from sqlite_master where type='table' and name='morvex_schema'").isEmpty())
        throw ServerError(QStringLiteral("不是本系统的数据库。"));
    bool ok = false;
    const int found = FirstColumn(db.get(), "select max(version) from morvex_schema").value(0).toInt(&ok);
    if (!ok || found < 1)
        throw ServerError(QStringLiteral("不是本系统的数据库。"));
    if (found > currentSchemaVersion())
        throw ServerError(QStringLiteral("数据库版本（%1）比本程序（%2）新，请升级程序。").arg(found).arg(currentSchemaVersion()));
    return found;
}

bool EmbeddedDatabaseInUse(const QString &file)
{
    if (!QFileInfo::exists(file))
        return false; // opening it would make it
    const SqliteHandle db = OpenFile(file, SQLITE_OPEN_READWRITE);
    // Exclusive locking takes the whole file before it reads a database in write-ahead mode, which
    // any other connection's shared lock refuses. A lock held for a moment only is waited out.
    sqlite3_busy_timeout(db.get(), 300);
    const int rc = sqlite3_exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; ROLLBACK;", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_BUSY)
        return true;
    if (rc != SQLITE_OK)
        throw ServerError(SqliteMessage(db.get()));
    return false;
}

} // namespace appserver
