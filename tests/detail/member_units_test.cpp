// The breakdowns by member unit: the sentences of the group sample's members, the charts and
// tables by member, the expense-to-revenue tables and the administrative-expense sections, the
// sub-item paragraph and chart, and where the detail and gross-margin analyses write them.
#include "detail_fixture.h"

#include "detail/detail_analysis.h"
#include "detail/member_units.h"
#include "detail/sub_items.h"
#include "narrative/change_conclusion.h"
#include "narrative/composition_builders.h"
#include "detail/detail_support.h"
#include "shell/data_module.h"
#include "statement_rows.h"

namespace {

// Default member order of SampleGroup. That helper caches the statements of these three codes
// whatever order or subset a test asks for, so a test can reorder or drop members without losing
// their figures.
const QStringList SampleMembers{"100011", "100012", "100013"};
const QString M1 = QStringLiteral("华信数控机床有限公司");
const QString M2 = QStringLiteral("华信通用机械有限公司");
const QString M3 = QStringLiteral("华信精密铸造有限公司");

// Converts one series from long double to double so that it can be compared with a plain
// QList<double>. A row that does not exist comes back as an empty list, so a missing series fails
// the comparison instead of reading out of range.
QList<double> RowOf(const TChartRequest &Request, int Row = 0)
{
    QList<double> row;
    for (long double v : Request.Data.value(Row))
        row << double(v);
    return row;
}

// A writer that keeps the plain tables and their data besides the record of calls.
class TableWriter final : public TReportWriter {
public:
    bool IsHtml() const override { return false; }
    void BeginDocument(const QString &, const QString &) override {}
    void AddHeading1(const QString &Text) override { Calls << "H1:" + Text; }
    void AddHeading2(const QString &Text) override { Calls << "H2:" + Text; }
    void AddHeading3(const QString &Text) override { Calls << "H3:" + Text; }
    void AddLeadText(const QString &Text) override { Calls << "L:" + Text; }
    void AddParagraph(const QString &Text) override { Calls << "P:" + Text; }
    void AddChart(const QImage &Picture) override
    {
        // A chart is identified by the "Title" text stored in its image. A null picture is
        // recorded as "C:none", so a chart that was handed over without being drawn still holds
        // its place in the order of calls.
        Calls << "C:" + (Picture.isNull() ? QStringLiteral("none") : Picture.text(QStringLiteral("Title")));
    }
    void AddTable(const QString &Title, const QStringList &Headers, const dataset::DataSet &Data,
                  const QString &Sort) override
    {
        Calls << "T:" + Title;
        Tables.push_back({Title, Headers, {}, Data, Sort});
    }
    void AddGroupedTable(const QString &Title, const QStringList &Headers, const QStringList &SubHeaders,
                         const dataset::DataSet &Data, const QString &Sort) override
    {
        Calls << "G:" + Title;
        Tables.push_back({Title, Headers, SubHeaders, Data, Sort});
    }
    // The overrides with an empty body leave no trace in Calls or Tables, so a test with this
    // writer cannot notice that one of them was called.
    void AddGroupedKeyTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &,
                            const QString &) override
    {
    }
    void AddChangeTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &, int) override
    {
    }
    void AddBudgetTable(const QString &, const QStringList &, const QStringList &, const dataset::DataSet &, int) override
    {
    }
    void AddWideGroupedTable(const QString &Title, const QStringList &, const QStringList &, int,
                             const dataset::DataSet &) override
    {
        Calls << "W:" + Title;
    }
    void AddTextTable(const QString &Caption, const QStringList &, const QList<QStringList> &) override
    {
        Calls << "X:" + Caption;
    }

    struct Table {
        QString Title;
        QStringList Headers, SubHeaders;
        dataset::DataSet Data;
        QString Sort;
        // Cells are read as text, so expected values carry their formatting: "4,200.00", "25.00%"
        // or "N/A", not numbers.
        QStringList Row(int r) const
        {
            QStringList cells;
            for (int c = 0; c < Data.fieldCount(); ++c)
                cells << Data.asString(r, c);
            return cells;
        }
        QStringList Column(int c) const
        {
            QStringList cells;
            for (int r = 0; r < Data.rowCount(); ++r)
                cells << Data.asString(r, c);
            return cells;
        }
    };
    QStringList Calls;
    // Adding a table may move the vector's elements. The tests finish with a reference such as `t`
    // before they ask for the next table, and use Tables.back() from there on.
    std::vector<Table> Tables;
};

// Fixture for the breakdowns by member. A test first fills the shared analysis context through
// SampleGroup, which brings cached sample statements, or through TestGroup, which brings none:
// there the test inserts its own rows with Values and then calls Cache before it reads any figure.
class MemberUnitsTest : public DetailDbTest {
protected:
    // The sample group with its members in the given order, year ends 2012 against Compare.
    void SampleGroup(const QStringList &Order = SampleMembers, const QString &Kind = "年终",
                     const QString &Analysis = "2012年", const QStringList &Compare = {"2011年"})
    {
        TAnalysisContext &ctx = analysisContext();
        ctx.FillPeriods(Kind, Analysis, Compare);
        ctx.ClearEnabledLists();
        ctx.LoadEnabledExhibits();
        const QHash<QString, QString> names{{"100011", M1}, {"100012", M2}, {"100013", M3}};
        TItem codes, shown;
        for (const QString &code : Order) {
            codes << code;
            shown << names.value(code);
        }
        // Two parallel lists: index 0 holds the codes, index 1 the names shown, and position i in
        // both is the same member. They must be filled in step, or figures appear under another
        // member's name.
        ctx.MemberUnits = {codes, shown};
        ctx.MemberUnitsAlt = ctx.MemberUnits;
        // Runs after FillPeriods because it passes on the context's cumulative mode, which goes
        // with the kind of period that was just set.
        CacheGroupStatements(QStringList{SampleCode} + SampleMembers, ctx.CumulativeMode);
    }

