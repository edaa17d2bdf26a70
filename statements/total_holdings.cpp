#include "statements/total_holdings.h"

#include "statements/total_rules.h"

#include "analysis/derived_rows.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace statements {

const PlacedTotals &placedTotals(StatementFormat Format, StatementKind Kind)
{
    static const std::array<PlacedTotals, 6> sets = [] {
        std::array<PlacedTotals, 6> out;
        for (const StatementKind k : {StatementKind::BalanceSheet, StatementKind::IncomeStatement, StatementKind::CashFlow})
            for (const StatementFormat f : {StatementFormat::New, StatementFormat::Old}) {
                PlacedTotals &p = out[size_t(int(k) * 2 + (f == StatementFormat::New ? 0 : 1))];
                QHash<QString, int> place;
                const auto placeOf = [&](const QString &Code) {
                    auto at = place.constFind(Code);
                    if (at == place.cend()) {
                        at = place.insert(Code, int(p.Codes.size()));
                        p.Codes << Code;
                        p.Formulas << QList<QList<int>>{};
                        p.Signs << QList<QList<int>>{};
                    }
                    return *at;
                };
                for (const Formula &formula : totalRuleSet(f, k).formulas()) {
                    QList<int> terms, signs;
                    for (const Term &t : formula.terms) {
                        terms << placeOf(t.code);
                        signs << t.sign;
                    }
                    const int target = placeOf(formula.target);
                    if (p.Formulas[target].isEmpty())
                        p.Totals << target;
                    p.Formulas[target] << terms;
                    p.Signs[target] << signs;
                }
            }
        return out;
    }();
    return sets[size_t(int(Kind) * 2 + (Format == StatementFormat::New ? 0 : 1))];
}

namespace {

constexpr qint64 kRoundingFen = Amount::FenPerWanYuan / 200;

// Within the rounding of the figures summed (a hundredth of a 万元 each, as most sheets give them) a
// sum of Figures figures in fen comes to a total.
bool withinRounding(qint64 Sum, qint64 Total, qint64 Figures)
{
    return std::abs(Sum - Total) <= kRoundingFen * (Figures + 1);
}

// A formula of a stored total summed over what the period holds: a total without a row as its items
// make it up, a line without a number and an item without a row as 0, each noted with the totals
// without a row it was met through.
struct Walk {
    bool Record = true; // whether the blanks and items without a row are noted
    qint64 Fen = 0;
    int Figures = 0;
    struct Met {
        int At;
        std::vector<int> Through; // totals without a row on the way down
    };
    std::vector<Met> Blanks, Rowless;
};

// A set of own lines whose figures come to Rest with the Figures summed before them, none of the
// lines Skip marks; the smallest sets first. Empty where none does.
std::vector<int> linesMakingUp(const QList<TOwnLine> &Lines, const std::vector<bool> &Skip, qint64 Rest, int Figures)
{
    std::vector<int> open;
    for (int i = 0; i < int(Lines.size()); ++i)
        if (!Skip[size_t(i)])
            open.push_back(i);
    const auto within = [&](qint64 Sum, size_t Count) {
        return withinRounding(Sum, Rest, Figures + qint64(Count));
    };
    for (const int i : open)
        if (within(Lines[i].Figure.fen(), 1))
            return {i};
    // Larger sets by a bounded search: a sheet may hold many own lines.
    std::vector<int> chosen;
    long budget = 200000;
    const auto search = [&](const auto &Self, size_t From, qint64 Sum) -> bool {
        if (chosen.size() >= 2 && within(Sum, chosen.size()))
            return true;
        for (size_t i = From; i < open.size() && budget > 0; ++i, --budget) {
            chosen.push_back(open[i]);
            if (Self(Self, i + 1, Sum + Lines[open[i]].Figure.fen()))
                return true;
            chosen.pop_back();
        }
        return false;
    };
    if (search(search, 0, 0))
        return chosen;
    return {};
}

} // namespace

bool DerivedOverRowless(StatementKind Kind, StatementFormat Format, const QString &Code,
                        const std::function<bool(const QString &)> &HasRow)
{
    if (Kind == StatementKind::CashFlow)
        return false;
    const TDerivedRowRule *rule = DerivedRowRuleOf(Code, Kind == StatementKind::BalanceSheet ? 0 : 1);
    if (!rule)
        return false;
    const TotalRuleSet &rules = totalRuleSet(Format, Kind);
    QList<std::pair<QString, int>> sources = rule->Sources;
    std::sort(sources.begin(), sources.end());
    bool matches = false;
    for (const qsizetype at : rules.formulasWriting(Code)) {
        QList<std::pair<QString, int>> terms;
        for (const Term &t : rules.formulas()[at].terms)
            terms << std::pair{t.code, t.sign};
        std::sort(terms.begin(), terms.end());
        matches = matches || terms == sources;
    }
    return matches && std::any_of(sources.cbegin(), sources.cend(), [&](const auto &S) { return !HasRow(S.first); });
}

