/*
 * Explains how an amount made of quantity times unit price changed between two periods, first as
 * numbers per product and then as Chinese sentences. The constructor loads both periods and runs
 * the Calc steps once, and the text methods read those stored arrays or recompute effects from the
 * loaded data. The arrays share one slot layout: products sit in slots 1 up to but not including
 * Last(), and Last() holds the total or average. The change is split in two ways, by product
 * quantity and price, and by share and price within the average price. Clause helpers return one
 * product's fragment with its closing punctuation, which the section texts trim and replace.
 */
#include "factor/price_quantity_analysis.h"

#include "analysis/delphi_format.h"
#include "analysis/item_values.h"
#include "factor/price_quantity_texts.h"

#include <cmath>

namespace {

// Text after the first Separator, when it occurs and not at the very start.
QString afterSeparator(const QString &Text, const QString &Separator)
{
    // The test is for greater than 0, so a text that begins with the separator is kept whole, just
    // like one that lacks it. "1、甲" gives "甲", while "、甲" stays as it is.
    const qsizetype at = Text.indexOf(Separator);
    return at > 0 ? Text.mid(at + Separator.size()) : Text;
}

// The text without its last character: the clauses end with "；" or "，".
QString cutLast(const QString &Text)
{
    return Text.left(Text.size() - 1);
}

// Zero would read as a fall, so the clause methods rule out a zero value before they call this.
QString riseOrFall(long double Value)
{
    return Value > 0 ? QStringLiteral("上升") : QStringLiteral("下降");
}

} // namespace

// Context is kept as a pointer and used again by the text methods, so it must outlive this object.
TEAnalyse::TEAnalyse(const QString &CompanyCode, const QString &BasePeriod, const QString &CurrentPeriod,
                     const QString &DetailTable, const QStringList &Products, const QString &QuantityFormula,
                     const QString &PriceFormula, const QString &UnitText, TAnalysisContext &Context)
    : BasePeriod(BasePeriod)
    , CurrentPeriod(CurrentPeriod)
    , UnitText(UnitText)
    , CompanyCode(CompanyCode)
    , Products(Products)
    , QuantityFormula(QuantityFormula)
    , PriceFormula(PriceFormula)
    , DetailTable(DetailTable)
    , m_context(&Context)
{
    // Both periods are loaded with the same products and formulas, because every later step
    // compares the two by slot number alone.
    BaseData = std::make_unique<TGetData>(CompanyCode, BasePeriod, DetailTable, Products, QuantityFormula,
                                          PriceFormula, UnitText, Context);
    CurrentData = std::make_unique<TGetData>(CompanyCode, CurrentPeriod, DetailTable, Products, QuantityFormula,
                                             PriceFormula, UnitText, Context);
    // The current period sets the slot count for all derived arrays. Base values are read with
    // value(), which gives 0 rather than failing where the base has no such slot.
    SlotCount = CurrentData->Names.size();
    // The order of these steps matters: the structure effects need the share differences, and the
    // two amount steps multiply the effects computed before them.
    CalcShareDiffs();
    CalcStructureEffects();
    CleanProductNames();
    CopyProductUnits();
    CalcPriceDiffs();
    CalcPriceEffects();
    CalcStructureAmountEffects();
    CalcPriceAmountEffects();
}

TEAnalyse::~TEAnalyse() = default;

// The total slot keeps its initial 0, since a change of shares has meaning only for single
// products.
void TEAnalyse::CalcShareDiffs()
{
    ShareDiffs = TEdata(SlotCount, 0);
    for (qsizetype i = 1; i < Last(); ++i)
        ShareDiffs[i] = CurrentData->Shares.value(i) - BaseData->Shares.value(i);
}

// Weighs each share change by how far the product's base price lies from the base average. With
// base prices 10 and 20, average 15, and shares moving from 0.5/0.5 to 0.4/0.6, the effects are
// (10-15)*(-0.1) = 0.5 and (20-15)*0.1 = 0.5, so the mix alone lifts the average price by 1.
void TEAnalyse::CalcStructureEffects()
{
    const long double averageBase = BaseData->Prices.value(Last());
    StructureEffects = SlotArray(SlotCount, [&](qsizetype i) {
        return (BaseData->Prices.value(i) - averageBase) * ShareDiffs.value(i);
    });
    // The total must be the sum of the product effects, so the value the formula produced for this
    // slot is cleared before adding.
    StructureEffects[Last()] = 0;
    for (qsizetype i = 1; i < Last(); ++i)
        StructureEffects[Last()] += StructureEffects.at(i);
}

