/*
 * Words the conclusion paragraphs of a report from figures the caller has already worked out:
 * profit sources, costs, balance sheet, asset type, capital structure and turnover. The writers
 * are independent and keep no state; where a divisor could be 0 they return first and leave the
 * text as it was. Those that compare with bounds use separate ifs, so a later match replaces an
 * earlier one and no match changes nothing. Profit and cost amounts follow the report's number
 * settings, while the balance sheet prints fixed 万元.
 */
#include "narrative/conclusion_builders.h"

#include "narrative/generator_support.h"
#include "narrative/narrative_numbers.h"
#include "analysis/delphi_format.h"

#include <cmath>

using namespace narrative;

namespace {

// Stored 万元 with two decimals, no grouping, whatever the report's unit.
QString plain2(long double x)
{
    return FormatDelphi(QStringLiteral("%.2f"), x).trimmed();
}

// The four sources as shares of the total profit, with m the largest share. Dividing by a negative
// total turns the causes of a loss into positive shares: an operating loss of 80 in a total loss
// of 100 is 0.8. The largest share therefore marks the main source of a profit and the main cause
// of a loss alike.
struct SourceShares {
    long double o, i, n, a, m;
    // Tells whether a share comes within about 5 percent of the largest. For m = 0.50, a share of
    // 0.48 passes with 0.504 and 0.47 fails with 0.4935.
    bool near(long double x) const { return x * 1.05L >= m; }
};

// A later rule that holds replaces the earlier closing.
QString profitClause(const SourceShares &s, long double op)
{
    // op is the operating profit as an amount, not a share; here 0 counts as no loss.
    const bool opOk = op >= 0;
    QString c;
    // Exact comparison works because m is a copy of one of the shares.
    if (s.o == s.m)
        c = QStringLiteral("内部经营业务盈利，公司盈利基础比较可靠。");
    if (s.i == s.m)
        c = opOk ? QStringLiteral("对外投资所取得的收益。")
                 : QStringLiteral("对外投资所取得的收益，但公司的经营业务处于亏损状态，经营形势并不理想。");
    if (s.n == s.m)
        c = opOk ? QStringLiteral("营业外收入,盈利基础并不牢靠。")
                 : QStringLiteral("营业外收入。但公司的经营业务处于亏损状态，盈利基础并不稳定。");
    if (s.a == s.m)
        c = opOk ? QStringLiteral("以前年度损益调整,盈利基础并不牢靠。")
                 : QStringLiteral("以前年度损益调整，但公司的经营业务处于亏损状态，公司盈利基础并不牢靠。");
    // Two sources close to the top replace the single one chosen above. Shares of 0.49 for o and
    // 0.50 for i first give the investment clause and then this joint one. When three sources are
    // near, the last matching pair in this order is the one named.
    if (s.near(s.o) && s.near(s.i))
        c = QStringLiteral("内部经营业务盈利和对外投资取得的收益。");
    if (s.near(s.o) && s.near(s.n))
        c = QStringLiteral("内部经营业务盈利和营业外收入。");
    if (s.near(s.i) && s.near(s.n))
        c = QStringLiteral("对外投资取得的收益和营业外收入。");
    if (s.near(s.o) && s.near(s.a))
        c = QStringLiteral("内部经营业务盈利和以前年度损益调整。");
    if (s.near(s.i) && s.near(s.a))
        c = QStringLiteral("对外投资取得的收益和以前年度损益调整。");
    if (s.near(s.n) && s.near(s.a))
        c = QStringLiteral("营业外收入和以前年度损益调整。");
    return c;
}

// Follows the same ladder as profitClause, single causes first and then pairs that replace them,
// with wording for a loss.
QString lossClause(const SourceShares &s, long double op)
{
    // Strict, so an operating profit of 0 is worded with the losses here.
    const bool opProfit = op > 0;
    QString c;
    if (s.o == s.m)
        c = QStringLiteral("内部经营业务亏损，应当加强经营业务的管理。 ");
    if (s.i == s.m)
        c = opProfit ? QStringLiteral("对外投资亏损。由于公司的经营业务是赢利的，如果加强对外投资的管理，盈利情况是有可能改善的。")
                     : QStringLiteral("对外投资亏损。公司的经营业务也是亏损的。");
    if (s.n == s.m)
        c = opProfit ? QStringLiteral("营业外支出过大。而公司的经营业务是赢利的，盈利情况的改善是有可能的。 ")
                     : QStringLiteral("营业外支出过大造成，公司的经营业务也是亏损的。");
    if (s.a == s.m)
        c = opProfit ? QStringLiteral("以前年度损益调整造成的。而公司的经营业务是赢利的。 ")
                     : QStringLiteral("以前年度损益调整造成的。公司的经营业务也是亏损的。 ");
    // The pair tests reuse the same 5 percent margin; their order again decides when more than two
    // causes are near.
    if (s.near(s.o) && s.near(s.i))
        c = QStringLiteral("内部经营业务亏损和对外投资亏损。");
    if (s.near(s.o) && s.near(s.n))
        c = QStringLiteral("内部经营业务盈利和营业外支出过大。 ");
    if (s.near(s.i) && s.near(s.n))
        c = QStringLiteral("对外投资亏损和营业外支出过大。");
    if (s.near(s.o) && s.near(s.a))
        c = QStringLiteral("内部经营业务亏损和以前年度损益调整。");
    if (s.near(s.i) && s.near(s.a))
        c = QStringLiteral("对外投资亏损和以前年度损益调整。");
    if (s.near(s.n) && s.near(s.a))
        c = QStringLiteral("营业外支出过大和以前年度损益调整。");
    return c;
}

} // namespace

