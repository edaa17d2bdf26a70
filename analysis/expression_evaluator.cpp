#include "analysis/expression_evaluator.h"

#include "analysis/delphi_format.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const char *const MsgEmpty = "表达式错误：表达式不能为空！";
const char *const MsgIllegalChar = "表达式错误：表达式中含有非法字符！";
const char *const MsgParens = "表达式错误：左括号和右括号不匹配！";
const char *const MsgNoOperand = "表达式错误：表达式中没有操作数！";
const char *const MsgMismatch = "表达式错误：操作数和运算符不匹配！";
const char *const MsgDivisionByZero = "表达式错误：除数不能为零！";
const char *const MsgOutOfRange = "表达式错误：数值超出范围！";
const char *const MsgTooLong = "表达式错误：表达式太长！";

constexpr QChar EndMark = QLatin1Char('#');

// Copy(S, Index, Count) with its clamping: 1-based index, nothing for a count below 1.
QString delphiCopy(const QString &s, int index, int count)
{
    if (count <= 0)
        return QString();
    if (index < 1)
        index = 1;
    return s.mid(index - 1, count);
}

long double intPower(long double base, long long exponent)
{
    unsigned long long n = exponent < 0 ? 0ULL - static_cast<unsigned long long>(exponent)
                                        : static_cast<unsigned long long>(exponent);
    long double result = 1;
    while (n != 0) {
        if (n & 1)
            result *= base;
        base *= base;
        n >>= 1;
    }
    return exponent < 0 ? 1 / result : result;
}

// The platform's Power: 0^0 = 1, integral exponents by repeated multiplication, else exp(e*ln b).
long double power(long double base, long double exponent)
{
    if (exponent == 0)
        return 1;
    if (base == 0) {
        if (exponent > 0)
            return 0;
        throw EInvalidExpression(MsgDivisionByZero);
    }
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= INT_MAX)
        return intPower(base, static_cast<long long>(exponent));
    if (base < 0)
        throw EMathError("Invalid floating point operation");
    return std::exp(exponent * std::log(base));
}

// Whether the text is decimal digits only (blanks around them aside).
bool decimalDigitsOnly(const QString &text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

} // namespace

void ThrowValueOutOfRange()
{
    throw EInvalidExpression(MsgOutOfRange);
}

TExpressionEnvaluator::TExpressionEnvaluator(const QString &Expression)
    : Text(Expression + EndMark)
    , TooLong(Expression.size() > MaxExpressionLength)
{
    if (!TooLong)
        Normalize();
}

void TExpressionEnvaluator::Normalize()
{
    if (Text.size() == 1)
        return;
    // A leading sign needs a left operand.
    if (Text.at(0) != QLatin1Char('('))
        Text.prepend(QLatin1Char('0'));

    // A minus that follows neither a number nor ")" is unary: "-3" becomes "(0-3)". Only the run
    // of number characters right after it is enclosed, so "-(" gives "(0-)" and fails later.
    QString rebuilt;
    rebuilt.reserve(Text.size() + 8);
    int i = 0;
    while (i < Text.size()) {
        const QChar c = Text.at(i);
        const bool unary = c == QLatin1Char('-')
                           && (i == 0 || !(IsNumberChar(Text.at(i - 1)) || Text.at(i - 1) == QLatin1Char(')')));
        if (!unary) {
            rebuilt += c;
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < Text.size() && IsNumberChar(Text.at(j)))
            ++j;
        rebuilt += QStringLiteral("(0-") + Text.mid(i + 1, j - i - 1) + QLatin1Char(')');
        i = j;
    }
    Text = rebuilt;
}

long double TExpressionEnvaluator::Evaluate()
{
    if (TooLong)
        throw EInvalidExpression(MsgTooLong);
    // A value the float formatter wrote in exponent form, "1.5E-5", reads "01.5E(0-5)#" by now.
    // Only that shape (a small positive number) is understood; anything else fails to convert.
    if (Text.contains(QLatin1Char('E'))) {
        const int minusPos = int(Text.indexOf(QLatin1Char('-'))) + 1;
        const int closePos = int(Text.indexOf(QLatin1Char(')'))) + 1;
        const int ePos = int(Text.indexOf(QLatin1Char('E'))) + 1;
        const QString exponent = delphiCopy(Text, minusPos + 1, closePos - minusPos - 1);
        // Digits too many for an int are out of range too, not a text that is no number.
        if (decimalDigitsOnly(exponent) && (exponent.trimmed().size() > 9 || exponent.toInt() > MaxDecimalExponent))
            ThrowValueOutOfRange();
        const int n = StrToIntDelphi(exponent);
        const QString scale = QStringLiteral("0.") + QString(n < 2 ? 0 : n - 1, QLatin1Char('0'));
        QString mantissa = delphiCopy(Text, 2, ePos - 2);
        mantissa.remove(QLatin1Char('.'));
        return StrToFloatDelphi(scale + mantissa);
    }

    if (Text.size() == 1)
        throw EInvalidExpression(MsgEmpty);

    Operators.clear();
    Operands.clear();
    Operators.push_back({EndMark});

    auto charAt = [this](int k) { return k < Text.size() ? Text.at(k) : EndMark; };
    int i = 0;
    QChar ch = charAt(0);
    while (!(ch == EndMark && TopOperator() == EndMark)) {
        if (IsNumberChar(ch)) {
            int j = i;
            while (j < Text.size() && IsNumberChar(Text.at(j)))
                ++j;
            Operands.push_back({Text.mid(i, j - i)});
            i = j;
            ch = charAt(i);
            continue;
        }
        if (!IsOperatorChar(ch))
            throw EInvalidExpression(MsgIllegalChar);

        if (ch == QLatin1Char(')')) {
            while (TopOperator() != QLatin1Char('(')) {
                if (TopOperator() == EndMark)
                    throw EInvalidExpression(MsgParens);
                Reduce();
            }
            if (Operators.size() != 1)
                Operators.pop_back();
            if (Operators.size() == 1 && Operands.empty())
                throw EInvalidExpression(MsgNoOperand);
        } else if (ch == EndMark) {
            if (Operands.size() == 1 && Operators.size() > 1)
                throw EInvalidExpression(MsgMismatch);
            if (IsParen(TopOperator()))
                throw EInvalidExpression(MsgParens);
            while (!Operands.empty() && TopOperator() != EndMark) {
                if (IsParen(TopOperator()))
                    throw EInvalidExpression(MsgParens);
                Reduce();
            }
            // Operators left without operands would never be reduced.
            if (TopOperator() != EndMark)
                throw EInvalidExpression(MsgMismatch);
        } else {
            const QChar next = charAt(i + 1);
            if ((IsAddOp(ch) || IsMulOp(ch) || IsPowerOp(ch)) && IsOperatorChar(next) && next != QLatin1Char('('))
                throw EInvalidExpression(MsgMismatch);
            switch (Relation(TopOperator(), ch)) {
            case 0:
                if (Operands.size() == 1)
                    throw EInvalidExpression(MsgMismatch);
                Reduce();
                continue; // the same character meets the new top
            case 1:
                Operators.pop_back();
                break;
            case 2:
                Operators.push_back({ch});
                break;
            default:
                break;
            }
        }
        ++i;
        ch = charAt(i);
    }

    // An operand left below the result (as in "5(3)") is ignored.
    long double value = 0;
    if (Operands.empty() || !TryStrToFloatDelphi(Operands.back().Text, value))
        return 0;
    return value;
}

