/*
 * Checks the building blocks behind the exhibit tables with figures that can be worked out by
 * hand. The plain tests need no database: they hand over rows, a context of their own or a made-up
 * gap finder. The parameterised test at the end reads stored cells through the shared context and
 * writes to the page of a running report. Values run from the analysis period back through the
 * comparison periods, and a table shows three of them at most, however many the row holds.
 */
#include "exhibit_fixture.h"

#include "exhibits/table_frame.h"
#include "output/html_writer.h"
#include "output/report_output.h"

#include <cmath>

namespace {

// Labels count down from the year before 2012, so two comparisons give 2011年 and 2010年 and the
// context holds one period more than Compares.
TAnalysisContext yearEnd(int Compares)
{
    TAnalysisContext ctx;
    QStringList labels;
    for (int i = 1; i <= Compares; ++i)
        labels << QStringLiteral("%1年").arg(2012 - i);
    ctx.FillPeriods(QStringLiteral("年终"), QStringLiteral("2012年"), labels);
    ctx.ApplyDecimalPlaces(2);
    return ctx;
}

} // namespace

TEST(GrowthTable, ShowsAtMostThreePeriodsAndRatesAgainstTheNextOneRead)
{
    // A value is rated against the one after it, over the size of that base: (1200 − 1000) / 1000
    // is 20.00, (1000 + 500) / 500 is 300.00 and (−500 − 400) / 400 is −225.00.
    const TTableRow row{QStringLiteral("营业收入"), {1200, 1000, -500, 400}};
    const TTableRow zeroBase{QStringLiteral("投资收益"), {50, 0, 0, 0}};

    // The row has four values but the context two periods, so −500 and 400 reach no cell, not even
    // as the base of the 2011 rate.
    const TExhibitTable one = GrowthTable(QStringLiteral("表"), {row}, QStringLiteral("#0.00"), yearEnd(1));
    EXPECT_EQ(TableFieldNames(one), QStringList({"a", "b", "c", "d", "e"}));
    // The first year shown has no year before it: a dash, not a rate of 0.
    EXPECT_EQ(TableTexts(one)[0], QStringList({"营业收入", "1,200.00", "20.00", "1,000.00", "-"}));
    EXPECT_EQ(one.Headers, QStringList({"项目名称", "2012年", "2011年"}));
    EXPECT_EQ(one.SubHeaders, QStringList({"数值(万元)", "增长率(%)"}));

    const TExhibitTable two = GrowthTable(QStringLiteral("表"), {row, zeroBase}, QStringLiteral("#0.00"), yearEnd(2));
    EXPECT_EQ(TableFieldNames(two).size(), 7);
    // A negative base gives the rate the sign of the change; a year without a figure a dash.
    EXPECT_EQ(TableTexts(two)[0], QStringList({"营业收入", "1,200.00", "20.00", "1,000.00", "300.00", "-500.00", "-"}));
    EXPECT_EQ(TableTexts(two)[1][2], "-");

    const TExhibitTable four = GrowthTable(QStringLiteral("表"), {row}, QStringLiteral("##,#0.00"), yearEnd(4));
    EXPECT_EQ(TableFieldNames(four).size(), 7);
    EXPECT_EQ(TableTexts(four)[0][6], "-225.00"); // period 2 against period 3, which is not shown
    // The headers name all five periods after the item name, while the fields stop at three value
    // and rate pairs.
    EXPECT_EQ(four.Headers.size(), 6);
}