// The total's name is cleaned too, since the loop runs to the end of the slots. Slot 0 stays
// empty.
void TEAnalyse::CleanProductNames()
{
    ProductNames = TEproj(SlotCount);
    for (qsizetype i = 1; i < SlotCount; ++i) {
        QString name = CurrentData->Names.value(i);
        // Each separator works on what the one before it left: "A:1、甲" becomes "1、甲" and then "甲".
        // A name that itself contains one of these marks therefore loses the part before it.
        for (const QString &separator : {QStringLiteral("："), QStringLiteral(":"), QStringLiteral("、")})
            name = afterSeparator(name, separator);
        ProductNames[i] = name;
    }
}

void TEAnalyse::CopyProductUnits()
{
    ProductUnits = TEproj(SlotCount);
    for (qsizetype i = 1; i < SlotCount; ++i)
        ProductUnits[i] = CurrentData->Units.value(i);
}

// Here the total slot is the plain difference of the two average prices, so it covers price and
// structure effects together.
void TEAnalyse::CalcPriceDiffs()
{
    PriceDiffs = SlotArray(SlotCount, [&](qsizetype i) {
        return CurrentData->Prices.value(i) - BaseData->Prices.value(i);
    });
}

// Weighs price changes with current shares, which complements the structure effects that use base
// prices. If the prices 10 and 20 become 12 and 20 at current shares 0.4 and 0.6, the effect is
// 2*0.4 = 0.8. Together with the structure effect of 1 this gives the whole move of the average
// from 15 to 16.8.
void TEAnalyse::CalcPriceEffects()
{
    PriceEffects = SlotArray(SlotCount, [&](qsizetype i) {
        return (CurrentData->Prices.value(i) - BaseData->Prices.value(i)) * CurrentData->Shares.value(i);
    });
    // The formula would put the full change of the average here (1.8 in the example, with a total
    // share of 1), so it is replaced by the sum of the product effects, 0.8.
    PriceEffects[Last()] = 0;
    for (qsizetype i = 1; i < Last(); ++i)
        PriceEffects[Last()] += PriceEffects.at(i);
}

// Turns the effect on the average price into money by multiplying it by the current total
// quantity: an effect of 1 on 100 units is 100.
void TEAnalyse::CalcStructureAmountEffects()
{
    const long double totalQuantity = CurrentData->Quantities.value(Last());
    StructureAmountEffects = TEdata(SlotCount, 0);
    for (qsizetype i = 1; i < Last(); ++i) {
        StructureAmountEffects[i] = totalQuantity * StructureEffects.at(i);
        StructureAmountEffects[Last()] += StructureAmountEffects.at(i);
    }
}

void TEAnalyse::CalcPriceAmountEffects()
{
    const long double totalQuantity = CurrentData->Quantities.value(Last());
    // No separate summing is needed, because the total slot of PriceEffects already holds the sum
    // and is scaled like the others.
    PriceAmountEffects = SlotArray(SlotCount, [&](qsizetype i) { return totalQuantity * PriceEffects.value(i); });
}

// Values quantity changes at base prices, while ProductPriceEffects values price changes at
// current quantities. The pair leaves no remainder: for price 10 to 12 and quantity 50 to 40,
// 10*(-10) = -100 and 40*2 = 80 add up to -20, which is 480 - 500. Changing the weights of one
// method alone would break this.
TEdata TEAnalyse::QuantityEffects() const
{
    TEdata out(SlotCount, 0);
    for (qsizetype i = 1; i < Last(); ++i) {
        out[i] = BaseData->Prices.value(i) * (CurrentData->Quantities.value(i) - BaseData->Quantities.value(i));
        out[Last()] += out.at(i);
    }
    return out;
}

TEdata TEAnalyse::ProductPriceEffects() const
{
    TEdata out(SlotCount, 0);
    for (qsizetype i = 1; i < Last(); ++i) {
        out[i] = CurrentData->Quantities.value(i) * (CurrentData->Prices.value(i) - BaseData->Prices.value(i));
        out[Last()] += out.at(i);
    }
    return out;
}

TParam TEAnalyse::Thresholds() const
{
    const TParamValues t = GetCorpThresholds(QStringLiteral("2003"), CompanyCode);
    return {t[0], t[1], t[2], t[3]};
}

NumberSettings TEAnalyse::Numbers() const
{
    return m_context->Numbers();
}

// Callers pass magnitudes, since the words around the figure already give the direction.
QString TEAnalyse::Money(long double Value) const
{
    return FormatWithSuffix(UnitText, Value, Numbers());
}

// ---- clauses

