/*
 * Checks the tables on working capital, operating assets and liabilities, and operating risk
 * against figures worked out by hand. A test stores statement cells, selects the periods with Use,
 * then calls a Make function and compares the formatted cells, or calls a Build function and
 * searches the HTML page. Growth rates need one period more than is shown, so the last period
 * supplied often serves as a base alone. The risk table also depends on the company's cost rows,
 * which are matched to cost items by their order.
 */
#include "exhibit_fixture.h"

#include "exhibits/tables_operating.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "shell/data_module.h"

#include <memory>

namespace {

// Adds to the common exhibit fixture an HTML page to build into and the stored data of the risk
// table. The helpers are static and work on the shared report output and the database.
class OperatingTablesTest : public ExhibitTest {
protected:
    // Call this before a Build function and before PageText, which dereferences the writer
    // installed here. Each call replaces the writer, so a test begins with a new page.
    static TOut2Html &Page()
    {
        TReportOutput &output = reportOutput();
        output.ReportToHtml = true;
        output.HtmlWriter = std::make_unique<TOut2Html>(output);
        output.HtmlWriter->BeginDocument(QStringLiteral("报告"));
        return *output.HtmlWriter;
    }
    static QString PageText() { return reportOutput().HtmlWriter->BodyLines().join(u'\n'); }

    // Fixed and variable shares (per cent) of the company's cost rows, in entry order.
    static void CostRows(std::initializer_list<std::pair<double, double>> Shares)
    {
        // The old rows go first, so a second call replaces the shares instead of appending to
        // them. Appended rows would shift the order by which shares and cost items are matched.
        Tdm::ExecSQL(QStringLiteral("delete from Db_Cost where CorpID = ?"), {Co});
        for (const auto &[fixed, variable] : Shares)
            Tdm::ExecSQL(QStringLiteral("insert into Db_Cost (CorpID, itemcode, itemname, gcost, bcost) "
                                        "values (?, 'x', 'x', ?, ?)"),
                         {Co, fixed, variable});
    }

    // Two periods with figures worked out by hand below (cost rows of OperatingRiskRows).
    static void RiskFigures()
    {
        // 2012: F = 80 + 0.5×20 + 0.3×100 = 120, V = 500 + 20 + 0.5×20 + 0.7×100 = 600; no interest
        // of its own, so the financial expenses 20 stand in; D = 50 + 40 + 10 − 15 − 5 = 80.
        Cells("db_lir", "2012", {{"401003", 1000}, {"430100", 200}, {"401504", 500}, {"401505", 20},
                                 {"414502", 80}, {"414593", 20}, {"414506", 100}, {"450000", 0}});
        // Equity 800 and debt 80 go into the financial coefficient: (200 / 800) / ((200 + 20) /
        // (800 + 80)) = 0.25 / 0.25 = 1.00.
        Cells("db_zich", "2012", {{"220100", 50}, {"211001", 40}, {"213001", 10}, {"223001", 15}, {"223002", 5},
                                  {"320100", 800}});
        // 2011: F = 37.5 + 12.5 = 50, V = 237.5 + 12.5 = 250; interest 5 of its own against a loss of
        // 5, so no equity is needed for the financial coefficient.
        Cells("db_lir", "2011", {{"401003", 500}, {"430100", -5}, {"401504", 237.5}, {"414502", 37.5},
                                 {"414593", 25}, {"450000", 5}});
    }
    // The order is significant, since the inserted rows have identical codes and names. The first
    // five pairs split the five cost figures of RiskFigures; the sixth has no counterpart and must
    // not add to the fixed costs.
    static void OperatingRiskRows() { CostRows({{0, 100}, {0, 100}, {100, 0}, {50, 50}, {30, 70}, {100, 0}}); }
};

TEST_P(OperatingTablesTest, WorkingCapitalAndLongTermFundsComparePeriodTwoWithPeriodThree)
{
    // Working capital is 500 - 300 = 200. The long-term investment of 50 has no earlier value, so
    // its growth rate is a dash, not a number.
    Cells("db_zich", "2012", {{"110100", 500}, {"210100", 300}, {"320100", 1000}, {"220100", 400}, {"131903", 600},
                              {"121100", 50}});
    Cells("db_zich", "2011", {{"110100", 400}, {"210100", 240}, {"320100", 800}, {"220100", 400}, {"131903", 500},
                              {"148001", 10}});
    Cells("db_zich", "2010", {{"110100", 300}, {"210100", 200}, {"320100", 640}, {"220100", 500}, {"131903", 400},
                              {"148001", 20}});
    // 2009 is not shown; it is the base of the last rate. Working capital of 100 in 2010 against
    // 150 - 100 = 50 gives 100.00%.
    Cells("db_zich", "2009", {{"110100", 150}, {"210100", 100}, {"320100", 320}, {"220100", 250}, {"131903", 400}});
    Use("2012年", {"2011年", "2010年", "2009年"});

    const std::optional<TExhibitTable> table = MakeWorkingCapitalChangeTable();
    // The Make functions return an optional. It has to be asserted before the dereferences below,
    // which would be undefined on an empty one.
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "营运资本增减变化表");
    EXPECT_EQ(table->Kind, TExhibitTableKind::Growth);
    EXPECT_EQ(table->SubHeaders, QStringList({"数值(万元)", "增长率(%)"}));
    EXPECT_EQ(TableTexts(*table),
              QList<QStringList>({
                  {"营运资本", "200.00", "25.00", "160.00", "60.00", "100.00", "100.00"},
                  {"所有者权益", "1,000.00", "25.00", "800.00", "25.00", "640.00", "100.00"},
                  {"非流动负债", "400.00", "0.00", "400.00", "-20.00", "500.00", "100.00"},
                  {"固定资产", "600.00", "20.00", "500.00", "25.00", "400.00", "0.00"},
                  {"长期投资", "50.00", "-", "0.00", "-", "0.00", "-"},
                  {"其他非流动资产", "0.00", "-100.00", "10.00", "-50.00", "20.00", "-"},
              }));
}

