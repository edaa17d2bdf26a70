/*
 * Builds the Chinese sentences that explain a change of an analysis object, reading numbers back
 * from the text cells of a factor table whose last row is the object and whose earlier rows are
 * the factors. Each of the three text functions first states the object's change and then adds
 * factor clauses, stopping early when there is nothing to explain or no base to compare with.
 * Money objects of the additive kind get their first sentence from THistoryCon1, while other
 * additive objects and the multiplicative ones use DescribeObjectChange. Column 0 is the name,
 * column 1 the unit sign that decides scaling and wording.
 */
#include "factor/factor_texts.h"

#include "analysis/item_values.h"
#include "factor/analysis_objects.h"
#include "factor/factor_formats.h"
#include "factor/ratio_scaling.h"
#include "narrative/history_con.h"

#include <cmath>

using factor_format::Amount;
using factor_format::Number;
using factor_format::Percent;

namespace {

// The thresholds of analysis code "2003" of the analysed company, as four values.
TParam objectThresholds(TAnalysisContext &Context)
{
    // The code is stored in the context before the lookup reads it from there, so calling this
    // changes the context; that is why the callers that need thresholds take it non-const.
    Context.ParamCodes[0] = QStringLiteral("2003");
    const TParamValues t = GetCorpThresholds(Context.ParamCodes[0], Context.CurCorpCode);
    return {t[0], t[1], t[2], t[3]};
}

// Picks the wording by testing from the highest band down, which relies on t1 not exceeding t2 and
// t4 not exceeding t3. With thresholds 0.1, 0.3, -0.1 and -0.3, a rate of 0.3 fails the first test
// and reads "有较大幅度增加", and -0.3 reads "有较大幅度下降". Percent is the finished number text without a
// minus, since the words give the direction. Each result ends in "。", which
// MultiplicativeFactorText relies on.
QString bandPhrase(long double Rate, const TParam &T, const QString &Percent)
{
    const long double t1 = T.value(0), t2 = T.value(1), t3 = T.value(2), t4 = T.value(3);
    if (Rate > t2)
        return QStringLiteral("大幅度增加，增加") + Percent + QStringLiteral("%。");
    if (Rate > t1)
        return QStringLiteral("有较大幅度增加，增加") + Percent + QStringLiteral("%。");
    if (Rate > 0)
        return QStringLiteral("有所幅度增加，增加") + Percent + QStringLiteral("%。");
    if (Rate == 0)
        return QStringLiteral("没有变化。");
    if (Rate >= t3)
        return QStringLiteral("有所幅度下降，下降") + Percent + QStringLiteral("%。");
    if (Rate >= t4)
        return QStringLiteral("有较大幅度下降，下降") + Percent + QStringLiteral("%。");
    return QStringLiteral("大幅度下降，下降") + Percent + QStringLiteral("%。");
}

// Text that does not parse as a number counts as 0, so an unreadable comparison cell takes the
// same path as a zero one and is never divided by.
long double numberOf(const QString &Text)
{
    long double v = 0;
    return TryStrToFloatDelphi(Text, v) ? v : 0;
}

// An amount in the form of an object or factor of that unit sign: money in the money unit with
// its word, a percentage × 100 with the sign, anything else with the sign after it.
QString kindAmount(long double Value, const QString &Sign, const NumberSettings &Numbers)
{
    // The money test comes first because money is the one kind whose written unit differs from its
    // stored sign: the label of the chosen money unit replaces it. A percentage of 0.25 is written
    // as 25 followed by its sign.
    if (IsMoneySign(Sign))
        return Amount(Value, Numbers) + Numbers.moneyUnitLabel;
    if (IsPercentSign(Sign))
        return Number(Value * 100, Numbers) + Sign;
    return Number(Value, Numbers) + Sign;
}

NarrativeSettings historySettings(const TAnalysisContext &Context)
{
    NarrativeSettings s;
    s.numbers = Context.Numbers();
    s.periodLabels = QStringList(Context.PeriodLabels.begin(), Context.PeriodLabels.end());
    // An empty word in the context must not overwrite the default that the settings start with.
    if (!Context.PeriodKindWord.isEmpty())
        s.periodKindWord = Context.PeriodKindWord;
    s.curCorpName = Context.CurCorpName;
    return s;
}

// The change sentence of an object (last row): the comparison sentence of an amount for a money
// object, else the banded sentence.
QString objectChangeSentence(const Tbiao &Table, const TParam &T, TAnalysisContext &Context)
{
    const QStringList &object = Table.last();
    QString text;
    // Thresholds, values, names and period labels all have to be set before Describe, which writes
    // the sentence into text.
    if (IsMoneySign(object.value(1))) {
        THistoryCon1 history(historySettings(Context));
        history.SetSubject(Context.CurCorpName);
        history.SetItemName(object.value(0));
        history.SetCurValue(numberOf(object.value(FactorValueColumn(0))));
        history.SetPriorValue(numberOf(object.value(FactorValueColumn(1))));
        history.SetCurPeriodText(Context.PeriodLabels[0]);
        history.SetPriorPeriodText(Context.PeriodLabels[1]);
        history.SetLossFlag(false);
        history.SetThresholds(T);
        history.Describe(text);
    } else {
        DescribeObjectChange(Context.CurCorpName, object.value(0), object.value(FactorValueColumn(0)),
                             object.value(FactorValueColumn(1)), Context.PeriodLabels[0], Context.PeriodLabels[1], T,
                             object.value(1), text, Context.Numbers());
    }
    return text;
}

} // namespace

