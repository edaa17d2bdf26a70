#include "exhibit_fixture.h"

#include "exhibits/tables_diagnosis.h"
#include "exhibits/tables_ratio.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "analysis/statement_snapshot.h"

#include <functional>

namespace {

using Rows = QList<QStringList>;

class RatioTablesTest : public ExhibitTest {
protected:
    // Balance-sheet cells that stay the same at every year end 2010 to 2012, so that an average
    // balance is the balance itself.
    static void SteadyBalances(std::initializer_list<std::pair<const char *, double>> Values)
    {
        for (const char *year : {"2010", "2011", "2012"})
            Cells("db_zich", year, Values);
    }

    // A company for which all four tables can be computed over 2012 and 2011.
    static void CompleteCompany()
    {
        SteadyBalances({{"100100", 1000}, {"110100", 500}, {"210100", 250}, {"320100", 400}, {"115001", 100},
                        {"113001", 200}, {"212001", 50}, {"131903", 300}});
        for (const char *year : {"2011", "2012"})
            Cells("db_lir", year,
                  {{"401003", 3600}, {"401504", 1800}, {"420100", 80}, {"430100", 100}, {"440100", 50}});
    }

    // A buffer that some earlier item left filled.
    static void PrefillBuffer()
    {
        CollectIndicators({{QStringLiteral("旧指标"), {7, 7, 7}}}, analysisContext(), exhibitBuffer());
    }
};

TEST_P(RatioTablesTest, SolvencyRatiosWithTheInterestOfEachPeriod)
{
    Cells("db_zich", "2012",
          {{"110100", 300}, {"115001", 80}, {"116001", 20}, {"210100", 150}, {"200100", 440}, {"100100", 800}});
    Cells("db_zich", "2011", {{"110100", 200}, {"115001", 50}, {"210100", 100}, {"200100", 300}, {"100100", 600}});
    Cells("db_zich", "2010", {{"110100", 100}, {"210100", 80}, {"200100", 200}, {"100100", 500}});
    // 2012 reports interest; 2011 a negative one, so the finance expenses stand in; 2010 none at all.
    Cells("db_lir", "2012", {{"430100", 90}, {"450000", 10}, {"414593", 99}});
    Cells("db_lir", "2011", {{"430100", 60}, {"450000", -5}, {"414593", 30}});
    Cells("db_lir", "2010", {{"430100", 50}});
    TAnalysisContext &ctx = Use("2012年", {"2011年", "2010年"});

    const std::optional<TExhibitTable> table = MakeSolvencyTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "偿债能力指标表");
    EXPECT_EQ(table->Headers, QStringList({"项目名称", "2012年", "2011年", "2010年"}));
    // No interest in 2010 gives a cover of 0 and keeps the table; the debt ratio in per cent, as
    // the texts beside the table tell it.
    EXPECT_EQ(TableTexts(*table), Rows({{"流动比率", "2.00", "2.00", "1.25"},
                                        {"速动比率", "1.33", "1.50", "1.25"},
                                        {"利息保障倍数", "10.00", "3.00", "0.00"},
                                        {"资产负债率", "55.00%", "50.00%", "40.00%"}}));
    EXPECT_EQ(ctx.CurTableName, "db_lir");

    CollectSolvencyIndicators();
    const TExhibitBuffer &buffer = exhibitBuffer();
    EXPECT_EQ(buffer.ExhibitItemCount, 4);
    EXPECT_EQ(buffer.ExhibitItemNames, QStringList({"流动比率", "速动比率", "利息保障倍数", "资产负债率"}));
    EXPECT_DOUBLE_EQ(buffer.ExhibitValues[0][1], 200.0 / 150.0);
    EXPECT_DOUBLE_EQ(buffer.ExhibitValues[1][2], 3.0);
    EXPECT_DOUBLE_EQ(buffer.ExhibitValues[2][3], 0.4);
    // The diagnosis table of the collected indicators shows every figure in the form the solvency
    // table gives it: the debt ratio in per cent in both.
    const std::optional<TExhibitTable> diagnosis = MakeDiagnosisIndicatorTable();
    ASSERT_TRUE(diagnosis);
    EXPECT_EQ(TableTexts(*diagnosis), TableTexts(*table));
}