    // A test group T100 of members M1..Mn ("甲", "乙", …), year ends 2012 against 2011.
    void TestGroup(int Members)
    {
        TAnalysisContext &ctx = analysisContext();
        ctx.CurCorpCode = QStringLiteral("T100");
        ctx.CurCorpName = QStringLiteral("测试集团");
        ctx.FillPeriods(QStringLiteral("年终"), QStringLiteral("2012年"), {QStringLiteral("2011年")});
        TItem codes, names;
        for (int i = 0; i < Members; ++i) {
            codes << QStringLiteral("M%1").arg(i + 1);
            // Consecutive code points give each index its own name. Tests fetch the names through
            // Name() instead of spelling them out, so a change here does not touch their
            // expectations.
            names << QString(QChar(0x7532 + i)); // 甲, 申, ...: distinct names
        }
        ctx.MemberUnits = {codes, names};
        ctx.MemberUnitsAlt = ctx.MemberUnits;
        // A non-empty entry switches an exhibit on. With all of them on, a test clears the one
        // entry it is about, for example table 31 or chart 83; calling TestGroup again switches
        // everything back on.
        for (int k = 1; k <= 60; ++k)
            ctx.TableEnabled[size_t(k)] = "A";
        for (int k = 1; k <= 99; ++k)
            ctx.ChartEnabled[size_t(k)] = "A";
    }
    // Must follow the last change to the rows. The tests that alter figures with an SQL update
    // call it again before they read, since the breakdowns would otherwise work from the figures
    // cached earlier.
    void Cache() { CacheGroupStatements(QStringList{"T100"} + analysisContext().MemberUnits.value(0), false); }

    // Writes one row for 2012 and one for 2011, with the code doubling as the item name. A value
    // of 0 still creates a row, which is not the same as having no row: the tests on empty cells
    // and on years without rows depend on that difference.
    static void Values(const QString &Table, const QString &Company, const char *Code, double Current, double Previous)
    {
        insertStatementRow({Table, Company, "2012", Code, Code, {{"fd_year", Current}}});
        insertStatementRow({Table, Company, "2011", Code, Code, {{"fd_year", Previous}}});
    }
    static QString Name(int I) { return analysisContext().MemberUnits[1][I]; }

    // Every run made here writes to m_writer, so tables pile up over a test. Later checks
    // therefore look at Tables.back() or compare the count before and after a call.
    TDetailRun Run(bool Gross = false) { return TDetailRun{m_writer, analysisContext(), "3", Gross}; }
    TableWriter m_writer;
};

TEST_P(MemberUnitsTest, HistorySentencesOfTheMembersThatHaveTheItem)
{
    TAnalysisContext &ctx = analysisContext();
    // 100013 has no selling expenses: it is second here and is passed over.
    SampleGroup({"100011", "100013", "100012"});
    const QString selling = UnitItemHistoryText("销售费用", "414506", ctx);
    // The expected text is put together with ChangeSentence, so the test fixes which members
    // appear, their order and their figures, but not the wording. The colon after the lead-in is
    // the ASCII one here, while AdminExpenseUnitText uses the full-width one.
    EXPECT_EQ(selling, "从各单位来看:" + ChangeSentence(M1, "销售费用", 320, 280, false, ctx)
                           + ChangeSentence(M2, "销售费用", 230, 210, false, ctx));
    EXPECT_TRUE(selling.contains(M1 + "2012年销售费用")) << selling.toStdString();
    EXPECT_FALSE(selling.contains(M3));
    // The call leaves the name of the statement table it read in the context: db_lirf for year
    // ends, and db_lirfc for the cumulative case at the end of this test.
    EXPECT_EQ(ctx.CurTableName, "db_lirf");
    // No member with the item: nothing at all, not the bare lead-in.
    EXPECT_EQ(UnitItemHistoryText("无此项", "999999", ctx), "");

    // The band conclusion gets every member, the one without the item too.
    TChangeConclusion expected;
    expected.SetSubject("单位");
    expected.SetThresholds({0.05, 0.2, -0.05, -0.2});
    // Names and both value lists follow the group's order, here with 100013 in the middle. The
    // member without the item enters as 0 against 0 instead of being skipped as in the sentences
    // above.
    expected.SetNames({M1, M3, M2});
    expected.SetCurrentValues({320, 0, 230});
    expected.SetPreviousValues({280, 0, 210});
    QString text;
    expected.Generate(text);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(UnitChangeConclusionText("414506", ctx), text);

    // One member, in cumulative mode: the figures of db_lirfc (2012年1-6月 against 2011年12月 ... ).
    SampleGroup({"100012"}, "月份累计", "2012年06月", {"2012年03月"});
    EXPECT_EQ(UnitItemHistoryText("管理费用", "414502", ctx),
              "从各单位来看:" + ChangeSentence(M2, "管理费用", 200, 100, false, ctx));
    EXPECT_EQ(ctx.CurTableName, "db_lirfc");
}

