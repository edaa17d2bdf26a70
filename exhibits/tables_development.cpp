#include "exhibits/tables_development.h"

#include "analysis/item_values.h"

#include <algorithm>
#include <cmath>

namespace {


} // namespace

std::optional<TExhibitTable> MakeDevelopmentTrendTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    if (!TableSwitchedOn(24, Context))
        return std::nullopt;
    const int periods = PeriodsRead(TExhibitTableKind::Growth, Context);
    const QString income = IncomeTable(Context);
    const QList<TTableRow> rows{
        {QStringLiteral("权益资本"), ReadItem(kBalanceSheet, QStringLiteral("320100"), periods, Context)},
        {QStringLiteral("净利润"), ReadItem(income, QStringLiteral("430100"), periods, Context)},
        {QStringLiteral("销售收入"), ReadItem(income, QStringLiteral("401003"), periods, Context)},
    };
    // Every rate in the same picture; the oldest shown one compares with the period after it
    // whenever that period was read, as in every growth table.
    return GrowthTable(QStringLiteral("发展趋势表"), rows, Context.FloatPattern, Context);
}

void BuildDevelopmentTrendTable()
{
    WriteExhibitTable(MakeDevelopmentTrendTable());
}

std::optional<TExhibitTable> MakeDevelopmentCapabilityTable(TAnalysisContext &Context)
{
    const TMissingFiguresAsNA missingAsNA;
    const int shown = PeriodsShown(Context);
    // Periods shown and the one the oldest shown growth compares with, when it exists.
    const int periods = std::min(PeriodsRead(TExhibitTableKind::Growth, Context), shown + 1);
    const QString income = IncomeTable(Context);

    QList<QStringList> texts;
    const struct {
        const char *Name;
        QString Table;
        const char *Code;
    } growths[] = {
        {"营业收入增长率", income, "401003"},
        {"净利润增长率", income, "440100"},
        {"资本增长性", kBalanceSheet, "320100"},
    };
    for (const auto &g : growths) {
        const QList<double> x = ReadItem(g.Table, QString::fromLatin1(g.Code), periods, Context);
        QStringList cells{QString::fromUtf8(g.Name)};
        for (int k = 0; k < shown; ++k) {
            if (k + 1 >= periods) { // no older period to compare with
                cells << NoRateMark;
                continue;
            }
            if (x[k + 1] == 0)
                return std::nullopt;
            // A fraction against the size of the older value, so that a rise reads as a rise
            // also from a negative one.
            cells << RateCell((x[k] - x[k + 1]) / std::fabs(x[k + 1]), Context.FloatPattern);
        }
        texts << cells;
    }

    // The funds at disposal: the net profit of each shown period, read with that period's own column.
    const QList<double> profit = ReadItem(income, QStringLiteral("440100"), shown, Context);
    QStringList funds{QStringLiteral("可动用资金总额")};
    for (int k = 0; k < shown; ++k)
        funds << AmountCell(profit[k], Context);
    texts << funds;

    return IndicatorTextTable(QStringLiteral("发展能力指标"), texts, Context);
}

void BuildDevelopmentCapabilityTable()
{
    WriteExhibitTable(MakeDevelopmentCapabilityTable());
}