TEST_P(RatioTablesTest, SolvencyFailsOnAShownPeriodWithoutCurrentLiabilities)
{
    for (const char *year : {"2009", "2010", "2011", "2012"})
        Cells("db_zich", year, {{"110100", 300}, {"210100", 150}, {"200100", 400}, {"100100", 800}});
    Cells("db_zich", "2011", {{"210100", 0}});
    Use("2012年", {"2011年", "2010年", "2009年"});

    EXPECT_FALSE(MakeSolvencyTable());
    // The collector keeps the periods before the failing one and 0 from it on.
    CollectSolvencyIndicators();
    const TExhibitBuffer &buffer = exhibitBuffer();
    EXPECT_EQ(buffer.ExhibitItemCount, 4);
    EXPECT_DOUBLE_EQ(buffer.ExhibitValues[0][0], 2.0);
    EXPECT_DOUBLE_EQ(buffer.ExhibitValues[0][3], 0.5);
    for (int p : {1, 2})
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(buffer.ExhibitValues[p][k], 0.0) << p << k;

    // An older comparison period that is not shown does not take the table away.
    Cells("db_zich", "2011", {{"210100", 150}});
    Cells("db_zich", "2009", {{"210100", 0}, {"100100", 0}});
    Use("2012年", {"2011年", "2010年", "2009年"});
    const std::optional<TExhibitTable> table = MakeSolvencyTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(TableTexts(*table)[0], QStringList({"流动比率", "2.00", "2.00", "2.00"}));
}

TEST_P(RatioTablesTest, ProfitabilityTakesItsInterestSourceFromTheAnalysisPeriod)
{
    Cells("db_zich", "2012", {{"100100", 1100}, {"320100", 500}});
    Cells("db_zich", "2011", {{"100100", 900}, {"320100", 300}});
    Cells("db_zich", "2010", {{"100100", 700}, {"320100", 100}});
    // Cost total: 4015__ and 4145__, so the finance expenses 414593 count too.
    Cells("db_lir", "2012",
          {{"401003", 1000}, {"401504", 600}, {"401505", 50}, {"420100", 120}, {"430100", 100}, {"440100", 60},
           {"450000", 20}, {"414593", 50}});
    Cells("db_lir", "2011",
          {{"401003", 800}, {"401504", 500}, {"401505", 40}, {"420100", 80}, {"430100", 70}, {"440100", 30},
           {"450000", 0}, {"414593", 40}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});

    std::optional<TExhibitTable> table = MakeProfitabilityTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "盈利能力指标表(%)");
    // 2011 keeps item 450000 (0) because 2012 reports interest: (70 + 0) / ((900 + 700) / 2).
    EXPECT_EQ(TableTexts(*table), Rows({{"营业毛利率", "35.00", "32.50"},
                                        {"营业利润率", "12.00", "10.00"},
                                        {"成本费用利润率", "14.29", "12.07"},
                                        {"总资产报酬率", "12.00", "8.75"},
                                        {"净资产收益率", "15.00", "15.00"}}));
    EXPECT_EQ(ctx.CurTableName, "db_lir");

    // The gross margin is not collected; the third period holds 0 with one comparison period.
    PrefillBuffer();
    CollectProfitabilityIndicators();
    const TExhibitBuffer &buffer = exhibitBuffer();
    EXPECT_EQ(buffer.ExhibitItemNames, QStringList({"营业利润率", "成本费用利润率", "总资产报酬率", "净资产收益率"}));
    EXPECT_DOUBLE_EQ(buffer.ExhibitValues[0][0], 12.0);
    EXPECT_DOUBLE_EQ(buffer.ExhibitValues[1][2], 8.75);
    EXPECT_EQ(buffer.ExhibitValues[2][0], 0.0);

    // Without interest in 2012 every period takes the finance expenses.
    Cells("db_lir", "2012", {{"450000", 0}});
    Use("2012年", {"2011年"});
    table = MakeProfitabilityTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(TableTexts(*table)[3], QStringList({"总资产报酬率", "15.00", "13.75"}));

    // No revenue in a shown period: no table, and nothing left in the buffer.
    Cells("db_lir", "2011", {{"401003", 0}});
    Use("2012年", {"2011年"});
    EXPECT_FALSE(MakeProfitabilityTable());
    PrefillBuffer();
    CollectProfitabilityIndicators();
    EXPECT_EQ(buffer.ExhibitItemCount, 0);
    EXPECT_TRUE(buffer.ExhibitItemNames.isEmpty());
}

