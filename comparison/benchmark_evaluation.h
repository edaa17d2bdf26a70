#pragma once

// Indicators of the comparisons with listed companies and with SASAC standard values, evaluated
// for one company, year and period column from one of two stores: the own store (the database's
// statements through the data module, average balances from the snapshot) or the listed store
// (the industry database db_vocation.sqlite, its statements in 元).

#include "analysis/analysis_context.h"
#include "dataset/dataset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>

// The industry database is not where it belongs; what() names the file and its folder.
class EListedStoreMissing : public std::runtime_error {
public:
    explicit EListedStoreMissing(const QString &Message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The industry database of the listed companies, opened read-only on a connection of its own:
// tables vocation, VocationCorp, db_lir, db_zich, db_xianj (amounts in 元) and db_YunSuan2.
class TListedStore {
public:
    // db_vocation.sqlite in the home folder.
    static QString FilePath();
    // Opens Path read-only; EListedStoreMissing when there is no such file, std::runtime_error
    // when it is no database.
    explicit TListedStore(const QString &Path = FilePath());
    ~TListedStore();
    TListedStore(const TListedStore &) = delete;
    TListedStore &operator=(const TListedStore &) = delete;

    // Rows of a query with bound values; std::runtime_error on a refused query.
    dataset::DataSet query(const QString &Sql, const QVariantList &Params = {}) const;

private:
    QString m_connection;
};

// The message for a missing industry database: "没有找到上市企业数据文件" with the file's place.
QString ListedStoreMissingMessage(const QString &Path = TListedStore::FilePath());

// The listed readers. Tables are db_lir, db_zich and db_xianj of the store (others throw
// EUnknownName, which the callers show as "0"); a missing row or NULL field counts 0, and where
// None or Unfilled is given sets it: the store holds no figure there.
// A sum sets *None when no row of the patterns has a figure.
long double SumListedItemValues(const TListedStore &Store, const QString &Table, const QString &Year,
                                const QString &CompanyCode, const QString &Column, const QStringList &Patterns,
                                int PatternCount, bool *None = nullptr);
// The mean of the item at (Year, Column) and at the period that opens it (OpeningBalancePeriod by
// PeriodKind), or the one of them that has a balance sheet (a figure other than 0 in it). *None is
// set where an end with a balance sheet lacks the item or its total assets 100100, or neither end
// has one.
long double ListedAverageBalance(const TListedStore &Store, const QString &CompanyCode, const QString &Year,
                                 const QString &Column, const QString &ItemCode, const QString &PeriodKind,
                                 bool *None = nullptr);
// An item code holding "&" gives 0.
long double GetListedItemValue(const TListedStore &Store, const QString &Table, const QString &Year,
                               const QString &CompanyCode, const QString &ItemCode, const QString &Column);
// An item token (code "@" table "<" marker ">") with the markers of the own store's tokens;
// Options beginning "A" restricts db_xianj to fd_flag 'A'. No row, or a row without a number, reads
// 0 and sets *Unfilled when given.
long double GetListedTokenValue(const TListedStore &Store, const QString &Table, const QString &Year,
                                const QString &CompanyCode, const QString &Token, const QString &Column,
                                const QString &Options = {}, bool *Unfilled = nullptr);

enum class TBenchmarkStore { Own = 0, Listed = 1 };

// The value of indicator IndicatorCode of Table (db_YunSuan2 or db_ZiDingY) for a company, year
// and period column. PeriodKind gives M; average balances look back by the kind of the period
// valued (Column). Decimals "1": ×100 with NumberFormat; up to "2": NumberFormat; more: that many
// fixed decimals. A divisor written exactly "0", a formula the evaluator refuses and, on the listed
// store, a figure it does not hold (an item without a row or a number, an average without one at
// an end, a sum of no rows) give "N/A".
// The formula comes from the listed store when one is given, else from the database. Errors while
// reading values leave Result as it was and reach the caller.
void EvaluateComparisonIndicator(const QString &IndicatorCode, const QString &CompanyCode, const QString &Year,
                                 const QString &Table, const QString &PeriodColumn, const QString &PeriodKind,
                                 const QString &Decimals, TBenchmarkStore Store, QString &Result,
                                 const TListedStore *Listed, TAnalysisContext &Context = analysisContext());

// The same from the own store, the formula read from the database.
void EvaluateSasacIndicator(const QString &IndicatorCode, const QString &CompanyCode, const QString &Year,
                            const QString &Table, const QString &PeriodColumn, const QString &PeriodKind,
                            const QString &Decimals, QString &Result, TAnalysisContext &Context = analysisContext());

// The period kind ("年", "年中", "季", "月") of a period column.
QString PeriodKindOfColumn(const QString &Column);
