/*
 * Composes the Chinese sentences that set an actual figure against its budget, last year's figure
 * and the annual budget. Money subjects, whether their figures are passed in or read through
 * TYsMX, end in moneySentence, which checks the flags, collects the clauses and adds the head and
 * full stop. Ratios and other units are worded in BudgetObjectText itself, since their differences
 * need other units. An empty string means that no sentence is due, and MemberUnitBudgetText relies
 * on this when it joins the sentences of several units.
 */
#include "budget/budget_sentences.h"

#include "analysis/delphi_format.h"
#include "analysis/number_format.h"
#include "budget/budget_texts.h"
#include "budget/budget_values.h"

#include <cmath>
#include <optional>

namespace {

// Unit is appended by Amount alone; Percent brings its own sign from the formatter, and Plain
// leaves the unit to its caller.
struct TSentenceWords {
    NumberSettings Numbers;
    QString Unit;
    QString Amount(double x) const { return FormatAmount(x, Numbers).trimmed() + Unit; }
    QString Percent(double x) const { return FormatPercent(x, Numbers).trimmed(); }
    QString Plain(double x) const { return FormatFloat(Numbers.floatPattern, x); }
};

// Zero stands for "no rate" here: the clause builders test the sign of the result, and so mostly
// leave a rate out when the base is 0 or the quotient overflows.
double dividedOrZero(double Part, double Base)
{
    if (Base == 0 || !std::isfinite(Part / Base))
        return 0;
    return Part / Base;
}

// The three flags of a sentence: std::nullopt-like empty when none is "1" or one is no flag.
bool flagsUsable(const TBudgetFlags &Flags, int First, int Count)
{
    bool any = false;
    for (int i = First; i < First + Count; ++i) {
        const QString &f = Flags[size_t(i)];
        // One malformed flag rejects the whole sentence, even when another is "1". With three "0"
        // flags the result is false too, so not even the bare figure is written.
        if (f != u"1" && f != u"0")
            return false;
        any = any || f == u"1";
    }
    return any;
}

QString moneyBudgetClause(double A, double B, bool Cumulative, const TSentenceWords &W)
{
    const double D = A - B;
    // Dividing by the absolute budget lets the rate take the sign of the actual figure. With 120
    // against 100, E is 120 and D is 20; with -50 against -100, E is -50 and D is 50, and just the
    // increase is stated, as a negative completion rate would mislead.
    const double E = dividedOrZero(A, std::fabs(B)) * 100;
    if (B == 0)
        return {};
    if (D > 0) {
        if (E > 0)
            return QStringLiteral("，完成当期预算的") + W.Percent(E) + QStringLiteral("，较预算增加") + W.Amount(D);
        // E is 0 here when the actual figure is 0 and the budget negative; the running totals
        // still state the increase, the period sentence does not.
        if (E < 0 || Cumulative)
            return QStringLiteral("，较预算增加") + W.Amount(D);
        return {};
    }
    if (D == 0)
        return QStringLiteral("，和预算相等");
    // An actual figure of 0 against a budget of 100 reads as 0% completed in the running totals,
    // while the period sentence drops the clause.
    if (E > 0 || (E == 0 && Cumulative))
        return QStringLiteral("，完成当期预算的") + W.Percent(E) + QStringLiteral("，较预算减少") + W.Amount(std::fabs(D));
    if (E < 0)
        return QStringLiteral("，完成当期预算的") + W.Percent(E) + QStringLiteral("，较预算减少") + W.Amount(std::fabs(D))
             + QStringLiteral(",减少") + W.Percent(std::fabs(E));
    return {};
}

// Last year's figure absent is no 0: there is nothing to compare with.
QString noLastYearClause()
{
    return QStringLiteral("，上年同期没有数据");
}

QString moneyLastYearClause(double A, std::optional<double> LastYear, bool Cumulative, const TSentenceWords &W)
{
    if (!LastYear)
        return noLastYearClause();
    const double L = *LastYear;
    const double H = A - L;
    // The absolute base makes the rate follow the direction of the change: 50 after -100 gives H =
    // 150 and G = 150, a rise. When last year is a stored 0, G is 0 and the amount stands without
    // a rate.
    const double G = dividedOrZero(H, std::fabs(L)) * 100;
    if (H > 0) {
        QString s = QStringLiteral("，同比增加") + W.Amount(H);
        if (G > 0)
            s += (Cumulative ? QStringLiteral("，增长") : QStringLiteral(",增长")) + W.Percent(G);
        return s;
    }
    if (H == 0)
        return QStringLiteral("，和上年同期相等");
    QString s = QStringLiteral("，同比下降") + W.Amount(std::fabs(H));
    if (G < 0)
        s += QStringLiteral(",下降") + W.Percent(std::fabs(G));
    return s;
}

// The money sentence of the period (Cumulative false) or of the running totals; L nullopt: last
// year has no figure.
QString moneySentence(const QString &Head, const QString &Name, double A, double B, std::optional<double> L, double Y,
                      bool Cumulative, const TBudgetFlags &Flags, const TAnalysisContext &Context)
{
    // The running totals use the second half of the six flags, so the offsets below are relative
    // to this.
    const int first = Cumulative ? 3 : 0;
    if (!flagsUsable(Flags, first, 3))
        return {};
    const TSentenceWords w{Context.Numbers(), Context.MoneyUnitLabel()};
    QString clauses;
    if (Flags[size_t(first + 1)] == u"1")
        clauses += moneyBudgetClause(A, B, Cumulative, w);
    if (Flags[size_t(first + 2)] == u"1")
        clauses += moneyLastYearClause(A, L, Cumulative, w);
    if (Flags[size_t(first)] == u"1") {
        const double S = dividedOrZero(A, Y) * 100;
        // A share of 0 or less is left out. 300 of an annual 1200 gives 25%. A period sentence on
        // the fd_year column omits the share, whereas the running totals state it for any column.
        if (S > 0 && (Cumulative || Context.PeriodColumns[0] != u"fd_year"))
            clauses += QStringLiteral("，完成年度预算的") + w.Percent(S);
    }
    // Each clause brings its own leading comma, so any selection of them, or none, can stand
    // between the figure and the full stop.
    return Head + Name + u'为' + w.Amount(A) + clauses + u'。';
}

bool isPercentSign(const QString &Sign)
{
    return Sign == u"%" || Sign == u"％";
}

// MemberUnitBudgetText trims these spaces and then cuts the first character, 至, to put the unit's
// name before 本期累计. A new wording here must keep that cut in step.
QString cumulativeHead()
{
    return QStringLiteral("    至本期累计");
}

// A figure of the kind, nullopt where there is none.
std::optional<double> figureOf(const TBudgetFigures &Figures, const TBudgetFiguresPresent &Present,
                               BudgetValueKind Kind)
{
    const size_t k = size_t(Kind);
    return Present[k] ? std::optional<double>(Figures[k]) : std::nullopt;
}

// Last year's figure of a detail item as TYsMX reads it, nullopt where none is stored.
std::optional<double> lastYearOf(TYsMX &Mx)
{
    // The presence test comes first so that a missing figure reaches the clause as nullopt and not
    // as a number to compare with.
    return Mx.HasLastYearFigure() ? std::optional<double>(double(Mx.GetLastYearActual())) : std::nullopt;
}

} // namespace

