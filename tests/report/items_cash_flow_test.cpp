// The cash-flow chapter's items, their shared result texts and the two cash-outflow tables.
#include "items_rows.h"

#include "narrative/cash_change.h"
#include "narrative/cash_profit.h"
#include "narrative/cash_sources.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "report/item_frame.h"
#include "report/items_cash_flow.h"
#include "output/report_writer.h"
#include "table_recording_writer.h"

#include <QRegularExpression>

#include <memory>


// Checks the cash-flow getters and the two outflow tables. Getter texts are compared with writer
// calls on hand-computed figures, while the tables are captured by a recording writer or rendered
// into an HTML page. Three lead-in getters take no text argument and leave their results in
// cashFlowState(), which outlives a change of company and is cleared by ResetCashFlowState. The
// tables also depend on the context: the switch in TableEnabled[45], the number of comparison
// periods and an active writer.
class CashFlowItemsTest : public ItemsDbTest {
protected:
    void SetUp() override
    {
        ItemsDbTest::SetUp();
        // The lead-in texts live in shared state that UseCompany does not clear, so results of an
        // earlier test would otherwise still be there.
        ResetCashFlowState();
        // Outflow categories: 2012 total 1000, named 925, other 75; 2011 total 700, other 70;
        // 2010 total 500, other 25.
        Rows("db_xianj", "2012",
             {{"612100", 500}, {"622100", 300}, {"632100", 200}, {"612501", 300}, {"612502", 50}, {"612503", 100},
              {"612504", 20}, {"612505", 10}, {"612506", 5}, {"622501", 150}, {"622505", 50}, {"622502", 60},
              {"622503", 20}, {"632501", 120}, {"632503", 40}, {"611001", 1100}, {"611100", 1200}, {"621100", 100},
              {"631100", 400}, {"621001", 30}, {"621004", 10}, {"621002", 20}, {"631001", 150}, {"631003", 250},
              {"610100", 700}, {"620100", -200}, {"630100", 200}, {"600100", 700}, {"720100", 600}});
        Rows("db_xianj", "2011",
             {{"612100", 400}, {"622100", 200}, {"632100", 100}, {"612501", 250}, {"612503", 80}, {"612504", 30},
              {"622501", 100}, {"622502", 50}, {"632501", 90}, {"632503", 30}, {"611100", 1000}, {"621100", 50},
              {"631100", 300}, {"610100", 600}, {"620100", -150}, {"630100", 200}, {"600100", 650}});
        Rows("db_xianj", "2010",
             {{"612100", 300}, {"622100", 100}, {"632100", 100}, {"612501", 200}, {"612503", 60}, {"612504", 20},
              {"622501", 80}, {"622502", 40}, {"632501", 50}, {"632503", 25}, {"611100", 800}});
        Threshold("2000", 0.05, 0.3, -0.05, -0.3);
        Threshold("2037", 0.2, 0.4, -0.2, -0.4);
        Threshold("2043", 0.5, 0.3, 0.1, 0.05);
        // 2057 to 2060 hold four different sets, so handing a net flow the limits of another one
        // changes the arguments of WriteNetCashFlowChanges.
        Threshold("2057", 0.1, 0.3, -0.1, -0.3);
        Threshold("2058", 0.15, 0.35, -0.15, -0.35);
        Threshold("2059", 0.2, 0.4, -0.2, -0.4);
        Threshold("2060", 0.25, 0.45, -0.25, -0.45);
    }

    static TParam T4(double a, double b, double c, double d) { return {a, b, c, d}; }
};

