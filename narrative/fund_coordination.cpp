/*
 * Writes the Chinese paragraphs that tell whether long-term funding, operating funds and cash
 * payment ability fit together, for one period or between two. FundingSituation sorts PA, N and K
 * into situations 1 to 6, and both the payment text and the comparison pick their wording by that
 * number. The comparison packs the figures of both periods into a Pair, joins the two situations
 * into one two-digit key and calls a helper for the causes of moves 26, 32 and 34. Figures that
 * merely explain a move sit behind LazyFigures, so the chosen paragraph decides what is read.
 */
#include "narrative/fund_coordination.h"

#include "narrative/generator_support.h"
#include "narrative/narrative_numbers.h"
#include "narrative/problem_marker.h"

#include <cmath>
#include <initializer_list>

using namespace narrative;

namespace {

// Takes QString pieces so that literals, amounts and conditional wordings can be mixed freely:
// each literal is converted on entry, whereas two bare literals cannot be added with +. The pieces
// are appended in list order with nothing between them, so punctuation has to be part of a piece.
QString join(std::initializer_list<QString> pieces)
{
    QString s;
    for (const QString &p : pieces)
        s += p;
    return s;
}

// The figures of both periods with their amount texts (absolute values).
struct Pair {
    // Held by reference, so a Pair must not outlive the settings it was built from; here it stays
    // within one call.
    const NumberSettings &n;
    // Suffix 0 is the current period and 1 the previous one. The struct is filled by position, so
    // a change of this order has to be made in the initialiser as well.
    long double pa0, pa1, n0, n1, k0, k1;
    // Used where the words already give the direction: a payment ability of -70 is told as 负
    // followed by the amount of 70.
    QString abs(long double x) const { return AmountText(std::fabs(x), n); }
    // Keeps the sign, so the order of the subtraction passed in matters: previous less current for
    // a fall, current less previous for a rise.
    QString plain(long double x) const { return AmountText(x, n); }
};

// Why the funds became plentiful (previous situation 3, current 2).
QString plentyCauses(const Pair &f, LazyFigures &LongTermAssets, LazyFigures &LongTermLiabilities, LazyFigures &Profit)
{
    QString s;
    // Long-term assets that shrank released funds. This cause is independent of the one chosen
    // below and is put in front of it.
    if (LongTermAssets.value(0) < LongTermAssets.value(1))
        s += "长期性资金占用减少" + f.plain(LongTermAssets.value(1) - LongTermAssets.value(0)) + "、";
    const long double rise = LongTermLiabilities.value(0) - LongTermLiabilities.value(1);
    // A rise of long-term liabilities counts as the cause only above a twentieth of the current
    // working capital. With k0 = 200 the bound is 10: a rise of 25 is named, while a rise of 8 is
    // passed over and a profit of 15 is considered instead. Situation 2 guarantees that k0 is
    // positive, so the bound is too.
    const long double part = f.k0 / 20;
    // Profit is read on this path alone; a move explained by liabilities does without it.
    if (rise <= part) {
        if (Profit.value(0) > part)
            s += "实现利润增加" + f.plain(Profit.value(0) - Profit.value(1)) + "带来的。";
    } else {
        s += "长期负债增加" + f.plain(rise) + "带来的。";
    }
    return s;
}

// Why the long-term gap is no longer covered (previous situation 3, current 4).
QString gapReason(const Pair &f, const QString &l0, const QString &l1)
{
    // N and K are negative in situations 3 and 4, so the growth of funds and gap has to be
    // compared by size. With the raw values every comparison below would turn round.
    const long double n0 = std::fabs(f.n0), n1 = std::fabs(f.n1), k0 = std::fabs(f.k0), k1 = std::fabs(f.k1);
    // The previous gap was covered and the current one is not, so if operating funds grew, the gap
    // must have grown more. From n1 = 100 and k1 = 80 to n0 = 120 and k0 = 150 the funds gain 20
    // and the gap 70.
    if (n0 >= n1)
        return join({"@经营业务活动所提供的资金数量增加", f.plain(n0 - n1), "，但投融资活动的资金缺口增长的更快,增加",
                     f.plain(k0 - k1), "。解决办法，一是压缩经营业务资金占用，增加经营业务资金来源；",
                     "二是需求长期资金来源，增加营运资本。"});
    // From here on the operating funds fell. A gap that stayed equal or widened takes this text,
    // which gives amounts for the funds alone.
    if (k0 >= k1)
        return join({"@经营业务活动所提供的资金数额从", l1, "的", f.abs(f.n1), "降下为", l0, f.abs(f.n0), "，",
                     "而长期性投融活动之间的资金缺口不降反增造成。"});
    // Both shrank, and the funds necessarily faster: from 100 against a gap of 80 to 50 against
    // 60, the funds lose 50 and the gap 20.
    return join({"@经营业务活动所提供的资金数额从", l1, "的", f.abs(f.n1), "下降为", l0, f.abs(f.n0), "，",
                 "长期性投融资之间的资金缺口从", l1, "的", f.abs(f.k1), "降下为", l0, f.abs(f.k0),
                 "，但经营业务活动所提供的资金下降的速度快于长期性投融资活动所需资金。"});
}

// From plentiful funds to a double gap (previous situation 2, current 6): the paragraph and the
// causes that fit. A turn to loss names the loss and then revenue; a large loss that is no new one,
// or else a fall of profit, follows; a rise of long-term assets is told in any case.
QString surplusToShortage(const Pair &f, LazyFigures &Revenue, LazyFigures &LongTermAssets, LazyFigures &Profit)
{
    // Working capital is positive in situation 2 and negative in 6, so the fixed wording 转为负 fits
    // every pair that gets here.
    QString s = join({"@从两期", "的比较来看，企业经营活动由不需要资金转化为需要", f.abs(f.n0), "的资金，企业营运资本由",
                      f.abs(f.k1), "转为负", f.abs(f.k0), "，企业资金由过剩变为严重短缺，经营活动出现了严重的不协调。"});
    const long double p0 = Profit.value(0), p1 = Profit.value(1);
    // A new loss needs a previous profit above zero; a previous result of exactly zero goes on to
    // the tests below. Revenue is read only inside this branch.
    if (p1 > 0 && p0 < 0) {
        s += join({"@经营活动的资金占用不但没有增加企业利润，反而带来了亏损，说明企业经营业务开展的很不理想，而企业的长期资金占用也没有相应的",
                   "资金来源，要注意分析产生这种变化的原因，对症下药。从两期", "比较来看，"});
        // Equal revenue counts as not fallen and is put down to management rather than sales.
        s += Revenue.value(0) >= Revenue.value(1) ? QStringLiteral("@这种变化与日常经营活动的管理放松有关，要采取措施降低资金占用。")
                                                  : QStringLiteral("@这种变化与销售的下降有关，要注意防止经营业务的恶化。");
    } else if (p0 / f.k0 > 0.1L) { // working capital is negative here, so this is a loss above a tenth of it
        // With k0 = -200 and p0 = -30 the quotient is 0.15 and the loss is named; p0 = -10 gives
        // 0.05 and goes on to the comparison with p1. A previous profit was dealt with above, so
        // p1 is zero or negative here. The division cannot meet a zero, because situation 6
        // requires K below zero.
        s += QStringLiteral("@这种变化与企业亏损较大不无关系，要采取果断措施消灭亏损。");
    } else if (p0 < p1) {
        // Reached by a profit that shrank but did not turn into a loss, such as 50 to 20, and by a
        // loss within the tenth that deepened.
        s += QStringLiteral("@经营活动资金占用的增加带来了利润的下降，同时企业的长期投资活动没有相应的长期资金来源来保证，要采取果断措施来改变这种局面。");
    }
    if (LongTermAssets.value(0) > LongTermAssets.value(1))
        s += QStringLiteral("@这种变化与长期投资活动的大量增加有关，要采取措施防止投资活动过量而对经营业务活动带来不利影响。");
    return s;
}

} // namespace

