/*
 * Words the asset and liability summaries, the asset items against sales, the change of the asset
 * structure and the verdict on it. Apart from WriteTotalAssetsChange, which hands everything to
 * DescribeAmountChange, the writers test for zero figures first and then leave Text untouched. The
 * helpers that return a QString divide without such a test, so whoever calls them directly has to
 * make it. Some sentences carry an '@', and the structure change and verdict writers run
 * ApplyProblemMarker over the finished Text. Nothing is kept between calls; the one shared piece
 * of data is a constant sentence table.
 */
#include "narrative/structure_generators.h"

#include "narrative/conclusion_builders.h"
#include "narrative/generator_support.h"
#include "narrative/narrative_numbers.h"
#include "narrative/phrase_library.h"
#include "narrative/problem_marker.h"

#include <algorithm>
#include <cmath>

using namespace narrative;

namespace {

// The items of a ranking without a figure, after the items ranked: "，存货净额占公司流动资产合计的比例为N/A".
QString unrankedClause(const QStringList &Names, const QString &Base)
{
    // An empty result lets the caller append the clause without a test of its own.
    if (Names.isEmpty())
        return {};
    // The clause brings its leading comma but no full stop, because the caller goes on with or
    // closes the sentence.
    return u'，' + Names.join(u'、') + QStringLiteral("占") + Base + QStringLiteral("的比例")
         + (Names.size() > 1 ? QStringLiteral("均为N/A") : QStringLiteral("为N/A"));
}

} // namespace

void WriteAssetSummary(const NarrativeSettings &Settings, const QStringList &Subjects, const QStringList &Labels,
                       long double TotalAssets, long double CurrentAssets, long double NonCurrentAssets,
                       long double FixedAssetsNet, const TParam &CurrentPartValues,
                       const TParam &NonCurrentPartValues, const QStringList &CurrentPartNames,
                       const QStringList &NonCurrentPartNames, QString &Text, const QStringList &CurrentUnranked,
                       const QStringList &NonCurrentUnranked)
{
    // Both totals are divisors for the shares below, so a company with only one of the two kinds
    // of assets gets no summary at all.
    if (CurrentAssets == 0 || NonCurrentAssets == 0)
        return;
    const NumberSettings &num = Settings.numbers;
    // RoundedRatioPercent is given the plain ratio, while PercentText further down is given one
    // already multiplied by 100. Mixing them up would put a share off by a factor of 100.
    const auto currentShare = [&](int i) { return RoundedRatioPercent(CurrentPartValues.value(i) / CurrentAssets, num); };
    const QString grossName = QStringLiteral("固定资产原价");
    const QString netName = QStringLiteral("固定资产净值");
    // A gross fixed-asset item is told by its net value.
    const auto nonCurrentShare = [&](int j) {
        return NonCurrentPartNames.value(j) == grossName
                   ? PercentText(FixedAssetsNet / NonCurrentAssets * 100, num)
                   : RoundedRatioPercent(NonCurrentPartValues.value(j) / NonCurrentAssets, num);
    };
    // Makes the same swap as nonCurrentShare, so that the name told and the share told belong to
    // the same figure. The two lambdas have to test for the same name.
    const auto nonCurrentName = [&](int j) {
        return NonCurrentPartNames.value(j) == grossName ? netName : NonCurrentPartNames.value(j);
    };

    // Only items the statements hold are named: a missing or zero item is left out, not listed
    // empty or at 0.00%.
    QStringList names, shares;
    // A name and its share are added together or not at all, which keeps the two lists in step. A
    // gap does not end the loop: if item 1 is zero, items 0 and 2 are still named.
    for (int i = 0; i < 3; ++i)
        if (!CurrentPartNames.value(i).isEmpty() && CurrentPartValues.value(i) != 0) {
            names << CurrentPartNames.value(i);
            shares << currentShare(i);
        }
    QString t = Subjects.value(0) + LabelAt(Labels, 0) + "资产总额为" + AmountText(TotalAssets, num) + "，其中流动资产为"
              + AmountText(CurrentAssets, num);
    // Three shares a, b and c read "a、b和c": mid() takes all but the last, which then follows "和".
    // Two shares give "a和b". With no item named the clause is dropped and the total stands alone.
    if (names.size() == 1)
        t += "，主要分布在" + names[0] + "，占公司流动资产合计的" + shares[0];
    else if (names.size() > 1)
        t += "，主要分布在" + names.join(u'、') + "等环节，分别占公司流动资产合计的"
           + QStringList(shares.mid(0, shares.size() - 1)).join(u'、') + "和" + shares.last();
    // An item without a figure might outrank those named: it is named with N/A after them.
    t += unrankedClause(CurrentUnranked, QStringLiteral("公司流动资产合计"));
    t += "。非流动资产为" + AmountText(NonCurrentAssets, num);
    const QString s0 = nonCurrentShare(0);
    const QString s1 = nonCurrentShare(1);
    // The second item is tested by its printed share, so one that rounds to 0.00% is left out as
    // well as one that is zero. The comparison is with text, so it depends on shares being printed
    // with two decimals. The first item is dropped only when it has no name.
    if (nonCurrentName(0).isEmpty()) {
        // No item of its own to name.
    } else if (s1 == QStringLiteral("0.00%") || nonCurrentName(1).isEmpty()) {
        t += "，主要分布在" + nonCurrentName(0) + "，占公司非流动资产的" + s0;
    } else {
        t += "，主要分布在" + nonCurrentName(0) + "和" + nonCurrentName(1) + "，分别占公司非流动资产的" + s0 + "、" + s1;
    }
    Text = t + unrankedClause(NonCurrentUnranked, QStringLiteral("公司非流动资产")) + "。";
}

