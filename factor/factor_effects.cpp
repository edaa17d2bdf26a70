#include "factor/factor_effects.h"

#include "analysis/delphi_format.h"
#include "analysis/expression_evaluator.h"
#include "factor/object_formula.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

namespace {

bool isEffectDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isEffectNumberChar(QChar c)
{
    return isEffectDigit(c) || c == u'.';
}

bool isMultiplication(QChar c)
{
    return c == u'*' || c == u'/';
}

// The first of + - * / ( ) at or after From that directly follows a digit, -1 when none.
qsizetype nextOperandEnd(const QString &Text, qsizetype From)
{
    for (qsizetype i = std::max<qsizetype>(From, 1); i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        const bool ender = c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'(' || c == u')';
        if (ender && isEffectDigit(Text.at(i - 1)))
            return i;
    }
    return -1;
}

// Where the operands of a valued formula end, one scan after the other as the effects take them.
std::vector<qsizetype> operandEnds(const QString &Compare)
{
    std::vector<qsizetype> ends;
    for (qsizetype s = 0;;) {
        const qsizetype end = nextOperandEnd(Compare, s == 0 ? FirstOperandScan : s);
        if (end < 0)
            return ends;
        ends.push_back(end);
        s = end + 1;
    }
}

// One operand of the chain as the evaluator sees it. A leading minus is either a sign (the value
// in brackets, "(0-x)") or, at the very start of the text, a subtraction from the zero put in
// front of it: then the operand is a unit only when + or - follows it.
struct TPiece {
    long double Value = 0;
    qsizetype Length = 0; // of the evaluator's text
    bool Subtraction = false;
};

std::optional<TPiece> readPiece(const QString &Text, bool First)
{
    QString text;
    try {
        text = ExpressionEvaluatorInput(Text);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    const qsizetype minus = text.indexOf(u'-');
    const QStringView lead = QStringView(text).left(minus < 0 ? 0 : minus);
    const QStringView number = QStringView(text).mid(minus < 0 ? 0 : minus + 1);
    if (number.isEmpty() || !std::all_of(number.begin(), number.end(), isEffectNumberChar)
        || !std::all_of(lead.begin(), lead.end(), isEffectNumberChar) || (!First && !lead.isEmpty()))
        return std::nullopt;
    long double value = 0;
    if (!TryStrToFloatDelphi(number.toString(), value))
        return std::nullopt;
    TPiece piece;
    piece.Length = text.size();
    if (minus < 0) {
        piece.Value = value;
        return piece;
    }
    long double left = 0;
    if (!lead.isEmpty() && !TryStrToFloatDelphi(lead.toString(), left))
        return std::nullopt;
    try {
        piece.Value = GeneralFloatValue(TExpressionEnvaluator::ApplyNumbers(left, u'-', value));
    } catch (const std::exception &) {
        return std::nullopt;
    }
    piece.Subtraction = First;
    return piece;
}

long double applyRounded(long double Left, QChar Op, long double Right)
{
    return GeneralFloatValue(TExpressionEnvaluator::ApplyNumbers(Left, Op, Right));
}

// The evaluator's order on a chain: products first, then sums, each from the left, every step
// rounded as its text would be.
struct TChainState {
    long double Sum = 0;
    long double Term = 0;
    bool HasSum = false;
    QChar SumOp;

    void take(QChar Op, long double Value)
    {
        if (Op.isNull()) {
            Term = Value;
        } else if (isMultiplication(Op)) {
            Term = applyRounded(Term, Op, Value);
        } else {
            Sum = HasSum ? applyRounded(Sum, SumOp, Term) : Term;
            HasSum = true;
            SumOp = Op;
            Term = Value;
        }
    }
    long double result() const { return HasSum ? applyRounded(Sum, SumOp, Term) : Term; }
};

QString effectText(long double Value)
{
    return FloatToStrGeneral(RoundedExpressionValue(Value));
}

// The effect of a row whose operand is the k-th (the last for rows past it), as text.
QString effectByText(const QString &Compare, const std::vector<qsizetype> &Ends, int K, const QString &Newer)
{
    const qsizetype start = K == 0 ? 0 : Ends[size_t(K - 1)] + 1;
    if (K >= int(Ends.size()))
        return FloatToStrGeneral(EvaluateExpression(Compare.left(start) + Newer));
    return FloatToStrGeneral(EvaluateExpression(Compare.left(start) + Newer + Compare.mid(Ends[size_t(K)])));
}

QStringList effectsByText(const QString &Compare, const std::vector<qsizetype> &Ends, const QStringList &Newer)
{
    QStringList effects;
    for (int r = 0; r < Newer.size(); ++r)
        effects << effectByText(Compare, Ends, std::min(r, int(Ends.size())), Newer.at(r));
    return effects;
}

} // namespace

QStringList FactorEffectsByText(const QString &Compare, const QStringList &Newer)
{
    return effectsByText(Compare, operandEnds(Compare), Newer);
}

namespace {

// A valued formula read once: its operands, the operators between them and whether the numbers
// can take it (a chain of numbers and + - * /).
struct TChain {
    std::vector<qsizetype> Ends;
    std::vector<QChar> Ops; // Ops[k - 1] stands before operand k
    std::vector<TPiece> Pieces;
    qsizetype Length = 0;   // of the evaluator's text
    bool Numeric = false;

