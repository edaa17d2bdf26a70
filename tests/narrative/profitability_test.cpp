#include "narrative/change_verdicts.h"
#include "narrative/profitability.h"
#include "narrative_test_util.h"

#include <gtest/gtest.h>

using namespace narrative_test;

namespace {

const TParam Points = {0.01, 0.05, -0.01, -0.05};

struct SummaryFigures {
    double netProfit = 60, totalProfit = 100, operatingProfit = 80, longTermInvestment = 500, revenue = 1000,
           averageEquity = 600, costTotal = 900, operatingAssets = 1600, averageTotalAssets = 2000, interest = 20,
           investmentIncome = 25;
};

QString profitabilitySummary(const SummaryFigures &f)
{
    QString text = u("前文");
    WriteProfitabilitySummary(settingsIn(), u("年"), u("甲公司"), u("2009年"), f.netProfit, f.totalProfit,
                              f.operatingProfit, f.longTermInvestment, f.revenue, f.averageEquity, f.costTotal,
                              f.operatingAssets, f.averageTotalAssets, f.interest, f.investmentIncome, text);
    return text;
}

} // namespace

TEST(WriteProfitabilitySummary, RatiosAndTheInvestmentClause)
{
    const QString head = u("甲公司2009年的营业利润率为8.00%，总资产报酬率为6.00%，净资产收益率为10.00%，成本费用利润率为11.11%。"
                           "公司实际投入到企业自身经营业务的资产为1,600.00万元，经营资产的收益率为5.00%");
    EXPECT_EQ(profitabilitySummary({}), head + u("，而对外投资的收益率为5.00%。"));
    SummaryFigures f;
    f.longTermInvestment = 0;
    EXPECT_EQ(profitabilitySummary(f), head + u("。"));
    // 0.02 / 500 shows as 0.00 %: no clause.
    f = {};
    f.investmentIncome = 0.02;
    EXPECT_EQ(profitabilitySummary(f), head + u("。"));

    for (double SummaryFigures::*zero : {&SummaryFigures::revenue, &SummaryFigures::averageTotalAssets,
                                         &SummaryFigures::averageEquity, &SummaryFigures::costTotal,
                                         &SummaryFigures::operatingAssets}) {
        f = {};
        f.*zero = 0;
        EXPECT_EQ(profitabilitySummary(f), u("前文"));
    }
}

// Returns on balances are the period's own in every period kind, the figures 盈利能力指标表 shows
// beside them: a half-year, a quarter, a month or months to date write what a year with the same
// flows and balances writes, figures and verdicts alike. The changes below stay under one point
// (变化不大); scaled to a year they would cross a band.
TEST(ReturnsOnBalances, AreThePeriodsOwnInEveryPeriodKind)
{
    const SummaryFigures f;
    const auto texts = [&](const NarrativeSettings &s) {
        QStringList t(6);
        WriteProfitabilitySummary(s, s.periodKindWord, u("甲公司"), u("2009年"), f.netProfit, f.totalProfit,
                                  f.operatingProfit, f.longTermInvestment, f.revenue, f.averageEquity, f.costTotal,
                                  f.operatingAssets, f.averageTotalAssets, f.interest, f.investmentIncome, t[0]);
        WriteReturnOnAssetsChange(s, s.periodKindWord, Labels, {100, 95}, {20, 20}, {2000, 2000}, Points, t[1]);
        WriteReturnOnEquityChange(s, s.periodKindWord, u("甲公司"), Labels, {60, 57}, {600, 600}, {2000, 2000},
                                  {1000, 1000}, {0.15, 0, 0, 0}, {0.4, 0, 0, 0}, Points, t[2]);
        WriteOperatingAndInvestmentReturns(s, s.periodKindWord, {u("甲公司")}, Labels, {0, 0}, {0, 0}, {1000, 1000},
                                           {0, 0}, {100, 100}, {0, 0}, {0, 0}, {5.5, 5}, {45, 40}, Points, Points, t[3]);
        // Income up by a tenth, the return on the investments by half a point.
        WriteInvestmentReturnChange(s, {5.5, 5}, {100, 100}, Usual, Points, t[4]);
        WriteInvestmentReturnChange(s, {3, 0}, {12, 10}, Usual, Points, t[5]);
        return t;
    };
    const QStringList year = texts(settingsIn());
    EXPECT_EQ(year, QStringList({
        u("甲公司2009年的营业利润率为8.00%，总资产报酬率为6.00%，净资产收益率为10.00%，成本费用利润率为11.11%。"
          "公司实际投入到企业自身经营业务的资产为1,600.00万元，经营资产的收益率为5.00%，而对外投资的收益率为5.00%。"),
        u("2009年总资产报酬率为6.00%，与2008年的5.75%相比变化不大。"),
        // Beside a debt ratio of one half, a return on equity of 10 % is not the high one (over 15 %)
        // that debt props up.
        u("2009年净资产收益率为10.00%，与2008年的9.50%相比变化不大。"),
        u("甲公司2009年内部经营资产的盈利能力为5.00%，与2008年的4.44%相比变化不大。"
          "2009年对外投资业务的盈利能力为5.50%，与2008年的5.00%相比变化不大。"),
        u("尽管投资收益有所增长，但对外投资业务的盈利能力并没有明显提高。"),
        u("对外投资的收益率为25.00%。"),
    }));
    const struct {
        const char *kind;
        bool cumulative;
        int months;
    } periods[] = {{"年中", false, 12}, {"季", false, 12}, {"月", false, 12}, {"月", true, 5}};
    for (const auto &p : periods) {
        NarrativeSettings s = settingsIn();
        s.periodKindWord = u(p.kind);
        s.cumulativeMode = p.cumulative;
        s.periodMonths = p.months;
        EXPECT_EQ(texts(s), year) << p.kind << " " << p.months;
    }
}