QString TEAnalyse::ItemEffectClause(const QString &Name, const QString &UnitName, long double Change,
                                    long double Effect, const QString &UnitSign) const
{
    // A product is left out when either figure is 0, so a quantity change at a base price of 0
    // yields no clause.
    if (Change == 0 || Effect == 0)
        return QString();
    QString text;
    // UnitSign selects the kind of change: "￥" means a price, quoted per UnitName, and anything
    // else a quantity. A quantity whose own unit is "￥" is written as money, the rest with two
    // decimals and the unit.
    if (UnitSign == u"￥")
        text = Name + PriceItemName + riseOrFall(Change) + Money(std::fabs(Change)) + u'/' + UnitName
               + QStringLiteral("，");
    else if (UnitName == u"￥")
        text = Name + QuantityItemName + riseOrFall(Change) + Money(std::fabs(Change)) + QStringLiteral("，");
    else
        text = Name + QuantityItemName + riseOrFall(Change) + FormatFloat(QStringLiteral("0.00"), std::fabs(Change))
               + UnitName + QStringLiteral("，");
    return text + QStringLiteral("使") + TotalLabel + (Effect > 0 ? QStringLiteral("增加") : QStringLiteral("减少"))
           + Money(std::fabs(Effect)) + QStringLiteral("；");
}

QString TEAnalyse::ShareEffectClause(const QString &Name, long double ShareDiff, long double Effect) const
{
    // Shares are fractions, so the factor 100 gives percentage points: a move from 0.40 to 0.45
    // reads as 5.
    const long double d = ShareDiff * 100;
    if (d == 0)
        return QString();
    QString text = Name + QuantityItemName + (d > 0 ? QStringLiteral("占比上升") : QStringLiteral("占比下降"))
                   + FormatDelphi(Numbers().numberFormat, std::fabs(d)).trimmed() + QStringLiteral("个百分点，");
    // A share can move without an effect when the product's base price equals the average. The
    // clause then ends with "，" instead of "；", and cutLast removes either one.
    if (Effect != 0)
        text += QStringLiteral("使") + TotalLabel + (Effect > 0 ? QStringLiteral("增加") : QStringLiteral("减少"))
                + Money(std::fabs(Effect)) + QStringLiteral("；");
    return text;
}

QString TEAnalyse::ShareChangeClause(const QString &Name, const QString &UnitName, long double ShareDiff,
                                     long double Effect) const
{
    if (ShareDiff == 0)
        return QString();
    QString text = Name + (ShareDiff > 0 ? QStringLiteral("比重上升") : QStringLiteral("比重下降"))
                   + FormatDelphi(Numbers().numberFormat, std::fabs(ShareDiff * 100)).trimmed() + QStringLiteral("%，");
    // The effect is on the average price, so it is quoted per unit, unlike the total amount in
    // ShareEffectClause.
    if (Effect != 0)
        text += QStringLiteral("使") + PriceLabel + riseOrFall(Effect) + Money(std::fabs(Effect)) + u'/' + UnitName
                + QStringLiteral("；");
    return text;
}

QString TEAnalyse::PriceChangeClause(const QString &Name, const QString &UnitName, long double PriceChange,
                                     long double Effect) const
{
    if (PriceChange == 0)
        return QString();
    QString text = Name + PriceItemName + riseOrFall(PriceChange) + Money(std::fabs(PriceChange)) + u'/' + UnitName
                   + QStringLiteral("，");
    if (Effect != 0)
        text += QStringLiteral("使") + PriceLabel + riseOrFall(Effect) + Money(std::fabs(Effect)) + u'/' + UnitName
                + QStringLiteral("；");
    return text;
}

// ---- section texts

QString TEAnalyse::TotalChangeText() const
{
    // These lists start at index 0, not at slot 1, and are filled in step so that each change and
    // its name share an index when they are sorted.
    TEdata changes;
    QStringList names;
    for (qsizetype i = 1; i < Last(); ++i) {
        changes << CurrentData->Amounts.value(i) - BaseData->Amounts.value(i);
        names << ProductNames.value(i);
    }
    const TEdata sorted = SortValuesWithNames(changes, names);
    QString text;
    GrowthWithItemsText(TotalLabel, {CurrentPeriod, BasePeriod},
                        {CurrentData->Amounts.value(Last()), BaseData->Amounts.value(Last())}, sorted, names, UnitText,
                        QStringLiteral("￥"), Thresholds(), text, Numbers());
    return text;
}

