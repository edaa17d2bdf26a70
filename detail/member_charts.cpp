/*
 * Draws the charts that compare member units: bars with one series per period, and pies of the
 * analysis period with a slice for what the members do not cover. The public functions collect the
 * figures, convert them to the display unit and hand a TChartRequest to DrawRequestedChart. A null
 * image means there is no chart, because a switch is off or the figures do not allow one. The
 * functions on expense items also leave Context.CurTableName at the profit breakdown table.
 */
#include "detail/member_units.h"

#include "analysis/item_values.h"
#include "detail/detail_support.h"
#include "exhibits/chart_request.h"

#include <algorithm>
#include <optional>

namespace {

// Members are charted by period only within the range of comparison periods a report run has.
bool memberPeriodsInRange(const TAnalysisContext &Context)
{
    // Outside 1 to 5 the bar charts come back as null images, and the contribution pie gets no
    // member slices.
    return Context.ComparePeriodCount >= 1 && Context.ComparePeriodCount <= 5;
}

// The periods charted, oldest first (the analysis period last): those in which a member has rows
// of the tables. A period none has is no figure of any member: no series, not one of bars at 0.
QList<int> chartedPeriods(const QStringList &Tables, TAnalysisContext &Context)
{
    // One member is enough to keep a period, but that member must have rows in every table given;
    // revenue from one member and cost from another do not count together.
    QList<int> periods;
    for (int k = Context.ComparePeriodCount; k >= 0; --k)
        for (const TMemberUnit &m : MemberUnitList(Context.MemberUnits))
            if (std::all_of(Tables.begin(), Tables.end(),
                            [&](const QString &t) { return DetailPeriodHasRows(t, k, Context, m.Code); })) {
                periods << k;
                // Leaves the member loop only, so a period is listed once however many members
                // have rows.
                break;
            }
    return periods;
}

// Series per period charted.
TChartRequest memberBars(const QString &Title, const QStringList &Members, const TDbParam &Rows,
                         const QList<int> &Periods, const TAnalysisContext &Context)
{
    // Rows[r] must belong to Periods[r] and hold one cell per entry of Members, in the same order;
    // the series names are taken from Periods in that order too.
    TChartRequest chart;
    chart.Data = Rows;
    chart.Labels = Members;
    for (int k : Periods)
        chart.SeriesNames << Context.PeriodLabels[size_t(k)];
    chart.Title = Title;
    chart.Kind = 1;
    return chart;
}

// A pie of the members' slices (those Keep lets through) and "其它" for what the whole has beyond
// every member's figure.
struct TPieSlices {
    // Labels and Values run in parallel and must grow together.
    QStringList Labels;
    TParam Values;
    double Members = 0; // every member's figure in the display unit, sliced or not
};

// Whole must be in the display unit, as Slices.Members is. With a whole of 100 and members of 60
// and 25, "其它" gets 15; members that reach or exceed the whole leave no such slice.
QImage memberPie(const QString &Title, TPieSlices Slices, double Whole, const QStringList &SeriesNames)
{
    const double remainder = Whole - Slices.Members;
    // The small margin keeps a rounding residue of the subtraction from showing up as a slice.
    if (remainder > 1e-10) {
        Slices.Labels << QStringLiteral("其它");
        Slices.Values << remainder;
    }
    TChartRequest chart;
    chart.Data = {Slices.Values};
    chart.Labels = Slices.Labels;
    chart.SeriesNames = SeriesNames;
    chart.Title = Title;
    chart.Kind = 5;
    chart.View3D = true;
    return DrawRequestedChart(chart);
}

// An item's pie by member in the analysis period, against the group's own income-statement figure
// (Whole empty) or against the members' total.
TPieSlices itemSlices(const QString &ItemCode, TAnalysisContext &Context)
{
    const NumberSettings numbers = Context.Numbers();
    const QString table = ProfitBreakdownTable(Context);
    TPieSlices slices;
    for (const TMemberUnit &m : MemberUnitList(Context.MemberUnits)) {
        const double v = ToDisplayUnit(PeriodValue(table, 0, ItemCode, Context, m.Code), numbers);
        slices.Members += v;
        // A zero figure gets neither label nor slice, and adding it to the total above changed
        // nothing.
        if (v == 0)
            continue;
        slices.Labels << m.Name;
        slices.Values << v;
    }
    Context.CurTableName = table;
    return slices;
}

// Runs from the analysis period back to the oldest, the reverse of the order chartedPeriods uses.
QStringList analysisFirstLabels(const TAnalysisContext &Context)
{
    QStringList labels;
    for (int k = 0; k <= Context.ComparePeriodCount; ++k)
        labels << Context.PeriodLabels[size_t(k)];
    return labels;
}

QImage expensePie(const char *ItemCode, const QString &Title, bool NoNegative, TAnalysisContext &Context)
{
    if (Context.ChartEnabled[83] != u"A")
        return QImage();
    const QString item = QString::fromLatin1(ItemCode);
    const TPieSlices slices = itemSlices(item, Context);
    // One negative member is enough to withhold the pie. Without NoNegative such a value goes into
    // the chart as it is.
    if (NoNegative)
        for (long double v : slices.Values)
            if (v < 0)
                return QImage();
    // No member code is passed here, so this is the group's own figure from the income statement,
    // against which the members' slices are measured.
    const double whole = ToDisplayUnit(PeriodValue(IncomeTable(Context), 0, item, Context), Context.Numbers());
    Context.CurTableName = ProfitBreakdownTable(Context);
    return memberPie(Title, slices, whole, analysisFirstLabels(Context));
}

} // namespace

