/*
 * Judges how far booked revenue and profit are backed by cash, with the growth of receivables
 * against revenue as the yardstick. That ratio picks the wording for revenue and decides whether
 * operating profit needs correcting. A slice of profit in proportion to the growth then counts as
 * untrue, and sizeable bad assets come off as well. The writers share nothing but the caller's
 * Text, and since some replace it and others append, the order of calls shapes the result.
 */
#include "narrative/profit_quality.h"

#include "narrative/narrative_numbers.h"

using namespace narrative;

// With revenue 1000 and receivables up from 100 to 130, r is 0.03: the text calls the revenue
// mainly cash and ends with the revenue less that growth, 970. Falling receivables make r
// negative, which also reads as mainly cash but adds no corrected revenue.
void WriteRevenueQuality(const NarrativeSettings &Settings, const QStringList &Labels, double SalesCash,
                         const TParam &Receivables, double Revenue, QString &Text)
{
    if (Revenue == 0)
        return;
    const NumberSettings &n = Settings.numbers;
    const long double newReceivables = (long double)double(Receivables.value(0)) - double(Receivables.value(1));
    const long double r = newReceivables / Revenue;
    if (r < 0.05L) {
        Text = QStringLiteral("从报表数据来看，公司销售收入主要是现金收入");
        // The bracket gives the cash share of revenue.
        if (SalesCash > 0)
            Text += "（占" + PercentText((long double)SalesCash / Revenue * 100, n) + "）";
        Text += QStringLiteral("，收入质量是可靠的。");
    } else {
        Text = "从报表数据来看，公司" + LabelAt(Labels, 0) + "的销售收入中，有" + AmountText(newReceivables, n)
             + "来自于应收账款，占销售收入的" + PercentText(r * 100, n) + "，";
    }
    if (0.05L < r && r < 0.2L)
        Text += QStringLiteral("表明在公司当期的销售收入中，应收账款占不小比重。");
    else if (0.2L < r && r < 0.5L)
        Text += QStringLiteral("表明在公司当期的销售收入中，有较大一部分来自于应收账款。");
    else if (r > 0.5L)
        Text += QStringLiteral("表明在公司当期的销售收入中，一半以上来自于应收账款。");
    // The closing comma leaves the sentence open; WriteAdjustedOperatingProfit finishes it under
    // the same condition on r.
    if (0 < r && r < 0.05L)
        Text += "扣除新增应收账款影响之后公司的营业收入为 " + AmountText(Revenue - newReceivables, n) + "，";
}

void WriteAdjustedOperatingProfit(const NarrativeSettings &Settings, const QStringList &Labels, QString &Text,
                                  double OperatingProfit, double, double NewReceivables, double BusinessProfit,
                                  double Revenue, double BadAssets, double CostTotal, double, double, double,
                                  double RevenueAgain)
{
    if (OperatingProfit == 0 || Revenue == 0 || RevenueAgain == 0 || CostTotal == 0)
        return;
    const NumberSettings &n = Settings.numbers;
    const long double r = (long double)NewReceivables / RevenueAgain;
    // The profit share of the new receivables: 100 of them, with business profit 300 and revenue
    // 1000, make 30, so an operating profit of 200 becomes 170.
    const long double untrue = (long double)NewReceivables * BusinessProfit / Revenue;
    const long double adjusted = OperatingProfit - untrue;
    if (0 < r && r < 0.05L) {
        Text += "公司的营业利润为" + AmountText(adjusted, n) + "。";
    } else if (r > 0.05L) {
        Text += "扣除新增应收账款影响之后公司的营业利润为" + AmountText(adjusted, n) + "。";
        // Bad assets count only above 2 % of total cost. With 20 against 800 (0.025), the 170
        // falls to 150.
        if ((long double)BadAssets / CostTotal > 0.02L)
            Text += "如果再将不良资产计入公司当期成本，则扣除不良资产之后公司" + LabelAt(Labels, 0) + "的营业利润为"
                  + AmountText(adjusted - BadAssets, n) + "。";
    }
}