QString TExpressionEnvaluator::EvaluateToStr()
{
    try {
        return FloatToStrGeneral(Evaluate());
    } catch (const EInvalidExpression &) {
        return QStringLiteral("N/A");
    }
}

QChar TExpressionEnvaluator::TopOperator() const
{
    return Operators.empty() ? QChar() : Operators.back().Op;
}

void TExpressionEnvaluator::Reduce()
{
    if (Operators.empty() || Operands.size() < 2)
        throw EInvalidExpression(MsgMismatch);
    const QChar op = Operators.back().Op;
    Operators.pop_back();
    const QString right = Operands.back().Text;
    Operands.pop_back();
    const QString left = Operands.back().Text;
    Operands.pop_back();
    Operands.push_back({Apply(left, op, right)});
}

QString TExpressionEnvaluator::Apply(const QString &Left, QChar Op, const QString &Right)
{
    return FloatToStrGeneral(ApplyNumbers(StrToFloatDelphi(Left), Op, StrToFloatDelphi(Right)));
}

double TExpressionEnvaluator::ApplyNumbers(long double l, QChar Op, long double r)
{
    long double v = 0;
    switch (Op.unicode()) {
    case '+':
        v = l + r;
        break;
    case '-':
        v = l - r;
        break;
    case '*':
        v = l * r;
        break;
    case '/':
        if (r == 0)
            throw EInvalidExpression(MsgDivisionByZero);
        v = l / r;
        break;
    case '^':
        v = power(l, r);
        break;
    default:
        break;
    }
    // Intermediate results are doubles written with 15 significant digits.
    const double rounded = static_cast<double>(v);
    if (!std::isfinite(rounded))
        throw EMathError("Floating point overflow");
    return rounded;
}

quint8 TExpressionEnvaluator::Relation(QChar Top, QChar Incoming)
{
    // 0 reduce, 1 drop the top, 2 push, 3/4/5 ignore the incoming character.
    const bool incomingOp = IsAddOp(Incoming) || IsMulOp(Incoming) || IsPowerOp(Incoming);
    const QChar open = QLatin1Char('(');
    const QChar close = QLatin1Char(')');
    if (IsAddOp(Top)) {
        if (IsAddOp(Incoming))
            return 0;
        if (IsMulOp(Incoming) || IsPowerOp(Incoming) || Incoming == open)
            return 2;
    } else if (IsMulOp(Top)) {
        if (IsAddOp(Incoming) || IsMulOp(Incoming))
            return 0;
        if (IsPowerOp(Incoming) || Incoming == open)
            return 2;
    } else if (IsPowerOp(Top)) {
        if (incomingOp)
            return 0;
        if (Incoming == open)
            return 2;
    } else if (Top == open) {
        if (incomingOp || Incoming == open)
            return 2;
        if (Incoming == close)
            return 1;
        if (Incoming == EndMark)
            return 5;
    } else if (Top == close) {
        if (incomingOp || Incoming == close || Incoming == EndMark)
            return 0;
        if (Incoming == open)
            return 4;
    } else if (Top == EndMark) {
        if (incomingOp || Incoming == open)
            return 2;
        if (Incoming == EndMark)
            return 1;
        if (Incoming == close)
            return 5;
    }
    return 3;
}

bool TExpressionEnvaluator::IsNumberChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

bool TExpressionEnvaluator::IsOperatorChar(QChar c)
{
    switch (c.unicode()) {
    case '(':
    case ')':
    case '*':
    case '+':
    case '#':
    case '-':
    case '/':
    case '^':
        return true;
    default:
        return false;
    }
}

bool TExpressionEnvaluator::IsAddOp(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

bool TExpressionEnvaluator::IsMulOp(QChar c)
{
    return c == QLatin1Char('*') || c == QLatin1Char('/');
}

bool TExpressionEnvaluator::IsPowerOp(QChar c)
{
    return c == QLatin1Char('^');
}

bool TExpressionEnvaluator::IsParen(QChar c)
{
    return c == QLatin1Char('(') || c == QLatin1Char(')');
}
