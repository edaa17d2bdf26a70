#include "analysis/delphi_format.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// An 80-bit value is first written with this many significant digits; all rounding works on them.
constexpr int ExtendedDigits = 18;
constexpr int GeneralPrecision = 15;
// The digits of the decimal value every rounding decides on: those a double holds for certain.
constexpr int SettledDigits = GeneralPrecision;
constexpr int NoDecimalLimit = 9999;

// value = 0.<digits> x 10^exponent. `digits` carries no trailing zeros; empty means zero.
struct DecimalForm {
    bool negative = false;
    int exponent = 0;
    std::string digits;
};

// At most `precision` significant digits and `decimals` digits after the point: the 18-digit form,
// settled at 15 significant digits when fewer are kept, rounded half away from zero. A result that rounds away entirely is zero without a sign.
DecimalForm toDecimal(long double v, int precision, int decimals)
{
    DecimalForm result;
    if (v == 0 || !std::isfinite(v))
        return result;

    char buf[64];
    // Most values are doubles: their digits are the same from the double's own (much quicker)
    // conversion, both rounding the exact binary value to nearest, ties to even.
    const double asDouble = static_cast<double>(v);
    const auto conv = static_cast<long double>(asDouble) == v
                          ? std::to_chars(buf, buf + sizeof buf, std::fabs(asDouble), std::chars_format::scientific,
                                          ExtendedDigits - 1)
                          : std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                          ExtendedDigits - 1);
    // d.ddddddddddddddddde[+-]x, read in place
    const char *const e = std::find(buf, conv.ptr, 'e');
    std::string digits;
    digits.reserve(size_t(ExtendedDigits) + 1);
    digits.push_back(buf[0]);
    if (e - buf > 2)
        digits.append(buf + 2, size_t(e - (buf + 2)));
    const char *x = e + 1;
    if (x < conv.ptr && *x == '+')
        ++x;
    int exponent = 0;
    std::from_chars(x, conv.ptr, exponent);
    ++exponent;

    // Keeps the first `keep` digits, half away from zero.
    const auto roundTo = [&](long keep) {
        if (keep >= long(digits.size()))
            return;
        const bool roundUp = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (roundUp) {
            long i = keep - 1;
            while (i >= 0 && digits[size_t(i)] == '9')
                digits[size_t(i--)] = '0';
            if (i < 0) {
                digits = "1";
                ++exponent;
            } else {
                ++digits[size_t(i)];
            }
        }
    };
    long keep = std::min<long>(precision, long(exponent) + decimals);
    // The decimal value first: a figure a double holds just below or above what the stored figures
    // make (1.005 is 1.00499999999999989...) rounds as that figure, whichever precision computed it.
    // A text of more digits than that shows the digits there are.
    if (keep < SettledDigits) {
        roundTo(SettledDigits);
        keep = std::min<long>(precision, long(exponent) + decimals);
    }
    if (keep < 0)
        return result;
    roundTo(keep);
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty())
        return result;

    result.negative = std::signbit(v);
    result.exponent = exponent;
    result.digits = std::move(digits);
    return result;
}

QChar digitAt(const DecimalForm &d, int index)
{
    return index >= 0 && index < int(d.digits.size()) ? QChar::fromLatin1(d.digits[size_t(index)])
                                                       : QLatin1Char('0');
}

