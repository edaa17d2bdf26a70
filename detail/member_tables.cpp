/*
 * Builds per-member rows of formatted text and hands them to the run's report writer. The two item
 * tables differ in what their share column is measured against: each works out that whole first,
 * then passes it to one shared row builder. The gross-margin table instead sets two cells per
 * period, the figure and its change from the next older period. Ratios without a base become N/A
 * instead of a division by zero.
 */
#include "detail/member_units.h"

#include "analysis/delphi_format.h"
#include "analysis/item_values.h"
#include "detail/detail_support.h"
#include "output/report_writer.h"

#include <cmath>
#include <optional>

namespace {

const QString NA = QStringLiteral("N/A");

QString fixed2(long double Value)
{
    return FormatFloat(QStringLiteral("0.00"), Value);
}

// Dividing by the absolute previous value keeps the sign of the result equal to the direction of
// the move: from -50 to 25 gives 75 / 50 * 100, shown as 150.00%.
QString growthCell(long double Current, long double Previous)
{
    return Previous == 0 ? NA : fixed2((Current - Previous) / std::fabs(Previous) * 100) + u'%';
}

QString shareCell(long double Value, long double Whole)
{
    return Whole == 0 ? NA : fixed2(Value / Whole * 100) + u'%';
}

QString rateCell(const std::optional<double> &Rate)
{
    return Rate ? fixed2(*Rate * 100) + u'%' : NA;
}

// A difference of two rates is in percentage points, so no percent sign is added: 0.253 against
// 0.2 gives 5.30. Both rates must exist.
QString pointsCell(const std::optional<double> &Rate, const std::optional<double> &Earlier)
{
    return Rate && Earlier ? fixed2((*Rate - *Earlier) * 100) : NA;
}

// A table of string fields "a", "b", … of 200 characters.
dataset::DataSet memberTableData(int Columns)
{
    dataset::DataSet data;
    for (int c = 0; c < Columns; ++c)
        data.addField(QString(QChar(u'a' + c)), dataset::FieldType::String, 200);
    return data;
}

// Whole must be in the same unit as the raw PeriodValue figures, since the share is taken before
// any formatting: 50 of 200 gives 25.00%.
void itemChangeTable(const QString &ItemCode, const QString &Title, double Whole, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const QString table = ProfitBreakdownTable(ctx);
    const NumberSettings numbers = ctx.Numbers();
    dataset::DataSet data = memberTableData(6);
    for (const TMemberUnit &m : MemberUnitList(ctx.MemberUnits)) {
        const double cur = PeriodValue(table, 0, ItemCode, ctx, m.Code);
        const double prev = PeriodValue(table, 1, ItemCode, ctx, m.Code);
        if (cur == 0 && prev == 0)
            continue;
        data.appendRow({m.Name, FormatAmount(cur, numbers), FormatAmount(prev, numbers),
                        FormatAmount(cur - prev, numbers), growthCell(cur, prev), shareCell(cur, Whole)});
    }
    // Set ahead of the empty check, so the context names the breakdown table even when no report
    // table is written.
    ctx.CurTableName = table;
    if (data.rowCount() == 0)
        return;
    Run.Writer.AddTable(Title,
                        {QStringLiteral("单位"), ctx.PeriodLabels[0], ctx.PeriodLabels[1], QStringLiteral("增减额"),
                         QStringLiteral("增减率"), QStringLiteral("占比例")},
                        data, QStringLiteral("1"));
}

} // namespace

void UnitChangeTable(const QString &ItemCode, const QString &Title, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    ctx.CurTableName = ProfitBreakdownTable(ctx);
    // Read without a member code and from the income statement, while the member rows come from
    // the profit breakdown.
    const double whole = PeriodValue(IncomeTable(ctx), 0, ItemCode, ctx);
    itemChangeTable(ItemCode, Title, whole, Run);
}

void UnitItemChangeTable(const QString &ItemCode, const QString &Title, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const QString table = ProfitBreakdownTable(ctx);
    ctx.CurTableName = table;
    if (ctx.TableEnabled[31] != u"A")
        return;
    // The whole is summed over MemberUnitsAlt but the rows list MemberUnits, so the share column
    // adds up to 100% only when both lists cover the same figures.
    double whole = 0;
    for (const TMemberUnit &m : MemberUnitList(ctx.MemberUnitsAlt))
        whole += PeriodValue(table, 0, ItemCode, ctx, m.Code);
    itemChangeTable(ItemCode, Title, whole, Run);
}

void UnitGrossMarginTable(const QString &Title, bool IsRate, const QString &ListTable, const TGrossMarginItem &Item,
                          bool IsRateHeader, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    // The index of the oldest period shown, at most 2. The early return guarantees at least
    // periods 0 and 1, which the skip test on member rows relies on.
    const int last = std::min(ctx.ComparePeriodCount, 2);
    if (last < 1)
        return;
    const TMarginTables tables = MarginTables(ListTable, Run);
    const NumberSettings numbers = ctx.Numbers();
    const auto figure = [&](const QString &Company, int K) {
        return GrossMargin(Item, tables, IsRate, K, ctx, Company);
    };
    // Each period shown with its change against the next older one; the oldest has none.
    const auto rowOf = [&](const QString &Name, const QList<std::optional<double>> &Periods) {
        QVariantList row{Name};
        for (int k = 0; k <= last; ++k) {
            if (IsRate) {
                row << rateCell(Periods[k]);
                row << (k < last ? pointsCell(Periods[k], Periods[k + 1]) : NA);
            } else {
                // Amounts are dereferenced untested, so this branch relies on GrossMargin giving a
                // value whenever IsRate is false.
                row << FormatAmount(*Periods[k], numbers);
                row << (k < last ? growthCell(*Periods[k], *Periods[k + 1]) : NA);
            }
        }
        return row;
    };

    // One name column and two per period, matching what rowOf appends: with last = 2 that is 1 + 2
    // * 3 = 7 columns. Change both together.
    dataset::DataSet data = memberTableData(1 + 2 * (last + 1));
    QList<std::optional<double>> total;
    for (int k = 0; k <= last; ++k) {
        // Amounts over three periods are totalled from the members in MemberUnitsAlt. Rates cannot
        // be added up, so they come from the current company's own figure, as do amounts over two
        // periods.
        if (!IsRate && last >= 2) {
            double sum = 0;
            for (const TMemberUnit &m : MemberUnitList(ctx.MemberUnitsAlt))
                sum += *figure(m.Code, k);
            total << sum;
        } else {
            total << figure(ctx.CurCorpCode, k);
        }
    }
    data.appendRow(rowOf(QStringLiteral("合计"), total));
    for (const TMemberUnit &m : MemberUnitList(ctx.MemberUnits)) {
        QList<std::optional<double>> periods;
        for (int k = 0; k <= last; ++k)
            periods << figure(m.Code, k);
        // Applies to rates alone and looks at the two newest periods; a member with a rate just in
        // the third is left out. Amount rows are kept even at zero.
        if (IsRate && !periods[0] && !periods[1])
            continue;
        data.appendRow(rowOf(m.Name, periods));
    }

    QStringList headers{QStringLiteral("单位")};
    for (int k = 0; k <= last; ++k)
        headers << ctx.PeriodLabels[size_t(k)];
    const QStringList subHeaders{QStringLiteral("实际数表"),
                                 IsRateHeader ? QStringLiteral("增百分点") : QStringLiteral("增长率")};
    Run.Writer.AddGroupedTable(Title, headers, subHeaders, data, QStringLiteral("1"));
}
