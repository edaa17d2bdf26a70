#pragma once

// A formula clicked together key by key: the text a person reads and, beside it, the coded
// formula the evaluators read. Operands are appended whole; operators, brackets, powers and roots
// follow the rules of the keys. Counts of powers and roots longer than one character get the
// constant marker "0" in the coded text, so that no evaluator takes them for an item.

#include <QString>

enum class TFormulaRefusal {
    None,
    MissingOperator,   // an operand right after an operand
    Brackets,          // a closing bracket without its opening one, or an unbalanced formula
    IllegalCount,      // a power or root count with other characters than digits and "."
    Empty,             // nothing to store
    Incomplete,        // a formula that ends with an operator
};

// The message of a refusal ("缺少运算符", "运算符不匹配！", …); empty for None.
QString FormulaRefusalText(TFormulaRefusal Refusal);

class TFormulaKeys {
public:
    const QString &Shown() const { return m_shown; }
    const QString &Code() const { return m_code; }
    int OpenBrackets() const { return m_open; }
    int CloseBrackets() const { return m_close; }

    // Whether an operand may follow now (at the start, after an operator or an opening bracket).
    bool operandAllowed() const;
    // An operand: its visible text and its coded token.
    TFormulaRefusal addOperand(const QString &ShownText, const QString &CodedText);
    // "+", "-", "*" or "/"; nothing after another operator or on an empty formula.
    void addOperator(QChar Operator);
    // Only at the start or after an operator.
    void openBracket();
    TFormulaRefusal closeBracket();
    // The power keys. With Enclose the coded text so far is put in brackets first (an indicator's
    // formula inlined last is raised as a whole); the shown text is not.
    // "^2", unless the formula ends with it.
    void square(bool Enclose = false);
    // Whether a power or a root may follow now.
    bool powerAllowed() const;
    // Count: the text typed for n; an empty text adds nothing.
    TFormulaRefusal power(const QString &Count, bool Enclose = false);
    void squareRoot(bool Enclose = false);
    // The coded text gets 1 ÷ n written with NumberFormat (six decimals when 100 ÷ n has a
    // fractional part above 0.01); n of 0, or no number at all, adds nothing.
    TFormulaRefusal root(const QString &Count, const QString &NumberFormat, bool Enclose = false);
    // A digit key ("0" to "9" or "."): a new number opens with the constant marker.
    void digit(QChar Key);
    // Empties both texts and the bracket counts.
    void clear();
    // Why the formula cannot be stored: empty, or brackets not balanced; with OperatorEnd also a
    // formula that ends with an operator.
    TFormulaRefusal completeness(bool OperatorEnd = false) const;

private:
    QChar last() const { return m_code.isEmpty() ? QChar() : m_code.back(); }
    static bool isOperator(QChar c) { return c == u'+' || c == u'-' || c == u'*' || c == u'/'; }
    void append(const QString &Shown, const QString &Coded);
    void appendPower(const QString &Shown, const QString &Coded, bool Enclose);

    QString m_shown;
    QString m_code;
    int m_open = 0;
    int m_close = 0;
};

// Whether every character of a count is a digit or ".".
bool IsCountText(const QString &Count);
