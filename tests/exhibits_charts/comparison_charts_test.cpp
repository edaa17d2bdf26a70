/*
 * Checks the bar charts and tables that set the parts of a total, and the remainder they leave,
 * side by side for an analysis period and its comparison periods. Statement figures go into the
 * database, Use fills the analysis context from them, a chart is switched on in that context, and
 * the drawing routine then plots through the registered chart host. The tests read the recorded
 * call back: the names with the title in front, and one row of values per period, newest first.
 * Tables are compared as text, and the liability exhibit is followed into the HTML and Word
 * writers.
 */
#include "chart_probes.h"
#include "exhibit_fixture.h"
#include "recording_host.h"

#include "exhibits/charts/comparison_charts.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/word_writer.h"
#include "analysis/statement_snapshot.h"
#include "shell/data_module.h"
#include "test_database.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using CellList = std::vector<std::pair<const char *, double>>;

// 2012 values; every earlier year holds each of them less Back(year).
const CellList kBalance{{"100100", 1000}, {"110100", 600}, {"121100", 100}, {"131903", 200},
                        {"115001", 150},  {"113001", 120}, {"113002", 30},  {"111002", 20},
                        {"111005", 10},   {"111001", 200}, {"200100", 550}, {"210100", 400},
                        {"220100", 100},  {"211001", 100}, {"212001", 80},  {"211002", 40},
                        {"212008", 30},   {"212007", 20},  {"212002", 10}};
// The five lines after the revenue stand in the order in which the cost chart is expected to plot
// them.
const CellList kIncome{{"401003", 1000}, {"401504", 600}, {"401505", 10}, {"414506", 100}, {"414502", 80}, {"414593", 20}};
// The flows net to 50 − 30 + 10 = 30. No line holds that total, so the chart has to add it up
// itself.
const CellList kCash{{"610100", 50}, {"620100", -30}, {"630100", 10}};

// The steps between the years are 10, 20 and 30, so an increment shows which two years it was
// taken from. Any other year, 2012 included, loses nothing.
double back(const QString &Year)
{
    return Year == u"2011" ? 10 : Year == u"2010" ? 30 : Year == u"2009" ? 60 : 0;
}

// Leaves a picture of its own width (the call number) for every bar chart, as the drawing host does.
class PictureHost final : public TChartHost {
public:
    // Constructed before the constructor body runs, so SetChartHost(this) comes after whatever
    // Rec's own constructor does.
    RecordingChartHost Rec;
    PictureHost() { SetChartHost(this); }
    // Clears the host and does not put an earlier one back, so the lifetimes of two hosts must not
    // overlap. The liability test therefore gives each host a block of its own.
    ~PictureHost() override { SetChartHost(nullptr); }

    // A call to this or another routine that answers false leaves no trace in Rec, so the call
    // counts cover bar charts alone.
    bool PlotItemTrend(const QStringList &, const QStringList &, const QStringList &, const QStringList &,
                       const QStringList &, const QStringList &, const QString &, int, int) override
    {
        return false;
    }
    bool PlotValueTrend(const QStringList &, const QStringList &, const QList<double> &, int, int) override { return false; }
    bool PlotCompositionPie(const QStringList &, const QStringList &, const QList<double> &, int) override { return false; }
    bool PlotOperatingCoordination(const QStringList &, const QList<double> &, const QList<double> &,
                                   const QList<double> &, int) override
    {
        return false;
    }
    bool PlotBarGroups(const QStringList &Names, const QStringList &Labels, const TBarValues &Values, int PeriodHigh,
                       int SeriesCount) override
    {
        // Recorded first, so that Calls already includes this call and the widths start at 1.
        // Measured earlier, the first width would be 0, and a QImage of width 0 is a null image.
        Rec.PlotBarGroups(Names, Labels, Values, PeriodHigh, SeriesCount);
        QImage picture(int(Rec.Calls.size()), 1, QImage::Format_RGB32);
        picture.fill(Qt::white);
        SetChartPicture(picture);
        return true;
    }
    bool PlotItemBars(const QStringList &, const QStringList &, const TBarValues &, int, int) override { return false; }
    bool PlotFundsStructure(const QStringList &, const QList<double> &, int) override { return false; }
};