TEST(StructureTable, SharesOfTheFirstRowAndChangesBetweenTheFirstTwoPeriods)
{
    // Shares divide by the first row of the same period: 250 / 1000 and 100 / 400 both give
    // 25.00%. The last two columns compare the first two periods: 250 − 100 is 150, and 150 / 100
    // is 150.00%.
    const TTableRow total{QStringLiteral("资产总计"), {1000, 0, 400, 300, 200}};
    const TTableRow part{QStringLiteral("货币资金"), {250, 100, 100, 90, 80}};
    const TExhibitTable table = StructureTable(QStringLiteral("资产构成表"), {total, part}, yearEnd(4));

    EXPECT_EQ(TableFieldNames(table), QStringList({"a", "c", "d", "e", "f", "g", "h", "i", "j"}));
    EXPECT_EQ(table.Headers, QStringList({"项目名称", "2012年", "2011年", "2010年", "增减额", "增减率"}));
    EXPECT_EQ(table.SubHeaders, QStringList({" 数值(万元)", "百分比(%)"}));
    // A zero total shows "0" shares; the change rate has a signed base and "0" for a zero one.
    EXPECT_EQ(TableTexts(table)[0], QStringList({"资产总计", "1,000.00", "100.00%", "0.00", "0", "400.00", "100.00%",
                                            "1,000.00", "0"}));
    EXPECT_EQ(TableTexts(table)[1], QStringList({"货币资金", "250.00", "25.00%", "100.00", "0", "100.00", "25.00%",
                                            "150.00", "150.00%"}));

    const TExhibitTable one = StructureTable(QStringLiteral("资产构成表"), {total, part}, yearEnd(1));
    // With one comparison the third pair of columns falls away and the letters close up, so the
    // change and its rate move from i and j to g and h.
    EXPECT_EQ(TableFieldNames(one), QStringList({"a", "c", "d", "e", "f", "g", "h"}));
}

