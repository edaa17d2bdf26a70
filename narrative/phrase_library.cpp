/*
 * Writes the sentence that compares an item's current value with its prior one. Each Describe
 * function has readChange turn the inputs into a Change, picks a sentence form by the signs of the
 * two values, and lets the helpers pick the wording by the band of the rate. A positive rate means
 * growth for positive values but a smaller loss or outflow for negative ones, so pairs of negative
 * values have their own wordings. Text is assigned, not appended, and keeps its content where no
 * sentence applies.
 */
#include "narrative/phrase_library.h"

#include "narrative/narrative_numbers.h"

#include <cmath>

using namespace narrative;

ChangeBand ClassifyRate(long double Rate, double T1, double T2, double T3, double T4)
{
    // The multiple test sits inside the T2 test, so with a T2 of 2 a rate of 1.5 is still Rise.
    if (Rate > T1)
        return Rate > T2 ? (Rate > 1 ? ChangeBand::MultipleRise : ChangeBand::LargeRise) : ChangeBand::Rise;
    if (Rate >= T3)
        return ChangeBand::SmallChange;
    if (Rate >= T4)
        return ChangeBand::Fall;
    if (Rate >= -1)
        return ChangeBand::LargeFall;
    return ChangeBand::MultipleFall;
}

namespace {

// The figures of one change, as every sentence of this family shows them.
struct Change {
    double cur = 0;
    double prev = 0;
    long double rate = 0;
    // The three texts hold magnitudes only, and the wording tells the direction. They stay empty,
    // with rate 0, when prev is 0, so callers test prev before using them.
    QString percent;  // P: |r| × 100 rounded to 2 decimals, FloatPattern and "%"
    QString points;   // Q: the same number with NumberFormat
    QString multiple; // M: that number / 100 with NumberFormat
    double t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    QString l0, l1;