TEST_P(MemberUnitsTest, ContributionSentencesTakeTheMembersWithACurrentFigure)
{
    TestGroup(3);
    Values("db_lirf", "M1", "p05", 50, 40);
    Values("db_lirf", "M2", "p05", 0, 10);
    Values("db_lirf", "M3", "p05", 30, 20);
    // The group's own figure of 100 differs from the members' sum of 80, so a total taken from the
    // wrong place would change the expected sentence.
    Values("db_lirf", "T100", "p05", 100, 80);
    Cache();
    TAnalysisContext &ctx = analysisContext();
    TProfferToCorp builder(DetailNarrativeSettings(ctx));
    builder.SetSubject("单位");
    builder.SetItemName("五号产品收入");
    builder.SetCorpName("测试集团");
    // M2 is missing from names and values because its current figure is 0, even though it had 10
    // the year before. The total of 80 is 50 + 30, the sum of the members taken.
    builder.SetNames({Name(0), Name(2)});
    builder.SetValues({50, 30});
    builder.SetTotal(80);
    QString expected;
    builder.Generate(expected);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(UnitContributionText("五号产品收入", "p05", ctx), expected);
    // The same names, values and total go through the builder's other generator, so the
    // composition text has to select its members exactly as the contribution text does.
    builder.GeneratePositiveList(expected);
    EXPECT_EQ(UnitCompositionText("五号产品收入", "p05", ctx), expected);
    // The growth sentence reads the members' totals of both periods.
    const QString growth = UnitGrowthContributionText("五号产品收入", "p05", ctx);
    // M1 grew by 10, from 40 to 50, and is named. M2 fell by 10, from 10 to 0, and must not be
    // named among those that contribute to the growth.
    EXPECT_TRUE(growth.contains(Name(0))) << growth.toStdString();
    EXPECT_FALSE(growth.contains(Name(1))) << growth.toStdString();

    // Members without any rows: no names, no sentence.
    TestGroup(2);
    // The codes are replaced without caching again, so neither X1 nor X2 has a figure. Both
    // functions must then return an empty string, not a lead-in without members.
    analysisContext().MemberUnits = {{"X1", "X2"}, {"无一", "无二"}};
    EXPECT_EQ(UnitContributionText("五号产品收入", "p05", ctx), "");
    EXPECT_EQ(UnitItemHistoryText("五号产品收入", "p05", ctx), "");
}

TEST_P(MemberUnitsTest, MemberChartsAndWhatTheyLeaveOut)
{
    TAnalysisContext &ctx = analysisContext();
    SampleGroup({"100011", "100012", "100013"}, "年终", "2012年", {"2011年", "2010年"});
    // Bars: a series per period, oldest first.
    ASSERT_FALSE(UnitItemChangeChart("414502", "分单位管理费用增减变化图(万元)", ctx).isNull());
    // The comparison periods were given newest first, 2011 and then 2010. The bars turn them
    // round, so row 0 is 2010 and row 2 is 2012.
    EXPECT_EQ(Charts.last().SeriesNames, QStringList({"2010年", "2011年", "2012年"}));
    EXPECT_EQ(Charts.last().Labels, QStringList({M1, M2, M3}));
    EXPECT_EQ(RowOf(Charts.last(), 0), QList<double>({400, 350, 250}));
    EXPECT_EQ(RowOf(Charts.last(), 2), QList<double>({480, 400, 270}));
    // A member without the item is left out of the bars.
    ASSERT_FALSE(UnitItemChangeChart("414506", "t", ctx).isNull());
    EXPECT_EQ(Charts.last().Labels, QStringList({M1, M2}));

    // Selling-expense pie in 元: members and the group's remainder all ten thousand times larger; the
    // group's selling expenses take in its old 经营费用 (720 + 450), as pre-processing merges them.
    ctx.SetMoneyUnit("元");
    ASSERT_FALSE(SellingExpenseUnitChart("分单位销售费用构成图(元)", ctx).isNull());
    EXPECT_EQ(Charts.last().Labels, QStringList({M1, M2, "其它"}));
    // The remainder is worked out in 万元 and then scaled like the members: 720 + 450 = 1170, less
    // 320 and 230, leaves 620, which is 6,200,000 元.
    EXPECT_EQ(RowOf(Charts.last()), QList<double>({3200000, 2300000, (720 + 450 - 320 - 230) * 10000.0}));
    // The pie lists its periods newest first, the reverse of the bars, so its row 0 holds the
    // figures of 2012.
    EXPECT_EQ(Charts.last().SeriesNames, QStringList({"2012年", "2011年", "2010年"}));
    ctx.SetMoneyUnit("万元");
    // The pies wait for their switch.
    ctx.ChartEnabled[83].clear();
    // Counting the requests shows that nothing was sent to the chart engine at all; the null
    // result alone would not prove that.
    const int drawn = int(Charts.size());
    EXPECT_TRUE(SellingExpenseUnitChart("t", ctx).isNull());
    EXPECT_EQ(Charts.size(), drawn);

    // No comparison period: no member is taken.
    ctx.ComparePeriodCount = 0;
    EXPECT_TRUE(UnitItemChangeChart("414502", "t", ctx).isNull());
}

