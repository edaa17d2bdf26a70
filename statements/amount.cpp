#include "amount.h"

#include "analysis/item_values.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace statements {

namespace {

constexpr qint64 kMaxFen = std::numeric_limits<qint64>::max();

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

Amount Amount::fromWanYuan(double value)
{
    // The readers of the statements take the same range for a figure.
    if (!IsAmountInRange(value))
        throw std::out_of_range("amount out of range");
    return Amount(static_cast<qint64>(std::nearbyint(static_cast<long double>(value) * FenPerWanYuan)));
}

std::optional<Amount> Amount::readWanYuan(double value)
{
    try {
        return fromWanYuan(value);
    } catch (const std::out_of_range &) {
        return std::nullopt;
    }
}

double Amount::toWanYuan() const
{
    // Integer and fraction apart, so large amounts keep every fen the double can carry.
    const qint64 whole = m_fen / FenPerWanYuan;
    const qint64 part = m_fen % FenPerWanYuan;
    return static_cast<double>(static_cast<long double>(whole) + static_cast<long double>(part) / FenPerWanYuan);
}

Amount Amount::operator+(Amount other) const
{
    qint64 r = 0;
    if (__builtin_add_overflow(m_fen, other.m_fen, &r))
        throw std::overflow_error("amount overflow");
    return Amount(r);
}

Amount Amount::operator-(Amount other) const
{
    qint64 r = 0;
    if (__builtin_sub_overflow(m_fen, other.m_fen, &r))
        throw std::overflow_error("amount overflow");
    return Amount(r);
}

Amount Amount::operator-() const
{
    if (m_fen == std::numeric_limits<qint64>::min())
        throw std::overflow_error("amount overflow");
    return Amount(-m_fen);
}

std::optional<MoneyUnit> moneyUnitFromLabel(const QString &label)
{
    const QString l = label.trimmed();
    if (l == u"元")
        return MoneyUnit::Yuan;
    if (l == u"千元")
        return MoneyUnit::ThousandYuan;
    if (l == u"万元")
        return MoneyUnit::WanYuan;
    if (l == u"亿" || l == u"亿元")
        return MoneyUnit::Yi;
    return std::nullopt;
}

QString moneyUnitLabel(MoneyUnit unit)
{
    switch (unit) {
    case MoneyUnit::Yuan: return QStringLiteral("元");
    case MoneyUnit::ThousandYuan: return QStringLiteral("千元");
    case MoneyUnit::WanYuan: return QStringLiteral("万元");
    case MoneyUnit::Yi: return QStringLiteral("亿元");
    }
    return {};
}

int unitExponent(MoneyUnit unit)
{
    switch (unit) {
    case MoneyUnit::Yuan: return -4;
    case MoneyUnit::ThousandYuan: return -1;
    case MoneyUnit::WanYuan: return 0;
    case MoneyUnit::Yi: return 4;
    }
    return 0;
}

namespace {

// The unit a row's name ends with: one in brackets ("（%）", "(倍)", "（次）") or a bare % that
// follows no figure ("毛利率%"; in "税率25%" the % belongs to a rate the name quotes). Empty when
// the name ends in none; rest then stays the name.
QString trailingUnit(const QString &name, QString &rest)
{
    static const QStringList units{QStringLiteral("%"), QStringLiteral("％"), QStringLiteral("‰"), QStringLiteral("倍"),
                                   QStringLiteral("次"), QStringLiteral("元/股")};
    static const QRegularExpression bracketed(QStringLiteral("[（(]\\s*([^（()）]*?)\\s*[）)]$"));
    rest = name;
    // Asked of every line of a sheet: only a name ending in a bracket runs the expression.
    if (name.endsWith(u'）') || name.endsWith(u')'))
        if (const QRegularExpressionMatch m = bracketed.match(name); m.hasMatch()) {
            if (!units.contains(m.captured(1)))
                return {};
            rest = name.left(m.capturedStart()).trimmed();
            return m.captured(1);
        }
    if (name.endsWith(u'%') || name.endsWith(u'％')) {
        const QString before = name.chopped(1).trimmed();
        if (before.isEmpty() || before.back().isDigit())
            return {};
        rest = before;
        return name.right(1);
    }
    return {};
}

} // namespace

bool isUnscaledItemName(const QString &name)
{
    // Asked of every line of a sheet: a name with none of 每(股), 率, (比)例 and no unit at its end
    // is none.
    const QStringView t = QStringView(name).trimmed();
    if (!t.endsWith(u'）') && !t.endsWith(u')') && !t.endsWith(u'%') && !t.endsWith(u'％')
        && std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c == u'每' || c == u'率' || c == u'例'; }))
        return false;
    const QString n = name.trimmed();
    // Per share by the name itself; a remark in brackets ("股本（每股面值1元）") says nothing of
    // the row's unit.
    static const QRegularExpression remark(QStringLiteral("[（(][^（()）]*[）)]"));
    // Asked of every line of a sheet: a name without a bracket runs no expression.
    const bool bracket = n.contains(u'（') || n.contains(u'(');
    if ((bracket ? QString(n).remove(remark) : n).contains(u"每股"))
        return true;
    QString bare;
    const QString unit = trailingUnit(n, bare);
    if (unit == u"%" || unit == u"％" || unit == u"‰" || unit == u"倍")
        return true;
    // A ratio: the name ends in 率 or 比例, with at most its unit after it ("存货周转率（次）").
    return bare.endsWith(u'率') || bare.endsWith(u"比例");
}

