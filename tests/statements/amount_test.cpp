/*
 * Checks that money is kept as whole fen in a 64-bit integer, from typed text through sums and
 * stored doubles back to text. A unit is a factor applied on the way in and out: 1 元 is 100 fen, 1
 * 千元 100,000, 1 万元 1,000,000 and 1 亿 10,000,000,000. Input that has no exact fen value is refused
 * with a status, sums that leave the range throw, and row names decide whether a unit applies at
 * all.
 */
#include "statements/amount.h"

#include "test_home.h"

#include <gtest/gtest.h>

using namespace statements;

namespace {

// One line of the parse table. For a failing status fen is 0, and the loop compares it too, so a
// refused text must not leave a partial value behind.
struct ParseCase {
    const char *text;
    MoneyUnit unit;
    ParseStatus status;
    qint64 fen;
};

} // namespace

TEST(Amount, TypedFiguresBecomeExactFenOfWanYuan)
{
    // The limit of precision depends on the unit: 1.2345678 万元 would be 1,234,567.8 fen and is
    // refused, while 0.0000001 亿 is exactly 1,000 fen and passes. The upper limit is that of
    // qint64, about 9.2e18 fen.
    const ParseCase cases[] = {
        {"1.2", MoneyUnit::ThousandYuan, ParseStatus::Ok, 120000},      // 1.2 千元 = 0.12 万元
        {"15.5", MoneyUnit::ThousandYuan, ParseStatus::Ok, 1550000},
        {"1.5", MoneyUnit::Yi, ParseStatus::Ok, 15000000000},          // 15000 万元
        {"123456789.12", MoneyUnit::Yuan, ParseStatus::Ok, 12345678912}, // to the fen
        {"0.01", MoneyUnit::Yuan, ParseStatus::Ok, 1},
        {"-0.01", MoneyUnit::Yuan, ParseStatus::Ok, -1},
        {"  42 ", MoneyUnit::WanYuan, ParseStatus::Ok, 42000000},
        {"1.000000", MoneyUnit::WanYuan, ParseStatus::Ok, 1000000},
        {"0.0000001", MoneyUnit::Yi, ParseStatus::Ok, 1000},
        {"1.5e3", MoneyUnit::Yuan, ParseStatus::Ok, 150000},
        {"+7", MoneyUnit::Yuan, ParseStatus::Ok, 700},
        {".5", MoneyUnit::Yuan, ParseStatus::Ok, 50},
        {"", MoneyUnit::Yuan, ParseStatus::Empty, 0},
        {"   ", MoneyUnit::Yuan, ParseStatus::Empty, 0},
        {"0.001", MoneyUnit::Yuan, ParseStatus::TooFine, 0},            // below one fen: refused, not rounded
        {"1.2345678", MoneyUnit::WanYuan, ParseStatus::TooFine, 0},
        {"0.0010", MoneyUnit::ThousandYuan, ParseStatus::Ok, 100},     // trailing zeros are no precision
        {"-", MoneyUnit::Yuan, ParseStatus::NotANumber, 0},
        {".", MoneyUnit::Yuan, ParseStatus::NotANumber, 0},
        {"1-2", MoneyUnit::Yuan, ParseStatus::NotANumber, 0},
        {"1.2.3", MoneyUnit::Yuan, ParseStatus::NotANumber, 0},
        {"1,000", MoneyUnit::Yuan, ParseStatus::NotANumber, 0},
        {"1E", MoneyUnit::Yuan, ParseStatus::NotANumber, 0},
        {"99999999999999999999", MoneyUnit::Yuan, ParseStatus::TooLarge, 0},
        {"1e400", MoneyUnit::Yuan, ParseStatus::TooLarge, 0},
    };
    for (const ParseCase &c : cases) {
        const ParsedAmount p = parseAmount(QString::fromUtf8(c.text), c.unit);
        EXPECT_EQ(p.status, c.status) << c.text;
        EXPECT_EQ(p.value.fen(), c.fen) << c.text;
    }
}

TEST(Amount, FormattingInAUnitIsExactAndReadsBack)
{
    EXPECT_EQ(formatAmount(Amount::fromFen(1550000), MoneyUnit::ThousandYuan), QStringLiteral("15.5"));
    // One fen is the tenth decimal place of 亿, and it is written out in full without an exponent.
    // Zeros at the end are dropped, as in 15.5 above.
    EXPECT_EQ(formatAmount(Amount::fromFen(1), MoneyUnit::Yi), QStringLiteral("0.0000000001"));
    EXPECT_EQ(formatAmount(Amount::fromFen(-12345678912), MoneyUnit::Yuan), QStringLiteral("-123456789.12"));
    EXPECT_EQ(formatAmount(Amount(), MoneyUnit::Yuan), QStringLiteral("0"));
    // Seventeen digits: more than a double's general format would keep.
    const Amount big = Amount::fromFen(12345678901234567);
    EXPECT_EQ(formatAmount(big, MoneyUnit::Yuan), QStringLiteral("123456789012345.67"));
    // Each value goes out and back in each unit, so formatting may not lose a digit that parsing
    // needs. The -7 covers a sign in front of a figure below 1.
    for (MoneyUnit u : {MoneyUnit::Yuan, MoneyUnit::ThousandYuan, MoneyUnit::WanYuan, MoneyUnit::Yi})
        for (qint64 fen : {qint64(0), qint64(1), qint64(-7), qint64(100), qint64(987654321012345)})
            EXPECT_EQ(parseAmount(formatAmount(Amount::fromFen(fen), u), u).value.fen(), fen);
}

