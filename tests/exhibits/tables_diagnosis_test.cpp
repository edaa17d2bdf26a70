/*
 * Checks the item growth table, built from a list of item codes, and the diagnosis table, built
 * from the names and values in the shared exhibit buffer. The Make functions return a table to
 * compare directly, while the Build functions write it into the current report and, on an HTML
 * page, follow it with a chart. The fixture swaps in a recording chart function, so tests can see
 * what would be drawn. Context, buffer, report output and chart function are reached through free
 * functions rather than passed in, so each test sets the ones it depends on before building.
 */
#include "exhibit_fixture.h"

#include "exhibits/tables_diagnosis.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/word_writer.h"
#include "shell/data_module.h"

#include <memory>
#include <variant>

namespace {

// What the chart was asked to draw.
struct ChartCall {
    // Starts with a blank entry, so the first item is Names[1], while in Values the same item has
    // index 0.
    QStringList Names;
    // Period captions, the analysis period first, in the order of the outer index of Values.
    QStringList Labels;
    // Indexed by period and then by item: Values[1][0] is the first item in the first comparison
    // period.
    QList<QList<double>> Values;
    // Index of the last period, not the number of periods: two periods give 1.
    int PeriodHigh = -1;
    // Number of items to draw, which can be smaller than the number of names passed along.
    int ItemCount = -1;
};

class DiagnosisTableTest : public ExhibitTest {
protected:
    // The recording function captures this fixture, so it is removed before the fixture goes away.
    // Left installed, it would write to a destroyed m_charts on the next chart call.
    void TearDown() override
    {
        SetItemBarsChart(nullptr);
        ExhibitTest::TearDown();
    }

    // Records every chart call and returns a small picture.
    void RecordCharts()
    {
        SetItemBarsChart([this](const QStringList &Names, const QStringList &Labels, const QList<QList<double>> &Values,
                                int PeriodHigh, int ItemCount) {
            m_charts.push_back({Names, Labels, Values, PeriodHigh, ItemCount});
            // A new QImage of a given size has uninitialised pixels, hence the fill before it is
            // returned.
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::white);
            return picture;
        });
    }

    // Points the shared report output at a fresh HTML writer and sets the chart number back to 0,
    // so the first chart of the test gets number 1. The writer is owned by the output it refers
    // to, and the document is begun before a table is written into it.
    static TReportOutput &HtmlReport()
    {
        TReportOutput &output = reportOutput();
        output.ReportToHtml = true;
        output.ChartFileNo = 0;
        output.HtmlWriter = std::make_unique<TOut2Html>(output);
        output.HtmlWriter->BeginDocument(QStringLiteral("报告"));
        return output;
    }

    // Filled by the function that RecordCharts installs, in the order of the calls.
    QList<ChartCall> m_charts;
};

TEST_P(DiagnosisTableTest, ItemGrowthNamesFromTheItemListsAndRatesOfTheShownPeriods)
{
    Cells("db_zich", "2012", {{"111001", 120}});
    Cells("db_zich", "2011", {{"111001", 100}});
    Cells("db_zich", "2010", {{"111001", 80}});
    Cells("db_zich", "2009", {{"111001", 40}});
    Cells("db_lir", "2012", {{"401003", -5}});
    Cells("db_lir", "2011", {{"401003", -10}});
    Cells("db_xianj", "2012", {{"610100", 30}});
    Cells("db_xianj", "2010", {{"610100", 10}});
    // The rows follow the order of these codes. 999999 is in none of the item lists and still gets
    // a row, with an empty name and zero figures.
    const QStringList codes{"111001", "401003", "610100", "999999"};

    // The growth of 2010 shows "-" although 2009 has cells: this table does not read past the
    // periods it shows, unlike the trend table. Where a shown base is zero the rate is "-" as
    // well, but a fall from 10 to 0 is -100.00%.
    Use("2012年", {"2011年", "2010年"});
    const std::optional<TExhibitTable> table = MakeItemGrowthTable(codes);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Title, "");
    EXPECT_EQ(table->Kind, TExhibitTableKind::Growth);
    EXPECT_EQ(table->Headers, QStringList({"项目名称", "2012年", "2011年", "2010年"}));
    // The leading blank belongs to the caption and has to match exactly.
    EXPECT_EQ(table->SubHeaders, QStringList({" 数值(万元)", "增长率(%)"}));
    EXPECT_EQ(TableTexts(*table),
              QList<QStringList>({
                  {"货币资金", "120.00", "20.00%", "100.00", "25.00%", "80.00", "-"},
                  // A loss narrowing from 10 to 5 is a rise.
                  {"营业收入", "-5.00", "50.00%", "-10.00", "-", "0.00", "-"},
                  {"经营活动产生的现金流量净额", "30.00", "-", "0.00", "-100.00%", "10.00", "-"},
                  {"", "0.00", "-", "0.00", "-", "0.00", "-"},
              }));

    // Four comparison periods: still three shown, and the third is compared with nothing.
    Use("2012年", {"2011年", "2010年", "2009年", "2008年"});
    EXPECT_EQ(TableTexts(*MakeItemGrowthTable(codes))[0],
              QStringList({"货币资金", "120.00", "20.00%", "100.00", "25.00%", "80.00", "-"}));

    Use("2012年", {"2011年"});
    const std::optional<TExhibitTable> one = MakeItemGrowthTable(codes);
    // One field for the name, then a value and a rate for each of the two periods, which makes
    // five.
    EXPECT_EQ(TableFieldNames(*one), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(TableTexts(*one)[0], QStringList({"货币资金", "120.00", "20.00%", "100.00", "-"}));
    EXPECT_FALSE(MakeItemGrowthTable({}));
}

