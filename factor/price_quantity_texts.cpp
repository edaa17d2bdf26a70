/*
 * Builds the Chinese sentences that compare a figure between two periods, and sorts item values
 * together with their names. GrowthSentence and GrowthWithItemsText share one private sentence
 * builder, which turns the two values into a signed rate, words it by threshold band and prints
 * the percentage without a sign. The second also splits the item changes into raising and lowering
 * lists with totals. Throughout, position 0 is the analysis period and position 1 the comparison
 * period, and a comparison value of 0 yields no sentence because no rate exists.
 */
#include "factor/price_quantity_texts.h"

#include "analysis/delphi_format.h"

#include <cmath>

namespace {

// Decides number formatting only: money goes through the configured pattern, other quantities
// through a plainer format.
bool isMoneyUnitSign(const QString &UnitSign)
{
    return UnitSign == u"￥";
}

// The band of a change rate; a rate on a threshold, or on -1, takes the band nearer zero.
QString growthBand(long double Rate, const TParam &T)
{
    // The tests run from the highest band down, so the thresholds must satisfy t4 < t3 < t1 < t2,
    // with the two for a fall negative. With 0.05, 0.2, -0.05 and -0.2, a rate of 0.2 reads 有所增长,
    // -0.05 reads 变化不大 and -0.2 reads 有所下降.
    const long double t1 = T.value(0), t2 = T.value(1), t3 = T.value(2), t4 = T.value(3);
    if (Rate > 1)
        return QStringLiteral("成倍增长,增长");
    if (Rate > t2)
        return QStringLiteral("有较大增长，增长");
    if (Rate > t1)
        return QStringLiteral("有所增长，增长");
    if (Rate >= t3)
        return QStringLiteral("变化不大,变化幅度为");
    if (Rate >= t4)
        return QStringLiteral("有所下降，下降");
    if (Rate >= -1)
        return QStringLiteral("有较大幅度下降，下降");
    return QStringLiteral("成倍下降，下降");
}

// The growth sentence; empty when the comparison value is 0.
QString growthSentenceText(const QString &Subject, const QStringList &Labels, const TEdata &Values,
                           const QString &Unit, const QString &UnitSign, const TParam &Thresholds,
                           const NumberSettings &Numbers)
{
    const long double current = Values.value(0);
    const long double base = Values.value(1);
    if (base == 0)
        return QString();
    // Dividing by the absolute base keeps the sign of the rate equal to the direction of the
    // change: from -100 to -50 gives 50 / 100 = 0.5, a rise, where a signed base would give a
    // fall.
    const long double rate = (current - base) / std::fabs(base);
    const QString percent = FormatFloat(Numbers.floatPattern, std::fabs(rate) * 100);
    const auto shown = [&](long double v) {
        return isMoneyUnitSign(UnitSign) ? FormatWithSuffix(Unit, v, Numbers) : FloatToStrGeneral(v) + Unit;
    };
    return Labels.value(0) + Subject + QStringLiteral("为") + shown(std::fabs(current)) + QStringLiteral("，与")
           + Labels.value(1) + QStringLiteral("的") + shown(std::fabs(base)) + QStringLiteral("相比")
           + growthBand(rate, Thresholds) + percent + QStringLiteral("%。");
}

} // namespace

QString FormatWithSuffix(const QString &Suffix, long double Value, const NumberSettings &Numbers)
{
    return FormatFloat(Numbers.floatPattern, Value) + Suffix;
}

void GrowthSentence(const QString &Subject, const QStringList &Labels, const TEdata &Values, const QString &Unit,
                    const QString &UnitSign, const TParam &Thresholds, QString &Text, const NumberSettings &Numbers)
{
    // Returning here leaves Text as the caller passed it; going on would overwrite it with an
    // empty string.
    if (Values.value(1) == 0)
        return;
    Text = growthSentenceText(Subject, Labels, Values, Unit, UnitSign, Thresholds, Numbers);
}