TEST_P(MemberUnitsTest, NegativeFinancialExpensesAndAnEmptyOldestCellDrawNothing)
{
    TestGroup(2);
    Values("db_lirf", "M1", "414593", 20, 15);
    // One negative current figure is enough to stop the whole pie, since a slice cannot be
    // negative. The group's 30 would otherwise leave a remainder of 30 − (20 − 5) = 15.
    Values("db_lirf", "M2", "414593", -5, 10);
    Values("db_lir", "T100", "414593", 30, 30);
    // Here the first member stays in, because it has 10 in 2012, but its cell for the oldest
    // period is 0, and the chart is not drawn. For p08 the first member is dropped beforehand, so
    // the first cell is M2's 10 and the chart appears.
    Values("db_lirf", "M1", "p07", 10, 0); // no figure in the oldest period
    Values("db_lirf", "M2", "p07", 10, 10);
    Values("db_lirf", "M1", "p08", 0, 0); // the first member has none at all: it is dropped
    Values("db_lirf", "M2", "p08", 10, 10);
    Cache();
    TAnalysisContext &ctx = analysisContext();
    EXPECT_TRUE(FinancialExpenseUnitChart("分单位财务费用构成图(万元)", ctx).isNull());
    EXPECT_TRUE(UnitItemChangeChart("p07", "t", ctx).isNull());
    ASSERT_FALSE(UnitItemChangeChart("p08", "t", ctx).isNull());
    EXPECT_EQ(Charts.last().Labels, QStringList({Name(1)}));
    // A remainder of 1e-10 or less is no slice: here the 3.6e-15 that 30.3 − (10.1 + 20.2) leaves.
    Tdm::ExecSQL("update db_lirf set fd_year = 10.1 where fd_comcode = 'M1' and fd_code = '414593' and fd_date = '2012'");
    // This also replaces the −5 that stopped the pie above, so the second attempt tests nothing
    // but the tiny remainder.
    Tdm::ExecSQL("update db_lirf set fd_year = 20.2 where fd_comcode = 'M2' and fd_code = '414593' and fd_date = '2012'");
    Tdm::ExecSQL("update db_lir set fd_year = 30.3 where fd_comcode = 'T100' and fd_code = '414593' and fd_date = '2012'");
    Cache();
    ASSERT_FALSE(FinancialExpenseUnitChart("t", ctx).isNull());
    EXPECT_EQ(Charts.last().Labels, QStringList({Name(0), Name(1)}));
}

// A year in which no member has rows of the breakdown is left out of the members' bars, not drawn
// at 0; the chart opens with the first year that has them.
TEST_P(MemberUnitsTest, AYearWithoutMemberRowsHasNoBars)
{
    TestGroup(2);
    Values("db_lirf", "M1", "p07", 10, 8);
    Values("db_lirf", "M2", "p07", 12, 9);
    Values("db_lirf", "M1", "c07", 6, 5);
    Values("db_lirf", "M2", "c07", 7, 6);
    TAnalysisContext &ctx = analysisContext();
    // Asks for 2010 as well, although Values wrote rows for 2012 and 2011 alone. No member has a
    // row for 2010, which drops the year; a row holding 0, as for p07 in the test above, stops the
    // chart instead.
    ctx.FillPeriods("年终", "2012年", {"2011年", "2010年"});
    Cache();
    ASSERT_FALSE(UnitItemChangeChart("p07", "t", ctx).isNull());
    EXPECT_EQ(Charts.last().SeriesNames, QStringList({"2011年", "2012年"}));
    EXPECT_EQ(RowOf(Charts.last(), 0), QList<double>({8, 9}));
    ASSERT_FALSE(UnitGrossMarginChangeChart("t", false, "db_lirf_list", {"p07", "", "c07", ""}, Run(true)).isNull());
    EXPECT_EQ(Charts.last().SeriesNames, QStringList({"2011年", "2012年"}));
    // Row 1 is 2012, revenue less cost for each member: 10 − 6 = 4 and 12 − 7 = 5. A year dropped
    // from the revenue has to be dropped from the cost too, or the columns would no longer match.
    EXPECT_EQ(RowOf(Charts.last(), 1), QList<double>({4, 5}));
}

