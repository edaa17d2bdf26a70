// The budget-execution sentences of a subject and of a detail item, with the examples their rules
// are written around.
#include "budget_fixture.h"

#include "budget/budget_sentences.h"

namespace {

// The first three flags belong to the period's sentence: share of the annual budget, comparison
// with the budget, comparison with last year. Of the other three, which belong to the running
// totals, index 4 is the budget and index 5 last year.
const TBudgetFlags AllOn{"1", "1", "1", "1", "1", "1"};

// Builds sentences from figures passed in directly, so no database is needed. Only the period
// label and column are taken from the global context.
class BudgetSentenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        analysisContext() = TAnalysisContext{};
        analysisContext().ApplyShownDefaults();
        analysisContext().PeriodLabels[0] = QStringLiteral("2024年05月");
        analysisContext().PeriodColumns[0] = QStringLiteral("fd_month5");
    }
    void TearDown() override { analysisContext() = TAnalysisContext{}; }
    // Figures of the period (A, B, L), the running totals (A, B, L) and the annual budget Y.
    static TBudgetFigures Figures(double A, double B, double L, double Y, double CA = 0, double CB = 0, double CL = 0)
    {
        // Puts the arguments into the order of the value kinds: actual, running total, last year,
        // its running total, budget, cumulative budget, annual budget, and 0 for last year's year
        // end.
        return {A, CA, L, CL, B, CB, Y, 0};
    }
    static QString Period(const TBudgetFigures &F, const TBudgetFlags &Flags = AllOn, const QString &Unit = "￥")
    {
        return BudgetObjectText(QStringLiteral("销售费用"), Unit, QStringLiteral("甲公司"), F, Flags);
    }
};

TEST_F(BudgetSentenceTest, MoneyClausesInTheirFixedOrder)
{
    // 120 / 100 is 120%, 120 - 100 is 20, 120 - 150 is a fall of 30 or 20% of 150, and 120 / 400
    // is 30% of the year.
    EXPECT_EQ(Period(Figures(120, 100, 150, 400)),
              "2024年05月甲公司销售费用为120.00万元，完成当期预算的120.00%，较预算增加20.00万元，同比下降30.00万元,"
              "下降20.00%，完成年度预算的30.00%。");
    // When the period is the whole year the share of the annual budget is left out, even with its
    // flag on.
    analysisContext().PeriodColumns[0] = QStringLiteral("fd_year");
    EXPECT_FALSE(Period(Figures(120, 100, 150, 400)).contains("年度预算"));
    analysisContext().PeriodColumns[0] = QStringLiteral("fd_month5");

    // Index 1 asks for the budget in the period's sentence and index 4 in the running totals, so
    // the same flags serve both functions.
    const TBudgetFlags budgetOnly{"0", "1", "0", "0", "1", "0"};
    struct Case {
        double A, B;
        const char *Clause;
    };
    // At 80 of 100 the sentence gives the share and the shortfall of 20. A zero actual or a zero
    // budget adds no clause, and equal figures get a short phrase instead of a share.
    for (const Case &c : {Case{80, 100, "，完成当期预算的80.00%，较预算减少20.00万元"},
                          Case{-50, 100, "，完成当期预算的-50.00%，较预算减少150.00万元,减少50.00%"},
                          Case{0, 100, ""}, Case{100, 100, "，和预算相等"}, Case{10, 0, ""}})
        EXPECT_EQ(Period(Figures(c.A, c.B, 0, 0), budgetOnly),
                  "2024年05月甲公司销售费用为" + FormatAmount(c.A, analysisContext().Numbers()).trimmed() + "万元"
                      + QString::fromUtf8(c.Clause) + "。")
            << c.A;
    // A zero actual against a budget: the running-total sentence keeps the share of 0.
    QString cumulative;
    // Here only the cumulative budget is set, to 100, so the share is 0 / 100 and the shortfall
    // the full 100.
    BudgetObjectCumulativeText(QStringLiteral("销售费用"), QStringLiteral("￥"), QStringLiteral("甲公司"),
                               Figures(0, 0, 0, 0, 0, 100, 0), budgetOnly, cumulative);
    EXPECT_EQ(cumulative, "    至本期累计销售费用为0.00万元，完成当期预算的0.00%，较预算减少100.00万元。");
    // Growth in the running totals after a full-width comma; none without last year's figure.
    BudgetObjectCumulativeText(QStringLiteral("销售费用"), QStringLiteral("￥"), QStringLiteral("甲公司"),
                               Figures(0, 0, 0, 0, 120, 0, 100), {"0", "0", "0", "0", "0", "1"}, cumulative);
    // 120 - 100 is 20, which is 20% of last year's 100.
    EXPECT_EQ(cumulative, "    至本期累计销售费用为120.00万元，同比增加20.00万元，增长20.00%。");
    // Against a last year of 0 the increase is stated without a rate, since there is nothing to
    // divide by.
    EXPECT_EQ(Period(Figures(10, 0, 0, 0), {"0", "0", "1", "0", "0", "0"}), "2024年05月甲公司销售费用为10.00万元，同比增加10.00万元。");

    EXPECT_EQ(Period(Figures(120, 100, 150, 400), {"1", "0", "0", "0", "0", "0"}),
              "2024年05月甲公司销售费用为120.00万元，完成年度预算的30.00%。");
    // With no clause asked for there is no sentence at all, not even the amount.
    EXPECT_EQ(Period(Figures(120, 100, 150, 400), {"0", "0", "0", "0", "0", "0"}), "");
    // A flag that is neither 0 nor 1 empties the whole text, though the first flag is on.
    EXPECT_EQ(Period(Figures(120, 100, 150, 400), {"1", "x", "0", "0", "0", "0"}), "");
}

