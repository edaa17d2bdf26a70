#pragma once

// Evaluator of the arithmetic texts that indicator formulas turn into once their item tokens are
// replaced by values: decimal numbers (with an exponent, "1.5E-5" or "2e3", wherever a number may
// stand), + - * / ^ and parentheses. A two-stack operator-precedence
// parser over the characters; intermediate results travel as number texts in the general float
// format, so every intermediate value carries at most 15 significant digits.

#include <QChar>
#include <QString>

#include <stdexcept>
#include <vector>

// A malformed expression; the message is the text shown to the user.
class EInvalidExpression : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Past 1E±4931 the extended type holds no normal number (the text reader refuses the rest): a
// number written with a longer exponent is refused before it is written out as digits (which
// would ask for gigabytes).
inline constexpr int MaxDecimalExponent = 4931;
// Longer texts are refused: thousands of operands, each valued to a few dozen characters, stay
// far below it, so only a planted or damaged text is longer.
inline constexpr int MaxExpressionLength = 65536;
// EInvalidExpression for a number beyond MaxDecimalExponent.
[[noreturn]] void ThrowValueOutOfRange();

class TExpressionEnvaluator {
public:
    explicit TExpressionEnvaluator(const QString &Expression);

    // The value. Throws EInvalidExpression for malformed text (a number whose exponent is not whole
    // digits among it), a text longer than
    // MaxExpressionLength, a number beyond MaxDecimalExponent or a division by zero; number texts
    // that are no numbers throw EConvertError, and overflow or a negative base with a fractional
    // power throws EMathError.
    long double Evaluate();

    // The value in the general float format, or "N/A" for an EInvalidExpression; other exceptions
    // pass to the caller.
    QString EvaluateToStr();

    // The normalised expression, always ending in "#".
    const QString &NormalizedText() const { return Text; }

    // One operation of Evaluate on two operand values, before its result is written as text (and
    // read back, GeneralFloatValue): a division by zero throws EInvalidExpression, an overflow or
    // a negative base with a fractional power EMathError.
    static double ApplyNumbers(long double Left, QChar Op, long double Right);

private:
    struct TOperand {
        QString Text;
    };
    struct TOperator {
        QChar Op;
    };

    void Normalize();
    void Reduce();
    QChar TopOperator() const;
    static QString Apply(const QString &Left, QChar Op, const QString &Right);
    static quint8 Relation(QChar Top, QChar Incoming);
    static bool IsNumberChar(QChar c);
    // The end of the number starting at Start: digits and points, then an exponent "E" or "e" with
    // an optional sign and at least one digit, and any number characters after it (a malformed
    // number such as "1E2.5", which Evaluate refuses).
    static int NumberEnd(const QString &Text, int Start);
    static bool IsOperatorChar(QChar c);
    static bool IsAddOp(QChar c);
    static bool IsMulOp(QChar c);
    static bool IsPowerOp(QChar c);
    static bool IsParen(QChar c);

    std::vector<TOperator> Operators;
    std::vector<TOperand> Operands;
    QString Text;
    bool TooLong = false;
};
