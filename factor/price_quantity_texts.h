#pragma once

// The general sentence builders of the price-times-quantity report: the growth sentence of a
// figure between two periods, banded by the company's thresholds (analysis code "2003") and
// optionally followed by the items that raised and lowered it; the percent change of a price;
// an amount with its unit; and the descending sort of item values with their names.
//
// Unit signs: "￥" marks money, any other sign (callers pass an empty one) a physical quantity.
// Money values arrive already in the money unit the sentence names.

#include "analysis/number_format.h"
#include "factor/price_quantity_data.h"

#include <QString>
#include <QStringList>

// FormatFloat(FloatPattern, Value) + Suffix.
QString FormatWithSuffix(const QString &Suffix, long double Value, const NumberSettings &Numbers);

// Labels[0]/Values[0] the analysis period, Labels[1]/Values[1] the comparison period;
// Thresholds T1..T4 (有所增加, 大幅增加, 有所下降, 大幅下降) as fractions. Nothing is written when
// the comparison value is 0. A rate on a threshold, or on -1, joins the band nearer zero.
void GrowthSentence(const QString &Subject, const QStringList &Labels, const TEdata &Values, const QString &Unit,
                    const QString &UnitSign, const TParam &Thresholds, QString &Text, const NumberSettings &Numbers);

// The growth sentence, then the items (ItemValues[k] the change of ItemNames[k], in the order
// given; an empty name is left out) that raised and lowered the figure with their totals.
void GrowthWithItemsText(const QString &Subject, const QStringList &Labels, const TEdata &Values,
                         const TEdata &ItemValues, const QStringList &ItemNames, const QString &Unit,
                         const QString &UnitSign, const TParam &Thresholds, QString &Text,
                         const NumberSettings &Numbers);

// A per-unit price of two periods compared, without closing punctuation; empty when Base is 0.
QString PercentChangeText(const QString &Subject, const QString &CurrentLabel, const QString &BaseLabel,
                          long double Base, long double Current, const QString &ItemUnit, const QString &MoneyUnit,
                          const NumberSettings &Numbers);

// Exchange sort, largest first; Names follow their values, equal values keep their order.
TEdata SortValuesWithNames(const TEdata &Values, QStringList &Names);
