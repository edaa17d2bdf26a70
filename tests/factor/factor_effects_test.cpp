// The effects of a factor table and the value of a valued formula computed on numbers give, row
// for row, what evaluating each row's formula text gives.
#include "factor/factor_effects.h"

#include "analysis/delphi_format.h"
#include "analysis/expression_evaluator.h"
#include "factor/object_formula.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>

namespace {

QStringList texts(std::initializer_list<const char *> Items)
{
    QStringList out;
    for (const char *item : Items)
        out << QString::fromLatin1(item);
    return out;
}

// A valued formula of Count operands as the evaluation writes them: money with cents, now and
// then negative, large or tiny, joined by + - and, with Products, * and /.
QString chain(int Count, bool Products, std::mt19937 &Random, QStringList *Newer = nullptr)
{
    std::uniform_int_distribution<int> pick(0, 99);
    const auto value = [&] {
        const int kind = pick(Random);
        std::uniform_real_distribution<double> cents(-2e6, 9e8);
        long double v = std::round(cents(Random)) / 100.0L;
        if (kind < 8)
            v = -v;
        else if (kind < 12)
            v *= 1e9L;
        else if (kind < 15)
            v /= 1e7L;
        else if (kind < 17)
            v = 0;
        return FloatToStrGeneral(v);
    };
    QString text = QStringLiteral("0");
    const char ops[] = {'+', '-', '*', '/'};
    for (int i = 0; i < Count; ++i) {
        if (i > 0)
            text += QChar::fromLatin1(ops[pick(Random) % (Products ? 4 : 2)]);
        text += value();
        if (Newer)
            *Newer << value();
    }
    if (Newer)
        *Newer << value(); // the object's row
    return text;
}

} // namespace

TEST(FactorEffects, NumbersGiveWhatTheTextGives)
{
    const struct {
        const char *compare;
        QStringList newer;
    } cases[] = {
        {"0100+50", texts({"120", "60", "180"})},
        {"0-5-3", texts({"10", "2", "8"})},          // a negative first value
        {"0-5*3+2", texts({"1", "2", "3", "6"})},    // ... before a product: taken as text
        {"02*30/4-7", texts({"2.5", "-20", "3", "1", "40"})},
        {"02*3", texts({"-4", "5", "-6"})},          // a negative first value before a product
        {"0100+50", texts({"-5", "-60", "7"})},
        {"0-1.5E-5+100*3", texts({"2E-5", "1E16", "3.5", "1"})},
        {"05/0+3+4", texts({"1", "2", "3", "4", "5"})}, // a division by zero, then replaced
        {"08-2/0", texts({"1", "2", "0", "7"})},
        {"0(100+50)*3", texts({"120", "60", "4", "9"})}, // brackets: as text
        {"01.2.3+4", texts({"1", "2", "3"})},            // no number
        {"0100+1E999999999", texts({"1", "2", "3"})},    // beyond every number
        {"0100", texts({"-5", "7"})},
        {"01E15*1E15*1E15/3", texts({"7", "1E300", "3", "0"})},
        {"01E300*1E300+1", texts({"1", "2", "3"})},      // overflow
        {"00.1+0.2-0.3", texts({"0.7", "0.2", "0.30000000000001", "1"})},
    };
    for (const auto &c : cases) {
        const QString compare = QString::fromLatin1(c.compare);
        EXPECT_EQ(FactorEffects(compare, c.newer), FactorEffectsByText(compare, c.newer)) << c.compare;
        EXPECT_EQ(ValuedFormulaValue(compare), EvaluateExpression(compare)) << c.compare;
    }
}

TEST(FactorEffects, LongChainsOfRealisticValuesMatchTheTextRowForRow)
{
    std::mt19937 random(20121231);
    for (const bool products : {false, true})
        for (int round = 0; round < 4; ++round) {
            QStringList newer;
            const QString compare = chain(150, products, random, &newer);
            const QStringList fast = FactorEffects(compare, newer);
            const QStringList slow = FactorEffectsByText(compare, newer);
            ASSERT_EQ(fast.size(), slow.size());
            for (int r = 0; r < fast.size(); ++r)
                ASSERT_EQ(fast[r], slow[r]) << "row " << r << " of " << compare.left(200).toStdString();
            EXPECT_EQ(ValuedFormulaValue(compare), EvaluateExpression(compare));
        }
}