TEST_P(MemberUnitsTest, ChangeTablesByMember)
{
    TestGroup(3);
    Values("db_lirf", "M1", "414506", 50, 40);
    Values("db_lirf", "M2", "414506", 0, 20); // only a previous figure
    Values("db_lirf", "M3", "414506", 0, 0);  // none at all: no row
    // The group's expense is stored in db_lir while the members' figures are in db_lirf. The share
    // column divides by this 100, so M1 gets 50 / 100 = 50.00%.
    Values("db_lir", "T100", "414506", 100, 90);
    Cache();
    UnitChangeTable("414506", "下属单位销售费用增减变化表(万元)", Run());
    ASSERT_EQ(m_writer.Tables.size(), 1u);
    const TableWriter::Table &t = m_writer.Tables[0];
    EXPECT_EQ(t.Headers, QStringList({"单位", "2012年", "2011年", "增减额", "增减率", "占比例"}));
    EXPECT_EQ(t.Sort, "1");
    ASSERT_EQ(t.Data.rowCount(), 2);
    EXPECT_EQ(t.Row(0), QStringList({Name(0), "50.00", "40.00", "10.00", "25.00%", "50.00%"}));
    // A member with a previous figure alone keeps its row: 0 − 20 = −20, a change of −100.00% and
    // a share of 0.00%. A row is dropped only when both figures are 0, as for M3.
    EXPECT_EQ(t.Row(1), QStringList({Name(1), "0.00", "20.00", "-20.00", "-100.00%", "0.00%"}));

    // Against the members' total, and only with its switch; a total of 0 leaves every share N/A.
    UnitItemChangeTable("414506", "t", Run());
    // UnitItemChangeTable divides by the members' sum, 50 + 0 + 0, so M1 now has 100.00% where the
    // group's 100 gave 50.00%.
    EXPECT_EQ(m_writer.Tables.back().Row(0).last(), "100.00%");
    // Without a condition on the date this sets both years of the group to 0. The members' rows
    // stay as they are, so the table keeps its two rows and only the shares lose their divisor.
    Tdm::ExecSQL("update db_lir set fd_year = 0 where fd_comcode = 'T100'");
    Cache();
    UnitChangeTable("414506", "t", Run());
    EXPECT_EQ(m_writer.Tables.back().Column(5), QStringList({"N/A", "N/A"}));
    analysisContext().TableEnabled[31].clear();
    const size_t tables = m_writer.Tables.size();
    UnitItemChangeTable("414506", "t", Run());
    EXPECT_EQ(m_writer.Tables.size(), tables);
}

TEST_P(MemberUnitsTest, GrossMarginByMemberInTextChartsAndTables)
{
    TAnalysisContext &ctx = analysisContext();
    SampleGroup();
    // Revenue code and name, then cost code and name. The margin is the first code's figure less
    // the third's.
    const TGrossMarginItem line{"p01", "数控机床收入", "c01", "数控机床成本"};
    const QString margins = UnitGrossMarginHistoryText("数控机床毛利", false, "db_lirf_list", line, Run(true));
    EXPECT_EQ(margins, "从各单位来看:" + ChangeSentence(M1, "数控机床毛利", 2600, 2100, false, ctx)
                           + ChangeSentence(M2, "数控机床毛利", 600, 500, false, ctx)
                           + ChangeSentence(M3, "数控机床毛利", 350, 350, false, ctx));
    // One comparison period: 单位 and two groups of two, the oldest change N/A; the group first.
    UnitGrossMarginTable("数控机床毛利变化表(万元)", false, "db_lirf_list", line, false, Run(true));
    ASSERT_EQ(m_writer.Tables.size(), 1u);
    const TableWriter::Table &t = m_writer.Tables[0];
    EXPECT_EQ(t.Headers, QStringList({"单位", "2012年", "2011年"}));
    EXPECT_EQ(t.SubHeaders, QStringList({"实际数表", "增长率"}));
    ASSERT_EQ(t.Data.rowCount(), 4);
    // The 合计 row is not the sum of the rows below it: the members' margins come to 2,600 + 600 +
    // 350 = 3,550. The growth is 4,200 / 3,400 − 1 = 23.53%, and the oldest period has nothing to
    // be compared with, hence N/A.
    EXPECT_EQ(t.Row(0), QStringList({"合计", "4,200.00", "23.53%", "3,400.00", "N/A"}));
    EXPECT_EQ(t.Row(1), QStringList({M1, "2,600.00", "23.81%", "2,100.00", "N/A"}));
    UnitGrossMarginTable("数控机床毛利率变化表", true, "db_lirf_list", line, true, Run(true));
    EXPECT_EQ(m_writer.Tables.back().SubHeaders, QStringList({"实际数表", "增百分点"}));
    // For rates the change is a difference in percentage points, 30.59 − 30.00 = 0.59, not a
    // relative growth. The sub-header changes with it, from 增长率 to 增百分点.
    EXPECT_EQ(m_writer.Tables.back().Row(1), QStringList({M1, "30.59%", "0.59", "30.00%", "N/A"}));

    // A member without revenue has no rate row, no rate sentence, and spoils the rate chart.
    const TGrossMarginItem odd{"p0102", "", "c0102", ""};
    // X9 has no statement rows, so its revenue is 0 and a rate would mean dividing by zero. The
    // checks below all run with this pair of members.
    ctx.MemberUnits = {{"100011", "X9"}, {M1, "无收入"}};
    UnitGrossMarginTable("t", true, "db_lirf_list", odd, true, Run(true));
    EXPECT_EQ(m_writer.Tables.back().Column(0), QStringList({"合计", M1}));
    EXPECT_FALSE(UnitGrossMarginHistoryText("t", true, "db_lirf_list", odd, Run(true)).contains("无收入"));
    EXPECT_TRUE(UnitGrossMarginChangeChart("t", true, "db_lirf_list", odd, Run(true)).isNull());
    // The chart of the margins themselves is held back as well, although it needs no division by
    // revenue.
    EXPECT_TRUE(UnitGrossMarginChangeChart("t", false, "db_lirf_list", odd, Run(true)).isNull());
}