MoneyUnit itemMoneyUnit(const QString &itemName, MoneyUnit unit)
{
    return isUnscaledItemName(itemName) ? MoneyUnit::WanYuan : unit;
}

ParsedAmount parseAmount(const QString &text, MoneyUnit unit)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {ParseStatus::Empty, Amount()};

    qsizetype i = 0;
    bool negative = false;
    if (t[i] == u'-' || t[i] == u'+') {
        negative = t[i] == u'-';
        ++i;
    }
    QString digits;
    int fractionDigits = 0;
    while (i < t.size() && isDigit(t[i]))
        digits += t[i++];
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) {
            digits += t[i++];
            ++fractionDigits;
        }
    }
    if (digits.isEmpty())
        return {ParseStatus::NotANumber, Amount()};
    long exponent = 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
            expNegative = t[i] == u'-';
            ++i;
        }
        if (i >= t.size() || !isDigit(t[i]))
            return {ParseStatus::NotANumber, Amount()};
        while (i < t.size() && isDigit(t[i])) {
            exponent = std::min<long>(exponent * 10 + (t[i].unicode() - u'0'), 100000);
            ++i;
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (i != t.size())
        return {ParseStatus::NotANumber, Amount()};

    // digits × 10^shift is the amount in fen.
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    digits = digits.mid(first);
    if (digits.isEmpty())
        return {ParseStatus::Ok, Amount()};
    long shift = 6L + unitExponent(unit) - fractionDigits + exponent;
    while (shift < 0) {
        if (digits.isEmpty() || digits.back() != u'0')
            return {ParseStatus::TooFine, Amount()};
        digits.chop(1);
        ++shift;
    }
    if (digits.size() + shift > 19)
        return {ParseStatus::TooLarge, Amount()};
    __int128 v = 0;
    for (QChar c : std::as_const(digits))
        v = v * 10 + (c.unicode() - u'0');
    for (long s = 0; s < shift; ++s)
        v *= 10;
    if (v > kMaxFen)
        return {ParseStatus::TooLarge, Amount()};
    const qint64 fen = static_cast<qint64>(v);
    return {ParseStatus::Ok, Amount::fromFen(negative ? -fen : fen)};
}

QString formatAmount(Amount value, MoneyUnit unit)
{
    // Decimal places of one fen in the unit: 2 in 元 ... 10 in 亿.
    const int places = 6 + unitExponent(unit);
    const qint64 fen = value.fen();
    const quint64 magnitude = fen < 0 ? quint64(0) - quint64(fen) : quint64(fen);
    const quint64 divisor = quint64(pow10(places));
    QString out = QString::number(magnitude / divisor);
    const quint64 rest = magnitude % divisor;
    if (rest != 0) {
        QString frac = QString::number(rest).rightJustified(places, u'0');
        while (frac.endsWith(u'0'))
            frac.chop(1);
        out += u'.' + frac;
    }
    return fen < 0 ? u'-' + out : out;
}

QString formatFixed(Amount value, int decimals)
{
    decimals = std::clamp(decimals, 0, 6);
    const qint64 fen = value.fen();
    const quint64 magnitude = fen < 0 ? quint64(0) - quint64(fen) : quint64(fen);
    const quint64 step = quint64(pow10(6 - decimals));
    const quint64 rounded = (magnitude + step / 2) / step; // half away from zero
    const quint64 scale = quint64(pow10(decimals));
    QString out = QString::number(rounded / scale);
    if (decimals > 0)
        out += u'.' + QString::number(rounded % scale).rightJustified(decimals, u'0');
    return fen < 0 && rounded != 0 ? u'-' + out : out;
}

QString parseStatusMessage(ParseStatus status)
{
    switch (status) {
    case ParseStatus::NotANumber: return QStringLiteral("数据转换错误，请检查您的输入数据是否正确!");
    case ParseStatus::TooFine: return QStringLiteral("数据的精度超过了一分钱，无法保存，请检查您的输入数据是否正确!");
    case ParseStatus::TooLarge: return QStringLiteral("数据超出了可保存的范围，请检查您的输入数据是否正确!");
    case ParseStatus::Ok:
    case ParseStatus::Empty: break;
    }
    return {};
}

} // namespace statements
