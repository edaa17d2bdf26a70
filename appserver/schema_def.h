#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace appserver {

// The schema is declared once as data; the per-engine driver turns it into DDL.
// Every table and column also carries the schema version it first appeared in, so an
// older database can be brought up to date by the upgrade ladder.

enum class ColType {
    Identity,   // integer key assigned by the database on insert
    Integer,    // 32-bit integer
    BigInt,     // 64-bit integer
    Text,       // varchar(length); length 0 = unbounded text
    Numeric,    // decimal amount (万元 values, rates); read back as double
    Float,      // double precision
    Bool,       // boolean / bit
    DateTime,   // timestamp
    Blob        // binary data
};

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int length = 0;          // Text: maximum characters (0 = unbounded)
    bool notNull = false;
    QString defaultValue;    // SQL literal as written in both engines ("0", "'1'"); empty = none
    int since = 1;
};

struct IndexDef {
    QString name;
    QStringList columns;     // a column name, or an expression (written as given when it has "(")
    bool unique = false;
    int since = 1;
    QString where;           // a partial index: the rows it covers; empty = all
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;
    int since = 1;
};

// Shorthands that keep the table declarations readable.
inline ColumnDef identityCol(const QString &n) { return {n, ColType::Identity, 0, true, {}, 1}; }
inline ColumnDef intCol(const QString &n) { return {n, ColType::Integer}; }
inline ColumnDef bigIntCol(const QString &n) { return {n, ColType::BigInt}; }
inline ColumnDef textCol(const QString &n, int len = 0) { return {n, ColType::Text, len}; }
inline ColumnDef numCol(const QString &n) { return {n, ColType::Numeric}; }
inline ColumnDef floatCol(const QString &n) { return {n, ColType::Float}; }
inline ColumnDef boolCol(const QString &n) { return {n, ColType::Bool}; }
inline ColumnDef dateTimeCol(const QString &n) { return {n, ColType::DateTime}; }
inline ColumnDef blobCol(const QString &n) { return {n, ColType::Blob}; }

// A statement kind and which of its variants exist: none = actual values, "c" cumulative,
// "y" budget, "yc" cumulative budget.
struct StatementFamily {
    QString base;
    bool cumulative;
    bool budget;
    bool cumulativeBudget;
};
const QList<StatementFamily> &statementFamilies();
// Every statement value table name, as the system spells it.
QStringList statementTableNames();

// The key of a statement row: company, year, item code and, in the revenue and cost detail
// families, the property, as the unique index and an ON CONFLICT target list them. Only the rows
// statementRowKeyRows() names are bound by it: rows without item code (found by name) and
// auxiliary "A" rows may repeat.
QStringList statementRowKey(const QString &table);
QString statementRowKeyRows();
// " on conflict (<key>) where <rows>" for an insert-or-update of a statement row of table.
QString statementRowConflict(const QString &table);

// The tables a unit of work that writes statement figures locks, in the one order every such unit
// and the delete of a company take them (after the company record): the statement tables in the
// order of statementTableNames(), then any other table by its name. Two units that lock in one
// order never wait on each other in a circle. Names are spelled as the schema spells them.
QStringList statementLockOrder(const QStringList &tables);

// The statement value tables of every family and suffix (same columns, same order).
QList<TableDef> statementTables();
// Item templates and item trees of the statements.
QList<TableDef> templateTables();
// Companies, organisations, users, rights, log, report configuration and the rest.
QList<TableDef> systemTables();

// All of the above, in creation order.
QList<TableDef> schemaTables();

// The version a freshly created database is given: the newest version that a table, column,
// index or upgrade step of the ladder names.
int currentSchemaVersion();

} // namespace appserver
