#pragma once

// One company-year of a statement value table as the data-management logic reads it: the rows in
// the order they were written, and per item code the row that speaks for it.

#include "amount.h"
#include "statement_tables.h"

#include "dataset/dataset.h"

#include <QHash>
#include <QString>

#include <optional>

namespace appserver {
class Database;
}

namespace statements {

class StatementRows {
public:
    // Every row of the company and year in the table (checked name), fresh from the database.
    static StatementRows read(const QString &table, const QString &companyCode, const QString &year);
    // The same on db (inside a writer's unit of work).
    static StatementRows read(appserver::Database &db, const QString &table, const QString &companyCode,
                              const QString &year);
    // Rows read otherwise: fd_code, fd_flag and the period columns first, in the table's order.
    static StatementRows fromData(dataset::DataSet data);

    bool isEmpty() const { return m_data.rowCount() == 0; }
    const dataset::DataSet &data() const { return m_data; }
    // The row of the code: its first row that is not an auxiliary "A" row, else its first row;
    // -1 when none carries it.
    int rowOf(const QString &code) const { return m_rowOfCode.value(code, -1); }
    // The value in a period column; nullopt when the row is missing or the column NULL.
    std::optional<Amount> nullableValue(const QString &code, const QString &column) const;
    // The same with missing and NULL read as 0.
    Amount value(const QString &code, const QString &column) const;

private:
    dataset::DataSet m_data;
    QHash<QString, int> m_rowOfCode;
};

// The format a company-year of a statement is written in: the one whose template holds more of
// its item codes, the new one on a tie (and for a year without rows).
StatementFormat writtenFormat(const StatementRows &rows, StatementKind kind);
StatementFormat writtenFormat(appserver::Database &db, const StatementRows &rows, StatementKind kind);

// The template CorpTable records for the company record (corp.id) and year; nullopt for none.
std::optional<StatementFormat> taggedStatementFormat(appserver::Database &db, const QString &companyId,
                                                     const QString &year);

// The templates CorpTable records for the company (by code: its first record), by year; a year
// takes the first of its rows that names one.
QHash<QString, StatementFormat> taggedStatementFormats(appserver::Database &db, const QString &companyCode);

// The format the year itself tells a company keeps a statement in: the template CorpTable records
// for the company record (corp.id) and year, else the format its rows of the statement are written
// in; nullopt for a year without either.
std::optional<StatementFormat> yearStatementFormat(const QString &companyId, const QString &companyCode,
                                                   const QString &table, StatementKind kind, const QString &year);
std::optional<StatementFormat> yearStatementFormat(appserver::Database &db, const QString &companyId,
                                                   const QString &companyCode, const QString &table, StatementKind kind,
                                                   const QString &year);
// The same, for a year that tells nothing taken from the company's latest year with rows of the
// main statement of the kind (or of any main statement); the new format when nothing tells.
StatementFormat companyStatementFormat(const QString &companyId, const QString &companyCode, const QString &table,
                                       StatementKind kind, const QString &year);
// The same on db: what 写数据 decides inside a writer's unit of work, which sees its own writes.
StatementFormat companyStatementFormat(appserver::Database &db, const QString &companyId, const QString &companyCode,
                                       const QString &table, StatementKind kind, const QString &year);

// The latest year (fd_date) the company has rows for in any of the five main statements
// (mainStatementTables()); empty when it has none.
QString latestStatementYear(const QString &companyCode);
QString latestStatementYear(appserver::Database &db, const QString &companyCode);

// A numeric cell of a data set as an amount; nullopt for NULL. A text cell that is no number reads
// as nullopt too.
std::optional<Amount> amountOf(const dataset::DataSet &data, int row, int column);

} // namespace statements