TEST_P(CashFlowItemsTest, LeadInsLeaveTheirTextsAndTheResetClearsThem)
{
    UseCompany();
    GetCashInflowSourcesText();
    GetActivityFundingBalanceText();
    GetNetCashFlowChangesText();

    QString sources, balance, net, profitGap;
    // This text is itself an input: it is handed to WriteNetCashFlowChanges below, so it has to be
    // produced first.
    GetOperatingCashVsProfitText(Settings(), profitGap);
    // 1700 is the sum of the three inflow totals, 1200 + 100 + 400, and 40 is 30 + 10 from 621001
    // and 621004; the other amounts are single rows.
    WriteCashInflowSources(Settings(), {0.5, 0.3}, sources, 1700, 700, 200, -200, 1100, 40, 150, 250, 20);
    WriteActivityFundingBalance(Settings(), Labels(), Subjects(), -200, 700, 200, 700, 0.2, balance);
    WriteNetCashFlowChanges(Settings(), Labels(), Subjects(), {700, 650}, {-200, -150}, {700, 600}, {200, 200},
                            T4(0.1, 0.3, -0.1, -0.3), T4(0.15, 0.35, -0.15, -0.35), T4(0.2, 0.4, -0.2, -0.4),
                            T4(0.25, 0.45, -0.25, -0.45), profitGap, net);
    ASSERT_FALSE(sources.isEmpty());
    ASSERT_FALSE(balance.isEmpty());
    ASSERT_FALSE(net.isEmpty());
    // A reference, not a copy, so the checks further down see what later getters and the reset do
    // to the state.
    const TCashFlowState &state = cashFlowState();
    EXPECT_EQ(state.CashFlowText1, sources);
    EXPECT_EQ(state.CashFlowText2, balance);
    EXPECT_EQ(state.CashFlowText3, net);
    EXPECT_TRUE(state.CashFlowZeroFlag.isEmpty());
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes, QStringList({"620100", "610100", "630100", "600100"}));

    // A company without investing cash flow: the flag, and the texts of the earlier company stay
    // until the next run resets them.
    Tdm::ExecSQL("update db_xianj set fd_year = 0 where fd_code = '620100'");
    UseCompany();
    GetCashInflowSourcesText();
    GetActivityFundingBalanceText();
    // The flag is the string "0", where an empty string means that investing cash flow was
    // present.
    EXPECT_EQ(state.CashFlowZeroFlag, "0");
    EXPECT_EQ(state.CashFlowText1, sources);
    EXPECT_EQ(state.CashFlowText2, balance);

    // Put a non-zero value here by hand, so that the reset has something to clear besides the
    // texts.
    cashFlowState().CashChangeTotals[1] = 5;
    ResetCashFlowState();
    EXPECT_TRUE(state.CashFlowText1.isEmpty() && state.CashFlowText2.isEmpty() && state.CashFlowText3.isEmpty());
    EXPECT_TRUE(state.CashFlowZeroFlag.isEmpty());
    EXPECT_EQ(state.CashChangeTotals[1], 0);
}

TEST_P(CashFlowItemsTest, TotalsLargestOutflowAndStability)
{
    // With true, UseCompany selects two comparison periods, 2011 and 2010, which the outflow and
    // wage texts below need.
    UseCompany(true);
    QString text, expected;
    GetCashInflowStructureText(text);
    // Only two periods are passed for inflows, 1700 and 1000 + 50 + 300 = 1350, even though three
    // are selected; the outflow call below passes three.
    WriteCashTotalChange(Settings(), Labels(), Subjects(), "现金流入", {1700, 1350}, T4(0.05, 0.3, -0.05, -0.3),
                         expected);
    EXPECT_EQ(text, expected);

    // Outflows are added as absolute values, per period.
    Tdm::ExecSQL("update db_xianj set fd_year = -fd_year where fd_code = '622100' and fd_date = '2012'");
    UseCompany(true);
    text.clear();
    expected.clear();
    GetCashOutflowStructureText(text);
    // With 622100 at -300 a signed sum would give 500 - 300 + 200 = 400; absolute values keep the
    // total at 1000.
    WriteCashTotalChange(Settings(), Labels(), Subjects(), "现金流出", {1000, 700, 500}, T4(0.05, 0.3, -0.05, -0.3),
                         expected);
    EXPECT_EQ(text, expected);
    // Negating a second time restores the row for the steps that follow.
    Tdm::ExecSQL("update db_xianj set fd_year = -fd_year where fd_code = '622100' and fd_date = '2012'");
    UseCompany(true);

    text.clear();
    expected.clear();
    GetLargestCashOutflowText(text);
    // The categories combine rows: 350 = 300 + 50 for goods, 100 for wages, 35 = 20 + 10 + 5 for
    // taxes, 200 = 150 + 50 and 80 = 60 + 20 from the 6225 codes, then 120 and 40 from the 6325
    // codes. They add up to 925, and 75 is what remains of 1000.
    WriteLargestCashOutflow(Settings(), expected, 1000, 350, 100, 35, 200, 80, 120, 40, 75);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
    {
        // A statement whose only outflows are its totals names no largest item (no 税金 at 0.00 %).
        Tdm::ExecSQL("create table xianj_kept as select * from db_xianj");
        // Each underscore matches exactly one character, so the pattern hits item codes such as
        // 612501 and 632503 but spares the totals such as 612100.
        Tdm::ExecSQL("delete from db_xianj where fd_date = '2012' and fd_code like '6_25__'");
        UseCompany(true);
        QString none;
        GetLargestCashOutflowText(none);
        EXPECT_TRUE(none.isEmpty()) << none.toStdString();
        // The whole table is emptied before the copy goes back; inserting on top of the surviving
        // rows would double them.
        Tdm::ExecSQL("delete from db_xianj");
        Tdm::ExecSQL("insert into db_xianj select * from xianj_kept");
        UseCompany(true);
    }

    text.clear();
    expected.clear();
    GetWagePaymentsChangeText(text);
    // Wages are compared over all three periods, sales receipts below over two only, although a
    // 2010 receipts figure of 800 is stored.
    WriteWagePaymentsChange(Settings(), Labels(), {100, 80, 60}, T4(0.05, 0.3, -0.05, -0.3), expected);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
    EXPECT_EQ(exhibitBuffer().ExhibitItemCodes, QStringList({"611100", "612503"}));

    text.clear();
    expected.clear();
    GetSalesCashReceiptsChangeText(text);
    WriteSalesCashReceiptsChange(Settings(), Labels(), {1200, 1000}, T4(0.05, 0.3, -0.05, -0.3), expected);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);

    // No wages or receipts in the comparison period: the caller's text and the buffer stay.
    Tdm::ExecSQL("delete from db_xianj where fd_date = '2011' and fd_code in ('612503', '611100')");
    UseCompany(true);
    // An arbitrary marker, set after UseCompany, that shows whether a getter without data touches
    // the buffer.
    exhibitBuffer().ExhibitItemCount = 7;
    text = "kept";
    GetWagePaymentsChangeText(text);
    GetSalesCashReceiptsChangeText(text);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(exhibitBuffer().ExhibitItemCount, 7);
}