TEST(WriteReturnOnEquityChange, PercentSentenceAndTheLeverageWarning)
{
    const NarrativeSettings s = settingsIn();
    const TParam high2026 = {0.08}, debt2025 = {0.75};
    QString text = u("前文");
    WriteReturnOnEquityChange(s, {}, {}, Labels, {60, 50}, {600, 500}, {1000, 1000}, {800, 800}, high2026, debt2025,
                              Points, text);
    EXPECT_EQ(text, u("2009年净资产收益率为10.00%，与2008年的10.00%相比变化不大。"
                      "但这种较高的资本收益率是由较高的负债水平支持的，企业经营风险是较大的。"));
    // Debt ratio on its bound, or no total assets: no warning.
    WriteReturnOnEquityChange(s, {}, {}, Labels, {60, 50}, {600, 500}, {1000, 1000}, {750, 800}, high2026, debt2025,
                              Points, text);
    EXPECT_EQ(text, u("2009年净资产收益率为10.00%，与2008年的10.00%相比变化不大。"));
    WriteReturnOnEquityChange(s, {}, {}, Labels, {60, 50}, {600, 500}, {0, 1000}, {800, 800}, high2026, debt2025,
                              Points, text);
    EXPECT_EQ(text, u("2009年净资产收益率为10.00%，与2008年的10.00%相比变化不大。"));

    WriteReturnOnEquityChange(s, {}, {}, Labels, {-10, 50}, {-100, 500}, {1000, 1000}, {800, 800}, high2026, debt2025,
                              Points, text);
    EXPECT_EQ(text, u("2009年净利润和所有者权益均为负，计算和比较净资产收益率无意义！"));
    WriteReturnOnEquityChange(s, {}, {}, Labels, {10, -50}, {100, -500}, {1000, 1000}, {800, 800}, high2026, debt2025,
                              Points, text);
    EXPECT_EQ(text, u("2008年净利润和所有者权益均为负，计算和比较净资产收益率无意义！"));

    text = u("前文");
    WriteReturnOnEquityChange(s, {}, {}, Labels, {60, 50}, {600, 0}, {1000, 1000}, {800, 800}, high2026, debt2025,
                              Points, text);
    EXPECT_EQ(text, u("前文"));
}

