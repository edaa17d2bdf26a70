// User-defined budget subjects: the value-kind rule applied to each operand of an item, indicator
// or object, the figures, months and periods of a subject, the saved choice, and the charts and
// grids made of the figures.
#include "analysis/analysis_context.h"
#include "analysis/delphi_format.h"
#include "budget/budget_object_exhibits.h"
#include "budget/budget_objects.h"
#include "exhibits/chart_request.h"
#include "factor/analysis_objects.h"
#include "factor/factor_periods.h"
#include "shell/current_user.h"
#include "shell/data_module.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One operand of a formula: the item code, then the table after the @, then the period mark. The
// tests join such operands with + or * to build longer formulas.
const QString Item = QStringLiteral("400001@db_lir<basep>");

// Evaluates formulas and subjects for company C1 in May 2012 against a handful of cells written by
// SetUp. Each value kind has its own figure, so reading a wrong table, year or column gives a
// number that no other kind would explain.
class BudgetObjectTest : public ::testing::TestWithParam<appserver::Engine> {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TestDatabase>(GetParam());
        m_db->start();
        CurUser() = FuserInf{};
        // MoneyObject stores its objects under the same user id, 7.
        CurUser().Id = 7;
        analysisContext() = TAnalysisContext{};
        analysisContext().ApplyShownDefaults();
        analysisContext().CurCorpCode = QStringLiteral("C1");
        analysisContext().CurCorpName = QStringLiteral("甲公司");
        // The unit changes what is shown, not what is evaluated: a stored 100 still evaluates to
        // 100 here. The charts and grids below multiply by 10,000 for 元, while 万元 shows the stored
        // figure as it is.
        analysisContext().SetMoneyUnit(QStringLiteral("元"));
        // Item 400001 in May 2012 and each table a kind reads, every figure different.
        const QString may = QStringLiteral("fd_month5");
        // 400002 exists only in db_lir, for both years, so its running totals and budgets come out
        // as 0.
        SetStatementCells("db_lir", "C1", "2012", {{"400001", 100}, {"400002", 10}}, may);
        SetStatementCells("db_lirc", "C1", "2012", {{"400001", 60}}, may);
        SetStatementCells("db_lir", "C1", "2011", {{"400001", 80}, {"400002", 8}}, may);
        SetStatementCells("db_lirc", "C1", "2011", {{"400001", 30}}, may);
        SetStatementCells("db_liry", "C1", "2012", {{"400001", 40}}, may);
        SetStatementCells("db_liryc", "C1", "2012", {{"400001", 90}}, may);
        // Without a column argument the year column is filled. Kind 6 then reads 500 as the annual
        // budget of 2012, and kind 7 reads 70 as the year end of 2011.
        SetStatementCells("db_liry", "C1", "2012", {{"400001", 500}});
        SetStatementCells("db_lir", "C1", "2011", {{"400001", 70}});
    }
    void TearDown() override
    {
        // Context and user are global, so both go back to their defaults for the next test.
        analysisContext() = TAnalysisContext{};
        CurUser() = FuserInf{};
        m_db.reset();
    }

    static long double kind(const QString &Formula, int Kind, QString *Valued = nullptr)
    {
        // The evaluator needs somewhere to write the formula with its figures filled in. A local
        // takes it, and it is passed on only when the caller asked for it.
        QString valued;
        const long double v = EvaluateBudgetObject(Formula, QStringLiteral("C1"), QStringLiteral("2012"),
                                                   QStringLiteral("fd_month5"), valued, Kind);
        if (Valued)
            *Valued = valued;
        return v;
    }

    // An analysis object in 元 of the user, as a subject.
    static TBudgetSubject MoneyObject(const QString &Name, const QString &CodedFormula, const QString &DisplayFormula)
    {
        TAnalysisObject o;
        o.Name = Name;
        o.CodedFormula = CodedFormula;
        o.DisplayFormula = DisplayFormula;
        // ￥ marks a money amount that follows the chosen money unit. An indicator with the literal
        // unit 元 keeps that sign instead, as SubjectsOfEachGroup shows.
        o.Units = QStringLiteral("￥");
        o.Type = QStringLiteral("10");
        o.UserId = QStringLiteral("7");
        // What InsertAnalysisObject returns becomes the subject's code, through which the stored
        // object is found when it is evaluated. The object therefore has to be in the database
        // before the subject is used.
        return {TBudgetSubjectKind::Object, InsertAnalysisObject(o), o.Name, o.DisplayFormula};
    }

    std::unique_ptr<TestDatabase> m_db;
};

