#include "narrative/cash_sources.h"

#include "narrative/narrative_numbers.h"
#include "narrative/problem_marker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using namespace narrative;

void WriteLargestCashItems(const NarrativeSettings &, const QStringList &Labels, const QStringList &InflowNames,
                           const QStringList &OutflowNames, QString &Text)
{
    const auto appendList = [&Text](const QStringList &Names) {
        Text += Names.value(0);
        for (int k = 1; k <= 3; ++k)
            if (!Names.value(k).isEmpty())
                Text += u'；' + Names.value(k);
    };
    if (!InflowNames.value(0).isEmpty()) {
        Text += LabelAt(Labels, 0) + "，最大的现金流入项目依次是：";
        appendList(InflowNames);
    }
    if (!OutflowNames.value(0).isEmpty()) {
        Text += QStringLiteral("。\r    最大的现金流出项目依次是：");
        appendList(OutflowNames);
    }
    Text += u'。';
}

namespace {

// Num / Den compared with a bound; false when Den is 0, so that the clause is left out.
bool ratioAbove(long double Num, long double Den, long double Bound)
{
    return Den != 0 && Num / Den > Bound;
}

bool ratioBelow(long double Num, long double Den, long double Bound)
{
    return Den != 0 && Num / Den < Bound;
}

} // namespace