QString specialText(long double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString generalText(long double v, int precision)
{
    if (!std::isfinite(v))
        return specialText(v);
    const DecimalForm d = toDecimal(v, precision, NoDecimalLimit);
    if (d.digits.empty())
        return QStringLiteral("0");

    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    const int n = int(d.digits.size());
    const int e = d.exponent;
    if (e > precision || e < -3) {
        out += digitAt(d, 0);
        if (n > 1) {
            out += QLatin1Char('.');
            out += QString::fromLatin1(d.digits.substr(1));
        }
        out += QLatin1Char('E');
        int x = e - 1;
        if (x < 0) {
            out += QLatin1Char('-');
            x = -x;
        }
        out += QString::number(x);
    } else if (e <= 0) {
        out += QStringLiteral("0.");
        out += QString(-e, QLatin1Char('0'));
        out += QString::fromLatin1(d.digits);
    } else {
        for (int i = 0; i < e; ++i)
            out += digitAt(d, i);
        if (n > e) {
            out += QLatin1Char('.');
            out += QString::fromLatin1(d.digits.substr(size_t(e)));
        }
    }
    return out;
}

// One section of a picture pattern, taken apart.
struct Picture {
    struct Token {
        enum Kind { Digit, Literal, Exponent } kind;
        QString text;         // Literal
        QChar expChar;        // Exponent: 'E' or 'e'
        bool expPlus = false; // Exponent: "E+" shows the sign of positive exponents
        int expDigits = 0;    // Exponent: minimum digits
    };
    std::vector<Token> tokens;
    int digitCount = 0;    // placeholders before the exponent
    int decimalIndex = -1; // placeholders before the decimal point
    int forcedInt = 0;     // integer digits always shown ("0" placeholders)
    int forcedFrac = 0;    // decimals always shown
    bool thousands = false;
    bool scientific = false;
};

Picture parsePicture(const QString &section)
{
    Picture p;
    int firstZero = -1;
    int lastZeroEnd = 0;
    const int n = int(section.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && section.at(j) != c)
                ++j;
            p.tokens.push_back({Picture::Token::Literal, section.mid(i + 1, j - i - 1), {}, false, 0});
            i = j;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (c == QLatin1Char('0')) {
                if (firstZero < 0)
                    firstZero = p.digitCount;
                lastZeroEnd = p.digitCount + 1;
            }
            ++p.digitCount;
            p.tokens.push_back({Picture::Token::Digit, {}, {}, false, 0});
        } else if (c == QLatin1Char('.')) {
            if (p.decimalIndex < 0)
                p.decimalIndex = p.digitCount;
        } else if (c == QLatin1Char(',')) {
            p.thousands = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !p.scientific && i + 1 < n
                   && (section.at(i + 1) == QLatin1Char('+') || section.at(i + 1) == QLatin1Char('-'))) {
            p.scientific = true;
            Picture::Token t{Picture::Token::Exponent, {}, c, section.at(i + 1) == QLatin1Char('+'), 0};
            int j = i + 2;
            while (j < n && section.at(j) == QLatin1Char('0') && t.expDigits < 4) {
                ++t.expDigits;
                ++j;
            }
            p.tokens.push_back(t);
            i = j - 1;
        } else {
            p.tokens.push_back({Picture::Token::Literal, QString(c), {}, false, 0});
        }
    }
    if (p.decimalIndex < 0)
        p.decimalIndex = p.digitCount;
    p.forcedInt = firstZero >= 0 ? std::max(0, p.decimalIndex - firstZero) : 0;
    p.forcedFrac = std::max(0, lastZeroEnd - p.decimalIndex);
    return p;
}

DecimalForm roundFor(const Picture &p, long double v)
{
    if (p.scientific)
        return toDecimal(v, std::max(1, p.digitCount), NoDecimalLimit);
    return toDecimal(v, ExtendedDigits, p.digitCount - p.decimalIndex);
}

// A figure's text put together on the stack, made a string once.
struct TextBuffer {
    QVarLengthArray<QChar, 64> chars;
    TextBuffer &operator+=(QChar c)
    {
        chars.append(c);
        return *this;
    }
    TextBuffer &operator+=(QLatin1Char c) { return *this += QChar(c); }
    TextBuffer &operator+=(const QString &s)
    {
        chars.append(s.constData(), s.size());
        return *this;
    }
    QString text() const { return QString(chars.constData(), chars.size()); }
};

