#include "database.h"

#include "errors.h"
#include "password_store.h"
#include "postgres_link.h"
#include "postgres_statement.h"
#include "schema_upgrades.h"
#include "schema_def.h"
#include "seed_data.h"
#include "sql_driver.h"
#include "sql_script.h"
#include "sqlite_handle.h"

#include "platform/parallel.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <type_traits>
#include <limits>
#include <atomic>
#include <vector>

#include <sqlite3.h>

namespace appserver {

namespace {

constexpr auto kVersionTable = "morvex_schema";
// The advisory lock under which a program creates or upgrades the schema on the server.
constexpr qint64 kSchemaLock = 0x4d6f72766578; // "Morvex"

QString errorText(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    return DatabaseErrorText(e.nativeErrorCode(), text);
}

dataset::FieldType fieldTypeOf(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return dataset::FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return dataset::FieldType::Float;
    case QMetaType::Bool:
        return dataset::FieldType::Boolean;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return dataset::FieldType::DateTime;
    case QMetaType::QByteArray:
        return dataset::FieldType::Blob;
    default:
        return dataset::FieldType::String;
    }
}

const TableDef *findTableDef(const QString &name)
{
    static const QList<TableDef> tables = schemaTables();
    for (const TableDef &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Rows per multi-row INSERT: enough to cut round trips, well under both engines' limits on
// bound values.
int rowsPerInsert(int columnCount)
{
    return std::clamp(1000 / std::max(1, columnCount), 1, 100);
}

// A data set with the result's columns and no rows.
dataset::DataSet emptyResultOf(const QSqlRecord &rec)
{
    dataset::DataSet data;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        // A join may return two columns of one name; the second becomes name_1, as data
        // packets name them.
        QString name = f.name();
        for (int n = 1; data.hasField(name); ++n)
            name = f.name() + u'_' + QString::number(n);
        data.addField(name, fieldTypeOf(f.metaType()), f.length() > 0 ? f.length() : 0);
    }
    return data;
}

// Reads the rows of a statement standing on its first one (or done); returns the last step's
// result. Values are taken as the driver takes them, so both ways give the same data set.
template <class Out>
int readRowsFrom(sqlite3_stmt *stmt, int rc, Out &out, int columns, dataset::DataSet *data = nullptr,
                 int expectedRows = 0)
{
    // Once the first rows show how long the texts are, room for all of them: growing the text
    // buffers of a large result would copy them again and again.
    constexpr int kSampleRows = 1024;
    int read = 0;
    while (rc == SQLITE_ROW) {
        if (++read == kSampleRows && data && expectedRows > 2 * kSampleRows)
            data->reserveAsSoFar(expectedRows);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL: out.addNull(); break;
            case SQLITE_INTEGER: out.addInteger(sqlite3_column_int64(stmt, i)); break;
            case SQLITE_FLOAT: out.addReal(sqlite3_column_double(stmt, i)); break;
            case SQLITE_BLOB: {
                const void *blob = sqlite3_column_blob(stmt, i);
                out.addValue(QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(stmt, i)));
                break;
            }
            default: {
                // As stored: asking SQLite for UTF-16 would convert into a buffer of its own first.
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                out.addUtf8(text, sqlite3_column_bytes(stmt, i));
                break;
            }
            }
        }
        out.endRow();
        rc = sqlite3_step(stmt);
    }
    return rc;
}

// How the own interface binds a value, as the driver would; Unbound for kinds it does not take.
enum class SqliteBinding { Null, Text, Integer, Real, Unbound };

SqliteBinding sqliteBindingOf(const QVariant &v)
{
    const int type = v.metaType().id();
    if (!v.isValid() || v.isNull() || (type == QMetaType::QString && v.toString().isNull()))
        return SqliteBinding::Null;
    switch (type) {
    case QMetaType::QString: return SqliteBinding::Text;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool: return SqliteBinding::Integer;
    case QMetaType::Double: return SqliteBinding::Real;
    default: return SqliteBinding::Unbound;
    }
}