namespace {

// The source sentence while operations are profitable; empty when there is none.
QString profitableSource(long double T, long double O, long double I, long double N, const QString &SourceName)
{
    const QString nonRecurringMain = QStringLiteral(
        "公司经营业务盈利，对外投资业务盈利，但公司实现利润主要来自于非经常性收支业务，实现利润数据并不能代表公司经营业务的盈利水平。");
    const QString operatingMain = QStringLiteral("公司实现利润未出现异常情况，公司实现利润的真实性主要取决于营业利润的真实性。");
    // The rows are tried in order and the first match wins. The caller passes T > 0 and O >= 0, so
    // a quotient above 0.5 means more than half of the profit.
    if (O / T > 0.5L)
        return QStringLiteral("公司的实现利润主要来自于营业利润。");
    if (I < 0)
        return "公司经营业务盈利，对外投资业务亏损，实现利润主要来自于" + SourceName + "，实现利润数据不能反映企业经营业务盈亏的真实情况。";
    if (I / T > 0.5L)
        return QStringLiteral("公司的实现利润主要来自于投资收益，公司盈利状况的真实性主要取决于投资收益的真实性。");
    if (N <= 0)
        return QString();
    if (N / T > 0.5L)
        return nonRecurringMain;
    // No part exceeds half here, so their order of size decides: T 100 with O 45, I 35 and N 20
    // names operating profit.
    if (N < I && I < O)
        return operatingMain;
    if (N > I && I > O)
        return nonRecurringMain;
    if (I > O && I > N)
        return QStringLiteral("公司经营业务盈利，对外投资业务盈利，但实现利润主要来自于投资收益，实现利润的真实性主要取决于投资收益的真实性。");
    // Orders the rows above leave open: the largest of operating profit and non-recurring income
    // tells where the profit comes from.
    return O >= N ? operatingMain : nonRecurringMain;
}

} // namespace

void WriteProfitSourceReliability(const NarrativeSettings &Settings, const QStringList &Labels,
                                  const QString &SourceName, double TotalProfit, double OperatingProfit,
                                  double InvestmentIncome, double NonRecurring, double NewReceivables, double Revenue,
                                  double BusinessProfit, double BadAssets, double CostTotal, QString &Text)
{
    if (TotalProfit == 0 || Revenue == 0 || CostTotal == 0)
        return;
    const long double T = TotalProfit, O = OperatingProfit, I = InvestmentIncome, N = NonRecurring;
    if (T > 0) {
        QString source;
        if (O >= 0) {
            source = profitableSource(T, O, I, N, SourceName);
        } else if (I < 0) {
            source = "公司经营业务亏损，对外投资业务亏损，表明公司的实现利润主要来自于" + SourceName
                   + "，公司账面的实现利润并不能反映公司盈利的真实水平。";
        } else if (I == 0) {
            source = QStringLiteral("公司经营业务亏损，投资收益为零，公司利润主要来自于其他非经营性收益。");
        } else if (O + I < 0) {
            source = "公司经营业务亏损，对外投资业务盈利，但其盈利不足以弥补经营亏损，公司利润主要来自于非经营性收益。因此，公司在"
                   + LabelAt(Labels, 0) + "账面上来看是盈利的，但实际上经营业务是亏损的。";
        } else if (N < 0) {
            source = QStringLiteral("由于公司的实现利润主要来自于投资收益，公司盈利状况的真实性主要取决于投资收益的真实性。");
        } else if (N > I) {
            source = "公司经营业务亏损，实现利润主要来自于" + SourceName + "和对外投资业务。";
        } else {
            source = "公司经营业务亏损，实现利润主要来自于对外投资业务和" + SourceName + "。";
        }
        if (!source.isEmpty())
            Text = source;
    }
    Text += ProfitWithoutUntrueParts(Settings, TotalProfit, OperatingProfit, InvestmentIncome, NewReceivables, Revenue,
                                     BusinessProfit, BadAssets, CostTotal);
}

QString ProfitWithoutUntrueParts(const NarrativeSettings &Settings, double TotalProfit, double OperatingProfit,
                                 double InvestmentIncome, double NewReceivables, double Revenue, double BusinessProfit,
                                 double BadAssets, double CostTotal)
{
    if (TotalProfit == 0 || Revenue == 0 || CostTotal == 0)
        return {};
    const NumberSettings &n = Settings.numbers;
    const long double T = TotalProfit, O = OperatingProfit, I = InvestmentIncome;
    const long double r = (long double)NewReceivables / Revenue;
    // Both tests must pass, receivables growth above 5 % of revenue and bad assets above 2 % of
    // cost; otherwise the caller appends an empty string.
    if (r <= 0.05L || (long double)BadAssets / CostTotal <= 0.02L)
        return {};
    const long double untrue = (long double)NewReceivables * BusinessProfit / Revenue;
    QString text = "扣除营业利润中不实成分之后公司的实现利润为" + AmountText(T - untrue - BadAssets, n) + "。";
    // Counts operating profit and investment income only. With T 100, O 20, I 10, an untrue share
    // of 30 and bad assets of 20, the first sentence gives 50 and this one -20.
    const long double withoutNonRecurring = O - untrue - BadAssets + I;
    if (withoutNonRecurring < 0 && T > 0)
        text += "如果将非经常性收益从公司的实现利润中扣除，则扣除非经常性收益之后，公司的实现利润为"
              + AmountText(withoutNonRecurring, n) + "。";
    return text;
}
