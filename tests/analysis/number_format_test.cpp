/*
 * Checks the number and text helpers of the analysis code: general and picture float text,
 * one-argument Format, parsing, amounts and percentages, counts, and the cleaning of item names.
 * Many tests walk a table of inputs and expected texts and stream the input into the failure
 * message, so a broken row can be told from its neighbours. Two sweeps have no fixed texts: they
 * hold a fast conversion against a slower reference over numbers drawn from a generator with a
 * fixed seed. The tests share only small helpers for literals, settings and random numbers, so
 * they can run in any order.
 */
#include "analysis/delphi_format.h"
#include "analysis/number_format.h"

#include <gtest/gtest.h>

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <iomanip>
#include <vector>
#include <limits>

namespace {

// Decodes as UTF-8, which the Chinese unit labels and item names below need; read as Latin-1, each
// of their bytes would become a character of its own.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// ---- general float format (FloatToStr) ----

TEST(FloatToStrGeneral, FifteenDigitsAndExponentOutsideMinus4To14)
{
    // Literals with and without L are mixed on purpose: a double is widened with its binary error,
    // so 0.1 + 0.2 arrives as 0.30000000000000004 and gives 0.3 only because the text stops at 15
    // significant digits.
    const struct {
        long double value;
        const char *text;
    } cases[] = {
        {0.0L, "0"},
        {100.0L, "100"},
        {-2.5L, "-2.5"},
        {0.0001L, "0.0001"}, // exponent -4: still fixed
        {0.00001L, "1E-5"},
        {0.000015L, "1.5E-5"},
        {0.000015, "1.5E-5"}, // the double, 1.50000000000000004E-5
        {-0.000015L, "-1.5E-5"},
        {1e-10L, "1E-10"},
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},
        {1234567890123456.0L, "1.23456789012346E15"},
        {999999999999999.5L, "1E15"}, // rounds up into the next decade
        {0.1 + 0.2, "0.3"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {-1234.5L, "-1234.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStrGeneral(c.value), u(c.text)) << c.text;
    // These have no digits to round and are written as words; infinity keeps its minus sign.
    EXPECT_EQ(FloatToStrGeneral(std::numeric_limits<long double>::quiet_NaN()), u("NAN"));
    EXPECT_EQ(FloatToStrGeneral(-std::numeric_limits<long double>::infinity()), u("-INF"));
}

// ---- picture formatting (FormatFloat) ----

struct PictureCase {
    // Up to three sections split by semicolons, for positive, negative and zero values; text in
    // single quotes is copied as it stands.
    const char *pattern;
    // Wide enough to take an extended literal or a double with its error unchanged, which the
    // Rounding cases depend on.
    long double value;
    const char *text;
};

// Carries no state; it exists so that several suites of cases can feed the one test body.
class FormatFloatPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(FormatFloatPicture, WritesTheDelphiText)
{
    EXPECT_EQ(FormatFloat(u(GetParam().pattern), GetParam().value), u(GetParam().text));
}

// A 0 forces a digit where # does not, so 0.5 under ##,#0.00 gives 0.50, and a comma in the
// integer part groups by thousands wherever it stands. A pattern ending in its point has no
// decimals and writes no point: 1234.5 gives 1,235 and -2.5 gives -3.
INSTANTIATE_TEST_SUITE_P(
    SystemPatterns, FormatFloatPicture,
    ::testing::Values(
        PictureCase{"##,#0.00", 0.0L, "0.00"}, PictureCase{"##,#0.00", 0.5L, "0.50"},
        PictureCase{"##,#0.00", 5.0L, "5.00"}, PictureCase{"##,#0.00", 1234.5L, "1,234.50"},
        PictureCase{"##,#0.00", 12345.6L, "12,345.60"}, PictureCase{"##,#0.00", 1234567.0L, "1,234,567.00"},
        PictureCase{"##,#0.00", 123456789012.345L, "123,456,789,012.35"},
        PictureCase{"##,#0.00", -1234.5L, "-1,234.50"}, PictureCase{"##,#0.00", -0.5L, "-0.50"},
        PictureCase{"##,#0.", 1234.5L, "1,235"}, PictureCase{"##,#0.", 0.4L, "0"},
        PictureCase{"##,#0.", -2.5L, "-3"}, PictureCase{"##,#0.0000", 1.23456L, "1.2346"},
        PictureCase{"#,##0.00", 999.999L, "1,000.00"}, PictureCase{"0.00", 22.22L, "22.22"},
        PictureCase{"0.00", 1234567.0L, "1234567.00"}));

// Rounding works on the decimal value, half away from zero: a double just below a half rounds as
// the decimal figure it stands for, as the long double does.
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatFloatPicture,
    ::testing::Values(
        PictureCase{"##,#0.00", 2.675L, "2.68"},
        PictureCase{"##,#0.00", 2.675, "2.68"}, // the double is 2.67499999999999982...
        PictureCase{"##,#0.00", 1.005L, "1.01"},
        PictureCase{"##,#0.00", 1.005, "1.01"}, // 1.00499999999999989...
        PictureCase{"##,#0.00", 120.595, "120.60"}, // 120.594999999999998863...
        PictureCase{"##,#0.00", 127.755 * 360 / 360, "127.76"}, // 127.754999999999981241...
        PictureCase{"##,#0.00", 1.0049999999999, "1.00"}, // below the half by more than the noise
        // a text of more than 15 digits shows the digits the double holds
        PictureCase{"##,#0.00", 12345678901234.56, "12,345,678,901,234.56"},
        PictureCase{"##,#0.00", 1234567.895, "1,234,567.90"}, PictureCase{"##,#0.00", -0.005, "-0.01"},
        PictureCase{"##,#0.00", 0.125L, "0.13"}, PictureCase{"##,#0.00", -0.125L, "-0.13"},
        PictureCase{"0.00", 0.005L, "0.01"}, // 0.00499999999999999999990 has 18 digits 500000000000000000
        PictureCase{"##,#0.00", 9.995L, "10.00"},
        // values that round to zero carry no sign
        PictureCase{"##,#0.00", -0.004L, "0.00"}, PictureCase{"##,#0.00", -1e-30L, "0.00"},
        PictureCase{"##,#0.", -0.4L, "0"}));

INSTANTIATE_TEST_SUITE_P(
    OtherPictures, FormatFloatPicture,
    ::testing::Values(PictureCase{"###.###", 12.3456L, "12.346"}, PictureCase{"000.000", 12.3456L, "012.346"},
                      PictureCase{"#.###", 12.3L, "12.3"}, PictureCase{"0.000", 12.3L, "12.300"},
                      PictureCase{"#,#.#", 1234567.0L, "1,234,567"}, PictureCase{"0,0.0", 1234567.0L, "1,234,567.0"},
                      PictureCase{"0,000.0", 2222.22L, "2,222.2"}, PictureCase{".00", 0.5L, ".50"},
                      PictureCase{"0.00E+0", 1234567.0L, "1.23E+6"}, PictureCase{"0.00E+00", 1234567.0L, "1.23E+06"},
                      PictureCase{"00.0E+0", 2222.22L, "22.2E+2"},
                      PictureCase{"0000.00E+00", 2222.22L, "2222.22E+00"},
                      PictureCase{"0.0E-00", 0.00123L, "1.2E-03"}, PictureCase{"0.00'x'", 1.5L, "1.50x"},
                      PictureCase{"0.00;(0.00)", -1.5L, "(1.50)"}, PictureCase{"0.00;(0.00)", 1.5L, "1.50"},
                      PictureCase{"0.00;(0.00);'zero'", 0.001L, "zero"},
                      PictureCase{"0.00;;'zero'", -2.0L, "-2.00"},
                      // empty pattern or 19 integer digits: the general format
                      PictureCase{"", 0.000015L, "1.5E-5"}, PictureCase{"0.00", 1e20L, "1E20"}));

// ---- Format with one argument ----

TEST(FormatDelphi, FixedDecimalAndStringConversions)
{
    // The number after the point means decimals for f, two when absent, but a minimum digit count
    // for d, so 42 under %.4d is 0042. The width pads on the left, or on the right after a minus
    // sign; the bar in that case makes the trailing blanks visible. A doubled percent sign prints
    // one and takes no argument.
    const struct {
        const char *format;
        long double value;
        const char *text;
    } cases[] = {
        {"%18.2f", 1234.5L, "           1234.50"},
        {"%18.2f", -1234.567L, "          -1234.57"},
        {"%18.6f", 1.0L / 3, "          0.333333"},
        {"%.2f", 2.675L, "2.68"},
        {"%.2f", 2.675, "2.68"},
        {"%18.2f", 120.595, "            120.60"},
        {"%.2f", -0.001L, "0.00"},
        {"%.2f", 0.0L, "0.00"},
        {"%.0f", 2.5L, "3"},
        {"%f", 1.0L, "1.00"},
        {"%.4f", 12345678.9L, "12345678.9000"},
        {"%2.2f", 1234.5L, "1234.50"}, // a width below the text's length does not cut
        {"%d", 42.0L, "42"},
        {"%5d", -42.0L, "  -42"},
        {"%.4d", 42.0L, "0042"},
        {"%-6d|", 42.0L, "42    |"},
        {"%s", 0.000015L, "1.5E-5"},
        {"%dKB", 12.0L, "12KB"},
        {"100%%: %.1f", 0.25L, "100%: 0.3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDelphi(u(c.format), c.value), u(c.text)) << c.format;
}

TEST(FormatDelphi, RejectsFormsItCannotFill)
{
    // A number with a fraction is refused, not rounded, under an integer conversion.
    EXPECT_THROW(FormatDelphi(u("%d"), 2.5L), EConvertError);
    EXPECT_THROW(FormatDelphi(u("%x"), 1.0L), EConvertError);
    // The text ends before a conversion letter follows the sign.
    EXPECT_THROW(FormatDelphi(u("%"), 1.0L), EConvertError);
    // The first conversion uses up the single argument, leaving none for the second.
    EXPECT_THROW(FormatDelphi(u("%f %f"), 1.0L), EConvertError);
}

// ---- text to number ----

TEST(StrToFloatDelphi, AcceptsPlainDecimalTextOnly)
{
    // Blanks around the number, a plus sign and a missing digit group on one side of the point are
    // accepted.
    const struct {
        const char *text;
        long double value;
    } good[] = {{"12", 12.0L},  {"-3.5", -3.5L}, {" +0.25 ", 0.25L}, {".5", 0.5L},
                {"5.", 5.0L},   {"1.5E-5", 1.5e-5L}, {"2e3", 2000.0L}, {"0.000015", 0.000015L},
                // Below the normal range the extended type still holds the number.
                {"1E-4950", 1E-4950L}, {"-1E-4950", -1E-4950L}};
    // Exact equality with the compiler's own literal: where long double is wider than double, a
    // parser going through double would miss 0.000015L.
    for (const auto &c : good)
        EXPECT_EQ(StrToFloatDelphi(u(c.text)), c.value) << c.text;
    // inf, nan and 0x10 are forms the C library's strtold accepts, so they must be turned away
    // separately. The comma is no separator here, which means grouped picture text such as
    // 1,234.50 does not read back. 1E5000 has the right form but lies beyond the extended range.
    for (const char *bad : {"", " ", "1.2.3", ".", "1E", "abc", "1,5", "inf", "nan", "0x10", "--1", "1 2", "1E5000"}) {
        long double ignored = 0;
        // Both entry points must agree on each bad text: one reports by its result, the other by
        // throwing.
        EXPECT_FALSE(TryStrToFloatDelphi(u(bad), ignored)) << bad;
        EXPECT_THROW(StrToFloatDelphi(u(bad)), EConvertError) << bad;
    }
}

// A repeatable stream of 64-bit numbers for the sweeps below.
struct XorShift {
    // Must start non-zero: shifts and exclusive-ors of zero give zero, so the stream would stay at
    // zero for good.
    unsigned long long seed;
    unsigned long long operator()()
    {
        // The three shifts belong together as a known xorshift triple with full period; the type
        // is unsigned so that high bits simply fall off on the left shifts.
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    }
};

// An arithmetic step's result read back from its general text, without the text: the same value
// bit for bit, at the edges of the digits (ties at the 16th digit, powers of ten, the ends of the
// exponent range) and over a sweep of sums, products and quotients of amounts.
TEST(GeneralFloatValue, IsWhatTheGeneralTextReadsBackAs)
{
    // The reference way: 15-digit text, then a full parse. For 0.1 + 0.2 the text is 0.3, so the
    // answer is the extended 0.3 and not the widened sum.
    const auto byText = [](double v) { return StrToFloatDelphi(FloatToStrGeneral(v)); };
    // Neighbours on both sides of a rounding step matter here: 999999999999999.5 becomes 1E15
    // while 999999999999999.4 stays at 999999999999999. The list also holds both zeros, the
    // smallest subnormal and the largest double.
    std::vector<double> values{0.0, -0.0, 1.0, -1.0, 0.1 + 0.2, 1e15, 999999999999999.5, 999999999999999.4,
                               1e17, 9.9999999999999995e17, 1e18, 123456789012345678.0, 0.000123456789012345,
                               1e-5, 1.0000000000000005e-5, 2.5e-6, 1e22, 1e-300, 5e-324, 1.7976931348623157e308,
                               0.15, 0.25, 1234.5678, 1.00000000000000049, 1.0000000000000004, 7.0000000000000005};
    // Mantissas just below and above a round figure, at 71 powers of ten. Any error in pow does no
    // harm, as both ways receive the same double.
    for (int p = -30; p <= 40; ++p)
        for (double m : {1.0, 9.999999999999999, 5.0000000000000005, 4.9999999999999995, 1.2345678901234567})
            values.push_back(m * std::pow(10.0, p));
    XorShift next{88172645463325252ULL};
    for (int i = 0; i < 25000; ++i) {
        // An amount in hundredths, up to 999,999,999.99, negative about one time in four.
        const double a = double(next() % 100000000000ULL) / 100 * (next() % 4 == 0 ? -1 : 1);
        // The added 0.01 keeps the divisor of the quotient below away from zero.
        const double b = double(next() % 10000000ULL) / 100 + 0.01;
        values.push_back(a + b);
        values.push_back(a * b);
        values.push_back(a / b);
        // Dropping 11 bits leaves 53, which a double holds exactly. The cast to int comes before
        // the subtraction because an unsigned remainder below 80 would wrap; the exponents run
        // from -80 to 39.
        values.push_back(double(next() >> 11) * std::pow(2.0, int(next() % 120) - 80));
    }
    for (double v : values) {
        const long double fast = GeneralFloatValue(v);
        const long double slow = byText(v);
        // The sign bit is compared as well, since 0.0 and -0.0 are equal under ==.
        ASSERT_TRUE(fast == slow && std::signbit(fast) == std::signbit(slow))
            << std::setprecision(20) << v << " gives " << double(fast) << " for " << double(slow);
    }
}

// The conversions take short ways for the common numbers; over a sweep of decimal texts and of
// doubles they give what the C library's full conversions give.
TEST(NumberText, ShortWaysAgreeWithTheFullConversions)
{
    XorShift next{2463534242ULL};
    for (int i = 0; i < 20000; ++i) {
        // Texts of up to 21 digits, a point anywhere, now and then an exponent.
        std::string digits = std::to_string(next() % 10000000000ULL) + std::to_string(next() % 100000000000ULL);
        // Keeps between 1 and all of the digits; a longer size would pad the string with null
        // characters.
        digits.resize(1 + next() % digits.size());
        std::string text = (next() % 5 == 0 ? "-" : "") + digits;
        // The place is counted back from the end by at most the number of digits, so the point
        // never lands before the minus sign: -123 can become -.123 or -123. but not .-123.
        if (next() % 2)
            text.insert(text.size() - next() % (digits.size() + 1), ".");
        // Half of the texts ending in a point keep it, so both forms, 12. and 12.5, are tried.
        if (text.back() == '.' && next() % 2)
            text += "5";
        // Exponents from -30 to 30; the cast to int again precedes the subtraction.
        if (next() % 4 == 0)
            text += "E" + std::to_string(int(next() % 61) - 30);
        long double fast = 0;
        ASSERT_TRUE(TryStrToFloatDelphi(QString::fromStdString(text), fast)) << text;
        // The reference reads the very same characters, and equality is exact, so a short way that
        // is off in the last bit fails.
        const long double full = std::strtold(text.c_str(), nullptr);
        ASSERT_TRUE(fast == full && std::signbit(fast) == std::signbit(full)) << text;

        // A double's digits are the same from its own conversion and from the extended one's.
        double d = 0;
        // Random bits, not random amounts, reach the whole exponent range, subnormals included;
        // memcpy moves them without breaking the aliasing rules.
        const std::uint64_t bits = next();
        std::memcpy(&d, &bits, sizeof d);
        // An exponent field of all ones, about one pattern in 2048, is an infinity or NaN and has
        // no digits to compare.
        if (!std::isfinite(d))
            continue;
        char a[64];
        char b[64];
        // Seventeen places after the point make 18 significant digits, about 25 characters with
        // sign and exponent, well within the buffer. to_chars writes no terminating null, so the
        // strings below are cut at the returned pointer.
        const auto x = std::to_chars(a, a + sizeof a, d, std::chars_format::scientific, 17);
        const auto y = std::to_chars(b, b + sizeof b, static_cast<long double>(d), std::chars_format::scientific, 17);
        ASSERT_EQ(std::string(a, x.ptr), std::string(b, y.ptr));
    }
}

TEST(StrToIntDelphi, AcceptsSignedDigits)
{
    EXPECT_EQ(StrToIntDelphi(u(" -5 ")), -5);
    EXPECT_EQ(StrToIntDelphi(u("+12")), 12);
    // The last text is made of digits only but exceeds a 32-bit integer; it must throw and not
    // wrap.
    for (const char *bad : {"", "-", "1.5", "5)", "99999999999"})
        EXPECT_THROW(StrToIntDelphi(u(bad)), EConvertError) << bad;
}

// ---- amounts and percentages ----

NumberSettings withUnit(const char *label, const char *pattern = "##,#0.00")
{
    // Only the label and the pattern are set; the unit factor keeps its default, as the conversion
    // goes by the label.
    NumberSettings settings;
    settings.moneyUnitLabel = u(label);
    settings.floatPattern = u(pattern);
    return settings;
}

TEST(FormatAmount, ConvertsFromTenThousandsIntoEachUnit)
{
    // Input is in 万元, ten thousands. 元 multiplies by 10000, 千元 by 10, 万元 by 1, and 亿元 divides by
    // 10000: 67890 becomes 6.789 and prints 6.79. Rounding follows the conversion, so -0.0012 in
    // 亿元 is zero without a sign.
    const struct {
        const char *unit;
        double value;
        const char *text;
    } cases[] = {
        {"元", 1.5, "15,000.00"},
        {"亿元", 67890, "6.79"},
        {"元", 1234.5678, "12,345,678.00"},
        {"千元", 1234.5678, "12,345.68"},
        {"万元", 1234.5678, "1,234.57"},
        {"亿元", 1234.5678, "0.12"},
        {"元", -1234.5678, "-12,345,678.00"},
        {"千元", -1234.5678, "-12,345.68"},
        {"万元", -1234.5678, "-1,234.57"},
        {"亿元", -1234.5678, "-0.12"},
        {"亿元", -0.0012, "0.00"},
        {"万元", 0, "0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatAmount(c.value, withUnit(c.unit)), u(c.text)) << c.unit << " " << c.value;
}

TEST(FormatAmount, FollowsTheDecimalsOfThePattern)
{
    // 1234.5 times 10 is 12345, printed without a point.
    EXPECT_EQ(FormatAmount(1234.5, withUnit("千元", "##,#0.")), u("12,345"));
    EXPECT_EQ(FormatAmount(1234.56789, withUnit("万元", "##,#0.0000")), u("1,234.5679"));
}

TEST(FormatAmount, IsEmptyForAnUnknownUnit)
{
    // A label outside the four known units gives an empty text, neither an exception nor the
    // unconverted number.
    EXPECT_EQ(FormatAmount(1.5, withUnit("美元")), QString());
}

TEST(ToDisplayUnit, UsesTheUnitLabel)
{
    // Compared within a few units in the last place, since 0.00015 has no exact binary form.
    EXPECT_DOUBLE_EQ(ToDisplayUnit(1.5, withUnit("元")), 15000.0);
    EXPECT_DOUBLE_EQ(ToDisplayUnit(1.5, withUnit("千元")), 15.0);
    EXPECT_DOUBLE_EQ(ToDisplayUnit(1.5, withUnit("万元")), 1.5);
    EXPECT_DOUBLE_EQ(ToDisplayUnit(1.5, withUnit("亿元")), 0.00015);
    // the label decides, even when the factor beside it is stale
    NumberSettings stale = withUnit("千元");
    stale.moneyUnitFactor = 10000;
    EXPECT_DOUBLE_EQ(ToDisplayUnit(2, stale), 20.0);
}

TEST(PercentFormatters, ScaleSignAndSuffix)
{
    const NumberSettings two = withUnit("万元");
    // This one takes a figure already in percent; the ratio functions below multiply by 100 first,
    // so 0.1234 gives 12.34%.
    EXPECT_EQ(FormatPercent(12.5, two), u("12.50%"));
    EXPECT_EQ(FormatPercent(-3.0, two), u("-3.00%"));
    EXPECT_EQ(FormatPercent(1.345, two), u("1.35%")); // the double 1.34499999999999997... is 1.345
    EXPECT_EQ(FormatRatioPercent(0.1234L, two), u("12.34%"));
    EXPECT_EQ(FormatRatioPercent(-0.5L, two), u("-50.00%"));
    EXPECT_EQ(RatioToPercentText(-0.5L, two), u("-50.00%"));
    // The sign is dropped before formatting, for texts whose wording tells the direction.
    EXPECT_EQ(FormatAbsRatioPercent(-0.5L, two), u("50.00%"));
    EXPECT_EQ(FormatRatioPoints(0.0123L, two), u("1.23个百分点"));
    EXPECT_EQ(FormatRatioPoints(-0.0123L, two), u("-1.23个百分点"));
    EXPECT_EQ(FormatRatioPercent(123.456L, two), u("12,345.60%"));

    // Without decimals the scaled value is rounded to a whole: 0.125 is 12.5 and gives 13%, 0.4
    // gives 0%.
    const NumberSettings none = withUnit("万元", "##,#0.");
    EXPECT_EQ(FormatRatioPercent(0.125L, none), u("13%"));
    EXPECT_EQ(FormatAbsRatioPercent(-0.004L, none), u("0%"));
}

// ---- counts and names ----

TEST(ShareCount, CountsAFractionalProductUp)
{
    // The product is rounded up: 0.2 of 8 is 1.6 and counts 2. Whole products must not gain one
    // from binary error, so 0.1 of 10 stays 1, and a total of 0 counts 0.
    const struct {
        long double share;
        long double total;
        int count;
    } cases[] = {
        {0.1L, 25, 3}, {0.2L, 8, 2},  {0.2L, 7, 2},  {0.2L, 10, 2}, {0.2L, 15, 3}, {0.2L, 13, 3},
        {0.1L, 15, 2}, {0.1L, 10, 1}, {0.2L, 5, 1},  {0.1L, 5, 1},  {0.2L, 20, 4}, {0.1L, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShareCount(c.share, c.total), c.count) << double(c.share) << " x " << double(c.total);
}

TEST(ReplaceAll, SearchesAgainFromTheStart)
{
    // Both copies of the searched text go, not just the first.
    QString s = u("2023年终年终报告");
    ReplaceAll(s, u("年终"), QString());
    EXPECT_EQ(s, u("2023报告"));

    s = u("aabb"); // removing "ab" leaves another "ab"
    ReplaceAll(s, u("ab"), QString());
    EXPECT_EQ(s, QString());

    s = u("ab"); // a replacement holding the old text is made in one pass
    // Searching again from the start would never end here, because each replacement brings a new
    // match.
    ReplaceAll(s, u("a"), u("aa"));
    EXPECT_EQ(s, u("aab"));

    s = u("abc");
    // An empty search text matches everywhere, so the string has to be left as it is.
    ReplaceAll(s, QString(), u("x"));
    EXPECT_EQ(s, u("abc"));
}

TEST(StripBracketedText, RemovesTheFirstBracketedPart)
{
    // Half-width and full-width brackets may be paired with each other. Without an opening bracket
    // followed by a closing one, the text stays whole.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"营业收入(主营)合计", "营业收入合计"},
        {"营业收入（主营）", "营业收入"},
        {"A（b)c", "Ac"},
        {"A(b）c", "Ac"},
        {"a(b)c(d)", "ac(d)"},
        {")a(", ")a("},
        {"a(b", "a(b"},
        {"营业收入", "营业收入"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripBracketedText(u(c.in)), u(c.out)) << c.in;
}

TEST(StripNumberingPrefix, CutsOnlyWithinTheFirstSevenBytes)
{
    // Places count from 1 with two bytes for a Chinese character: after three of them the
    // separator is at byte 7 and is cut, after four at byte 9 and is kept. The digits show the
    // same limit in single bytes.
    const struct {
        const char *separator;
        const char *in;
        const char *out;
    } cases[] = {
        {"、", "一、营业收入", "营业收入"},
        {"、", "、营业收入", "营业收入"},
        {"、", "一二三、营业收入", "营业收入"},     // separator at byte 7
        {"、", "一二三四、营业收入", "一二三四、营业收入"}, // at byte 9
        {".", "123456.x", "x"},
        {".", "1234567.x", "1234567.x"},
        {"、", "营业收入合计、其他", "营业收入合计、其他"},
        {"、", "营业收入", "营业收入"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripNumberingPrefix(u(c.separator), u(c.in)), u(c.out)) << c.in;
}

TEST(CleanItemName, LeavesTheBareName)
{
    // Brackets, numbering and a lead-in ending in a colon are removed together, so 一、其中： goes in
    // one call. In the last case the words before the colon stay, yet the colon itself is still
    // taken out.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"一、营业收入（主营）", "营业收入"},
        {"其中：财务费用", "财务费用"},
        {"1.营业收入", "营业收入"},
        {"减:营业成本", "营业成本"},
        {"一、其中：财务费用", "财务费用"},
        {"（一）营业收入", "营业收入"},
        {"经营活动产生的现金流量净额：合计", "经营活动产生的现金流量净额合计"}, // colon too far in
    };
    for (const auto &c : cases)
        EXPECT_EQ(CleanItemName(u(c.in)), u(c.out)) << c.in;
}

} // namespace