TEST(IndicatorTable, CellsInTheNumberFormatForTheShownPeriods)
{
    TAnalysisContext ctx = yearEnd(3);
    // Four periods are given and three shown, so the 9 is dropped. The number format has no
    // thousands separator: 12345.5 becomes 12345.50.
    const TExhibitTable table =
        IndicatorTable(QStringLiteral("偿债能力指标表"), {{QStringLiteral("流动比率"), {1.234, 2, 12345.5, 9}}}, ctx);
    EXPECT_EQ(TableFieldNames(table), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(TableTexts(table)[0], QStringList({"流动比率", "1.23", "2.00", "12345.50"}));
    EXPECT_TRUE(table.SubHeaders.isEmpty());
}

// In a report (a guard that throws), a table's read of a period whose statement has a gap reads NaN
// and keeps the gap for the line beside the table; a read outside a table stops as before, and the
// report's guard meets only those.
TEST(MissingFiguresAsNA, ATablesReadOfAGapReadsNaNAndOtherReadsStop)
{
    const auto finder = [](const QString &Table, const QString &, const QString &Year,
                           const QString &Column) -> std::optional<TStatementGap> {
        if (Year != u"2011")
            return std::nullopt;
        TStatementGap gap;
        gap.Table = Table;
        gap.Year = Year;
        gap.Column = Column;
        return gap;
    };
    TStatementGapGuard guard(finder, TStatementGapGuard::Mode::Throw);
    const auto read = [](const char *Year) {
        return [Year] {
            GuardStatementRead(QStringLiteral("db_xianj"), QStringLiteral("100001"), QString::fromLatin1(Year),
                               QStringLiteral("fd_year"), QStringLiteral("610100"));
            return 5.0;
        };
    };
    EXPECT_THROW(ReadTableFigure(read("2011")), TStatementGap);
    const int met = guard.GapsMet();
    {
        const TMissingFiguresAsNA table;
        // The number of gaps kept so far marks where this table's own begin; taking from that mark
        // on returns its single gap and brings the count back.
        const int before = MissingFigureGapCount();
        EXPECT_EQ(ReadTableFigure(read("2012")), 5.0);
        EXPECT_TRUE(std::isnan(ReadTableFigure(read("2011"))));
        EXPECT_EQ(ReadTableFigure(read("2010")), 5.0);
        EXPECT_EQ(guard.GapsMet(), met);
        const QList<TStatementGap> taken = TakeMissingFigureGaps(before);
        ASSERT_EQ(taken.size(), 1);
        EXPECT_EQ(taken[0].Year, "2011");
        EXPECT_EQ(MissingFigureGapCount(), before);
    }
    EXPECT_THROW(ReadTableFigure(read("2011")), TStatementGap);
}

// The first argument of Remainder holds the totals, the lists after it the parts to take off,
// period by period: 10.5 − 10.375 leaves 0.125 and becomes 0.12, 10.5 − 10.125 leaves 0.375 and
// becomes 0.38. These values are exact in binary, so the halves are true ties.
TEST(TableCells, RemainderRoundsHalvesToEvenAndAmountsFollowTheMoneyUnit)
{
    // Exact halves of a cent go to the even cent.
    EXPECT_EQ(Remainder({10.5, 10.5, 1.0}, {{10.375, 10.125, 0.25}, {0, 0, 0.75}}), QList<double>({0.12, 0.38, 0.0}));
    TAnalysisContext ctx = yearEnd(1);
    ctx.SetMoneyUnit(QStringLiteral("元"));
    EXPECT_EQ(AmountCell(1.5, ctx), "15,000.00");
    EXPECT_EQ(RateCell(GrowthRate(-50, -100), QStringLiteral("#0.00")), "50.00");
}

TEST(CollectIndicators, KeepsThreePeriodsAndZeroBeyondTheComparisons)
{
    TExhibitBuffer buffer;
    buffer.ExhibitItemCodes = {QStringLiteral("kept")};
    // The first index is the period and the second the item. This old value must be overwritten
    // with 0, since 速动比率 has no second value.
    buffer.ExhibitValues[1][0] = 99;
    CollectIndicators({{QStringLiteral("流动比率"), {1.5, 1.2, 1.1}}, {QStringLiteral("速动比率"), {0.9}}}, yearEnd(1),
                      buffer);
    EXPECT_EQ(buffer.ExhibitItemCount, 2);
    EXPECT_EQ(buffer.ExhibitItemNames, QStringList({"流动比率", "速动比率"}));
    EXPECT_EQ(buffer.ExhibitValues[0][0], 1.5);
    EXPECT_EQ(buffer.ExhibitValues[1][0], 1.2);
    EXPECT_EQ(buffer.ExhibitValues[2][0], 0.0);
    EXPECT_EQ(buffer.ExhibitValues[1][1], 0.0);
    EXPECT_EQ(buffer.ExhibitItemCodes, QStringList({"kept"}));
}

TEST_P(ExhibitTest, ValuesOfThePeriodsAndTheWriterOfTheRun)
{
    Cells("db_lir", "2012", {{"401003", 1200}, {"401504", 700}, {"401505", 20}});
    Cells("db_lir", "2011", {{"401003", 1000}, {"401504", 600}});
    TAnalysisContext &ctx = Use("2012年", {"2011年"});
    EXPECT_EQ(ReadItem("db_lir", "401003", 2), QList<double>({1200, 1000}));
    // The pattern takes in 401504 and 401505: 700 + 20 for 2012, and 600 for 2011, where the
    // second item is not stored.
    EXPECT_EQ(ReadPatternSum("db_lir", {"4015__"}, 1, 2), QList<double>({720, 600}));
    EXPECT_TRUE(TableSwitchedOn(2, ctx));
    ctx.TableEnabled[2].clear();
    EXPECT_FALSE(TableSwitchedOn(2, ctx));

    // The page keeps the rows in their order and drops a row of zeros.
    TReportOutput &output = reportOutput();
    output.ReportToHtml = true;
    output.HtmlWriter = std::make_unique<TOut2Html>(output);
    output.HtmlWriter->BeginDocument(QStringLiteral("报告"));
    WriteExhibitTable(GrowthTable(QStringLiteral("实现利润增减变化表"),
                                  {{QStringLiteral("乙项"), {1, 2}}, {QStringLiteral("零项"), {0, 0}},
                                   {QStringLiteral("甲项"), {3, 4}}},
                                  QStringLiteral("#0.00")));
    const QString body = output.HtmlWriter->BodyLines().join(u'\n');
    EXPECT_TRUE(body.contains(QStringLiteral("实现利润增减变化表")));
    EXPECT_LT(body.indexOf(QStringLiteral("乙项")), body.indexOf(QStringLiteral("甲项")));
    EXPECT_FALSE(body.contains(QStringLiteral("零项")));

    // Without a writer of the run nothing happens.
    output.HtmlWriter.reset();
    WriteExhibitTable(GrowthTable(QStringLiteral("表"), {{QStringLiteral("乙项"), {1, 2}}}, QStringLiteral("#0.00")));
}

// Covers the tests on this fixture in tables_balance_test.cpp as well when both are linked into
// one program, since the framework joins them by the suite name.
INSTANTIATE_TEST_SUITE_P(Engines, ExhibitTest, ::testing::ValuesIn(testEngines()), EngineParamName());