    explicit TChain(const QString &Text) : Ends(operandEnds(Text))
    {
        Length = last();
        for (int k = 0; k <= last(); ++k) {
            const qsizetype from = k == 0 ? 0 : Ends[size_t(k - 1)] + 1;
            const qsizetype to = k == last() ? Text.size() : Ends[size_t(k)];
            const std::optional<TPiece> piece = readPiece(Text.mid(from, to - from), k == 0);
            if (!piece)
                return;
            Pieces.push_back(*piece);
            Length += piece->Length;
            if (k < last()) {
                const QChar op = Text.at(to);
                if (op == u'(' || op == u')')
                    return;
                Ops.push_back(op);
            }
        }
        Numeric = !startsProduct(Pieces[0]);
    }

    int last() const { return int(Ends.size()); }
    QChar opBefore(int k) const { return k == 0 ? QChar() : Ops[size_t(k - 1)]; }
    // A subtraction at the start is a unit of its own only when a sum follows.
    bool startsProduct(const TPiece &First) const { return First.Subtraction && last() > 0 && isMultiplication(Ops[0]); }
};

} // namespace

long double ValuedFormulaValue(const QString &Valued)
{
    const TChain chain(Valued);
    if (!chain.Numeric)
        return EvaluateExpression(Valued);
    if (chain.Length > MaxExpressionLength)
        return 0;
    try {
        TChainState state;
        for (int k = 0; k <= chain.last(); ++k)
            state.take(chain.opBefore(k), chain.Pieces[size_t(k)].Value);
        return RoundedExpressionValue(state.result());
    } catch (const std::exception &) {
        return 0;
    }
}

QStringList FactorEffects(const QString &Compare, const QStringList &Newer)
{
    const TChain chain(Compare);
    if (!chain.Numeric)
        return effectsByText(Compare, chain.Ends, Newer);
    const int last = chain.last();

    // The state before each operand; from the first step that fails on, none.
    std::vector<TChainState> before;
    before.reserve(chain.Pieces.size());
    try {
        TChainState state;
        for (int k = 0; k <= last; ++k) {
            before.push_back(state);
            state.take(chain.opBefore(k), chain.Pieces[size_t(k)].Value);
        }
    } catch (const std::exception &) {
    }

    QStringList effects;
    effects.reserve(Newer.size());
    for (int r = 0; r < Newer.size(); ++r) {
        const int k = std::min(r, last);
        const std::optional<TPiece> newer = readPiece(Newer.at(r), k == 0);
        if (!newer || (k == 0 && chain.startsProduct(*newer))) {
            effects << effectByText(Compare, chain.Ends, k, Newer.at(r));
            continue;
        }
        if (k >= int(before.size()) || chain.Length - chain.Pieces[size_t(k)].Length + newer->Length > MaxExpressionLength) {
            effects << FloatToStrGeneral(0);
            continue;
        }
        try {
            TChainState state = before[size_t(k)];
            state.take(chain.opBefore(k), newer->Value);
            for (int i = k + 1; i <= last; ++i)
                state.take(chain.opBefore(i), chain.Pieces[size_t(i)].Value);
            effects << effectText(state.result());
        } catch (const std::exception &) {
            effects << FloatToStrGeneral(0);
        }
    }
    return effects;
}