QString renderPicture(const Picture &p, const DecimalForm &d, bool withMinus)
{
    const bool zero = d.digits.empty();
    // In scientific form the integer placeholders take exactly their own number of digits.
    const int e = p.scientific ? (zero ? 0 : p.decimalIndex) : d.exponent;
    const int shownExponent = zero ? 0 : d.exponent - p.decimalIndex;
    const int intShown = std::max(std::max(e, 0), p.forcedInt);
    const int fracShown = std::max(p.forcedFrac, std::max(0, int(d.digits.size()) - e));

    TextBuffer out;
    if (withMinus && d.negative)
        out += QLatin1Char('-');
    auto putInt = [&](int place) {
        out += digitAt(d, e - 1 - place);
        if (p.thousands && !p.scientific && place > 0 && place % 3 == 0)
            out += QLatin1Char(',');
    };

    int k = 0;
    bool pointWritten = false;
    for (const Picture::Token &t : p.tokens) {
        switch (t.kind) {
        case Picture::Token::Digit:
            if (k == 0) {
                // Integer digits beyond the placeholders all go in front of the first one.
                for (int place = intShown - 1; place >= p.decimalIndex; --place)
                    putInt(place);
            }
            if (k < p.decimalIndex) {
                const int place = p.decimalIndex - 1 - k;
                if (place < intShown)
                    putInt(place);
            } else {
                const int q = k - p.decimalIndex + 1;
                if (q <= fracShown) {
                    if (!pointWritten) {
                        out += QLatin1Char('.');
                        pointWritten = true;
                    }
                    out += digitAt(d, e + q - 1);
                }
            }
            ++k;
            break;
        case Picture::Token::Literal:
            out += t.text;
            break;
        case Picture::Token::Exponent: {
            out += t.expChar;
            int x = shownExponent;
            if (x < 0) {
                out += QLatin1Char('-');
                x = -x;
            } else if (t.expPlus) {
                out += QLatin1Char('+');
            }
            out += QString::number(x).rightJustified(t.expDigits, QLatin1Char('0'));
            break;
        }
        }
    }
    return out.text();
}

QStringList splitSections(const QString &pattern)
{
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            if (sections.size() == 3)
                break;
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

EConvertError formatError(const QString &fmt)
{
    return EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt).toStdString());
}

} // namespace

QString FloatToStrGeneral(long double v)
{
    return generalText(v, GeneralPrecision);
}

namespace {

// Powers of ten: as 128-bit integers (exact to 10^22), as extended values (exact to 10^27), and
// as doubles, a hint of a value's decimal exponent.
constexpr int MaxScale = 22;
constexpr int MaxExactPower = 27;
constexpr int HintPowers = 40; // 10^-40 .. 10^39

constexpr auto IntegerPowers = [] {
    std::array<unsigned __int128, MaxScale + 1> t{};
    t[0] = 1;
    for (int k = 1; k <= MaxScale; ++k)
        t[size_t(k)] = t[size_t(k - 1)] * 10;
    return t;
}();

constexpr auto ExtendedPowers = [] {
    std::array<long double, MaxExactPower + 1> t{};
    t[0] = 1;
    for (int k = 1; k <= MaxExactPower; ++k)
        t[size_t(k)] = t[size_t(k - 1)] * 10;
    return t;
}();

constexpr auto PowerHints = [] {
    std::array<double, 2 * HintPowers> t{};
    double up = 1;
    double down = 1;
    for (int k = 0; k < HintPowers; ++k) {
        t[size_t(HintPowers + k)] = up;
        t[size_t(HintPowers - k)] = down;
        up *= 10;
        down /= 10;
    }
    t[0] = down;
    return t;
}();

} // namespace