TEST_P(OperatingTablesTest, OperatingItemsMoveTheOtherItemsOutOfReceivablesAndPayables)
{
    // 2012 plain; 2011 remainder −0.01: the receivables hold the other receivables; 2010 remainder
    // −0.004 rounds to 0 and moves nothing.
    Cells("db_zich", "2012", {{"110100", 1000}, {"115001", 300}, {"113001", 200}, {"113002", 50}, {"111001", 100},
                              {"111002", 20}, {"111005", 30}, {"113005", 40}});
    // The remainder is 500 - 200 - 250.01 - 50 = -0.01. The receivables then become 250.01 - 50 =
    // 200.01, and the other operating assets 500 - 200 - 200.01 - 50 = 49.99.
    Cells("db_zich", "2011", {{"110100", 500}, {"115001", 200}, {"113001", 250.01}, {"113002", 50}});
    // Rates use unrounded values: the 2010 total is 110.004 and shows as 110.00, but 500 against
    // it is 354.53%, where 110 would give 354.55%.
    Cells("db_zich", "2010", {{"110100", 110}, {"115001", 100.004}, {"113002", 10}});
    // 2012 remainder −0.01 (short-term loans 50 left out): the payables hold the other payables;
    // 2011 remainder exactly 0 moves nothing.
    Cells("db_zich", "2012", {{"210100", 350}, {"211001", 50}, {"212001", 200.01}, {"212008", 100}});
    Cells("db_zich", "2011", {{"210100", 300}, {"212001", 250}, {"212008", 50}});
    // The 30 under 212005 stays out of the operating liabilities as the short-term loans do: the
    // total is 100 - 30 = 70, and 20 of it remains for the last group.
    Cells("db_zich", "2010", {{"210100", 100}, {"212002", 10}, {"212004", 20}, {"212006", 5}, {"212007", 15},
                              {"212005", 30}});
    // No fourth period is given, so the 2010 column has no base and its rates are dashes.
    Use("2012年", {"2011年", "2010年"});

    const QList<TExhibitTable> tables{*MakeOperatingAssetTable(), *MakeOperatingLiabilityTable()};
    EXPECT_EQ(tables[0].Title, "经营性资产增减变化表");
    EXPECT_EQ(TableTexts(tables[0]),
              QList<QStringList>({
                  {"存货", "300.00", "50.00", "200.00", "99.99", "100.00", "-"},
                  {"应收账款", "200.00", "0.00", "200.01", "-", "0.00", "-"},
                  {"其他应收款", "50.00", "0.00", "50.00", "400.00", "10.00", "-"},
                  {"预付账款", "40.00", "-", "0.00", "-", "0.00", "-"},
                  {"其他经营性资产", "260.00", "420.10", "49.99", "-", "0.00", "-"},
                  {"合计", "850.00", "70.00", "500.00", "354.53", "110.00", "-"},
              }));
    EXPECT_EQ(tables[1].Title, "经营性负债增减变化表");
    EXPECT_EQ(TableTexts(tables[1]),
              QList<QStringList>({
                  {"应付账款", "100.01", "-60.00", "250.00", "-", "0.00", "-"},
                  {"其他应付款", "100.00", "100.00", "50.00", "-", "0.00", "-"},
                  {"预收帐款", "0.00", "-", "0.00", "-100.00", "10.00", "-"},
                  {"应付职工薪酬", "0.00", "-", "0.00", "-100.00", "20.00", "-"},
                  {"应付股利", "0.00", "-", "0.00", "-100.00", "5.00", "-"},
                  {"应交税金", "0.00", "-", "0.00", "-100.00", "15.00", "-"},
                  {"其他经营性负债", "99.99", "-", "0.00", "-100.00", "20.00", "-"},
                  {"合计", "300.00", "0.00", "300.00", "328.57", "70.00", "-"},
              }));

    // Each builder writes its own table.
    Page();
    BuildOperatingLiabilityTable();
    EXPECT_TRUE(PageText().contains(QStringLiteral("经营性负债增减变化表")));
    EXPECT_FALSE(PageText().contains(QStringLiteral("经营性资产增减变化表")));
}

