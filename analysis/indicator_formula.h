#pragma once

// The coded formulas of the indicators (db_YunSuan, db_ZiDingY fd_gongShi) turned into numbers for
// one company and period: tokens are replaced by values, and the arithmetic text that results is
// handed to TExpressionEnvaluator.
//
// Tokens: + - * / ( ) and, in the full language, ^; "N" 360; "M" periods a year; "A" and "B" sums
// of income items; "0" + text a constant; any other token of two or more characters an item:
// in the full language code "@" table "<" selector ">" with the selector "basep", "priorp", n
// (periods back) or "year,column"; a token holding a capital "P" is the average balance of its
// first six characters. In the reduced language (FormulaValue) an item is a bare code whose table
// comes from a separate list.

#include "analysis/analysis_context.h"
#include "analysis/item_values.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Formulas that split into more tokens are refused (they give no value).
inline constexpr int MaxFormulaTokens = 100;

// Splits at the operator characters + - * / ( ) (and ^ when PowerIsOperator); each operator is a
// token of its own, empty texts between them are dropped.
QStringList SplitFormula(const QString &Formula, bool PowerIsOperator);

// An item token of the full language, taken apart: code "@" table "<" selector ">".
struct TItemToken {
    QString Code;
    QString Table;
    QString Selector;
};
TItemToken ParseItemToken(const QString &Token);

// The period a selector reads, from (Year, Column): "basep" the same; "priorp" a year back; n
// periods back in the column's own calendar (year, half, quarter or month); "2009,fd_month3" that
// period. A selector or year that is no number throws EConvertError.
Str_DateAndField SelectorPeriod(const QString &Selector, const QString &Year, const QString &Column);

// Value of one item token, read from the statement table it names (not from the snapshot), every
// fd_flag; 0 when there is no row, but for a summary row a report's pre-processing would derive there
// (DerivedRowFigure), which reads as it would store it. Table is not used (the token names its table); an empty table
// in the token reads 0. A table that is none of the statement tables throws EUnknownName, as does
// a column that is no period column. Options is not used.
long double GetTokenValue(const QString &Table, const QString &Year, const QString &CompanyCode, const QString &Token,
                          const QString &Column, const QString &Options = {});

// The items a read-ahead has read, by table, code and date: for each, the period columns read
// (bit i for PeriodColumnNames()[i]) and each company's value in them. Kept past one read-ahead, a
// window's grids of the same companies and statements read an item once; a read-ahead for other
// companies starts it anew.
struct TFormulaItemsRead {
    struct Item {
        quint32 Columns = 0;
        QHash<QString, QList<long double>> ByCompany; // by PeriodColumnNames() index
        QHash<QString, quint32> Blanks;               // by company: the columns its row holds no figure in
        QSet<QString> DerivedRows;                     // the companies whose row is a derived one ('A')
    };
    QSet<QString> Companies;
    QHash<QString, Item> Items;
};

// While one lives, on its thread, GetTokenValue reads an item of a year and column for all of
// Companies at once when one of them first asks for it: one statement for the lot, where a value
// of each company cost one (a round trip to a server each). The values are those read alone.
// Kept, when given, holds what earlier ones read for the same companies and takes what this reads.
class TFormulaItemsReadAhead {
public:
    explicit TFormulaItemsReadAhead(const QStringList &Companies, std::shared_ptr<TFormulaItemsRead> Kept = {});
    ~TFormulaItemsReadAhead();
    TFormulaItemsReadAhead(const TFormulaItemsReadAhead &) = delete;
    TFormulaItemsReadAhead &operator=(const TFormulaItemsReadAhead &) = delete;

    // The active one of this thread that reads for Company, or null.
    static TFormulaItemsReadAhead *For(const QString &Company);
    // The item's value in the checked Table and Column, as GetTokenValue gives it; a column not yet
    // read of the item is read now.
    long double Value(const QString &Table, const QString &Column, const QString &Code, const QString &Date,
                      const QString &Company);
    // Every item that Formulas (of the full language) read in Periods (year, period column), read
    // now in one statement rather than one an item and year as the cells first ask, in the
    // columns the formulas read of it. A token that GetTokenValue refuses is left for it to refuse.
    void ReadItemsOf(const QStringList &Formulas, const QList<std::pair<QString, QString>> &Periods);

private:
    struct Item {
        QString Table;
        QString Code;
        QString Date;
        quint32 Columns; // as TFormulaItemsRead::Item
    };
    void read(const QList<Item> &Items);