class ComparisonChartsTest : public ExhibitTest {
protected:
    // ChartEnabled is indexed by the chart number itself. The slot stays set for the rest of the
    // test.
    static void On(int Chart) { analysisContext().ChartEnabled[size_t(Chart)] = QStringLiteral("A"); }

    // The yearly deduction falls on totals and items alike. A rest after n items therefore grows
    // by n − 1 times the deduction: the assets' rest is 100 in 2012 and 100 + 2 × 30 = 160 in
    // 2010.
    static void Put(const QString &Table, const QString &Year, const CellList &Values)
    {
        for (const auto &[code, value] : Values)
            SetStatementCells(Table, Co, Year, {{code, value - back(Year)}});
    }
    // The three statements for the analysis year and the comparison years.
    static TAnalysisContext &Years(const QString &Analysis, const QStringList &Compares)
    {
        // Labels look like "2012年", while the statement rows are stored under the bare four
        // digits.
        for (const QString &label : QStringList{Analysis} + Compares) {
            const QString year = label.left(4);
            Put("db_zich", year, kBalance);
            Put("db_lir", year, kIncome);
            Put("db_xianj", year, kCash);
        }
        // Comes last, once the rows of each year are stored. A test that has to change rows before
        // this step cannot go through Years.
        return Use(Analysis, Compares);
    }
};

// A rest is the stored total less the named items: for the current assets 600 − (150 + 120 + 30 +
// 20 + 10 + 200) = 70. The cash and cost charts have no rest; cash leads with its net sum, and
// cost shows its five items alone.
TEST_P(ComparisonChartsTest, ComparisonChartsPutTheGroupItemsAndTheirRestSideBySide)
{
    Years("2012年", {"2011年", "2010年"});
    RecordingChartHost host;

    struct Case {
        int Chart;
        std::function<void()> Draw;
        // The chart title comes first, then one name for each value of a period.
        QStringList Names;
        QList<double> Analysis; // period 0
        QList<double> Oldest;   // period 2, 30 less each item
    };
    const QList<Case> cases{
        {57, DrawCashFlowComparisonChart,
         texts({"现金流量对比图", "现金净流量", "经营活动净流量", "投资活动净流量", "筹资活动净流量"}),
         {30, 50, -30, 10}, {-60, 20, -60, -20}},
        {62, DrawAssetItemComparisonChart, texts({"资产构成各项对比图", "流动资产", "长期投资", "固定资产", "其他"}),
         {600, 100, 200, 100}, {570, 70, 170, 160}},
        {63, DrawCurrentAssetItemComparisonChart,
         texts({"流动资产构成各项对比图", "存货", "应收账款", "其他应收款", "交易性金融资产", "应收票据", "货币资金",
                "其他"}),
         {150, 120, 30, 20, 10, 200, 70}, {120, 90, 0, -10, -20, 170, 220}},
        {64, DrawCurrentLiabilityItemComparisonChart,
         texts({"流动负债各项对比图", "短期借款", "应付账款", "应付票据", "其他应付款", "应交税金", "预收账款",
                "其他"}),
         {100, 80, 40, 30, 20, 10, 120}, {70, 50, 10, 0, -10, -20, 270}},
        {84, DrawCostItemComparisonChart,
         texts({"成本各项构成对比图", "营业成本", "营业税金及附加", "销售费用", "管理费用", "财务费用"}),
         {600, 10, 100, 80, 20}, {570, -20, 70, 50, -10}},
    };
    // One pass with each chart switched off, so that a routine ignoring its switch shows up before
    // the first On.
    for (const Case &c : cases)
        c.Draw();
    EXPECT_TRUE(host.Calls.isEmpty()) << "all switched off";

    for (const Case &c : cases) {
        SCOPED_TRACE(c.Chart);
        // Without this the calls of the charts before would add up and the size check would fail
        // from the second case on.
        host.Calls.clear();
        On(c.Chart);
        c.Draw();
        ASSERT_EQ(host.Calls.size(), 1);
        const PlotCall &bars = host.Calls[0];
        EXPECT_EQ(bars.Routine, "PlotBarGroups");
        EXPECT_EQ(bars.Names, c.Names);
        EXPECT_EQ(bars.Labels, texts({"2012年", "2011年", "2010年"}));
        // PeriodHigh is the highest period index, not a count: periods 0 to 2 make three.
        EXPECT_EQ(bars.PeriodHigh, 2);
        // The series count leaves out the title, which takes the first place in Names.
        EXPECT_EQ(bars.Index, c.Names.size() - 1);
        ASSERT_EQ(bars.Bars.size(), 3);
        EXPECT_EQ(bars.Bars[0], c.Analysis);
        // Period 1 is not compared by value; the oldest period, with the largest deduction, shows
        // best whether items and rest were read from the right year.
        EXPECT_EQ(bars.Bars[2], c.Oldest);
    }
}