TEST_P(BudgetObjectTest, EachKindReadsItsTableYearAndColumn)
{
    // Actual, running total, last year, last year's running total, budget, cumulative budget,
    // annual budget, last year's year end.
    const std::array<double, 8> expected{100, 60, 80, 30, 40, 90, 500, 70};
    // The index in the expected list is the value kind itself, and the same order is used in
    // TBudgetFigures and in the source rows. Kind 4, for example, reads db_liry in May 2012 and
    // gives 40.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(double(kind(Item, k)), expected[size_t(k)]) << "kind " << k;

    QString valued;
    EXPECT_EQ(double(kind(QStringLiteral("400001@Db_Lir<basep>"), 4, &valued)), 40) << "the name as written, + y";
    EXPECT_EQ(valued, QStringLiteral("40"));
    // An object of two operands for last year reads both from 2011; no leading "0" is added, and a
    // leading minus is the evaluator's.
    EXPECT_EQ(double(kind(Item + QStringLiteral("+400002@db_lir<basep>"), 2, &valued)), 88);
    // The filled-in text keeps the operators and replaces each operand by its figure: 80 and 8 are
    // the 2011 figures of 400001 and 400002, 88 together.
    EXPECT_EQ(valued, QStringLiteral("80+8"));
    EXPECT_EQ(double(kind(QStringLiteral("-") + Item + QStringLiteral("+0150"), 0, &valued)), 50);
    // A plain number in the formula is taken as a constant and loses its leading zero, so 0150
    // appears as 150 and -100+150 gives 50.
    EXPECT_EQ(valued, QStringLiteral("-100+150"));

    QString year = QStringLiteral("2012"), column = QStringLiteral("fd_month5");
    // Year and column are changed in place. Kind 7 moves 2012 back to 2011 and swaps the month
    // column for fd_year.
    ShiftPeriodForValueKind(year, column, 7);
    EXPECT_EQ(year + column, QStringLiteral("2011fd_year"));
    QString table;
    TableForValueKind(QStringLiteral("db_xianj"), 5, table);
    // For db_xianj the cumulative budget kind leaves the table name as it is, with no suffix
    // added.
    EXPECT_EQ(table, QStringLiteral("db_xianj"));
}

// A balance has no running total: to date it is the balance at the period's end, and its budget to
// date is the budget of that balance.
TEST_P(BudgetObjectTest, BalanceSheetItemToDateIsItsBalanceAndItsBudget)
{
    // Only the actual and the budget table of the balance sheet get a row, so a running-total kind
    // can succeed only by falling back to one of these two.
    SetStatementCells("db_zich", "C1", "2012", {{"100100", 300}}, QStringLiteral("fd_month5"));
    SetStatementCells("db_zichy", "C1", "2012", {{"100100", 280}}, QStringLiteral("fd_month5"));
    const QString total = QStringLiteral("100100@db_zich<basep>");
    EXPECT_EQ(double(kind(total, 1)), 300) << "no cumulative balance sheet";
    EXPECT_EQ(double(kind(total, 4)), 280);
    // Kind 5 reads db_zichy like kind 4, so both give 280.
    EXPECT_EQ(double(kind(total, 5)), 280);
    // The same for an indicator over the balance sheet.
    Tdm::ExecSQL(QStringLiteral("insert into db_ZiDingY (fd_code, fd_name, fd_gongShi, units, userid) values (?, ?, ?, ?, ?)"),
                 {QStringLiteral("800001"), QStringLiteral("资产半数"), QString(total + QStringLiteral("/2")),
                  QStringLiteral("￥"), QStringLiteral("7")});
    // The kind is handed down to the items inside the indicator's own formula: 300/2 is 150 for
    // the actual figure, and 280/2 is 140 for both budget kinds.
    const QString indicator = QStringLiteral("800001@db_ZiDingY<basep>");
    EXPECT_EQ(std::tuple(double(kind(indicator, 0)), double(kind(indicator, 4)), double(kind(indicator, 5))),
              std::tuple(150.0, 140.0, 140.0));
}

