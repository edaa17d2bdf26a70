#include "statements/total_holdings.h"

#include "statements/line_items.h"
#include "statements/total_rules.h"

#include "analysis/derived_rows.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <array>
#include <optional>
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

// Half the unit a figure is given to, in fen: its rounding. A figure to the hundredth of a 万元 (as
// most sheets give them) may be 0.005 万元 off; one to the 元 half a 元; one to the fen none.
qint64 roundingOf(qint64 Fen)
{
    if (Fen % 10000 == 0)
        return 5000;
    return Fen % 100 == 0 ? 50 : 0;
}

// Whether a sum of figures in fen comes to a total within the rounding of every figure summed and the
// total's own (Allowance: their roundings added).
bool withinRounding(qint64 Sum, qint64 Total, qint64 Allowance)
{
    return std::abs(Sum - Total) <= Allowance;
}

// A formula of a stored total summed over what the period holds: a total without a row as its items
// make it up, a line without a number and an item without a row as 0, each noted with the totals
// without a row it was met through.
struct Walk {
    bool Record = true; // whether the blanks and items without a row are noted
    qint64 Fen = 0;
    qint64 Allowance = 0;
    struct Met {
        int At;
        std::vector<int> Through; // totals without a row on the way down
    };
    std::vector<Met> Blanks, Rowless;
    // The totals without a row it went down into, each with the sign it counts with in the total.
    std::vector<std::pair<int, int>> Descended;
};

// The codes a total sums, each with its sign there, down through every formula and the totals below
// (the first way found); the total itself with +1.
QHash<int, int> signsIn(const PlacedTotals &Rules, int Total)
{
    QHash<int, int> out{{Total, 1}};
    std::vector<int> open{Total};
    while (!open.empty()) {
        const int t = open.back();
        open.pop_back();
        const int sign = out.value(t);
        for (qsizetype f = 0; f < Rules.Formulas[t].size(); ++f)
            for (qsizetype i = 0; i < Rules.Formulas[t][f].size(); ++i) {
                const int member = Rules.Formulas[t][f][i];
                if (out.contains(member))
                    continue;
                out.insert(member, sign * Rules.Signs[t][f][i]);
                if (!Rules.Formulas[member].isEmpty())
                    open.push_back(member);
            }
    }
    return out;
}

// Each own line's place among the year's coded rows: the total it stands in (place in the rules; -1
// after the last total) and its sign there; Soft where its name gives none, so that the figures may
// turn it (the items beside it give the one tried first).
struct Placement {
    std::vector<int> StandsIn;
    std::vector<int> Signs;
    std::vector<bool> Soft;
};

Placement place(const PlacedTotals &Rules, const QList<TOwnLine> &Lines, const PrintedCodes &Printed)
{
    Placement out;
    out.StandsIn.assign(size_t(Lines.size()), -1);
    out.Signs.assign(size_t(Lines.size()), 1);
    out.Soft.assign(size_t(Lines.size()), true);
    if (Lines.isEmpty() || Printed.isEmpty())
        return out;
    // The coded rows by place in the rules (-1: a code they do not sum), in printed order.
    QHash<QString, int> placeOf;
    for (int i = 0; i < int(Rules.Codes.size()); ++i)
        placeOf.insert(Rules.Codes[i], i);
    std::vector<std::pair<qint64, int>> rows;
    rows.reserve(size_t(Printed.size()));
    for (const auto &[id, code] : Printed)
        rows.emplace_back(id, placeOf.value(code, -1));
    std::sort(rows.begin(), rows.end());
    const auto isTotal = [&](int At) { return At >= 0 && !Rules.Formulas[At].isEmpty(); };
    QHash<int, QHash<int, int>> signs; // by total: what it sums
    // Lines between the same two coded rows stand alike: each gap is placed once.
    struct Gap {
        int StandsIn = -1;
        int Sign = 1;
    };
    std::vector<std::optional<Gap>> gaps(rows.size() + 1);
    const auto gapAt = [&](std::vector<std::pair<qint64, int>>::const_iterator After) -> const Gap & {
        std::optional<Gap> &known = gaps[size_t(After - rows.cbegin())];
        if (known)
            return *known;
        known = Gap{};
        auto total = After;
        while (total != rows.cend() && !isTotal(total->second))
            ++total;
        if (total == rows.cend())
            return *known; // after the statement's last total
        const int standsIn = total->second;
        auto sums = signs.constFind(standsIn);
        if (sums == signs.cend())
            sums = signs.insert(standsIn, signsIn(Rules, standsIn));
        const QHash<int, int> &members = *sums;
        // The nearest items of the total above the gap (within its section: a total it does not hold
        // ends that) and below it (up to the total).
        int above = 0;
        for (auto r = After; r != rows.cbegin();) {
            --r;
            if (r->second == standsIn)
                break;
            if (const auto m = members.constFind(r->second); r->second >= 0 && m != members.cend()) {
                above = *m;
                break;
            }
            if (isTotal(r->second))
                break;
        }
        int below = 0;
        for (auto r = After; r != total; ++r)
            if (const auto m = members.constFind(r->second); r->second >= 0 && m != members.cend()) {
                below = *m;
                break;
            }
        known->StandsIn = standsIn;
        known->Sign = above && below && above != below ? 1 : above ? above : below ? below : 1;
        return *known;
    };
    for (qsizetype l = 0; l < Lines.size(); ++l) {
        const auto after = std::upper_bound(rows.cbegin(), rows.cend(), std::pair<qint64, int>{Lines[l].Order, INT_MAX});
        const Gap &gap = gapAt(after);
        out.StandsIn[size_t(l)] = gap.StandsIn;
        if (gap.StandsIn < 0)
            continue;
        if (const int named = LineNameSign(Lines[l].Name)) {
            out.Signs[size_t(l)] = named;
            out.Soft[size_t(l)] = false;
        } else {
            out.Signs[size_t(l)] = gap.Sign;
        }
    }
    return out;
}