void WriteCashInflowSources(const NarrativeSettings &Settings, const TParam &Thresholds, QString &Text,
                            double TotalInflow, double OperatingNet, double FinancingNet, double InvestingNet,
                            double SalesReceipts, double Disposals, double Absorbed, double Borrowings,
                            double InvestmentIncome)
{
    if (TotalInflow == 0)
        return;
    const NumberSettings &n = Settings.numbers;
    const long double O = OperatingNet, I = InvestingNet, F = FinancingNet;
    const long double D = std::fabs(O), G = std::fabs(F);
    const long double T0 = double(Thresholds.value(0)), T1 = double(Thresholds.value(1));
    const long double sales = SalesReceipts, disposals = Disposals, absorbed = Absorbed, borrowings = Borrowings,
                      income = InvestmentIncome;
    const auto A = [&n](long double x) { return AmountText(x, n); };
    const auto P = [&n](long double x) { return PercentText(x * 100, n); };
    const auto share = [&](long double source) { return PercentText(source / TotalInflow * 100, n); };

    std::array<long double, 5> sorted = {sales, absorbed, disposals, borrowings, income};
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    const long double M = sorted[0], M2 = sorted[1];

    // The largest source.
    if (sales == M) {
        Text = "公司通过销售商品、提供劳务所收到的现金为" + A(sales) + "，它是公司当期现金流入的最主要来源，"
             + "约占公司当期现金流入总额的" + share(sales) + "。";
        if (O >= 0) {
            Text += "公司销售商品、提供劳务所产生的现金能够满足经营活动的现金支出需求，销售商品、提供劳务使企业的现金净增加"
                  + A(O) + "。";
        } else {
            Text += "但是，由于公司当期经营业务的现金支出大于现金流入，因此经营业务自身不能实现现金收支平衡，经营活动出现了"
                  + A(D) + "的资金缺口。";
            if (F > 0 && I > 0) {
                if (F / D > T0)
                    Text += "资金缺口的" + P(F / D) + "主要由筹资活动来解决。";
                else if (I / D > T0)
                    Text += "资金缺口的" + P(I / D) + "主要依靠收回长期投资、变卖固定资产等活动来解决。";
                else if (O + I + F > 0) // the three activities together raised the period's cash
                    Text += QStringLiteral("投融资活动共同弥补了经营活动的资金缺口，使当期现金净流量增加。");
                else
                    Text += QStringLiteral("投融资活动所筹集的资金未能弥补经营活动的资金缺口，使当期现金净流量减少。");
            }
        }
    }
    if (absorbed == M) {
        Text = "当期吸收新增出资人投资" + A(absorbed) + "，它是公司当期现金流入的最主要来源，占公司当期现金流入总额的"
             + share(absorbed) + "，";
        if (I <= 0) {
            Text += QStringLiteral("公司的经营实力明显增强。");
        } else {
            if (F < 0 && ratioAbove(G, absorbed, T0))
                Text += "新增资金的" + P(G / absorbed) + "用于偿还当期债务。";
            if (O < 0 && ratioAbove(D, absorbed, T0))
                Text += "新增投资的" + P(D / absorbed) + "已被经营业务的现金亏损所耗费。";
        }
    }
    if (disposals == M) {
        Text = "公司的主要现金来源项目是收回过去投资和变卖现有资产，占公司当期现金流入总额的" + share(disposals) + "。";
        if (I <= 0) {
            Text += O <= 0 ? QStringLiteral("公司处于投资结构大调整阶段。经营活动当期还不能产生现金净流量，投资活动和经营活动均依靠筹资活动来维持。")
                           : QStringLiteral("公司处于投资结构大调整阶段。公司投资结构的调整并没有对当期的经营活动带来负面影响。");
        } else {
            if (F < 0 && ratioAbove(G, disposals, T0))
                Text += "公司通过投资和资产的收缩而取得的现金有" + P(G / disposals) + "用于偿还债务。";
            if (O < 0 && ratioAbove(D, disposals, T0))
                Text += "但由于公司当期经营活动存在现金缺口，这部分收回的资金的" + P(D / disposals) + "用于维护经营活动的正常开展。";
            if (O > 0)
                Text += QStringLiteral("而公司经营活动目前还能够实现现金收支平衡，表明公司正在进行大的结构性调整。");
        }
    }
    if (borrowings == M) {
        Text = "公司当期新增借款总额为" + A(borrowings) + "，它是公司当期现金流入的最大项目，占公司当期现金" + "流入总额的"
             + share(borrowings) + "。";
        if (F > 0) {
            if (ratioBelow(F, borrowings, T0)) {
                Text += "但这部分新增借款有" + P(1 - F / borrowings) + "用于偿还旧债。";
            } else if (O < 0) {
                Text += QStringLiteral("公司当期经营活动不能实现现金收支平衡，需要依靠举债活动维持。");
                if (ratioAbove(D, borrowings, T1))
                    Text += "从现金流量表来看，公司借款的" + P(D / borrowings) + ",已经用于" + "弥补当期经营活动的现金亏损。";
            } else if (I < 0 && ratioAbove(std::fabs(I), borrowings, T0)) {
                Text += "这部分新增借款" + P(std::fabs(I) / borrowings) + "被用于长期性投资活动。";
            } else {
                Text += QStringLiteral("这部分新增借款使公司当期的现金流量大大增加。");
            }
        } else {
            Text += QStringLiteral("但仍然不足以偿还已到期旧债。");
        }
        if (I > 0 && ratioAbove(I, G, T0))
            Text += P(I / G) + "需要依靠收回投资或处置资产来解决。";
        if (O > 0 && ratioAbove(O, G, T0))
            Text += P(O / G) + "需要依靠经营活动创造的现金净流量来偿还旧债。";
    }
    if (income == M) {
        Text = "公司对外投资业务所取得利润分配或收益是公司当期现金流入的最大项目，占公司当期现金流入总额的" + share(income) + "。";
        if (I >= 0) {
            if (O < 0 && ratioAbove(D, income, T0))
                Text += "由于公司当期经营活动出现缺口，这部分投资收益的" + P(D / income) + "已经被用于弥补经营现金缺口。";
            if (F < 0 && ratioAbove(G, income, T0))
                Text += "投资收益的" + P(G / income) + "被用于偿还到期债务。";
        } else {
            Text += QStringLiteral("但投资活动所取得的收益已被用于新增投资。");
        }
    }

    // The second source, when it is large beside the first.
    if (disposals == M2 && ratioAbove(disposals, M, T1)) {
        Text += "在当期的现金流入中，公司通过收回投资、变卖资产等大的结构性调整活动所取得的现金也占不小比重，占公司当期现金流入总额的"
              + share(disposals) + "。";
        if (I <= 0)
            Text += O <= 0 ? QStringLiteral("表明公司正在进行投资结构调整。但公司的投资活动和经营活动均存在资金缺口，均需要筹资活动提供资金。")
                           : QStringLiteral("表明公司正在进行投资结构调整。公司投资结构的调整并没有对当期的经营活动带来负面影响。");
        else if (O <= 0 && ratioAbove(D, disposals, T1))
            Text += QStringLiteral("公司收回投资或处置资产主要是为了维持当期经营业务的正常开展。");
        else if (O > 0 && F < 0)
            Text += QStringLiteral("但公司收回投资和变卖资产的目的主要是为了偿还到期债务。");
    }
    if (absorbed == M2 && ratioAbove(absorbed, M, T1)) {
        Text += "公司吸收外部投资所得到的现金也占不小比重，占公司当期现金流入总额的" + share(absorbed) + "。";
        if (F >= 0) {
            Text += QStringLiteral("公司经营实力增强。");
        } else {
            if (ratioAbove(G, absorbed, T0))
                Text += "这部分新增资金有" + P(G / absorbed) + "用于偿还债务。";
            if (O < 0 && ratioAbove(D, absorbed, T0))
                Text += "新增投资中的" + P(D / absorbed) + "用于弥补经营活动的现金亏损。";
            if (I < 0 && ratioAbove(std::fabs(I), absorbed, T0))
                Text += "这部分新增资金的" + P(std::fabs(I) / absorbed) + "已被用于长期性投资。";
        }
    }
    if (borrowings == M2 && ratioAbove(borrowings, M, T1)) {
        Text += "公司通过增加负债所取得的现金也占不小比重，占公司当期现金流入总额的" + share(borrowings) + "。";
        if (F > 0) {
            if (ratioBelow(F, borrowings, T0))
                Text += "这部分新增借款有" + P(1 - F / borrowings) + "用于偿还旧债。";
            if (O < 0 && ratioAbove(D, borrowings, T1))
                Text += "从现金流量表来看，公司借款的" + P(D / borrowings) + "。已用于弥补当期经营活动的现金亏损。";
            if (I < 0 && ratioAbove(std::fabs(I), borrowings, T0))
                Text += "这部分新增借款" + P(std::fabs(I) / borrowings) + "用于长期性投资活动。";
        } else {
            Text += QStringLiteral("但公司增加的负债仍然不足以偿还已到期旧债。");
        }
    }
    if (income == M2 && ratioAbove(income, M, T0)) {
        Text += "公司投资活动的收益分配所取得的现金也占不小比重，占公司当期现金流入总额的" + share(income) + "。";
        if (I < 0)
            Text += QStringLiteral("这部分投资收益已被重新投资于投资项目。");
    }
    if (sales == M2 && ratioAbove(sales, M, T0)) {
        Text += "经营业务产生的现金流量为" + A(sales) + "，约占公司当期现金流入总额的" + share(sales) + "。";
        Text += O >= 0 ? QStringLiteral("公司经营活动所需要的现金支出小于现金收入，经营活动为企业带来了现金净增加。")
                       : QStringLiteral("但公司当期经营业务的现金支出大于现金流入，经营业务自身不能实现现金收支平衡。");
    }
}