    ChangeBand band() const { return ClassifyRate(rate, t1, t2, t3, t4); }
    ChangeBand bandOfTurned() const { return ClassifyRate(-rate, t1, t2, t3, t4); }
};

// Values and thresholds come in as doubles, as the figures are stored.
Change readChange(const NarrativeSettings &Settings, const QStringList &Labels, const TParam &Values,
                  const TParam &Thresholds)
{
    Change c;
    c.cur = double(Values.value(0));
    c.prev = double(Values.value(1));
    c.t1 = double(Thresholds.value(0));
    c.t2 = double(Thresholds.value(1));
    c.t3 = double(Thresholds.value(2));
    c.t4 = double(Thresholds.value(3));
    c.l0 = LabelAt(Labels, 0);
    c.l1 = LabelAt(Labels, 1);
    if (c.prev != 0) {
        // Dividing by the absolute prior value keeps the rate positive for an increase even from a
        // negative amount: -200 to -150 gives 50 / 200 = 0.25.
        c.rate = ((long double)c.cur - c.prev) / std::fabs((long double)c.prev);
        // All three texts derive from this one rounded number, so they agree with each other. From
        // 30 to 100 the rate is 2.3333..., shown is 233.33, and the multiple is formatted from
        // 2.3333.
        const long double shown = RoundedAsText(std::fabs(c.rate) * 100, 2);
        c.percent = PercentText(shown, Settings.numbers);
        c.points = NumberText(shown, Settings.numbers);
        c.multiple = NumberText(shown / 100, Settings.numbers);
    }
    return c;
}

bool isMultiple(ChangeBand band)
{
    return band == ChangeBand::MultipleRise || band == ChangeBand::MultipleFall;
}

// Closing piece of a profit or cash flow with two positive values.
QString positivePiece(const Change &c)
{
    // The multiple tells the increase, not the ratio of the values: 100 to 350 gives a rate of
    // 2.5, told as 2.5 times more.
    switch (c.band()) {
    case ChangeBand::MultipleRise: return "成倍增长，增长" + c.multiple + "倍。";
    case ChangeBand::LargeRise: return "有较大增长，增长" + c.percent + "。";
    case ChangeBand::Rise: return "有所增长，增长" + c.percent + "。";
    case ChangeBand::SmallChange: return "变化不大,变化幅度为" + c.percent + "。";
    case ChangeBand::Fall: return "有所下降，下降" + c.percent + "。";
    case ChangeBand::LargeFall: return "有较大幅度下降，下降" + c.percent + "。";
    case ChangeBand::MultipleFall: return "成倍下降，下降" + c.multiple + "倍。";
    }
    return QString();
}

// Two losses: a rise of the rate means the loss shrank.
QString lossPiece(const Change &c)
{
    // From -100 to -250 the rate is -1.5, which is MultipleFall, so the loss is told as having
    // grown by 1.5 times.
    switch (c.band()) {
    case ChangeBand::MultipleRise: return "亏损成倍减少，减少" + c.multiple + "倍。";
    case ChangeBand::LargeRise: return "亏损有较大幅度减少，减少" + c.points + "个百分点。";
    case ChangeBand::Rise: return "亏损有所减少，减少" + c.points + "个百分点。";
    case ChangeBand::SmallChange: return "变化不大,变化幅度为" + c.points + "个百分点。";
    case ChangeBand::Fall: return "亏损有所增加，增加" + c.points + "个百分点。";
    case ChangeBand::LargeFall: return "亏损有较大幅度增加，增加" + c.points + "个百分点。";
    case ChangeBand::MultipleFall: return "亏损成倍增加，增加" + c.multiple + "倍。";
    }
    return QString();
}

// Two net outflows, classified on the turned rate; every band shows the percentage.
QString outflowPiece(const Change &c)
{
    // From -100 to -150 the rate is -0.5 and the turned rate 0.5, so a larger outflow reads as an
    // increase.
    switch (c.bandOfTurned()) {
    case ChangeBand::MultipleRise: return "成倍增加，增加" + c.percent + "。";
    case ChangeBand::LargeRise: return "有较大幅度增加，增加" + c.percent + "。";
    case ChangeBand::Rise: return "有所增加，增加" + c.percent + "。";
    case ChangeBand::SmallChange: return "变化不大,变化幅度为" + c.percent + "。";
    case ChangeBand::Fall: return "有所减少，减少" + c.percent + "。";
    case ChangeBand::LargeFall: return "有较大幅度减少，减少" + c.percent + "。";
    case ChangeBand::MultipleFall: return "成倍减少，减少" + c.percent + "。";
    }
    return QString();
}

// An unchanged loss or net outflow keeps its sign: the amount shown is the absolute one.
QString unchangedIs(const Change &c)
{
    return c.cur < 0 ? QStringLiteral("为负") : QStringLiteral("为");
}

// The word stands directly before outflowPiece's text and is its subject. Kinds other than
// investing and financing share the last word.
QString cashKindWord(int Kind)
{
    if (Kind == CashFlowInvesting)
        return QStringLiteral("投资");
    if (Kind == CashFlowFinancing)
        return QStringLiteral("资金流出");
    return QStringLiteral("现金净亏空");
}

} // namespace

// Equal values are taken out first, then the sign pairs, which leaves a current value of zero for
// the last two branches. When a profit turns into a loss, the rate picks the closing: 100 to -100
// gives -2 and the plain loss, 100 to -150 gives -2.5 and the large one.
void DescribeProfitChange(const NarrativeSettings &Settings, const QString &ItemName,
                          const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                          QString &Text)
{
    const Change c = readChange(Settings, Labels, Values, Thresholds);
    const NumberSettings &n = Settings.numbers;
    // No rate exists against a zero prior value, so only the current amount is told, with its own
    // sign. Two zeros leave Text as it was.
    if (c.prev == 0) {
        if (c.cur != 0)
            Text = c.l0 + ItemName + "为" + AmountText(c.cur, n) + "。";
        return;
    }
    // Both amounts are absolute because the sentences below state the sign in words; a signed
    // amount would say it twice.
    const QString a0 = AmountText(std::fabs(c.cur), n);
    const QString a1 = AmountText(std::fabs(c.prev), n);
    if (c.cur == c.prev) {
        Text = c.l0 + ItemName + unchangedIs(c) + a0 + "，与" + c.l1 + "相比没有变化。";
    } else if (c.cur > 0 && c.prev > 0) {
        Text = c.l0 + ItemName + "为" + a0 + "，与" + c.l1 + "的" + a1 + "相比" + positivePiece(c);
    } else if (c.cur < 0 && c.prev < 0) {
        Text = c.l0 + ItemName + "为负" + a0 + "，与" + c.l1 + "负" + a1 + "相比" + lossPiece(c);
    } else if (c.cur > 0 && c.prev < 0) {
        Text = c.l1 + ItemName + "亏损" + a1 + "，" + c.l0 + "扭亏为盈，盈利" + a0 + "。";
    } else if (c.cur < 0 && c.prev > 0) {
        // A loss beyond the previous profit is the large one.
        const QString closing = c.rate >= -2 ? QString(c.l0 + "出现亏损，亏损" + a0 + "。 ")
                                             : QString(c.l0 + "出现较大幅度亏损，亏损" + a0 + "。 ");
        Text = c.l0 + ItemName + "为负" + a0 + "，与" + c.l1 + "的" + a1 + "相比，" + closing;
    } else if (c.prev > 0) { // cur = 0
        Text = c.l1 + ItemName + "为" + a1 + "，" + c.l0 + ItemName + "为零。 ";
    } else {
        Text = c.l1 + ItemName + "为负" + a1 + "，" + c.l0 + "实现了盈亏平衡。 ";
    }
}