long double GeneralFloatValue(double v)
{
    if (v == 0)
        return 0;
    const auto byText = [v] { return StrToFloatDelphi(FloatToStrGeneral(v)); };
    // |v| = mantissa * 2^shift exactly; subnormals, infinities and NaN take the text way.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = int((bits >> 52) & 0x7FF);
    if (biased == 0 || biased == 0x7FF)
        return byText();
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int shift = biased - 1075;
    // The decimal exponent e, 10^e <= |v| < 10^(e+1): from the binary one, then one power up when
    // the value reaches it (the hints are exact where it matters most; the digits below check).
    const double magnitude = std::fabs(v);
    int e = ((biased - 1023) * 78913) >> 18;
    if (e + 1 > -HintPowers && e + 1 < HintPowers && magnitude >= PowerHints[size_t(HintPowers + e + 1)])
        ++e;
    // The 18 significant digits the formatter starts from: N = |v| * 10^(17 - e) rounded to
    // nearest, 10^17 <= N < 10^18.
    constexpr unsigned __int128 low = IntegerPowers[17];
    constexpr unsigned __int128 high = IntegerPowers[18];
    unsigned __int128 n = 0;
    for (int attempt = 0;; ++attempt) {
        const int k = 17 - e;
        if (attempt > 2 || k < 0 || k > MaxScale)
            return byText();
        const unsigned __int128 scaled = mantissa * IntegerPowers[size_t(k)]; // below 2^127
        if (shift >= 0) {
            if (shift > 8)
                return byText();
            n = scaled << shift;
        } else {
            const int s = -shift;
            if (s > 126)
                return byText();
            n = scaled >> s;
            const unsigned __int128 rest = scaled - (n << s);
            const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
            if (rest == half)
                return byText(); // a tie: left to the formatter's own rule
            if (rest > half)
                ++n;
        }
        if (n == high) { // rounded up to the next power of ten
            n = low;
            ++e;
            break;
        }
        if (n < low)
            --e;
        else if (n > high)
            ++e;
        else
            break;
    }
    // Rounded half away from zero to 15 digits: M * 10^(e - 14).
    const auto digits = static_cast<std::int64_t>((static_cast<std::uint64_t>(n) + 500) / 1000);
    const int power = e - 14;
    if (power > MaxExactPower || -power > MaxExactPower)
        return byText();
    // One correctly rounded operation on exact operands: what reading the digits gives.
    const long double value = power >= 0 ? static_cast<long double>(digits) * ExtendedPowers[size_t(power)]
                                         : static_cast<long double>(digits) / ExtendedPowers[size_t(-power)];
    return v < 0 ? -value : value;
}

namespace {

// A pattern's sections, each taken apart.
struct ParsedPattern {
    QStringList sections;
    std::vector<Picture> pictures; // by section
};

// A pattern taken apart once: a table or a report formats many figures with the same few patterns.
const ParsedPattern &parsedPattern(const QString &pattern)
{
    thread_local QHash<QString, std::shared_ptr<const ParsedPattern>> parsed;
    if (const auto known = parsed.constFind(pattern); known != parsed.cend())
        return **known;
    if (parsed.size() >= 64) // patterns made up on the way (a number of decimals chosen) stay few
        parsed.clear();
    auto made = std::make_shared<ParsedPattern>();
    made->sections = splitSections(pattern);
    for (const QString &section : std::as_const(made->sections))
        made->pictures.push_back(parsePicture(section));
    return **parsed.insert(pattern, std::move(made));
}

} // namespace

QString FormatFloat(const QString &pattern, long double v)
{
    if (pattern.isEmpty() || !std::isfinite(v))
        return generalText(v, GeneralPrecision);

    const ParsedPattern &parsed = parsedPattern(pattern);
    const QStringList &sections = parsed.sections;
    int index = 0;
    if (v < 0 && sections.size() > 1 && !sections.at(1).isEmpty())
        index = 1;
    const Picture *picture = &parsed.pictures[size_t(index)];
    DecimalForm d = roundFor(*picture, v);
    if (d.digits.empty() && sections.size() > 2 && !sections.at(2).isEmpty()) {
        index = 2;
        picture = &parsed.pictures[2];
        d = DecimalForm();
    }
    if (!picture->scientific && d.exponent > ExtendedDigits)
        return generalText(v, GeneralPrecision);
    // Only the first section gets an automatic sign; a negative section writes its own.
    return renderPicture(*picture, d, index == 0);
}

