#include "factor/factor_effects.h"

#include "analysis/delphi_format.h"
#include "analysis/expression_evaluator.h"
#include "factor/object_formula.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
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
// A plain decimal exactly: Units / 10^Scale.
struct TDecimal {
    __int128 Units = 0;
    int Scale = 0;
};

// The largest scale and magnitude of exact values taken: sums of them stay far inside __int128.
constexpr int MaxExactScale = 18;
constexpr double kPowersOfTen[MaxExactScale + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                                    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
constexpr int MaxExactDigits = 30;

// Digits with at most one point ("0120", "3.50") as an exact decimal; none for anything else.
std::optional<TDecimal> exactDecimal(QStringView Digits)
{
    TDecimal d;
    int significant = 0;
    bool point = false;
    for (QChar c : Digits) {
        if (c == u'.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (!isEffectDigit(c))
            return std::nullopt;
        if (point && ++d.Scale > MaxExactScale)
            return std::nullopt;
        if (significant > 0 || c != u'0')
            if (++significant > MaxExactDigits)
                return std::nullopt;
        d.Units = d.Units * 10 + (c.unicode() - u'0');
    }
    if (Digits.isEmpty())
        return std::nullopt;
    return d;
}

struct TPiece {
    long double Value = 0;
    qsizetype Length = 0; // of the evaluator's text
    bool Subtraction = false;
    std::optional<TDecimal> Exact; // the value as the text writes it, when it is a plain decimal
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
    piece.Exact = exactDecimal(number);
    if (minus < 0) {
        piece.Value = value;
        return piece;
    }
    long double left = 0;
    if (!lead.isEmpty() && !TryStrToFloatDelphi(lead.toString(), left))
        return std::nullopt;
    // Only "0 - x" is exact as written; another subtraction at the start is rounded first.
    if (piece.Exact && left == 0)
        piece.Exact->Units = -piece.Exact->Units;
    else
        piece.Exact.reset();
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

// A chain of sums with one operand replaced, in time independent of its length: when every
// number is a plain decimal and every step's exact result is far enough from zero, against what
// the step added, that the rounding of the operands cannot move its 15 digits, each rounded step
// gives the exact decimal sum, and so does the chain. The exact sums of the chain are kept, and
// for each replaced operand the steps after it are checked at once (the sums nearest to zero
// among them, by an index of the ranges each step needs its sum to stay out of). Where a step
// cannot be vouched for, Replaced gives nothing and the chain is run step by step.
class TExactSums {
public:
    TExactSums(const TChain &Chain, const QList<std::optional<TPiece>> &Newer) : m_last(Chain.last())
    {
        if (!Chain.Numeric || m_last < 1)
            return;
        for (QChar op : Chain.Ops)
            if (op != u'+' && op != u'-')
                return;
        // One scale for every number of the chain and of the rows.
        for (const TPiece &p : Chain.Pieces) {
            if (!p.Exact)
                return;
            m_scale = std::max(m_scale, p.Exact->Scale);
        }
        for (const std::optional<TPiece> &p : Newer)
            if (p && p->Exact)
                m_scale = std::max(m_scale, p->Exact->Scale);
        m_signs.resize(size_t(m_last) + 1, 1);
        for (int i = 1; i <= m_last; ++i)
            m_signs[size_t(i)] = Chain.Ops[size_t(i - 1)] == u'-' ? -1 : 1;
        // Exact partial sums, and whether each step of the chain as it stands gives its sum.
        m_sums.resize(size_t(m_last) + 1);
        m_reach.resize(size_t(m_last) + 1);
        __int128 sum = 0;
        for (int i = 0; i <= m_last; ++i) {
            const std::optional<__int128> v = scaled(*Chain.Pieces[size_t(i)].Exact);
            if (!v)
                return;
            m_values.push_back(*v);
            sum += m_signs[size_t(i)] * *v;
            m_sums[size_t(i)] = sum;
            m_reach[size_t(i)] = i == 0 || (m_reach[size_t(i - 1)] && safeStep(sum, *v));
        }
        // The steps after each operand: the range of their sums, and the zones to keep out of.
        m_highest.resize(size_t(m_last) + 2, std::numeric_limits<__int128>::min());
        m_lowest.resize(size_t(m_last) + 2, std::numeric_limits<__int128>::max());
        for (int i = m_last; i >= 1; --i) {
            m_highest[size_t(i)] = std::max(m_highest[size_t(i + 1)], m_sums[size_t(i)]);
            m_lowest[size_t(i)] = std::min(m_lowest[size_t(i + 1)], m_sums[size_t(i)]);
        }
        // A step i is vouched for while the shift d keeps |sum_i + d| at its margin or beyond:
        // d outside the open zone (-sum_i - margin_i, -sum_i + margin_i).
        for (int i = 1; i <= m_last; ++i)
            m_zoneStarts.push_back(-m_sums[size_t(i)] - margin(m_values[size_t(i)]));
        std::sort(m_zoneStarts.begin(), m_zoneStarts.end());
        m_zoneStarts.erase(std::unique(m_zoneStarts.begin(), m_zoneStarts.end()), m_zoneStarts.end());
        m_tree.assign(m_zoneStarts.size() + 1, std::numeric_limits<__int128>::min());
        m_added = m_last + 1;
        m_ok = true;
    }

    // The chain's value with operand K replaced by Piece, when every step is vouched for. Calls
    // come with K falling (or equal): the index holds the steps after K.
    std::optional<long double> Replaced(int K, const TPiece &Piece)
    {
        if (!m_ok || !Piece.Exact || (K > 0 && !m_reach[size_t(K - 1)]))
            return std::nullopt;
        while (m_added > K + 1)
            addZone(--m_added);
        const std::optional<__int128> v = scaled(*Piece.Exact);
        if (!v)
            return std::nullopt;
        const __int128 shift = m_signs[size_t(K)] * (*v - m_values[size_t(K)]);
        if (K > 0 && !safeStep(m_sums[size_t(K)] + shift, *v))
            return std::nullopt;
        if (K < m_last) {
            if (!inRange(m_highest[size_t(K + 1)] + shift) || !inRange(m_lowest[size_t(K + 1)] + shift))
                return std::nullopt;
            if (inZone(shift))
                return std::nullopt;
        }
        const __int128 result = m_sums[size_t(m_last)] + shift;
        // Below 10^15 units the quotient is the double nearest the decimal; rounded as a step is.
        return GeneralFloatValue(double(result) / kPowersOfTen[size_t(m_scale)]);
    }

private:
    static constexpr __int128 Limit = __int128(1000000000000000LL); // 10^15: fifteen digits

    static bool inRange(__int128 Units) { return Units < Limit && Units > -Limit; }
    static __int128 magnitude(__int128 V) { return V < 0 ? -V : V; }
    // How far a sum must stay from zero, against the operand its step added: the operands'
    // rounding (a few parts in 10^19 of each) must stay far below the fifteenth digit of the sum.
    static __int128 margin(__int128 Operand) { return magnitude(Operand) / 128 + 1; }
    static bool safeStep(__int128 Sum, __int128 Operand) { return inRange(Sum) && magnitude(Sum) >= margin(Operand); }

    std::optional<__int128> scaled(const TDecimal &D) const
    {
        __int128 v = D.Units;
        for (int s = D.Scale; s < m_scale; ++s)
            v *= 10;
        if (magnitude(v) >= Limit * 100)
            return std::nullopt; // no sum of it could keep fifteen digits
        return v;
    }

    // The zone of step I joins the index: by its start, the largest end among starts up to it.
    void addZone(int I)
    {
        const __int128 start = -m_sums[size_t(I)] - margin(m_values[size_t(I)]);
        const __int128 end = -m_sums[size_t(I)] + margin(m_values[size_t(I)]);
        const size_t at = size_t(std::lower_bound(m_zoneStarts.begin(), m_zoneStarts.end(), start) - m_zoneStarts.begin());
        for (size_t i = at + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] = std::max(m_tree[i], end);
    }

    // Whether Shift lies inside the zone of a step in the index (on its edge the step is safe).
    bool inZone(__int128 Shift) const
    {
        __int128 end = std::numeric_limits<__int128>::min();
        const size_t below = size_t(std::lower_bound(m_zoneStarts.begin(), m_zoneStarts.end(), Shift) - m_zoneStarts.begin());
        for (size_t i = below; i > 0; i -= i & (~i + 1))
            end = std::max(end, m_tree[i]);
        return end > Shift;
    }

    int m_last = 0;
    int m_scale = 0;
    bool m_ok = false;
    std::vector<int> m_signs;
    std::vector<__int128> m_values; // each operand, scaled
    std::vector<__int128> m_sums;   // the exact sum up to each operand
    std::vector<bool> m_reach;      // every step up to the operand gives its exact sum
    std::vector<__int128> m_highest, m_lowest; // of the sums from the operand to the end
    std::vector<__int128> m_zoneStarts;
    std::vector<__int128> m_tree; // largest zone end by zone start, a Fenwick tree
    int m_added = 0;              // the zones of the steps from here to the end are in the index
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

    QList<std::optional<TPiece>> newer;
    newer.reserve(Newer.size());
    for (int r = 0; r < Newer.size(); ++r)
        newer << readPiece(Newer.at(r), std::min(r, last) == 0);
    TExactSums sums(chain, newer);

    QStringList effects(Newer.size());
    for (int r = int(Newer.size()) - 1; r >= 0; --r) {
        const int k = std::min(r, last);
        const std::optional<TPiece> &piece = newer.at(r);
        if (!piece || (k == 0 && chain.startsProduct(*piece))) {
            effects[r] = effectByText(Compare, chain.Ends, k, Newer.at(r));
            continue;
        }
        if (k >= int(before.size()) || chain.Length - chain.Pieces[size_t(k)].Length + piece->Length > MaxExpressionLength) {
            effects[r] = FloatToStrGeneral(0);
            continue;
        }
        if (const std::optional<long double> value = sums.Replaced(k, *piece)) {
            effects[r] = effectText(*value);
            continue;
        }
        try {
            TChainState state = before[size_t(k)];
            state.take(chain.opBefore(k), piece->Value);
            for (int i = k + 1; i <= last; ++i)
                state.take(chain.opBefore(i), chain.Pieces[size_t(i)].Value);
            effects[r] = effectText(state.result());
        } catch (const std::exception &) {
            effects[r] = FloatToStrGeneral(0);
        }
    }
    return effects;
}