// Evaluates one subject of each sort in the same context and checks how they differ: an item lists
// its periods in Source, an indicator leaves Source empty, and an object lists its factors.
TEST_P(BudgetObjectTest, SubjectsOfEachGroup)
{
    TAnalysisContext &ctx = analysisContext();
    LoadFactorPeriods({QStringLiteral("2012年05月"), QStringLiteral("2011年05月")}, QStringLiteral("月份"), ctx);

    TBudgetSubject item;
    item.Kind = TBudgetSubjectKind::Item;
    item.Code = QStringLiteral("400001");
    item.Name = QStringLiteral("营业收入");
    // An item needs its table as well as its code, since the same code may stand in several
    // tables. Indicators and objects are found by kind and code alone.
    item.Table = {QStringLiteral("利润表"), QStringLiteral("db_lir"), QStringLiteral("db_lir_list1")};
    const TBudgetObjectAnalysis a = EvaluateBudgetSubject(item, ctx);
    // After the evaluation the context counts eight compare periods, as many as there are value
    // kinds, although only two periods were chosen. Code that goes on using the context must not
    // expect its own count there.
    EXPECT_EQ(ctx.ComparePeriodCount, 8);
    EXPECT_EQ(a.UnitSign, QStringLiteral("￥"));
    EXPECT_EQ(a.Figures, (TBudgetFigures{100, 60, 80, 30, 40, 90, 500, 70}));
    // Monthly is indexed by month minus one, then by kind, so May is entry 4.
    EXPECT_EQ(a.Monthly[4], (std::array<double, 8>{100, 60, 80, 30, 40, 90, 500, 70}));
    EXPECT_EQ(a.Monthly[0][0], 0) << "January has no rows";
    ASSERT_EQ(a.Source.size(), 2);
    // A source row holds the label, the unit and then the eight kinds in order, so kind k stands
    // in cell k + 2.
    EXPECT_EQ(a.Source[0], (QStringList{"2012年05月", "￥", "100", "60", "80", "30", "40", "90", "500", "70"}));
    // The second row takes 2011 as its own period, so its actual is 80 and its running total 30,
    // the same figures the first row shows as last year's.
    EXPECT_EQ(a.Source[1].mid(0, 4), (QStringList{"2011年05月", "￥", "80", "30"}));

    // An indicator is valued from its own items, each read from the table of the kind: its budget is
    // twice the budgeted item, not its actual figure again.
    Tdm::ExecSQL(QStringLiteral("insert into db_YunSuan (fd_code, fd_name, fd_gongShi, units) values (?, ?, ?, ?)"),
                 {QStringLiteral("900001"), QStringLiteral("收入两倍"), QString(Item + QStringLiteral("*2")),
                  QStringLiteral("元")});
    TBudgetSubject indicator{TBudgetSubjectKind::CommonIndicator, QStringLiteral("900001"), QStringLiteral("收入两倍")};
    const TBudgetObjectAnalysis i = EvaluateBudgetSubject(indicator, ctx);
    EXPECT_EQ(i.UnitSign, QStringLiteral("元"));
    // Each figure is twice the item's figure of that kind, for example 2 × 40 = 80 for the budget
    // and 2 × 500 = 1000 for the year.
    EXPECT_EQ(i.Figures, (TBudgetFigures{200, 120, 160, 60, 80, 180, 1000, 140}));
    EXPECT_TRUE(i.Source.isEmpty());

    // An object: its factor table over the eight kinds, the object in the last row.
    const TBudgetSubject object = MoneyObject(QStringLiteral("收入合计"), Item + QStringLiteral("+400002@db_lir<basep>"),
                                              QStringLiteral("营业收入[￥]<利润表><当期>+其他收入[￥]<利润表><当期>"));
    const TBudgetObjectAnalysis ob = EvaluateBudgetSubject(object, ctx);
    // Two factor rows and the object itself make three. The second factor shows 10, 0 and 8
    // because 400002 has no cumulative row.
    ASSERT_EQ(ob.Source.size(), 3);
    EXPECT_EQ(ob.Source[0].mid(0, 4), (QStringList{"营业收入", "￥", "100", "60"}));
    EXPECT_EQ(ob.Source[1].mid(0, 5), (QStringList{"其他收入", "￥", "10", "0", "8"}));
    // The object adds its factors kind by kind: 100 + 10 for the actual figure and 80 + 8 for last
    // year.
    EXPECT_EQ(ob.Figures[0], 110);
    EXPECT_EQ(ob.Figures[2], 88);
}