bool bindSqlite(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    switch (sqliteBindingOf(v)) {
    case SqliteBinding::Null: return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    case SqliteBinding::Text: {
        const QString text = v.toString();
        return sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    case SqliteBinding::Integer: return sqlite3_bind_int64(stmt, index, v.toLongLong()) == SQLITE_OK;
    case SqliteBinding::Real: return sqlite3_bind_double(stmt, index, v.toDouble()) == SQLITE_OK;
    case SqliteBinding::Unbound: break;
    }
    return false;
}

// The rows the parts expect in all, as a data set can hold them.
int expectedRowsOf(const QList<Database::QueryPart> &parts)
{
    qint64 expected = 0;
    for (const Database::QueryPart &p : parts)
        expected += std::max(0, p.expectedRows);
    return int(std::min<qint64>(expected, std::numeric_limits<int>::max()));
}

// Below this many rows another connection costs more than it saves.
constexpr qint64 kParallelRows = 50000;

// Why a database could not be opened, in words for the user.
QString openFailureReason(Engine engine, const QSqlError &e)
{
    if (engine != Engine::PostgreSQL)
        return errorText(e);
    const QString text = e.databaseText().trimmed();
    return ConnectionFailureText(text.isEmpty() ? e.text() : text);
}

// The first words of every message about a connection the server ended.
QString connectionEnded()
{
    return QStringLiteral("与数据库服务器的连接已中断");
}

// The server's states of a connection it ends (its class 08, and a shutdown or restart).
bool endsConnection(const QSqlError &e)
{
    const QString state = e.nativeErrorCode().trimmed();
    return state.startsWith(QLatin1String("08")) || state == u"57P01" || state == u"57P02" || state == u"57P03";
}

// A statement that changes nothing, which may run again on a new connection.
bool readsOnly(const QString &sql)
{
    const QString text = sql.trimmed();
    return text.startsWith(QLatin1String("select"), Qt::CaseInsensitive)
           && !text.contains(QLatin1String("setval("), Qt::CaseInsensitive)
           && !text.contains(QLatin1String("nextval("), Qt::CaseInsensitive);
}

std::function<void(const QString &)> &reconnectNotice()
{
    static std::function<void(const QString &)> notice;
    return notice;
}

// A statement met the end of the connection; onConnection says what that means for the work.
class ConnectionDropped : public ServerError {
public:
    ConnectionDropped(const QString &Reason, bool UnitLost) : ServerError(Reason), unitLost(UnitLost) {}
    bool unitLost; // it ran inside a unit of work, whose earlier statements went with the connection
};

// The messages of work that met the end: a unit of work, and a change whose fate is unknown.
QString unitLostText(const QString &Reason)
{
    return connectionEnded() + QStringLiteral("，这次操作没有完成，它的更改都没有保存。") + Reason;
}
QString changeUnknownText(const QString &Reason)
{
    return connectionEnded() + QStringLiteral("，无法确定这次的更改是否已保存，请查看后再做。") + Reason;
}

} // namespace

Database::Database(const ConnectionSettings &settings)
    : m_settings(settings), m_driver(SqlDriver::create(settings.engine))
{
    static QAtomicInt counter;
    m_connectionName = QStringLiteral("morvex-%1").arg(counter.fetchAndAddRelaxed(1));
}

Database::~Database()
{
    m_selects.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<Database> Database::open(const ConnectionSettings &settings, const OpenOptions &options)
{
    std::unique_ptr<Database> db(new Database(settings));
    db->connect();
    db->ensureSchema(options);
    return db;
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::connect()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_settings.driverName(), m_connectionName);
    if (!db.isValid())
        throw ServerError(QStringLiteral("找不到数据库驱动 %1。").arg(m_settings.driverName()));
    bool newFile = false;
    if (m_settings.engine == Engine::SQLite) {
        const QFileInfo fi(m_settings.database);
        QDir().mkpath(fi.absolutePath());
        db.setDatabaseName(fi.absoluteFilePath());
        newFile = !fi.exists();
    } else {
        db.setDatabaseName(m_settings.database);
        if (!m_settings.host.isEmpty())
            db.setHostName(m_settings.host);
        if (m_settings.port > 0)
            db.setPort(m_settings.port);
        if (!m_settings.user.isEmpty())
            db.setUserName(m_settings.user);
        if (!m_settings.options.isEmpty())
            db.setConnectOptions(m_settings.options);
    }
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!db.open()) {
        const QString reason = openFailureReason(m_settings.engine, db.lastError());
        throw ConnectionFailed(QStringLiteral("无法连接数据库：") + reason, reason);
    }
    // The owner's only, before its journal files exist: the engine gives them the file's mode.
    if (newFile)
        QFile::setPermissions(db.databaseName(), QFile::ReadOwner | QFile::WriteOwner);
    setUpSession();
}

void Database::setUpSession()
{
    QSqlQuery q(connection());
    for (const QString &stmt : m_driver->sessionSetup())
        while (!q.exec(stmt)) {
            // A new file another program is creating the schema in: its journal mode cannot change
            // until that program's transaction ends, and the engine does not wait for it by itself.
            if (m_settings.engine == Engine::SQLite && q.lastError().nativeErrorCode() == QString::number(SQLITE_BUSY)) {
                QThread::msleep(20);
                continue;
            }
            throw ServerError(errorText(q.lastError()));
        }
}

void Database::setReconnectNotice(std::function<void(const QString &)> Notice)
{
    reconnectNotice() = std::move(Notice);
}

template <class Work>
auto Database::onConnection(bool ReadOnly, Work &&work)
{
    // The embedded engine's file does not go away under the program.
    if (m_settings.engine != Engine::PostgreSQL)
        return work();
    checkConnection();
    for (bool again = false;; again = true) {
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                tellReopened();
                return;
            } else {
                auto result = work();
                tellReopened();
                return result;
            }
        } catch (const ConnectionDropped &dropped) {
            if (ReadOnly && !dropped.unitLost && !again) {
                reopen();
                continue;
            }
            m_told = true;
            if (dropped.unitLost)
                throw ServerError(unitLostText(dropped.message()), m_end);
            throw ServerError(ReadOnly ? connectionEnded() + QStringLiteral("。") + dropped.message()
                                       : changeUnknownText(dropped.message()),
                              m_end);
        }
    }
}

void Database::ensureConnected()
{
    onConnection(true, [] {});
}

