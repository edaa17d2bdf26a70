#pragma once

#include "connection_string.h"
#include "schema_def.h"

#include <QSqlDatabase>
#include <QStringList>

#include <memory>

namespace appserver {

// What differs between the two engines: column types, identity keys, catalogue queries.
// Everything else is written once in the SQL both engines run.
class SqlDriver {
public:
    virtual ~SqlDriver() = default;
    static std::unique_ptr<SqlDriver> create(Engine engine);

    virtual Engine engine() const = 0;
    QString columnType(const ColumnDef &col) const;
    // Query with one bound value (the table name) that returns a row when the table exists.
    virtual QString tableExistsQuery() const = 0;
    // A subquery with one bound value, a JSON array of texts (TextListParameter), that gives
    // each text as a row of the column "value": a list of any length in one parameter, so a
    // statement over thousands of keys costs what its rows cost.
    virtual QString textListRows() const = 0;
    static QString textListParameter(const QStringList &texts);
    // Query with one bound value (a table, whose identity column is id as in every table here)
    // whose one value is the highest identity the table has given, rows deleted since included; 0
    // when it has given none.
    virtual QString identityHighWaterQuery() const = 0;
    // Statements run right after the connection opens.
    virtual QStringList sessionSetup() const = 0;
    // After rows with explicit identity values were inserted, the next generated value must
    // still be free.
    virtual QStringList resyncIdentity(const TableDef &table) const = 0;
    // Statements that, run first in a transaction, keep other writers of the tables waiting until
    // it ends: what the transaction reads of them stays the latest until it writes.
    virtual QStringList lockTables(const QStringList &tables) const = 0;

    // Identifiers are created lower case and quoted, so that unquoted names in any case find
    // them on both engines, and reserved words (user, right) stay usable as table names.
    static QString quoteIdentifier(const QString &name);
    // The name the database knows the index by.
    static QString indexName(const TableDef &table, const IndexDef &index);

    QString columnDefinition(const ColumnDef &col) const;

protected:
    virtual QString identityType() const = 0;
    virtual QString numericType() const = 0;
    virtual QString blobType() const = 0;

public:
    QStringList createTable(const TableDef &table) const;  // the table and its indexes
    QString createIndex(const TableDef &table, const IndexDef &index) const;
    QString addColumn(const TableDef &table, const ColumnDef &col) const;
};

} // namespace appserver
