#include "narrative/profit_quality.h"
#include "verdict_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

QString revenueQuality(double salesCash, double receivables0, double receivables1, double revenue = 1000)
{
    QString text = u("前文");
    WriteRevenueQuality(settingsIn(), Labels, salesCash, {receivables0, receivables1}, revenue, text);
    return text;
}

TEST(RevenueQuality, ShareOfNewReceivables)
{
    // Receivables unchanged: cash revenue, with the cash share in brackets when there is sales cash.
    EXPECT_EQ(revenueQuality(900, 200, 200), u("从报表数据来看，公司销售收入主要是现金收入（占90.00%），收入质量是可靠的。"));
    EXPECT_EQ(revenueQuality(0, 200, 200), u("从报表数据来看，公司销售收入主要是现金收入，收入质量是可靠的。"));
    // Below 5 %: the revenue after the new receivables, left open for the next sentence.
    EXPECT_EQ(revenueQuality(900, 230, 200),
              u("从报表数据来看，公司销售收入主要是现金收入（占90.00%），收入质量是可靠的。扣除新增应收账款影响之后公司的营业收入为 970.00万元，"));
    const char *head = "从报表数据来看，公司2009年的销售收入中，有%1万元来自于应收账款，占销售收入的%2，";
    EXPECT_EQ(revenueQuality(600, 500, 200), u(head).arg(u("300.00"), u("30.00%")) + u("表明在公司当期的销售收入中，有较大一部分来自于应收账款。"));
    EXPECT_EQ(revenueQuality(600, 300, 200), u(head).arg(u("100.00"), u("10.00%")) + u("表明在公司当期的销售收入中，应收账款占不小比重。"));
    EXPECT_EQ(revenueQuality(600, 800, 200), u(head).arg(u("600.00"), u("60.00%")) + u("表明在公司当期的销售收入中，一半以上来自于应收账款。"));
    // On a bound: no verdict. Exactly 5 % is the amount sentence.
    EXPECT_EQ(revenueQuality(600, 700, 200), u(head).arg(u("500.00"), u("50.00%")));
    EXPECT_EQ(revenueQuality(600, 400, 200), u(head).arg(u("200.00"), u("20.00%")));
    EXPECT_EQ(revenueQuality(600, 250, 200), u(head).arg(u("50.00"), u("5.00%")));
    EXPECT_EQ(revenueQuality(600, 250, 200, 0), u("前文"));
    // No problem marker: the same in a diagnosis report.
    QString text;
    WriteRevenueQuality(settingsFor(true), Labels, 900, {200, 200}, 1000, text);
    EXPECT_EQ(text, u("从报表数据来看，公司销售收入主要是现金收入（占90.00%），收入质量是可靠的。"));
}

QString adjusted(double operatingProfit, double newReceivables, double badAssets, double revenue = 1000,
                 double costTotal = 800)
{
    QString text = u("前文");
    // Business profit 200 on revenue 1 000: the untrue part is a fifth of the new receivables.
    WriteAdjustedOperatingProfit(settingsIn(), Labels, text, operatingProfit, 9, newReceivables, 200, revenue, badAssets,
                                 costTotal, 9, 9, 9, revenue);
    return text;
}

TEST(AdjustedOperatingProfit, LessTheUntruePartAndBadAssets)
{
    EXPECT_EQ(adjusted(150, 30, 100), u("前文公司的营业利润为144.00万元。"));
    EXPECT_EQ(adjusted(150, 300, 10), u("前文扣除新增应收账款影响之后公司的营业利润为90.00万元。"));
    EXPECT_EQ(adjusted(150, 300, 100),
              u("前文扣除新增应收账款影响之后公司的营业利润为90.00万元。如果再将不良资产计入公司当期成本，则扣除不良资产之后公司2009年的营业利润为-10.00万元。"));
    // Exactly 5 %, a fall of receivables, bad assets exactly 2 % of costs.
    EXPECT_EQ(adjusted(150, 50, 100), u("前文"));
    EXPECT_EQ(adjusted(150, -30, 100), u("前文"));
    EXPECT_EQ(adjusted(150, 300, 16), u("前文扣除新增应收账款影响之后公司的营业利润为90.00万元。"));
    // Zero operating profit, revenue or costs: nothing.
    EXPECT_EQ(adjusted(0, 300, 100), u("前文"));
    EXPECT_EQ(adjusted(150, 300, 100, 0), u("前文"));
    EXPECT_EQ(adjusted(150, 300, 100, 1000, 0), u("前文"));
}

TEST(RevenueQuality, ThreeTextsJoined)
{
    QString paragraph = revenueQuality(900, 230, 200); // assigns: the earlier text goes
    WriteAdjustedOperatingProfit(settingsIn(), Labels, paragraph, 150, 9, 30, 200, 1000, 10, 800, 9, 9, 9, 1000);
    EXPECT_EQ(paragraph, u("从报表数据来看，公司销售收入主要是现金收入（占90.00%），收入质量是可靠的。"
                           "扣除新增应收账款影响之后公司的营业收入为 970.00万元，公司的营业利润为144.00万元。"));
}