// TotalAssets must not be zero; WriteLiabilitySummary tests it before the call.
QString LiabilitySummaryTotals(const NarrativeSettings &Settings, const QStringList &Subjects, const QStringList &Labels,
                               long double TotalAssets, long double TotalLiabilities, long double Capital,
                               long double OwnersEquity)
{
    const NumberSettings &num = Settings.numbers;
    return Subjects.value(0) + LabelAt(Labels, 0) + "负债总额为" + AmountText(TotalLiabilities, num) + "，资本金为"
         + AmountText(Capital, num) + "，所有者权益为" + AmountText(OwnersEquity, num) + "，资产负债率为"
         + RoundedRatioPercent(TotalLiabilities / TotalAssets, num) + "。";
}

// Both percentages are taken of Sources, which must not be zero, and not of the liabilities.
QString LiabilitySummaryComposition(const NarrativeSettings &Settings, long double Sources, long double CurrentLiabilities,
                                    long double ShortTermLoans, long double LongTermLiabilities,
                                    long double OtherInterestBearing)
{
    const NumberSettings &num = Settings.numbers;
    QString t = "在负债总额中，流动负债为" + AmountText(CurrentLiabilities, num) + "，占负债和权益总额的"
              + RoundedRatioPercent(CurrentLiabilities / Sources, num) + "；";
    // Loans and long-term liabilities are named only when positive, but enter the sum below
    // whatever their sign. Loans 200, long-term liabilities 300 and other -50 over sources of 1500
    // give 450 / 1500, that is 30%.
    if (ShortTermLoans > 0)
        t += "短期借款为" + AmountText(ShortTermLoans, num) + "，";
    if (LongTermLiabilities > 0)
        t += "长期负债为" + AmountText(LongTermLiabilities, num) + "，";
    t += "付息负债合计占资金来源总额的"
       + RoundedRatioPercent((ShortTermLoans + LongTermLiabilities + OtherInterestBearing) / Sources, num) + "。  ";
    return t;
}

