// The display tables and the charts asked of the renderer for each kind of object.
#include "factor_fixture.h"

#include "recording_drawer.h"
#include "factor/factor_exhibits.h"

#include <QImage>

namespace {

// The unit is set after ApplyShownDefaults so that the one asked for stands. Index 0 holds the
// newest period, matching the order of the valued formulas given to FactorTableOf; three labels
// are filled so that the same context serves the two-period tables and the three-period charts.
TAnalysisContext displayContext(const char *unit = "万元")
{
    TAnalysisContext ctx;
    ctx.ApplyShownDefaults();
    ctx.SetMoneyUnit(QString::fromUtf8(unit));
    ctx.PeriodKindWord = QStringLiteral("年");
    ctx.PeriodLabels[0] = QStringLiteral("2012年");
    ctx.PeriodLabels[1] = QStringLiteral("2011年");
    ctx.PeriodLabels[2] = QStringLiteral("2010年");
    return ctx;
}

// Values as doubles: lists of long double compare their padding bytes too.
QList<double> D(const TParam &Values)
{
    return QList<double>(Values.begin(), Values.end());
}

Tbiao sortedByEffect(Tbiao Table)
{
    SortFactorRows(Table, FactorEffectColumn(2), true);
    return Table;
}

} // namespace

TEST(FactorCharts, TheAdditiveWaterfallFloatsEachFactorOnTheOnesBefore)
{
    // The drawer is not passed to the chart functions, yet their requests turn up in its list:
    // constructing it is what hooks it in. It must therefore exist before a chart is asked for and
    // live until the checks are done.
    RecordingDrawer drawer;
    const TAnalysisContext ctx = displayContext("元");
    // A + B - C with changes a = 20, b = 10, c = 5 (万元), shown in 元.
    const Tbiao t = FactorTableOf(QStringLiteral("A[￥]+B[￥]-C[￥]"), {QStringLiteral("0120+60-15"), QStringLiteral("0100+50-10")},
                                  QStringLiteral("利润"));
    // In 万元 the object goes from 140 to 165, so the bars must end at 250,000 元: the last base of
    // 300,000 plus the last value of -50,000.
    EXPECT_FALSE(AdditiveFactorChart(t, ctx).isNull());
    ASSERT_EQ(drawer.Requests.size(), 1);
    const TChartRequest &r = drawer.Requests[0];
    EXPECT_EQ(r.Labels, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(r.SeriesNames, r.Labels);
    EXPECT_EQ(r.Title, QStringLiteral("利润增减因素图"));
    EXPECT_EQ(r.Kind, 3);
    ASSERT_EQ(r.Data.size(), 3);
    // There are as many series as bars, but just the last two carry numbers: the next to last
    // holds the base on which a bar floats, the last its signed height. The series before them are
    // zero.
    EXPECT_EQ(D(r.Data[0]), (QList<double>{0, 0, 0}));
    EXPECT_EQ(D(r.Data[1]), (QList<double>{0, 200000, 300000})) << "running totals";
    EXPECT_EQ(D(r.Data[2]), (QList<double>{200000, 100000, -50000})) << "values, C negated";
}

// A thousand factors: the chart keeps its kind and the largest factors' bars, in their order, and
// sums the rest into one last bar, so the waterfall still ends at the object's change.
TEST(FactorCharts, AThousandFactorsKeepTheLargestBarsAndSumTheRest)
{
    RecordingDrawer drawer;
    const TAnalysisContext ctx = displayContext("元");
    QStringList display, newer, older;
    QList<double> changes; // in 元, with the formula's sign
    for (int f = 0; f < 1000; ++f) {
        // The large factors are 7, 57, ... 957, with changes of 1007 to 1957 against 1 to 5 for
        // the others, so no tie can blur which bars are kept. The f % 9 == 4 rule also hits 157
        // and 607, so with 507 three large factors are subtracted.
        const bool large = f % 50 == 7;         // 20 large factors, one of them subtracted
        const bool minus = f == 507 || f % 9 == 4;
        const int change = large ? 1000 + f : 1 + f % 5;
        // The first character of each entry is its operator, which the lambda below reads back to
        // build the valued formulas. The first factor gets a blank in that place, trimmed off
        // again when the display formula is joined.
        display << (f > 0 ? (minus ? u'-' : u'+') : u' ') + QStringLiteral("F%1[￥]").arg(f);
        newer << QString::number(100 + change);
        older << QStringLiteral("100");
        changes << (minus ? -change : change) * 10000.0;
    }
    // Display and valued formulas must keep the same operators in the same order. The newer text
    // begins 0101+102+103+104-105+101: the leading 0, then the first value with no operator
    // between them.
    const auto valued = [&display](const QStringList &Values) {
        QString text = QStringLiteral("0");
        for (int f = 0; f < Values.size(); ++f)
            text += (f > 0 ? QString(display[f].at(0)) : QString()) + Values[f];
        return text;
    };
    const Tbiao t = FactorTableOf(display.join(QString()).trimmed(), {valued(newer), valued(older)}, QStringLiteral("费用"));
    // The thousand factors are followed by one row for the object itself.
    ASSERT_EQ(t.size(), 1001);
    EXPECT_FALSE(AdditiveFactorChart(t, ctx).isNull());
    ASSERT_EQ(drawer.Requests.size(), 1);
    const TChartRequest &r = drawer.Requests[0];
    EXPECT_EQ(r.Kind, 3);
    EXPECT_EQ(r.Title, QStringLiteral("费用增减因素图"));
    // The literals below (18, 19, 20, 57, 981) take ReadableFactorBars to be 20, that is 19 kept
    // bars and one for the rest; changing the constant means changing them too.
    ASSERT_EQ(r.Labels.size(), ReadableFactorBars);
    EXPECT_EQ(r.SeriesNames, r.Labels);
    ASSERT_EQ(r.Data.size(), ReadableFactorBars);
    // The 19 largest of the 20 large ones (the smallest of them, F7, joins the rest), in order.
    QStringList kept;
    // F7 has the smallest large change, 1007, and starting at 57 leaves it out. That keeps 19
    // names, so 1000 - 19 = 981 factors go into the last bar.
    for (int f = 57; f < 1000; f += 50)
        kept << QStringLiteral("F%1").arg(f);
    EXPECT_EQ(r.Labels.mid(0, 19), kept);
    EXPECT_EQ(r.Labels.last(), QStringLiteral("其余981项"));
    double total = 0, rest = 0;
    for (int f = 0; f < 1000; ++f) {
        total += changes[f];
        if (!kept.contains(QStringLiteral("F%1").arg(f)))
            rest += changes[f];
    }
    EXPECT_DOUBLE_EQ(double(r.Data[19][19]), rest);
    // Base plus height of the last bar is where the waterfall ends; a base that missed one factor
    // would show here.
    EXPECT_DOUBLE_EQ(double(r.Data[18][19] + r.Data[19][19]), total) << "the waterfall ends at the object's change";
    // Kept bar 9 is F507, since 57 + 9 * 50 = 507. Its change of -15,070,000 元 ranks among the
    // largest by size, not by sign; sorted by signed value it would have gone into the rest.
    EXPECT_DOUBLE_EQ(double(r.Data[19][9]), changes[507]) << "a subtracted factor stays negative";
    for (int s = 0; s < 18; ++s)
        EXPECT_EQ(D(r.Data[s]), QList<double>(20, 0.0)) << "series " << s;
}

TEST(FactorCharts, MultiplicativeAndRatioChartsInTheDisplayUnit)
{
    RecordingDrawer drawer;
    TAnalysisContext ctx = displayContext("元");
    const Tbiao t = FactorTableOf(QStringLiteral("单价[￥]*数量[吨]"),
                                  {QStringLiteral("02*30"), QStringLiteral("02.5*20"), QStringLiteral("01*10")},
                                  QStringLiteral("销售额"));
    // Row 1, the quantity in 吨, is left out: the price and the object share the money unit and can
    // stand on one scale. The object's 2 * 30 = 60 万元 becomes 600,000 元, and the periods run
    // newest first.
    MultiplicativeFactorChart({t[0], t[2]}, 3, QStringLiteral("￥"), ctx);
    ASSERT_EQ(drawer.Requests.size(), 1);
    EXPECT_EQ(drawer.Requests[0].Kind, 6);
    EXPECT_EQ(drawer.Requests[0].Labels, (QStringList{"2012年", "2011年", "2010年"}));
    EXPECT_EQ(drawer.Requests[0].SeriesNames, (QStringList{"单价", "销售额"}));
    ASSERT_EQ(drawer.Requests[0].Data.size(), 2);
    EXPECT_EQ(D(drawer.Requests[0].Data[0]), (QList<double>{20000, 25000, 10000}));
    EXPECT_EQ(D(drawer.Requests[0].Data[1]), (QList<double>{600000, 500000, 100000}));

    const Tbiao ratio = FactorTableOf(QStringLiteral("利润[￥]/收入[￥]"),
                                      {QStringLiteral("020/100"), QStringLiteral("030/100"), QStringLiteral("010/100")},
                                      QStringLiteral("利润率"), QStringLiteral("%"));
    // Unlike the chart above, this one runs oldest first, so the values are reversed along with
    // the labels: 10/100, 30/100 and 20/100 give 10, 30, 20 in percent.
    RatioFactorChart(ratio, 3, QStringLiteral("30"), ctx);
    ASSERT_EQ(drawer.Requests.size(), 2);
    const TChartRequest &r = drawer.Requests[1];
    EXPECT_EQ(r.Kind, 0);
    EXPECT_EQ(r.Title, QStringLiteral("利润率图(%)"));
    EXPECT_EQ(r.Labels, (QStringList{"2010年", "2011年", "2012年"})) << "oldest first";
    ASSERT_EQ(r.Data.size(), 1);
    EXPECT_EQ(D(r.Data[0]), (QList<double>{10, 30, 20}));
}

TEST(FactorTables, AdditiveTableGroupsFactorsAndAddsThemAsTheFormulaDoes)
{
    const TAnalysisContext ctx = displayContext();
    // 收入 raised the profit, 成本 rose and lowered it, 费用 did not change.
    const Tbiao t = sortedByEffect(FactorTableOf(QStringLiteral("收入[￥]-成本[￥]-费用[￥]"),
                                                 {QStringLiteral("0150-90-20"), QStringLiteral("0100-60-20")},
                                                 QStringLiteral("利润")));
    const Tbiao table = AdditiveFactorTable(t, SplitFactorRows(t, 2), 2, ctx);
    // Factor rows show their own values, while subtotals carry the formula's sign: 成本 reads 90.00
    // but its subtotal -90.00. The rate stays positive there because -30 / -60 = 0.50. The total
    // adds the signed subtotals: 150 - 20 - 90 = 40 against 100 - 20 - 60 = 20.
    EXPECT_EQ(table, (Tbiao{{"项目", "分析期实际数", "比较期实际数", "变化额", "变化率"},
                            {"收入", "150.00", "100.00", "50.00", "0.50"},
                            {"增加项小计", "150.00", "100.00", "50.00", "0.50"},
                            {"费用", "20.00", "20.00", "0.00", "0.00"},
                            {"不变项小计", "-20.00", "-20.00", "0.00", "0.00"},
                            {"成本", "90.00", "60.00", "30.00", "0.50"},
                            {"减少项小计", "-90.00", "-60.00", "-30.00", "0.50"},
                            {"合计", "40.00", "20.00", "20.00", "1.00"}}));

    // Only raising factors: neither 不变项小计 nor 减少项小计; a comparison sum of 0 has no rate.
    const Tbiao up = sortedByEffect(FactorTableOf(QStringLiteral("A[￥]+B[%]"), {QStringLiteral("010+0.5"),
                                                                                  QStringLiteral("00+0.2")}));
    const Tbiao upTable = AdditiveFactorTable(up, SplitFactorRows(up, 2), 2, ctx);
    EXPECT_EQ(ColumnOf(upTable, 0), (QStringList{"项目", "A", "B", "增加项小计", "合计"}));
    EXPECT_EQ(upTable[1][4], QStringLiteral("N/A"));
    EXPECT_EQ(upTable[2], (QStringList{"B", "50.00", "20.00", "30.00", "1.50"})) << "a percentage × 100";
}

TEST(FactorTables, MultiplicativeAndRatioTables)
{
    TAnalysisContext ctx = displayContext();
    const Tbiao t = FactorTableOf(QStringLiteral("单价[￥]*合格率[%]"), {QStringLiteral("02*0.9"), QStringLiteral("02.5*0.8")},
                                  QStringLiteral("收入"));
    // Each effect swaps one factor into the comparison formula: the price gives (2 - 2.5) * 0.8 =
    // -0.40, the pass rate 2.5 * (0.9 - 0.8) = 0.25. They add up to -0.15, not the object's -0.20,
    // because the joint change of both belongs to neither; the object's own effect cell is dashed.
    EXPECT_EQ(MultiplicativeFactorTable(t, 2, ctx),
              (Tbiao{{"项目", "分析期实际数", "比较期实际数", "变化额", "影响额"},
                     {"单价", "2.00", "2.50", "-0.50", "-0.40"},
                     {"合格率%", "90.00", "80.00", "10.00", "0.25"},
                     {"收入", "1.80", "2.00", "-0.20", "------------"}}));

    // A percentage ratio: the object × 100, a percent factor × 100 with its change.
    const Tbiao ratio = FactorTableOf(QStringLiteral("利润[￥]/毛利率[%]"), {QStringLiteral("020/0.4"), QStringLiteral("030/0.5")},
                                      QStringLiteral("比率"), QStringLiteral("%"));
    // The object is 20 / 0.4 = 50 and 30 / 0.5 = 60, shown times 100. Its change is the difference
    // of the shown percentages, not a rate.
    EXPECT_EQ(RatioFactorTable(ratio, QStringLiteral("30"), ctx),
              (Tbiao{{"项目", "2012年", "2011年", "变化额"},
                     {"利润(万元)", "20.00", "30.00", "-10.00"},
                     {"毛利率(%)", "40.00", "50.00", "-10.00"},
                     {"比率(%)", "5,000.00", "6,000.00", "-1,000.00"}}));

    // Cumulative days in the third month keep the month as the period multiplier.
    ctx.PeriodKindWord = QStringLiteral("月");
    ctx.PeriodLabels[0] = QStringLiteral("2012年03月");
    const Tbiao days = FactorTableOf(QStringLiteral("存货[￥]/成本[￥]"), {QStringLiteral("01/2"), QStringLiteral("01/4")},
                                     QStringLiteral("存货周转天数"), QStringLiteral("天"));
    // Three months of 30 days make the multiplier 90: 1/2 gives 45.00 days and 1/4 gives 22.50.
    // The call leaves the month count in ctx, so a later call sharing that context starts from it.
    EXPECT_EQ(RatioFactorTable(days, QStringLiteral("38"), ctx).last(),
              (QStringList{"存货周转天数(天)", "45.00", "22.50", "22.50"}));
    EXPECT_EQ(ctx.PeriodMonths, 3);
}