// Last year's figure absent (no row, or an empty cell) is no 0: the text says there is none rather
// than calling the whole balance an increase, in the period's sentence and the running totals', for
// an item and for an indicator over items. A stored 0 is a figure to compare with.
TEST_P(BudgetObjectTest, WithoutLastYearsFigureTheTextComparesNothing)
{
    TAnalysisContext &ctx = analysisContext();
    // With 万元 the stored 7872.5 is printed without conversion, so the expected texts can be read
    // straight from the cells.
    ctx.SetMoneyUnit(QStringLiteral("万元"));
    const QString may = QStringLiteral("fd_month5");
    // The share indicator gives 7872.5 / 15000, shown as 52.48%, and the object gives 7872.5 +
    // 15000 = 22,872.50.
    SetStatementCells("db_zich", "C1", "2012", {{"110100", 7872.5}, {"100100", 15000}}, may);
    Tdm::ExecSQL(QStringLiteral("insert into db_YunSuan (fd_code, fd_name, fd_gongShi, units) values (?, ?, ?, ?)"),
                 {QStringLiteral("900002"), QStringLiteral("流动资产比重"),
                  QStringLiteral("110100@db_zich<basep>/100100@db_zich<basep>"), QStringLiteral("%")});
    const TBudgetSubject item{TBudgetSubjectKind::Item, QStringLiteral("110100"), QStringLiteral("流动资产合计"), QString(),
                              {QStringLiteral("资产负债表"), QStringLiteral("db_zich"), QStringLiteral("db_zich_list1")}};
    const TBudgetSubject share{TBudgetSubjectKind::CommonIndicator, QStringLiteral("900002"), QStringLiteral("流动资产比重")};
    const TBudgetSubject object =
        MoneyObject(QStringLiteral("两项合计"), QStringLiteral("110100@db_zich<basep>+100100@db_zich<basep>"),
                    QStringLiteral("流动资产合计[￥]<资产负债表><当期>+资产总计[￥]<资产负债表><当期>"));
    // All six clauses are switched on, so a missing comparison comes from the data and not from
    // the flags.
    const TBudgetFlags all{"1", "1", "1", "1", "1", "1"};
    const auto text = [&](const TBudgetSubject &Subject) {
        // Each analysis chooses its periods afresh, as the form does.
        LoadFactorPeriods({QStringLiteral("2012年05月"), QStringLiteral("2011年05月")}, QStringLiteral("月份"), ctx);
        return BudgetAnalysisText(EvaluateBudgetSubject(Subject, ctx), all, ctx);
    };

    const QString none = QStringLiteral("，上年同期没有数据。");
    // Each case stores a different state of 2011 and lists the clause expected for the item, the
    // share and the object.
    const struct {
        const char *lastYear;
        std::function<void()> store;
        QString itemClause, shareClause, objectClause;
    } cases[] = {
        {"no row", [] {}, none, none, none},
        {"rows of the year end only",
         [] { SetStatementCells("db_zich", "C1", "2011", {{"110100", 7000}, {"100100", 14500}}); }, none, none, none},
        {"a stored 0", [&] { SetStatementCells("db_zich", "C1", "2011", {{"110100", 0}, {"100100", 14500}}, may); },
         QStringLiteral("，同比增加7,872.50万元。"), QStringLiteral("，同比增加52.48个百分点。"),
         QStringLiteral("，同比增加8,372.50万元,增长57.74%。")},
    };
    for (const auto &c : cases) {
        // Removes what the previous case stored, so that the first case really has no 2011 row and
        // the others hold only their own cells.
        Tdm::ExecSQL(QStringLiteral("delete from db_zich where fd_date = '2011'"));
        c.store();
        // The clause is expected twice because a balance to date is the balance itself, so the
        // period and the running total say the same. With a stored 0 the increase is the whole
        // 7,872.50 and no growth rate follows, as there is nothing to divide by.
        EXPECT_EQ(text(item), QStringLiteral("2012年05月甲公司流动资产合计为7,872.50万元") + c.itemClause
                                  + QStringLiteral("至本期累计流动资产合计为7,872.50万元") + c.itemClause)
            << c.lastYear;
        // A percentage subject has one sentence only, and its change is given in percentage
        // points: 52.48 against a stored 0.
        EXPECT_EQ(text(share), QStringLiteral("2012年05月甲公司流动资产比重为52.48%") + c.shareClause) << c.lastYear;
        // Last year's total is 0 + 14500, so the object rises by 22872.5 - 14500 = 8372.5, which
        // is 57.74% of 14500. Only the start is compared, up to the end of the first sentence.
        EXPECT_TRUE(text(object).startsWith(QStringLiteral("2012年05月甲公司两项合计为22,872.50万元") + c.objectClause))
            << c.lastYear << " " << text(object).toStdString();
    }
}

