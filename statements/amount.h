#pragma once

// Money amounts of the statement data, held as a whole number of fen (0.01 yuan).
//
// The value columns store 万元 with six decimals, and one fen is exactly 0.000001 万元, so a
// count of fen is the finest step the database keeps. Totals and checks add and subtract these
// integers: a sum never drifts, and 0.1 + 0.2 is 0.3 to the fen. Figures come in as text typed
// in a display unit (元, 千元, 万元, 亿) and leave as exact decimal text; every unit is a power of
// ten of 万元, so the conversions are shifts of the decimal point, never a rounding. A typed
// figure finer than one fen cannot be stored and is refused, not rounded.

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace statements {

class Amount {
public:
    static constexpr qint64 FenPerWanYuan = 1000000;

    constexpr Amount() = default;
    static constexpr Amount fromFen(qint64 fen) { return Amount(fen); }
    // A value in 万元 as a database column reads it: the nearest fen. Not finite, or beyond the
    // range of fen: std::out_of_range.
    static Amount fromWanYuan(double value);
    // A value a database column holds, as the readers of figures take it: the nearest fen, or none
    // where it is not finite or beyond the range of fen (a database from elsewhere may hold one), so
    // that a read goes on past it.
    static std::optional<Amount> readWanYuan(double value);

    constexpr qint64 fen() const { return m_fen; }
    // The nearest double; its shortest decimal text is the exact amount for up to 15 digits.
    double toWanYuan() const;

    // Sums and differences; an overflow of the fen range throws std::overflow_error.
    Amount operator+(Amount other) const;
    Amount operator-(Amount other) const;
    Amount operator-() const;
    Amount &operator+=(Amount other) { return *this = *this + other; }
    Amount &operator-=(Amount other) { return *this = *this - other; }
    Amount abs() const { return m_fen < 0 ? -*this : *this; }
    friend constexpr auto operator<=>(Amount, Amount) = default;
    friend constexpr bool operator==(Amount, Amount) = default;

private:
    constexpr explicit Amount(qint64 fen) : m_fen(fen) {}
    qint64 m_fen = 0;
};

// The units figures are typed or shown in. A stored 万元 value is the typed value × 10^exponent.
enum class MoneyUnit { Yuan, ThousandYuan, WanYuan, Yi };

// "元", "千元", "万元", and "亿" (entry form) or "亿元" (main window); nullopt for any other text.
std::optional<MoneyUnit> moneyUnitFromLabel(const QString &label);
// "元", "千元", "万元", "亿元".
QString moneyUnitLabel(MoneyUnit unit);
// -4, -1, 0, 4.
int unitExponent(MoneyUnit unit);

// A row whose figures are no amounts, by its name: per share (每股 in the name itself: 每股收益, 元
// a share; not in a remark in brackets: "股本（每股面值1元）" is an amount), a %
// or 倍 unit at its end ("毛利(%)", "增长（倍）", "毛利率%"), or a ratio (a name ending in 率 or
// 比例, at most a unit after it: "流动比率（倍）", "存货周转率（次）"). A rate the name quotes is
// no unit: "减：所得税费用（税率25%）" is an amount. Every path that stores or shows statement
// figures keeps unscaled rows as given, whatever the money unit: typed, imported and shown alike;
// a row is unscaled too when the template item it stands for is (statements::UnscaledRows).
bool isUnscaledItemName(const QString &name);
// The unit a row's figures are typed and shown in: unit, or 万元 (the stored value itself) for an
// unscaled row.
MoneyUnit itemMoneyUnit(const QString &itemName, MoneyUnit unit);

enum class ParseStatus {
    Ok,
    Empty,      // blank text; Amount 0
    NotANumber, // anything but [sign] digits [. digits] [e[sign] digits]
    TooFine,    // finer than one fen in 万元
    TooLarge    // beyond the fen range
};

struct ParsedAmount {
    ParseStatus status = ParseStatus::Empty;
    Amount value;
    bool ok() const { return status == ParseStatus::Ok || status == ParseStatus::Empty; }
};

// A figure typed in a unit, as an amount in 万元; blanks around it are ignored.
ParsedAmount parseAmount(const QString &text, MoneyUnit unit);

// The amount written in the unit as plain decimal text: no exponent, no grouping, no trailing
// zeros ("1.55", "-0.0001", "15000", "0"). parseAmount(formatAmount(a, u), u) gives a back.
QString formatAmount(Amount value, MoneyUnit unit);

// The amount in 万元 rounded half away from zero to `decimals` places (0..6), as fixed text
// without grouping: formatFixed(1234.5 万元, 4) = "1234.5000".
QString formatFixed(Amount value, int decimals);

// The message for a figure that does not read, and for one finer than a fen or too large.
QString parseStatusMessage(ParseStatus status);

} // namespace statements