    QStringList m_codes;
    QString m_list; // the companies as one bound value
    std::shared_ptr<TFormulaItemsRead> m_read;
    TFormulaItemsReadAhead *m_outer;
};

// Where the operands of the full language come from, for one company: the sums behind "A" and "B"
// (db_lir, the patterns given), the average balance of a token holding "P", and every other item
// token. The analysis reads the database and the snapshot; the comparison with listed companies
// reads its own store.
struct TFormulaReaders {
    std::function<long double(const QString &Year, const QString &Column, const QStringList &Patterns)> Sum;
    std::function<long double(const QString &Year, const QString &Column, const QString &ItemCode)> Average;
    std::function<long double(const QString &Table, const QString &Year, const QString &Token, const QString &Column)>
        Item;
};

// The arithmetic text of a formula of the full language, every operand replaced by its value
// (15 significant digits in plain decimal notation, never an exponent; the value general notation
// writes "1E-10" becomes "0"; an empty 450000 is read again as 414593). std::nullopt when the
// formula splits into more than MaxFormulaTokens tokens.
std::optional<QString> ResolveFormulaText(const QString &Formula, const QString &Year, const QString &Column,
                                          const QString &PeriodKind, const TFormulaReaders &Readers);

// How an evaluation of the full language ended: a value, a divisor written as 0 (the first "/"
// followed by "0" but not "0."), or refused (too many tokens, or an arithmetic text the evaluator
// refuses).
enum class TFormulaOutcome { Value, ZeroDivisor, Refused };
struct TFormulaResult {
    TFormulaOutcome Outcome = TFormulaOutcome::Refused;
    long double Value = 0;
    // Why there is no value, for the user: "除数为零", or the evaluator's own message of a refused
    // text ("表达式错误：…"); empty with a value.
    QString Reason;
};
TFormulaResult EvaluateIndicatorFormulaResult(const QString &Formula, const QString &CompanyCode, const QString &Year,
                                              const QString &Column, const QString &PeriodKind,
                                              TAnalysisContext &Context = analysisContext());

// The full language. std::nullopt when the formula has no value: too many tokens, an arithmetic
// text the evaluator refuses, or a zero divisor; callers show that as "N/A". Errors while reading
// token values (database, unknown names) reach the caller. PeriodKind is "年", "年中", "季" or
// "月" and gives M; TableName is not used.
std::optional<long double> TryEvaluateIndicatorFormula(const QString &Formula, const QString &CompanyCode,
                                                       const QString &Year, const QString &TableName,
                                                       const QString &Column, const QString &PeriodKind,
                                                       TAnalysisContext &Context = analysisContext());

// The same, with 0 where there is no value.
long double EvaluateIndicatorFormula(const QString &Formula, const QString &CompanyCode, const QString &Year,
                                     const QString &TableName, const QString &Column, const QString &PeriodKind,
                                     TAnalysisContext &Context = analysisContext());

// The reduced language: the k-th item token reads GetItemValue from Tables[k]; abs(x) of one
// value; the result rounded to six decimals. std::nullopt when the evaluator gives "N/A" or the
// formula has too many tokens; other errors (a table list shorter than the items, a value that is
// no number after abs) reach the caller.
std::optional<long double> TryFormulaValue(const QString &Formula, const QString &CompanyCode, const QString &Year,
                                           const QString &Column, const QStringList &Tables,
                                           TAnalysisContext &Context = analysisContext());

// The same, with 0 where there is no value.
long double FormulaValue(const QString &Formula, const QString &CompanyCode, const QString &Year, const QString &Column,
                         const QStringList &Tables, TAnalysisContext &Context = analysisContext());