// Saves three choices and reads the rows back, checking how the name, the table code and the flags
// are written.
TEST_P(BudgetObjectTest, SavedChoiceNamesItsSubject)
{
    TBudgetSubject item{TBudgetSubjectKind::Item, QStringLiteral("c00001"), QStringLiteral("主营业务"), QString(),
                        {QStringLiteral("利润明细表"), QStringLiteral("db_lirf"), QStringLiteral("db_lirf_list")}};
    // A name of blanks counts as no name, and the name of the subject's group is stored in its
    // place.
    SaveBudgetAnalysis(BudgetAnalysisChoice(item, QStringLiteral("  "), 2, true, false, true));
    TBudgetSubject indicator{TBudgetSubjectKind::CommonIndicator, QStringLiteral("900001"), QStringLiteral("x")};
    SaveBudgetAnalysis(BudgetAnalysisChoice(indicator, QString(), 0, false, true, false));
    // Blanks around a real name are trimmed before it is saved.
    SaveBudgetAnalysis(BudgetAnalysisChoice(indicator, QStringLiteral(" 我的分析 "), 0, false, true, false));

    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral(
        "select fd_name, Fd_tablecode, contentcode, units, istable, ischart, iscontent from db_yszdydefine order by id"));
    ASSERT_EQ(rows.rowCount(), 3);
    // Turns a row into text so that the number and flag columns compare alike on every engine.
    const auto row = [&rows](int r) {
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells << rows.asString(r, c);
        return cells;
    };
    // The table code joins list table, table and item code as list&table$code, which is enough to
    // find the item again. The switches are stored as 1 or 0.
    EXPECT_EQ(row(0), (QStringList{"实际数表", "db_lirf_list&db_lirf$c00001", "c00001", "2", "1", "0", "1"}));
    // An indicator has no table, so its code alone fills Fd_tablecode.
    EXPECT_EQ(row(1), (QStringList{"常用指标", "900001", "900001", "0", "0", "1", "0"}));
    EXPECT_EQ(row(2).first(), QStringLiteral("我的分析"));
}

// Runs each test of the suite once for every engine that testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, BudgetObjectTest, ::testing::ValuesIn(testEngines()), EngineParamName());

QList<double> plotted(const TChartRequest &Request, int Series = 0)
{
    QList<double> values;
    // value() gives an empty series for an index that doesn't exist, so a missing series fails the
    // comparison instead of stopping the run.
    for (const long double v : Request.Data.value(Series))
        values << double(v);
    return values;
}

// The charts and grids need no database.
class BudgetObjectExhibitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        analysisContext() = TAnalysisContext{};
        analysisContext().ApplyShownDefaults();
        // With 元 the charts and grids multiply money figures by 10,000, which makes the conversion
        // visible in the expected numbers.
        analysisContext().SetMoneyUnit(QStringLiteral("元"));
    }
    void TearDown() override { analysisContext() = TAnalysisContext{}; }
};

