#pragma once

// The derivation ("计算") of a company's period statements from its cumulative ones: the income
// statement db_lir from db_lirc and the cash-flow statement db_xianj from db_xianjc, and the
// quarter and half-year columns of the balance sheet db_zich from its month-end balances.

#include "amount.h"
#include "statement_tables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace statements {

// The years of the company's cumulative income statement, newest first.
QStringList LoadDerivationYears(const QString &companyCode);

using PeriodValues = std::array<std::optional<Amount>, 19>; // fd_month1 … fd_year; nullopt = NULL

// The period values of one row from its year-to-date month values s1 … s12: month n = s n −
// s(n−1) (month 1 = s1), quarter q = s(3q) − s(3q−3) (quarter 1 = s3), first half = s6, second half =
// s12 − s6, year = s12. A NULL month value makes every value that uses it NULL.
PeriodValues derivePeriodValues(const std::array<std::optional<Amount>, 12> &cumulative);

QString derivationDoneText();   // "计算完成!"
QString derivationFailedText(); // "数据异常！"

// A figure the derivation writes where the table holds another (or none).
struct DerivedFigure {
    QString table;  // db_lir, db_xianj, db_zich
    QString year;
    QString code;
    QString item;   // the row's name
    QString column; // fd_month1 …
    std::optional<Amount> held; // nullopt: the cell is empty
    Amount derived;
    bool cleared = false; // a total its items no longer make up: the cell loses its figure
    friend bool operator==(const DerivedFigure &, const DerivedFigure &) = default;
};

// What a derivation of the years would write, read without holding anything.
struct DerivationPlan {
    QString companyCode;
    QStringList years;
    QList<DerivedFigure> changes; // in the order of the tables' rows
    // The stored figures it would replace by different ones (a 0 among them), and their items.
    int replacedFigures() const;
    QStringList replacedItems() const;
};

// How a derivation treats a stored figure that differs from the one it derives.
enum class HeldFigures { Replace, Keep };

// Asked before a derivation replaces stored figures: how many, in which years, statements and
// items; 否 keeps them.
QString derivationReplaceQuestion(const DerivationPlan &plan);
// Asked instead, before every derivation, of a user who may not see the stored figures: the years
// chosen, nothing counted or named.
QString derivationReplaceUnseenQuestion(const DerivationPlan &plan);

// Another program changed the figures the plan was made of: nothing was written.
class DerivationChangedError : public StatementError {
public:
    DerivationChangedError(const QString &companyName, const QStringList &years, const QStringList &tables);
};

// Reads the company's tables in the chosen years and works out what a derivation would write (see
// DeriveFromCumulative), the totals that follow among it. No year: StatementError
// derivationFailedText(). companyId: the company record whose formats the years are kept in.
DerivationPlan PlanDerivation(const QString &companyCode, const QStringList &years, const QString &companyId = {});

// For the chosen years, in one transaction: the company's rows of db_lir and db_xianj in those years
// take the figures derived from db_lirc and db_xianjc (a running row's December taken from its year
// end when it has none). The held row of a running row's item (its code, or the name of an uncoded
// row; the k-th of one with the k-th of the other) takes the derived figures where it stands, with
// fd_flag "1" (an auxiliary row "A") and the running row's name: it keeps its id, and the statement
// its order; a period it has no figure for keeps the held figure. Held rows no running row replaces
// stay as they are. A running row whose item the year has no row of is added after the year's rows,
// newest year first, each year in the order its cumulative rows were written. The cash-flow statement's cash at the
// start (600101) and end (600102) of each period are the balances then: a period not starting the
// year opens with the running 600102 of the month before it. The balance sheet's quarters and
// halves take the balances at the end of their last month (quarter q = month 3q, first half =
// month 6, second half = month 12; an empty month leaves them as they are; the year stays as it
// is). A total left beside items that no longer make it up (one the running statement gives nothing
// for, a figure kept) takes what they make up, or no figure where one of them has none; beside a line
// no item takes it moves by the change of its items from the figure it held (CarryTotals). A total
// the running statement gives with its items, or a differing one kept, stands. No year throws
// StatementError derivationFailedText(); a database failure reaches the caller (appserver::ServerError,
// its text says why); either leaves every table as it was. A company record (companyId) deleted
// meanwhile throws CompanyDeletedError and nothing is written.
void DeriveFromCumulative(const QString &companyCode, const QStringList &years, const QString &companyId = {},
                          const QString &companyName = {});

// The same for the plan's company and years, once the user has answered: with Keep a stored figure
// stays and only empty cells are derived. When the tables no longer give the plan's changes
// (another program wrote them since it was read), throws DerivationChangedError and writes nothing.
void DeriveAsPlanned(const DerivationPlan &plan, HeldFigures held, const QString &companyId = {},
                     const QString &companyName = {});

} // namespace statements