void Database::connectionLost(const QString &Reason)
{
    static std::atomic<quint64> ends{0};
    if (!m_lost)
        m_end = ++ends;
    m_lost = true;
    m_endedBy = Reason;
    m_told = false;
}

void Database::checkConnection()
{
    if (!m_lost)
        if (const std::optional<QString> ended = PostgresClosedWhileIdle(connection()))
            connectionLost(ConnectionEndText(*ended));
    if (!m_lost)
        return;
    if (m_txDepth > 0) {
        // The unit's earlier statements ended with the connection: none of them may count.
        m_rollbackOnly = true;
        m_told = true;
        throw ServerError(unitLostText(m_endedBy), m_end);
    }
    reopen();
}

void Database::reopen()
{
    m_selects.clear();
    QSqlDatabase db = connection();
    db.close();
    if (!db.open()) {
        const QString reason = openFailureReason(m_settings.engine, db.lastError());
        m_told = true;
        throw ConnectionFailed(connectionEnded() + QStringLiteral("，重新连接没有成功：") + reason
                                   + QStringLiteral("。请在数据库服务器恢复后再试。"),
                               reason, m_end);
    }
    setUpSession();
    m_lost = false;
    m_reopened = true;
    ++m_session;
}

void Database::tellReopened()
{
    if (!m_reopened)
        return;
    m_reopened = false;
    if (m_told)
        return;
    m_told = true;
    if (reconnectNotice())
        reconnectNotice()(connectionEnded() + QStringLiteral("，现已重新连接。") + m_endedBy + u'。');
}

void Database::failStatement(const QSqlError &error, const QString &text)
{
    if (m_settings.engine == Engine::PostgreSQL && (endsConnection(error) || PostgresConnectionBroken(connection()))) {
        // Nothing failed that the words for a failure would fit: the connection ended.
        const QString reason = ConnectionEndText(error.databaseText());
        connectionLost(reason);
        if (m_txDepth > 0)
            m_rollbackOnly = true;
        throw ConnectionDropped(reason, m_txDepth > 0);
    }
    failQuery(text.isEmpty() ? errorText(error) : text);
}

void Database::execPrepared(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    ++m_statements;
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : params)
                q.addBindValue(checkedValue(v));
            ok = q.exec();
        }
    }
    if (!ok)
        failStatement(q.lastError());
}

void Database::execPostgres(PostgresStatement &st, const QString &sql, const QVariantList &params, bool rows)
{
    for (const QVariant &v : params)
        checkedValue(v);
    ++m_statements;
    if (!st.exec(sql, params, rows))
        failStatement(st.error());
}

int Database::run(const QString &sql, const QVariantList &params)
{
    if (m_settings.engine == Engine::PostgreSQL) {
        PostgresStatement st(connection());
        execPostgres(st, sql, params, false);
        return st.rowsAffected();
    }
    QSqlQuery q(connection());
    execPrepared(q, sql, params);
    return q.numRowsAffected();
}

dataset::DataSet Database::query(const QString &sql, const QVariantList &params, int ExpectedRows)
{
    return onConnection(readsOnly(sql), [&] { return queryRows(sql, params, ExpectedRows); });
}

dataset::DataSet Database::queryWhole(const QString &sql, const QVariantList &params)
{
    return onConnection(readsOnly(sql), [&] { return queryRows(sql, params, 0, true); });
}

dataset::DataSet Database::queryRows(const QString &sql, const QVariantList &params, int ExpectedRows, bool Whole)
{
    if (m_settings.engine == Engine::PostgreSQL) {
        PostgresStatement st(connection());
        // Rows read as they come, else the whole answer waited for.
        execPostgres(st, sql, params, !Whole);
        dataset::DataSet data = emptyResultOf(st.record());
        data.reserve(ExpectedRows);
        if (!st.readRows(data, ExpectedRows))
            failStatement(st.error());
        return data;
    }
    const std::shared_ptr<QSqlQuery> select = preparedSelect(sql);
    QSqlQuery &q = *select;
    ++m_statements;
    for (qsizetype i = 0; i < params.size(); ++i)
        q.bindValue(int(i), checkedValue(params[i]));
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        m_selects.remove(sql);
        failStatement(error);
    }
    // Whatever ends the reading below, the statement is reset for its next use.
    const auto finished = qScopeGuard([&q] { q.finish(); });

    dataset::DataSet data = emptyResultOf(q.record());
    const int n = data.fieldCount();
    data.reserve(ExpectedRows);
    dataset::DataSet::RowAppender out(data);
    if (sqlite3_stmt *stmt = sqliteStatement(q)) {
        readSqliteRows(q, stmt, out, n, &data, ExpectedRows);
        return data;
    }
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            out.addValue(q.value(i));
        out.endRow();
    }
    // A server error while rows are fetched ends next() like the last row does.
    if (q.lastError().isValid())
        failStatement(q.lastError());
    return data;
}

std::shared_ptr<QSqlQuery> Database::preparedSelect(const QString &sql)
{
    if (const auto found = m_selects.constFind(sql); found != m_selects.cend())
        return *found;
    auto q = std::make_shared<QSqlQuery>(connection());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        ++m_statements;
        failStatement(q->lastError());
    }
    // The engine prepares a kept select again when the schema changed, but the driver does not
    // take a different number of columns: a "*" that a new column widens is prepared each time.
    if (QString(sql).remove(QStringLiteral("(*)")).contains(u'*'))
        return q;
    // Texts made afresh each time (a list of values written into one) would pile up.
    if (m_selects.size() >= 200)
        m_selects.clear();
    m_selects.insert(sql, q);
    return q;
}