TEST_P(RatioTablesTest, DayTablesRoundTheSumsOfUnroundedDays)
{
    SteadyBalances({{"100100", 1000}, {"131903", 300}, {"110100", 500}, {"115001", 100.04}, {"113001", 200.04},
                    {"212001", 50}});
    Cells("db_lir", "2012", {{"401003", 3600}, {"401504", 3600}});
    Cells("db_lir", "2011", {{"401003", 1800}, {"401504", 0}});
    Use("2012年", {"2011年"});

    // Days = average balance × 360 / flow. In 2011 there is no operating cost: the cash cycle is the
    // receivable days alone, and the operating-capability table cannot be computed.
    const std::optional<TExhibitTable> turnover = MakeAssetTurnoverTable();
    ASSERT_TRUE(turnover);
    EXPECT_EQ(turnover->Title, "资产周转速度表 单位(天)");
    EXPECT_EQ(TableTexts(*turnover), Rows({{"总资产周转天数", "100.00", "200.00"},
                                           {"固定资产周转天数", "30.00", "60.00"},
                                           {"流动资产周转天数", "50.00", "100.00"},
                                           {"现金周转天数", "25.01", "40.01"}}));
    EXPECT_FALSE(MakeOperatingCapabilityTable());
    PrefillBuffer();
    CollectOperatingCapabilityIndicators();
    EXPECT_EQ(exhibitBuffer().ExhibitItemCount, 0);

    CollectAssetTurnoverIndicators();
    EXPECT_EQ(exhibitBuffer().ExhibitItemNames,
              QStringList({"总资产周转天数", "固定资产周转天数", "流动资产周转天数", "现金周转天数"}));
    EXPECT_DOUBLE_EQ(exhibitBuffer().ExhibitValues[0][3], 25.01);
    EXPECT_DOUBLE_EQ(exhibitBuffer().ExhibitValues[1][3], 40.01);

    Cells("db_lir", "2011", {{"401504", 1800}});
    Use("2012年", {"2011年"});
    const std::optional<TExhibitTable> operating = MakeOperatingCapabilityTable();
    ASSERT_TRUE(operating);
    EXPECT_EQ(operating->Title, "营运能力指标表 单位(天)");
    // 10.004 + 20.004 days make an operating cycle of 30.01, not 10.00 + 20.00.
    EXPECT_EQ(TableTexts(*operating), Rows({{"存货周转天数", "10.00", "20.01"},
                                            {"应收账款周转天数", "20.00", "40.01"},
                                            {"应付账款周转天数", "5.00", "10.00"},
                                            {"营业周期", "30.01", "60.02"}}));
    CollectOperatingCapabilityIndicators();
    EXPECT_EQ(exhibitBuffer().ExhibitItemCount, 4);
    EXPECT_DOUBLE_EQ(exhibitBuffer().ExhibitValues[0][3], 30.01);
    EXPECT_DOUBLE_EQ(exhibitBuffer().ExhibitValues[0][0], 10.0);

    // No revenue in a shown period: neither day table.
    Cells("db_lir", "2011", {{"401003", 0}});
    Use("2012年", {"2011年"});
    EXPECT_FALSE(MakeAssetTurnoverTable());
    EXPECT_FALSE(MakeOperatingCapabilityTable());
    PrefillBuffer();
    CollectAssetTurnoverIndicators();
    EXPECT_EQ(exhibitBuffer().ExhibitItemCount, 0);
}