TEST_P(OperatingTablesTest, RiskIndicatorsSplitCostsByTheCompanysSharesAndKeepTheirOwnUnit)
{
    RiskFigures();
    TAnalysisContext &ctx = Use("2012年", {"2011年"});

    // No cost rows: no fixed or variable cost.
    std::optional<TExhibitTable> table = MakeOperatingRiskTable();
    ASSERT_TRUE(table);
    // With fixed and variable cost both 0 there is nothing to cover, so break-even is 0.00, the
    // safety margin is 100.00% and the operating coefficient is 1.00. The table is still produced.
    EXPECT_EQ(TableTexts(*table)[0], QStringList({"盈亏平衡点", "0.00", "-", "0.00", "-"}));
    EXPECT_EQ(TableTexts(*table)[1], QStringList({"营业安全率", "100.00%", "0.00", "100.00%", "-"}));
    EXPECT_EQ(TableTexts(*table)[2], QStringList({"经营风险系数", "1.00", "0.00", "1.00", "-"}));

    // The sixth row has no cost item. The break-even sales stay in 万元 under any money unit.
    OperatingRiskRows();
    ctx.SetMoneyUnit(QStringLiteral("元"));
    table = MakeOperatingRiskTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "经营风险指标表");
    EXPECT_EQ(table->Kind, TExhibitTableKind::Growth);
    EXPECT_EQ(table->Headers, QStringList({"项目名称", "2012年", "2011年"}));
    EXPECT_EQ(table->SubHeaders, QStringList({"数值", "增长率(%)"}));
    // For 2012 break-even is 120 / (1 - 600 / 1000) = 300 and the safety margin (1000 - 300) /
    // 1000 = 70.00%. The operating coefficient leaves the financial expenses out of the fixed
    // cost: (220 + 110) / 220 = 1.50, and for 2011 (20 + 37.5) / 20 = 2.875. In 2011 profit plus
    // interest is -5 + 5 = 0, so the financial coefficient is 0.00 and cannot be a base.
    EXPECT_EQ(TableTexts(*table), QList<QStringList>({
                                      {"盈亏平衡点", "300.00", "200.00", "100.00", "-"},
                                      {"营业安全率", "70.00%", "-12.50", "80.00%", "-"},
                                      {"经营风险系数", "1.50", "-47.83", "2.88", "-"},
                                      {"财务风险系数", "1.00", "-", "0.00", "-"},
                                  }));
}