// Figures per share and ratios are not amounts: no unit scales them, a per-share row reads and
// shows in every unit as the stored value.
TEST(Amount, PerShareRowsAndRatiosKeepTheirFiguresInEveryUnit)
{
    // Numbering in front, such as 五、 or （一）, and a unit behind in wide or narrow brackets must not
    // hide what kind of row it is.
    for (const char *name : {"基本每股收益", "五、每股收益（元/股）", "资产负债率", "流动比率（倍）", "毛利率(%)", "持股比例",
                             "存货周转率（次）", "毛利率%", "营业收入增长（%）", "利息保障( 倍 )",
                             "（一）基本每股收益"})
        EXPECT_TRUE(isUnscaledItemName(QString::fromUtf8(name))) << name;
    // A rate the name quotes makes no ratio row, nor 每股 in a remark: these are amounts.
    for (const char *name : {"汇率变动对现金的影响", "利息支出", "一、营业收入", "税率调整影响额", "减：所得税费用（税率25%）",
                             "所得税费用(税率:25%)", "利息收入（年利率3%）", "所得税费用税率25%", "应交税费（增值税率17％）",
                             "股本（每股面值1元）", "实收资本(每股面值人民币1元)"})
        EXPECT_FALSE(isUnscaledItemName(QString::fromUtf8(name))) << name;

    for (MoneyUnit u : {MoneyUnit::Yuan, MoneyUnit::ThousandYuan, MoneyUnit::WanYuan, MoneyUnit::Yi}) {
        // Stored values are in 万元, so choosing that unit amounts to no scaling, whatever the sheet
        // is shown in.
        EXPECT_EQ(itemMoneyUnit(QStringLiteral("每股收益"), u), MoneyUnit::WanYuan);
        EXPECT_EQ(itemMoneyUnit(QStringLiteral("营业收入"), u), u);
    }
}

TEST(Amount, SumsOfCentsDoNotDrift)
{
    // Ten times 0.1 元 and 0.1 + 0.2 万元 are exact, where doubles are not.
    Amount sum;
    for (int i = 0; i < 10; ++i)
        sum += parseAmount(QStringLiteral("0.1"), MoneyUnit::Yuan).value;
    EXPECT_EQ(formatAmount(sum, MoneyUnit::Yuan), QStringLiteral("1"));
    const Amount a = parseAmount(QStringLiteral("0.1"), MoneyUnit::WanYuan).value;
    const Amount b = parseAmount(QStringLiteral("0.2"), MoneyUnit::WanYuan).value;
    EXPECT_EQ(a + b, parseAmount(QStringLiteral("0.3"), MoneyUnit::WanYuan).value);
    // Signed overflow is undefined in C++, so the sum has to be checked before it is formed; one
    // fen above the maximum throws.
    EXPECT_THROW(Amount::fromFen(std::numeric_limits<qint64>::max()) + Amount::fromFen(1), std::overflow_error);
}

TEST(Amount, StoredValuesRoundTripThroughDoubles)
{
    EXPECT_EQ(Amount::fromWanYuan(1.55).fen(), 1550000);
    // As a double, 0.1 + 0.2 is slightly more than 0.3. Rounding to the nearest fen takes the
    // excess away and gives 300,000.
    EXPECT_EQ(Amount::fromWanYuan(0.1 + 0.2).fen(), 300000);
    EXPECT_EQ(Amount::fromWanYuan(-0.000001).fen(), -1);
    // Compared with == on purpose: the result must be the very double that the literal denotes,
    // not one close to it.
    EXPECT_EQ(Amount::fromFen(155).toWanYuan(), 0.000155);
    EXPECT_EQ(Amount::fromFen(123456789012345).toWanYuan(), 123456789.012345);
    EXPECT_THROW(Amount::fromWanYuan(std::numeric_limits<double>::infinity()), std::out_of_range);
    // 1e14 万元 would be 1e20 fen, which no qint64 can hold.
    EXPECT_THROW(Amount::fromWanYuan(1e14), std::out_of_range);
}

TEST(Amount, FixedFormatRoundsHalfAwayFromZero)
{
    EXPECT_EQ(formatFixed(Amount::fromFen(1234500000), 4), QStringLiteral("1234.5000"));
    // With four decimals of 万元 one step is 100 fen, so 150 fen lies halfway and goes to 0.0002,
    // and -150 goes to -0.0002. The -49 rounds to zero and must then lose its minus sign.
    EXPECT_EQ(formatFixed(Amount::fromFen(150), 4), QStringLiteral("0.0002"));
    EXPECT_EQ(formatFixed(Amount::fromFen(-150), 4), QStringLiteral("-0.0002"));
    EXPECT_EQ(formatFixed(Amount::fromFen(-49), 4), QStringLiteral("0.0000"));
    EXPECT_EQ(formatFixed(Amount::fromFen(-990000000), 4), QStringLiteral("-990.0000"));
}

TEST(Amount, UnitLabels)
{
    EXPECT_EQ(moneyUnitFromLabel(QStringLiteral("亿")), MoneyUnit::Yi);
    EXPECT_EQ(moneyUnitFromLabel(QStringLiteral("亿元")), MoneyUnit::Yi);
    EXPECT_EQ(moneyUnitFromLabel(QStringLiteral("千元")), MoneyUnit::ThousandYuan);
    // An unknown label gives an empty optional and no default unit, so the caller has to deal with
    // it.
    EXPECT_FALSE(moneyUnitFromLabel(QStringLiteral("美元")).has_value());
}
