/*
 * Evaluates arithmetic expressions with + - * / ^ and parentheses using an operator stack and an
 * operand stack. The constructor appends an end mark and rewrites unary minuses; Evaluate then
 * scans the text once, and Relation decides from the operator on top and the incoming one whether
 * to push or to reduce first. Operands are kept as text, and each reduction writes its result back
 * as text with 15 significant digits, so rounding happens at every step. Malformed input is
 * reported by EInvalidExpression, which EvaluateToStr turns into "N/A".
 */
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
const char *const MsgBadNumber = "表达式错误：数值格式不正确！";

// Ends the text and also lies at the bottom of the operator stack; evaluation is over when the two
// meet.
constexpr QChar EndMark = QLatin1Char('#');

// Square-and-multiply: the loop runs once per bit of the exponent. For 2^10 (binary 1010) the
// result collects 2^2 and 2^8, giving 1024.
long double intPower(long double base, long long exponent)
{
    // Negating in unsigned arithmetic avoids signed overflow for the smallest long long.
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
    // Comes before the zero-base test, so that 0^0 gives 1 and not 0 or an error.
    if (exponent == 0)
        return 1;
    if (base == 0) {
        if (exponent > 0)
            return 0;
        // 0 to a negative power would be 1/0, hence the division message.
        throw EInvalidExpression(MsgDivisionByZero);
    }
    // Whole exponents must be handled before the sign test below, since a negative base is valid
    // for them: (-2)^3 is -8. The bound also keeps the cast within range.
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= INT_MAX)
        return intPower(base, static_cast<long long>(exponent));
    if (base < 0)
        throw EMathError("Invalid floating point operation");
    return std::exp(exponent * std::log(base));
}

bool isDecimalDigit(QChar c)
{
    // ASCII digits only; QChar::isDigit would accept digits of other scripts as well.
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// A number written with an exponent beyond MaxDecimalExponent (or with more exponent digits than
// an int holds) is out of range, refused before anything reads it.
void checkExponent(const QString &Number)
{
    qsizetype e = Number.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (e < 0)
        return;
    ++e;
    if (e < Number.size() && (Number.at(e) == QLatin1Char('+') || Number.at(e) == QLatin1Char('-')))
        ++e;
    // The sign has been skipped, so the limit holds for the size of the exponent in both
    // directions.
    const QString digits = Number.mid(e);
    // "1E2.5": the exponent is whole digits or the text is no number at all.
    if (std::any_of(digits.begin(), digits.end(), [](QChar c) { return !isDecimalDigit(c); }))
        throw EInvalidExpression(MsgBadNumber);
    // The length test comes first because toInt returns 0 for a number too big for int, which
    // would pass the limit. Nine digits always fit; leading zeros count towards them.
    if (digits.size() > 9 || digits.toInt() > MaxDecimalExponent)
        ThrowValueOutOfRange();
}

} // namespace

void ThrowValueOutOfRange()
{
    throw EInvalidExpression(MsgOutOfRange);
}

// The length is measured without the end mark. An overlong text is only noted here and refused by
// Evaluate, so construction does not throw for it.
TExpressionEnvaluator::TExpressionEnvaluator(const QString &Expression)
    : Text(Expression + EndMark)
    , TooLong(Expression.size() > MaxExpressionLength)
{
    if (!TooLong)
        Normalize();
}