TEST_P(ComparisonChartsTest, CostComparisonReadsTheCumulativeStatementInCumulativeMode)
{
    // Stores 600 and the other full-year costs in db_lir. The figures for db_lirc below are half
    // of them, so a read from the wrong table gives 600 instead of 300.
    Years("2012年", {"2011年"});
    Cells("db_lirc", "2012", {{"401504", 300}, {"401505", 5}, {"414506", 50}, {"414502", 40}, {"414593", 10}});
    TAnalysisContext &ctx = analysisContext();
    ctx.CumulativeMode = true;
    // Use has already run inside Years, before the db_lirc rows existed and before the mode
    // changed, so the statements are read again here.
    CacheGroupStatements({Co}, true);
    On(84);
    RecordingChartHost host;
    DrawCostItemComparisonChart();
    ASSERT_EQ(host.Calls.size(), 1);
    EXPECT_EQ(host.Calls[0].Bars[0], QList<double>({300, 5, 50, 40, 10}));
}

// An increment needs an older period, so three periods give two rows. With three items the total
// rises by 10 and the rest changes by 10 − 3 × 10 = −20; with six items it is 10 − 60 = −50.
TEST_P(ComparisonChartsTest, IncrementChartsHaveOnePeriodFewer)
{
    struct Case {
        int Chart;
        std::function<void()> Draw;
        const char *Title;
        QList<double> Latest; // 2012 against 2011
        QList<double> Older;  // 2011 against 2010
    };
    // Every item fell by 10 and then by 20 a year, its total too, so the rest changed by the
    // item count less one times that.
    const QList<Case> cases{
        {89, DrawAssetItemIncrementChart, "资产构成各项增量对比图", {10, 10, 10, -20}, {20, 20, 20, -40}},
        {90, DrawCurrentAssetItemIncrementChart, "流动资产构成各项增量对比图", {10, 10, 10, 10, 10, 10, -50},
         {20, 20, 20, 20, 20, 20, -100}},
        {91, DrawCurrentLiabilityItemIncrementChart, "流动负债各项增量对比图", {10, 10, 10, 10, 10, 10, -50},
         {20, 20, 20, 20, 20, 20, -100}},
    };
    Years("2012年", {"2011年", "2010年"});
    RecordingChartHost host;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Chart);
        host.Calls.clear();
        // Drawn once before On and once after, so a single recorded call can only come from the
        // second.
        c.Draw();
        EXPECT_TRUE(host.Calls.isEmpty()) << "switched off";
        On(c.Chart);
        c.Draw();
        ASSERT_EQ(host.Calls.size(), 1);
        const PlotCall &bars = host.Calls[0];
        EXPECT_EQ(bars.Names.value(0), QString::fromUtf8(c.Title));
        EXPECT_EQ(bars.PeriodHigh, 1);
        EXPECT_EQ(bars.Index, c.Latest.size());
        EXPECT_EQ(bars.Bars, TBarValues({c.Latest, c.Older}));
    }

    // One comparison period: one category; none: no category at all.
    TAnalysisContext &ctx = analysisContext();
    // Only the count is lowered and the statements stay as read, which shows that the count
    // decides how many increments are plotted.
    ctx.ComparePeriodCount = 1;
    host.Calls.clear();
    DrawAssetItemIncrementChart();
    ctx.ComparePeriodCount = 0;
    DrawAssetItemIncrementChart();
    ASSERT_EQ(host.Calls.size(), 2);
    EXPECT_EQ(host.Calls[0].PeriodHigh, 0);
    EXPECT_EQ(host.Calls[0].Bars, TBarValues({{10, 10, 10, -20}}));
    // Even without an increment the chart routine plots: it passes −1 as the highest index and an
    // empty list of rows, where the table routine returns no table.
    EXPECT_EQ(host.Calls[1].PeriodHigh, -1);
    EXPECT_TRUE(host.Calls[1].Bars.isEmpty());
}