// Sums of amounts (cents, or six decimals) whose running total now and then comes back to about
// zero, and newer values that bring it there: each sum is computed at once where every step's
// rounding is sure to leave it exact, else step by step; either way as the text gives it.
TEST(FactorEffects, SumChainsPassingNearZeroMatchTheTextRowForRow)
{
    std::mt19937 random(20121231);
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_int_distribution<long long> units(0, 99999999999LL);
    for (int round = 0; round < 120; ++round) {
        const int decimals = round % 3 == 0 ? 6 : 2;
        const auto amount = [&](long long Units) -> QString {
            QString t = QString::number(std::llabs(Units));
            while (t.size() <= decimals)
                t.prepend(u'0');
            t.insert(t.size() - decimals, u'.');
            return Units < 0 ? u'-' + t : t;
        };
        const auto ordinary = [&] { return units(random) >> (pick(random) % 30); };
        QString compare = QStringLiteral("0");
        QStringList newer;
        long long sum = 0;
        for (int i = 0; i < 60; ++i) {
            long long v = ordinary();
            if (i > 0 && pick(random) < (round % 2 ? 15 : 2))
                v = std::llabs(sum) + pick(random) % 5 - 2; // the total back to about zero
            const bool minus = i > 0 ? sum > 0 && pick(random) < 60 : pick(random) < 20;
            if (minus)
                compare += u'-';
            else if (i > 0)
                compare += u'+';
            compare += amount(v);
            sum += minus ? -v : v;
            newer << (pick(random) < 20 ? amount(std::llabs(v + pick(random) % 7 - 3)) : amount(ordinary()));
        }
        newer << amount(units(random));
        const QStringList fast = FactorEffects(compare, newer);
        const QStringList slow = FactorEffectsByText(compare, newer);
        ASSERT_EQ(fast.size(), slow.size());
        for (int r = 0; r < fast.size(); ++r)
            ASSERT_EQ(fast[r], slow[r]) << "row " << r << " of " << compare.toStdString();
    }
}

// Two amounts of eleven digits that cancel to 0.00005, on the edge of the last rounding: the
// step's rounding error decides the effect, so no row may take the exact sum for it, whichever
// operand it replaces.
TEST(FactorEffects, AStepThatCancelsToAlmostNothingIsRunAsTheTextRunsIt)
{
    for (const char *base : {"12345678901", "98765432109", "3141592653"})
        for (const char *digits : {"100050-%1.100000", "237087-%1.237037", "999999-%1.999949"}) {
            const QString b = QString::fromLatin1(base);
            const QString compare = QStringLiteral("0%1.").arg(b) + QString::fromLatin1(digits).arg(b) + QStringLiteral("+0");
            const QString a = compare.mid(1, compare.indexOf(u'-') - 1);
            const QStringList newer{a, compare.mid(compare.indexOf(u'-') + 1).chopped(2), QStringLiteral("0"),
                                    QStringLiteral("1")};
            EXPECT_EQ(FactorEffects(compare, newer), FactorEffectsByText(compare, newer)) << compare.toStdString();
        }
}

TEST(FactorEffects, ATextTooLongForTheEvaluatorValuesAsZero)
{
    // The chain sits just under the evaluator's limit; a longer newer value pushes a row past it.
    QString compare = QStringLiteral("01");
    while (compare.size() < MaxExpressionLength - 10)
        compare += QStringLiteral("+1");
    const QStringList newer = texts({"123456789012345", "2", "1"});
    const QStringList fast = FactorEffects(compare, newer);
    EXPECT_EQ(fast, FactorEffectsByText(compare, newer));
    EXPECT_EQ(fast[0], QStringLiteral("0"));
    EXPECT_NE(fast[1], QStringLiteral("0"));
}