// Compares the two values, chooses the opening by unit sign and lets bandPhrase finish the
// sentence. The values arrive as table text and are parsed here, in the scale the table holds.
void DescribeObjectChange(const QString &Subject, const QString &Name, const QString &CurrentValue,
                          const QString &CompareValue, const QString &PeriodLabel, const QString &ComparePeriodLabel,
                          const TParam &Thresholds, const QString &UnitSign, QString &Text,
                          const NumberSettings &Numbers)
{
    Q_UNUSED(Subject);
    long double current = numberOf(CurrentValue);
    long double compare = numberOf(CompareValue);
    if (compare == 0)
        return;
    long double rate = 0;
    QString head;
    if (IsMoneySign(UnitSign)) {
        // Dividing by the size of the base keeps the sign of the rate equal to the direction of
        // change for negative bases too: from -100 to -50 gives 0.5, a rise.
        rate = (current - compare) / std::fabs(compare);
        head = PeriodLabel + Name + QStringLiteral("为") + Amount(current, Numbers) + Numbers.moneyUnitLabel
               + QStringLiteral("，与") + ComparePeriodLabel + QStringLiteral("的") + Amount(compare, Numbers)
               + Numbers.moneyUnitLabel + QStringLiteral("相比");
    } else {
        // For 0.25 against 0.20 the values become 25 and 20 and the rate 0.05, shown as 5. The
        // thresholds are thus measured against percentage points here, not against relative
        // growth, which would be 0.25.
        if (IsPercentSign(UnitSign)) {
            // Percentage points, as a fraction.
            current = std::fabs(current * 100);
            compare = std::fabs(compare * 100);
            rate = (current - compare) / 100;
        } else {
            current = std::fabs(current);
            compare = std::fabs(compare);
            rate = (current - compare) / compare;
        }
        head = PeriodLabel + Name + QStringLiteral("为") + Number(current, Numbers) + UnitSign + QStringLiteral("，与")
               + ComparePeriodLabel + QStringLiteral("的") + Number(compare, Numbers) + UnitSign
               + QStringLiteral("相比");
    }
    Text = head + bandPhrase(rate, Thresholds, Number(std::fabs(rate) * 100, Numbers));
}