void WriteLiabilitySummary(const NarrativeSettings &Settings, const QStringList &Subjects, const QStringList &Labels,
                           long double TotalAssets, long double TotalLiabilities, long double Capital,
                           long double OwnersEquity, long double CurrentLiabilities, long double ShortTermLoans,
                           long double LongTermLiabilities, long double OtherInterestBearing, QString &Text)
{
    // Added up here once, so that the zero test and the composition sentence use the same total.
    const long double sources = TotalLiabilities + OwnersEquity;
    if (TotalAssets == 0 || sources == 0)
        return;
    Text = LiabilitySummaryTotals(Settings, Subjects, Labels, TotalAssets, TotalLiabilities, Capital, OwnersEquity)
         + LiabilitySummaryComposition(Settings, sources, CurrentLiabilities, ShortTermLoans, LongTermLiabilities,
                                       OtherInterestBearing);
}

void WriteAssetTypeVerdict(const NarrativeSettings &Settings, QString &Text, long double FixedAssets,
                           long double TotalAssets, long double CurrentAssets, long double LongTermInvestment,
                           long double FixedShareBound, long double CurrentShareBound,
                           long double InvestmentShareBound)
{
    if (TotalAssets == 0)
        return;
    WriteConclusionAssetType(Settings, Text, FixedAssets, TotalAssets, CurrentAssets, LongTermInvestment,
                             FixedShareBound, CurrentShareBound, InvestmentShareBound);
}

QString AssetToSalesOpening(const QString &Label)
{
    return "从资产各项目与营业收入的比例关系来看，" + Label;
}

// The one bound has two uses: for fixed assets it is a level for net value over cost, for the
// other items it is the allowed rise of the item's share of revenue between the periods. The
// divisors must not be zero.
QString AssetToSalesSentence(AssetToSalesItem Item, const TParam &Thresholds, const TParam &Current, const TParam &Previous)
{
    const long double t = Thresholds.value(0);
    if (Item == SalesFixedAssets) {
        const long double q = Current.value(SalesFixedAssets) / Current.value(SalesFixedAssetCost);
        // A ratio exactly on the bound says nothing about age.
        return q < t ? QStringLiteral("固定资产趋于老化。") : q > t ? QStringLiteral("固定资产投入使用时间不长。") : QString();
    }
    // Receivables of 300 on revenue of 1000, after 200 on 1000, raise the share from 0.30 to 0.20
    // + 0.10; with a bound of 0.05 that is high. A share that is large but steady is not.
    const bool high = Current.value(Item) / Current.value(SalesRevenue) - Previous.value(Item) / Previous.value(SalesRevenue) > t;
    switch (Item) {
    case SalesReceivables: return high ? QStringLiteral("应收账款所占比例较高。") : QStringLiteral("应收账款所占比例基本合理。");
    // Other receivables are mentioned only when high, whereas receivables and inventory also get a
    // sentence for the normal case.
    case SalesOtherReceivables: return high ? QStringLiteral("其他应收款所占比例过高。") : QString();
    case SalesInventory: return high ? QStringLiteral("存货所占比例过高。") : QStringLiteral("存货所占比例基本合理。");
    default: return {};
    }
}

void WriteAssetToSalesRatios(const NarrativeSettings &Settings, const QString &Label, const TParam &Thresholds,
                             const TParam &Current, const TParam &Previous, QString &Text)
{
    Q_UNUSED(Settings);
    // Covers the divisors of all four sentences, so the text is written whole or not at all.
    if (Current.value(SalesRevenue) == 0 || Previous.value(SalesRevenue) == 0 || Current.value(SalesFixedAssetCost) == 0)
        return;
    QString s = AssetToSalesOpening(Label);
    for (AssetToSalesItem item : {SalesReceivables, SalesOtherReceivables, SalesInventory, SalesFixedAssets})
        s += AssetToSalesSentence(item, Thresholds, Current, Previous);
    Text = s;
}

namespace {

// The two sentences for one asset item, as UTF-8 literals that are decoded with fromUtf8 on use.
// Both carry the '@'.
struct TChangeItem {
    const char *Rise;
    const char *Fall;
};

// In the order the text tells them: inventory, receivables, prepayments, other receivables.
const TChangeItem kChangeItems[] = {
    {"@存货出现不合理增长。", "@存货占销售收入的比例明显下降。"},
    {"@应收账款出现过快增长。", "@应收账款占销售收入的比例下降。"},
    {"@预付货款增长过快。", "@预付货款占收入的比例下降。"},
    {"@其他应收款增长过快。", "@其他应收款占收入的比例下降。"},
};

} // namespace

