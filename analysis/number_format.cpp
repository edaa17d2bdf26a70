/*
 * Turns numbers into display text and trims item names. Amounts are scaled by a factor looked up
 * from the unit label, and the formatters then pass their value to FormatFloat with the pattern
 * from the settings before adding any suffix. Name cleaning chains the bracket and numbering
 * helpers. No state is kept between calls; ReplaceAll and AssignStr write to their reference
 * argument.
 */
#include "analysis/number_format.h"

#include "platform/codepage.h"
#include "analysis/delphi_format.h"

#include <cmath>

namespace {

// Writes factor only when the label matches exactly; on false the caller's value is left
// untouched, so callers must check the result.
bool unitFactor(const QString &label, long double &factor)
{
    if (label == QStringLiteral("元"))
        factor = 10000;
    else if (label == QStringLiteral("千元"))
        factor = 10;
    else if (label == QStringLiteral("万元"))
        factor = 1;
    else if (label == QStringLiteral("亿元"))
        factor = 0.0001L;
    else
        return false;
    return true;
}

} // namespace

double ToDisplayUnit(double Value, const NumberSettings &Settings)
{
    long double factor = 0;
    if (!unitFactor(Settings.moneyUnitLabel, factor))
        factor = Settings.moneyUnitFactor;
    return static_cast<double>(Value * factor);
}

QString FormatAmount(double Value, const NumberSettings &Settings)
{
    long double factor = 0;
    // The lookup only rejects unknown labels here; ToDisplayUnit does the scaling, so its
    // moneyUnitFactor fallback is never reached from this function.
    if (!unitFactor(Settings.moneyUnitLabel, factor))
        return QString();
    return FormatFloat(Settings.floatPattern, ToDisplayUnit(Value, Settings));
}

QString FormatPercent(double Value, const NumberSettings &Settings)
{
    return FormatFloat(Settings.floatPattern, Value) + QLatin1Char('%');
}

QString FormatRatioPercent(long double Ratio, const NumberSettings &Settings)
{
    return FormatFloat(Settings.floatPattern, Ratio * 100) + QLatin1Char('%');
}

QString RatioToPercentText(long double Ratio, const NumberSettings &Settings)
{
    return FormatRatioPercent(Ratio, Settings);
}

QString FormatAbsRatioPercent(long double Ratio, const NumberSettings &Settings)
{
    return FormatFloat(Settings.floatPattern, std::fabs(Ratio) * 100) + QLatin1Char('%');
}

QString FormatRatioPoints(long double Ratio, const NumberSettings &Settings)
{
    return FormatFloat(Settings.floatPattern, Ratio * 100) + QStringLiteral("个百分点");
}

int ShareCount(long double Share, long double Total)
{
    const long double product = Share * Total;
    // Whether the product is whole is judged on its 15-digit text, so 0.2 × 10 counts as 2.
    if (FloatToStrGeneral(product).contains(QLatin1Char('.')))
        return static_cast<int>(std::floor(product)) + 1;
    // Rounding absorbs binary error: a product stored a hair under 2 would become 1 if merely
    // truncated.
    return static_cast<int>(std::llround(product));
}

void ReplaceAll(QString &S, const QString &OldText, const QString &NewText)
{
    if (OldText.isEmpty())
        return;
    // With "a" replaced by "aa", the restarting search below would find a match forever.
    if (NewText.contains(OldText)) {
        S.replace(OldText, NewText);
        return;
    }
    for (qsizetype at = S.indexOf(OldText); at >= 0; at = S.indexOf(OldText))
        S.replace(at, OldText.size(), NewText);
}

QString StripBracketedText(const QString &S)
{
    qsizetype open = S.indexOf(QLatin1Char('('));
    if (open < 0)
        open = S.indexOf(QStringLiteral("（"));
    qsizetype close = S.indexOf(QLatin1Char(')'));
    if (close < 0)
        close = S.indexOf(QStringLiteral("）"));
    // Half-width brackets win over full-width ones, and each end is looked up separately, so mixed
    // pairs match. A first closing bracket ahead of the opening one leaves S unchanged. Nested
    // brackets end at the first close: "a(b(c)d)e" gives "ad)e".
    if (open < 0 || close < 0 || open >= close)
        return S;
    QString result = S;
    result.remove(open, close - open + 1);
    return result;
}

QString StripNumberingPrefix(const QString &Separator, const QString &S)
{
    const qsizetype at = S.indexOf(Separator);
    if (at < 0 || Separator.isEmpty())
        return S;
    // The limit is in bytes of the code page 936 text: "一、" puts the separator at byte 3.
    const qsizetype bytePos = platform::toCp936(S.left(at)).size() + 1;
    if (bytePos > 7)
        return S;
    return S.mid(at + Separator.size());
}

QString CleanItemName(const QString &S)
{
    QString name = StripBracketedText(S);
    // Each separator is tried once on the result of the previous one, so "一、1.收入" loses both
    // prefixes, while "1.2.收入" keeps "2.收入".
    for (const QString &separator : {QStringLiteral("、"), QStringLiteral("："), QStringLiteral(":"),
                                     QStringLiteral("."), QStringLiteral("。"), QStringLiteral("．")})
        name = StripNumberingPrefix(separator, name);
    name.remove(QStringLiteral("："));
    name.remove(QLatin1Char(':'));
    return name;
}

void AssignStr(const QString &Source, QString &Dest)
{
    Dest = Source;
}
