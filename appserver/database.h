#pragma once

#include "connection_string.h"
#include "dataset/dataset.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace appserver {

class SqlDriver;
struct SeedTable;

struct OpenOptions {
    // Asked once, when a new database is created, for the first administrator's password.
    // Unset: the setting MORVEX_ADMIN_PASSWORD is used; when neither gives one, creation fails.
    std::function<std::optional<QString>()> adminPasswordPrompt;
    // Creates the schema and seed rows when the database is empty.
    bool createIfMissing = true;
};

// One open database of either engine, with its schema kept at the current version.
// Owned by the application server; everything runs on the thread that opened it.
class Database {
public:
    static std::unique_ptr<Database> open(const ConnectionSettings &settings, const OpenOptions &options = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const ConnectionSettings &settings() const { return m_settings; }
    Engine engine() const { return m_settings.engine; }
    const SqlDriver &driver() const { return *m_driver; }
    QSqlDatabase connection() const;

    // A query's rows with its columns; values bound to the "?" placeholders in order. A caller
    // that knows about how many rows come (ExpectedRows) saves the data set's growing.
    dataset::DataSet query(const QString &sql, const QVariantList &params = {}, int ExpectedRows = 0);
    // The same for a select of a bounded number of rows (some thousands at most): on PostgreSQL
    // they come in one answer rather than one at a time, each of which costs the client a result
    // of its own; a result of unknown size is read as query reads it, a row at a time.
    dataset::DataSet queryWhole(const QString &sql, const QVariantList &params = {});
    // The rows of several selects of the same columns one after another, as "union all" gives
    // them. A large result on the embedded engine, outside a transaction, is read by one
    // connection per select at once, every one reading the same committed state.
    struct QueryPart {
        QString sql;
        QVariantList params;
        int expectedRows = 0;
    };
    dataset::DataSet queryUnionAll(const QList<QueryPart> &parts);
    // Runs one statement or several separated by ";"; several run in one transaction.
    // Returns the number of rows the last statement touched.
    int execute(const QString &sql, const QVariantList &params = {});
    // Inserts rows [firstRow, end) of data into table, matching fields to columns by name;
    // the identity column is left to the database. One transaction for all rows.
    int insertRows(const QString &table, const dataset::DataSet &data, int firstRow = 0);

    bool tableExists(const QString &table);
    // The highest identity value (id) the table has given, deleted rows' included: a row added
    // since, even one deleted again, raises it. 0 when none was given.
    qint64 identityHighWater(const QString &table);
    // Count new identity values of the table, ascending, each above every one it has given: taken
    // as inserts would take them, so no later insert gets one. For a writer that gives rows other
    // ids (their order) inside a unit of work holding the table.
    QList<qint64> takeIdentities(const QString &table, qsizetype count);
    QStringList tableColumns(const QString &table);
    int schemaVersion();

    // Transactions nest: only the outermost level begins and commits; a failure anywhere
    // rolls the whole unit back.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return m_txDepth > 0; }
    // Inside a transaction, before it reads: other writers of these tables wait until it ends, so
    // a maximum or a count it reads is still the latest when it writes the value it derives.
    // Table names come from fixed lists only.
    void lockTables(const QStringList &tables);

    // Inserts the rows of a seed table (explicit ids kept); ServerError for a column the table
    // lacks. Returns the number of rows.
    int seed(const SeedTable &seed);

    // A server's connection ends when the server restarts. It is opened anew at the next use
    // outside a unit of work, and a select that met the end is run again on the new one; inside a
    // unit the unit fails as a whole. Opens it anew now when it has ended; throws when it cannot.
    void ensureConnected();
    // Changes each time the connection is opened anew: what lives on a connection (a temporary
    // table) is gone once it changed.
    quint64 session() const { return m_session; }
    // The statements sent to the engine so far (a begin, a commit or a rollback counts as one):
    // each is a round trip to a server.
    quint64 statementsSent() const { return m_statements; }
    // Told, once, that an ended connection was opened anew and the work went on; the user had no
    // error then. Called on the thread that uses the database.
    static void setReconnectNotice(std::function<void(const QString &)> Notice);

private:
    Database(const ConnectionSettings &settings);
    void connect();
    void ensureSchema(const OpenOptions &options);
    // Held by one program at a time while it reads, creates or upgrades the schema: an advisory
    // lock of the session on the server, an immediate transaction on the embedded engine (committed
    // by the caller; released rolls back what was not).
    void holdSchema();
    void releaseSchema();
    void createSchema(const OpenOptions &options);
    void upgradeSchema(int from);
    void createAdministrator(const OpenOptions &options);
    void execPrepared(class QSqlQuery &q, const QString &sql, const QVariantList &params);
    // The server engine's statement through its client library, in one round trip; Rows: a select
    // whose rows are read next.
    void execPostgres(class PostgresStatement &st, const QString &sql, const QVariantList &params, bool rows);
    // One statement of either engine; the rows it touched.
    int run(const QString &sql, const QVariantList &params);
    [[noreturn]] void failQuery(const QString &message); // a failed statement spoils an open transaction
    // A statement's failure (Text: its words, when not the error's own): a connection that has
    // ended is marked for opening anew.
    [[noreturn]] void failStatement(const class QSqlError &error, const QString &Text = {});
    // Runs one use of the connection: opened anew first when it has ended; ReadOnly work that met
    // the end outside a unit of work runs once more on a new connection.
    template <class Work>
    auto onConnection(bool ReadOnly, Work &&work);
    // Before a use: an ended connection is opened anew, or, inside a unit of work, the unit fails.
    void checkConnection();
    void connectionLost(const QString &Reason);
    void reopen();
    void tellReopened();
    void setUpSession();
    dataset::DataSet queryRows(const QString &sql, const QVariantList &params, int ExpectedRows, bool Whole = false);
    // The select prepared on the connection, its last rows finished; prepared now when new.
    std::shared_ptr<QSqlQuery> preparedSelect(const QString &sql);
    int insertRowsOf(const QString &table, const dataset::DataSet &data, int firstRow);
    // The connection's last failure (a begin or commit) in words for the user.
    QString connectionErrorText();
    // The value as bound; a text the engine cannot take fails the statement with the reason.
    const QVariant &checkedValue(const QVariant &value);
    // The embedded engine's statement behind a select, or null for other engines.
    sqlite3_stmt *sqliteStatement(const class QSqlQuery &q);
    void readSqliteRows(class QSqlQuery &q, sqlite3_stmt *stmt, dataset::DataSet::RowAppender &out, int columns,
                        dataset::DataSet *data = nullptr, int expectedRows = 0);
    bool canReadInParallel(const QList<QueryPart> &parts) const;
    std::optional<dataset::DataSet> queryInParallel(const QList<QueryPart> &parts);
    // A part's select prepared on a connection of its own, its values bound; the part's rows counted.
    sqlite3_stmt *preparedSelect(sqlite3 *db, const QueryPart &part);
    int countRows(sqlite3 *db, const QueryPart &part);

    ConnectionSettings m_settings;
    std::unique_ptr<SqlDriver> m_driver;
    QString m_connectionName;
    int m_txDepth = 0;
    bool m_rollbackOnly = false;
    // The connection has ended: it is opened anew at the next use outside a unit of work.
    bool m_lost = false;
    // How it ended. The user is told once: by the error of the work that met the end, or by the
    // notice once the work went on over a new connection.
    QString m_endedBy;
    bool m_told = true;
    quint64 m_end = 0; // its number among the ends met (ServerError::connectionEnd)
    bool m_reopened = false;
    quint64 m_session = 0;
    quint64 m_statements = 0;
    // The embedded engine's selects, each prepared once on the connection: a report asks the same
    // ones again and again, and parsing one costs more than reading its rows. Dropped before the
    // connection closes.
    QHash<QString, std::shared_ptr<class QSqlQuery>> m_selects;
};

// RAII guard of one unit of work: rolls back unless commit() was reached.
class Transaction {
public:
    explicit Transaction(Database &db) : m_db(db) { m_db.beginTransaction(); }
    ~Transaction()
    {
        if (!m_done)
            m_db.rollbackTransaction();
    }
    void commit()
    {
        m_done = true;
        m_db.commitTransaction();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace appserver
