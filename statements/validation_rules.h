#pragma once

// The checks of the data validation: per statement format and kind, which stored totals must equal
// the sum of their parts, within a tolerance, and what a failure says. Pure logic over values by
// code; validation_run.h reads the values and runs the checks for chosen periods.
//
// Every computed figure is the sum the entry grid's automatic totals (total_rules.h) write for the
// same total, so a statement totalled by the entry form passes its own checks.

#include "amount.h"
#include "statement_tables.h"
#include "total_rules.h"

#include <QList>
#include <QString>

#include <functional>

namespace statements {

// Which figure of a check a result column shows.
enum class Figure { Stored, Computed };

struct ValidationCheck {
    QString totalCode;          // the stored total (A)
    QList<Term> computedTerms;  // what it must equal (B), added left to right
    QString formulaId;          // the total rule B follows; empty when B is a single other total
    QString message;
    QString column0Caption;
    Figure column0Figure = Figure::Stored;
    QString column1Caption;
    Figure column1Figure = Figure::Computed;
};

// The checks of one format and kind, in the order they run.
const QList<ValidationCheck> &validationChecks(StatementFormat format, StatementKind kind);

// One line of the result grid: "实际数表", "运算数", "错误信息描述".
struct ValidationLine {
    QString actual;
    QString computed;
    QString message;
    friend bool operator==(const ValidationLine &, const ValidationLine &) = default;
};

// Value formatted "%18.4f", trimmed, followed by "万元": 1234.5 gives "1234.5000万元".
QString FormatWanYuan(Amount value);

// A check fails when |stored − computed| > tolerance + 0.0001 万元; a difference equal to the
// tolerance passes.
bool CheckFails(Amount stored, Amount computed, Amount tolerance);

// Runs the checks for period index p (0 … 18) over values read by code and returns the failures,
// each message led by the period's label.
QList<ValidationLine> RunChecks(const QList<ValidationCheck> &checks, int p,
                                const std::function<Amount(const QString &code)> &valueOf, Amount tolerance);

} // namespace statements