TEST_P(CashFlowItemsTest, CumulativeModeSumsTheCumulativeTable)
{
    // The inflow total is a sum over the statement table itself; only db_xianjc holds one here.
    Rows("db_xianjc", "2012", {{"610100", 700}, {"620100", -200}, {"630100", 200}, {"611100", 900}, {"621100", 30}});
    UseCompany(false, true);
    // The mode is set once the company has been selected and before the getter runs, because the
    // getter chooses its statement table by it.
    analysisContext().CumulativeMode = true;
    GetCashInflowSourcesText();
    QString expected;
    // 930 is 900 + 30; there is no 631100 row in the cumulative table. Reading db_xianj by mistake
    // would give 1700.
    WriteCashInflowSources(Settings(), {0.5, 0.3}, expected, 930, 700, 200, -200, 0, 0, 0, 0, 0);
    EXPECT_EQ(cashFlowState().CashFlowText1, expected);
    EXPECT_EQ(analysisContext().CurTableName, "db_xianjc");
}

TEST_P(CashFlowItemsTest, OutflowTableLayoutsAndStops)
{
    TableRecordingWriter writer;
    // Makes the recording writer the active one until the end of the test. It is declared after
    // the writer, so it is destroyed first and does not outlive what it refers to.
    TActiveWriterScope scope(writer);
    UseCompany();
    analysisContext().TableEnabled[45] = "A";

    // One comparison period: seven fields.
    WriteCashOutflowTable();
    // ASSERT rather than EXPECT, because the next line takes element 0 and must not run on an
    // empty list.
    ASSERT_EQ(writer.Tables.size(), 1u);
    const TableRecordingWriter::Table &t = writer.Tables[0];
    EXPECT_EQ(t.Title, "现金流出结构表");
    EXPECT_EQ(t.Headers, QStringList({"项目名称", "2012年", "2011年", "增减额", "增减率"}));
    EXPECT_EQ(t.SubHeaders, QStringList({" 数值(万元)", "百分比(%)"}));
    EXPECT_EQ(t.SortField, "1");
    ASSERT_EQ(t.Data.rowCount(), 9);
    EXPECT_EQ(t.Data.fieldCount(), 7);
    // Fields are name, then amount and share per period, then change and rate of change: 1000 -
    // 700 = 300, and 300 / 700 = 42.86%.
    EXPECT_EQ(t.Cells(0), QStringList({"现金流出总额", "1,000.00", "100.00%", "700.00", "100.00%", "300.00", "42.86%"}));
    // Shares refer to the total of their own period: 350 / 1000 = 35.00% and 250 / 700 = 35.71%.
    EXPECT_EQ(t.Cells(1), QStringList({"购买商品、接受劳务支付的现金", "350.00", "35.00%", "250.00", "35.71%", "100.00",
                                       "40.00%"}));
    EXPECT_EQ(t.Cells(5), QStringList({"对外投资", "80.00", "8.00%", "50.00", "7.14%", "30.00", "60.00%"}));
    // Taxes: (35 - 30) / 30 = 16.67%.
    EXPECT_EQ(t.Cells(3)[6], "16.67%");
    EXPECT_EQ(t.Cells(8), QStringList({"其他", "75.00", "7.50%", "70.00", "10.00%", "5.00", "7.14%"}));

    // Two comparison periods and the indicator report's naming: nine fields, periods 0 to 2.
    writer.Tables.clear();
    UseCompany(true);
    // The switch is set again after each UseCompany call that precedes an expected table.
    analysisContext().TableEnabled[45] = "A";
    WriteIndicatorCashOutflowTable();
    ASSERT_EQ(writer.Tables.size(), 1u);
    const TableRecordingWriter::Table &t3 = writer.Tables[0];
    EXPECT_EQ(t3.Headers, QStringList({"项目名称", "2012年", "2011年", "2010年", "增减额", "增减率"}));
    // The change columns still compare 2012 with 2011 only, 350 - 250 = 100; 2010 adds just its
    // amount and share, 200 / 500 = 40.00%.
    EXPECT_EQ(t3.Cells(1), QStringList({"购买原材料", "350.00", "35.00%", "250.00", "35.71%", "200.00", "40.00%",
                                        "100.00", "40.00%"}));

    // No comparison period: the nine-field layout with zeros for the periods not read.
    writer.Tables.clear();
    analysisContext().ComparePeriodCount = 0;
    WriteCashOutflowTable();
    ASSERT_EQ(writer.Tables.size(), 1u);
    EXPECT_EQ(writer.Tables[0].Headers.size(), 6);
    // Without a base the change equals the 2012 amount, 100 - 0, and the shares and the rate
    // appear as a plain "0" instead of a quotient with a zero divisor.
    EXPECT_EQ(writer.Tables[0].Cells(2), QStringList({"工资性支出", "100.00", "10.00%", "0.00", "0", "0.00", "0",
                                                      "100.00", "0"}));

    // Switched off, or outside a run: nothing.
    writer.Tables.clear();
    UseCompany();
    analysisContext().TableEnabled[45] = "";
    WriteCashOutflowTable();
    EXPECT_TRUE(writer.Tables.empty());

    // 其他 of a comparison period rounding to 0.00 stops the table.
    analysisContext().TableEnabled[45] = "A";
    // The named 2011 outflows add up to 630. Setting 612100 to 330 + other makes the total 630 +
    // other, so exactly that value is left for 其他.
    for (const double other : {0.0, 0.004}) {
        Tdm::ExecSQL("delete from db_xianj where fd_date = '2011' and fd_code = '612100'");
        Rows("db_xianj", "2011", {{"612100", 400 - 70 + other}});
        UseCompany();
        analysisContext().TableEnabled[45] = "A";
        WriteCashOutflowTable();
        EXPECT_TRUE(writer.Tables.empty()) << other;
    }
    Tdm::ExecSQL("delete from db_xianj where fd_date = '2011' and fd_code = '612100'");
    // Here the remainder is 0.006, which rounds to 0.01 and is just enough for the table to
    // appear.
    Rows("db_xianj", "2011", {{"612100", 330.006}});
    UseCompany();
    analysisContext().TableEnabled[45] = "A";
    WriteCashOutflowTable();
    ASSERT_EQ(writer.Tables.size(), 1u);
    EXPECT_EQ(writer.Tables[0].Cells(8)[3], "0.01");
}

