#include "analysis/delphi_format.h"
#include "analysis/expression_evaluator.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <QString>

namespace {

QString evaluateToStr(const char *expression)
{
    TExpressionEnvaluator evaluator(QString::fromUtf8(expression));
    return evaluator.EvaluateToStr();
}

struct ValueCase {
    const char *expression;
    const char *expected;
};

class ExpressionValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExpressionValue, GivesTheGeneralFormatText)
{
    EXPECT_EQ(evaluateToStr(GetParam().expression), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ExpressionValue,
    ::testing::Values(
        // precedence and association
        ValueCase{"1+2*3", "7"}, ValueCase{"(1+2)*3", "9"}, ValueCase{"2*3^2", "18"},
        ValueCase{"2^3^2", "64"}, // left to right: (2^3)^2
        ValueCase{"10-2-3", "5"}, ValueCase{"100/10/5", "2"}, ValueCase{"((2))", "2"},
        ValueCase{"(2+3)*(4-1)/5", "3"}, ValueCase{"10/4", "2.5"},
        // unary minus
        ValueCase{"-5+2", "-3"}, ValueCase{"2*-3", "-6"}, ValueCase{"(-3)*2", "-6"}, ValueCase{"-(3)", "-3"},
        // powers
        ValueCase{"0^0", "1"}, ValueCase{"2^-1", "0.5"}, ValueCase{"2^0.5", "1.4142135623731"},
        // every intermediate result is cut to 15 significant digits
        ValueCase{"1/3*3", "0.999999999999999"}, ValueCase{"0.1+0.2", "0.3"},
        ValueCase{"0.00001*3", "3E-5"},
        // an operand left over below the result is ignored
        ValueCase{"5(3)", "3"},
        // exponent notation wherever a number may stand: alone, on either side of every operator,
        // negative, large, with a sign of its own, in either case
        ValueCase{"1.5E-5", "1.5E-5"}, ValueCase{"1E-10", "1E-10"}, ValueCase{"-1.5E-5", "-1.5E-5"},
        ValueCase{"1E15", "1E15"}, ValueCase{"1E-10+1", "1.0000000001"}, ValueCase{"1+1E-10", "1.0000000001"},
        ValueCase{"1E-5-1", "-0.99999"}, ValueCase{"1-1E-5", "0.99999"}, ValueCase{"5E-9/2", "2.5E-9"},
        ValueCase{"2/5E-9", "400000000"}, ValueCase{"1E2*3", "300"}, ValueCase{"3*1E-10", "3E-10"},
        ValueCase{"1E1^2", "100"}, ValueCase{"2^1E1", "1024"}, ValueCase{"(2.5E3)", "2500"},
        ValueCase{"2*-1E-3", "-0.002"}, ValueCase{"1E+3-1", "999"}, ValueCase{"1e3/4", "250"},
        ValueCase{"1.5E20*2", "3E20"}, ValueCase{"-2E-3*-2E-3", "4E-6"},
        // a lone operand that is no number reads as 0
        ValueCase{"1.2.3", "0"}));

struct InvalidCase {
    const char *expression;
    const char *message;
};

class InvalidExpression : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidExpression, RaisesItsMessageAndShowsNA)
{
    TExpressionEnvaluator evaluator(QString::fromUtf8(GetParam().expression));
    try {
        evaluator.Evaluate();
        FAIL() << "no error for " << GetParam().expression;
    } catch (const EInvalidExpression &e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
    TExpressionEnvaluator again(QString::fromUtf8(GetParam().expression));
    EXPECT_EQ(again.EvaluateToStr(), QStringLiteral("N/A"));
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, InvalidExpression,
    ::testing::Values(InvalidCase{"", "表达式错误：表达式不能为空！"},
                      InvalidCase{"3+", "表达式错误：操作数和运算符不匹配！"},
                      InvalidCase{"(3", "表达式错误：操作数和运算符不匹配！"},
                      InvalidCase{"3*/2", "表达式错误：操作数和运算符不匹配！"},
                      InvalidCase{"2*-(3)", "表达式错误：操作数和运算符不匹配！"}, // "-(" leaves "(0-)"
                      InvalidCase{"(+3)", "表达式错误：操作数和运算符不匹配！"},   // one operand for "+"
                      InvalidCase{"3)", "表达式错误：左括号和右括号不匹配！"},
                      InvalidCase{"(1+2", "表达式错误：左括号和右括号不匹配！"},
                      InvalidCase{"3a", "表达式错误：表达式中含有非法字符！"},
                      InvalidCase{"3 + 4", "表达式错误：表达式中含有非法字符！"},
                      // an exponent without digits is no number
                      InvalidCase{"1E", "表达式错误：表达式中含有非法字符！"},
                      InvalidCase{"1E+", "表达式错误：表达式中含有非法字符！"},
                      InvalidCase{"2*E5", "表达式错误：表达式中含有非法字符！"},
                      InvalidCase{"1E5000+1", "表达式错误：数值超出范围！"},
                      // an exponent is whole digits: "1E2.5" is no number, neither 100 nor .5
                      InvalidCase{"1E2.5", "表达式错误：数值格式不正确！"},
                      InvalidCase{"2*1e-2.5", "表达式错误：数值格式不正确！"},
                      InvalidCase{"-1E2.", "表达式错误：数值格式不正确！"},
                      InvalidCase{"3+1E2.5*2", "表达式错误：数值格式不正确！"},
                      InvalidCase{"()", "表达式错误：表达式中没有操作数！"},
                      // a zero divisor is an error, not x/0 = x
                      InvalidCase{"8/0", "表达式错误：除数不能为零！"},
                      InvalidCase{"1/(2-2)", "表达式错误：除数不能为零！"},
                      InvalidCase{"0^-1", "表达式错误：除数不能为零！"}));

TEST(ExpressionEvaluator, NormalisesLeadingSignsAndUnaryMinus)
{
    const struct {
        const char *expression;
        const char *normalised;
    } cases[] = {
        {"", "#"},
        {"(1)", "(1)#"},
        {"-5+2", "0-5+2#"},
        {"2*-3", "02*(0-3)#"},
        {"2*-(3)", "02*(0-)(3)#"},
        {"1.5E-5", "01.5E-5#"},
        {"-1.5E-5*1E-2", "0-1.5E-5*1E-2#"},
        {"2*-1E-3", "02*(0-1E-3)#"},
    };
    for (const auto &c : cases) {
        TExpressionEnvaluator evaluator(QString::fromUtf8(c.expression));
        EXPECT_EQ(evaluator.NormalizedText(), QString::fromUtf8(c.normalised)) << c.expression;
    }
}

TEST(ExpressionEvaluator, ExponentFormReadsBackAsItsValue)
{
    TExpressionEnvaluator evaluator(QStringLiteral("1.5E-5"));
    EXPECT_EQ(evaluator.Evaluate(), 0.000015L);
}

// A constant of a user's formula with an absurd exponent is no number, and a text no formula can
// value to is no expression: both are refused at once, without writing digits out.
TEST(ExpressionEvaluator, ExponentsNoNumberCanHoldAndOverlongTextsAreRefusedAtOnce)
{
    QString overlong = QStringLiteral("1");
    while (overlong.size() <= MaxExpressionLength)
        overlong += QStringLiteral("+1");
    const QString cases[] = {
        QStringLiteral("1E-1999999999"), QStringLiteral("1E-99999999"), QStringLiteral("1E-4932"),
        QStringLiteral("1E-99999999999"), // past an int: out of range, not a conversion error
        overlong,
        QStringLiteral("-") + QString(MaxExpressionLength, u'1'),
    };
    for (const QString &expression : cases) {
        QElapsedTimer clock;
        clock.start();
        TExpressionEnvaluator evaluator(expression);
        EXPECT_EQ(evaluator.EvaluateToStr(), QStringLiteral("N/A")) << expression.left(40).toStdString();
        EXPECT_LT(clock.elapsed(), 100) << expression.left(40).toStdString();
    }
    TExpressionEnvaluator smallest(QStringLiteral("1E-4931"));
    EXPECT_GT(smallest.Evaluate(), 0.0L);
    overlong.chop(2);
    EXPECT_EQ(TExpressionEnvaluator(overlong).Evaluate(), (MaxExpressionLength + 1) / 2);
}

TEST(ExpressionEvaluator, ConversionAndArithmeticErrorsPassThroughEvaluateToStr)
{
    for (const char *expression : {"1.2.3+1", "1.2.3E2*2"}) {
        TExpressionEnvaluator evaluator(QString::fromUtf8(expression));
        EXPECT_THROW(evaluator.EvaluateToStr(), EConvertError) << expression;
    }
    for (const char *expression : {"(0-8)^0.5", "10^400"}) {
        TExpressionEnvaluator evaluator(QString::fromUtf8(expression));
        EXPECT_THROW(evaluator.EvaluateToStr(), EMathError) << expression;
    }
}

} // namespace