// 货币资金 stored as a line without a number under a given 流动资产: its increment and the rest's
// are N/A, not a fall to 0 with the rest taking it up; a 0 typed is a figure.
TEST_P(ComparisonChartsTest, AnIncrementOverALineWithoutANumberIsNA)
{
    // Years would run Use straight away. The rows are put in by hand here to leave room for the
    // two updates before it.
    for (const QString year : {"2012", "2011", "2010"}) {
        Put("db_zich", year, kBalance);
        Put("db_lir", year, kIncome);
        Put("db_xianj", year, kCash);
    }
    // The year 2011 is the older side of the 2012 increment and the newer side of its own, so one
    // missing number blanks both columns.
    Tdm::ExecSQL("update db_zich set fd_year = null where fd_code = '111001' and fd_date = '2011'");
    Tdm::ExecSQL("update db_zich set fd_year = 0 where fd_code = '111002' and fd_date = '2011'");
    Use("2012年", {"2011年", "2010年"});
    const std::optional<TExhibitTable> table = MakeCurrentAssetItemIncrementTable();
    ASSERT_TRUE(table);
    const QList<QStringList> rows = TableTexts(*table);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[5], texts({"货币资金", "N/A", "N/A"}));
    // The rest is worked out from the items, so it cannot be known where one of them is missing.
    EXPECT_EQ(rows[6].mid(0, 3), texts({"其他", "N/A", "N/A"}));
    EXPECT_EQ(rows[0], texts({"存货", "10.00", "20.00"}));
    // The stored 0 counts as a figure, and the line still has an increment of 20 − 0 = 20 for
    // 2012.
    EXPECT_NE(rows[3].value(1), QStringLiteral("N/A")) << "交易性金融资产 typed as 0";
}

TEST_P(ComparisonChartsTest, IncrementTablesShowOnlyPeriodsThatHaveAnOlderOneRead)
{
    TAnalysisContext &ctx = Years("2012年", {"2011年", "2010年", "2009年"});

    // Four periods give three increments per item: 10, 20 and 30. The rest falls by twice as much,
    // as 30 − 3 × 30 = −60 for 2010 shows.
    std::optional<TExhibitTable> table = MakeAssetItemIncrementTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Kind, TExhibitTableKind::Indicator);
    EXPECT_EQ(table->Title, "资产构成各项增量表 单位(万元)");
    EXPECT_EQ(table->Headers, texts({"项目名称", "2012年", "2011年", "2010年", "2009年"}));
    EXPECT_EQ(TableTexts(*table), QList<QStringList>({texts({"流动资产", "10.00", "20.00", "30.00"}),
                                                      texts({"长期投资", "10.00", "20.00", "30.00"}),
                                                      texts({"固定资产", "10.00", "20.00", "30.00"}),
                                                      texts({"其他", "-20.00", "-40.00", "-60.00"})}));

    // Two comparison periods: the oldest has nothing to be compared with and gets no column.
    ctx.ComparePeriodCount = 2;
    table = MakeCurrentLiabilityItemIncrementTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "流动负债各项增量表 (万元)");
    // One field for the item name and two for the increments.
    EXPECT_EQ(table->Data.fieldCount(), 3);
    EXPECT_EQ(TableTexts(*table).first(), texts({"短期借款", "10.00", "20.00"}));
    EXPECT_EQ(TableTexts(*table).last(), texts({"其他", "-50.00", "-100.00"}));

    ctx.ComparePeriodCount = 1;
    // The figures are held in 万元, so the increment of 10 is shown as 10 × 10000 = 100,000.00 once
    // the unit is 元.
    ctx.SetMoneyUnit(QStringLiteral("元"));
    table = MakeCurrentAssetItemIncrementTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "流动资产构成各项增量表 单位(元)");
    EXPECT_EQ(TableTexts(*table).first(), texts({"存货", "100,000.00"}));
    EXPECT_EQ(table->Data.rowCount(), 7);

    // An empty slot switches this table off. Slot 43 belongs to the current assets; the asset
    // table checked next is still on and is missing only because no comparison period is left.
    ctx.TableEnabled[43].clear();
    EXPECT_FALSE(MakeCurrentAssetItemIncrementTable());
    ctx.ComparePeriodCount = 0;
    EXPECT_FALSE(MakeAssetItemIncrementTable()) << "no period has an increment";

    // The builder hands its table to the page of the run.
    ctx.ComparePeriodCount = 1;
    // The writer must exist and its document must have begun before the builder runs, since the
    // body lines are searched for the table afterwards.
    TReportOutput &output = reportOutput();
    output.ReportToHtml = true;
    output.HtmlWriter = std::make_unique<TOut2Html>(output);
    output.HtmlWriter->BeginDocument(QStringLiteral("报告"));
    BuildAssetItemIncrementTable();
    EXPECT_TRUE(output.HtmlWriter->BodyLines().join(u'\n').contains(QStringLiteral("资产构成各项增量表 单位(元)")));
}