// In a report, a compared year whose cash flows the database does not hold reads N/A in its cells and
// in the rates over them, beside the analysis year's figures; the gap is kept for the line after the
// table.
TEST_P(DiagnosisTableTest, ItemGrowthOfACompanyWithoutTheComparedYearsCashFlowsReadsNA)
{
    // There are no 2011 cells. Without a reported gap such a year would read 0.00, as 610100 does
    // in the test before, so the N/A below comes from the gap and not from the empty cells.
    Cells("db_xianj", "2012", {{"600100", 150}, {"610100", 300}});
    Cells("db_xianj", "2010", {{"600100", 350}, {"610100", 200}});
    Use("2012年", {"2011年", "2010年"});
    // Builds a gap finder for one year: it reports a gap for db_xianj in that year and nothing for
    // other tables or years. Year is kept as a pointer, so it must outlive the finder, as the
    // string literals passed here do.
    const auto withoutCashFlows = [](const char *Year) {
        return [Year](const QString &Table, const QString &, const QString &Y, const QString &Column)
                   -> std::optional<TStatementGap> {
            if (Table != u"db_xianj" || Y != QLatin1String(Year))
                return std::nullopt;
            TStatementGap gap;
            gap.Table = Table;
            gap.Year = Y;
            gap.Column = Column;
            return gap;
        };
    };
    {
        // The inner block ends the life of this guard and of the N/A setting before the second
        // pair is created for 2012.
        const TStatementGapGuard report(withoutCashFlows("2011"), TStatementGapGuard::Mode::Throw);
        const TMissingFiguresAsNA comparedAsNA;
        // Taken before the table is built, so that TakeMissingFigureGaps can be asked for the gaps
        // this table adds.
        const int before = MissingFigureGapCount();
        const std::optional<TExhibitTable> table = MakeItemGrowthTable({"600100", "610100"});
        ASSERT_TRUE(table);
        // One missing year blanks three cells: the 2012 rate, which needs 2011 as its base, and
        // the value and rate of 2011 itself. The last "-" is the usual mark for having no older
        // period.
        EXPECT_EQ(TableTexts(*table), QList<QStringList>({
                                          {"现金及现金等价物净增加额", "150.00", "N/A", "N/A", "N/A", "350.00", "-"},
                                          {"经营活动产生的现金流量净额", "300.00", "N/A", "N/A", "N/A", "200.00", "-"},
                                      }));
        const QList<TStatementGap> said = TakeMissingFigureGaps(before);
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.first().Year, "2011");
    }
    // The analysis year's own gap reads N/A too: the row keeps the compared years' figures.
    const TStatementGapGuard report(withoutCashFlows("2012"), TStatementGapGuard::Mode::Throw);
    const TMissingFiguresAsNA comparedAsNA;
    const int before = MissingFigureGapCount();
    const std::optional<TExhibitTable> table = MakeItemGrowthTable({"600100"});
    ASSERT_TRUE(table);
    const QStringList row = TableTexts(*table).value(0);
    // The size is asserted first because value(0) gives an empty list when there are no rows, and
    // row[5] below would then be out of range. Index 5 is the 2010 value: a name, then pairs of
    // value and rate.
    ASSERT_EQ(row.size(), 7);
    EXPECT_EQ(row.mid(0, 2), QStringList({"现金及现金等价物净增加额", "N/A"}));
    EXPECT_EQ(row[5], "350.00");
    const QList<TStatementGap> said = TakeMissingFigureGaps(before);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first().Year, "2012");
}