QString FormatDelphi(const QString &fmt, long double v)
{
    QString out;
    bool argumentUsed = false;
    const int n = int(fmt.size());
    int i = 0;
    while (i < n) {
        const QChar c = fmt.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && fmt.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i += 2;
            continue;
        }
        ++i;
        bool leftAlign = false;
        if (i < n && fmt.at(i) == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        int width = 0;
        while (i < n && fmt.at(i).isDigit())
            width = width * 10 + fmt.at(i++).digitValue();
        int precision = -1;
        if (i < n && fmt.at(i) == QLatin1Char('.')) {
            ++i;
            precision = 0;
            while (i < n && fmt.at(i).isDigit())
                precision = precision * 10 + fmt.at(i++).digitValue();
        }
        if (i >= n || argumentUsed)
            throw formatError(fmt);
        const QChar type = fmt.at(i++).toLower();
        argumentUsed = true;

        QString text;
        if (type == QLatin1Char('f')) {
            const int decimals = precision < 0 ? 2 : precision;
            const DecimalForm d = toDecimal(v, ExtendedDigits, decimals);
            if (!std::isfinite(v) || d.exponent > ExtendedDigits) {
                text = generalText(v, GeneralPrecision);
            } else {
                if (d.negative)
                    text += QLatin1Char('-');
                if (d.exponent <= 0)
                    text += QLatin1Char('0');
                for (int k = 0; k < d.exponent; ++k)
                    text += digitAt(d, k);
                if (decimals > 0) {
                    text += QLatin1Char('.');
                    for (int q = 1; q <= decimals; ++q)
                        text += digitAt(d, d.exponent + q - 1);
                }
            }
        } else if (type == QLatin1Char('d')) {
            if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 9.2e18L)
                throw formatError(fmt);
            const qlonglong whole = qlonglong(v);
            QString digits = QString::number(whole < 0 ? -whole : whole);
            if (precision > digits.size())
                digits = digits.rightJustified(precision, QLatin1Char('0'));
            text = (whole < 0 ? QStringLiteral("-") : QString()) + digits;
        } else if (type == QLatin1Char('s')) {
            text = FloatToStrGeneral(v);
            if (precision >= 0)
                text.truncate(precision);
        } else {
            throw formatError(fmt);
        }
        out += leftAlign ? text.leftJustified(width, QLatin1Char(' ')) : text.rightJustified(width, QLatin1Char(' '));
    }
    return out;
}