// The change is divided by the earlier value with its sign kept: from −50 to −40 is 10 / −50 = −20
// %, and from −25 to −50 is −25 / −25 = 100 %. An earlier value of 0 gives a rate of 0, as for the
// financial expenses in 2012.
TEST_P(ComparisonChartsTest, ProfitItemGrowthRatesAgainstTheSignedEarlierValue)
{
    Cells("db_lir", "2012", {{"401003", 1200}, {"401504", 660}, {"414506", 90}, {"414502", -40}, {"414593", 30}});
    Cells("db_lir", "2011", {{"401003", 1000}, {"401504", 600}, {"414506", 100}, {"414502", -50}, {"414593", 0}});
    Cells("db_lir", "2010", {{"401003", 800}, {"401504", 0}, {"414506", 80}, {"414502", -25}, {"414593", 10}});
    TAnalysisContext &ctx = Use("2012年", {"2011年", "2010年"});
    ctx.SetMoneyUnit(QStringLiteral("元"));
    TReportOutput &output = reportOutput();
    output.ReportToHtml = true;
    output.HtmlWriter = std::make_unique<TOut2Html>(output);
    output.HtmlWriter->BeginDocument(QStringLiteral("报告"));
    RecordingChartHost host;

    DrawProfitItemGrowthChart();
    EXPECT_TRUE(host.Calls.isEmpty());
    On(59);
    DrawProfitItemGrowthChart();
    ASSERT_EQ(host.Calls.size(), 1);
    const PlotCall &bars = host.Calls[0];
    EXPECT_EQ(bars.Names, texts({"利润各项增减率对比图(%)", "营业收入", "营业成本", "销售费用", "管理费用", "财务费用"}));
    EXPECT_EQ(bars.PeriodHigh, 1);
    EXPECT_EQ(bars.Index, 4); // the financial expenses only in the table
    // Per cent, not money: what the routine multiplies by the unit (×10000 for 元) comes out as the rate.
    const QList<QList<double>> rates{{20, 10, -10, -20, 0}, {25, 0, 25, 100, -100}};
    ASSERT_EQ(bars.Bars.size(), 2);
    // Five rates arrive for each period although the series count is 4. With a rate of 20 the
    // recorded value is 0.002.
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(bars.Bars[p][k] * 10000, rates[p][k], 1e-9) << p << k;

    // The one call that draws the chart also writes the table to the page, here with the fifth
    // item included.
    const QString body = output.HtmlWriter->BodyLines().join(u'\n');
    EXPECT_TRUE(body.contains(QStringLiteral("利润各项增减率表")));
    EXPECT_TRUE(body.contains(QStringLiteral("<td >管理费用</td><td >-20.00%</td><td >100.00%</td>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<td >财务费用</td><td >0.00%</td><td >-100.00%</td>")));
}