void WriteConclusionProfitSources(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                                  QString &Text, long double TotalProfit, long double OperatingProfit,
                                  long double InvestmentIncome, long double NonOperatingResult,
                                  long double PriorYearAdjustment)
{
    if (TotalProfit == 0)
        return;
    const NumberSettings &num = Settings.numbers;
    // The final 0 only fills m until the loop below has found the largest share.
    SourceShares s{OperatingProfit / TotalProfit, InvestmentIncome / TotalProfit, NonOperatingResult / TotalProfit,
                   PriorYearAdjustment / TotalProfit, 0};
    s.m = s.o;
    for (long double x : {s.i, s.n, s.a})
        if (x > s.m)
            s.m = x;

    QString components;
    const struct {
        const char *label;
        long double value;
    } parts[] = {{"营业利润为", OperatingProfit},
                 {"投资收益为", InvestmentIncome},
                 {"营业外利润为", NonOperatingResult},
                 {"以前年度损益调整为", PriorYearAdjustment}};
    // A source of 0 is left out of the list, though it still takes part in the shares.
    for (const auto &p : parts)
        if (p.value != 0)
            components += QString::fromUtf8(p.label) + AmountText(p.value, num) + "，";

    QString t = Subject + "公司" + Period;
    // The sign of the total selects both the wording and the clause function. A loss is written
    // with 负 in front of the magnitude, so the sign does not appear twice.
    if (TotalProfit > 0)
        t += "的实现利润为" + AmountText(std::fabs(TotalProfit), num) + "，" + components + "实现利润主要来自于"
           + profitClause(s, OperatingProfit);
    else
        t += "的实现利润为负" + AmountText(std::fabs(TotalProfit), num) + "，" + components + "公司亏损的主要原因是"
           + lossClause(s, OperatingProfit);
    Text = t;
}

void WriteConclusionOperatingResults(const NarrativeSettings &Settings, const QString &Subject, const QString &Period,
                                     QString &Text, long double Revenue, long double Cost, long double GrossMargin,
                                     long double OperatingMargin)
{
    const NumberSettings &num = Settings.numbers;
    QString t = Subject + Period + "的营业收入为" + AmountText(Revenue, num) + "，";
    // Without a cost, the cost, margin and profit clauses are dropped together. Both margins
    // arrive as ready ratios, so nothing is divided here and revenue needs no guard.
    if (Cost != 0)
        t += "营业成本为" + AmountText(Cost, num) + "，营业毛利率为" + RoundedRatioPercent(GrossMargin, num) + "，"
           + "营业利润为" + RoundedRatioPercent(OperatingMargin, num) + "。";
    Text = t;
}