TEST(ReturnRatioChanges, TotalAssetsAndCostProfit)
{
    const NarrativeSettings s = settingsIn();
    QString text = u("前文");
    WriteReturnOnAssetsChange(s, u("年"), Labels, {100, 80}, {20, 10}, {2000, 2250}, Points, text);
    EXPECT_EQ(text, u("2009年总资产报酬率为6.00%，与2008年的4.00%相比有所提高，提高2.00个百分点。"));
    text = u("前文");
    WriteReturnOnAssetsChange(s, u("年"), Labels, {100, 80}, {20, 10}, {2000, 0}, Points, text);
    EXPECT_EQ(text, u("前文"));

    WriteCostProfitRatioChange(s, {}, Labels, {100, 80}, {1000, 1000}, {200, 200}, Points, Points, text);
    EXPECT_EQ(text, u("从成本费用投入的经济效益来看，2009年成本费用利润率为10.00%，与2008年的8.00%相比有所提高，提高2.00个百分点。"
                      "2009年期间费用投入的经济效益为50.00%，与2008年的40.00%相比有较大幅度的提高，提高10.00个百分点。"));
    WriteCostProfitRatioChange(s, {}, Labels, {100, 80}, {1000, 1000}, {200, 0}, Points, Points, text);
    EXPECT_EQ(text, u("从成本费用投入的经济效益来看，2009年成本费用利润率为10.00%，与2008年的8.00%相比有所提高，提高2.00个百分点。"));
    text = u("前文");
    WriteCostProfitRatioChange(s, {}, Labels, {100, 80}, {0, 1000}, {200, 200}, Points, Points, text);
    EXPECT_EQ(text, u("前文"));
}

namespace {

struct ReturnsCase {
    TParam totalAssets, longTermInvestment, dueWithinAYear, operatingProfit, investmentIncome;
    const char *text;
};

QString returns(const ReturnsCase &c)
{
    QString text = u("前文");
    // Deducted besides the long-term investment: 133001 100, 116001 + 146003 50, 132001 50, 111002 100.
    WriteOperatingAndInvestmentReturns(settingsIn(), u("年"), {u("甲公司")}, Labels, {100, 100}, {50, 50},
                                       c.totalAssets, {50, 50}, c.longTermInvestment, {100, 100}, c.dueWithinAYear,
                                       c.investmentIncome, c.operatingProfit, Points, Points, text);
    return text;
}

} // namespace

