/*
 * Describes a statement row as a plain struct and writes it with a single insert, whose column
 * list grows with the values given.
 */
#pragma once

// Statement rows for the value-service tests, written through the server.

#include "appserver/interfaces.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

struct StatementRow {
    QString table;
    QString company;
    QString year;
    QVariant code; // a null QVariant writes NULL
    QString name;
    std::initializer_list<std::pair<const char *, double>> values;
    QString flag = QStringLiteral("1");
};

inline void insertStatementRow(const StatementRow &r)
{
    QString columns = QStringLiteral("fd_code, fd_name, fd_date, fd_comcode, fd_flag");
    QString marks = QStringLiteral("?, ?, ?, ?, ?");
    QVariantList params{r.code, r.name, r.year, r.company, r.flag};
    // Column names cannot be bound and go into the text, while the values are bound. Columns,
    // marks and parameters must grow together and in the same order, after the five fixed ones.
    for (const auto &[column, value] : r.values) {
        columns += QStringLiteral(", ") + QString::fromLatin1(column); // test-owned column names
        marks += QStringLiteral(", ?");
        params << value;
    }
    appserver::CoAnalyseData::Create()->ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)").arg(r.table, columns, marks), params);
}