TEST_F(BudgetSentenceTest, PercentAndOtherUnitSubjects)
{
    // A percentage is shown times 100 and its difference in percentage points: 12.50 - 10.00 =
    // 2.50. It gets no share of the annual budget, although that flag is on.
    EXPECT_EQ(Period(Figures(0.125, 0.10, 0.125, 0), AllOn, QStringLiteral("%")),
              "2024年05月甲公司销售费用为12.50%，预算为10.00%，较预算增加2.50个百分点，和上年同期相等。");
    EXPECT_EQ(Period(Figures(3, 2.5, 3, 0), AllOn, QStringLiteral("次")),
              "2024年05月甲公司销售费用为3.00次，预算为2.50次，较预算增加0.50次，和上年同期相等。");
    // Only the second and third flags count for such a unit, so the others alone give no text.
    EXPECT_EQ(Period(Figures(3, 2.5, 3, 0), {"1", "0", "0", "1", "1", "1"}, QStringLiteral("次")), "");
    QString untouched = QStringLiteral("x");
    BudgetObjectCumulativeText(QStringLiteral("周转"), QStringLiteral("次"), QStringLiteral("甲公司"),
                               Figures(3, 2.5, 3, 0), AllOn, untouched);
    // For this unit the function doesn't write to its output, so a caller must set the string
    // beforehand and must not reuse an old one.
    EXPECT_EQ(untouched, "x");
}

TEST(BudgetMemberUnits, NoMemberNoText)
{
    EXPECT_EQ(MemberUnitBudgetText(QStringLiteral("收入"), QStringLiteral("p01"), QStringLiteral("db_lirf"), {}, AllOn), "");
}

// A suite of its own on the shared database fixture, so that it can be instantiated per engine
// here.
class BudgetItemSentenceTest : public BudgetDbTest {};

TEST_P(BudgetItemSentenceTest, MonthsAfterJanuaryGetTheRunningTotalSentence)
{
    // The periods and snapshots are made once for May. The loop then changes only the label, so
    // the differences between the texts come from the label alone.
    DetailPeriods("月份", "2012年05月", {"2012年04月"});
    TAnalysisContext &ctx = analysisContext();
    for (const char *label : {"2024年01月", "2024年03季度", "2024年07月"}) {
        ctx.PeriodLabels[0] = QString::fromUtf8(label);
        const QString text = ItemBudgetText(QStringLiteral("管理费用"), QStringLiteral("414502"),
                                            QStringLiteral("Db_GuanLiFY"), SampleCode, SampleName, AllOn);
        // A carriage return separates the two sentences, so one of them means that the running
        // total was added. January and the quarter have none, and July has one.
        EXPECT_EQ(text.count(u'\r'), QString::fromUtf8(label).endsWith("07月") ? 1 : 0) << label;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(label) + SampleName + "管理费用为")) << text.toStdString();
    }
    // The running totals read the running budget of May: 5 × 100.
    EXPECT_TRUE(ItemCumulativeBudgetText(QStringLiteral("管理费用"), QStringLiteral("414502"),
                                         QStringLiteral("Db_GuanLiFY"), SampleCode, SampleName, AllOn)
                    .contains("较预算减少500.00万元"));
}

// A detail item's sentences compare with last year only where last year holds its figure: the
// sample's May 2011 of 管理费用 is an empty cell, which is no 0; a stored 0 is a figure.
TEST_P(BudgetItemSentenceTest, WithoutLastYearsFigureNothingIsComparedWithIt)
{
    // Updates an existing row and inserts nothing. An empty QVariant is bound as null, which
    // empties the cell.
    const auto setMay = [](const char *Year, const QVariant &Value) {
        Tdm::ExecSQL(QStringLiteral("update db_guanlify set fd_month5 = ? where fd_comcode = ? and fd_date = ? and fd_code = '414502'"),
                     {Value, SampleCode, QString::fromLatin1(Year)});
    };
    setMay("2012", 120.0);
    // With 120 this year, an empty cell gives no comparison, a stored 0 gives an increase of 120
    // without a rate, and 100 gives an increase of 20 or 20%.
    const struct {
        QVariant lastYear;
        const char *clause;
    } cases[] = {{QVariant(), "，上年同期没有数据。"}, {0.0, "，同比增加120.00万元。"}, {100.0, "，同比增加20.00万元,增长20.00%。"}};
    for (const auto &c : cases) {
        setMay("2011", c.lastYear);
        // The texts read snapshots, so these have to be made again after each change of the cell.
        DetailPeriods("月份", "2012年05月", {"2012年04月"});
        const QString text = ItemBudgetText(QStringLiteral("管理费用"), QStringLiteral("414502"),
                                            QStringLiteral("Db_GuanLiFY"), SampleCode, SampleName,
                                            {"0", "0", "1", "0", "0", "0"});
        // Cuts the text at the first carriage return, so the running-total sentence that May also
        // gets is left out of the comparison.
        EXPECT_EQ(text.section(u'\r', 0, 0), "2012年05月" + SampleName + "管理费用为120.00万元" + QString::fromUtf8(c.clause))
            << c.lastYear.toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BudgetItemSentenceTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