TEST_P(OperatingTablesTest, RiskTableIsLeftOutWhenADivisorOfAPeriodItUsesIsZero)
{
    OperatingRiskRows();
    // 2011 as in RiskFigures, with equity 100, then one figure changed.
    const struct {
        const char *Case;
        void (*Change)();
    } cases[] = {
        {"revenue equal to the variable cost", [] { Cells("db_lir", "2011", {{"401003", 250}}); }},
        {"no revenue", [] { Cells("db_lir", "2011", {{"401003", 0}}); }},
        {"profit plus financial expenses zero", [] { Cells("db_lir", "2011", {{"430100", -25}}); }},
        {"no equity while profit plus interest is not zero", [] {
             // Interest of 10 makes profit plus interest -5 + 10 = 5. With the original 5 the sum
             // would be 0 and the missing equity would not matter.
             Cells("db_lir", "2011", {{"450000", 10}});
             Cells("db_zich", "2011", {{"320100", 0}});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        // Rewriting the figures and the equity at the start of each round undoes the cell changed
        // by the round before.
        RiskFigures();
        Cells("db_zich", "2011", {{"320100", 100}});
        Use("2012年", {"2011年"});
        // Proves that the table exists before the change, so its absence afterwards is due to the
        // one altered figure.
        ASSERT_TRUE(MakeOperatingRiskTable());
        c.Change();
        Use("2012年", {"2011年"});
        EXPECT_FALSE(MakeOperatingRiskTable());
    }

    // With four comparison periods period 3 is the base of the last shown rate and must compute;
    // period 4 plays no part.
    RiskFigures();
    Cells("db_zich", "2011", {{"320100", 100}});
    Cells("db_lir", "2010", {{"401003", 1000}, {"430100", 200}, {"401504", 500}, {"414593", 20}});
    Cells("db_zich", "2010", {{"320100", 800}});
    Use("2012年", {"2011年", "2010年", "2009年", "2008年"});
    // 2009 has no figures yet, so the base of the 2010 rate cannot be computed and the whole table
    // is left out.
    EXPECT_FALSE(MakeOperatingRiskTable());
    Cells("db_lir", "2009", {{"401003", 800}, {"430100", 100}, {"401504", 500}, {"414593", 20}});
    Cells("db_zich", "2009", {{"320100", 800}});
    Use("2012年", {"2011年", "2010年", "2009年", "2008年"});
    const std::optional<TExhibitTable> table = MakeOperatingRiskTable();
    ASSERT_TRUE(table);
    // One name column plus a value and a rate for each of three periods: 1 + 3 × 2 = 7. The empty
    // 2008 does not stop the table.
    EXPECT_EQ(table->Data.fieldCount(), 7);
}

// In a report, a figure the database does not hold leaves the indicators over it N/A, in the
// analysis period as in a compared one; the others are computed as ever.
TEST_P(OperatingTablesTest, RiskIndicatorsOverAMissingFigureAloneReadNA)
{
    RiskFigures();
    OperatingRiskRows();
    const struct {
        const char *Case;
        // The gap the callback reports for the matching table and year, as if the database lacked
        // that figure. The stored cells themselves stay complete.
        TStatementGap Gap; // of 2012
        QList<QStringList> Rows;
    } cases[] = {
        {"a blank 管理费用: the costs' split",
         {"db_lir", Co, "2012", "fd_year", {}, {}, {"管理费用"}, {}, {}, {}, {"管理费用"}, {"414502"}},
         {{"盈亏平衡点", "N/A", "N/A", "100.00", "-"},
          {"营业安全率", "N/A", "N/A", "80.00%", "-"},
          {"经营风险系数", "N/A", "N/A", "2.88", "-"},
          {"财务风险系数", "1.00", "-", "0.00", "-"}}},
        {"an equity never stored: the financial coefficient",
         {"db_zich", Co, "2012", "fd_year", {}, {}, {}, {"所有者权益合计"}, {"320100"}},
         {{"盈亏平衡点", "300.00", "200.00", "100.00", "-"},
          {"营业安全率", "70.00%", "-12.50", "80.00%", "-"},
          {"经营风险系数", "1.50", "-47.83", "2.88", "-"},
          {"财务风险系数", "N/A", "-", "0.00", "-"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        Use("2012年", {"2011年"});
        // The guard is local to the loop body, so its callback ends with the round and the next
        // case installs its own.
        TStatementGapGuard report(
            [&c](const QString &Table, const QString &, const QString &Year, const QString &) -> std::optional<TStatementGap> {
                if (Table.compare(c.Gap.Table, Qt::CaseInsensitive) != 0 || Year != c.Gap.Year)
                    return std::nullopt;
                return c.Gap;
            },
            TStatementGapGuard::Mode::Throw);
        // Marks the gaps recorded so far, so that the last check of the round counts those added
        // by this table.
        const int before = MissingFigureGapCount();
        const std::optional<TExhibitTable> table = MakeOperatingRiskTable();
        // A missing figure costs the indicators built on it, not the table. This differs from a
        // zero divisor, which leaves the whole table out.
        ASSERT_TRUE(table);
        EXPECT_EQ(TableTexts(*table), c.Rows);
        EXPECT_GT(TakeMissingFigureGaps(before).size(), 0);
    }
}

TEST_P(OperatingTablesTest, SwitchedOffTablesWriteNothing)
{
    Cells("db_zich", "2012", {{"110100", 500}, {"115001", 100}, {"210100", 300}, {"212001", 50}});
    Cells("db_lir", "2012", {{"401003", 1000}, {"430100", 200}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    // Clears the switches of these codes in the shared context, after Use has set up the periods.
    for (int code : {20, 21, 22})
        ctx.TableEnabled[size_t(code)].clear();
    EXPECT_FALSE(MakeWorkingCapitalChangeTable());
    EXPECT_FALSE(MakeOperatingAssetTable());
    EXPECT_FALSE(MakeOperatingLiabilityTable());
    EXPECT_FALSE(MakeOperatingRiskTable());

    Page();
    BuildWorkingCapitalChangeTable();
    BuildOperatingAssetTable();
    BuildOperatingLiabilityTable();
    BuildOperatingRiskTable();
    // The titles of the three change tables all end in these characters, so one search covers
    // them; the risk table needs its own.
    EXPECT_FALSE(PageText().contains(QStringLiteral("变化表")));
    EXPECT_FALSE(PageText().contains(QStringLiteral("经营风险指标表")));
}

// The derived fixture needs its own instantiation: the one for ExhibitTest does not cover it. Each
// test above runs once per entry of testEngines().
INSTANTIATE_TEST_SUITE_P(Engines, OperatingTablesTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