TEST_F(BudgetObjectExhibitTest, ChartsPlotTheKindsInTheUnitOfTheSubject)
{
    // The figures not set stay 0. Kinds 0, 4 and 2 are set in the order in which the first chart
    // draws its bars.
    TBudgetFigures f{};
    f[0] = 120;
    f[4] = 100;
    f[2] = 150;
    f[1] = 1;
    f[3] = 2;
    f[6] = 3;
    f[5] = 4;
    const TChartRequest bars = BudgetObjectChartRequest(f, QString(), QStringLiteral("￥"));
    // 120, 100 and 150 times 10,000.
    EXPECT_EQ(plotted(bars), (QList<double>{1200000, 1000000, 1500000}));
    EXPECT_EQ(bars.Labels, (QStringList{"本期实际", "本期预算", "上年同期"}));
    EXPECT_EQ(bars.Kind, 1);
    EXPECT_TRUE(bars.CylinderBars && bars.ShowPointers);

    TBudgetFigures ratio{};
    ratio[0] = 0.1234;
    // A ratio is plotted as a percentage, 0.1234 × 100. Under another unit, as in the next check,
    // it is only rounded to two decimals, which gives 0.12.
    EXPECT_EQ(BudgetObjectChartRequest(ratio, QString(), QStringLiteral("%")).Data[0][0], 12.34);
    EXPECT_EQ(BudgetObjectChartRequest(ratio, QString(), QStringLiteral("次")).Data[0][0], 0.12);

    const TChartRequest cumulative = BudgetObjectCumulativeChartRequest(f, QString(), QStringLiteral("￥"));
    EXPECT_EQ(plotted(cumulative), (QList<double>{10000, 20000, 30000, 40000})) << "kinds 1, 3, 6, 5";
    // The last bar is kind 5, the cumulative budget, drawn after the annual budget of kind 6.
    EXPECT_EQ(cumulative.Labels.last(), QStringLiteral("累计预算"));

    TBudgetMonthly months{};
    // March is entry 2. The kinds 0, 4 and 2 hold 1, 2 and 3, so each of the three lines has its
    // own value and a swapped series would show.
    months[2] = {1, 0, 3, 0, 2, 0, 0, 0};
    const TChartRequest lines = BudgetObjectComparisonChartRequest(months, QString(), QStringLiteral("￥"));
    EXPECT_EQ(lines.Kind, 0);
    EXPECT_EQ(lines.SeriesNames, (QStringList{"实际数", "预算数", "同比数"}));
    EXPECT_EQ(lines.Labels.size(), 12);
    EXPECT_EQ(lines.Labels[2], QStringLiteral("3月"));
    EXPECT_EQ(lines.Data[0][2], 10000);
    EXPECT_EQ(lines.Data[1][2], 20000);
    EXPECT_EQ(lines.Data[2][2], 30000);
}

TEST_F(BudgetObjectExhibitTest, GridsShowValuesAndRates)
{
    // Cells 2 to 9 hold the kinds 0 to 7. The first row therefore has an actual of 80, a budget of
    // 100 and an annual budget of 400.
    const Tbiao source{{"2012年05月", "￥", "80", "0", "0", "0", "100", "0", "400", "0"},
                       {"2011年05月", "￥", "-25", "0", "-50", "0", "0", "0", "0", "0"},
                       {"毛利率", "%", "0.125", "0.2", "0.1", "0", "0.25", "0", "0", "0"}};
    const Tbiao page1 = FillBudgetGrid(source, BudgetGridColumnLists[0]);
    // One heading row comes before the three source rows, so source row r appears at r + 1.
    ASSERT_EQ(page1.size(), 4);
    EXPECT_EQ(page1[0], (QStringList{"项目", "单位", "实际数", "实际预算数", "当期预算完成率", "年度预算数",
                                     "当期完成年度预算"}));
    // 80 becomes 800,000.00 in 元, and the rates are 80 / 100 and 80 / 400. Rates come from the
    // figures themselves, so the unit doesn't affect them.
    EXPECT_EQ(page1[1], (QStringList{"2012年05月", "元", "800,000.00", "1,000,000.00", "80.00％", "4,000,000.00",
                                     "20.00％"}));
    EXPECT_EQ(page1[2][4], QStringLiteral("0")) << "no budget, no rate";
    // A ratio is shown times 100 and keeps its own unit. 0.125 / 0.25 gives 50.00％, while the
    // absent annual budget shows as 0.00 with a plain 0 for its rate.
    EXPECT_EQ(page1[3], (QStringList{"毛利率", "%", "12.50", "25.00", "50.00％", "0.00", "0"}));

    const Tbiao page2 = FillBudgetGrid(source, BudgetGridColumnLists[1]);
    EXPECT_EQ(page2[1][4], QStringLiteral("0")) << "no last year";
    // The change is -25 - (-50) = 25, and divided by -50 it gives -50%.
    EXPECT_EQ(page2[2][4], QStringLiteral("-50.00％")) << "the divisor keeps its sign";
    // (0.125 - 0.1) / 0.1 gives 25%.
    EXPECT_EQ(page2[3][4], QStringLiteral("25.00％"));

    // A cell that isn't a number raises an error rather than counting as 0.
    EXPECT_THROW(FillBudgetGrid({{"x", "￥", "abc", "0", "0", "0", "0", "0", "0", "0"}}, BudgetGridColumnLists[0]),
                 EConvertError);
}

} // namespace