TEST_P(DiagnosisTableTest, ItemNameFromTheBalanceSheetListThenIncomeThenCashFlow)
{
    // 111001 now has a name in all three lists and 401003 in two, so the expected names show which
    // list wins. 777'7 is in the cash flow list alone, and its apostrophe would end an SQL text
    // literal early if it were pasted into the query.
    Tdm::ExecSQL(QStringLiteral("insert into db_lir_list1 (itemid, itemname) values (?, ?)"), {"111001", "利润表名"});
    Tdm::ExecSQL(QStringLiteral("insert into db_xianj_list1 (itemid, itemname) values (?, ?)"), {"111001", "现金名"});
    Tdm::ExecSQL(QStringLiteral("insert into db_xianj_list1 (itemid, itemname) values (?, ?)"), {"401003", "现金名"});
    Tdm::ExecSQL(QStringLiteral("insert into db_xianj_list1 (itemid, itemname) values (?, ?)"), {"777'7", "引号项"});
    Use("2012年", {"2011年"});
    const QList<QStringList> rows = TableTexts(*MakeItemGrowthTable({"111001", "401003", "777'7"}));
    EXPECT_EQ(rows[0][0], "货币资金");
    EXPECT_EQ(rows[1][0], "营业收入");
    EXPECT_EQ(rows[2][0], "引号项");
}

TEST_P(DiagnosisTableTest, DiagnosisTableShowsTheBufferInTheFormatOfItsValues)
{
    TAnalysisContext &ctx = Use("2012年", {"2011年", "2010年", "2009年"});
    // With no item names in the buffer there is no table.
    EXPECT_FALSE(MakeDiagnosisIndicatorTable());

    TExhibitBuffer &buffer = exhibitBuffer();
    // The cash-payment item leaves the count as it was.
    buffer.ExhibitItemCount = 1;
    buffer.ExhibitItemNames = {QStringLiteral("现金支付能力 "), QStringLiteral("营运资金需求 ")};
    buffer.ExhibitValues[0] = {1.234, 2.5};
    buffer.ExhibitValues[1] = {12345.5, -1};
    buffer.ExhibitValues[2] = {0, 3};
    buffer.ExhibitValues[3] = {9, 9};

    // Two rows appear although ExhibitItemCount is 1, so the rows follow the names, whose trailing
    // blanks are trimmed. The outer index of ExhibitValues is the period, and the fourth period's
    // nines stay out because three periods are shown.
    const std::optional<TExhibitTable> ratios = MakeDiagnosisIndicatorTable();
    ASSERT_TRUE(ratios);
    EXPECT_EQ(ratios->Title, "");
    EXPECT_EQ(ratios->Kind, TExhibitTableKind::Indicator);
    EXPECT_EQ(ratios->Headers, QStringList({"项目名称", "2012年", "2011年", "2010年"}));
    EXPECT_EQ(TableTexts(*ratios), QList<QStringList>({{"现金支付能力", "1.23", "12345.50", "0.00"},
                                                       {"营运资金需求", "2.50", "-1.00", "3.00"}}));

    ctx.SetMoneyUnit(QStringLiteral("元"));
    // Amounts are converted to the money unit and grouped by thousands, 1.234 becoming 12,340.00,
    // where the default form prints plain ratios such as 12345.50.
    const std::optional<TExhibitTable> amounts = MakeDiagnosisIndicatorTable(TDiagnosisValues::Amounts);
    EXPECT_EQ(TableTexts(*amounts)[0], QStringList({"现金支付能力", "12,340.00", "123,455,000.00", "0.00"}));

    Use("2012年", {"2011年"});
    EXPECT_EQ(TableFieldNames(*MakeDiagnosisIndicatorTable()), QStringList({"a", "b", "c"}));
}