// Joins the object's sentence, a list of raising factors, a list of lowering ones and the net of
// both totals. The object's own sign formats the totals, whereas each factor uses its own sign.
QString AdditiveFactorText(const Tbiao &Table, const Tbiao &Raised, const Tbiao &Lowered, int PeriodCount,
                           TAnalysisContext &Context)
{
    if (Table.isEmpty())
        return QString();
    const NumberSettings numbers = Context.Numbers();
    const TParam thresholds = objectThresholds(Context);
    const QString name = Table.last().value(0);
    const QString objectSign = Table.last().value(1);
    const int changeColumn = FactorChangeColumn(PeriodCount);

    QString text = objectChangeSentence(Table, thresholds, Context);
    // With a single factor above the object row a breakdown would only repeat the object's change,
    // so the sentence stands alone.
    if (Table.size() <= 2)
        return text;

    // One clause per factor, each in the form of its own unit sign; the total of |change|.
    const auto clauses = [&](const Tbiao &Rows, long double &Total) {
        QString out;
        Total = 0;
        // The verb follows the factor's own change, not the list it is in: a subtracted cost that
        // grew by 30 is listed among the lowering factors as "增加" 30. Sizes are summed for the
        // same reason, so that signs inside one list cannot cancel.
        for (const QStringList &row : Rows) {
            const QString changeText = row.value(changeColumn);
            const long double change = numberOf(changeText);
            const QString sign = row.value(1);
            QString amount;
            if (IsMoneySign(sign) || IsPercentSign(sign)) {
                amount = kindAmount(std::fabs(change), sign, numbers);
            } else {
                // Other units keep the digits of the table cell and lose only the minus, as the
                // verb already tells the direction.
                amount = changeText.startsWith(u'-') ? changeText.mid(1) : changeText;
                amount += sign;
            }
            out += row.value(0) + (change > 0 ? QStringLiteral("增加") : QStringLiteral("减少")) + amount
                   + QStringLiteral("，");
            Total += std::fabs(change);
        }
        return out;
    };

    long double raised = 0;
    long double lowered = 0;
    if (!Raised.isEmpty()) {
        // The clauses are built in a statement of their own because the call also fills the total;
        // inside one long concatenation the total might be formatted before it was set.
        const QString listed = clauses(Raised, raised);
        text += QStringLiteral("具体来说，以下项目的变动使") + name + QStringLiteral("增加：") + listed
                + QStringLiteral("共计增加") + kindAmount(raised, objectSign, numbers) + QStringLiteral("。");
    }
    if (!Lowered.isEmpty()) {
        const QString listed = clauses(Lowered, lowered);
        text += QStringLiteral("以下项目的变动使") + name + QStringLiteral("减少：") + listed + QStringLiteral("共计减少")
                + kindAmount(lowered, objectSign, numbers) + QStringLiteral("。");
    }
    text += QStringLiteral("总的来说，使") + name;
    // The net comes from the two totals, not from the object row: raised 100 and lowered 30 give
    // "增加" 70.
    if (lowered >= raised)
        text += QStringLiteral("减少") + kindAmount(lowered - raised, objectSign, numbers);
    else
        text += QStringLiteral("增加") + kindAmount(raised - lowered, objectSign, numbers);
    return text + QStringLiteral("。");
}

