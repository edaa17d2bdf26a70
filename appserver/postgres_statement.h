#pragma once

// Statements on the server engine through its client library, on the connection Qt's driver
// opened: one round trip a statement, where the driver takes three (PREPARE, EXECUTE and
// DEALLOCATE). Values are bound as the driver binds them and rows read as it reads them, so both
// give the same data set. Internal to the library.

#include "dataset/dataset.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

class QSqlDatabase;
struct pg_conn;
struct pg_result;

namespace appserver {

class PostgresStatement {
public:
    explicit PostgresStatement(const QSqlDatabase &Db);
    ~PostgresStatement();
    PostgresStatement(const PostgresStatement &) = delete;
    PostgresStatement &operator=(const PostgresStatement &) = delete;

    // Sends Sql with Params bound to its "?" placeholders in order (the extended protocol's unnamed
    // statement); without values as it is (a simple query, which may hold several). Rows: the rows
    // are read as they come (readRows), one at a time, else every result is waited for. False when
    // it failed: error() says why, as the driver says it.
    bool exec(const QString &Sql, const QVariantList &Params, bool Rows);
    // Parses Sql, of Values "?" placeholders, once (the unnamed statement), for execPrepared to run
    // with one set of values after another: a large insert is parsed once, not at each run.
    bool prepare(const QString &Sql, int Values);
    // Whether Params fit the statement prepared last: as many, none of a stated type (a date-time,
    // which exec binds with its type).
    bool fitsPrepared(const QVariantList &Params) const;
    // Runs the statement prepared last with Params, which fit it.
    bool execPrepared(const QVariantList &Params);
    // Whether each of Values can go through copyIn: none of a stated type (a date-time).
    static bool fitsCopy(const QVariantList &Values);
    // Sends Values, Columns of them a row, each as exec binds it, through Sql, a "COPY … FROM
    // STDIN" of those columns: the server stores many rows far quicker than from inserts.
    bool copyIn(const QString &Sql, const QVariantList &Values, int Columns);
    // The result's columns, as the driver describes them.
    QSqlRecord record() const;
    // Appends the rows of a select sent with Rows to Data (made from record()); false when reading
    // failed (error()).
    bool readRows(dataset::DataSet &Data, int ExpectedRows);
    int rowsAffected() const;
    const QSqlError &error() const { return m_error; }

private:
    void fail(const QString &What, pg_result *Result);
    bool finish();
    // Whether the connection is open (else the statement fails as the driver's does, unsaid); the
    // last statement's results read.
    bool usable();
    // The statement with numbered placeholders; empty, with the error, when they are not Values.
    QByteArray numbered(const QString &Sql, qsizetype Values);
    // The outcome of a statement sent (Sent: the client library's answer to the sending).
    bool received(int Sent, bool Rows);

    pg_conn *m_conn = nullptr;
    pg_result *m_result = nullptr;
    int m_affected = 0;
    int m_prepared = -1; // values of the statement prepared, -1 for none
    QSqlError m_error;
};

// The statement with "$1", "$2"... for its "?" placeholders (not those in quotes), as the driver
// numbers them; Count: how many there are.
QString NumberedPlaceholders(const QString &Sql, int &Count);

} // namespace appserver