QString BudgetObjectText(const QString &Name, const QString &UnitSign, const QString &CompanyName,
                         const TBudgetFigures &Figures, const TBudgetFlags &Flags, const TAnalysisContext &Context,
                         const TBudgetFiguresPresent &Present)
{
    const QString head = Context.PeriodLabels[0] + CompanyName;
    const std::optional<double> lastYear = figureOf(Figures, Present, BudgetValueKind::LastYear);
    if (UnitSign == u"￥")
        return moneySentence(head, Name, Figures[0], Figures[4], lastYear, Figures[6], false, Flags, Context);
    // The annual share is not worded for these units, so its flag is replaced by "0": a sentence
    // needs flag 1 or 2 set.
    if (!flagsUsable({QStringLiteral("0"), Flags[1], Flags[2]}, 0, 3))
        return {};
    const TSentenceWords w{Context.Numbers(), QString()};
    const bool percent = isPercentSign(UnitSign);
    // A ratio is scaled before it is compared, so differences come out in percentage points: 0.25
    // against a budget of 0.20 reads as 25%, budget 20%, up 5个百分点.
    const double scale = percent ? 100 : 1;
    const double A = Figures[0] * scale, B = Figures[4] * scale;
    const auto value = [&](double x) -> QString { return percent ? w.Percent(x) : w.Plain(x) + UnitSign; };
    const auto change = [&](double x) -> QString { return w.Plain(x) + (percent ? QStringLiteral("个百分点") : UnitSign); };
    QString clauses;
    if (Flags[1] == u"1") {
        const double D = A - B;
        if (D > 0 && B != 0)
            clauses += QStringLiteral("，预算为") + value(B) + QStringLiteral("，较预算增加") + change(D);
        else if (D == 0 && B != 0)
            clauses += QStringLiteral("，和预算相等");
        else if (D < 0 && B != 0)
            clauses += QStringLiteral("，预算为") + value(B) + QStringLiteral("，较预算减少") + change(std::fabs(D));
    }
    if (Flags[2] == u"1" && !lastYear) {
        clauses += noLastYearClause();
    } else if (Flags[2] == u"1") {
        // Last year's figure is still a raw fraction and needs the same scale as A. A stored 0 is
        // compared like any other figure.
        const double H = A - *lastYear * scale;
        clauses += H > 0    ? QStringLiteral("，同比增加") + change(H)
                   : H == 0 ? QStringLiteral("，和上年同期相等")
                            : QStringLiteral("，同比下降") + change(std::fabs(H));
    }
    // One full stop after the last clause, never "。，" between two.
    return head + Name + u'为' + value(A) + clauses + u'。';
}