QString TEAnalyse::QuantityChangeText() const
{
    TEdata changes;
    QStringList names;
    for (qsizetype i = 1; i < Last(); ++i) {
        changes << CurrentData->Quantities.value(i) - BaseData->Quantities.value(i);
        names << ProductNames.value(i);
    }
    const TEdata sorted = SortValuesWithNames(changes, names);
    QString text;
    GrowthWithItemsText(QuantityLabel, {CurrentPeriod, BasePeriod},
                        {CurrentData->Quantities.value(Last()), BaseData->Quantities.value(Last())}, sorted, names,
                        FirstUnit(), QString(), Thresholds(), text, Numbers());
    return text;
}

QString TEAnalyse::QuantityEffectText() const
{
    const TEdata effects = QuantityEffects();
    QString clauses;
    long double change = 0;
    for (qsizetype i = 1; i < Last(); ++i) {
        const long double d = CurrentData->Quantities.value(i) - BaseData->Quantities.value(i);
        clauses += ItemEffectClause(ProductNames.value(i), ProductUnits.value(i), d, effects.at(i), QString());
        // The overall change is added up from all products, including those whose clause came back
        // empty.
        change += d;
    }
    QString text;
    if (!cutLast(clauses).isEmpty())
        text = cutLast(clauses) + QStringLiteral("。");
    text += QStringLiteral("总的来说:");
    text += QuantityLabel + (change > 0 ? QStringLiteral("增加了") : QStringLiteral("减少了"))
            + FloatToStrGeneral(std::fabs(change)) + FirstUnit();
    // The sign of the effect is tested apart from that of the quantity, because they can differ:
    // 10 more units at price 1 and 5 fewer at price 4 give 5 more units but an effect of 10 - 20 =
    // -10.
    const long double e = effects.value(Last());
    if (e > 0)
        text += QStringLiteral("使") + TotalLabel + QStringLiteral("增加了") + Money(e);
    else if (e < 0)
        text += QStringLiteral("使") + TotalLabel + QStringLiteral("减少了") + Money(-e);
    else
        text += QStringLiteral("但") + TotalLabel + QStringLiteral("没有变");
    return text + QStringLiteral("。");
}

QString TEAnalyse::QuantityStructureEffectText() const
{
    QString clauses;
    for (qsizetype i = 1; i < Last(); ++i)
        clauses += ShareEffectClause(ProductNames.value(i), ShareDiffs.value(i), StructureAmountEffects.value(i));
    QString text;
    if (!cutLast(clauses).isEmpty())
        text = cutLast(clauses) + QStringLiteral("。");
    const long double t = StructureAmountEffects.value(Last());
    return text + QStringLiteral("总的来说：结构的变化使") + TotalLabel
           + (t >= 0 ? QStringLiteral("增加") : QStringLiteral("减少")) + Money(std::fabs(t)) + QStringLiteral("。");
}

QString TEAnalyse::PriceChangeText() const
{
    const NumberSettings numbers = Numbers();
    // The periods go in with the current one first, but the prices with the base one first. Keep
    // this order in both calls.
    QString text = PercentChangeText(PriceLabel, CurrentPeriod, BasePeriod, BaseData->Prices.value(Last()),
                                     CurrentData->Prices.value(Last()), FirstUnit(), UnitText, numbers);
    if (!text.isEmpty())
        text += QStringLiteral("。");
    for (qsizetype i = 1; i < Last(); ++i) {
        const QString s = PercentChangeText(ProductNames.value(i) + PriceItemName, CurrentPeriod, BasePeriod,
                                            BaseData->Prices.value(i), CurrentData->Prices.value(i), FirstUnit(),
                                            UnitText, numbers);
        if (!s.isEmpty())
            text += s + QStringLiteral("；");
    }
    // The last mark is "；" after a product sentence, or the "。" of the average price when no
    // product followed. Either way it is swapped for a single "。".
    if (!text.isEmpty())
        text = cutLast(text) + QStringLiteral("。");
    return text;
}

// Uses each product's own current quantity, so its effects pair with those of QuantityEffectText.
// PriceStructureEffectText instead reports the effects derived from the average price.
QString TEAnalyse::PriceEffectText() const
{
    const TEdata effects = ProductPriceEffects();
    QString clauses;
    for (qsizetype i = 1; i < Last(); ++i)
        clauses += ItemEffectClause(ProductNames.value(i), ProductUnits.value(i),
                                    CurrentData->Prices.value(i) - BaseData->Prices.value(i), effects.at(i),
                                    QStringLiteral("￥"));
    QString text;
    if (!cutLast(clauses).isEmpty())
        text = cutLast(clauses) + QStringLiteral("。");
    const long double e = effects.value(Last());
    if (e > 0)
        return text + QStringLiteral("总的来说：单价变化使") + TotalLabel + QStringLiteral("增加了") + Money(e)
               + QStringLiteral("。");
    if (e < 0)
        return text + QStringLiteral("总的来说：单价变化使") + TotalLabel + QStringLiteral("减少了") + Money(-e)
               + QStringLiteral("。");
    return text + QStringLiteral("总的来说：单价变化未带来") + TotalLabel + QStringLiteral("的变化。");
}