// Example: values 120 and 100 with item changes +30 and -10 give a rate of 0.2, a raising total of
// 30, a lowering total of 10 and a closing net growth of 20.
void GrowthWithItemsText(const QString &Subject, const QStringList &Labels, const TEdata &Values,
                         const TEdata &ItemValues, const QStringList &ItemNames, const QString &Unit,
                         const QString &UnitSign, const TParam &Thresholds, QString &Text,
                         const NumberSettings &Numbers)
{
    if (Values.value(1) == 0)
        return;
    const bool money = isMoneyUnitSign(UnitSign);
    const QString sentence = growthSentenceText(Subject, Labels, Values, Unit, UnitSign, Thresholds, Numbers);
    const auto amount = [&](long double v) {
        return money ? FormatWithSuffix(Unit, v, Numbers) : FormatFloat(QStringLiteral("0.00"), v) + Unit;
    };

    QString raising;
    QString lowering;
    long double sumUp = 0;
    long double sumDown = 0;
    for (qsizetype k = 0; k < ItemValues.size(); ++k) {
        // value() gives an empty name past the end of ItemNames, so a change without a name is
        // left out of both the lists and the totals.
        const QString name = ItemNames.value(k);
        if (name.isEmpty())
            continue;
        const long double v = ItemValues.at(k);
        if (v > 0) {
            raising += name + QStringLiteral("增加") + amount(v) + QStringLiteral("，");
            sumUp += v;
        } else if (v < 0) {
            // Lowering items are kept as positive magnitudes, since 减少 already carries the sign;
            // sumDown is therefore never negative.
            lowering += name + QStringLiteral("减少") + amount(-v) + QStringLiteral("，");
            sumDown += -v;
        }
    }

    QString items;
    // When both periods are equal the items are dropped, even if they moved and cancelled each
    // other out.
    if (Values.value(0) != Values.value(1)) {
        const QString lead = QStringLiteral("具体来说，以下项目的变动使") + Subject + QStringLiteral("增加：");
        const QString lowerLead = QStringLiteral("以下项目的变动使") + Subject + QStringLiteral("减少：");
        if (sumUp != 0 && sumDown == 0) {
            items = lead + raising + QStringLiteral("共计增加") + amount(sumUp) + QStringLiteral("。");
        } else if (sumUp == 0 && sumDown != 0) {
            items = lowerLead + lowering + QStringLiteral("共计减少") + amount(sumDown) + QStringLiteral("。");
        } else if (sumUp != 0 && sumDown != 0) {
            const QString downTotal = money ? amount(sumDown) : FloatToStrGeneral(sumDown) + Unit;
            // The direction comes from the period values but the net amount from the item totals,
            // so the named items have to add up to the change for the two to agree.
            const QString direction =
                Values.value(0) > Values.value(1) ? QStringLiteral("增长") : QStringLiteral("下降");
            items = lead + raising + QStringLiteral("共计增加") + amount(sumUp) + QStringLiteral("；") + lowerLead
                    + lowering + QStringLiteral("共计减少") + downTotal + QStringLiteral("。")
                    + QStringLiteral("增加项与减少项相抵，使") + Subject + direction
                    + amount(std::fabs(sumUp - sumDown)) + QStringLiteral("。");
        }
    }
    Text = sentence + items;
}

QString PercentChangeText(const QString &Subject, const QString &CurrentLabel, const QString &BaseLabel,
                          long double Base, long double Current, const QString &ItemUnit, const QString &MoneyUnit,
                          const NumberSettings &Numbers)
{
    if (Base == 0)
        return QString();
    // Example: Base 8 and Current 10 give 2 / 8 = 0.25, worded as an increase of 25 percent.
    const long double rate = (Current - Base) / std::fabs(Base);
    if (rate == 0)
        return Subject + QStringLiteral("没有变化");
    const QString percent = FormatFloat(Numbers.floatPattern, std::fabs(rate * 100));
    return CurrentLabel + Subject + QStringLiteral("为") + FormatWithSuffix(MoneyUnit, std::fabs(Current), Numbers)
           + u'/' + ItemUnit + QStringLiteral("，与") + BaseLabel + QStringLiteral("的")
           + FormatWithSuffix(MoneyUnit, std::fabs(Base), Numbers) + u'/' + ItemUnit
           + (rate > 0 ? QStringLiteral("相比增加了") : QStringLiteral("相比减少了")) + percent + u'%';
}

TEdata SortValuesWithNames(const TEdata &Values, QStringList &Names)
{
    // Values stays untouched while Names is reordered in place, so a caller that needs the old
    // name order must copy it first.
    TEdata sorted = Values;
    // After pass i, position i holds the largest remaining value. {1, 3, 2} with A, B, C becomes
    // {3, 1, 2} with B, A, C, then {3, 2, 1} with B, C, A.
    for (qsizetype i = 0; i + 1 < sorted.size(); ++i)
        for (qsizetype j = i + 1; j < sorted.size(); ++j)
            if (sorted.at(i) < sorted.at(j)) {
                std::swap(sorted[i], sorted[j]);
                // swapItemsAt needs both positions to exist; Names must have an entry per value
                // for the pairs to stay together.
                if (i < Names.size() && j < Names.size())
                    Names.swapItemsAt(i, j);
            }
    return sorted;
}