TEST_P(MemberUnitsTest, ExpenseRatioTableRanksAndNamesTheThreeHighest)
{
    // Ratios 5 %, 12.5 %, 2 %, 10 %, 8 % of the sales revenue (the p1____ lines).
    TestGroup(5);
    // Only the names change, the codes stay M1 to M5. They are dealt out so that the ranking by
    // ratio, 12.5, 10, 8, 5, 2, reads 甲乙丙丁戊 and a wrong order is easy to spot.
    analysisContext().MemberUnits[1] = {"丁", "甲", "戊", "乙", "丙"};
    const double expenses[] = {5, 12.5, 2, 10, 8};
    for (int i = 0; i < 5; ++i) {
        const QString m = QStringLiteral("M%1").arg(i + 1);
        Values("db_lirf", m, "414506", expenses[i], 1);
        // Sales revenue is the sum of both lines: 60 + 40 = 100 for 2012 and 10 + 10 = 20 for
        // 2011. An expense of 1 in 2011 therefore gives the 5.00% in the last column.
        Values("db_lirf", m, "p10001", 60, 10);
        Values("db_lirf", m, "p10002", 40, 10);
        // Were this line counted as sales revenue, 甲 would come to 12.5 / 1099, about 1.1%,
        // instead of 12.50%.
        Values("db_lirf", m, "p01", 999, 999); // no sales line
    }
    Cache();
    EXPECT_EQ(SellingExpenseRatioText(Run()),
              "从各单位销售费用占销售收入比例来看，占比较大的前几位公司是：甲销售费用占销售收入比例为12.50%、"
              "乙销售费用占销售收入比例为10.00%、丙销售费用占销售收入比例为8.00%，应当对这些公司销售费用的合理性予以关注。");
    ASSERT_EQ(m_writer.Tables.size(), 1u);
    const TableWriter::Table &t = m_writer.Tables[0];
    EXPECT_EQ(t.Title, "下属单位销售费用占销售收入比例增减变化情况表---单位(万元)");
    EXPECT_EQ(t.SubHeaders, QStringList({"销售费用", "占销售收入比例"}));
    // Ranked rows, kept in that order by the writer.
    EXPECT_EQ(t.Sort, "1");
    EXPECT_EQ(t.Column(2), QStringList({"12.50%", "10.00%", "8.00%", "5.00%", "2.00%"}));
    EXPECT_EQ(t.Row(0), QStringList({"甲", "12.50", "12.50%", "1.00", "5.00%"}));

    // 指标报告 keeps the sentence to itself; the switch keeps the table.
    TDetailRun indicator = Run();
    indicator.IndicatorReport = true;
    EXPECT_EQ(SellingExpenseRatioText(indicator), "");
    analysisContext().TableEnabled[32].clear();
    const size_t tables = m_writer.Tables.size();
    // With the switch off the sentence goes as well as the table, even though the figures are all
    // still cached.
    EXPECT_EQ(SellingExpenseRatioText(Run()), "");
    EXPECT_EQ(m_writer.Tables.size(), tables);
}

TEST_P(MemberUnitsTest, ElevenMembersOrTwoComparisonPeriodsGetTheTableAlone)
{
    TestGroup(11);
    for (int i = 0; i < 11; ++i) {
        const QString m = QStringLiteral("M%1").arg(i + 1);
        Values("db_lirf", m, "414502", i + 1, 1);
        Values("db_lirf", m, "p10001", 100, 100);
    }
    Cache();
    // Five members get the sentence in the test above, eleven do not. The table still lists all
    // eleven.
    EXPECT_EQ(AdminExpenseRatioText(Run()), "");
    ASSERT_EQ(m_writer.Tables.size(), 1u);
    EXPECT_EQ(m_writer.Tables[0].Data.rowCount(), 11);
    EXPECT_EQ(m_writer.Tables[0].Title, "下属单位管理费用占销售收入比例增减变化情况表---单位(万元)");
    EXPECT_EQ(AdminExpenseUnitTableText(Run()), "");

    TestGroup(4);
    analysisContext().FillPeriods("年终", "2012年", {"2011年", "2010年"});
    EXPECT_EQ(AdminExpenseRatioText(Run()), "");
    EXPECT_EQ(m_writer.Tables.back().Headers, QStringList({"单位", "2012年", "2011年", "2010年"}));
    // Seven fields: the unit, then expense and ratio for each of three periods. No rows were
    // inserted for this second group, so only the layout is checked.
    EXPECT_EQ(m_writer.Tables.back().Data.fieldCount(), 7);
}