// PA is tested along with N and K although it equals K − N, so figures that contradict each other
// fit no situation. K = 50 and N = 30 with PA = 20 give 1; the same pair with PA = -20 gives 0.
int FundingSituation(long double PaymentAbility, long double Need, long double WorkingCapital)
{
    const long double pa = PaymentAbility, n = Need, k = WorkingCapital;
    if (pa > 0 && n > 0 && k > 0 && n < k)
        return 1;
    if (pa > 0 && n < 0 && k > 0)
        return 2;
    // Both negative means operations bring |N| while long-term funding lacks |K|. N = -80 and K =
    // -50 leave PA = 30 and situation 3; with the two swapped PA is -30 and the next test gives 4.
    if (pa > 0 && n < 0 && k < 0 && std::fabs(k) < std::fabs(n))
        return 3;
    if (pa < 0 && n < 0 && k < 0 && std::fabs(k) > std::fabs(n))
        return 4;
    // The counterpart of situation 1: K is still positive but smaller than the need, as with N =
    // 70, K = 50 and PA = -20.
    if (pa < 0 && n > 0 && k > 0 && n > k)
        return 5;
    if (pa < 0 && n > 0 && k < 0)
        return 6;
    // The tests are strict throughout, so a zero in any of the three figures ends here, and so
    // does K equal to N, where PA is zero.
    return 0;
}

