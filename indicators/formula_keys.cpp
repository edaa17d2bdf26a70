/*
 * Builds two texts in step, a shown formula and a coded one, from single key presses. Each key
 * method looks at the last character of the coded text to decide whether the key fits, then goes
 * through append or appendPower, so the two texts grow together though they differ in content. The
 * bracket counters are kept beside the texts and are compared by closeBracket and completeness. A
 * key that does not fit is either dropped silently or answered with a refusal, which
 * FormulaRefusalText turns into a message.
 */
#include "indicators/formula_keys.h"

#include "analysis/delphi_format.h"

#include <cmath>

namespace {

// A count or fraction the evaluators must read as a number.
QString asConstant(const QString &Number)
{
    // "12" becomes "012" and ".5" becomes "0.5", while "2" and "0.25" stay as they are.
    return Number.size() > 1 && !Number.startsWith(u'0') ? u'0' + Number : Number;
}

} // namespace

QString FormulaRefusalText(TFormulaRefusal Refusal)
{
    switch (Refusal) {
    case TFormulaRefusal::MissingOperator: return QStringLiteral("缺少运算符");
    case TFormulaRefusal::Brackets: return QStringLiteral("运算符不匹配！");
    case TFormulaRefusal::IllegalCount: return QStringLiteral("在你输入的数据中出显了非法字符，请重输！");
    case TFormulaRefusal::Empty: return QStringLiteral("请先定义公式！");
    case TFormulaRefusal::Incomplete: return QStringLiteral("公式不完整！");
    case TFormulaRefusal::None: break;
    }
    return {};
}

bool IsCountText(const QString &Count)
{
    // An empty text passes, and so does "1.2.3": callers test for emptiness first, and root still
    // parses the number.
    for (QChar c : Count)
        if (!(c == u'.' || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

void TFormulaKeys::append(const QString &Shown, const QString &Coded)
{
    m_shown += Shown;
    m_code += Coded;
}

bool TFormulaKeys::operandAllowed() const
{
    const QChar c = last();
    return c.isNull() || isOperator(c) || c == u'(';
}

TFormulaRefusal TFormulaKeys::addOperand(const QString &ShownText, const QString &CodedText)
{
    if (!operandAllowed())
        return TFormulaRefusal::MissingOperator;
    append(ShownText, CodedText);
    return TFormulaRefusal::None;
}

void TFormulaKeys::addOperator(QChar Operator)
{
    // A second operator is dropped, not exchanged: "+" followed by "*" leaves "+".
    if (!m_shown.isEmpty() && !isOperator(last()))
        append(QString(Operator), QString(Operator));
}

void TFormulaKeys::openBracket()
{
    const QChar c = last();
    if (c.isNull() || isOperator(c)) {
        append(QStringLiteral("("), QStringLiteral("("));
        ++m_open;
    }
}

TFormulaRefusal TFormulaKeys::closeBracket()
{
    const QChar c = last();
    // Refusing right after "(" keeps an empty pair out of the formula.
    if (isOperator(c) || c == u'(' || m_open <= m_close)
        return TFormulaRefusal::Brackets;
    ++m_close;
    if (!m_shown.isEmpty())
        append(QStringLiteral(")"), QStringLiteral(")"));
    return TFormulaRefusal::None;
}

void TFormulaKeys::appendPower(const QString &Shown, const QString &Coded, bool Enclose)
{
    // Only the coded text is wrapped, and this pair is left out of m_open and m_close because it
    // balances itself.
    if (Enclose)
        m_code = u'(' + m_code + u')';
    append(Shown, Coded);
}

void TFormulaKeys::square(bool Enclose)
{
    const QChar c = last();
    if (!m_code.endsWith(QStringLiteral("^2")) && !isOperator(c) && c != u'(')
        appendPower(QStringLiteral("^2"), QStringLiteral("^2"), Enclose);
}

bool TFormulaKeys::powerAllowed() const
{
    const QChar c = last();
    return c != u'^' && !isOperator(c) && c != u'(';
}

TFormulaRefusal TFormulaKeys::power(const QString &Count, bool Enclose)
{
    if (!powerAllowed() || Count.isEmpty())
        return TFormulaRefusal::None;
    if (!IsCountText(Count))
        return TFormulaRefusal::IllegalCount;
    appendPower(u'^' + Count, u'^' + asConstant(Count), Enclose);
    return TFormulaRefusal::None;
}

void TFormulaKeys::squareRoot(bool Enclose)
{
    if (powerAllowed())
        appendPower(QStringLiteral("^(1/2)"), QStringLiteral("^(1/2)"), Enclose);
}

void TFormulaKeys::digit(QChar Key)
{
    const QChar c = last();
    const bool inNumber = c == u'.' || (c >= u'0' && c <= u'9');
    // Keys 1 and 2 after an operator show "12" and code "012": the marker goes in once, before the
    // first digit.
    append(QString(Key), inNumber ? QString(Key) : u'0' + QString(Key));
}

TFormulaRefusal TFormulaKeys::root(const QString &Count, const QString &NumberFormat, bool Enclose)
{
    if (!powerAllowed() || Count.isEmpty())
        return TFormulaRefusal::None;
    if (!IsCountText(Count))
        return TFormulaRefusal::IllegalCount;
    long double n = 0;
    // This must come before the divisions below, which need a nonzero n.
    if (!TryStrToFloatDelphi(Count, n) || n == 0)
        return TFormulaRefusal::None;
    const long double hundredth = 100.0L / n;
    // n = 4 gives 25, a whole number, so 1/n is coded as "0.25" with two decimals. n = 3 gives
    // 33.33…, so six decimals are used and the code gets "0.333333".
    const bool whole = hundredth - std::floor(hundredth) <= 0.01L;
    const QString pattern = !whole                ? QStringLiteral("%18.6f")
                            : NumberFormat.isEmpty() ? QStringLiteral("%18.2f")
                                                     : NumberFormat;
    const QString fraction = FormatDelphi(pattern, 1.0L / n).trimmed();
    appendPower(QStringLiteral("^(1/") + Count + u')', u'^' + asConstant(fraction), Enclose);
    return TFormulaRefusal::None;
}

void TFormulaKeys::clear()
{
    m_shown.clear();
    m_code.clear();
    m_open = 0;
    m_close = 0;
}

TFormulaRefusal TFormulaKeys::completeness(bool OperatorEnd) const
{
    if (m_code.isEmpty())
        return TFormulaRefusal::Empty;
    // Brackets are judged before the ending, so "(a+" reports Brackets even with OperatorEnd.
    if (m_open != m_close)
        return TFormulaRefusal::Brackets;
    if (OperatorEnd && isOperator(last()))
        return TFormulaRefusal::Incomplete;
    return TFormulaRefusal::None;
}