TEST_P(DiagnosisTableTest, OnThePageEachTableIsFollowedByTheChartOfAtMostEightItems)
{
    Cells("db_zich", "2012", {{"111001", 120}, {"112201", 30}});
    Cells("db_zich", "2011", {{"111001", 100}});
    Use("2012年", {"2011年"});
    TReportOutput &output = HtmlReport();

    // Without a chart installed only the table is written.
    BuildItemGrowthTable({"111001"});
    EXPECT_EQ(output.ChartFileNo, 0);
    EXPECT_TRUE(output.HtmlWriter->BodyLines().join(u'\n').contains(QStringLiteral("货币资金")));

    RecordCharts();
    // One more item than a chart takes. Seven of the codes have no cells, and they still count as
    // items.
    const QStringList nine{"111001", "112201", "111002", "111003", "111004", "111005", "111006", "111007", "111008"};
    BuildItemGrowthTable(nine);
    ASSERT_EQ(m_charts.size(), 1);
    // A reference into m_charts: the next recorded chart may move the elements, so it is read
    // before another table is built.
    const ChartCall &growth = m_charts[0];
    // Nine names and the leading blank are passed on unshortened; the limit of eight shows in
    // ItemCount alone.
    EXPECT_EQ(growth.Names.size(), 10);
    EXPECT_EQ(growth.Names[0], "");
    EXPECT_EQ(growth.Names[1], "货币资金");
    EXPECT_EQ(growth.Labels, QStringList({"2012年", "2011年"}));
    EXPECT_EQ(growth.PeriodHigh, 1);
    EXPECT_EQ(growth.ItemCount, 8);
    // 112201 is the second item, hence index 1 here although its name is at Names[2].
    EXPECT_EQ(growth.Values[0][1], 30.0);
    EXPECT_EQ(growth.Values[1][0], 100.0);
    EXPECT_EQ(output.ChartFileNo, 1);
    EXPECT_TRUE(output.HtmlWriter->BodyLines().join(u'\n').contains(QStringLiteral("tu1.bmp")));

    exhibitBuffer().ExhibitItemNames = {QStringLiteral("流动比率")};
    exhibitBuffer().ExhibitValues[1][0] = 1.5;
    BuildDiagnosisIndicatorTable();
    ASSERT_EQ(m_charts.size(), 2);
    EXPECT_EQ(m_charts[1].Names, QStringList({"", "流动比率"}));
    EXPECT_EQ(m_charts[1].ItemCount, 1);
    EXPECT_EQ(m_charts[1].Values[1][0], 1.5);
    EXPECT_EQ(output.ChartFileNo, 2);

    // An empty buffer: no table and no chart.
    exhibitBuffer().Clear();
    BuildDiagnosisIndicatorTable();
    EXPECT_EQ(m_charts.size(), 2);
    EXPECT_EQ(output.ChartFileNo, 2);
}

TEST_P(DiagnosisTableTest, InWordTheItemGrowthTableKeepsItsTwoHeaderRowsAndHasNoChart)
{
    Cells("db_zich", "2012", {{"111001", 120}});
    Cells("db_zich", "2011", {{"111001", 100}});
    Use("2012年", {"2011年"});
    // A chart function is installed on purpose: the empty list at the end then shows that Word
    // output asks for no chart, not that there was nothing to draw with.
    RecordCharts();

    TReportOutput &out = reportOutput();
    // Sends the table to the Word writer instead of the HTML one.
    out.ReportToHtml = false;
    TWordWriterSettings suite;
    suite.Soft = QStringLiteral("word");
    suite.Word = QStringLiteral("word.application");
    out.WordWriter = std::make_unique<TOutputWord>(suite, TTextStyles{}, out);
    out.WordWriter->BeginDocument(QStringLiteral("报告"), QString());
    const office::DocxDocument &doc = *out.WordWriter->GetDocument();

    BuildItemGrowthTable({"111001"});
    const office::Table *table = nullptr;
    // Runs through the blocks without stopping, so the last table in the document is the one
    // checked.
    for (int i = 0; i < doc.blockCount(); ++i)
        if (const auto *t = std::get_if<office::Table>(&doc.block(i)))
            table = t;
    ASSERT_NE(table, nullptr);
    // Two header rows and one item row.
    EXPECT_EQ(table->rowCount(), 3);
    // Rows and columns count from 1: row 2 is the second header row, and its column 2 is the first
    // caption beside the name column.
    EXPECT_EQ(table->cell(2, 2).text(), " 数值(万元)");
    EXPECT_EQ(table->cell(3, 1).text(), "货币资金");
    EXPECT_TRUE(m_charts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DiagnosisTableTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