void WriteActivityFundingBalance(const NarrativeSettings &Settings, const QStringList &Labels,
                                 const QStringList &Subjects, double Investing, double Operating, double Financing,
                                 double NetCash, double T, QString &Text)
{
    if (Financing == 0)
        return;
    const NumberSettings &n = Settings.numbers;
    const long double I = Investing, O = Operating, F = Financing, N = NetCash;
    const auto A = [&n](long double x) { return AmountText(x, n); };
    const QString who = LabelAt(Labels, 0) + Subjects.value(0);

    if (I < 0 && O > 0) {
        Text = who + "投资活动需要资金" + A(std::fabs(I)) + "；" + "经营活动创造资金" + A(O) + "。"
             + (std::fabs(I) >= O ? QStringLiteral("@投资活动所需要的资金不能被经营活动所创造的现金满足，还需要公司筹集资金。")
                                  : QStringLiteral("投资活动所需要的资金能够被公司经营活动所创造的现金净流量满足。"));
    } else if (I < 0 && O < 0) {
        Text = who + "投资活动需要资金" + A(std::fabs(I)) + "；" + "经营活动需要资金" + A(std::fabs(O)) + "。"
             + "@企业经营活动和投资活动均需要投入资金。";
        if (F > 0) {
            const long double need = std::fabs(O) + std::fabs(I);
            if (need < F)
                Text += QStringLiteral("筹资活动所筹集的资金能够满足投资和经营活动的资金需求。");
            else if (need > F)
                Text += "@导致当年企业的现金流量净额为" + A(N) + "。";
        }
    } else if (I > 0 && O > 0) {
        Text = who + "投资活动收回资金" + A(I) + "；" + "经营活动创造资金" + A(O) + "。";
    }

    if (F > 0) {
        Text += who + "从企业外部筹集的资金净额为" + A(F) + "。";
        if (I < 0 && O > 0 && F > std::fabs(I) - O) {
            const long double r = std::fabs(I) / F;
            if (r < T)
                Text += QStringLiteral("@满足了投资活动的资金缺口，但是投资活动所需要的资金大部分由筹资活动提供，公司今后的还本付息压力将大大增加。");
            else if (T < r && r < 1)
                Text += QStringLiteral("满足了投资活动的资金缺口。");
            else if (r > 1)
                Text += QStringLiteral("投资活动的资金缺口是由经营活动和筹资活动共同满足的。");
        }
    } else {
        Text += who + "筹资活动需要净支付资金" + A(std::fabs(F)) + "，";
        if (I < 0 && O <= 0) {
            Text += QStringLiteral("@致使当期企业现金大量流出。");
        } else if (I < 0 && O > 0) {
            if (O > std::fabs(I) + std::fabs(F)) {
                Text += QStringLiteral("也被经营活动所创造的资金满足。");
            } else {
                const long double r = std::fabs(I) / std::fabs(F);
                if (T < r && r < 1)
                    Text += QStringLiteral("@但经营活动所提供的资金不能满足投融资活动对资金的需要。");
            }
        } else if (I > 0 && O > 0) {
            Text += I + O >= std::fabs(F) ? QStringLiteral("经营活动和投资活动所提供的资金满足了投融资活动对资金的需要。")
                                          : QStringLiteral("@但经营活动和投资活动所提供的资金不能满足投融资活动对资金的需要。");
        }
        Text += N > 0 ? QStringLiteral("总体来看，当期经营、投资、融资活动使企业的现金净流量增加。")
                      : QStringLiteral("@总体来看，当期经营、投资、融资活动使企业的现金净流量减少。");
    }
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::Every);
}