void WriteLongTermFundingCoordination(const NarrativeSettings &Settings, QString &Text, long double CurrentAssets,
                                      long double CurrentLiabilities)
{
    // This is the working capital K. Current assets of 500 against current liabilities of 420
    // leave 80 that long-term sources provide for operations; a negative result is the part of
    // long-term assets paid for with short-term money.
    const long double d = CurrentAssets - CurrentLiabilities;
    const NumberSettings &n = Settings.numbers;
    if (d > 0)
        Text = join({"从长期投资和融资情况来看，", "公司长期投融资活动能为企业提供", AmountText(d, n),
                     "的营运资本，投融资活动是协调的。"});
    else
        Text = join({"从长期投资和融资情况来看，", "@公司投资活动所需的资金没有足够的长期资金来源作保证，公司长期性资产投资存在",
                     AmountText(std::fabs(d), n), "的资金缺口，需要占用企业流动资金。"});
    // At most one @ occurs in each text, and it may stand behind the shared opening rather than at
    // the very start.
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

void WriteOperatingFundingCoordination(const NarrativeSettings &Settings, QString &Text, long double Need,
                                       long double WorkingCapital)
{
    const QString o = QStringLiteral("从公司经营业务的资金协调情况来看，公司经营业务正常开展，");
    const QString a = AmountText(std::fabs(Need), Settings.numbers);
    // WorkingCapital is weighed only for a positive need. A need of 30 against 50 leaves 20 and
    // counts as covered; against 30 it leaves 0, which counts as not covered. The difference is
    // PA, so the verdict matches its sign.
    if (Need < 0)
        Text = join({o, "能够为企业带来", a, "的流动资金，经营业务是协调的。"});
    else if (Need > 0)
        Text = join({o, "需要企业提供", a, "的流动资金。",
                     WorkingCapital - Need > 0 ? "而公司投融资活动保证了企业经营活动的资金需求，经营业务是协调的。"
                                               : "@但公司投融资活动没有为企业经营活动提供足够的资金保证，经营活动是不协调的。"});
    else
        Text = join({o, "能够实现资金占用和资金来源的自我平衡。"});
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

void WriteCashPaymentAbility(const NarrativeSettings &Settings, QString &Text, long double PaymentAbility,
                             long double Need, long double WorkingCapital)
{
    const NumberSettings &num = Settings.numbers;
    const QString o = QStringLiteral("从企业的现金支付能力来看，");
    const QString n = AmountText(std::fabs(Need), num);
    const QString k = AmountText(std::fabs(WorkingCapital), num);
    const QString pa = AmountText(std::fabs(PaymentAbility), num);
    // The situation already fixes the sign of each figure, which is why the amounts above are
    // prepared as absolute values and the wording says whether they are funds or a gap.
    switch (FundingSituation(PaymentAbility, Need, WorkingCapital)) {
    case 1:
        Text = join({o, "企业经营业务需要", n, "的营运资金，而企业的营运资本数额为", k,
                     "，营运资本能够满足企业经营业务对资金的需求，企业拥有支付能力，当期现金支付能力为", pa, "。 "});
        break;
    case 2:
        Text = join({o, "企业经营业务的开展，能够为企业带来", n, "的资金。", "而企业投融资活动又为企业提供了", k,
                     "的流动资金，结果", "出现资金闲置，当期闲置支付能力", pa, "。 "});
        break;
    case 3:
        Text = join({o, "企业经营业务的开展，能够为企业创造", n, "的资金，", "这部分资金弥补了企业投资活动", k,
                     "的资金缺口，并有", pa, "的现金支付能力。 "});
        break;
    case 4:
        Text = join({o, "@企业经营业务的开展，能够为企业带来", n, "的流动资金。但企业长",
                     "期投资活动需要的资金数额大于企业长期融资活动所取得的资金数额，投融资活动出现了", k,
                     "的资金缺口。经营活动所产生的流动资金",
                     "不足以弥补企业的长期性资金占用缺口，结果给企业带来了支付困难，这种支付困难企业当期主要是通过短期借款的方式解决。  "});
        break;
    case 5:
        Text = join({o, "@企业当期经营业务活动的开展，需要", n, "的流动资金，企业通过长期性投融资活动准备了", k,
                     "的营运资金，但这部分资金不能满足企业经营活动的资金的需求，结果出现了支付困难，", "现金支付能力为负", pa,
                     "，即企业的支付能力主要依靠短期借款来维持。  "});
        break;
    case 6:
        Text = join({o, "@企业经营业务需要", n, "的营运资金，而企业长期性投资活动也存在", k,
                     "的资金缺口，企业经营活动和投资活动均存在资金缺口，这两部分缺口都通过短期借款来解决，致使企业",
                     "经营资金紧张，日常支付困难，当期现金支付能力为负", pa, "。  "});
        break;
    // With no situation nothing is assigned, but the marker rule below still runs over whatever
    // text the caller passed in.
    default:
        break;
    }
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::First);
}

void WriteFundCoordinationComparison(const NarrativeSettings &Settings, const QString &Subject,
                                     const QStringList &Labels, const TParam &PaymentAbility, const TParam &Need,
                                     const TParam &WorkingCapital, const TParam &Revenue,
                                     const TParam &LongTermAssets, const TParam &LongTermLiabilities,
                                     const TParam &Profit, QString &Text)
{
    // Wraps figures that are already at hand as readers, so both overloads share one
    // implementation. Each reader captures its own copy and does not depend on the parameter
    // staying alive.
    const auto given = [](const TParam &Values) { return [Values] { return Values; }; };
    WriteFundCoordinationComparison(Settings, Subject, Labels, PaymentAbility, Need, WorkingCapital,
                                    TFundCoordinationCauses{given(Revenue), given(LongTermAssets),
                                                            given(LongTermLiabilities), given(Profit)},
                                    Text);
}

void WriteFundCoordinationComparison(const NarrativeSettings &Settings, const QString &Subject,
                                     const QStringList &Labels, const TParam &PaymentAbility, const TParam &Need,
                                     const TParam &WorkingCapital, const TFundCoordinationCauses &Read, QString &Text)
{
    Q_UNUSED(Subject);
    // Filled by position in the order of the Pair members, current before previous for each
    // figure.
    const Pair f{Settings.numbers,      PaymentAbility.value(0), PaymentAbility.value(1), Need.value(0),
                 Need.value(1),         WorkingCapital.value(0), WorkingCapital.value(1)};
    const int before = FundingSituation(f.pa1, f.n1, f.k1);
    const int now = FundingSituation(f.pa0, f.n0, f.k0);
    const QString l0 = LabelAt(Labels, 0), l1 = LabelAt(Labels, 1);
    // These are local to the call and passed on by reference, so a figure taken by several tests
    // is read once.
    LazyFigures Revenue(Read.Revenue), LongTermAssets(Read.LongTermAssets), LongTermLiabilities(Read.LongTermLiabilities),
        Profit(Read.Profit);
    // Equal revenue does not count as a rise, so it gets the wording that questions the growth of
    // tied-up funds.
    const auto revenueRose = [&Revenue] { return Revenue.value(0) > Revenue.value(1); };
    // Average need of the two periods, taken by moves 33 and 44. N is negative in both periods
    // there, so -40 and -60 give 50 without cancelling out.
    const QString half = f.plain(std::fabs(f.n0 + f.n1) / 2);

    QString s;
    // The tens digit is the previous situation and the units digit the current one: from 3 to 2 is
    // 32. A period without a situation gives a key such as 30 or 2, which matches no case.
    switch (before * 10 + now) {
    case 11:
        s = join({"从两期", "数据来看，企业的资金状况是协调的，各项活动是有资金保证的。"});
        break;
    case 12:
        // Both situations have a positive PA, so it can move either way and the wording follows
        // the comparison. An unchanged PA writes no paragraph and leaves Text as it was.
        if (f.pa1 != f.pa0)
            s = join({"从两期", "比较来看，企业经营业务从", l1, "的需要资金", f.abs(f.n1), "转变成不需要资金，",
                      "而企业长期性资金来源仍然为企业提供", f.abs(f.k0),
                      "的经营资金，结果出现了资金过剩，企业现金支付能力从", l1, "的", f.abs(f.pa1),
                      f.pa1 < f.pa0 ? "提高到" : "减少到", f.abs(f.pa0), "。说明企业经营业务开展的",
                      f.pa1 < f.pa0 ? "比较理想，但要防止出现资金闲置。" : "比较理想。"});
        break;
    case 13:
        s = join({"企业经营业务从", l1, "的", f.abs(f.n1), "转变成不需要资金，不但不需要，而且经营活动还为企业带来",
                  f.abs(f.n0),
                  "的流动资金，但企业的长期投资活动出现了资金缺口。不过，经营活动所带来的资金，满足企业长期投资活动的资金缺口，",
                  "使企业拥有现金支付能力。企业的经营状况仍然是协调的。但要注意短期资金长期使用所带来的风险。"});
        break;
    // Differs from 13 in the size of the gap: the funds that operations now bring are smaller than
    // |K|, so PA has turned negative.
    case 14:
        s = join({"从两期", "比较来看，企业经营业务从", l1, "的需要资金", f.abs(f.n1), "转变成不需要资金，",
                  "但企业的长期投资活动出现了较大的资金缺口，并且经营活动所提供的资金还不能满足这一缺口，导致企业现金支付出现困难。企业的资金状况由协调转化为不协调。"});
        break;
    // From N = 30 and K = 50 to N = 70 and K = 60 the need grows by 40 against a change of 10, so
    // the first text blames the need. To N = 35 and K = 30 it grows by only 5 against 20, so the
    // second blames the fallen working capital.
    case 15:
        // Into situation 5 either the need outgrew the working capital's change or, failing that,
        // the working capital itself fell (the only other way N can pass K).
        if (f.n0 > f.n1 && f.n0 - f.n1 > std::fabs(f.k0 - f.k1))
            s = join({"@从两期", "比较来看，企业的经营业务需要资金，企业的长期性资金来源仍然能够向企业提供一定的营运资金，但",
                      "企业经营业务需要新增的资金没有相应的资金来源，导致企业的现金支付能力由正", f.abs(f.pa1), "变为负",
                      f.abs(f.pa0), "，要注意降低经营过程",
                      "的资金占用或增加营运资本，企业资金供求状况由协调变为不协调，要注意分析营运资本减少或营运资金需求",
                      "增加的原因。"});
        else
            s = join({"@从两期", "比较来看，企业的经营业务需要资金，企业的长期性资金来源仍然能够向企业提供一定的营运资金，但",
                      "企业当", "期投资活动的增加没有相应的资金来源，致使营运资本减少，导致企业现金支付能力为负",
                      f.abs(f.pa0), "，企业资金",
                      "供求状况由协调变为不协调，要注意分析营运资本减少或营运资金需求增加的原因。"});
        break;
    case 16:
        // The gap told at the end is the sum of two: K = -40 and N = 30 give PA = -70, so 70 must
        // be found elsewhere.
        s = join({"@从两期", "的比较来看，企业营运资本由上一期的", f.abs(f.k1), "转变为负", f.abs(f.k0),
                  "，企业的投资活动出现了资金缺口，需要由企业的经营", "活动来提供，而企业的经营活动也需要资金，致使企业出现",
                  f.abs(f.pa0), "的资金缺口，企业资金协",
                  "调情况恶化，经营活动资金没有保证，企业出现了支付困难，由短期借款解决，这必将对企业活动的顺利开展带来不利影响。"});
        break;
    case 21:
        // Revenue decides both the leading marker and the closing advice: the move is a problem
        // only when the new need came without higher sales. The second call uses the figures
        // already read.
        s = join({revenueRose() ? "两期" : "@两期", "比较来看，企业经营活动由不需要资金变为需要", f.abs(f.n0),
                  "的资金，但企业长期融资活动提供的营运资本能够满足企业经营活动的资金需求，",
                  revenueRose() ? "企业资金供求情况仍然是协调的。经营活动的资金需求是由经营业务的扩展所带来的，要注意企业的盈利水平是否同时提高。"
                              : "企业资金供求情况仍然是协调的。经营活动资金占用的增加并没有带来销售收入的增加，要注意分析资金占用增加的合理性。"});
        break;
    case 22:
        s = join({"从两期", "数据来看，企业的资金状况是协调的，各项活动是有资金保证的。但要注意防止出现资金闲置。"});
        break;
    case 23:
        s = join({"@从两期", "的比较来看，企业经营活动两", "期均不需要资金，不但不需要，而且经营活动在", l1, "还为企业带来",
                  f.abs(f.n1), "的流动资金，",
                  "但企业的长期投资活动出现了资金缺口，不过，经营活动所带来的资金，满足了企业长期投资活动的资金需求，企业仍然拥有现金支付能力。",
                  "但要注意短期资金长期使用所带来的风险。"});
        break;
    case 24:
        s = join({"@从两期", "的比较来看，企业经营活动两", "期均不需要资金，但企业的营运资本由", f.abs(f.k1), "变负",
                  f.abs(f.k0), "，即企业的长期投资活动出现了资金较大的资金缺口，",
                  "并且经营业务活动带来的资金富裕还不能满足这一资金缺口，导致企业现金支付出现困难。企业的资金状况由协调转化为不协调。企业长",
                  "期投资项目的效益如何将对企业的经营活动带来较大影响。"});
        break;
    case 25:
        // Unlike 21, the marker is there in either case, because the working capital no longer
        // covers the need; revenue changes only the explanation.
        s = join({"@从两期", "的比较来看，企业经营活动由不需要资金转化为需要", f.abs(f.n0),
                  "的资金，企业的营运资本所提供的资金还不能满足经营业务活动的对资金的需要，",
                  revenueRose() ? "导致企业资金紧张。经营活动的资金需求是由经营业务的扩展所带来的，要注意企业资金占用的合理性。"
                              : "导致企业资金紧张。经营活动占用资金的增加并没有带来销售收入的增加，要注意分析资金占用的合理性。"});
        break;
    case 26:
        // The helper builds the whole paragraph, and its extra sentences begin with markers of
        // their own.
        s = surplusToShortage(f, Revenue, LongTermAssets, Profit);
        break;
    case 31:
        s = join({"两期", "比较来看，企业的经营形势和投融资形势发生了较大的变化，经营活动由不需要资金转化为需要资金，",
                  f.abs(f.n0), "，",
                  "投融资活动由存在资金缺口转换为能够向企业的经营业务活动提供足够的资金。说明，企业的经营管理水平",
                  "较高，企业经营转型顺利完成。"});
        break;
    case 32:
        // The sentence breaks off after 这主要是由 and plentyCauses completes it, so its clauses must
        // read on from there.
        s = join({"从两期", "比较来看，企业经营活动两", "期均不需要资金，但企业投融资活动由资金有缺口转换成为资金富裕，可供",
                  f.abs(f.n0), "供经营业务之用。", "比较而言企业资金出现了大量富裕，这主要是由",
                  plentyCauses(f, LongTermAssets, LongTermLiabilities, Profit)});
        break;
    case 33:
        s = join({"@从两期", "情况来看，企业的资金状况是协调的，经营活动平均每期能够为企业带来", half,
                  "的流动资金供企业长期投资活动使用，", "但要注意短期流动资金用于长期投资项目可能存在的风险。"});
        break;
    case 34:
        // As in 32, the last words open a reason; gapReason returns full sentences that begin with
        // a marker, so one can stand in the middle of this paragraph.
        s = join({"@两期", "比较来看，企业经营活动两期", "均不需要资金，并且每", "期还为企业提供", f.abs(f.n0),
                  "的资金；企业的长期投资活动两期", "均存在资金缺口，",
                  "只不过上一期的资金缺口能够被经营业务活动所提供的资金满足，而", l0, "的长期资金缺口不能被经营业务",
                  "活动所带来的资金所弥补。主要是因为", gapReason(f, l0, l1)});
        break;
    // The signs change as in 31, but K stays below N: a need of 70 against 50 leaves PA = -20,
    // hence the marker and the advice.
    case 35:
        s = join({"@两期", "比较来看，企业的经营形势和投融资形势发生了较大的变化，经营活动由不需要资金转化为需要资金，",
                  f.abs(f.n0), "，",
                  "投融资活动由存在资金缺口转换为能够向企业的经营业务活动提供一定的资金。但投融资活动所提供的资金",
                  "还不足以满足经营业务活动对资金的需求。解决办法，要么压缩经营业务活动的资金占用，要么增加长期性资金来源。"});
        break;
    case 36:
        s = join({"@两期", "比较来看，企业经营活动由不需要资金转换为需要资金", f.abs(f.n0), "，而企业的长期投资活动两",
                  "均存在资金缺口，",
                  "致使企业的资金协调情况迅速恶化。这主要是由企业经营业务形势的迅速变化所带来。由于企业长期性资金",
                  "占用存在资金缺口，企业资金整体的协调由经营业务活动所提供的资金来维系。一旦经营业务活动自己也需",
                  "要资金，企业的支付能力就迅速恶化。如果经营形势的这种变化是不可逆转的，则需要迅速采取措施筹集长",
                  "期资金来源，或出售长期投资或资产项目，使企业的营运资本由负转正，并且要满足经营活动对资金的需求。"});
        break;
    case 41:
        // PA crosses zero here, from K = -80 and N = -50 (PA = -30) to K = 60 and N = 20 (PA =
        // 40). The word 负 carries the sign of the first amount.
        s = join({"两期", "比较来看，企业的经营形势和投融资形势发生了较大的变化，经营活动由不需要资金转化为需要资金",
                  f.abs(f.n0), "。", "投融资活动由存在资金缺口", f.abs(f.k1), "转换为能够向企业的经营业务活动提供足够的",
                  f.abs(f.k0), "资金，并且企业的现金支付能力由负", f.abs(f.pa1), "变为", f.abs(f.pa0),
                  "。说明企业的经营决策和管理水平较高，企业经营转型迅速而顺利地完成。"});
        break;
    case 42:
        s = join({"从两期", "的比较来看，企业经营活动两", "期均不需要资金，企业的长期资金由存在缺口转变为资金富裕，富裕",
                  f.abs(f.k0), "。由于企业长期资金形势的较大变化，",
                  "致使企业的资金协调状况有了较大的改善，由支付能力不足变成了支付能力富裕。要防止出现资金闲置或管理松懈情绪。"});
        break;
    case 43:
        s = join({"两期", "比较来看，企业经营活动两期", "均不需要资金，并且每", "还为企业提供一定的资金；企业的长期投资活动两期",
                  "均存在资金缺口，", l1, "为", f.abs(f.n1), ",", l0, "为", f.abs(f.n0), ",", "只不过上一期",
                  "的资金缺口不能被经营业务活动所带来的资金满足，而本", "度的长期资金缺口则能够被经营业务活动所提供的资金满足。",
                  "企业经营资金由不协调转化为协调。但由于企业的长期性资金占用存在资金缺口，这种好转仍是很不稳定的。"});
        break;
    case 44:
        // The average is told as in 33, but here |K| exceeded |N| in both periods, so the funds
        // never closed the gap.
        s = join({"@从两期", "情况来看，企业的经营活动平均每期能够为企业带来", half,
                  "的资金，但这部分资金始终不能满足长期投资活动对资金的需求，", "企业经营资金比较紧张，整体来看经营资金不太协调。"});
        break;
    case 45:
        s = join({"@两期", "比较来看，企业的经营形势和投融资形势发生了较大的变化，经营活动由不需要资金转化为需要资金",
                  f.abs(f.n0), "。", "投融资活动由存在资金缺口", f.abs(f.k1), "，转换为能够向企业的经营业务活动提供",
                  f.abs(f.k0), "的资金。但投融资活动所提供的资金",
                  "还不足以满足经营业务活动对资金的需求。解决办法，要么压缩经营业务活动的资金占用，要么增加长期性资金来源。"});
        break;
    case 46:
        // K is negative in both periods while N turns positive, so operations stop covering part
        // of the gap and add a need of their own.
        s = join({"@从两期", "的比较来看，企业经营活动由不需要资金转向需要", f.abs(f.n0),
                  "的资金转化，而企业的长期投融资活动却仍然需要资金", f.abs(f.k0), "。企业的资金协调状况",
                  "进一步恶化，经营活动出现了严重的不协调。解决办法，一是降低长期资金占用，筹集长期资金来源；二是改变经营形势，使经营",
                  "活动由需要资金向不需要资金转化。"});
        break;
    case 51:
        s = join({"从两期", "比较来看，企业的经营业务两", "期均需要资金，企业的长期性资金来源能够为企业提供营运资本，",
                  "营运资本数额由不能满足营运资金需求转化为能够提供", f.abs(f.k0),
                  "营运资金，企业资金的供求状况由不协调转变为协调，", "企业进入良性循环。"});
        break;
    case 52:
        s = join({"从两期", "比较来看，企业经营业务从需要资金", f.abs(f.n1), "转变成不需要资金，而企业长期性资金来源仍然",
                  "为企业提供", f.abs(f.k0), "的经营资金，结果出现了资金过剩，企业现金支付能力从", f.abs(f.pa1), "提高到",
                  f.abs(f.pa0), "。说明企业经营业务开展的比较理想，但要防止出现资金闲置。"});
        break;
    case 53:
        s = join({"@两期", "比较来看，企业的经营形势和投融资形势发生了较大的变化，经营活动由需要", f.abs(f.n1),
                  "资金转化为不需要资金，", "长期投融资活动由提供资金", f.abs(f.k1), "转变为需要资金", f.abs(f.k0),
                  "。说明企业经营活动出现了资金富裕，并且这部分资金富裕被迅",
                  "速用于企业的长期性投资活动。但要注意在长期性资金存在缺口的情况下，生产形势的不利变化会迅速恶化企业的资金状况。"});
        break;
    case 54:
        s = join({"@两期", "比较来看，企业的经营形势和投融资形势发生了较大的变化，经营活动由需要资金", f.abs(f.n0),
                  "转化为不需要资金，", "长期投融资活动由提供资金", f.abs(f.k1), "转变为需要资金", f.abs(f.k0),
                  "。说明企业经营活动出现了资金富裕，并且这部分资金富裕被迅",
                  "速用于企业的长期性投资活动。但长期性投资资金缺口大于经营活动所提供的资金，导致企业现金支付能力缺乏。",
                  "这种变化，增加了企业的经营风险。一旦经营形势出现不利变化就会迅速恶化企业的资金状况。"});
        break;
    case 55:
        s = join({"@从两期", "情况来看，企业的营运资本不能够满足经营业务活动的资金需要，企业资金持续紧张。"});
        break;
    case 56:
        s = join({"@从两期", "的比较来看，企业营运资本由上一期", "的", f.abs(f.k1), "转变为负", f.abs(f.k0),
                  "，企业的投资活动出现了资金缺口，", "需要由企业的经营活动来提供，而企业的经营活动也需要资金，致使企业出现",
                  f.abs(f.pa0), "的资金缺口，",
                  "企业资金协调情况恶化，经营活动资金没有保证，企业出现了支付困难，必将对企业经营活动的顺利开展带来不利影响。"});
        break;
    case 61:
        s = join({"从两期", "的比较来看，企业经营活动两", "均需要资金:", l1, "需要", f.abs(f.n1), "；", l0, "需要",
                  f.abs(f.n0), "，", "企业的长期资金由存在缺口", f.abs(f.k1), "转变为提供资金", f.abs(f.k0), "，",
                  "并且所提供的资金能够满足经营业务活动对资金的需求。由于企业长期资金形势的较大变化，",
                  "致使企业的资金协调状况有了根本性变化。但要注意这种良性变化是否同时带来了销售收入和利润的增长。"});
        break;
    case 62:
        s = join({"@两期", "比较来看，企业的经营形势和投融资形势发生了根本性变化，经营活动由需要资金", f.abs(f.n1),
                  "转化为不需要资金，", "长期投融资活动由需要资金", f.abs(f.k1), "转变为提供资金", f.abs(f.k0),
                  "，这种变化是由企业经营业务和投融资活动的全面调整所带来的，",
                  "应当说是企业果断决策、进行大动作的业务重组、资产重组和债务重组的结果。"});
        break;
    case 63:
        // This move and 64 share the same change of signs and differ in coverage: with K = -60,
        // operations that bring 90 give situation 3 and this text, while 40 gives situation 4 and
        // the next one.
        s = join({"@从两期", "的比较来看，企业经营活动由需要资金", f.abs(f.n1),
                  "向不需要资金转化，而企业的长期投融资活动仍然需要资金", f.abs(f.k0), "，",
                  "经营活动所提高的资金能够满足长期性资金缺口的需要。企业的资金协调状况得到了较大改善，",
                  "但这种主要是经营业务和形势的变化带来的，企业长期性资金占用仍然存在缺口，", "经营业务的恶化会很快给企业带来不利影响。"});
        break;
    case 64:
        s = join({"@从两期", "的比较来看，企业经营活动由需要", f.abs(f.n1),
                  "资金向不需要资金转化，而企业的长期投融资活动仍然需要资金", f.abs(f.k0), "，",
                  "经营活动所提高的资金还不能满足长期性资金缺口的需要。企业的资金协调状况得到了一定改善，",
                  "但这种改善仍然没有使企业摆脱支付困难，仍然很不稳定，需要继续努力。"});
        break;
    case 65:
        // K turned positive without reaching the need, as with K = 40 against N = 70, so PA is
        // still negative and the marker stays despite the improvement.
        s = join({"@从两期", "的比较来看，企业经营活动两", "期均需要资金，企业的长期资金由存在", f.abs(f.k1), "缺口转变为提供资金",
                  f.abs(f.k0), "，", "由于企业长期资金形势的较大变化，致使企业的资金协调状况有了较大的改善，但现金支付能力仍然不足，",
                  "需要继续努力，加强经营业务管理或继续需求长期资金来源。"});
        break;
    case 66:
        s = join({"@从两期", "情况来看，企业经营活动需要资金", f.abs(f.n0), "，而企业的投资活动也需要资金", f.abs(f.k0),
                  "，经营活动和投资活动均出现资金缺口，", "二者均依赖短期借款及应付票据资金，经营活动资金严重紧张，经营业务不能协调开展。"});
        break;
    default:
        break;
    }
    // An empty string means that no paragraph applied; without this test such a move would wipe
    // out the caller's text.
    if (!s.isEmpty())
        Text = s;
    // A comparison can hold several markers, as in moves 26 and 34, so the form differs from the
    // one used for the single-period texts.
    ApplyProblemMarker(Text, Settings.problemDiagnosisMode, ProblemMarkerForm::Every);
}
