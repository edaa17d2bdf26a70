// The budget sentences of the main statements, with the examples their rules are written around.
#include "budget_fixture.h"

#include "budget/budget_texts.h"

namespace {

class BudgetTextsTest : public BudgetDbTest {
protected:
    // A small company with the figures of one case, 2012 against the year-end of 2011.
    void Small(std::initializer_list<std::pair<const char *, double>> Now,
               std::initializer_list<std::pair<const char *, double>> YearStart,
               std::initializer_list<std::pair<const char *, double>> Budget = {})
    {
        Company(QStringLiteral("T01"), QStringLiteral("甲公司"));
        SetStatementCells("db_zich", QStringLiteral("T01"), "2012", Now);
        SetStatementCells("db_zich", QStringLiteral("T01"), "2011", YearStart);
        if (Budget.size() > 0)
            SetStatementCells("db_zichy", QStringLiteral("T01"), "2012", Budget);
        Periods("年终", "2012年", {"2011年"});
    }
};

TEST_P(BudgetTextsTest, TotalAssetsAgainstTheOpeningBalance)
{
    Small({{"100100", 1200}, {"110100", 500}, {"131903", 600}}, {{"100100", 1000}, {"110100", 500}, {"131903", 0}});
    EXPECT_EQ(DescribeTotalAssets(),
              "资产总额1,200.00万元，比年初增加200.00万元，增加20.00%。其中流动资产500.00万元，与年初持平。"
              "固定资产600.00万元，比年初增加600.00万元。");
}

TEST_P(BudgetTextsTest, BalanceItemsAgainstBudgetAndOpeningBalance)
{
    Small({{"111001", 150}, {"212001", 80}, {"320100", 90}, {"131904", 300}, {"131502", 100}, {"131903", 200}},
          {{"111001", 100}, {"212001", 100}, {"320100", 90}, {"131903", 250}}, {{"111001", 0}});
    EXPECT_EQ(DescribeVsBudgetAndYearStart(QStringLiteral("货币资金"), QStringLiteral("111001")),
              "2012年甲公司货币资金为150.00万元，比预算增加150.00万元，比年初增加50.00万元，增加50.00%。");
    EXPECT_EQ(DescribeVsYearStart(QStringLiteral("应付账款"), QStringLiteral("212001")),
              "2012年甲公司应付账款为80.00万元，比年初减少20.00万元，减少20.00%。");
    EXPECT_EQ(DescribeVsYearStart(QStringLiteral("所有者权益"), QStringLiteral("320100")),
              "2012年甲公司所有者权益为90.00万元，和年初数相等。");
    EXPECT_EQ(DescribeFixedAssets(),
              "2012年甲公司固定资产原值300.00万元。累计折旧100.00万元。固定资产净值为200.00万元，比年初减少50.00万元，"
              "减少20.00%。");
}

// Without a balance sheet at the end of the year before there is no opening balance: each sentence
// says so instead of telling the whole balance as an increase. A statement of the new format has
// no gross value or depreciation of fixed assets, and no sentence of them.
TEST_P(BudgetTextsTest, WithoutAnOpeningBalanceTheSentencesSaySo)
{
    Small({{"100100", 1200}, {"110100", 500}, {"131903", 600}, {"111001", 150}, {"212001", 80}, {"210100", 300},
           {"211001", 100}},
          {}, {{"111001", 100}});
    EXPECT_EQ(DescribeTotalAssets(),
              "资产总额1,200.00万元，年初没有数据。其中流动资产500.00万元，年初没有数据。固定资产600.00万元，年初没有数据。");
    EXPECT_EQ(DescribeVsYearStart(QStringLiteral("应付账款"), QStringLiteral("212001")),
              "2012年甲公司应付账款为80.00万元，年初没有数据。");
    EXPECT_EQ(DescribeVsBudgetAndYearStart(QStringLiteral("货币资金"), QStringLiteral("111001")),
              "2012年甲公司货币资金为150.00万元，比预算增加50.00万元，增加50.00%，年初没有数据。");
    EXPECT_EQ(DescribeMainChangedItems(QStringLiteral("流动负债"), QStringLiteral("210100")), "流动负债300.00万元，年初没有数据。");
    EXPECT_EQ(DescribeFixedAssets(), "2012年甲公司固定资产净值为600.00万元，年初没有数据。");
}

TEST_P(BudgetTextsTest, GroupThatFellListsOnlyItsFallingItems)
{
    Small({{"210100", 400}, {"211001", 200}, {"212001", 200}}, {{"210100", 500}, {"211001", 300}, {"212001", 200}});
    Name("db_zich", QStringLiteral("T01"), "211001", QStringLiteral("短期借款"));
    Name("db_zich", QStringLiteral("T01"), "212001", QStringLiteral("应付账款"));
    EXPECT_EQ(DescribeMainChangedItems(QStringLiteral("流动负债"), QStringLiteral("210100")),
              "流动负债400.00万元，比年初减少100.00万元。主要减少项有：短期借款，比年初减少100.00万元，占流动负债50.00%。");
    SetStatementCells("db_zich", QStringLiteral("T01"), "2012", {{"210100", 600}, {"212001", 400}});
    Periods("年终", "2012年", {"2011年"});
    EXPECT_EQ(DescribeMainChangedItems(QStringLiteral("流动负债"), QStringLiteral("210100")),
              "流动负债600.00万元 ，比年初增加100.00万元。其中主要增加项有：应付账款，比年初增加200.00万元，"
              "占流动负债66.67%。主要减少项有：短期借款，比年初减少100.00万元，占流动负债33.33%。");
}

TEST_P(BudgetTextsTest, ProfitSentencesOfAYearMonthAndGrossMargin)
{
    Periods("年终", "2012年", {"2011年"});
    const QString prefix = QStringLiteral("2012年华信机械有限公司");
    // A year report: no completion of the annual budget, no running-total sentence.
    EXPECT_EQ(DescribeProfitBudget(QStringLiteral("营业成本"), QStringLiteral("401504")),
              prefix + "营业成本为16,300.00万元，较当期预算减少200.00万元,减少1.21%，同比增加1,900.00万元,增加13.19%。");
    // 财务费用 has no budget; the margin of 毛利 against budget and against 2011 (revenue 20000 from
    // 主营业务收入, as the loaded sample stores it: margin 5600, 28.00%).
    EXPECT_EQ(DescribeProfitBudget(QStringLiteral("财务费用"), QStringLiteral("414593")),
              prefix + "财务费用为280.00万元，没有当期预算数据，同比增加20.00万元,增加7.69%。");
    EXPECT_EQ(DescribeProfitBudget(QStringLiteral("毛利"), QStringLiteral("401003-401504")),
              prefix + "毛利为6,700.00万元，较当期预算增加1,200.00万元,增加21.82%，同比增加1,100.00万元,增加19.64%。"
                       "\r    毛利率（未扣除营业税金及附加）为29.13%，比预算高 4.13 个百分点，同比增加1.13个百分点。");

    // The sample has no month of 2011, neither amounts nor running totals: nothing to compare with,
    // and it says so rather than telling the whole figure as an increase.
    Periods("月份", "2012年05月", {"2012年04月"});
    EXPECT_EQ(DescribeProfitBudget(QStringLiteral("营业成本"), QStringLiteral("401504")),
              "2012年05月华信机械有限公司营业成本为1,234.85万元,完成年度预算的7.48%，较当期预算减少15.15万元,"
              "减少1.21%，上年同期没有数据。\r    至本期累计完成营业成本5,351.01万元,完成年度预算的32.43%，"
              "较当期预算减少65.66万元,减少1.21%，上年同期没有数据。");
    const QString margin = DescribeProfitBudget(QStringLiteral("毛利"), QStringLiteral("401003-401504"));
    EXPECT_TRUE(margin.contains("，上年同期没有数据。")) << margin.toStdString();
    EXPECT_FALSE(margin.contains("同比")) << margin.toStdString();
    // Equal to a non-zero budget.
    SetStatementCells("db_liry", SampleCode, "2012", {{"401504", 1234.85}}, "fd_month5");
    Periods("月份", "2012年05月", {"2012年04月"});
    EXPECT_TRUE(DescribeProfitBudget(QStringLiteral("营业成本"), QStringLiteral("401504")).contains("，和当期预算相等，"));
}

TEST_P(BudgetTextsTest, GrossProfitWithoutRevenueHasNoMarginSentence)
{
    Company(QStringLiteral("T01"), QStringLiteral("甲公司"));
    // 营业利润 stored, which the cost alone does not make up: the revenue without a row is missing.
    SetStatementCells("db_lir", QStringLiteral("T01"), "2012", {{"401504", 100}, {"420100", 500}});
    Periods("年终", "2012年", {"2011年"});
    // No revenue stored: no gross profit either, not the cost taken from 0.
    EXPECT_EQ(DescribeProfitBudget(QStringLiteral("毛利"), QStringLiteral("401003-401504")), "2012年甲公司毛利没有数据。");
    SetStatementCells("db_lir", QStringLiteral("T01"), "2012", {{"401003", 0}, {"401504", 100}});
    EXPECT_EQ(DescribeProfitBudget(QStringLiteral("毛利"), QStringLiteral("401003-401504")),
              "2012年甲公司毛利为-100.00万元，没有当期预算数据，上年同期没有数据。");
}

// A sentence compares with a budget, or with last year's figure, only where that figure of the item
// (of every item of a sum) is stored for the period; else it says there is none, naming the items
// of a sum that lack it; an item the period holds no figure of has none to compare. The sample
// budgets months and years but no quarter, and no 财务费用 at all; it keeps no month of 2011, and
// no row of 其他应收款 or 其他业务利润 in any year, under totals its other items make up: they are 0,
// stated as such, not "没有数据".
TEST_P(BudgetTextsTest, BudgetAndLastYearClausesFollowTheItemsStoredFigures)
{
    FillSubPeriodsOf2012();
    const QString costs = CostTotalCode();
    const struct {
        const char *Kind, *Analysis, *Compare, *Name;
        QString Code;
        bool Balance;
        const char *Expected;
    } cases[] = {
        {"季度", "2012年02季度", "2012年01季度", "货币资金", "111001", true,
         "2012年02季度华信机械有限公司货币资金为1,425.00万元，没有预算数据，比年初增加75.00万元，增加5.56%。"},
        {"季度", "2012年02季度", "2012年01季度", "其他应收款", "113002", true,
         "2012年02季度华信机械有限公司其他应收款为0.00万元，没有预算数据，和年初数相等。"},
        {"年终", "2012年", "2011年", "其他应收款", "113002", true,
         "2012年华信机械有限公司其他应收款为0.00万元，没有预算数据，和年初数相等。"},
        {"年终", "2012年", "2011年", "其他业务利润", "412001", false,
         "2012年华信机械有限公司其他业务利润为0.00万元，没有当期预算数据，和上年同期相等。"},
        {"月份", "2012年06月", "2012年05月", "其他业务利润", "412001", false,
         "2012年06月华信机械有限公司其他业务利润为0.00万元，没有当期预算数据，上年同期没有数据。\r"
         "    至本期累计完成其他业务利润0.00万元，没有当期预算数据，上年同期没有数据。"},
        {"季度", "2012年02季度", "2012年01季度", "营业成本", "401504", false,
         "2012年02季度华信机械有限公司营业成本为3,704.55万元,完成年度预算的22.45%，没有当期预算数据，上年同期没有数据。"},
        {"年终", "2012年", "2011年", "成本费用总额", costs, false,
         "2012年华信机械有限公司成本费用总额为19,530.00万元，财务费用没有当期预算数据，同比增加2,170.00万元,增加12.50%。"},
        {"季度", "2012年02季度", "2012年01季度", "成本费用总额", costs, false,
         "2012年02季度华信机械有限公司成本费用总额为4,438.64万元，财务费用没有年度预算数据，没有当期预算数据，"
         "上年同期没有数据。"},
        {"月份", "2012年05月", "2012年04月", "成本费用总额", costs, false,
         "2012年05月华信机械有限公司成本费用总额为1,479.54万元，财务费用没有预算数据，上年同期没有数据。\r"
         "    至本期累计完成成本费用总额6,411.37万元，财务费用没有预算数据，上年同期没有数据。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Analysis + std::string(" ") + c.Name);
        Periods(QString::fromUtf8(c.Kind), QString::fromUtf8(c.Analysis), {QString::fromUtf8(c.Compare)});
        const QString name = QString::fromUtf8(c.Name);
        EXPECT_EQ(c.Balance ? DescribeVsBudgetAndYearStart(name, c.Code) : DescribeProfitBudget(name, c.Code),
                  QString::fromUtf8(c.Expected));
    }

    // A budget of the quarter stored is compared with; last year's figure of one item not stored
    // leaves its sum without one.
    SetStatementCells("db_zichy", SampleCode, "2012", {{"111001", 1400}}, QStringLiteral("fd_quarter2"));
    Tdm::ExecSQL("update db_lir set fd_year = null where fd_comcode = ? and fd_date = '2011' and fd_code = '414593'",
                 {SampleCode});
    Periods("季度", "2012年02季度", {"2012年01季度"});
    EXPECT_EQ(DescribeVsBudgetAndYearStart(QStringLiteral("货币资金"), QStringLiteral("111001")),
              "2012年02季度华信机械有限公司货币资金为1,425.00万元，比预算增加25.00万元，增加1.79%，比年初增加75.00万元，"
              "增加5.56%。");
    Periods("年终", "2012年", {"2011年"});
    EXPECT_EQ(DescribeProfitBudget(QStringLiteral("成本费用总额"), costs),
              "2012年华信机械有限公司成本费用总额为19,530.00万元，财务费用没有当期预算数据，财务费用上年同期没有数据。");
}

TEST(BudgetCumulativeSentence, OnlyMonthLabelsAfterJanuary)
{
    EXPECT_TRUE(LabelTakesCumulativeSentence(QStringLiteral("2012年05月")));
    EXPECT_TRUE(LabelTakesCumulativeSentence(QStringLiteral("2012年1-5月")));
    for (const char *label : {"2012年01月", "2012年03季度", "2012年", "2012年上半年", "2012年下半年"})
        EXPECT_FALSE(LabelTakesCumulativeSentence(QString::fromUtf8(label))) << label;
}

INSTANTIATE_TEST_SUITE_P(Engines, BudgetTextsTest, ::testing::ValuesIn(testEngines()), EngineParamName());

} // namespace