QString source(double T, double O, double I, double N, double newReceivables = 0, double badAssets = 0)
{
    QString text = u("前文");
    WriteProfitSourceReliability(settingsIn(), Labels, u("补贴收入"), T, O, I, N, newReceivables, 1000, 200, badAssets,
                                 800, text);
    return text;
}

TEST(ProfitSourceReliability, SourceSentences)
{
    const struct {
        double T, O, I, N;
        const char *text;
    } cases[] = {
        {100, 60, 30, 10, "公司的实现利润主要来自于营业利润。"},
        {100, 40, -10, 70, "公司经营业务盈利，对外投资业务亏损，实现利润主要来自于补贴收入，实现利润数据不能反映企业经营业务盈亏的真实情况。"},
        {100, 40, 60, 0, "公司的实现利润主要来自于投资收益，公司盈利状况的真实性主要取决于投资收益的真实性。"},
        {100, 20, 20, 60, "公司经营业务盈利，对外投资业务盈利，但公司实现利润主要来自于非经常性收支业务，实现利润数据并不能代表公司经营业务的盈利水平。"},
        {100, 50, 30, 20, "公司实现利润未出现异常情况，公司实现利润的真实性主要取决于营业利润的真实性。"},
        {100, 10, 40, 50, "公司经营业务盈利，对外投资业务盈利，但公司实现利润主要来自于非经常性收支业务，实现利润数据并不能代表公司经营业务的盈利水平。"},
        {100, 30, 45, 25, "公司经营业务盈利，对外投资业务盈利，但实现利润主要来自于投资收益，实现利润的真实性主要取决于投资收益的真实性。"},
        // Orders the table leaves open: the larger of operating profit and non-recurring income.
        {100, 45, 20, 35, "公司实现利润未出现异常情况，公司实现利润的真实性主要取决于营业利润的真实性。"},
        {100, 35, 20, 45, "公司经营业务盈利，对外投资业务盈利，但公司实现利润主要来自于非经常性收支业务，实现利润数据并不能代表公司经营业务的盈利水平。"},
        // Operations at a loss.
        {100, -20, -10, 130, "公司经营业务亏损，对外投资业务亏损，表明公司的实现利润主要来自于补贴收入，公司账面的实现利润并不能反映公司盈利的真实水平。"},
        {100, -20, 0, 120, "公司经营业务亏损，投资收益为零，公司利润主要来自于其他非经营性收益。"},
        {100, -50, 20, 130, "公司经营业务亏损，对外投资业务盈利，但其盈利不足以弥补经营亏损，公司利润主要来自于非经营性收益。因此，公司在2009年账面上来看是盈利的，但实际上经营业务是亏损的。"},
        {100, -50, 160, -10, "由于公司的实现利润主要来自于投资收益，公司盈利状况的真实性主要取决于投资收益的真实性。"},
        {100, -50, 60, 90, "公司经营业务亏损，实现利润主要来自于补贴收入和对外投资业务。"},
        {100, -50, 90, 60, "公司经营业务亏损，实现利润主要来自于对外投资业务和补贴收入。"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(source(c.T, c.O, c.I, c.N), u(c.text)) << c.T << " " << c.O << " " << c.I << " " << c.N;

    // No source sentence: operations profitable, nothing non-recurring, no share above a half; a loss.
    EXPECT_EQ(source(100, 50, 50, 0), u("前文"));
    EXPECT_EQ(source(-100, 50, 50, -200), u("前文"));
    // Zero total profit: nothing at all, even with large new receivables.
    EXPECT_EQ(source(0, 50, 50, -100, 300, 100), u("前文"));
}

TEST(ProfitSourceReliability, UntruePartSentences)
{
    // New receivables 300 of revenue 1 000, business profit 200: untrue part 60; bad assets 100 of costs 800.
    EXPECT_EQ(source(100, 60, 30, 10, 300, 100),
              u("公司的实现利润主要来自于营业利润。扣除营业利润中不实成分之后公司的实现利润为-60.00万元。"
                "如果将非经常性收益从公司的实现利润中扣除，则扣除非经常性收益之后，公司的实现利润为-70.00万元。"));
    // A loss: no source sentence, the first untrue-part sentence only.
    EXPECT_EQ(source(-100, -50, -30, -20, 300, 100), u("前文扣除营业利润中不实成分之后公司的实现利润为-260.00万元。"));
    // Operating profit less the untrue part and bad assets plus investment income not negative.
    EXPECT_EQ(source(300, 200, 80, 20, 300, 100), u("公司的实现利润主要来自于营业利润。扣除营业利润中不实成分之后公司的实现利润为140.00万元。"));
    // Bad assets exactly 2 % of costs: none.
    EXPECT_EQ(source(100, 60, 30, 10, 300, 16), u("公司的实现利润主要来自于营业利润。"));
}

} // namespace