// States the object's change, then turns each factor's effect column into a contribution. Text may
// still be empty after the first step, when the comparison value is 0, and the clauses are then
// the whole result.
QString MultiplicativeFactorText(const Tbiao &Table, int PeriodCount, TAnalysisContext &Context)
{
    if (Table.isEmpty())
        return QString();
    const NumberSettings numbers = Context.Numbers();
    const TParam thresholds = objectThresholds(Context);
    const QStringList &object = Table.last();
    const QString name = object.value(0);
    const QString objectSign = object.value(1);

    QString text;
    DescribeObjectChange(Context.CurCorpName, name, object.value(FactorValueColumn(0)),
                         object.value(FactorValueColumn(1)), Context.PeriodLabels[0], Context.PeriodLabels[1],
                         thresholds, objectSign, text, numbers);
    const long double base = numberOf(object.value(FactorValueColumn(1)));
    // An unchanged object has no cause to name, so the factors are not read.
    if (numberOf(object.value(FactorValueColumn(0))) == base)
        return text;

    QString clauses;
    for (int r = 0; r + 1 < Table.size(); ++r) {
        const QStringList &row = Table.at(r);
        const long double x0 = numberOf(row.value(FactorValueColumn(0)));
        const long double x1 = numberOf(row.value(FactorValueColumn(1)));
        if (x1 == 0)
            continue;
        const long double q = (x0 - x1) / std::fabs(x1);
        // The effect column holds a value on the object's level, and taking off the comparison
        // value leaves the influence: an effect of 230 on a base of 200 means the factor added 30.
        const long double e = numberOf(row.value(FactorEffectColumn(PeriodCount))) - base;
        if (e == 0)
            continue;
        QString rate;
        QString amount;
        if (IsMoneySign(objectSign)) {
            rate = Percent(std::fabs(q) * 100, numbers);
            amount = Amount(std::fabs(e), numbers) + numbers.moneyUnitLabel;
        } else {
            // A percentage factor that moves from 0.20 to 0.25 is given as 5 points here, but
            // under a money object the same move is given as its relative growth of 25.
            rate = IsPercentSign(row.value(1)) ? Percent(std::fabs(x0 - x1) * 100, numbers)
                                               : Percent(std::fabs(q) * 100, numbers);
            amount = (IsPercentSign(objectSign) ? Number(std::fabs(e) * 100, numbers) : Number(std::fabs(e), numbers))
                     + objectSign;
        }
        clauses += row.value(0) + (q > 0 ? QStringLiteral("增长") : QStringLiteral("减少")) + rate
                   + QStringLiteral("，使") + name + (e > 0 ? QStringLiteral("增加") : QStringLiteral("减少")) + amount
                   + QStringLiteral("；");
    }
    if (!clauses.isEmpty())
        text += QStringLiteral("引起") + name + QStringLiteral("变化的主要原因是：") + Context.PeriodLabels[0] + clauses;
    // Clauses end in "；", so the last one is turned into a full stop. Without clauses the text
    // already ends in "。" and stays the same; the empty check is needed because back() requires a
    // character.
    if (!text.isEmpty())
        text.back() = u'。';
    return text;
}

