/*
 * Drives the pie draw functions from stored statement rows to the plot call: a test writes rows
 * with Cells, picks the periods with Use, switches a chart on and draws while a RecordingChartHost
 * listens. The expectations share one layout: Names starts with the title and Values with the
 * total, the parts follow in the same order in both, and Index counts the parts without the total.
 * The host must exist before the draw, and the stored rows must be in place before Use.
 */
#include "exhibit_fixture.h"
#include "recording_host.h"

#include "exhibits/charts/pie_charts.h"
#include "analysis/statement_snapshot.h"
#include "shell/data_module.h"

#include <cmath>
#include <functional>

namespace {

class PieChartsTest : public ExhibitTest {
protected:
    // The chart number indexes ChartEnabled directly; switches set earlier stay on.
    static void On(int Chart) { analysisContext().ChartEnabled[size_t(Chart)] = QStringLiteral("A"); }
};

QStringList names(std::initializer_list<const char *> Texts)
{
    QStringList out;
    for (const char *t : Texts)
        out << QString::fromUtf8(t);
    return out;
}

TEST_P(PieChartsTest, CostPieTotalsBothCostFamiliesOfTheIncomeStatementInUse)
{
    // 401515 belongs to the 40_5 family without being listed: it shows up in the total only.
    Cells("db_lir", "2012", {{"401504", 600}, {"414506", 100}, {"414502", 80}, {"414593", 20}, {"401505", 10},
                             {"401515", 40}, {"401003", 5000}});
    // Had the comparison period leaked in, 营业成本 would read 1 or the total would gain 999.
    Cells("db_lir", "2011", {{"401504", 1}, {"401515", 999}});
    Cells("db_lirc", "2012", {{"401504", 300}, {"414506", 50}, {"414502", 40}, {"414593", 10}, {"401505", 5}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    RecordingChartHost host;

    DrawCostStructureChart();
    EXPECT_TRUE(host.Calls.isEmpty()) << "switched off";

    On(6);
    DrawCostStructureChart();
    ASSERT_EQ(host.Calls.size(), 1);
    const PlotCall &pie = host.Calls[0];
    EXPECT_EQ(pie.Routine, "PlotCompositionPie");
    EXPECT_EQ(pie.Names, names({"成本构成图", "营业成本", "销售费用", "管理费用", "财务费用", "营业税金及附加"}));
    // The total is 600 + 100 + 80 + 20 + 10 + 40 = 850 while the listed parts make 810: the 40 of
    // 401515 shows only in the total, and the 5000 of 401003 nowhere.
    EXPECT_EQ(pie.Values, QList<double>({850, 600, 100, 80, 20, 10}));
    EXPECT_EQ(pie.Index, 5);

    // Cumulative mode reads the cumulative statement, the total included.
    ctx.CumulativeMode = true;
    // The flag has to match the CumulativeMode just set, so that the second draw finds the
    // cumulative figures: 300 + 50 + 40 + 10 + 5 = 405.
    CacheGroupStatements({Co}, true);
    DrawCostStructureChart();
    ASSERT_EQ(host.Calls.size(), 2);
    EXPECT_EQ(host.Calls[1].Values, QList<double>({405, 300, 50, 40, 10, 5}));
}

TEST_P(PieChartsTest, BalanceAndCashPiesReadTheirPartsOfTheAnalysisPeriod)
{
    // The ten current-asset parts carry 101 to 110 in the order the pie lists them, which is not
    // code order, so two swapped parts would show.
    Cells("db_zich", "2012",
          {{"100100", 1000}, {"110100", 500}, {"121100", 100}, {"131903", 300}, {"140100", 50},
           {"111001", 101}, {"111002", 102}, {"111005", 103}, {"113001", 104}, {"113005", 105}, {"112002", 106},
           {"112001", 107}, {"113002", 108}, {"115001", 109}, {"117001", 110},
           {"330100", 1000}, {"320100", 400}, {"311001", 0}, {"220100", 250}, {"210100", 300}});
    Cells("db_zich", "2011", {{"100100", 7}, {"110100", 7}, {"320100", 7}});
    Cells("db_xianj", "2012", {{"611100", 900}, {"621100", 80}, {"631100", 20},
                               {"612100", 700}, {"622100", 150}, {"632100", 60}});
    Use("2012年", {"2011年"});
    RecordingChartHost host;

    struct Case {
        int Chart;
        std::function<void()> Draw;
        QStringList Names;
        QList<double> Values;
    };
    const QList<Case> cases{
        {12, DrawAssetStructureChart, names({"资产构成图", "流动资产", "长期投资", "固定资产", "无形及递延资产"}),
         {1000, 500, 100, 300, 50}},
        {13, DrawCurrentAssetStructureChart,
         names({"流动资产构成图", "货币资金", "交易性金融资产", "应收票据", "应收账款", "预付款项", "应收利息",
                "应收股利", "其他应收款", "存货", "一年内到期的非流动资产"}),
         {500, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110}},
        // A zero part stays in place, so the later parts keep their colour positions.
        {28, DrawLiabilityEquityStructureChart,
         names({"负债及权益构成图", "所有者权益", "少数股东权益", "长期负债", "流动负债"}), {1000, 400, 0, 250, 300}},
        // No total: the cash pies never get a rest slice.
        {55, DrawCashInflowStructureChart, names({"现金流入结构图", "经营活动", "投资活动", "筹资活动"}),
         {0, 900, 80, 20}},
        {56, DrawCashOutflowStructureChart, names({"现金流出结构图", "经营活动", "投资活动", "筹资活动"}),
         {0, 700, 150, 60}},
    };
    for (const Case &c : cases)
        c.Draw();
    EXPECT_TRUE(host.Calls.isEmpty()) << "all switched off";

    for (const Case &c : cases) {
        SCOPED_TRACE(c.Chart);
        host.Calls.clear();
        // Earlier cases stay switched on, but only this case's function is called after the clear,
        // so the single recorded call is its own.
        On(c.Chart);
        c.Draw();
        ASSERT_EQ(host.Calls.size(), 1);
        EXPECT_EQ(host.Calls[0].Routine, "PlotCompositionPie");
        EXPECT_EQ(host.Calls[0].Names, c.Names);
        EXPECT_EQ(host.Calls[0].Values, c.Values);
        EXPECT_EQ(host.Calls[0].Index, c.Values.size() - 1);
    }
}

TEST_P(PieChartsTest, AssetPieNeedsEveryPartAndTheTotal)
{
    // Writes the full set first, so that a zero from the previous call does not linger, then lays
    // the given values over it.
    const auto drawn = [](std::initializer_list<std::pair<const char *, double>> Values) {
        Cells("db_zich", "2012", {{"100100", 1000}, {"110100", 500}, {"121100", 100}, {"131903", 300}, {"140100", 50}});
        Cells("db_zich", "2012", Values);
        Use("2012年", {"2011年"});
        On(12);
        RecordingChartHost host;
        DrawAssetStructureChart();
        return !host.Calls.isEmpty();
    };
    // With nothing overridden the parts make 950 of 1000 and the pie appears; zeroing any one of
    // the three entries below removes it.
    EXPECT_TRUE(drawn({}));
    EXPECT_FALSE(drawn({{"140100", 0}}));
    EXPECT_FALSE(drawn({{"121100", 0}}));
    EXPECT_FALSE(drawn({{"100100", 0}}));
}

// 货币资金 stored as a line without a number is no part of 0 (which the pie would hand to its rest);
// one typed as 0 is.
TEST_P(PieChartsTest, APartStoredWithoutANumberIsNoZero)
{
    Cells("db_zich", "2012", {{"110100", 500}, {"111001", 101}, {"111002", 102}, {"115001", 109}});
    // The null has to be stored before Use, which makes the rows available to the chart.
    Tdm::ExecSQL("update db_zich set fd_year = null where fd_code = '111001' and fd_date = '2012'");
    Tdm::ExecSQL("update db_zich set fd_year = 0 where fd_code = '111002' and fd_date = '2012'");
    Use("2012年", {"2011年"});
    On(13);
    RecordingChartHost host;
    DrawCurrentAssetStructureChart();
    ASSERT_EQ(host.Calls.size(), 1);
    const QList<double> &values = host.Calls[0].Values;
    ASSERT_EQ(values.size(), 11);
    EXPECT_EQ(values[0], 500);
    // NaN is unequal even to itself, so this list can't be compared as a whole.
    EXPECT_TRUE(std::isnan(values[1])) << values[1];
    EXPECT_EQ(values[2], 0);
    // Parts start at index 1, so index 9 is the ninth part, 存货 from 115001.
    EXPECT_EQ(values[9], 109);
}

INSTANTIATE_TEST_SUITE_P(Engines, PieChartsTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