bool TryStrToFloatDelphi(const QString &text, long double &value)
{
    const QByteArray raw = text.toLatin1();
    qsizetype begin = 0;
    qsizetype end = raw.size();
    while (begin < end && raw.at(begin) == ' ')
        ++begin;
    while (end > begin && raw.at(end - 1) == ' ')
        --end;
    if (begin == end)
        return false;

    // Check the shape first: from_chars alone would accept "inf", "nan" and hex forms.
    bool negative = false;
    qsizetype i = begin;
    if (raw.at(i) == '+' || raw.at(i) == '-')
        negative = raw.at(i++) == '-';
    const qsizetype numberStart = i;
    int digits = 0;
    while (i < end && std::isdigit(static_cast<unsigned char>(raw.at(i)))) {
        ++i;
        ++digits;
    }
    if (i < end && raw.at(i) == '.') {
        ++i;
        while (i < end && std::isdigit(static_cast<unsigned char>(raw.at(i)))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < end && (raw.at(i) == 'e' || raw.at(i) == 'E')) {
        ++i;
        if (i < end && (raw.at(i) == '+' || raw.at(i) == '-'))
            ++i;
        int expDigits = 0;
        while (i < end && std::isdigit(static_cast<unsigned char>(raw.at(i)))) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != end)
        return false;

    // Up to 19 significant digits and a power of ten the extended type holds exactly: one
    // correctly rounded operation gives what the full conversion gives.
    {
        std::uint64_t mantissa = 0;
        int significant = 0;
        int scale = 0; // decimal places taken into the mantissa
        bool afterPoint = false;
        qsizetype k = numberStart;
        for (; k < end && raw.at(k) != 'e' && raw.at(k) != 'E'; ++k) {
            const char c = raw.at(k);
            if (c == '.') {
                afterPoint = true;
                continue;
            }
            if (significant == 0 && c == '0') {
                if (afterPoint)
                    ++scale;
                continue;
            }
            if (++significant > 19)
                break;
            mantissa = mantissa * 10 + std::uint64_t(c - '0');
            if (afterPoint)
                ++scale;
        }
        int exponent = 0;
        bool exponentFits = true;
        if (significant <= 19 && k < end) { // at the exponent
            ++k;
            const bool minus = raw.at(k) == '-';
            if (raw.at(k) == '+' || raw.at(k) == '-')
                ++k;
            for (; k < end; ++k) {
                exponent = exponent * 10 + (raw.at(k) - '0');
                if (exponent > 100000) {
                    exponentFits = false;
                    break;
                }
            }
            if (minus)
                exponent = -exponent;
        }
        const int power = exponent - scale;
        if (significant <= 19 && exponentFits && (mantissa == 0 || (power >= -27 && power <= 27))) {
            long double magnitude = static_cast<long double>(mantissa);
            if (mantissa != 0 && power > 0)
                magnitude *= ExtendedPowers[size_t(power)];
            else if (mantissa != 0 && power < 0)
                magnitude /= ExtendedPowers[size_t(-power)];
            value = negative ? -magnitude : magnitude;
            return true;
        }
    }

    long double parsed = 0;
    const auto res = std::from_chars(raw.constData() + numberStart, raw.constData() + end, parsed);
    if (res.ec == std::errc::result_out_of_range && res.ptr == raw.constData() + end) {
        // from_chars calls a number below the normal range out of range, though the extended
        // type holds it as a subnormal; read that one in the C locale. Overflow stays refused.
        static const locale_t cNumbers = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
        const QByteArray number = raw.mid(numberStart, end - numberStart);
        char *stop = nullptr;
        errno = 0;
        const long double tiny = strtold_l(number.constData(), &stop, cNumbers);
        if (stop != number.constData() + number.size() || std::fpclassify(tiny) != FP_SUBNORMAL)
            return false;
        parsed = tiny;
    } else if (res.ec != std::errc() || res.ptr != raw.constData() + end) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

long double StrToFloatDelphi(const QString &text)
{
    long double value = 0;
    if (!TryStrToFloatDelphi(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString());
    return value;
}

int StrToIntDelphi(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    const QString number = text.mid(begin, end - begin);
    qsizetype i = !number.isEmpty() && (number.at(0) == QLatin1Char('+') || number.at(0) == QLatin1Char('-')) ? 1 : 0;
    bool ok = i < number.size();
    for (; ok && i < number.size(); ++i)
        ok = number.at(i) >= QLatin1Char('0') && number.at(i) <= QLatin1Char('9');
    const int value = ok ? number.toInt(&ok) : 0;
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

QString ShiftedDecimalPoint(const QString &Mantissa, int Exponent)
{
    QString digits = Mantissa;
    const qsizetype dot = digits.indexOf(u'.');
    const qsizetype point = (dot < 0 ? digits.size() : dot) + Exponent;
    digits.remove(u'.');
    if (point <= 0)
        return QStringLiteral("0.") + QString(-point, u'0') + digits;
    if (point >= digits.size())
        return digits + QString(point - digits.size(), u'0');
    return digits.left(point) + u'.' + digits.mid(point);
}