void WriteConclusionCostTotal(const NarrativeSettings &Settings, const QString &Period, QString &Text,
                              long double TotalCost, long double Revenue)
{
    // Revenue is the divisor below; a total cost of 0 would leave nothing to report.
    if (Revenue == 0 || TotalCost == 0)
        return;
    const NumberSettings &num = Settings.numbers;
    Text = Period + "公司的成本费用总额为" + AmountText(TotalCost, num) + "，占营业收入的"
         + RoundedRatioPercent(TotalCost / Revenue, num) + "。";
}

void WriteConclusionCostComposition(const NarrativeSettings &Settings, QString &Text, long double Cost,
                                    long double Revenue, long double SellingExpenses, long double AdminExpenses,
                                    long double FinancialExpenses)
{
    if (Revenue == 0)
        return;
    const NumberSettings &num = Settings.numbers;
    // Keeps label, amount and closing mark of a line together, so the loop can drop a cost of 0
    // with its whole clause.
    const struct {
        const char *label;
        long double value;
        const char *close;
    } lines[] = {{"营业成本为", Cost, "；"},
                 {"销售费用为", SellingExpenses, "；"},
                 {"管理费用为", AdminExpenses, "；"},
                 {"财务费用为", FinancialExpenses, "。"}};
    QString t = QStringLiteral("从成本构成来看，");
    for (const auto &l : lines)
        if (l.value != 0)
            t += QString::fromUtf8(l.label) + AmountText(l.value, num) + "，占营业收入的"
               + RoundedRatioPercent(l.value / Revenue, num) + QString::fromUtf8(l.close);
    Text = t;
}

void WriteConclusionCostFlexibility(const NarrativeSettings &Settings, const QStringList &Names, QString &Text,
                                    long double RigidCost, long double TotalCost, long double UpperShare,
                                    long double LowerShare)
{
    Q_UNUSED(Settings);
    if (TotalCost == 0)
        return;
    // Share of the rigid costs, compared strictly with both bounds. With bounds of 0.7 and 0.3,
    // rigid costs of 60 in a total of 100 give 0.6, and the items are listed.
    const long double r = RigidCost / TotalCost;
    if (r > UpperShare)
        Text = QStringLiteral("公司的成本绝大多数是难以压缩的，经营业务的盈利空间较小。");
    if (r < LowerShare)
        Text = QStringLiteral("公司的成本的可伸缩性较大，经营业务的盈利空间和盈利潜力较大。");
    // The sentence presents the names as ordered by share, so Names has to arrive largest first. A
    // missing name becomes an empty string.
    if (LowerShare < r && r < UpperShare)
        Text = "在公司成本中，所占比例最高的项目依次是：" + Names.value(0) + "；" + Names.value(1) + "；" + Names.value(2)
             + "；";
}

void WriteConclusionBalanceSheet(const NarrativeSettings &Settings, QString &Text, long double TotalAssets,
                                 long double TotalLiabilities, long double Capital, long double OwnersEquity,
                                 long double CurrentAssets, long double FixedAssets, long double LongTermInvestment,
                                 long double CurrentLiabilities, long double ShortTermLoans, long double LongTermDebt)
{
    Q_UNUSED(Settings);
    // Asset items are measured against total assets, whereas current liabilities and
    // interest-bearing debt are measured against this sum. Liabilities of 600 and equity of 400
    // with short-term loans of 100 and long-term debt of 150 give 250 / 1000, printed as 25.00%.
    // Both divisors are checked before use.
    const long double sources = TotalLiabilities + OwnersEquity;
    if (TotalAssets == 0 || sources == 0)
        return;
    const long double ta = TotalAssets;
    // The unit is written into the sentence, so the amounts must go through plain2 and not through
    // the report's unit settings.
    Text = "资产总额为" + plain2(ta) + "万元，负债总额为" + plain2(TotalLiabilities) + "万元，资本金为" + plain2(Capital)
         + "万元，所有者权益为" + plain2(OwnersEquity) + "万元，资产负债率为" + plain2(TotalLiabilities / ta * 100)
         + "%。在资产总额中，流动资产为" + plain2(CurrentAssets) + "万元,占资产总额的" + plain2(CurrentAssets / ta * 100)
         + "%；固定资产为" + plain2(FixedAssets) + "万元，占资产总额的" + plain2(FixedAssets / ta * 100) + "%；长期投资为"
         + plain2(LongTermInvestment) + "万元，" + "占资产总额的" + plain2(LongTermInvestment / ta * 100)
         + "%，在负债总额中，流动负债为" + plain2(CurrentLiabilities) + "万元，占负债和权益总额的"
         + plain2(CurrentLiabilities / sources * 100) + "%；短期借款为" + plain2(ShortTermLoans) + "万元，长期负债为"
         + plain2(LongTermDebt) + "万元，付息负债合计占资金来源总额的"
         + plain2((ShortTermLoans + LongTermDebt) / sources * 100) + "%。  ";
}