void BudgetObjectCumulativeText(const QString &Name, const QString &UnitSign, const QString &CompanyName,
                                const TBudgetFigures &Figures, const TBudgetFlags &Flags, QString &Text,
                                const TAnalysisContext &Context, const TBudgetFiguresPresent &Present)
{
    if (UnitSign != u"￥")
        return;
    // For money the old Text is replaced even when flags 3 to 5 call for no sentence; it is then
    // empty.
    Text = moneySentence(cumulativeHead(), Name, Figures[1], Figures[5],
                         figureOf(Figures, Present, BudgetValueKind::LastYearCumulative), Figures[6], true, Flags,
                         Context);
}

QString ItemCumulativeBudgetText(const QString &Name, const QString &Code, const QString &ValueTable,
                                 const QString &Company, const QString &CompanyName, const TBudgetFlags &Flags,
                                 TAnalysisContext &Context)
{
    // The true is the one argument that differs from the read in ItemBudgetText; it selects the
    // running totals.
    TYsMX mx(Context.PeriodYears[0], Company, Code, Context.PeriodColumns[0], ValueTable, true, Context);
    return moneySentence(cumulativeHead(), Name, double(mx.GetActual()), double(mx.GetBudget()), lastYearOf(mx),
                         double(mx.GetAnnualBudget()), true, Flags, Context);
}

QString ItemBudgetText(const QString &Name, const QString &Code, const QString &ValueTable, const QString &Company,
                       const QString &CompanyName, const TBudgetFlags &Flags, TAnalysisContext &Context)
{
    TYsMX mx(Context.PeriodYears[0], Company, Code, Context.PeriodColumns[0], ValueTable, false, Context);
    QString text = moneySentence(Context.PeriodLabels[0] + CompanyName, Name, double(mx.GetActual()),
                                 double(mx.GetBudget()), lastYearOf(mx), double(mx.GetAnnualBudget()), false, Flags,
                                 Context);
    // The carriage return is added whenever the label calls for the second sentence, even if
    // either sentence is empty.
    if (LabelTakesCumulativeSentence(Context.PeriodLabels[0]))
        text += u'\r' + ItemCumulativeBudgetText(Name, Code, ValueTable, Company, CompanyName, Flags, Context);
    return text;
}

QString MemberUnitBudgetText(const QString &Name, const QString &Code, const QString &ValueTable,
                             const TMemberUnits &Members, const TBudgetFlags &Flags, TAnalysisContext &Context)
{
    // Collected apart so that the period sentences of all units come before their running totals.
    QString period, cumulative;
    for (int i = 0; i < Members.Codes.size(); ++i) {
        const QString member = Members.Names.value(i);
        TYsMX mx(Context.PeriodYears[0], Members.Codes[i], Code, Context.PeriodColumns[0], ValueTable, false, Context);
        // The head is the unit's name alone; the period label is put once before the whole run at
        // the end.
        period += moneySentence(member, Name, double(mx.GetActual()), double(mx.GetBudget()), lastYearOf(mx),
                                double(mx.GetAnnualBudget()), false, Flags, Context);
        if (LabelTakesCumulativeSentence(Context.PeriodLabels[0])) {
            // Trimming removes the indent, so that the first character is 至 and the cut below
            // leaves "本期累计…" after the unit's name.
            QString c = ItemCumulativeBudgetText(Name, Code, ValueTable, Members.Codes[i], member, Flags, Context).trimmed();
            if (!c.isEmpty())
                cumulative += member + c.mid(1);
        }
    }
    const QString label = Context.PeriodLabels[0];
    // The label is repeated because the running totals start a new indented paragraph; with one
    // part empty, the other follows the label without a break.
    if (!period.isEmpty() && !cumulative.isEmpty())
        return label + period + u'\r' + QStringLiteral("      ") + label + cumulative;
    if (!period.isEmpty())
        return label + period;
    if (!cumulative.isEmpty())
        return label + cumulative;
    return {};
}