TTotalHoldings ReadTotalHoldings(StatementKind Kind, StatementFormat Format, const TPeriodCells &Cells)
{
    const PlacedTotals &rules = placedTotals(Format, Kind);
    std::vector<std::optional<TItemCell>> cells(size_t(rules.Codes.size())); // each code looked up once
    const auto cellOf = [&](int At) -> const TItemCell & {
        std::optional<TItemCell> &known = cells[size_t(At)];
        if (!known)
            known = Cells.Cell(rules.Codes[At]);
        return *known;
    };
    const auto hasRow = [&](int At) { return cellOf(At).Row; };
    std::vector<int> through;
    const auto walk = [&](const auto &Self, int Total, qsizetype Formula, int Sign, Walk &Out) -> void {
        const QList<int> &terms = rules.Formulas[Total][Formula];
        const QList<int> &signs = rules.Signs[Total][Formula];
        for (qsizetype i = 0; i < terms.size(); ++i) {
            const int t = terms[i];
            const TItemCell &cell = cellOf(t);
            if (cell.Figure) {
                Out.Fen += Sign * signs[i] * cell.Figure->fen();
                ++Out.Figures;
                continue;
            }
            if (cell.Row) {
                if (Out.Record)
                    Out.Blanks.push_back({t, through});
                continue;
            }
            const QList<QList<int>> &below = rules.Formulas[t];
            if (below.isEmpty() || through.size() >= 8) {
                if (Out.Record)
                    Out.Rowless.push_back({t, through});
                continue;
            }
            // A total of several formulas is made up by the first one that sums a row.
            qsizetype by = 0;
            for (qsizetype f = 0; f < below.size(); ++f)
                if (std::any_of(below[f].cbegin(), below[f].cend(), hasRow)) {
                    by = f;
                    break;
                }
            through.push_back(t);
            Self(Self, t, by, Sign * signs[i], Out);
            through.pop_back();
        }
    };

    TTotalHoldings out;
    bool linesRead = false;
    std::vector<bool> taken;
    // The codes met into Into, the totals without a row they were met through into Rowless (and into
    // Into too where Through).
    const auto codesOf = [&](const std::vector<Walk::Met> &Met, QStringList &Into, QStringList &Rowless, bool Through) {
        const auto add = [&](QStringList &List, int At) {
            if (!List.contains(rules.Codes[At]))
                List << rules.Codes[At];
        };
        for (const Walk::Met &m : Met) {
            for (const int t : m.Through) {
                add(Rowless, t);
                if (Through)
                    add(Into, t);
            }
            add(Into, m.At);
        }
    };
    for (const int total : rules.Totals) {
        const TItemCell &stored = cellOf(total);
        if (!stored.Figure)
            continue;
        TTotalHolding holding;
        holding.Total = rules.Codes[total];
        std::vector<Walk> unmade;
        bool madeUp = false;
        for (qsizetype f = 0; f < rules.Formulas[total].size(); ++f) {
            // Summed first without noting what it meets: most totals are made up, and a reader of many
            // periods need not know what they sum.
            Walk w{Cells.Members};
            walk(walk, total, f, 1, w);
            const bool made = withinRounding(w.Fen, stored.Figure->fen(), w.Figures);
            if (!w.Record && !made) {
                w = Walk{};
                walk(walk, total, f, 1, w);
            }
            if (made) {
                codesOf(w.Blanks, holding.Blanks, holding.Rowless, false);
                codesOf(w.Rowless, holding.Rowless, holding.Rowless, false);
                madeUp = true;
                break;
            }
            unmade.push_back(std::move(w));
        }
        if (!madeUp) {
            if (!linesRead) {
                linesRead = true;
                if (Cells.OwnLines)
                    out.Lines = Cells.OwnLines();
                taken.assign(size_t(out.Lines.size()), false);
            }
            // Lines no earlier total took first: two totals of one rest each hold a line of their own.
            for (const bool anyLine : {false, true}) {
                for (const Walk &w : unmade) {
                    const std::vector<int> lines = linesMakingUp(
                        out.Lines, anyLine ? std::vector<bool>(taken.size(), false) : taken, stored.Figure->fen() - w.Fen,
                        w.Figures);
                    if (lines.empty())
                        continue;
                    holding.Holds = TTotalHolding::How::OwnLines;
                    for (const int l : lines) {
                        holding.Lines << l;
                        taken[size_t(l)] = true;
                    }
                    codesOf(w.Blanks, holding.Blanks, holding.Rowless, false);
                    codesOf(w.Rowless, holding.Rowless, holding.Rowless, false);
                    madeUp = true;
                    break;
                }
                if (madeUp)
                    break;
            }
        }
        if (!madeUp) {
            holding.Holds = TTotalHolding::How::Unexplained;
            std::vector<Walk::Met> blanks, rowless, reported;
            for (const Walk &w : unmade) {
                blanks.insert(blanks.end(), w.Blanks.cbegin(), w.Blanks.cend());
                rowless.insert(rowless.end(), w.Rowless.cbegin(), w.Rowless.cend());
            }
            for (const Walk::Met &m : rowless)
                if (Cells.Reported && Cells.Reported(rules.Codes[m.At]))
                    reported.push_back(m);
            codesOf(blanks, holding.Blanks, holding.Rowless, false);
            codesOf(rowless, holding.Rowless, holding.Rowless, false);
            // The rest lies among the lines without a number and the items the company reports: one it
            // never had holds 0, unless there is no such member at all. A line without a number leaves
            // a reported item missing beside it.
            codesOf(blanks, holding.Missing, holding.Rowless, true);
            codesOf(reported.empty() && blanks.empty() ? rowless : reported, holding.Missing, holding.Rowless, true);
        }
        out.Totals << std::move(holding);
    }
    return out;
}

QStringList TTotalHoldings::MissingRowless() const
{
    QStringList out;
    for (const TTotalHolding &t : Totals)
        for (const QString &code : t.Missing)
            if (t.Rowless.contains(code) && !out.contains(code))
                out << code;
    return out;
}

bool TTotalHoldings::HoldsZero(const QString &Code) const
{
    bool summed = false;
    for (const TTotalHolding &t : Totals) {
        if (t.Missing.contains(Code))
            return false;
        summed = summed || t.Blanks.contains(Code) || t.Rowless.contains(Code);
    }
    return summed;
}

const TTotalHolding *TTotalHoldings::Of(const QString &Total) const
{
    for (const TTotalHolding &t : Totals)
        if (t.Total == Total)
            return &t;
    return nullptr;
}

} // namespace statements