// The return on outside investments is on every invested asset (121100 + 111002 + 117001), the base
// the summary and the change sentence beside it state it on; the operating assets hold none of them.
TEST(WriteOperatingAndInvestmentReturns, OperatingThenOutsideReturns)
{
    const TParam assets = {2050, 2050}, investment = {300, 300}, due = {50, 50};
    const ReturnsCase cases[] = {
        // Operating assets 1400 in both periods (2050 less 200 of other items and 450 invested);
        // invested 300 + 100 + 50.
        {assets, investment, due, {140, 112}, {36, 15},
         "甲公司2009年内部经营资产的盈利能力为10.00%，与2008年的8.00%相比有所提高，提高2.00个百分点。"
         "2009年对外投资业务的盈利能力为8.00%，与2008年的3.33%相比有所提高，提高4.67个百分点。"},
        {assets, investment, due, {-50, 112}, {-20, 15},
         "甲公司公司内部经营业务处于亏损状态，亏损50.00万元。对外投资业务亏损20.00万元。"},
        // No long-term investment in one period: the trading assets and those due within a year are
        // invested all the same.
        {assets, {0, 300}, {50, 50}, {170, 112}, {36, 15},
         "甲公司2009年内部经营资产的盈利能力为10.00%，与2008年的8.00%相比有所提高，提高2.00个百分点。"
         "2009年对外投资业务的盈利能力为24.00%，与2008年的3.33%相比有较大幅度的提高，提高20.67个百分点。"},
        // Nothing invested in one period (the trading assets offset by those due): no investment sentence.
        {{1900, 2050}, {0, 300}, {-100, 50}, {170, 112}, {36, 15},
         "甲公司2009年内部经营资产的盈利能力为10.00%，与2008年的8.00%相比有所提高，提高2.00个百分点。"},
        // No operating assets: nothing on operations, the investment sentence follows the incoming text.
        {{750, 750}, {450, 450}, {0, 0}, {140, 112}, {36, 15},
         "前文2009年对外投资业务的盈利能力为6.55%，与2008年的2.73%相比有所提高，提高3.82个百分点。"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(returns(c), u(c.text)) << c.text;
}

namespace {

// Invested 100 (long-term 60, trading 30, due within a year 10), operating assets 900, loans 200
// ("年": returns as they are).
QString investmentVsOperating(bool diagnosis, double income, double operatingProfit, double financial,
                              const char *kind = "年", double totalAssets = 1000, double loans = 200)
{
    QString text = u("前文");
    WriteInvestmentVsOperatingReturn(mode(diagnosis), u(kind), text, income, 30, 60, 10, operatingProfit, totalAssets,
                                     0, 0, 0, 0, financial, loans / 2, loans / 2);
    return text;
}

} // namespace

TEST(WriteInvestmentVsOperatingReturn, EveryComparisonAgainstTheLoanRate)
{
    const struct {
        double income, profit, financial; // C = income %, D = profit / 9 %, B = financial / 2 %
        const char *written;
    } cases[] = {
        {10, 45, 4, "从企业内外部资产的盈利情况来看，对外投资的收益率大于内部资产收益率，内部经营资产收益率又大于企业实际贷款利率，说明对外投资的盈利能力是令人满意的。"},
        {10, 45, 16, "@从企业内外部资产的盈利情况来看，对外投资的收益率大于内部资产收益率，内部资产收益率小于企业实际贷款利率，说明对外投资的盈利能力是令人满意的，但内部经营资产的盈利能力偏低。"},
        {10, 45, 30, "@从企业内外部资产的盈利情况来看，对外投资的收益率大于内部经营资产的收益率，说明对外投资的盈利能力高于内部资产，但内外部资产的收益率均小于企业实际贷款利率，内外部资产的盈利能力均是不能令人接受的。"},
        {3, 45, 4, "从企业内外部资产的盈利情况来看，外部投资的收益率小于内部资产收益率，但二者的收益水平均大于企业负债资金成本，表明企业的盈利能力是可以接受的。但相对来看，对外投资的盈利水平偏低。 "},
        {3, 45, 8, "@从企业内外部资产的盈利情况来看，对外投资的收益率小于内部资产收益率，也低于企业负债资金成本水平，表明对外投资的盈利能力偏低。"},
        {3, 45, 16, "@从企业内外部资产的盈利情况来看，外部投资的收益率小于内部资产收益率，并且二者均小于企业实际贷款利率，表明企业的盈力能力是不能令人满意的。"},
        // Negative financial expenses: no loan rate to compare with.
        {10, 45, -10, "从企业内外部资产的盈利情况来看，对外投资的收益率大于内部经营资产的收益率，说明对外投资的盈利能力高于内部资产。"},
        {3, 45, -10, "从企业内外部资产的盈利情况来看，外部投资的收益率小于内部资产收益率。"},
        {0, 45, 4, "投资收益或长期投资为零，无法进行比较。"},
        // 45.3 on operating assets of 900 (not 910, the investment due within a year is no operating
        // asset) is 5.03%, above the investments' 5%.
        {5, 45.3, 4, "从企业内外部资产的盈利情况来看，外部投资的收益率小于内部资产收益率，但二者的收益水平均大于企业负债资金成本，表明企业的盈利能力是可以接受的。但相对来看，对外投资的盈利水平偏低。 "},
    };
    for (const auto &c : cases)
        for (bool diagnosis : {false, true}) {
            QString expected = u(c.written);
            if (expected.contains(u'@'))
                expected.remove(u'@');
            else if (diagnosis)
                expected.clear();
            EXPECT_EQ(investmentVsOperating(diagnosis, c.income, c.profit, c.financial), expected)
                << c.income << " " << c.financial << " diagnosis " << diagnosis;
        }
}

TEST(WriteInvestmentVsOperatingReturn, NoTextWithoutItsDivisors)
{
    // No loans, no operating assets (total assets are the invested assets), an unknown period kind.
    EXPECT_EQ(investmentVsOperating(false, 10, 45, 4, "年", 1000, 0), u("前文"));
    EXPECT_EQ(investmentVsOperating(false, 10, 45, 4, "年", 100), u("前文"));
    EXPECT_EQ(investmentVsOperating(false, 10, 45, 4, "周"), u("前文"));
    // Nothing invested: the long-term investment offset by the other invested assets.
    QString text = u("前文");
    WriteInvestmentVsOperatingReturn(settingsIn(), u("年"), text, 10, 0, 0, 0, 45, 1000, 0, 0, 0, 0, 4, 100, 100);
    EXPECT_EQ(text, u("前文"));
    WriteInvestmentVsOperatingReturn(settingsIn(), u("年"), text, 10, 30, 60, -90, 45, 1000, 0, 0, 0, 0, 4, 100, 100);
    EXPECT_EQ(text, u("前文"));
    // Quarterly figures scale every return alike, so the verdict stays.
    EXPECT_EQ(investmentVsOperating(false, 3, 45, 16, "季"), investmentVsOperating(false, 3, 45, 16, "年"));
}