QString AssetStructureChangeOpening(const QStringList &Labels)
{
    // The analysis period is named twice: once in the comparison and once as the lead-in to the
    // item sentence that follows.
    const QString l0 = LabelAt(Labels, 0);
    return l0 + "与" + LabelAt(Labels, 1) + "相比，" + l0;
}

QString AssetStructureItemChange(int Item, const TParam &Values, const TParam &Revenue, long double Bound)
{
    // An index out of range takes the nearest entry instead of reading past the table: -1 gives
    // inventory, 7 gives other receivables.
    const TChangeItem &item = kChangeItems[std::clamp(Item, 0, 3)];
    const long double d = Values.value(0) / Revenue.value(0) - Values.value(1) / Revenue.value(1);
    // The amount itself must have grown too. Inventory staying at 100 while revenue halves from
    // 1000 to 500 lifts the share from 0.1 to 0.2, but is not reported as growth. A fall needs no
    // such second test.
    if (d > Bound && Values.value(0) > Values.value(1))
        return QString::fromUtf8(item.Rise);
    if (d < -Bound)
        return QString::fromUtf8(item.Fall);
    return {};
}

QString AssetStructureOverallChange(const QStringList &Labels, const TParam &CurrentAssets, const TParam &Revenue,
                                    const std::function<TParam()> &OperatingAssetReturn,
                                    const std::function<TParam()> &Receivables, long double Bound)
{
    const long double rev0 = Revenue.value(0), rev1 = Revenue.value(1), t = Bound;
    const QString l1 = LabelAt(Labels, 1);
    QString out = QStringLiteral("总体来看，");
    const long double p = CurrentAssets.value(0) / rev0 - CurrentAssets.value(1) / rev1;
    // Calls the callback only when a branch needs the answer; an unchanged return counts as not
    // risen.
    const auto returnRose = [&OperatingAssetReturn] {
        const TParam r = OperatingAssetReturn();
        return r.value(0) - r.value(1) > 0;
    };
    if (p > t) {
        out += QStringLiteral("流动资产增长快于营业收入增长，");
        if (!returnRose()) {
            out += "@资产的盈利能力并没有提高。因此与" + l1 + "相比，资产结构趋于恶化。";
        } else if (const TParam receivables = Receivables(); receivables.value(1) != 0) {
            // Revenue going from 1000 to 1200 grows by 0.2, receivables going from 200 to 260 by
            // 0.3, so the profit is called doubtful. Equal growth counts as an improvement.
            const long double revenueGrowth = (rev0 - rev1) / rev1;
            const long double receivablesGrowth = (receivables.value(0) - receivables.value(1)) / receivables.value(1);
            if (revenueGrowth >= receivablesGrowth)
                out += "资产的盈利能力增加。因此与" + l1 + "相比，资产结构趋于改善。";
            else
                out += "@资产的盈利能力有所提高，但应收账款增长过快，盈利真实性值得怀疑。因此与" + l1 + "相比，资产结构并没有优化。";
        }
    } else if (p < -t) {
        out += QStringLiteral("流动资产增长慢于营业收入增长，");
        if (returnRose())
            out += "并且资产的盈利能力有所提高。因此与" + l1 + "相比，资产结构趋于改善。";
        else
            out += "@资产的盈利能力没有提高。因此与" + l1 + "相比，资产结构趋于恶化。";
    } else {
        // A change within the bound, or exactly on it, ends here without calling either callback.
        out += "与" + l1 + "相比，资产结构没有明显的恶化或改善情况。";
    }
    return out;
}