// Tells the object's change, then one sentence per factor, then which of the two factors drove it.
// An early return leaves a shorter text that still ends in a full sentence or clause.
QString RatioFactorText(const Tbiao &Table, const QString &TypeCode, const TAnalysisContext &Context)
{
    if (Table.size() < 2)
        return QString();
    const NumberSettings numbers = Context.Numbers();
    const TRatioScaling scaling = RatioObjectScaling(TypeCode, Context);
    // Scaling is done on a copy because the caller's table is const; the object is read only
    // afterwards, so its values and differences are in the display scale and need no further ×
    // 100.
    Tbiao table = Table;
    ScaleObjectRow(table, scaling.Factor);

    const QStringList &object = table.last();
    const QString name = object.value(0);
    const bool moneyObject = IsMoneySign(object.value(1));
    const QString unit = moneyObject ? numbers.moneyUnitLabel : object.value(1);
    const auto value = [&](long double v) { return moneyObject ? Amount(v, numbers) : Number(v, numbers); };
    const QString &l0 = Context.PeriodLabels[0];
    const QString &l1 = Context.PeriodLabels[1];
    const long double c0 = numberOf(object.value(FactorValueColumn(0)));
    const long double c1 = numberOf(object.value(FactorValueColumn(1)));

    QString text = l0 + name + QStringLiteral("为") + value(c0) + unit + QStringLiteral("，与") + l1 + value(c1) + unit;
    if (c0 == c1)
        return text + QStringLiteral("相等。");
    const QString verb = c0 > c1 ? scaling.Up : scaling.Down;
    text += QStringLiteral("相比") + verb + value(std::fabs(c0 - c1)) + unit + QStringLiteral("。");
    const QString leadIn = l0 + name + QStringLiteral("比") + l1 + verb + QStringLiteral("的主要原因是：");

    QList<long double> rates;
    bool led = false;
    for (int r = 0; r + 1 < table.size(); ++r) {
        const QStringList &row = table.at(r);
        const long double x0 = numberOf(row.value(FactorValueColumn(0)));
        const long double x1 = numberOf(row.value(FactorValueColumn(1)));
        // Without a comparison value no rate can be told, and no relation either.
        if (x1 == 0)
            return text;
        // The lead-in waits for the first factor that has a comparison value, so no "主要原因是：" is
        // left with nothing after it when the numerator's base is 0.
        if (!led) {
            text += leadIn;
            led = true;
        }
        const long double q = (x0 - x1) / std::fabs(x1);
        // Stored before the zero check, so an unchanged factor keeps its place and the first two
        // entries stay numerator and denominator.
        rates << q;
        if (q == 0)
            continue;
        const QString sign = row.value(1);
        const bool rise = q > 0;
        // Changes up to the full base are given in per cent and larger ones as a multiple: 100 to
        // 150 is 50 per cent, 100 to 350 is 2.5 "倍".
        const QString multiple = std::fabs(q) <= 1 ? Percent(std::fabs(q) * 100, numbers)
                                                   : Number(std::fabs(q), numbers) + QStringLiteral("倍");
        QString v0, v1, amount, separator = QStringLiteral("，与"), ending = QStringLiteral("。");
        if (IsMoneySign(sign)) {
            v0 = Amount(x0, numbers) + numbers.moneyUnitLabel;
            v1 = Amount(x1, numbers) + numbers.moneyUnitLabel;
            amount = multiple;
            if (!rise)
                ending = QStringLiteral("；");
        } else if (IsPercentSign(sign)) {
            v0 = Number(x0 * 100, numbers) + sign;
            v1 = Number(x1 * 100, numbers) + sign;
            amount = Percent(std::fabs(x0 - x1) * 100, numbers);
            if (!rise)
                separator = QStringLiteral(",与");
        } else {
            v0 = Number(x0, numbers) + sign;
            v1 = Number(x1, numbers) + sign;
            amount = multiple;
        }
        text += l0 + row.value(0) + QStringLiteral("为") + v0 + separator + l1 + QStringLiteral("的") + v1
                + QStringLiteral("相比，") + (rise ? QStringLiteral("增加") : QStringLiteral("减少"))
                + QStringLiteral("了") + amount + ending;
    }
    if (rates.size() < 2)
        return text;

    // The rates of numerator and denominator are matched against the direction of the object. The
    // conditions within a branch exclude each other, so at most one sentence is added, and none
    // when the rates do not fit the direction, as can happen with negative values.
    const long double o = rates.at(0);
    const long double h = rates.at(1);
    const QString a = table.at(0).value(0);
    const QString b = table.at(1).value(0);
    const long double t = c0 - c1;
    if (t > 0) {
        if (o > 0 && h == 0)
            text += a + QStringLiteral("增长而") + b + QStringLiteral("不变。");
        // Numerator 100 to 130 and denominator 50 to 55 give rates 0.3 and 0.1; the ratio rises
        // from 2 to about 2.36 because the numerator grew faster.
        if (o > 0 && h > 0 && o > h)
            text += a + QStringLiteral("和") + b + QStringLiteral("同时增长，但") + a + QStringLiteral("的增长速度快于") + b
                    + QStringLiteral("的增长速度。");
        if (o > 0 && h < 0)
            text += a + QStringLiteral("增长而") + b + QStringLiteral("下降。");
        if (o < 0 && h < 0 && std::fabs(o) < std::fabs(h))
            text += a + QStringLiteral("和") + b + QStringLiteral("同时下降，但") + a + QStringLiteral("下降的速度小于") + b
                    + QStringLiteral("下降的速度。");
        if (o == 0 && h < 0)
            text += b + QStringLiteral("下降而") + a + QStringLiteral("不变。");
    } else if (t < 0) {
        if (o < 0 && h == 0)
            text += a + QStringLiteral("下降而") + b + QStringLiteral("不变。");
        if (o < 0 && h < 0 && std::fabs(o) > std::fabs(h))
            text += a + QStringLiteral("和") + b + QStringLiteral("同时下降，但") + a + QStringLiteral("的下降速度快于") + b
                    + QStringLiteral("。");
        if (o < 0 && h > 0)
            text += a + QStringLiteral("下降而") + b + QStringLiteral("增长。");
        // Numerator 100 to 110 and denominator 50 to 65 give rates 0.1 and 0.3, so the ratio falls
        // from 2 to about 1.69 although both grew.
        if (o > 0 && h > 0 && std::fabs(o) < std::fabs(h))
            text += a + QStringLiteral("和") + b + QStringLiteral("同时增长，但") + a + QStringLiteral("的增长速度小于") + b
                    + QStringLiteral("的增长速度。");
        if (o == 0 && h > 0)
            text += b + QStringLiteral("增长而") + a + QStringLiteral("不变。");
    }
    return text;
}