// The branches run in the same order as in DescribeProfitChange. Kind changes the wording only
// when both values are outflows or when the sign changes; the other branches ignore it.
void DescribeCashFlowChange(const NarrativeSettings &Settings, const QString &ItemName,
                            const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                            int Kind, QString &Text)
{
    const Change c = readChange(Settings, Labels, Values, Thresholds);
    const NumberSettings &n = Settings.numbers;
    if (c.prev == 0) {
        if (c.cur != 0)
            Text = c.l0 + ItemName + "为" + AmountText(c.cur, n) + "。";
        return;
    }
    const QString a0 = AmountText(std::fabs(c.cur), n);
    const QString a1 = AmountText(std::fabs(c.prev), n);
    if (c.cur == c.prev) {
        Text = c.l0 + ItemName + unchangedIs(c) + a0 + "，与" + c.l1 + "相比没有变化。";
    } else if (c.cur > 0 && c.prev > 0) {
        Text = c.l0 + ItemName + "为" + a0 + "，与" + c.l1 + "的" + a1 + "相比" + positivePiece(c);
    } else if (c.cur < 0 && c.prev < 0) {
        Text = c.l0 + ItemName + "为负" + a0 + "，与" + c.l1 + "负" + a1 + "相比" + cashKindWord(Kind)
             + outflowPiece(c);
    } else if (c.cur > 0 && c.prev < 0) {
        switch (Kind) {
        case CashFlowInvesting:
            Text = c.l0 + "投资活动净收回现金" + a0 + "，" + c.l1 + "投资活动现金净支出" + a1 + "。";
            break;
        case CashFlowFinancing:
            Text = c.l0 + "筹资活动带来资金" + a0 + "。";
            break;
        case CashFlowOperating:
            Text = c.l1 + "经营活动" + "现金净亏空" + a1 + "，" + c.l0 + "扭亏为盈，现金净增加" + a0 + "。";
            break;
        default:
            Text = c.l1 + "现金净亏空" + a1 + "，" + c.l0 + "扭亏为盈，现金净增加" + a0 + "。";
            break;
        }
    } else if (c.cur < 0 && c.prev > 0) {
        // The amount in the closing depends on Kind. From 300 to -100, financing shows 300 -
        // (-100) = 400, while investing and the default show 100.
        QString closing;
        switch (Kind) {
        case CashFlowInvesting:
            closing = c.l0 + "投资活动现金净支出" + a0 + "。 ";
            break;
        case CashFlowFinancing:
            // The decrease of the net flow, not the outflow itself.
            closing = c.l0 + "筹资活动减少现金" + AmountText((long double)c.prev - c.cur, n) + "。 ";
            break;
        default:
            closing = c.l0 + "出现现金净亏空，亏空" + a0 + "。 ";
            break;
        }
        Text = c.l0 + ItemName + "为负" + a0 + "，与" + c.l1 + "的" + a1 + "相比，" + closing;
    } else if (c.prev > 0) { // cur = 0
        Text = c.l1 + ItemName + "为" + a1 + "，" + c.l0 + ItemName + "为零。 ";
    } else {
        Text = c.l1 + ItemName + "为负" + a1 + "，" + c.l0 + ItemName + "为零。 ";
    }
}