// Puts the text into a form in which every minus has a left operand, as Reduce needs two. "-3+5"
// becomes "0-3+5", and "2*-3" becomes "02*(0-3)"; the added 0 leaves the value of a leading number
// unchanged.
void TExpressionEnvaluator::Normalize()
{
    // Only the end mark is there. It must stay alone, as Evaluate recognises an empty expression
    // by this size.
    if (Text.size() == 1)
        return;
    // A leading sign needs a left operand.
    if (Text.at(0) != QLatin1Char('('))
        Text.prepend(QLatin1Char('0'));

    // A minus that follows neither a number nor ")" is unary: "-3" becomes "(0-3)". Only the
    // number right after it is enclosed, so "-(" gives "(0-)" and fails later. A number may carry an
    // exponent ("1.5E-5"), whose sign is part of it.
    QString rebuilt;
    rebuilt.reserve(Text.size() + 8);
    int i = 0;
    bool afterOperand = false;
    while (i < Text.size()) {
        const QChar c = Text.at(i);
        if (IsNumberChar(c)) {
            // Taken whole, so that the minus in "1.5E-5" is not mistaken for an operator.
            const int j = NumberEnd(Text, i);
            rebuilt += Text.mid(i, j - i);
            i = j;
            afterOperand = true;
            continue;
        }
        if (c == QLatin1Char('-') && !afterOperand) {
            const int j = i + 1 < Text.size() && IsNumberChar(Text.at(i + 1)) ? NumberEnd(Text, i + 1) : i + 1;
            rebuilt += QStringLiteral("(0-") + Text.mid(i + 1, j - i - 1) + QLatin1Char(')');
            i = j;
            // The inserted text ends with ")", so a minus that follows is binary.
            afterOperand = true;
            continue;
        }
        rebuilt += c;
        // After any other character a minus is unary: in "2--3" the first is binary and the second
        // gives "(0-3)", which makes 5.
        afterOperand = c == QLatin1Char(')');
        ++i;
    }
    Text = rebuilt;
}

