#pragma once

// The budget-execution sentences of one subject: a sentence of the analysis period and one of the
// running totals, each of up to three clauses (against the period budget, against the same period
// of last year, share of the annual budget) chosen by six output flags "1"/"0". The figures are
// those of a detail item (read with TYsMX) or of a user-defined subject computed by the caller.

#include "analysis/analysis_context.h"

#include <QString>
#include <QStringList>

#include <array>

// Figures by BudgetValueKind (万元 for money subjects).
using TBudgetFigures = std::array<double, 8>;
// Which figures there are, by BudgetValueKind: false where nothing is stored (last year's figure of
// a period the year before has no statement of), which is no 0 to compare with.
using TBudgetFiguresPresent = std::array<bool, 8>;
inline constexpr TBudgetFiguresPresent AllBudgetFiguresPresent{true, true, true, true, true, true, true, true};
// [0]..[2] period sentence: annual share, against budget, against last year; [3]..[5] the same
// for the running totals.
using TBudgetFlags = std::array<QString, 6>;

// Period sentence of a user-defined subject: money ("￥"), a ratio held as a fraction ("%" or
// "％") or another unit written after the number. Without last year's figure (Present) the
// sentence says so instead of comparing with it.
QString BudgetObjectText(const QString &Name, const QString &UnitSign, const QString &CompanyName,
                         const TBudgetFigures &Figures, const TBudgetFlags &Flags,
                         const TAnalysisContext &Context = analysisContext(),
                         const TBudgetFiguresPresent &Present = AllBudgetFiguresPresent);
// Running-total sentence of a money subject; Text unchanged for any other unit sign.
void BudgetObjectCumulativeText(const QString &Name, const QString &UnitSign, const QString &CompanyName,
                                const TBudgetFigures &Figures, const TBudgetFlags &Flags, QString &Text,
                                const TAnalysisContext &Context = analysisContext(),
                                const TBudgetFiguresPresent &Present = AllBudgetFiguresPresent);

// Period sentence of a detail item of ValueTable, then, in monthly reports from February on, a
// carriage return and its running-total sentence.
QString ItemBudgetText(const QString &Name, const QString &Code, const QString &ValueTable, const QString &Company,
                       const QString &CompanyName, const TBudgetFlags &Flags,
                       TAnalysisContext &Context = analysisContext());
QString ItemCumulativeBudgetText(const QString &Name, const QString &Code, const QString &ValueTable,
                                 const QString &Company, const QString &CompanyName, const TBudgetFlags &Flags,
                                 TAnalysisContext &Context = analysisContext());

// The member units of a group: codes and names, parallel.
struct TMemberUnits {
    QStringList Codes;
    QStringList Names;
    bool isEmpty() const { return Codes.isEmpty(); }
};

// The sentences of one item for every member unit; empty without members.
QString MemberUnitBudgetText(const QString &Name, const QString &Code, const QString &ValueTable,
                             const TMemberUnits &Members, const TBudgetFlags &Flags,
                             TAnalysisContext &Context = analysisContext());