namespace {

// Band word of the general wording with two positive values; empty where the rule sets none.
QString amountBandWord(const Change &c)
{
    // The cuts are those of ClassifyRate but the words are not, so one can't replace the other.
    // With T1 0.1, T3 -0.1 and T4 -0.3, a rate of -0.2 reads as little change here and is Fall
    // there, and 0.05 returns an empty string for the caller to fill.
    if (c.rate > c.t1) {
        if (c.rate > c.t2)
            return c.rate > 1 ? QStringLiteral("成倍增长，增长") : QStringLiteral("有较大增长，增长");
        return QStringLiteral("有所增长，增长");
    }
    if (c.rate >= c.t3)
        return QString();
    if (c.rate >= c.t4)
        return QStringLiteral("变化不大，变化幅度为");
    if (c.rate >= -1)
        return QStringLiteral("有较大幅度下降，下降");
    return QStringLiteral("成倍下降，下降");
}

QString generalAmountSentence(const Change &c, const QString &ItemName, const NumberSettings &n)
{
    // Amounts keep their sign here, unlike in the profit and cash flow sentences; only the
    // difference d is absolute.
    const QString g0 = AmountText(c.cur, n);
    const QString g1 = AmountText(c.prev, n);
    const QString d = AmountText(std::fabs((long double)c.cur - c.prev), n);
    const QString head = c.l0 + ItemName + "为" + g0 + "，与" + c.l1 + "的" + g1;
    if (c.cur > 0 && c.prev > 0) {
        QString word = amountBandWord(c);
        if (c.cur == c.prev)
            word = QStringLiteral("无变化。");
        // Equal values already have their word, so the sign of the rate decides between a small
        // growth and a small decline.
        if (word.isEmpty())
            word = c.rate > 0 ? QStringLiteral("增长不大，增长幅度为") : QStringLiteral("下降不大，下降幅度为");
        // The sentence form is chosen by comparing the word with these literals. Rewording one in
        // amountBandWord without changing it here would make a multiple come out as a percentage.
        if (word == QStringLiteral("成倍增长，增长") || word == QStringLiteral("成倍下降，下降"))
            return head + "相比" + word + c.multiple + "倍。";
        if (word == QStringLiteral("无变化。"))
            return c.l0 + ItemName + "为" + g0 + "，与" + c.l1 + "相比" + word;
        return head + "相比" + word + c.percent + "。";
    }
    // Negative pairs are compared by signed value and use no band: -300 to -200 is an increase of
    // 100.
    if (c.cur < 0 && c.prev < 0) {
        if (c.cur > c.prev)
            return head + "相比增加" + d + "。";
        if (c.cur < c.prev)
            return head + "相比减少" + d + "。";
        return head + "相比无变化。";
    }
    if (c.cur > 0 && c.prev < 0)
        return head + "相比增加" + d + "。";
    if (c.cur < 0 && c.prev > 0)
        return head + "相比减少" + d + "。";
    // Reached when the current value is zero, as the caller has already returned on a zero prior
    // value. The empty result tells it that there is no general sentence.
    return QString();
}

// Kind 0: a negative value is income from financing, so a rise of a negative amount is a fall of
// that income.
QString financingBandWord(const Change &c)
{
    // From -100 to -60 the rate is 0.4, a rise of the amount, yet the income behind it fell by 40
    // %, so rise bands get falling words and the reverse.
    switch (c.band()) {
    case ChangeBand::MultipleRise: return QStringLiteral("理财活动收益成倍下降，下降");
    case ChangeBand::LargeRise: return QStringLiteral("理财活动收益有较大幅度下降，下降");
    case ChangeBand::Rise: return QStringLiteral("理财活动收益有所下降，下降");
    case ChangeBand::SmallChange:
        return c.rate == c.t3 ? QStringLiteral("无变化。") : QStringLiteral("变化不大，变化幅度为");
    case ChangeBand::Fall: return QStringLiteral("理财活动收益有所增加，增加");
    case ChangeBand::LargeFall: return QStringLiteral("理财活动收益有较大幅度增加，增加");
    case ChangeBand::MultipleFall: return QStringLiteral("理财活动收益成倍增加，增加");
    }
    return QString();
}

// Used for two negative values, where a positive rate means the gap narrowed: -100 to -50 gives
// 0.5. The two strongest rise bands share one sentence.
QString workingCapitalSentence(ChangeBand band)
{
    switch (band) {
    case ChangeBand::MultipleRise:
    case ChangeBand::LargeRise: return QStringLiteral("长期性资金缺口有较大程度的缓解。");
    case ChangeBand::Rise: return QStringLiteral("长期性资金缺口有所缓解。");
    case ChangeBand::SmallChange: return QStringLiteral("投资和融资的协调情况没有多大变化。");
    case ChangeBand::Fall: return QStringLiteral("长期资金缺口有所增加。");
    case ChangeBand::LargeFall: return QStringLiteral("长期性资金缺口有较大幅度的增加。");
    case ChangeBand::MultipleFall: return QStringLiteral("长期性资金缺口成倍增加。");
    }
    return QString();
}

// Negative need means that operations supply funds, so a rise is bad news here: -100 to -50 gives
// 0.5 and says that the funds created went down.
QString workingCapitalNeedSentence(ChangeBand band)
{
    switch (band) {
    case ChangeBand::MultipleRise:
    case ChangeBand::LargeRise: return QStringLiteral("经营活动为企业创造的资金大幅度下降。");
    case ChangeBand::Rise: return QStringLiteral("经营活动为企业创造的资金有所下降。");
    case ChangeBand::SmallChange: return QStringLiteral("变化不大。");
    case ChangeBand::Fall: return QStringLiteral("经营活动创造的资金有所增加。");
    case ChangeBand::LargeFall: return QStringLiteral("经营活动创造的资金大幅度增加。");
    case ChangeBand::MultipleFall: return QStringLiteral("经营活动创造的资金成倍增加。");
    }
    return QString();
}

} // namespace