// For "2+3*4" the "*" is pushed over the "+" because it binds tighter; the end mark then reduces
// 3*4 to 12 and 2+12 to 14.
long double TExpressionEnvaluator::Evaluate()
{
    if (TooLong)
        throw EInvalidExpression(MsgTooLong);
    if (Text.size() == 1)
        throw EInvalidExpression(MsgEmpty);

    // Starting from empty stacks allows the same object to be evaluated again.
    Operators.clear();
    Operands.clear();
    Operators.push_back({EndMark});

    // Reading past the end keeps giving the end mark, so the loop can finish after the text is
    // used up.
    auto charAt = [this](int k) { return k < Text.size() ? Text.at(k) : EndMark; };
    int i = 0;
    QChar ch = charAt(0);
    while (!(ch == EndMark && TopOperator() == EndMark)) {
        if (IsNumberChar(ch)) {
            const int j = NumberEnd(Text, i);
            Operands.push_back({Text.mid(i, j - i)});
            // Checked as soon as the number is read, before any conversion sees the text.
            checkExponent(Operands.back().Text);
            i = j;
            ch = charAt(i);
            continue;
        }
        if (!IsOperatorChar(ch))
            throw EInvalidExpression(MsgIllegalChar);

        if (ch == QLatin1Char(')')) {
            // Reduces everything back to the matching "(". Meeting the end mark first means there
            // is none, as in "1)".
            while (TopOperator() != QLatin1Char('(')) {
                if (TopOperator() == EndMark)
                    throw EInvalidExpression(MsgParens);
                Reduce();
            }
            if (Operators.size() != 1)
                Operators.pop_back();
            // Catches "()", where the parentheses close with nothing in them.
            if (Operators.size() == 1 && Operands.empty())
                throw EInvalidExpression(MsgNoOperand);
        } else if (ch == EndMark) {
            // "(5" stops here as a mismatch, while "1+(2", with two operands, gets the parenthesis
            // message below.
            if (Operands.size() == 1 && Operators.size() > 1)
                throw EInvalidExpression(MsgMismatch);
            if (IsParen(TopOperator()))
                throw EInvalidExpression(MsgParens);
            while (!Operands.empty() && TopOperator() != EndMark) {
                // A "(" can come to light only after a reduction: "(5+1" first becomes 6 with "("
                // on top.
                if (IsParen(TopOperator()))
                    throw EInvalidExpression(MsgParens);
                Reduce();
            }
            // Operators left without operands would never be reduced.
            if (TopOperator() != EndMark)
                throw EInvalidExpression(MsgMismatch);
        } else {
            const QChar next = charAt(i + 1);
            // Refuses "2+*3", and also "5+", since the end mark counts as an operator character.
            // "2*-3" passes because Normalize has already put a "(" there.
            if ((IsAddOp(ch) || IsMulOp(ch) || IsPowerOp(ch)) && IsOperatorChar(next) && next != QLatin1Char('('))
                throw EInvalidExpression(MsgMismatch);
            switch (Relation(TopOperator(), ch)) {
            case 0:
                if (Operands.size() == 1)
                    throw EInvalidExpression(MsgMismatch);
                Reduce();
                // The index stays put. In "8-3-2" the second minus first reduces 8-3 to 5, then is
                // looked at again and pushed, giving 3.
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
    // The result is read back from its text. A lone number never went through Apply and is read as
    // written, not cut to 15 digits.
    if (Operands.empty() || !TryStrToFloatDelphi(Operands.back().Text, value))
        return 0;
    return value;
}

// "1/0" gives "N/A". EMathError, thrown for overflow or a fractional power of a negative base, is
// not caught and reaches the caller.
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
    // The null character matches no operator, parenthesis or end mark.
    return Operators.empty() ? QChar() : Operators.back().Op;
}

// Replaces the top two operands by their result. Callers make sure the top is an arithmetic
// operator, not a parenthesis or the end mark.
void TExpressionEnvaluator::Reduce()
{
    if (Operators.empty() || Operands.size() < 2)
        throw EInvalidExpression(MsgMismatch);
    const QChar op = Operators.back().Op;
    Operators.pop_back();
    // The right operand was pushed last and so comes off first; swapping the two would turn 8-3
    // into 3-8. The texts are copied because popping destroys the originals.
    const QString right = Operands.back().Text;
    Operands.pop_back();
    const QString left = Operands.back().Text;
    Operands.pop_back();
    Operands.push_back({Apply(left, op, right)});
}

// The detour through text is what limits each step to 15 digits: 1/3 becomes 0.333333333333333,
// and times 3 that gives 0.999999999999999, not 1.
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
    // Tested after narrowing, because a value that long double can hold may still be infinite as a
    // double.
    if (!std::isfinite(rounded))
        throw EMathError("Floating point overflow");
    return rounded;
}

// Precedence table. Operators of equal rank reduce, which makes them left-associative, "^"
// included: 2^3^2 is (2^3)^2 = 64. Evaluate handles ")" and the end mark in branches of its own
// before asking.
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
        // Nothing binds tighter than "^", so any operator after it reduces.
        if (incomingOp)
            return 0;
        if (Incoming == open)
            return 2;
    } else if (Top == open) {
        // An open parenthesis shields what lies below it, so even "+" is pushed.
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
    // Accepts several points, as in "1.2.3"; whether the text is a number is left to the
    // conversion.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

// Returns the index just past the number: 6 for "1.5E-5+2" from 0. Normalize and Evaluate both use
// it and so split the text alike.
int TExpressionEnvaluator::NumberEnd(const QString &Text, int Start)
{
    int j = Start;
    while (j < Text.size() && IsNumberChar(Text.at(j)))
        ++j;
    // Without leading digits or a point nothing is taken, so an "E" by itself is no number and
    // Evaluate refuses it as an illegal character.
    if (j == Start || j >= Text.size() || (Text.at(j) != QLatin1Char('E') && Text.at(j) != QLatin1Char('e')))
        return j;
    int k = j + 1;
    if (k < Text.size() && (Text.at(k) == QLatin1Char('+') || Text.at(k) == QLatin1Char('-')))
        ++k;
    const int digits = k;
    while (k < Text.size() && isDecimalDigit(Text.at(k)))
        ++k;
    // "1E" or "1E+" without digits: the letter is no part of the number.
    if (k == digits)
        return j;
    // Number characters right after the exponent ("1E2.5") belong to the same malformed number,
    // which the evaluation refuses whole rather than reading "1E2" and ".5" apart.
    while (k < Text.size() && IsNumberChar(Text.at(k)))
        ++k;
    return k;
}

// Whatever is neither this nor part of a number is refused by Evaluate, blanks included.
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

// A rank of its own above "*" and "/": 2*3^2 is 2*9 = 18.
bool TExpressionEnvaluator::IsPowerOp(QChar c)
{
    return c == QLatin1Char('^');
}

// On the operator stack this can only find "(", since ")" is never pushed.
bool TExpressionEnvaluator::IsParen(QChar c)
{
    return c == QLatin1Char('(') || c == QLatin1Char(')');
}