QString TEAnalyse::PriceStructureEffectText() const
{
    QString clauses;
    for (qsizetype i = 1; i < Last(); ++i)
        clauses += ItemEffectClause(ProductNames.value(i), ProductUnits.value(i), PriceEffects.value(i),
                                    PriceAmountEffects.value(i), QStringLiteral("￥"));
    QString text;
    if (!cutLast(clauses).isEmpty())
        text = cutLast(clauses) + QStringLiteral("。");
    const long double t = PriceAmountEffects.value(Last());
    return text + QStringLiteral("总的来说：") + PriceLabel + QStringLiteral("的变化使") + TotalLabel
           + (t >= 0 ? QStringLiteral("上升") : QStringLiteral("下降")) + Money(std::fabs(t)) + QStringLiteral("。");
}

QString TEAnalyse::StructureOnPriceText() const
{
    const long double t = StructureEffects.value(Last());
    QString text = QuantityLabel + QStringLiteral("结构变化使") + PriceLabel
                   + (t >= 0 ? QStringLiteral("上升") : QStringLiteral("下降")) + Money(std::fabs(t)) + u'/'
                   + FirstUnit() + QStringLiteral("，其中 ：");
    for (qsizetype i = 1; i < Last(); ++i)
        text += ShareChangeClause(ProductNames.value(i), ProductUnits.value(i), ShareDiffs.value(i),
                                  StructureEffects.value(i));
    return cutLast(text) + QStringLiteral("。");
}

QString TEAnalyse::ItemOnPriceText() const
{
    const long double t = PriceEffects.value(Last());
    const QString lead = PriceItemName + QStringLiteral("的变化使") + PriceLabel
                         + (t >= 0 ? QStringLiteral("上升") : QStringLiteral("下降")) + Money(std::fabs(t));
    QString clauses;
    for (qsizetype i = 1; i < Last(); ++i)
        clauses += PriceChangeClause(ProductNames.value(i), ProductUnits.value(i), PriceDiffs.value(i),
                                     PriceEffects.value(i));
    const QString head = lead + u'/' + FirstUnit();
    // Without clauses the head gets a "，" just so that the cut below has a mark to remove and
    // leaves the unit intact. The QString wrappers give both branches the same type even where
    // string concatenation yields a builder object.
    const QString text = clauses.isEmpty() ? QString(head + QStringLiteral("，"))
                                           : QString(head + QStringLiteral("，其中 ：") + clauses);
    return cutLast(text) + QStringLiteral("。");
}

QString TEAnalyse::NonAdditiveChangeText() const
{
    QString text;
    // GrowthSentence writes the opening sentence on the total into text, and the product details
    // are appended after it.
    GrowthSentence(TotalLabel, {CurrentPeriod, BasePeriod},
                   {CurrentData->Amounts.value(Last()), BaseData->Amounts.value(Last())}, UnitText,
                   QStringLiteral("￥"), Thresholds(), text, Numbers());
    return text + QStringLiteral("具体来说：") + NonAdditiveItemsText();
}

QString TEAnalyse::NonAdditiveItemsText() const
{
    const TEdata quantityEffects = QuantityEffects();
    const TEdata priceEffects = ProductPriceEffects();
    QString quantityClauses;
    QString priceClauses;
    // One pass fills two separate lists, so the text first gives all quantity clauses and then all
    // price clauses rather than alternating by product.
    for (qsizetype i = 1; i < Last(); ++i) {
        quantityClauses += ItemEffectClause(ProductNames.value(i), ProductUnits.value(i),
                                            CurrentData->Quantities.value(i) - BaseData->Quantities.value(i),
                                            quantityEffects.at(i), QString());
        priceClauses += ItemEffectClause(ProductNames.value(i), ProductUnits.value(i),
                                         CurrentData->Prices.value(i) - BaseData->Prices.value(i),
                                         priceEffects.at(i), QStringLiteral("￥"));
    }
    QString text;
    // Each list becomes its own sentence and is skipped when empty, so a period with only price
    // changes starts directly with the price sentence.
    if (!quantityClauses.isEmpty())
        text = cutLast(quantityClauses) + QStringLiteral("。");
    if (!priceClauses.isEmpty())
        text += cutLast(priceClauses) + QStringLiteral("。");
    return text;
}