void WriteLargestCashOutflow(const NarrativeSettings &Settings, QString &Text, double TotalOutflow, double Purchases,
                             double Wages, double Taxes, double AssetPurchases, double ExternalInvestment,
                             double DebtRepayment, double ProfitDistribution, double)
{
    if (TotalOutflow == 0)
        return;
    struct Category {
        double amount;
        const char *name;
        const char *explanation; // nullptr: keeps the one an earlier equal category set
    };
    const Category categories[7] = {
        {Wages, "工资性支出", "表公司公司属于知识密集型企业。"},
        {AssetPurchases, "资产购置", "表明公司处于大规模建设阶段。"},
        {ExternalInvestment, "对外投资", "表明公司进行投资扩展，进行结构调整。"},
        {DebtRepayment, "偿还债务", "表明公司的资本结构进行了较大幅度的调整，降低了债务比例。"},
        {Purchases, "购买商品和接受劳务所支付的现金", nullptr},
        {ProfitDistribution, "利润分配", nullptr},
        {Taxes, "税金", nullptr}};
    double M = categories[0].amount;
    for (const Category &c : categories)
        M = std::max(M, c.amount);
    const char *name = "";
    const char *explanation = "";
    for (const Category &c : categories) {
        if (c.amount != M)
            continue;
        name = c.name;
        if (c.explanation)
            explanation = c.explanation;
    }
    Text = "最大的现金流出项目为" + QString::fromUtf8(name) + "，占现金流出总额的"
         + PercentText((long double)M / TotalOutflow * 100, Settings.numbers) + "。" + QString::fromUtf8(explanation);
}
