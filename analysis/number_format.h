#pragma once

// The small services every shown number passes through: stored amounts (万元) into the display
// unit, picture formatting of amounts and percentages, and item names cleaned for use inside
// sentences. Pure functions: the money unit and patterns come in through NumberSettings.

#include <QList>
#include <QString>
#include <QStringList>

// Values of one item over periods, thresholds; a values matrix; string lists and tables.
using TParam = QList<long double>;
using TDbParam = QList<TParam>;
using TItem = QStringList;
using TDbItem = QList<TItem>;

// The number settings of an analysis run.
struct NumberSettings {
    QString moneyUnitLabel = QStringLiteral("万元"); // "元", "千元", "万元" or "亿元"
    long double moneyUnitFactor = 1.0;              // partner of the label: 10000, 10, 1, 0.0001
    QString floatPattern = QStringLiteral("##,#0.00");
    QString numberFormat = QStringLiteral("%18.2f");
    int decimalPlaces = 2;
};

// Income-statement item codes the analysis items read by index.
inline constexpr const char *IncomeItemCodeTable[18] = {
    "401003", "401504", "401505", "401607", "410100", "412001", "414502", "414593", "414506",
    "420100", "425001", "426001", "427001", "427501", "430100", "431501", "431582", "440100"};

// Value (万元) in the unit named by the label: 元 ×10000, 千元 ×10, 万元 ×1, 亿元 ×0.0001. Any other
// label falls back to moneyUnitFactor.
double ToDisplayUnit(double Value, const NumberSettings &Settings);

// Value (万元) in the display unit, with floatPattern ("15,000.00"); no unit word. Empty for a label
// other than the four units.
QString FormatAmount(double Value, const NumberSettings &Settings);

// Value already in per cent, with floatPattern, then "%".
QString FormatPercent(double Value, const NumberSettings &Settings);

// Ratio × 100 with floatPattern, then "%". RatioToPercentText is the same text.
QString FormatRatioPercent(long double Ratio, const NumberSettings &Settings);
QString RatioToPercentText(long double Ratio, const NumberSettings &Settings);

// |Ratio| × 100 with floatPattern, then "%".
QString FormatAbsRatioPercent(long double Ratio, const NumberSettings &Settings);

// Ratio × 100 with floatPattern, then "个百分点".
QString FormatRatioPoints(long double Ratio, const NumberSettings &Settings);

// Number of list entries making up a share of a total: Share × Total, and the next whole number
// above it when the product (in the 15-digit general format) has a fractional part.
// ShareCount(0.2, 7) = 2, ShareCount(0.2, 10) = 2, ShareCount(0.1, 25) = 3.
int ShareCount(long double Share, long double Total);

// Replaces OldText by NewText until none is left, searching again from the start each time (so
// "aabb" without "ab" is empty). When NewText contains OldText one left-to-right pass is made.
void ReplaceAll(QString &S, const QString &OldText, const QString &NewText);

// Removes the first bracketed part, "(" or "（" through ")" or "）".
QString StripBracketedText(const QString &S);

// Removes everything through Separator when it starts within the first seven bytes (code page 936)
// of S: numbering such as "一、" or "1." in front of a name.
QString StripNumberingPrefix(const QString &Separator, const QString &S);

// Item name for a sentence: bracketed part and numbering removed, then every "：" and ":".
QString CleanItemName(const QString &S);

void AssignStr(const QString &Source, QString &Dest);
