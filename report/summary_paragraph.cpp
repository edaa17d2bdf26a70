#include "report/summary_paragraph.h"

#include "report/item_frame.h"
#include "analysis/number_format.h"

#include <cmath>

namespace {

const char *const SummaryIncomeCodes[13] = {"430100", "420100", "425001", "427001", "427501", "401003", "401504",
                                            "401505", "414506", "414502", "414593", "410100", "440100"};
const char *const SummaryBalanceCodes[3] = {"100100", "200100", "320100"};

} // namespace

void SummaryParagraph(QString &Text, TAnalysisContext &Context)
{
    for (int i = 0; i < 13; ++i)
        Context.IncomeCodes[size_t(i)] = QString::fromLatin1(SummaryIncomeCodes[i]);
    for (int i = 0; i < 3; ++i)
        Context.BalanceCodes[size_t(i)] = QString::fromLatin1(SummaryBalanceCodes[i]);

    const QString income = IncomeTable(Context);
    const auto in = [&](int i) { return PeriodValue(income, 0, Context.IncomeCodes[size_t(i)], Context); };
    const double profit = in(0);
    const double operatingProfit = in(1);
    const double investmentIncome = in(2);
    const double nonOperating = in(3) - in(4);
    const double revenue = in(5);
    const double cost = in(6);
    const double taxes = in(7);
    const double totalCost = cost + taxes + in(8) + in(9) + in(10);
    const double netProfit = in(12);
    const double grossMargin = revenue - cost - taxes;

    const auto bs = [&](int i) { return PeriodValue(QStringLiteral("db_zich"), 0, Context.BalanceCodes[size_t(i)], Context); };
    const double assets = bs(0);
    const double liabilities = bs(1);
    const double equity = bs(2);
    const double avgAssets = AverageBalancesTo(0, QStringLiteral("100100"), Context)[0];
    const double avgEquity = AverageBalancesTo(0, QStringLiteral("320100"), Context)[0];

    const NumberSettings numbers = Context.Numbers();
    const auto amt = [&](double v) { return FormatAmount(v, numbers).trimmed(); };
    const auto pct = [&](double v) { return FormatPercent(v, numbers).trimmed(); };
    const QString &unit = Context.MoneyUnitLabel();
    const QString &name = Context.CurCorpName;
    const QString &label = Context.PeriodLabels[0];

    QString t = name + label + QStringLiteral("营业收入为") + amt(revenue) + unit + QStringLiteral("，");
    t += QStringLiteral("营业利润为") + amt(operatingProfit) + unit + QStringLiteral("，");
    if (amt(investmentIncome) == u"0.00")
        t += QStringLiteral("公司无投资收益，");
    else
        t += QStringLiteral("投资收益为") + amt(investmentIncome) + unit + QStringLiteral("，");
    t += QStringLiteral("营业外收支净额为") + amt(nonOperating) + unit + QStringLiteral("，");
    if (profit >= 0)
        t += QStringLiteral("实现利润为") + amt(profit) + unit + QStringLiteral("。");
    else
        t += QStringLiteral("实现利润亏损") + amt(std::abs(profit)) + unit + QStringLiteral("。");

    t += name + label + QStringLiteral("的成本费用总额为") + amt(totalCost) + unit + QStringLiteral("，");
    if (revenue != 0) {
        t += QStringLiteral("占营业收入的") + pct(totalCost / revenue * 100) + QStringLiteral("，");
        t += QStringLiteral("营业成本为") + amt(cost) + unit + QStringLiteral("，") + QStringLiteral("营业毛利率为")
            + pct(grossMargin / revenue * 100) + QStringLiteral("，") + QStringLiteral("营业利润率为")
            + pct(operatingProfit / revenue * 100) + QStringLiteral("。");
    } else {
        t += QStringLiteral("营业成本为") + amt(cost) + unit + QStringLiteral("。");
    }

    t += name + label + QStringLiteral("资产总额为") + amt(assets) + unit + QStringLiteral("，")
        + QStringLiteral("负债总额为") + amt(liabilities) + unit + QStringLiteral("，") + QStringLiteral("所有者权益为")
        + amt(equity) + unit + QStringLiteral(",") + QStringLiteral("资产负债率为") + pct(liabilities / assets * 100);
    if (assets != 0)
        t += QStringLiteral("，资产净利率为") + pct(netProfit / avgAssets * 100);
    if (equity > 0)
        t += QStringLiteral("，净资产收益率为") + pct(netProfit / avgEquity * 100);
    t += QStringLiteral("。");
    Text = t;
}