QImage UnitItemChangeChart(const QString &ItemCode, const QString &Title, TAnalysisContext &Context)
{
    const QString table = ProfitBreakdownTable(Context);
    Context.CurTableName = table;
    const NumberSettings numbers = Context.Numbers();
    // An empty list covers both an unsuitable number of periods and periods without rows; it skips
    // the member loop and ends in the null image below.
    const QList<int> periods = memberPeriodsInRange(Context) ? chartedPeriods({table}, Context) : QList<int>();
    QStringList members;
    TDbParam rows(periods.size());
    for (const TMemberUnit &m : periods.isEmpty() ? QList<TMemberUnit>() : MemberUnitList(Context.MemberUnits)) {
        // Collected apart from rows, since a member whose figures are all zero is dropped and must
        // not leave cells behind.
        TParam cells;
        bool any = false;
        for (int k : periods) {
            cells << ToDisplayUnit(PeriodValue(table, k, ItemCode, Context, m.Code), numbers);
            any = any || cells.last() != 0;
        }
        if (!any)
            continue;
        members << m.Name;
        // Turns the member's cells into one cell per series: 5 and 8 over two periods put 5 in
        // rows[0] and 8 in rows[1].
        for (qsizetype r = 0; r < periods.size(); ++r)
            rows[r] << cells[r];
    }
    Context.CurTableName = table;
    // The chart opens with the first member's oldest figure; without it there is no chart.
    if (rows.isEmpty() || rows[0].isEmpty() || rows[0][0] == 0)
        return QImage();
    return DrawRequestedChart(memberBars(Title, members, rows, periods, Context));
}

QImage SellingExpenseUnitChart(const QString &Title, TAnalysisContext &Context)
{
    return expensePie("414506", Title, false, Context);
}

// Unlike the selling expenses, this chart is withheld when a member's figure is negative.
QImage FinancialExpenseUnitChart(const QString &Title, TAnalysisContext &Context)
{
    return expensePie("414593", Title, true, Context);
}

QImage UnitItemCompositionChart(const QString &ItemCode, const QString &Title, TAnalysisContext &Context)
{
    if (Context.ChartEnabled[83] != u"A")
        return QImage();
    const NumberSettings numbers = Context.Numbers();
    const QString table = ProfitBreakdownTable(Context);
    const TPieSlices slices = itemSlices(ItemCode, Context);
    double whole = 0;
    // The slices come from MemberUnits but the whole from MemberUnitsAlt, so "其它" shows what the
    // second list has beyond the first. The sum is converted once, after the loop.
    for (const TMemberUnit &m : MemberUnitList(Context.MemberUnitsAlt))
        whole += PeriodValue(table, 0, ItemCode, Context, m.Code);
    return memberPie(Title, slices, ToDisplayUnit(whole, numbers),
                     QStringList(Context.ComparePeriodCount + 1, QString()));
}

QImage UnitGrossMarginChangeChart(const QString &Title, bool IsRate, const QString &ListTable,
                                  const TGrossMarginItem &Item, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    if (!memberPeriodsInRange(ctx))
        return QImage();
    const TMarginTables tables = MarginTables(ListTable, Run);
    const NumberSettings numbers = ctx.Numbers();
    // A period is charted only if some member has both revenue and cost rows in it.
    const QList<int> periods = chartedPeriods({tables.Revenue, tables.Cost}, ctx);
    QStringList members;
    TDbParam rows(periods.size());
    for (const TMemberUnit &m : MemberUnitList(ctx.MemberUnits)) {
        // Stays false as well when no period is charted, which also ends in the null image.
        bool any = false;
        for (qsizetype r = 0; r < periods.size(); ++r) {
            const std::optional<double> margin = GrossMargin(Item, tables, IsRate, periods[r], ctx, m.Code);
            if (!margin)
                return QImage();
            const double cell = IsRate ? *margin * 100 : ToDisplayUnit(*margin, numbers);
            any = any || cell != 0;
            // Can be filled directly, because no member is ever skipped here: each one is in the
            // chart or there is no chart.
            rows[r] << cell;
        }
        // A member that never had a margin spoils the whole chart.
        if (!any)
            return QImage();
        members << m.Name;
    }
    if (members.isEmpty())
        return QImage();
    return DrawRequestedChart(memberBars(Title, members, rows, periods, ctx));
}

QImage UnitGrossMarginContributionChart(const QString &Title, const TGrossMarginItem &Item, const QString &ListTable,
                                        const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const TMarginTables tables = MarginTables(ListTable, Run);
    const NumberSettings numbers = ctx.Numbers();
    const int last = ctx.ComparePeriodCount;
    TPieSlices slices;
    for (const TMemberUnit &m : MemberUnitList(ctx.MemberUnits)) {
        const double v = ToDisplayUnit(*GrossMargin(Item, tables, false, 0, ctx, m.Code), numbers);
        slices.Members += v;
        // Looks at all periods, not just the charted one: a member with a margin of 0 now but 50 a
        // period earlier keeps its label, with a slice of 0. Its figure is already in the members'
        // total either way.
        bool any = false;
        if (memberPeriodsInRange(ctx))
            for (int k = 0; k <= last && !any; ++k)
                any = *GrossMargin(Item, tables, false, k, ctx, m.Code) != 0;
        if (!any)
            continue;
        slices.Labels << m.Name;
        slices.Values << v;
    }
    double whole = 0;
    for (const TMemberUnit &m : MemberUnitList(ctx.MemberUnitsAlt))
        whole += *GrossMargin(Item, tables, false, 0, ctx, m.Code);
    return memberPie(Title, slices, ToDisplayUnit(whole, numbers), QStringList(last + 1, QString()));
}