void WriteAssetStructureChange(const NarrativeSettings &Settings, const QString &Subject, const QStringList &Labels,
                               const TParam &Inventory, const TParam &Receivables, const TParam &OtherReceivables,
                               const TParam &Prepayments, const TParam &CurrentAssets, const TParam &Revenue,
                               const TParam &OperatingAssetReturn, long double Bound, QString &Text)
{
    Q_UNUSED(Subject);
    if (CurrentAssets.value(0) == 0 || Revenue.value(0) == 0 || Revenue.value(1) == 0)
        return;
    QString s;
    int item = 0;
    // The order must match kChangeItems, because item is the index into that table. It differs
    // from the parameter order, where other receivables come before prepayments; both have the
    // same type, so a swap would compile.
    for (const TParam *values : {&Inventory, &Receivables, &Prepayments, &OtherReceivables})
        s += AssetStructureItemChange(item++, *values, Revenue, Bound);
    // The opening only stands in front of an item sentence.
    Text = (s.isEmpty() ? QString() : AssetStructureChangeOpening(Labels) + s)
         + AssetStructureOverallChange(Labels, CurrentAssets, Revenue, [&OperatingAssetReturn] { return OperatingAssetReturn; },
                                       [&Receivables] { return Receivables; }, Bound);
    // The Every form is used because several item sentences and the overall verdict can each bring
    // an '@' into one Text.
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::Every);
}

void WriteAssetStructureVerdict(const NarrativeSettings &Settings, const QStringList &Labels,
                                long double AverageReceivables, long double Inventory, long double OtherReceivables,
                                long double OperatingProfit, long double Unused, long double CurrentAssets,
                                long double Revenue, long double TotalAssets, long double MonetaryAssets,
                                long double ShortLoansAndNotes, const TParam &Thresholds, QString &Text)
{
    Q_UNUSED(Unused);
    if (Revenue == 0 || CurrentAssets == 0 || TotalAssets == 0)
        return;
    // Entry 3 is skipped, so the inventory bound has to stay in entry 4.
    const long double t0 = Thresholds.value(0), t1 = Thresholds.value(1), t2 = Thresholds.value(2);
    const long double t4 = Thresholds.value(4);
    // Receivable days on a 360-day year: average receivables of 50 on revenue of 600 give 30 days.
    // Revenue is used as passed, without a period factor.
    const long double u = 360 * AverageReceivables / Revenue;
    const long double w = OtherReceivables / CurrentAssets;
    const long double m = OperatingProfit / Revenue;
    const long double v = Inventory / CurrentAssets;
    const bool fundsShort = MonetaryAssets < ShortLoansAndNotes;
    const bool tiedUp = u > t0 || w > t1;

    const char *sentence;
    // The first match wins, so the order matters. With bounds of 60 days, 0.1 and 0.05, u = 90, w
    // = 0.05, m = 0.03 and cash of 80 against debt of 100 fail this test, which needs both u and w
    // too high, and take the second. The inventory case is thus reached only when neither is too
    // high.
    if (u > t0 && w > t1 && m < t2)
        sentence = "@公司资产不合理占用的数额较大，资产的盈利能力较低，资产结构不太合理，应当根据企业历史数据，参照行业最优水平优化资产结构。";
    else if (tiedUp && fundsShort && m < t2)
        sentence = "@企业资金不合理占用数额较大，企业经营活动资金紧张，资产结构不太合理。";
    else if (fundsShort && m < t2 && v > t4)
        sentence = "@企业存货所占比例较大，经营活动资金缺乏，资产结构并不合理。";
    else if (tiedUp && MonetaryAssets > ShortLoansAndNotes && m > t2)
        sentence = "公司不合理资金占用项目较少，资产的盈力能力较强，资产结构合理。  ";
    else
        sentence = "公司资产结构基本合理。";
    Text = LabelAt(Labels, 0) + QString::fromUtf8(sentence);
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

void WriteTotalAssetsChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                            const TParam &Thresholds, QString &Text)
{
    // Values and Thresholds are passed on without any test here.
    DescribeAmountChange(Settings, QStringLiteral("总资产"), Labels, Values, Thresholds, AmountFinancingIncome, Text);
}