// The general sentence is built first, and Kind then replaces it for certain sign pairs. Two
// positive values keep the general sentence for every Kind. Unlike the profit and cash flow
// functions, a zero prior value writes nothing at all.
void DescribeAmountChange(const NarrativeSettings &Settings, const QString &ItemName,
                          const QStringList &Labels, const TParam &Values, const TParam &Thresholds,
                          int Kind, QString &Text)
{
    const Change c = readChange(Settings, Labels, Values, Thresholds);
    const NumberSettings &n = Settings.numbers;
    if (c.prev == 0)
        return;
    QString sentence = generalAmountSentence(c, ItemName, n);

    const QString a0 = AmountText(std::fabs(c.cur), n);
    const QString a1 = AmountText(std::fabs(c.prev), n);
    const QString bothNegative = c.l0 + ItemName + "为负" + a0 + "，与" + c.l1 + "负" + a1 + "相比";
    if (Kind == AmountFinancingIncome) {
        if (c.cur < 0 && c.prev < 0) {
            // The band is needed again for the unit: a multiple band takes the multiple and 倍, the
            // others the percentage.
            const ChangeBand band = c.band();
            sentence = bothNegative + financingBandWord(c)
                     + (isMultiple(band) ? QString(c.multiple + "倍。") : QString(c.percent + "。   "));
        } else if (c.cur < 0 && c.prev > 0) {
            sentence = c.l0 + ItemName + "为负" + a0 + "，表明理财活动为公司创造收益。";
        } else if (c.cur == 0) {
            sentence = c.l0 + ItemName + "为零。";
        } else if (c.cur > 0 && c.prev < 0) {
            // This one item name is swapped for the activity, since the sentence goes on to say
            // that it brought income; other names are used as given.
            const QString word = ItemName == QStringLiteral("财务费用") ? QStringLiteral("理财活动") : ItemName;
            sentence = c.l1 + word + "带来收益" + a1 + "，" + c.l0 + "融资活动由创造收益转化为支付费用，支付" + a0
                     + "。  ";
        }
    } else if (Kind == AmountWorkingCapital) {
        // Only two negative values get the gap wording; a change of sign keeps the general
        // sentence.
        if (c.cur < 0 && c.prev < 0)
            sentence = bothNegative + "，" + workingCapitalSentence(c.band());
    } else if (Kind == AmountWorkingCapitalNeed) {
        if (c.cur < 0 && c.prev < 0) {
            sentence = bothNegative + "，" + workingCapitalNeedSentence(c.band());
        } else if (c.cur > 0 && c.prev < 0) {
            sentence = c.l1 + ItemName + "为负" + a1 + "，" + c.l0 + ItemName + a0
                     + "。经营活动由创造营运资金转化为需要营运资金。";
        } else if (c.cur < 0 && c.prev > 0) {
            sentence = c.l0 + ItemName + "为负" + a0 + "，" + c.l1 + ItemName + "为" + a1
                     + "。经营活动由需要营运资金转化为不需要营运资金。";
        } else if (c.cur == 0) {
            sentence = c.l0 + ItemName + "为零。";
        }
    }
    // Still empty when the current value is zero and Kind supplied no sentence of its own, as with
    // AmountWorkingCapital; Text then keeps its earlier content.
    if (!sentence.isEmpty())
        Text = sentence;
}