// A line that may count in a total's sum: its figure, its rounding and its sign there (Soft: the
// other one is tried too, after it).
struct Candidate {
    int Line;
    qint64 Fen;
    qint64 Rounding;
    int Sign;
    bool Soft;
};

// A set of the candidates (with a sign for each that may count either way) whose figures make up Rest
// with the Allowance of the figures summed before them: all of them first, else the largest sets.
// Empty where none does. A total holds few lines: every set is tried up to 20 of them, and of more
// all, all but one, and each alone.
std::optional<std::vector<std::pair<int, int>>> linesMakingUp(const std::vector<Candidate> &Lines, qint64 Rest,
                                                              qint64 Allowance)
{
    const size_t n = Lines.size();
    // Try a set (by its members' places), each line of either sign tried both ways.
    const auto tryChosen = [&](const std::vector<size_t> &Chosen) -> std::optional<std::vector<std::pair<int, int>>> {
        qint64 fixed = 0, allowance = Allowance;
        std::vector<size_t> either;
        for (const size_t c : Chosen) {
            allowance += Lines[c].Rounding;
            if (Lines[c].Soft)
                either.push_back(c);
            else
                fixed += Lines[c].Sign * Lines[c].Fen;
        }
        // Each way of the soft signs, the signs the items beside them give first.
        const size_t ways = either.size() > 6 ? 1 : size_t(1) << either.size();
        const auto signOf = [&](size_t Way, size_t C) {
            const size_t e = size_t(std::find(either.cbegin(), either.cend(), C) - either.cbegin());
            return e < either.size() && ((Way >> e) & 1) ? -Lines[C].Sign : Lines[C].Sign;
        };
        for (size_t way = 0; way < ways; ++way) {
            qint64 sum = fixed;
            for (const size_t c : either)
                sum += signOf(way, c) * Lines[c].Fen;
            if (!withinRounding(sum, Rest, allowance))
                continue;
            std::vector<std::pair<int, int>> out;
            for (const size_t c : Chosen)
                out.emplace_back(Lines[c].Line, signOf(way, c));
            return out;
        }
        return std::nullopt;
    };
    std::vector<size_t> all(n);
    for (size_t i = 0; i < n; ++i)
        all[i] = i;
    if (auto found = tryChosen(all))
        return found;
    if (n <= 1)
        return std::nullopt;
    if (n > 20) {
        // Each sign as the items beside the line give it: all but one, then one alone, summed once.
        qint64 sum = 0, allowance = Allowance;
        for (const Candidate &c : Lines) {
            sum += c.Sign * c.Fen;
            allowance += c.Rounding;
        }
        const auto chosen = [&](size_t Skip, bool Alone) {
            std::vector<std::pair<int, int>> out;
            for (size_t i = 0; i < n; ++i)
                if ((i == Skip) == Alone)
                    out.emplace_back(Lines[i].Line, Lines[i].Sign);
            return out;
        };
        for (size_t skip = 0; skip < n; ++skip)
            if (withinRounding(sum - Lines[skip].Sign * Lines[skip].Fen, Rest, allowance - Lines[skip].Rounding))
                return chosen(skip, false);
        for (size_t i = 0; i < n; ++i)
            if (withinRounding(Lines[i].Sign * Lines[i].Fen, Rest, Allowance + Lines[i].Rounding))
                return chosen(i, true);
        return std::nullopt;
    }
    // Every set of k lines, from n − 1 down to one.
    for (size_t k = n - 1; k >= 1; --k) {
        quint32 mask = (1u << k) - 1;
        while (mask < (1u << n)) {
            std::vector<size_t> chosen;
            for (size_t i = 0; i < n; ++i)
                if (mask & (1u << i))
                    chosen.push_back(i);
            if (auto found = tryChosen(chosen))
                return found;
            const quint32 low = mask & -mask;
            const quint32 ripple = mask + low;
            mask = (((ripple ^ mask) >> 2) / low) | ripple;
        }
    }
    return std::nullopt;
}

} // namespace