TEST_P(ComparisonChartsTest, LiabilityExhibitHandsItsFirstPictureToTheRunsWriter)
{
    Years("2012年", {"2011年"});
    On(65);
    TReportOutput &output = reportOutput();
    // The picture files are numbered on from here: the next one handed over becomes tu5.bmp.
    output.ChartFileNo = 4;

    {
        // No writer of the run takes the first picture: the exhibit ends there.
        output.ReportToHtml = false;
        PictureHost host;
        DrawLiabilityItemCharts();
        EXPECT_EQ(host.Rec.Calls.size(), 1);
        // The picture that found no taker must not stay behind, or a later exhibit could take it
        // for its own.
        EXPECT_FALSE(HasChartPicture());
    }
    {
        // A host that drew nothing leaves nothing to hand over.
        output.ReportToHtml = true;
        output.HtmlWriter = std::make_unique<TOut2Html>(output);
        output.HtmlWriter->BeginDocument(QStringLiteral("报告"));
        // A picture left from before, while the host below supplies none. Were it taken for the
        // exhibit's own, the file number would move on to 5.
        SetChartPicture(QImage(9, 9, QImage::Format_RGB32));
        RecordingChartHost host;
        DrawLiabilityItemCharts();
        EXPECT_EQ(host.Calls.size(), 1);
        EXPECT_EQ(output.ChartFileNo, 4);
    }
    {
        PictureHost host;
        DrawLiabilityItemCharts();
        ASSERT_EQ(host.Rec.Calls.size(), 2);
        const PlotCall &values = host.Rec.Calls[0];
        EXPECT_EQ(values.Names, texts({"负债各项对比图", "流动负债", "长期负债", "其他"}));
        EXPECT_EQ(values.PeriodHigh, 1);
        EXPECT_EQ(values.Index, 3);
        // The rest is 550 − 400 − 100 = 50 in 2012 and 540 − 390 − 90 = 60 in 2011, hence the
        // increment of −10 in the second chart.
        EXPECT_EQ(values.Bars, TBarValues({{400, 100, 50}, {390, 90, 60}}));
        const PlotCall &increments = host.Rec.Calls[1];
        EXPECT_EQ(increments.Names.value(0), "负债各项增量对比图");
        EXPECT_EQ(increments.PeriodHigh, 0);
        EXPECT_EQ(increments.Bars, TBarValues({{10, 10, -10}}));

        EXPECT_EQ(output.ChartFileNo, 5);
        const QString body = output.HtmlWriter->BodyLines().join(u'\n');
        EXPECT_TRUE(body.contains(QStringLiteral("tu5.bmp")));
        EXPECT_TRUE(body.contains(QStringLiteral("负债各项增量表")));
        EXPECT_TRUE(body.contains(QStringLiteral("<td >其他</td><td >-10.00</td>")));
        // The second picture is the caller's to hand over.
        EXPECT_EQ(TakeChartPicture().width(), 2);
    }
    {
        // Turning HTML off sends the same exhibit to Word, although the HTML writer of the block
        // above still exists.
        output.ReportToHtml = false;
        TWordWriterSettings settings;
        settings.Word = QStringLiteral("Word.Application");
        output.WordWriter = std::make_unique<TOutputWord>(settings, TTextStyles{}, output);
        output.WordWriter->BeginDocument(QStringLiteral("报告"), QString());
        PictureHost host;
        DrawLiabilityItemCharts();
        EXPECT_EQ(host.Rec.Calls.size(), 2);
        ASSERT_EQ(output.WordWriter->GetDocument()->pictureCount(), 1);
        EXPECT_EQ(output.WordWriter->GetDocument()->picture(0).width(), 1);
        // Still the 5 of the HTML block: a picture placed in the Word document uses up no file
        // number.
        EXPECT_EQ(output.ChartFileNo, 5);
        EXPECT_EQ(TakeChartPicture().width(), 2);
    }
}

// Repeats each test for every engine that testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, ComparisonChartsTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