sqlite3_stmt *Database::sqliteStatement(const QSqlQuery &q)
{
    if (m_settings.engine != Engine::SQLite || !q.isSelect())
        return nullptr;
    const QVariant handle = q.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

// Large results (a group's statement snapshot is a quarter of a million rows) are read from the
// statement itself rather than through a QVariant per cell.
void Database::readSqliteRows(QSqlQuery &q, sqlite3_stmt *stmt, dataset::DataSet::RowAppender &out, int columns,
                              dataset::DataSet *data, int expectedRows)
{
    // The driver has stepped onto the first row and keeps the statement there: next() hands out
    // that row without stepping again.
    if (!q.next())
        return;
    // The caller finishes the statement, whatever ends the reading.
    if (readRowsFrom(stmt, SQLITE_ROW, out, columns, data, expectedRows) != SQLITE_DONE)
        failQuery(SqliteMessage(sqlite3_db_handle(stmt)));
}

dataset::DataSet Database::queryUnionAll(const QList<QueryPart> &parts)
{
    if (parts.isEmpty())
        throw std::invalid_argument("a union of no selects");
    if (canReadInParallel(parts))
        if (std::optional<dataset::DataSet> rows = queryInParallel(parts))
            return std::move(*rows);
    QStringList selects;
    QVariantList params;
    for (const QueryPart &p : parts) {
        selects << p.sql;
        params << p.params;
    }
    return query(selects.join(QStringLiteral(" union all ")), params, expectedRowsOf(parts));
}

bool Database::canReadInParallel(const QList<QueryPart> &parts) const
{
    if (m_settings.engine != Engine::SQLite || m_txDepth > 0 || parts.size() < 2 || platform::WorkersAtOnce() < 2)
        return false;
    for (const QueryPart &p : parts)
        for (const QVariant &v : p.params)
            if (sqliteBindingOf(v) == SqliteBinding::Unbound)
                return false;
    // Other connections see the same data only in a file of its own.
    return expectedRowsOf(parts) >= kParallelRows && QFileInfo(connection().databaseName()).isFile();
}

// Empty when the readers cannot all start on the same state; the caller then reads one by one.
std::optional<dataset::DataSet> Database::queryInParallel(const QList<QueryPart> &parts)
{
    const QString file = connection().databaseName();
    const QByteArray path = QFile::encodeName(file);
    // Writers wait while the readers begin, so that they all read the same committed state. A
    // writer that holds on is not waited for long: reading one by one needs no such wait.
    SqliteHandle barrier;
    try {
        barrier = OpenSqlite(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, file);
    } catch (const ServerError &) {
        return std::nullopt;
    }
    if (sqlite3_busy_timeout(barrier.get(), 200) != SQLITE_OK ||
        sqlite3_exec(barrier.get(), "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::nullopt;

    // The first select runs on the own connection: its columns name the fields, as in a union.
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    execPrepared(q, parts[0].sql, parts[0].params);
    sqlite3_stmt *first = sqliteStatement(q);
    if (!first)
        return std::nullopt;
    const dataset::DataSet empty = emptyResultOf(q.record());
    const int columns = empty.fieldCount();

    // Every reader counts its rows in the view it reads, so that each fills its own run of the
    // result's rows; the own connection's statement keeps its view while its count runs.
    struct Reader {
        SqliteHandle db;
        SqliteStatement stmt; // finalised before its connection closes
        int rc = SQLITE_DONE;
    };
    std::vector<Reader> readers(size_t(parts.size()));
    std::vector<int> counts{countRows(sqlite3_db_handle(first), parts[0])};
    for (size_t i = 1; i < readers.size(); ++i) {
        Reader &r = readers[i];
        const QueryPart &part = parts[qsizetype(i)];
        r.db = OpenSqlite(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, file);
        if (sqlite3_busy_timeout(r.db.get(), 10000) != SQLITE_OK
            || sqlite3_exec(r.db.get(), "begin", nullptr, nullptr, nullptr) != SQLITE_OK)
            failQuery(SqliteMessage(r.db.get()));
        counts.push_back(countRows(r.db.get(), part));
        r.stmt.reset(preparedSelect(r.db.get(), part));
        if (sqlite3_column_count(r.stmt.get()) != columns)
            failQuery(QStringLiteral("SELECTs to the left and right of UNION ALL do not have the same number of result columns"));
        r.rc = sqlite3_step(r.stmt.get());
        if (r.rc != SQLITE_ROW && r.rc != SQLITE_DONE)
            failQuery(SqliteMessage(r.db.get()));
    }
    sqlite3_exec(barrier.get(), "rollback", nullptr, nullptr, nullptr);
    barrier.reset();

    // The own connection's statement stands on its first row (the driver stepped onto it);
    // next() hands that row out here, on the connection's thread, and the rows are read below.
    readers[0].rc = q.next() ? SQLITE_ROW : SQLITE_DONE;
    dataset::DataSet data = empty;
    dataset::DataSet::RunFiller runs(data, counts);
    platform::ForEachSideBySide(int(parts.size()), [&](int i) {
        Reader &r = readers[size_t(i)];
        r.rc = readRowsFrom(i == 0 ? first : r.stmt.get(), r.rc, runs.run(i), columns);
    });
    if (readers[0].rc != SQLITE_DONE) {
        const QString message = SqliteMessage(sqlite3_db_handle(first));
        q.finish();
        failQuery(message);
    }
    q.finish();
    for (size_t i = 1; i < readers.size(); ++i)
        if (readers[i].rc != SQLITE_DONE)
            failQuery(SqliteMessage(readers[i].db.get()));
    runs.join();
    return data;
}

sqlite3_stmt *Database::preparedSelect(sqlite3 *db, const QueryPart &part)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare16_v3(db, part.sql.utf16(), int(part.sql.size() * sizeof(char16_t)), 0, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        failQuery(SqliteMessage(db));
    }
    for (qsizetype v = 0; v < part.params.size(); ++v)
        if (!bindSqlite(stmt, int(v) + 1, part.params[v])) {
            const QString message = SqliteMessage(db);
            sqlite3_finalize(stmt);
            failQuery(message);
        }
    return stmt;
}

int Database::countRows(sqlite3 *db, const QueryPart &part)
{
    const SqliteStatement count(preparedSelect(db, {QStringLiteral("select count(*) from (") + part.sql + u')', part.params, 0}));
    if (sqlite3_step(count.get()) != SQLITE_ROW)
        failQuery(SqliteMessage(db));
    const qint64 rows = sqlite3_column_int64(count.get(), 0);
    if (rows > std::numeric_limits<int>::max())
        throw std::length_error("too many rows");
    return int(rows);
}

const QVariant &Database::checkedValue(const QVariant &value)
{
    // The server's driver cuts the statement at a NUL character and answers with a syntax error.
    if (m_settings.engine == Engine::PostgreSQL && value.typeId() == QMetaType::QString
        && value.toString().contains(QChar(0)))
        failQuery(QStringLiteral("要保存的文本中含有空字符（\\0），数据库服务器不能保存，本次没有写入数据。"));
    return value;
}

void Database::failQuery(const QString &message)
{
    if (m_txDepth > 0)
        m_rollbackOnly = true;
    throw ServerError(message);
}

int Database::execute(const QString &sql, const QVariantList &params)
{
    const QList<SqlStatement> statements = splitSqlScript(sql, params);
    if (statements.isEmpty())
        return 0;
    if (statements.size() == 1)
        return onConnection(readsOnly(statements.first().text),
                            [&] { return run(statements.first().text, statements.first().params); });
    return onConnection(false, [&] {
        Transaction tx(*this);
        int affected = 0;
        for (const SqlStatement &st : statements)
            affected = run(st.text, st.params);
        tx.commit();
        return affected;
    });
}

int Database::insertRows(const QString &table, const dataset::DataSet &data, int firstRow)
{
    return onConnection(false, [&] { return insertRowsOf(table, data, firstRow); });
}

int Database::insertRowsOf(const QString &table, const dataset::DataSet &data, int firstRow)
{
    const QStringList existing = tableColumns(table);
    QStringList skip;
    if (const TableDef *def = findTableDef(table))
        for (const ColumnDef &c : def->columns)
            if (c.type == ColType::Identity)
                skip << c.name.toLower();

    QList<int> fieldIdx;
    QStringList cols;
    const QList<dataset::FieldDef> &fields = data.fields();
    for (int i = 0; i < fields.size(); ++i) {
        const QString name = fields.at(i).name.toLower();
        if (skip.contains(name) || !existing.contains(name, Qt::CaseInsensitive) || cols.contains(name))
            continue;
        fieldIdx << i;
        cols << name;
    }
    if (cols.isEmpty() || firstRow >= data.rowCount())
        return 0;

    QStringList quoted;
    for (const QString &c : std::as_const(cols))
        quoted << SqlDriver::quoteIdentifier(c);
    const QString head = QStringLiteral("INSERT INTO ") + SqlDriver::quoteIdentifier(table) + QStringLiteral(" (")
                         + quoted.join(u',') + QStringLiteral(") VALUES ");
    const QString oneRow = u'(' + QStringList(cols.size(), QStringLiteral("?")).join(u',') + u')';
    const int batch = rowsPerInsert(cols.size());

    Transaction tx(*this);
    if (m_settings.engine == Engine::PostgreSQL) {
        // Parsed once for all batches of its size: a statement of a thousand values takes the
        // server longer to parse than to run.
        PostgresStatement st(connection());
        QVariantList values;
        // More rows than one insert takes go in as one copy: the server stores them several
        // times quicker than from inserts of a hundred rows each.
        if (data.rowCount() - firstRow > batch) {
            values.reserve(qsizetype(data.rowCount() - firstRow) * fieldIdx.size());
            for (int r = firstRow; r < data.rowCount(); ++r)
                for (int f : std::as_const(fieldIdx))
                    values << checkedValue(data.value(r, f));
            if (PostgresStatement::fitsCopy(values)) {
                ++m_statements;
                if (!st.copyIn(QStringLiteral("COPY ") + SqlDriver::quoteIdentifier(table) + QStringLiteral(" (")
                                   + quoted.join(u',') + QStringLiteral(") FROM STDIN"),
                               values, int(cols.size())))
                    failStatement(st.error());
                tx.commit();
                return data.rowCount() - firstRow;
            }
        }
        QString preparedFor;
        int inserted = 0;
        for (int start = firstRow; start < data.rowCount(); start += batch) {
            const int count = std::min(batch, data.rowCount() - start);
            values.clear();
            for (int r = start; r < start + count; ++r)
                for (int f : std::as_const(fieldIdx))
                    values << checkedValue(data.value(r, f));
            const QString sql = head + QStringList(count, oneRow).join(u',');
            if (sql != preparedFor) {
                ++m_statements;
                if (!st.prepare(sql, int(values.size())))
                    failStatement(st.error());
                preparedFor = sql;
            }
            if (st.fitsPrepared(values)) {
                ++m_statements;
                if (!st.execPrepared(values))
                    failStatement(st.error());
            } else {
                execPostgres(st, sql, values, false);
                preparedFor.clear(); // the statement sent in its place
            }
            inserted += count;
        }
        tx.commit();
        return inserted;
    }
    QSqlQuery q(connection());
    QString preparedFor;
    int inserted = 0;
    for (int start = firstRow; start < data.rowCount(); start += batch) {
        const int count = std::min(batch, data.rowCount() - start);
        QString sql = head + QStringList(count, oneRow).join(u',');
        if (sql != preparedFor) {
            if (!q.prepare(sql))
                failStatement(q.lastError());
            preparedFor = sql;
        }
        for (int r = start; r < start + count; ++r)
            for (int f : std::as_const(fieldIdx))
                q.addBindValue(checkedValue(data.value(r, f)));
        ++m_statements;
        if (!q.exec())
            failStatement(q.lastError());
        inserted += count;
    }
    tx.commit();
    return inserted;
}

qint64 Database::identityHighWater(const QString &table)
{
    return query(m_driver->identityHighWaterQuery(), {table}).asInteger(0, 0);
}

QList<qint64> Database::takeIdentities(const QString &table, qsizetype count)
{
    QList<qint64> ids;
    if (count <= 0)
        return ids;
    ids.reserve(count);
    if (m_settings.engine == Engine::PostgreSQL) {
        const dataset::DataSet taken =
            query(QStringLiteral("select nextval(pg_get_serial_sequence(lower(?), 'id')) from generate_series(1, ?)"),
                  {table, qint64(count)}, int(count));
        for (int r = 0; r < taken.rowCount(); ++r)
            ids << taken.asInteger(r, 0);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // AUTOINCREMENT gives one above the larger of what it recorded and the table's largest id.
    const qint64 high = std::max(identityHighWater(table),
                                 query(QStringLiteral("select coalesce(max(id), 0) from ") + SqlDriver::quoteIdentifier(table))
                                     .asInteger(0, 0));
    for (qsizetype i = 1; i <= count; ++i)
        ids << high + i;
    if (execute(QStringLiteral("update sqlite_sequence set seq = ? where lower(name) = lower(?)"), {ids.last(), table}) == 0)
        execute(QStringLiteral("insert into sqlite_sequence (name, seq) values (?, ?)"), {table.toLower(), ids.last()});
    return ids;
}

bool Database::tableExists(const QString &table)
{
    return onConnection(true, [&] {
        if (m_settings.engine == Engine::PostgreSQL)
            return !queryRows(m_driver->tableExistsQuery(), {table}, 0).isEmpty();
        QSqlQuery q(connection());
        q.setForwardOnly(true);
        execPrepared(q, m_driver->tableExistsQuery(), {table});
        return q.next();
    });
}

QStringList Database::tableColumns(const QString &table)
{
    return onConnection(true, [&] {
        const QString sql = QStringLiteral("SELECT * FROM ") + SqlDriver::quoteIdentifier(table) + QStringLiteral(" WHERE 1=0");
        QStringList out;
        if (m_settings.engine == Engine::PostgreSQL) {
            const dataset::DataSet none = queryRows(sql, {}, 0);
            for (const dataset::FieldDef &f : none.fields())
                out << f.name.toLower();
            return out;
        }
        QSqlQuery q(connection());
        execPrepared(q, sql, {});
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            out << rec.fieldName(i).toLower();
        return out;
    });
}

int Database::schemaVersion()
{
    if (!tableExists(QString::fromLatin1(kVersionTable)))
        return 0;
    const dataset::DataSet v = query(QStringLiteral("select max(version) from morvex_schema"));
    return v.rowCount() > 0 ? int(v.asInteger(0, 0)) : 0;
}

void Database::beginTransaction()
{
    if (m_txDepth > 0) {
        ++m_txDepth;
        return;
    }
    // Nothing is done before the begin: it may run again on a new connection.
    onConnection(true, [this] {
        ++m_statements;
        if (!connection().transaction())
            failStatement(connection().lastError(), connectionErrorText());
    });
    m_txDepth = 1;
    m_rollbackOnly = false;
}

QString Database::connectionErrorText()
{
    const QSqlError e = connection().lastError();
    // Qt's SQLite driver keeps the engine's text of a failed BEGIN or COMMIT but not its code
    // ("database or disk is full" would come without its reason); the engine still has it.
    if (e.nativeErrorCode().trimmed().isEmpty() && m_settings.engine == Engine::SQLite) {
        const QVariant handle = connection().driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
            if (db && sqlite3_errcode(db) != SQLITE_OK)
                return SqliteMessage(db);
        }
    }
    return errorText(e);
}

void Database::commitTransaction()
{
    if (m_txDepth == 0)
        return;
    if (m_txDepth > 1) {
        --m_txDepth;
        return;
    }
    // A connection that ended after the unit's last statement took the unit with it: a commit on a
    // new one would commit nothing and say nothing.
    if (m_settings.engine == Engine::PostgreSQL && !m_rollbackOnly) {
        try {
            checkConnection();
        } catch (...) {
            m_txDepth = 0;
            m_rollbackOnly = false;
            throw;
        }
    }
    m_txDepth = 0;
    ++m_statements;
    if (m_rollbackOnly) {
        if (connection().isOpen())
            connection().rollback();
        m_rollbackOnly = false;
        throw ServerError(QStringLiteral("事务中有语句失败，全部更改已撤销。"));
    }
    if (!connection().commit()) {
        const QSqlError e = connection().lastError();
        const QString err = connectionErrorText();
        if (connection().isOpen())
            connection().rollback();
        if (m_settings.engine == Engine::PostgreSQL && (endsConnection(e) || PostgresConnectionBroken(connection()))) {
            connectionLost(err);
            m_told = true;
            throw ServerError(changeUnknownText(err));
        }
        throw ServerError(err);
    }
}

void Database::rollbackTransaction()
{
    if (m_txDepth == 0)
        return;
    if (--m_txDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    // A connection the server ended has nothing to roll back.
    if (connection().isOpen()) {
        ++m_statements;
        connection().rollback();
    }
}

void Database::lockTables(const QStringList &tables)
{
    if (m_txDepth == 0)
        throw ServerError(QStringLiteral("锁定表需要在事务中进行。"));
    onConnection(false, [&] {
        for (const QString &stmt : m_driver->lockTables(tables))
            run(stmt, {});
    });
}

void Database::ensureSchema(const OpenOptions &options)
{
    const int current = currentSchemaVersion();
    const auto newer = [current](int version) {
        return ServerError(QStringLiteral("数据库版本（%1）比本程序（%2）新，请升级程序。").arg(version).arg(current));
    };
    // Read without a lock first: a start that finds the schema current holds nothing.
    int version = schemaVersion();
    if (version == current)
        return;
    if (version > current)
        throw newer(version);
    // Two programs starting at once on a new (or an older) database: one creates or upgrades the
    // schema while the other waits, then reads the version again and finds it made.
    holdSchema();
    const auto held = qScopeGuard([this] { releaseSchema(); });
    version = schemaVersion();
    if (version == 0) {
        if (!options.createIfMissing)
            throw ServerError(QStringLiteral("数据库中没有 Morvex 的表。"));
        createSchema(options);
    } else if (version < current) {
        upgradeSchema(version);
    } else if (version > current) {
        throw newer(version);
    }
    if (m_settings.engine == Engine::SQLite)
        commitTransaction();
}

void Database::holdSchema()
{
    if (m_settings.engine == Engine::PostgreSQL) {
        // A lock of the session, not of a transaction: the administrator's password is asked while
        // it is held, and no transaction stays open while the question waits.
        execute(QStringLiteral("select pg_advisory_lock(?)"), {kSchemaLock});
        return;
    }
    // The embedded engine's one writer: an immediate transaction takes the write lock at once, and
    // the whole creation runs inside it. The other program waits as long as it is held.
    for (;;) {
        QSqlQuery q(connection());
        ++m_statements;
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            break;
        if (q.lastError().nativeErrorCode() != QString::number(SQLITE_BUSY))
            failStatement(q.lastError(), connectionErrorText());
    }
    m_txDepth = 1;
    m_rollbackOnly = false;
}

void Database::releaseSchema()
{
    if (m_settings.engine == Engine::SQLite) {
        rollbackTransaction(); // nothing left once committed
        return;
    }
    // An ended connection took its session's lock with it.
    try {
        execute(QStringLiteral("select pg_advisory_unlock(?)"), {kSchemaLock});
    } catch (const ServerError &) {
    }
}

void Database::createSchema(const OpenOptions &options)
{
    // Ask for the password before anything is written, so a cancel leaves nothing behind.
    std::optional<QString> adminPassword;
    if (options.adminPasswordPrompt)
        adminPassword = options.adminPasswordPrompt();
    else if (qEnvironmentVariableIsSet("MORVEX_ADMIN_PASSWORD"))
        adminPassword = qEnvironmentVariable("MORVEX_ADMIN_PASSWORD");
    if (!adminPassword || adminPassword->isEmpty())
        throw ServerError(QStringLiteral("新建数据库需要管理员密码（设置 MORVEX_ADMIN_PASSWORD）。"));

    Transaction tx(*this);
    const QList<TableDef> tables = schemaTables();
    for (const TableDef &t : tables)
        for (const QString &stmt : m_driver->createTable(t))
            execute(stmt);
    for (const SeedTable &s : builtInSeeds())
        seed(s);
    for (const TableDef &t : tables)
        for (const QString &stmt : m_driver->resyncIdentity(t))
            query(stmt);

    OpenOptions withPassword = options;
    withPassword.adminPasswordPrompt = [p = *adminPassword] { return std::optional<QString>(p); };
    createAdministrator(withPassword);
    // The ladder's row changes, as an upgraded database has them (rights for the administrator too).
    for (const UpgradeStep &step : upgradeSteps())
        step.apply(*this);

    execute(QStringLiteral("CREATE TABLE morvex_schema (version INTEGER NOT NULL, applied VARCHAR(30))"));
    execute(QStringLiteral("insert into morvex_schema (version, applied) values (?, ?)"),
            {currentSchemaVersion(), QDateTime::currentDateTime().toString(Qt::ISODate)});
    tx.commit();
}

void Database::upgradeSchema(int from)
{
    // Each step adds what its version brought: new tables, new columns, new indexes.
    Transaction tx(*this);
    const QList<TableDef> tables = schemaTables();
    const QList<UpgradeStep> steps = upgradeSteps();
    for (int v = from + 1, last = currentSchemaVersion(); v <= last; ++v) {
        for (const UpgradeStep &step : steps)
            if (step.version == v && step.beforeSchema)
                step.apply(*this);
        for (const TableDef &t : tables) {
            if (t.since == v) {
                // As the table was at its version: later columns and indexes come with their own.
                TableDef made = t;
                made.columns.removeIf([v](const ColumnDef &c) { return c.since > v; });
                made.indexes.removeIf([v](const IndexDef &i) { return i.since > v; });
                for (const QString &stmt : m_driver->createTable(made))
                    execute(stmt);
                continue;
            }
            if (t.since > v)
                continue;
            for (const ColumnDef &c : t.columns)
                if (c.since == v)
                    execute(m_driver->addColumn(t, c));
            for (const IndexDef &i : t.indexes)
                if (i.since == v)
                    execute(m_driver->createIndex(t, i));
        }
        for (const UpgradeStep &step : steps)
            if (step.version == v && !step.beforeSchema)
                step.apply(*this);
        execute(QStringLiteral("insert into morvex_schema (version, applied) values (?, ?)"),
                {v, QDateTime::currentDateTime().toString(Qt::ISODate)});
    }
    tx.commit();
}

int Database::seed(const SeedTable &s)
{
    // A seed column the table lacks would silently lose data: refuse it.
    const QStringList existing = tableColumns(s.table);
    for (const QString &c : s.columns)
        if (!existing.contains(c.toLower()))
            throw ServerError(QStringLiteral("初始数据文件 %1 的列 %2 在表中不存在。").arg(s.table, c));

    dataset::DataSet rows;
    for (const QString &c : s.columns)
        rows.addField(c, dataset::FieldType::String);
    for (const QVariantList &r : s.rows)
        rows.appendRow(r);
    // Seed files may carry explicit ids; insertRows leaves identity columns to the database,
    // so explicit ids go in through a plain insert of every column.
    const TableDef *def = findTableDef(s.table);
    bool explicitIdentity = false;
    if (def)
        for (const ColumnDef &c : def->columns)
            if (c.type == ColType::Identity && s.columns.contains(c.name, Qt::CaseInsensitive))
                explicitIdentity = true;
    if (!explicitIdentity) {
        insertRows(s.table, rows);
        return int(s.rows.size());
    }
    QStringList quoted;
    for (const QString &c : s.columns)
        quoted << SqlDriver::quoteIdentifier(c);
    const QString sql = QStringLiteral("INSERT INTO ") + SqlDriver::quoteIdentifier(s.table) + QStringLiteral(" (")
                        + quoted.join(u',') + QStringLiteral(") VALUES (")
                        + QStringList(s.columns.size(), QStringLiteral("?")).join(u',') + u')';
    for (const QVariantList &r : s.rows)
        execute(sql, r);
    return int(s.rows.size());
}

void Database::createAdministrator(const OpenOptions &options)
{
    const QString digest = passwordDigestText(*options.adminPasswordPrompt());
    // The administrator is user 0, whose settings rows are the system defaults.
    execute(QStringLiteral("insert into \"user\" (id, name, bianma, password, jibie, corpid, orgid, managestatus, rolestatus) "
                           "values (0, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("总掌柜"), QStringLiteral("admin"), hashPasswordText(digest), QStringLiteral("1"), 0, 0, 1, 1});
    // The administrator may use every menu command and every report content.
    execute(QStringLiteral("insert into userright (userid, rightid) select ?, id from \"right\""), {QStringLiteral("admin")});
    QStringList items, marks;
    QVariantList values{QStringLiteral("admin")};
    for (int i = 1; i <= 12; ++i) {
        items << QStringLiteral("item%1").arg(i);
        marks << QStringLiteral("?");
        values << 1;
    }
    execute(QStringLiteral("insert into neirongright (userid, ") + items.join(u',') + QStringLiteral(") values (?, ")
                + marks.join(u',') + u')',
            values);
}

} // namespace appserver