TPlacedLines PlaceOwnLines(StatementKind Kind, StatementFormat Format, const QList<TOwnLine> &Lines,
                           const PrintedCodes &Printed)
{
    const PlacedTotals &rules = placedTotals(Format, Kind);
    const Placement placed = place(rules, Lines, Printed);
    TPlacedLines out;
    for (qsizetype l = 0; l < Lines.size(); ++l) {
        out.StandsIn << (placed.StandsIn[size_t(l)] < 0 ? QString() : rules.Codes[placed.StandsIn[size_t(l)]]);
        out.Signs << placed.Signs[size_t(l)];
    }
    return out;
}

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
                Out.Allowance += roundingOf(cell.Figure->fen());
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
            Out.Descended.emplace_back(t, Sign * signs[i]);
            through.push_back(t);
            Self(Self, t, by, Sign * signs[i], Out);
            through.pop_back();
        }
    };

    TTotalHoldings out;
    bool linesRead = false;
    Placement placed;
    std::vector<bool> taken;
    const auto readLines = [&] {
        if (linesRead)
            return;
        linesRead = true;
        if (Cells.OwnLines)
            out.Lines = Cells.OwnLines();
        taken.assign(size_t(out.Lines.size()), false);
        placed = place(rules, out.Lines, out.Lines.isEmpty() || !Cells.Printed ? PrintedCodes() : Cells.Printed());
    };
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
        const qint64 storedFen = stored.Figure->fen();
        TTotalHolding holding;
        holding.Total = rules.Codes[total];
        std::vector<Walk> unmade;
        bool madeUp = false;
        for (qsizetype f = 0; f < rules.Formulas[total].size(); ++f) {
            // Summed first without noting what it meets: most totals are made up, and a reader of many
            // periods need not know what they sum.
            Walk w{Cells.Members};
            walk(walk, total, f, 1, w);
            const bool made = withinRounding(w.Fen, storedFen, w.Allowance + roundingOf(storedFen));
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
        const auto holdLines = [&](const Walk &W, const std::vector<std::pair<int, int>> &Lines) {
            holding.Holds = TTotalHolding::How::OwnLines;
            for (const auto &[l, sign] : Lines) {
                holding.Lines << l;
                taken[size_t(l)] = true;
                if (placed.Soft[size_t(l)] && placed.StandsIn[size_t(l)] == total) {
                    placed.Signs[size_t(l)] = sign;
                    placed.Soft[size_t(l)] = false;
                }
            }
            codesOf(W.Blanks, holding.Blanks, holding.Rowless, false);
            codesOf(W.Rowless, holding.Rowless, holding.Rowless, false);
            madeUp = true;
        };
        if (!madeUp) {
            readLines();
            // The lines standing in it: in it itself, or in a total without a row its sum went into.
            for (const Walk &w : unmade) {
                std::vector<Candidate> standing;
                for (int l = 0; l < int(out.Lines.size()); ++l) {
                    const int in = placed.StandsIn[size_t(l)];
                    if (in < 0)
                        continue;
                    int sign = 0;
                    if (in == total) {
                        sign = 1;
                    } else {
                        for (const auto &[t, s] : w.Descended)
                            if (t == in) {
                                sign = s;
                                break;
                            }
                    }
                    if (sign == 0)
                        continue;
                    const qint64 fen = out.Lines[l].Figure.fen();
                    standing.push_back({l, fen, roundingOf(fen), sign * placed.Signs[size_t(l)], bool(placed.Soft[size_t(l)])});
                }
                if (standing.empty())
                    continue;
                if (const auto lines = linesMakingUp(standing, storedFen - w.Fen, w.Allowance + roundingOf(storedFen))) {
                    holdLines(w, *lines);
                    break;
                }
            }
        }
        if (!madeUp) {
            // A line after the statement's last total (a memo, or a line an earlier version appended)
            // makes up the rest of a total nothing else explains by its figure alone.
            for (const Walk &w : unmade) {
                for (int l = 0; l < int(out.Lines.size()) && !madeUp; ++l) {
                    if (placed.StandsIn[size_t(l)] >= 0 || taken[size_t(l)])
                        continue;
                    const qint64 fen = out.Lines[l].Figure.fen();
                    if (withinRounding(w.Fen + fen, storedFen, w.Allowance + roundingOf(fen) + roundingOf(storedFen)))
                        holdLines(w, {{l, 1}});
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
            // Whether the company reports an item is asked of the item itself, a total without a row (a
            // subtotal or a net line) as well as the items under it.
            for (const Walk::Met &m : rowless) {
                if (!Cells.Reported)
                    break;
                std::vector<int> path = m.Through;
                path.push_back(m.At);
                for (size_t p = 0; p < path.size(); ++p)
                    if (Cells.Reported(rules.Codes[path[p]])
                        && std::none_of(reported.cbegin(), reported.cend(), [&](const Walk::Met &k) { return k.At == path[p]; }))
                        reported.push_back({path[p], std::vector<int>(path.cbegin(), path.cbegin() + qsizetype(p))});
            }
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
    if (linesRead)
        for (qsizetype l = 0; l < out.Lines.size(); ++l) {
            const int in = placed.StandsIn[size_t(l)];
            out.StandsIn << (in < 0 ? QString() : rules.Codes[in]);
            out.Signs << placed.Signs[size_t(l)];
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