TEST_P(CashFlowItemsTest, OutflowTableReachesTheHtmlPage)
{
    TReportOutput &output = reportOutput();
    TOut2Html page(output);
    const std::unique_ptr<TReportWriter> writer = MakeHtmlReportWriter(page, output);
    UseCompany();
    analysisContext().TableEnabled[45] = "A";
    WriteCashOutflowTable(); // no active writer: nothing, no error
    {
        // The inner block limits the active writer to this one call.
        TActiveWriterScope scope(*writer);
        WriteCashOutflowTable();
    }
    const QString body = page.BodyLines().join('\n');
    EXPECT_TRUE(body.contains("现金流出结构表"));
    // Exactly one occurrence also proves that the earlier call without a writer added nothing to
    // the page.
    EXPECT_EQ(body.count("现金流出结构表"), 1);
    // Matches cells without attributes, with the blank that the page writes inside the tag, and
    // captures their text.
    static const QRegularExpression cell(QStringLiteral("<td >([^<]*)</td>"));
    QStringList cells;
    for (auto it = cell.globalMatch(body); it.hasNext();)
        cells << it.next().captured(1);
    // The page shows the period columns of every row (the change columns are the Word table's).
    EXPECT_TRUE(cells.join('|').contains("工资性支出|100.00|10.00%|80.00|11.43%")) << cells.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, CashFlowItemsTest, ::testing::ValuesIn(testEngines()), EngineParamName());