TEST_P(MemberUnitsTest, AdministrativeExpensesByMember)
{
    // Shares of the group's 100: 30, 25, 20, 20, 5; the third and fourth tie.
    TestGroup(5);
    const double cur[] = {20, 30, 5, 25, 20};
    const double prev[] = {10, 0, 5, 20, 25};
    for (int i = 0; i < 5; ++i)
        Values("db_lirf", QStringLiteral("M%1").arg(i + 1), "414502", cur[i], prev[i]);
    Values("db_lir", "T100", "414502", 100, 90);
    Cache();
    const QString text = AdminExpenseUnitTableText(Run());
    // Ranked by current figure: 30, 25, 20, 20. The two units at 20 keep their order in the group,
    // Name(0) before Name(4), and the one with 5 is not named.
    EXPECT_EQ(text, "从集团公司整体范围来看，管理费用占集团公司比例前几位的单位是" + Name(1) + "、" + Name(3) + "、" + Name(0)
                        + "、" + Name(4) + "，这些公司是集团公司管理费用的控制的主要对象。");
    ASSERT_EQ(m_writer.Tables.size(), 1u);
    const TableWriter::Table &t = m_writer.Tables[0];
    EXPECT_EQ(t.Title, "下属单位管理费用变化表---单位(万元)");
    EXPECT_EQ(t.Sort, "1");
    // The member had nothing the year before, so its growth rate has no base and shows N/A, while
    // its share of the group is still worked out: 30 / 100.
    EXPECT_EQ(t.Row(0), QStringList({Name(1), "30.00", "0.00", "N/A", "30.00%"}));
    EXPECT_EQ(t.Row(2), QStringList({Name(0), "20.00", "10.00", "100.00%", "20.00%"}));

    // The pie: every member and the group's remainder (none here: they add up to 100).
    ASSERT_FALSE(AdminExpenseUnitChart(analysisContext()).isNull());
    EXPECT_EQ(Charts.last().Title, "分单位管理费用构成图");
    EXPECT_EQ(Charts.last().Labels, QStringList({Name(0), Name(1), Name(2), Name(3), Name(4)}));
    Tdm::ExecSQL("update db_lir set fd_year = 120 where fd_comcode = 'T100' and fd_date = '2012'");
    Cache();
    // The group's 120 less the members' 100 leaves 20 for 其它. The picture itself is ignored here;
    // the recorded request is what gets checked.
    AdminExpenseUnitChart(analysisContext());
    EXPECT_EQ(Charts.last().Labels.last(), "其它");
    EXPECT_NEAR(double(Charts.last().Data[0].last()), 20, 1e-9);

    // The change paragraph tells every member by its own thresholds.
    const QString change = AdminExpenseUnitText(analysisContext());
    EXPECT_TRUE(change.startsWith("从各单位来看：")) << change.toStdString();
    // The call leaves the analysis year in the context's parameters; code that sets ParamCodes
    // beforehand cannot count on its value afterwards.
    EXPECT_EQ(analysisContext().ParamCodes[0], "2012");
}

TEST_P(MemberUnitsTest, SubItemsOfAnExpenseItem)
{
    // A group without members: sub-items belong to the group's own statement, so Cache loads T100
    // alone.
    TestGroup(0);
    // Adds one node to the item tree. Parent 0 marks a top item, so X has four sub-items and Y has
    // two.
    const auto tree = [](int Self, int Parent, const char *Code, const char *Name) {
        Tdm::ExecSQL("insert into Db_common_list (Fd_selfID, fd_ParaentID, fd_code, fd_name, Fd_Type, fd_comcode, "
                     "Fd_checked) values (?, ?, ?, ?, '1', 'T100', 'a')",
                     {Self, Parent, QString::fromUtf8(Code), QString::fromUtf8(Name)});
    };
    tree(1, 0, "X", "其他费用");
    // The number in front is part of the stored name; the chart's legend and the sentence must
    // show 甲费 without it.
    tree(2, 1, "X1", "1、甲费");
    tree(3, 1, "X2", "乙费");
    tree(4, 1, "X3", "丙费");
    tree(5, 1, "X4", "丁费");
    tree(6, 0, "Y", "两项费用");
    tree(7, 6, "Y1", "子一");
    tree(8, 6, "Y2", "子二");
    // Rates 50 %, −5 %, 20 %, −10 %.
    Values("Db_common", "T100", "X1", 15, 10);
    Values("Db_common", "T100", "X2", 19, 20);
    Values("Db_common", "T100", "X3", 12, 10);
    Values("Db_common", "T100", "X4", 9, 10);
    Values("Db_common", "T100", "Y1", 20, 10);
    Values("Db_common", "T100", "Y2", 20, 10);
    Cache();
    TAnalysisContext &ctx = analysisContext();
    ASSERT_FALSE(SubItemGrowthChart("X", "db_common_list", ctx).isNull());
    // This reference points into Charts and is finished with before the next chart is requested,
    // which could move the list's elements.
    const TChartRequest &chart = Charts.last();
    // Only the sub-items that grew are drawn, fastest first, so there are two lines although the
    // title speaks of three. Sub-items are the series and periods the labels, the other way round
    // from the members' bars.
    EXPECT_EQ(chart.SeriesNames, QStringList({"甲费", "丙费"}));
    EXPECT_EQ(chart.Labels, QStringList({"2011年", "2012年"}));
    EXPECT_EQ(RowOf(chart, 0), QList<double>({10, 15}));
    EXPECT_EQ(chart.Title, "其他费用下属项目中增长最快的三个项目变化趋势图");
    EXPECT_EQ(chart.Kind, 1);
    // Both sub-items of Y doubled, yet there is no chart. X also ends up with two lines, but picks
    // them from four sub-items.
    EXPECT_TRUE(SubItemGrowthChart("Y", "db_common_list", ctx).isNull());

    const QString text = SubItemChangeText("X", "db_common_list", ctx);
    EXPECT_TRUE(text.startsWith("从各项目来看：甲费")) << text.toStdString();
    EXPECT_EQ(ctx.ParamCodes[0], "2012");
}