TEST_P(RatioTablesTest, MonthReportsScaleDaysButNotReturns)
{
    // Average balances of 600 everywhere: total assets 600, equity 300.
    const std::pair<const char *, const char *> ends[] = {{"2012", "fd_month6"}, {"2012", "fd_month5"},
                                                         {"2011", "fd_month12"}, {"2011", "fd_month6"},
                                                         {"2011", "fd_month5"}, {"2010", "fd_month12"}};
    for (const auto &[year, column] : ends)
        Cells("db_zich", year, {{"100100", 600}, {"320100", 300}}, column);
    for (const char *year : {"2012", "2011"}) {
        Cells("db_lir", year, {{"401003", 360}, {"401504", 100}, {"440100", 15}}, "fd_month6");
        Cells("db_lirc", year, {{"401003", 720}, {"401504", 100}, {"440100", 30}}, "fd_month6");
    }
    Use("2012年", {"2011年"});

    struct Case {
        const char *Kind;
        const char *Label;
        const char *TotalAssetDays;
        const char *ReturnOnEquity;
    };
    // A month: 600 × 360 / (12 × 360); six cumulative months: 600 × 360 × 6 / (12 × 720). The
    // year-to-date return is not annualised: 30 / 300.
    for (const Case &c : {Case{"月份", "2012年06月", "50.00", "5.00"}, Case{"月份累计", "2012年1-6月", "150.00", "10.00"}}) {
        TAnalysisContext &ctx = analysisContext();
        ctx.SetPeriodKind(c.Kind);
        ctx.FillPeriods(c.Kind, "2012年06月", {"2011年06月"});
        CacheGroupStatements({Co}, ctx.CumulativeMode);

        const std::optional<TExhibitTable> turnover = MakeAssetTurnoverTable();
        ASSERT_TRUE(turnover) << c.Kind;
        EXPECT_EQ(turnover->Headers.value(1), c.Label);
        EXPECT_EQ(TableTexts(*turnover)[0], QStringList({"总资产周转天数", c.TotalAssetDays, c.TotalAssetDays}))
            << c.Kind;
        const std::optional<TExhibitTable> profitability = MakeProfitabilityTable();
        ASSERT_TRUE(profitability) << c.Kind;
        EXPECT_EQ(TableTexts(*profitability)[4], QStringList({"净资产收益率", c.ReturnOnEquity, c.ReturnOnEquity}))
            << c.Kind;
        EXPECT_EQ(ctx.CurTableName, ctx.CumulativeMode ? "db_lirc" : "db_lir");
    }
}

TEST_P(RatioTablesTest, GatesOfTheBuildersAndCollectors)
{
    CompleteCompany();
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    TReportOutput &output = reportOutput();
    output.ReportToHtml = true;

    struct Case {
        int Gate;
        const char *Title;
        std::function<void()> Build;
        std::function<void()> Collect;
    };
    const Case cases[] = {
        {11, "偿债能力指标表", BuildSolvencyTable, [] { CollectSolvencyIndicators(); }},
        {13, "盈利能力指标表(%)", BuildProfitabilityTable, [] { CollectProfitabilityIndicators(); }},
        {17, "资产周转速度表 单位(天)", BuildAssetTurnoverTable, [] { CollectAssetTurnoverIndicators(); }},
        {18, "营运能力指标表 单位(天)", BuildOperatingCapabilityTable,
         [] { CollectOperatingCapabilityIndicators(); }},
    };
    for (const Case &c : cases) {
        for (const bool on : {true, false}) {
            ctx.TableEnabled[size_t(c.Gate)] = on ? QStringLiteral("A") : QString();
            output.HtmlWriter = std::make_unique<TOut2Html>(output);
            output.HtmlWriter->BeginDocument(QStringLiteral("报告"));
            c.Build();
            EXPECT_EQ(output.HtmlWriter->BodyLines().join(u'\n').contains(QString::fromUtf8(c.Title)), on)
                << c.Gate << on;
            PrefillBuffer();
            c.Collect();
            EXPECT_EQ(exhibitBuffer().ExhibitItemCount, on ? 4 : 0) << c.Gate << on;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RatioTablesTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