void WriteConclusionAssetType(const NarrativeSettings &Settings, QString &Text, long double FixedAssets,
                              long double TotalAssets, long double CurrentAssets, long double LongTermInvestment,
                              long double FixedShareBound, long double CurrentShareBound,
                              long double InvestmentShareBound)
{
    Q_UNUSED(Settings);
    if (TotalAssets == 0)
        return;
    // The order sets the priority when several shares exceed their bounds: a large long-term
    // investment overrides the current asset sentence, which overrides the fixed asset one.
    if (FixedAssets / TotalAssets > FixedShareBound)
        Text = QStringLiteral("从资产构成来看，公司流动资产所占比例较低，公司属于资本密集型企业。");
    if (CurrentAssets / TotalAssets > CurrentShareBound)
        Text = QStringLiteral("从资产构成来看，公司流动资产所占比例较高，流动资产的质量和周转效率对公司的经营状况起决定性作用。");
    if (LongTermInvestment / TotalAssets > InvestmentShareBound)
        Text = QStringLiteral("从资产构成来看，公司长期投资所占比例较大，属集团控股型企业，企业的被投资企业及集团公司的发展战略对企业的发展特别重要。");
}

void WriteConclusionCapitalStructure(const NarrativeSettings &Settings, QString &Text, long double TotalAssets,
                                     long double TotalLiabilities, long double HighDebtBound,
                                     long double LowDebtBound)
{
    Q_UNUSED(Settings);
    if (TotalAssets == 0)
        return;
    // With the low bound not above the high one, at most one sentence applies; a ratio between
    // them, or on either, leaves the text alone.
    const long double d = TotalLiabilities / TotalAssets;
    if (d > HighDebtBound)
        Text = QStringLiteral("在企业所使用的资金中，债权人资金所占比例较大，公司负债经营压力较大。");
    if (d < LowDebtBound)
        Text = QStringLiteral("在企业所使用的资金中，出资人资金所占比例较大，企业资金实力雄厚、抗风险能力较强。");
}

void WriteConclusionTurnover(const NarrativeSettings &Settings, const QString &PeriodKind, const QString &Subject,
                             const QString &Period, long double Revenue, long double AverageTotalAssets,
                             long double AverageInventory, long double Cost, long double AverageReceivables,
                             long double Payables, QString &Text)
{
    Q_UNUSED(Payables);
    // The result is tested before it is dereferenced; a period kind without a factor ends the call
    // with the text untouched.
    const auto k = PeriodFactor(PeriodKind);
    if (!k || AverageTotalAssets == 0 || Cost == 0 || Revenue == 0)
        return;
    const QString &pattern = Settings.numbers.floatPattern;
    const auto f = [&](long double x) { return FormatFloat(pattern, x).trimmed(); };
    // Turns within the period itself, not scaled by the factor, which is why the sentence names
    // the period kind before it.
    const long double turnover = Revenue / AverageTotalAssets;
    // The factor scales the period's cost before it divides the 360-day year. With a factor of 4,
    // cost of 300 and average inventory of 200 give 72000 / 1200 = 60 days. Receivables follow the
    // same pattern with revenue.
    const long double inventoryDays = 360 * AverageInventory / (*k * Cost);
    const long double receivableDays = 360 * AverageReceivables / (*k * Revenue);
    // The operating cycle is the sum of the unrounded days, formatted once: 60 and 30 days give
    // 90.
    Text = Subject + Period + PeriodKind + "总资产的周转次数为" + f(turnover) + "，存货周转天数为" + f(inventoryDays)
         + "天，应收账款的回收天数为" + f(receivableDays) + "天，营业周期为" + f(inventoryDays + receivableDays) + "天";
}