TEST_P(MemberUnitsTest, DetailItemOfAGroupHasItsMemberAndSubItemParts)
{
    SampleGroup();
    RecordingWriter writer;
    const TDetailRun run{writer, analysisContext(), "3", false};
    AnalyseDetailItem("p01", "db_lirf_list", "    1.", run);
    const QStringList calls = writer.Calls;
    const qsizetype at = calls.indexOf("L:各单位变化情况");
    // indexOf gives −1 when the heading is missing. Stopping here prints the recorded calls and
    // keeps the offsets below from pointing at unrelated entries.
    ASSERT_GE(at, 0) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls.value(at + 1).startsWith("P:从各单位来看:" + M1)) << calls.value(at + 1).toStdString();
    EXPECT_EQ(calls.mid(at + 2, 2), QStringList({"C:分单位数控机床收入增减变化图(万元)", "T:分单位数控机床收入增减变化表(万元)"}));
    EXPECT_EQ(calls.value(at + 4), "L:各单位的贡献");
    EXPECT_EQ(calls.value(at + 6), "C:各单位数控机床收入的贡献图(万元)");
    EXPECT_EQ(calls.value(at + 7), "L:各单位增长的贡献");
    // The member block closes the section: heading, paragraph, chart and table, then heading,
    // paragraph and chart, then heading and paragraph make nine calls, and nothing may follow
    // them.
    EXPECT_EQ(calls.size(), at + 9);

    // Without members the section ends with its composition part.
    analysisContext().MemberUnits.clear();
    writer.Calls.clear();
    AnalyseDetailItem("p01", "db_lirf_list", "    1.", run);
    EXPECT_FALSE(writer.Calls.contains("L:各单位变化情况"));

    // An expense item with sub-items: its sub-item paragraph and chart.
    writer.Calls.clear();
    AnalyseDetailItem("414502", "db_guanlify_list", "    1.", run);
    const qsizetype sub = writer.Calls.indexOf("L:管理费用明细项目分析");
    ASSERT_GE(sub, 0) << writer.Calls.join('\n').toStdString();
    EXPECT_TRUE(writer.Calls.value(sub + 1).startsWith("P:从各项目来看")) << writer.Calls.value(sub + 1).toStdString();
    EXPECT_EQ(writer.Calls.value(sub + 2), "C:管理费用下属项目中增长最快的三个项目变化趋势图");
    // A sub-item without sub-items of its own has no such part.
    writer.Calls.clear();
    AnalyseDetailItem("41450201", "db_guanlify_list", "    （1）", run);
    EXPECT_FALSE(writer.Calls.join('\n').contains("明细项目分析")) << writer.Calls.join('\n').toStdString();
}

TEST_P(MemberUnitsTest, GrossMarginSectionOfAGroup)
{
    SampleGroup({"100011", "100012", "100013"}, "年终", "2012年", {"2011年", "2010年"});
    RecordingWriter writer;
    const TDetailRun run{writer, analysisContext(), "3", true};
    AnalyseGrossMargin({"p02"}, {"    2."}, "db_lirf_list", run);
    const QStringList calls = writer.Calls;
    const qsizetype at = calls.indexOf("H3:各单位毛利及毛利率");
    // Five calls of the group's own margin come before the member block. The checks below use
    // fixed positions, so a call added to that first part shifts all of them.
    ASSERT_EQ(at, 5) << calls.join('\n').toStdString();
    EXPECT_TRUE(calls.value(6).startsWith("P:从各单位来看:" + M1)) << calls.value(6).toStdString();
    EXPECT_TRUE(calls.value(7).contains("通用机械毛利率"));
    // Position 13 is compared with itself here because its wording is checked separately below;
    // the list still fixes its place and the total of fifteen calls.
    EXPECT_EQ(calls.mid(8), QStringList({"C:各单位通用机械毛利变化图(万元)", "C:各单位通用机械毛利率变化图(%)",
                                         "T:通用机械毛利变化表(万元)", "T:通用机械毛利率变化表", "H3:各单位毛利贡献",
                                         calls.value(13), "C:分单位通用机械毛利贡献图(万元)"}));
    EXPECT_TRUE(calls.value(13).startsWith("P:")) << calls.value(13).toStdString();
    // M2 has the largest margin, 1300 of 650 + 1300 + 300 = 2250, so the contribution paragraph
    // has to name it.
    EXPECT_TRUE(calls.value(13).contains(M2)) << calls.value(13).toStdString();
    // The pie of the margins: members only, they make up the whole.
    EXPECT_EQ(Charts.last().Labels, QStringList({M1, M2, M3}));
    EXPECT_EQ(RowOf(Charts.last()), QList<double>({650, 1300, 300}));

    // The sample group's revenue detail list never gets the member block.
    writer.Calls.clear();
    AnalyseGrossMargin({"p02"}, {"    2."}, "db_shouru_list", run);
    EXPECT_FALSE(writer.Calls.join('\n').contains("各单位"));
}

// Runs each test once for every database engine that testEngines() returns, with the engine in the
// test's name, so expectations here must hold for all of them.
INSTANTIATE_TEST_SUITE_P(Engines, MemberUnitsTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
