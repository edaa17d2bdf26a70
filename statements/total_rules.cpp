/*
 * Keeps the formulas that make up the totals of the balance sheet, income statement and cash flow
 * in the new and old formats, and works out totals with them. Formula and block texts are parsed
 * into one shared set per format and kind on first use. After an edit, the blocks triggered by a
 * code recalculate its totals from the bottom up, while absent totals are filled by recursion over
 * the formulas. A separate pass finds the totals that cannot be calculated, with the reason, and
 * its result steers both of those. Stored totals can instead be moved by the change of their
 * members and of the company's own lines, so a stored figure that its members do not quite make up
 * keeps its difference.
 */
#include "total_rules.h"
#include "statement_tables.h"


#include <functional>

#include <stdexcept>

namespace statements {

namespace {

// A formula written as "ID: target = a + b - c".
Formula parseFormula(const char *line)
{
    const QString text = QString::fromLatin1(line);
    // Both separators must be present, with the colon before the equals sign: the id is cut before
    // the colon, the target between the two, and the terms are read from behind the equals sign.
    const qsizetype colon = text.indexOf(u':');
    const qsizetype equals = text.indexOf(u'=');
    Formula f;
    f.id = text.left(colon).trimmed();
    f.target = text.mid(colon + 1, equals - colon - 1).trimmed();
    // Read by hand: the rule sets are made when a window first reads a statement.
    int sign = 1;
    // Blanks and other characters are passed over, so only signs and runs of digits matter. "a -
    // b" with a = 611100 and b = 612100 yields the terms (611100, +1) and (612100, -1).
    for (qsizetype i = equals + 1; i < text.size();) {
        const QChar c = text.at(i);
        if (c == u'-' || c == u'+') {
            sign = c == u'-' ? -1 : 1;
            ++i;
        } else if (c.isDigit()) {
            qsizetype end = i;
            while (end < text.size() && text.at(end).isDigit())
                ++end;
            f.terms << Term{text.mid(i, end - i), sign};
            // The sign holds for one code only; a code with no sign before it, such as the first
            // one, counts as plus.
            sign = 1;
            i = end;
        } else {
            ++i;
        }
    }
    return f;
}

// A block written as "triggers > formula ids"; "@ID" among the triggers stands for every member
// of that formula.
RuleBlock parseBlock(const char *line, const QList<Formula> &formulas)
{
    const QString text = QString::fromLatin1(line);
    const qsizetype arrow = text.indexOf(u'>');
    RuleBlock b;
    for (const QString &t : text.left(arrow).split(u' ', Qt::SkipEmptyParts)) {
        // The formulas must be parsed before the blocks, because "@NB4" is replaced here by the
        // codes NB4 sums. The signs are dropped: a subtracted item such as 322502 triggers the
        // recalculation just as an added one does.
        if (t.startsWith(u'@')) {
            for (const Formula &f : formulas)
                if (f.id == t.mid(1))
                    for (const Term &m : f.terms)
                        b.triggers.insert(m.code);
        } else {
            b.triggers.insert(t);
        }
    }
    // The ids keep their written order, which is the order ApplyTotals calculates them in, so a
    // block must name a lower total before the total that sums it.
    b.formulaIds = text.mid(arrow + 1).split(u' ', Qt::SkipEmptyParts);
    return b;
}

// Lines of both kinds are parsed in the order given. The order of the formulas matters where two
// of them write the same total, since several methods below take the first that fits.
TotalRuleSet makeSet(StatementFormat format, StatementKind kind, std::initializer_list<const char *> formulaLines,
                     std::initializer_list<const char *> blockLines)
{
    QList<Formula> formulas;
    for (const char *l : formulaLines)
        formulas << parseFormula(l);
    QList<RuleBlock> blocks;
    for (const char *l : blockLines)
        blocks << parseBlock(l, formulas);
    return TotalRuleSet(format, kind, formulas, blocks);
}

// An edit climbs from the section to the whole: a change of 213001 runs NB6 for 210100, then NB2
// for 200100, then NB1 for 330100. Reversing that order would sum totals that are not yet updated.
const TotalRuleSet &newBalanceSheet()
{
    // Built on the first call and kept until the program ends, so references to the set and its
    // formulas can be held by callers.
    static const TotalRuleSet set = makeSet(
        StatementFormat::New, StatementKind::BalanceSheet,
        {"NB1: 330100 = 200100 + 320100",
         "NB2: 200100 = 210100 + 220100",
         "NB3: 100100 = 110100 + 120100",
         "NB4: 320100 = 321001 + 322001 - 322502 + 323001 + 324001",
         "NB5: 220100 = 221001 + 222001 + 223001 + 223002 + 223003 + 231001 + 228001",
         "NB6: 210100 = 211001 + 212005 + 211002 + 212001 + 212002 + 212004 + 212007 + 212009 + 212006 + 212008"
         " + 213001 + 214001",
         "NB7: 120100 = 121003 + 121002 + 121004 + 121001 + 121005 + 131903 + 133001 + 132001 + 136001 + 131002"
         " + 136002 + 137002 + 141001 + 141002 + 141003 + 146003 + 156001 + 148001 - 131502",
         "NB8: 110100 = 111001 + 111002 + 111005 + 113001 + 113005 + 112002 + 113002 + 112001 + 115001 + 117001"
         " + 118001"},
        {"200100 320100 > NB1",
         "210100 220100 > NB2 NB1",
         "110100 120100 > NB3",
         "@NB4 > NB4 NB1",
         "@NB5 > NB5 NB2 NB1",
         "@NB6 > NB6 NB2 NB1",
         "@NB7 > NB7 NB3",
         "@NB8 > NB8 NB3"});
    return set;
}

// The three totals form one chain, 420100 to 430100 to 440100, so an item of NI1 recalculates all
// three, while 431501 touches only the last.
const TotalRuleSet &newIncomeStatement()
{
    static const TotalRuleSet set = makeSet(
        StatementFormat::New, StatementKind::IncomeStatement,
        {"NI1: 420100 = 401003 - 401504 - 401505 - 414506 - 414502 - 414593 - 412502 + 412003 + 425001",
         "NI2: 430100 = 420100 + 427001 - 427501",
         "NI3: 440100 = 430100 - 431501"},
        {"@NI1 > NI1 NI2 NI3",
         "420100 427001 427501 431582 > NI2 NI3",
         "430100 431501 > NI3"});
    return set;
}

// The formulas are not listed from the bottom up (NF3 sums 630100, which NF6 writes), so running
// them in list order would be wrong. The blocks give the working order: a change of 632501 runs
// NF5, NF6, NF3 and NF4. The opening balance 600101 enters only at NF4.
const TotalRuleSet &newCashFlow()
{
    static const TotalRuleSet set = makeSet(
        StatementFormat::New, StatementKind::CashFlow,
        {"NF1: 611100 = 611001 + 611003 + 611005",
         "NF2: 610100 = 611100 - 612100",
         "NF3: 600100 = 630100 + 620100 + 610100 + 640100",
         "NF4: 600102 = 600100 + 600101",
         "NF5: 632100 = 632501 + 632503 + 632507",
         "NF6: 630100 = 631100 - 632100",
         "NF7: 631100 = 631001 + 631003 + 631004",
         "NF8: 622100 = 622501 + 622502 + 622503 + 622504",
         "NF9: 620100 = 621100 - 622100",
         "NF10: 621100 = 621001 + 621002 + 621004 + 621005 + 621006",
         "NF11: 612100 = 612501 + 612503 + 612504 + 612507"},
        {"@NF1 > NF1 NF2 NF3 NF4",
         "@NF5 > NF5 NF6 NF3 NF4",
         "631100 632100 > NF6 NF3 NF4",
         "630100 620100 610100 640100 > NF3 NF4",
         "@NF7 > NF7 NF6 NF3 NF4",
         "@NF8 > NF8 NF9 NF3 NF4",
         "621100 622100 > NF9 NF3 NF4",
         "@NF10 > NF10 NF9 NF3 NF4",
         "@NF11 > NF11 NF2 NF3 NF4",
         "611100 612100 600101 > NF2 NF3 NF4"});
    return set;
}

// 121100 has two formulas: OB12 adds up its parts and OB13 takes 121503 from 121904. Each has its
// own block, so an edit of 121904 recalculates by OB13 and an edit of 121001 by OB12. Net figures
// are nested as well: 131904 reaches 131903, 131001, 130100 and 100100 in that order.
const TotalRuleSet &oldBalanceSheet()
{
    static const TotalRuleSet set = makeSet(
        StatementFormat::Old, StatementKind::BalanceSheet,
        {"OB1: 330100 = 200100 + 311001 + 320100",
         "OB2: 200100 = 210100 + 220100 + 231001",
         "OB3: 100100 = 110100 + 130100 + 140100 + 156001 + 121100",
         "OB4: 130100 = 131001 + 132001 + 133001 + 136001 + 136002",
         "OB5: 131001 = 131903 - 131503",
         "OB6: 131903 = 131904 - 131502",
         "OB7: 110100 = 111001 + 111002 + 111005 + 112002 + 112001 + 113001 + 113005 + 113002 + 114001 + 115001"
         " + 116001 + 116002 + 117001 + 118001",
         "OB8: 111002 = 111904 - 111503",
         "OB9: 113001 = 113904 - 113503",
         "OB10: 115001 = 115903 - 115502",
         "OB11: 140100 = 141001 + 146003 + 148001",
         "OB12: 121100 = 121001 + 121002",
         "OB13: 121100 = 121904 - 121503",
         "OB14: 210100 = 211001 + 211002 + 212001 + 212002 + 212003 + 212004 + 212005 + 212006 + 212007 + 212008"
         " + 212010 + 213001 + 214001 + 212009 + 212011",
         "OB15: 220100 = 221001 + 222001 + 223001 + 228001 + 223002",
         "OB16: 320100 = 321001 + 322001 + 323001 + 324001 + 325001"},
        {"200100 311001 320100 > OB1",
         "210100 220100 231001 > OB2 OB1",
         "110100 130100 140100 156001 121100 > OB3",
         "@OB4 > OB4 OB3",
         "131903 131503 > OB5 OB4 OB3",
         "131904 131502 > OB6 OB5 OB4 OB3",
         "@OB7 > OB7 OB3",
         "111904 111503 > OB8 OB7 OB3",
         "113904 113503 > OB9 OB7 OB3",
         "115903 115502 > OB10 OB7 OB3",
         "@OB11 > OB11 OB3",
         "121001 121002 > OB12 OB3",
         "121904 121503 > OB13 OB3",
         "@OB14 > OB14 OB2 OB1",
         "@OB15 > OB15 OB2 OB1",
         "@OB16 > OB16 OB1"});
    return set;
}

// Each formula sums the total of the one before it, so an edit of 401901 runs all five, and an
// edit further down the statement runs only the formulas from its own place on.
const TotalRuleSet &oldIncomeStatement()
{
    static const TotalRuleSet set = makeSet(
        StatementFormat::Old, StatementKind::IncomeStatement,
        {"OI1: 401003 = 401901 - 401602",
         "OI2: 410100 = 401003 - 401504 - 401505 - 401607 - 461812 + 401005 + 401004 + 461813",
         "OI3: 420100 = 410100 + 412001 - 414502 - 414593 - 414506 - 413501 - 414594 - 414505",
         "OI4: 430100 = 420100 + 425001 + 425002 + 426001 + 427001 + 427002 - 427501 - 427502 + 428081 + 429001",
         "OI5: 440100 = 430100 - 431501 - 431582 + 431583"},
        {"401901 401602 > OI1 OI2 OI3 OI4 OI5",
         "@OI2 > OI2 OI3 OI4 OI5",
         "@OI3 > OI3 OI4 OI5",
         "@OI4 > OI4 OI5",
         "@OI5 > OI5"});
    return set;
}

// The chain ends at 600100 here: no formula of this set sums or writes 600101 or 600102, unlike
// the new format's NF4.
const TotalRuleSet &oldCashFlow()
{
    static const TotalRuleSet set = makeSet(
        StatementFormat::Old, StatementKind::CashFlow,
        {"OF1: 611100 = 611001 + 611002 + 611003 + 611004 + 611005",
         "OF2: 610100 = 611100 - 612100",
         "OF3: 600100 = 630100 + 620100 + 610100 + 640100",
         "OF4: 612100 = 612501 + 612502 + 612503 + 612504 + 612505 + 612506 + 612507",
         "OF5: 621100 = 621001 + 621002 + 621003 + 621004 + 621005",
         "OF6: 620100 = 621100 - 622100",
         "OF7: 622100 = 622501 + 622502 + 622503 + 622504",
         "OF8: 631100 = 631001 + 631002 + 631003 + 631004",
         "OF9: 630100 = 631100 - 632100",
         "OF10: 632100 = 632501 + 632502 + 632503 + 632504 + 632505 + 632506 + 632507"},
        {"@OF1 > OF1 OF2 OF3",
         "@OF4 > OF4 OF2 OF3",
         "611100 612100 > OF2 OF3",
         "@OF5 > OF5 OF6 OF3",
         "@OF7 > OF7 OF6 OF3",
         "621100 622100 > OF6 OF3",
         "@OF8 > OF8 OF9 OF3",
         "@OF10 > OF10 OF9 OF3",
         "631100 632100 > OF9 OF3",
         "630100 620100 610100 640100 > OF3"});
    return set;
}

} // namespace

// The codes come in the formula's written order and without their signs, so this list alone is not
// enough to evaluate the formula.
QStringList Formula::members() const
{
    QStringList out;
    for (const Term &t : terms)
        out << t.code;
    return out;
}

// Gives the formula without its id, as in "610100 = 611100 - 612100". A plus sign is left out
// before the first term, but a minus sign is written there too.
QString Formula::text() const
{
    QString s = target + QStringLiteral(" =");
    for (qsizetype i = 0; i < terms.size(); ++i) {
        if (i > 0 || terms[i].sign < 0)
            s += terms[i].sign < 0 ? QStringLiteral(" -") : QStringLiteral(" +");
        s += u' ' + terms[i].code;
    }
    return s;
}

// The loop reads the member list, since the parameter has been moved from by then. m_byTarget
// stores places in m_formulas, so that list must not be reordered afterwards. A target with two
// formulas, such as 121100, gets both places under one key.
TotalRuleSet::TotalRuleSet(StatementFormat format, StatementKind kind, QList<Formula> formulas,
                           QList<RuleBlock> blocks)
    : m_format(format), m_kind(kind), m_formulas(std::move(formulas)), m_blocks(std::move(blocks))
{
    for (qsizetype i = 0; i < m_formulas.size(); ++i) {
        m_targets.insert(m_formulas[i].target);
        m_byTarget[m_formulas[i].target] << i;
    }
}

// Searches the list from the start and returns a reference into the set, valid as long as the set
// lives. An id that a block names but no formula has ends in the exception below, not in a skipped
// step.
const Formula &TotalRuleSet::formula(const QString &id) const
{
    for (const Formula &f : m_formulas)
        if (f.id == id)
            return f;
    throw std::out_of_range("no formula " + id.toStdString());
}

const QSet<QString> &TotalRuleSet::targets() const
{
    return m_targets;
}

const TotalRuleSet &totalRuleSet(StatementFormat format, StatementKind kind)
{
    const bool fresh = format == StatementFormat::New;
    switch (kind) {
    case StatementKind::BalanceSheet: return fresh ? newBalanceSheet() : oldBalanceSheet();
    case StatementKind::IncomeStatement: return fresh ? newIncomeStatement() : oldIncomeStatement();
    case StatementKind::CashFlow: return fresh ? newCashFlow() : oldCashFlow();
    }
    // Reached only by a value outside the three kinds handled above.
    throw std::out_of_range("statement kind");
}

// A null result means there are no totals to calculate for the statement, so callers must test it;
// a pointer that is returned refers to a shared set and must not be deleted.
const TotalRuleSet *entryTotalRuleSet(const QString &statementCaption, StatementFormat format)
{
    const EntryStatement *s = findEntryStatement(statementCaption);
    if (!s)
        return nullptr;
    // In the old format this table gets no rules although its caption is known; in the new format
    // it uses the set of its kind.
    if (format == StatementFormat::Old && s->table == u"db_liryc")
        return nullptr;
    return &totalRuleSet(format, s->kind);
}

// Each template code starts with a default Amount, so a formula reading an item nobody has filled
// in adds nothing for it.
ItemValues::ItemValues(const QStringList &templateCodes) : m_codes(templateCodes)
{
    for (const QString &c : templateCodes)
        m_values.insert(c, Amount());
}

// The codes are fixed by the constructor: a code outside the template is refused with false and
// not added, which tells the caller that the figure was not stored.
bool ItemValues::set(const QString &code, Amount value)
{
    const auto it = m_values.find(code);
    if (it == m_values.end())
        return false;
    *it = value;
    return true;
}

// Members are read through the target at the moment of the call, so a total written just before
// can enter the sum. That is what makes the order of calls matter: with 611100 at 500 and 612100
// at 300, 610100 comes to 200.
Amount evaluateFormula(const Formula &formula, TotalsTarget &target)
{
    Amount sum;
    for (const Term &t : formula.terms) {
        const Amount v = target.read(t.code);
        sum = t.sign < 0 ? sum - v : sum + v;
    }
    return sum;
}

// Runs the formulas of the blocks triggered by the edited code, in order, and returns their ids.
// The edited figure itself is not written here, so it must already be in the target. A code that
// triggers no block changes nothing and gives an empty list.
QStringList ApplyTotals(const TotalRuleSet &rules, const QString &editedCode, TotalsTarget &target,
                        const TotalsWithoutFigure &withoutFigure)
{
    // No block has its own first target among its triggers, so a typed total stays as typed.
    QStringList applied;
    for (const RuleBlock &block : rules.blocks()) {
        if (!block.triggers.contains(editedCode))
            continue;
        for (const QString &id : block.formulaIds) {
            const Formula &f = rules.formula(id);
            // This test comes first: a total without a figure is cleared even if one of its
            // formulas could be evaluated, so no old figure stays beside members that no longer
            // support it.
            if (withoutFigure.totals.contains(f.target)) {
                target.clear(f.target);
            } else if (withoutFigure.formulas.contains(f.id)) {
                // Another formula of the total is complete: the total is what that one makes up.
                for (const Formula &other : rules.formulas())
                    if (other.target == f.target && !withoutFigure.formulas.contains(other.id)) {
                        // For example, when OB13 is incomplete and 121904 is edited, 121100 is
                        // written as 121001 + 121002 by OB12. The id noted below is still the one
                        // the block names, OB13.
                        target.write(f.target, evaluateFormula(other, target));
                        break;
                    }
            } else {
                target.write(f.target, evaluateFormula(f, target));
            }
            applied << id;
        }
    }
    return applied;
}

// All edited figures must be in the target before the call. An edited total keeps its typed figure
// only if none of its own members is edited too: with 611001 and 611100 both in the list, the
// block of 611001 writes 611100 anew.
void ApplyTotalsForEdits(const TotalRuleSet &rules, const QStringList &editedCodes, TotalsTarget &target,
                         const TotalsWithoutFigure &withoutFigure)
{
    for (const QString &code : editedCodes)
        ApplyTotals(rules, code, target, withoutFigure);
}

// Writes the totals missing from held, as far as something below them has a figure, and returns
// the codes written. With only 211001 held on a new balance sheet, 210100, 200100 and 330100 are
// written, while 220100 has nothing to be made of and stays absent. Held totals are not
// overwritten.
QSet<QString> CompleteAbsentTotals(const TotalRuleSet &rules, const QSet<QString> &held, TotalsTarget &target,
                                   const TotalsWithoutFigure &withoutFigure)
{
    const QSet<QString> totals = rules.targets();
    QSet<QString> written;
    QSet<QString> settled; // held, written, or found to have nothing to be made of
    // Whether the code has a figure once the totals below it are made up.
    const std::function<bool(const QString &)> resolve = [&](const QString &code) -> bool {
        if (held.contains(code) || written.contains(code))
            return true;
        if (!totals.contains(code) || settled.contains(code) || withoutFigure.totals.contains(code))
            return false;
        // Marked before its formulas are tried, so a second visit during the recursion ends at the
        // check above instead of running on without end.
        settled.insert(code); // a formula reaching back to its own total finds nothing here
        for (const Formula &f : rules.formulas()) {
            if (f.target != code || withoutFigure.formulas.contains(f.id))
                continue;
            bool any = false;
            // The call stands left of the "or" so that it runs for every term. The other way
            // round, the first member with a figure would stop the search, and a later subtotal
            // would be unwritten when the formula is evaluated.
            for (const Term &t : f.terms)
                any = resolve(t.code) || any;
            if (any) {
                // The first usable formula in the set's order wins, so 121100 comes from OB12 if
                // any of its parts has a figure, and from OB13 only otherwise.
                target.write(code, evaluateFormula(f, target));
                written.insert(code);
                return true;
            }
        }
        return false;
    };
    // The order of this loop does not matter, since resolve writes the subtotals a total needs
    // before the total itself.
    for (const Formula &f : rules.formulas())
        resolve(f.target);
    return written;
}

namespace {

// Whether an item of the statement is a balance (the cash-flow statement's opening and closing
// cash): a balance the year does not hold is unknown, never 0, for it is no flow.
bool IsBalanceItem(StatementKind kind, const QString &code)
{
    return kind == StatementKind::CashFlow && (code == u"600101" || code == u"600102");
}

} // namespace

// Finds the totals that must stay without a figure, each with its reason, and the incomplete
// formulas whose total another formula still makes up. A gap climbs through the recursion: an item
// with a missing number on a new balance sheet's NB6 leaves 210100, 200100 and 330100 without a
// figure.
TotalsWithoutFigure TotalsWithoutFigureOf(const TotalRuleSet &rules, const TotalSources &sources)
{
    const QSet<QString> totals = rules.targets();
    TotalsWithoutFigure without;
    QHash<QString, QString> &out = without.totals;
    QSet<QString> visited;
    const std::function<bool(const QString &)> unsound = [&](const QString &total) -> bool {
        // A total is examined once; a later question about it, from another formula or from the
        // loop at the end, is answered from the result so far.
        if (visited.contains(total))
            return out.contains(total);
        visited.insert(total);
        // A refusal settles the matter before any formula is looked at, so a refused total stays
        // without a figure even if its members are complete.
        if (const QString why = sources.refused ? sources.refused(total) : QString(); !why.isEmpty()) {
            out.insert(total, why);
            return true;
        }
        // Names of the members by what is wrong with them, in the order met.
        QStringList phrases;
        QHash<QString, QStringList> names;
        bool completeFormula = false;
        QStringList incomplete;
        for (const Formula &f : rules.formulas()) {
            if (f.target != total)
                continue;
            QStringList fPhrases;
            QHash<QString, QStringList> fNames;
            // Collects a name under its phrase, once each, for this formula only. The formulas are
            // kept apart until it is known whether one of them is complete.
            const auto note = [&](const QString &phrase, const QString &code) {
                if (!fPhrases.contains(phrase))
                    fPhrases << phrase;
                QStringList &list = fNames[phrase];
                if (!list.contains(sources.name(code)))
                    list << sources.name(code);
            };
            for (const Term &t : f.terms) {
                // A given member closes the question, even if it is a total: its own members are
                // then not looked at.
                if (sources.given(t.code))
                    continue;
                // A subtotal is reported by its own name as not calculated; the items behind it
                // appear only in the reason of the subtotal itself.
                if (totals.contains(t.code)) {
                    if (unsound(t.code))
                        note(QStringLiteral("没有计算"), t.code);
                    // A line without a number that leaves the item its stored figure (a repeat's)
                    // leaves no gap.
                } else if (const QString why = sources.missing(t.code); !why.isEmpty() && !(sources.held && sources.held(t.code))) {
                    note(why, t.code);
                } else if (IsBalanceItem(rules.kind(), t.code) && !sources.held(t.code)) {
                    note(QStringLiteral("表中没有给出"), t.code);
                }
            }
            if (fPhrases.isEmpty()) {
                completeFormula = true;
                continue;
            }
            incomplete << f.id;
            // Phrases and names of several incomplete formulas are merged without repeats, so an
            // item missing in two of them is named once in the reason.
            for (const QString &phrase : std::as_const(fPhrases)) {
                if (!phrases.contains(phrase))
                    phrases << phrase;
                for (const QString &name : fNames.value(phrase))
                    if (!names[phrase].contains(name))
                        names[phrase] << name;
            }
        }
        if (phrases.isEmpty())
            return false;
        // One complete formula is enough. If 121904 has no number but 121001 and 121002 raise no
        // gap, only OB13 goes into formulas, and 121100 does not count as lacking a figure.
        if (completeFormula) {
            // Made up by its complete formula: the others give way to it.
            for (const QString &id : std::as_const(incomplete))
                without.formulas.insert(id);
            return false;
        }
        QStringList reasons;
        for (const QString &phrase : std::as_const(phrases))
            reasons << names.value(phrase).join(QStringLiteral("、")) + phrase;
        out.insert(total, reasons.join(QStringLiteral("；")));
        return true;
    };
    // Given totals are passed over here and as members above, so they cannot appear among the
    // totals without a figure.
    for (const Formula &f : rules.formulas())
        if (!sources.given(f.target))
            unsound(f.target);
    return without;
}

namespace {

// Why a change is not known, by member: its name (none for a reason of its own) and the phrase.
using Unknown = QList<QPair<QString, QString>>;

// "应收账款、存货没有数值；流动资产合计没有计算": the names of each phrase together, in the order met.
QString UnknownText(const Unknown &why)
{
    QStringList phrases;
    QHash<QString, QStringList> names;
    for (const auto &[name, phrase] : why) {
        if (!phrases.contains(phrase))
            phrases << phrase;
        // A reason without a name still gets its phrase above; its list of names stays empty, and
        // the phrase then stands alone in the text.
        if (!name.isEmpty() && !names[phrase].contains(name))
            names[phrase] << name;
    }
    QStringList out;
    for (const QString &phrase : std::as_const(phrases))
        out << names.value(phrase).join(QStringLiteral("、")) + phrase;
    return out.join(QStringLiteral("；"));
}

// How a member changed: whether it did, and by how much (none: not known).
struct MemberChange {
    // Independent of delta: a row that newly appears with the figure 0 is touched with a change of
    // 0, while a refused item is not touched although its change is unknown.
    bool touched = false;
    std::optional<Amount> delta;
    Unknown why;
};

} // namespace

QString LinesNoItemTakesReason(const QStringList &lines)
{
    QStringList quoted;
    // Names are trimmed before quoting, so a line's leading or trailing blanks do not show up
    // inside the quotation marks.
    for (const QString &line : lines)
        quoted << QStringLiteral("“") + line.trimmed() + QStringLiteral("”");
    return QStringLiteral("表中") + NamedInQuestion(quoted) + QStringLiteral("没有对应的项目");
}

namespace {

// The own lines of a column before a writer's change and after it, placed: what each total's lines
// add to it before and after.
struct PlacedColumnLines {
    QHash<QString, Amount> before; // by total: what the lines standing in it add, with their signs
    // The same after the change, still leaving out a line the total was made up without, as long
    // as that line stands where it stood.
    QHash<QString, Amount> after;
    QSet<QString> changed;         // the totals whose lines add otherwise after the change
    // A line stands where no total is printed at all: which total it lies in is not known.
    bool unplaced = false;
};

// Reads which own lines the stored totals contained before the change, then matches the lines
// after it to them. Only lines that were part of a total, or newly stand in one, may move it;
// adding any other line's change would put into a stored total something it never held.
PlacedColumnLines placeColumnLines(const TotalRuleSet &rules, const CarriedColumn &column)
{
    PlacedColumnLines out;
    const QList<TOwnLine> before = column.linesBefore ? column.linesBefore() : QList<TOwnLine>();
    const QList<TOwnLine> after = column.linesAfter ? column.linesAfter() : QList<TOwnLine>();
    if (before.isEmpty() && after.isEmpty())
        return out;
    const PrintedCodes printedBefore = column.printedBefore ? column.printedBefore() : PrintedCodes();
    // Without an order of its own, the column after the change is taken to be printed as before.
    const PrintedCodes printedAfter = column.printedAfter ? column.printedAfter() : printedBefore;
    // What each stored total held before: a line its figure was made up without is no part of it.
    TPeriodCells cells;
    cells.Cell = [&](const QString &code) {
        const ColumnFigure f = column.before(code);
        return TItemCell{f.row, f.figure};
    };
    cells.OwnLines = [&before] { return before; };
    cells.Printed = [&printedBefore] { return printedBefore; };
    // Only the lines, their places and signs, and how each total is held are read below, so the
    // lists of members are not asked for.
    cells.Members = false;
    TTotalHoldings held = ReadTotalHoldings(rules.kind(), rules.format(), cells);
    if (held.Lines.isEmpty() && !before.isEmpty()) {
        // Every stored total made up by its items: the lines are placed all the same.
        const TPlacedLines placed = PlaceOwnLines(rules.kind(), rules.format(), before, printedBefore);
        held.Lines = before;
        held.StandsIn = placed.StandsIn;
        held.Signs = placed.Signs;
    }
    const TPlacedLines placedAfter = PlaceOwnLines(rules.kind(), rules.format(), after, printedAfter);
    const QSet<QString> &totals = rules.targets();
    // Three things together: there are lines after the change, no total is among the rows printed
    // then, and no stored total was made up with a line before, which would have shown where one
    // belongs.
    out.unplaced = !after.isEmpty() && std::none_of(printedAfter.cbegin(), printedAfter.cend(), [&](const auto &row) {
        return totals.contains(row.second);
    }) && std::none_of(held.Totals.cbegin(), held.Totals.cend(), [](const TTotalHolding &t) { return !t.Lines.isEmpty(); });
    // Whether a line before counts in the total it stands in, and with which sign.
    std::vector<bool> counts(size_t(before.size()), false);
    std::vector<int> signs(size_t(before.size()), 1);
    QStringList inBefore = held.StandsIn;
    QHash<QString, QSet<int>> holds; // by total: the lines its figure was made up with
    for (const TTotalHolding &t : std::as_const(held.Totals))
        if (!t.Lines.isEmpty())
            holds.insert(t.Total, QSet<int>(t.Lines.cbegin(), t.Lines.cend()));
    const auto holdsLine = [&holds](const QString &Total, int Line) {
        const auto it = holds.constFind(Total);
        return it != holds.cend() && it->contains(Line);
    };
    for (qsizetype l = 0; l < before.size(); ++l) {
        // A line after the statement's last total lies in the total its figure alone made up, if any.
        if (inBefore.value(l).isEmpty())
            for (const TTotalHolding &t : std::as_const(held.Totals))
                if (holdsLine(t.Total, int(l))) {
                    inBefore[l] = t.Total;
                    break;
                }
        const QString &in = inBefore.value(l);
        if (in.isEmpty())
            continue;
        // A line is left out when its total was made up without it. It counts if the total has no
        // stored figure, is unexplained or was made up with it, or if the line was 0. The last
        // case matters when the line gets a figure: going from 0 to 50, it moves its total by 50.
        const TTotalHolding *h = held.Of(in);
        counts[size_t(l)] = !h || h->Holds == TTotalHolding::How::Unexplained || holdsLine(in, int(l))
                            || before[l].Figure == Amount();
        // A sign of 0, which value also gives for a place beyond the list, is taken as plus.
        signs[size_t(l)] = held.Signs.value(l) ? held.Signs.value(l) : 1;
        if (counts[size_t(l)])
            out.before[in] += signs[size_t(l)] < 0 ? -before[l].Figure : before[l].Figure;
    }
    // The lines after, matched with those before by name and order: a line that stays where it
    // stood counts as it did; a new one, or one standing in another total now, counts where it stands.
    QHash<QString, QList<qsizetype>> byName;
    for (qsizetype l = 0; l < before.size(); ++l)
        byName[before[l].Name] << l;
    QHash<QString, qsizetype> nth;
    for (qsizetype a = 0; a < after.size(); ++a) {
        QString in = placedAfter.StandsIn.value(a);
        // Lines of the same name are paired by their order: the second one after the change
        // belongs to the second one before. A line beyond the number there were before has no
        // partner and is treated as new.
        const qsizetype n = nth[after[a].Name]++;
        const QList<qsizetype> same = byName.value(after[a].Name);
        const qsizetype b = n < same.size() ? same[n] : -1;
        bool count = !in.isEmpty();
        int sign = placedAfter.Signs.value(a) ? placedAfter.Signs.value(a) : 1;
        // The same line where it stood (one after the last total stays in the total it made up).
        if (b >= 0 && (in.isEmpty() || in == inBefore.value(b))) {
            in = inBefore.value(b);
            count = counts[size_t(b)] && !in.isEmpty();
            sign = signs[size_t(b)];
        }
        if (count)
            out.after[in] += sign < 0 ? -after[a].Figure : after[a].Figure;
    }
    // Two passes are needed because a total may have lines on one side only; the missing side then
    // reads as 0, so a total whose lines cancel out or are all 0 does not count as changed.
    for (auto it = out.before.cbegin(); it != out.before.cend(); ++it)
        if (out.after.value(it.key()) != *it)
            out.changed.insert(it.key());
    for (auto it = out.after.cbegin(); it != out.after.cend(); ++it)
        if (out.before.value(it.key()) != *it)
            out.changed.insert(it.key());
    return out;
}

// Whether two amounts agree within the rounding of a sheet in hundredths of a 万元 (a stored total
// the writer leaves beside members it cannot carry).
bool agrees(Amount A, Amount B)
{
    // Half of a hundredth of a 万元 is 0.005 万元, or 50 元; a difference of exactly that much still
    // agrees.
    return (A - B).abs() <= Amount::fromFen(Amount::FenPerWanYuan / 200);
}

} // namespace

// Moves stored totals by the change below them instead of summing anew: a total stored as 1000
// whose member goes from 200 to 250 becomes 1050, even if its members add up to 998. The result
// lists only totals the caller must write, or clear where the figure is absent; stored totals it
// does not name stay as they are.
QList<CarriedTotal> CarryTotals(const TotalRuleSet &rules, const CarriedColumn &column)
{
    const QSet<QString> totals = rules.targets();
    const auto given = [&](const QString &code) { return column.given && column.given(code); };
    const auto refusedOf = [&](const QString &code) { return column.refused ? column.refused(code) : QString(); };
    // What a member counts for: its figure, 0 without a row; unknown without a figure.
    const auto countOf = [&](const ColumnFigure &f, const QString &code) -> std::optional<Amount> {
        // A missing row means 0 for an ordinary item, but is unknown in a budget column and for a
        // cash balance. A row without a number is unknown in either case.
        if (!f.row)
            return column.budget || IsBalanceItem(rules.kind(), code) ? std::nullopt : std::optional<Amount>(Amount());
        return f.figure;
    };
    // Where the lines stand, read at the first total asked about.
    std::optional<PlacedColumnLines> lines;
    const auto linesOf = [&]() -> const PlacedColumnLines & {
        if (!lines)
            lines = placeColumnLines(rules, column);
        return *lines;
    };
    QHash<QString, MemberChange> known;
    const std::function<MemberChange(const QString &)> changeOf = [&](const QString &code) -> MemberChange {
        if (const auto it = known.constFind(code); it != known.cend())
            return *it;
        // The provisional entry stands for no change and is replaced once the real answer is
        // known.
        known.insert(code, MemberChange{false, Amount(), {}}); // a total reaching back to itself
        MemberChange out;
        const QString refused = refusedOf(code);
        // A given total is compared like an item, by its figures before and after, and its
        // formulas are not used.
        if (!totals.contains(code) || given(code)) {
            const ColumnFigure before = column.before(code);
            const ColumnFigure after = column.after(code);
            const std::optional<Amount> was = countOf(before, code);
            const std::optional<Amount> is = countOf(after, code);
            if (!refused.isEmpty())
                // Its lines give two figures: it changed by what, is not known.
                out = {false, std::nullopt, {{column.name(code), QStringLiteral("各行数值不同")}}};
            else if (was && is)
                out = {*was != *is || before.row != after.row, *is - *was, {}};
            else if (!was && !is)
                out = {false, Amount(), {}};
            else
                out = {true, std::nullopt,
                       {{column.name(code), is                ? QStringLiteral("原来没有数值")
                                            : after.row       ? QStringLiteral("没有数值")
                                            : column.budget   ? noBudgetReason()
                                                              : QStringLiteral("表中没有给出")}}};
        } else {
            const Formula *chosen = nullptr;
            bool chosenTouched = false;
            Unknown why;
            for (const Formula &f : rules.formulas()) {
                if (f.target != code)
                    continue;
                bool complete = true;
                bool touched = false;
                Unknown fWhy;
                for (const Term &t : f.terms) {
                    const MemberChange m = changeOf(t.code);
                    touched = touched || m.touched;
                    if (m.delta)
                        continue;
                    complete = false;
                    // A subtotal whose change is unknown is named itself; a refused or given one,
                    // or an item, passes on its own reason.
                    if (totals.contains(t.code) && !given(t.code) && refusedOf(t.code).isEmpty())
                        fWhy.append({column.name(t.code), QStringLiteral("没有计算")});
                    else
                        fWhy += m.why;
                }
                out.touched = out.touched || touched;
                // A complete formula with a changed member beats a complete one without. When
                // 121904 rises by 30 and 121001 and 121002 stay, OB12 is complete with a change of
                // 0, but OB13 is chosen and 121100 rises by 30.
                if (complete && (!chosen || (touched && !chosenTouched))) {
                    chosen = &f;
                    chosenTouched = touched;
                } else if (!complete) {
                    why += fWhy;
                }
            }
            if (!refused.isEmpty()) {
                // A refused total with nothing changed below it is reported as unmoved, so the
                // totals above it can still be carried.
                out.delta = out.touched ? std::nullopt : std::optional<Amount>(Amount());
                out.why = {{QString(), refused}};
            } else if (chosen) {
                Amount delta;
                for (const Term &t : chosen->terms)
                    delta = t.sign < 0 ? delta - *changeOf(t.code).delta : delta + *changeOf(t.code).delta;
                out.delta = delta;
            } else {
                out.why = why;
            }
            // The lines standing in it move it by their change.
            if (column.linesChanged && refused.isEmpty() && linesOf().changed.contains(code)) {
                out.touched = true;
                if (out.delta)
                    *out.delta += linesOf().after.value(code) - linesOf().before.value(code);
            }
        }
        known.insert(code, out);
        return out;
    };
    // A figure after the change: a total's stored one carried, else made up of its members and lines
    // as they are after it (none where one is not known).
    QHash<QString, std::optional<Amount>> made;
    QSet<QString> making;
    // Fresh asks for this total from its members even if it has a stored figure; the members are
    // asked without it, so a stored subtotal below is carried rather than summed anew.
    const std::function<std::optional<Amount>(const QString &, bool)> valueAfter =
        [&](const QString &code, bool Fresh) -> std::optional<Amount> {
        if (!totals.contains(code) || given(code))
            return countOf(column.after(code), code);
        if (!refusedOf(code).isEmpty())
            return std::nullopt;
        if (!Fresh)
            if (const std::optional<Amount> held = column.before(code).figure)
                if (const std::optional<Amount> delta = changeOf(code).delta)
                    return *held + *delta;
        // A line that may lie in this total or in another makes a new sum uncertain, so none is
        // given; totals with a stored figure that can be carried have already been answered above.
        if (linesOf().unplaced && (Fresh || !column.before(code).figure))
            return std::nullopt;
        // The fresh and the carried answer for one code can differ, so they are kept under
        // separate keys, 210100+ and 210100-.
        const QString key = code + (Fresh ? u'+' : u'-');
        if (const auto it = made.constFind(key); it != made.cend())
            return *it;
        if (making.contains(key))
            return std::nullopt;
        making.insert(key);
        std::optional<Amount> out;
        // The first formula whose members are all known gives the figure; one unknown member rules
        // a formula out rather than counting as 0.
        for (const Formula &f : rules.formulas()) {
            if (f.target != code)
                continue;
            Amount sum;
            bool complete = true;
            for (const Term &t : f.terms) {
                const std::optional<Amount> v = valueAfter(t.code, false);
                if (!v) {
                    complete = false;
                    break;
                }
                sum = t.sign < 0 ? sum - *v : sum + *v;
            }
            if (complete) {
                // The own lines enter with their signs already applied; a total without lines adds
                // 0.
                out = sum + linesOf().after.value(code);
                break;
            }
        }
        making.remove(key);
        made.insert(key, out);
        return out;
    };

    // A budget total some item has no budget of after the change has none, whatever lies beside it:
    // that is why it is left without a figure.
    QHash<QString, QString> unbudgeted;
    if (column.budget) {
        TotalSources sources;
        sources.given = given;
        sources.missing = [&](const QString &code) -> QString {
            // Totals are judged by the recursion of TotalsWithoutFigureOf, so only items report a
            // gap here.
            if (totals.contains(code))
                return {};
            const ColumnFigure f = column.after(code);
            return f.figure ? QString() : f.row ? QStringLiteral("没有数值") : noBudgetReason();
        };
        sources.held = [&](const QString &code) { return column.after(code).figure.has_value(); };
        sources.name = column.name;
        sources.refused = refusedOf;
        unbudgeted = TotalsWithoutFigureOf(rules, sources).totals;
    }
    QList<CarriedTotal> out;
    QSet<QString> seen;
    const auto leftWithout = [&](const QString &code, const QString &reason) {
        // The missing budget takes the place of the reason passed in whenever the total is among
        // the unbudgeted ones.
        out << CarriedTotal{code, std::nullopt, unbudgeted.value(code, reason)};
    };
    for (const Formula &f : rules.formulas()) {
        const QString &code = f.target;
        // A total with two formulas, such as 121100, is handled once, at the first of them.
        if (seen.contains(code) || given(code))
            continue;
        seen.insert(code);
        const MemberChange change = changeOf(code);
        if (!change.touched)
            continue;
        const std::optional<Amount> held = column.before(code).figure;
        // The normal case. Without a stored figure there is nothing to move, so the next branch
        // makes the total up from its members instead.
        if (held && change.delta) {
            out << CarriedTotal{code, *held + *change.delta, {}};
        } else if (const std::optional<Amount> fresh = valueAfter(code, true); !held && fresh) {
            out << CarriedTotal{code, fresh, {}};
        } else if (held && fresh && agrees(*fresh, *held)) {
            continue; // its members and lines still make up what it holds
        } else {
            // With no reason from the members, the own lines are named instead; lineNames is
            // preferred to the plain list when it is set.
            leftWithout(code, change.why.isEmpty() ? LinesNoItemTakesReason(column.lineNames ? column.lineNames() : column.lines)
                                                   : UnknownText(change.why));
        }
    }
    return out;
}

// The callbacks refer to Lines and do not copy it, so it must outlive each use of Column; only the
// place At is copied.
void SetLinesBeside(CarriedColumn &Column, const LinesBeside &Lines, int At)
{
    Column.lineNames = [&Lines, At] { return Lines.namesIn(At); };
    // Worked out now, while the callbacks below read Lines when they are called. If Lines is
    // altered afterwards, this must be called again for the flag to match.
    Column.linesChanged = Lines.changedIn(At);
    Column.linesBefore = [&Lines, At] { return LinesBeside::ownLinesIn(Lines.before, At); };
    Column.linesAfter = [&Lines, At] { return LinesBeside::ownLinesIn(Lines.after, At); };
    Column.printedBefore = [&Lines] { return Lines.printedBefore; };
    // An empty order after the change stands for an unchanged one, not for a statement without
    // rows.
    Column.printedAfter = [&Lines] { return Lines.printedAfter.isEmpty() ? Lines.printedBefore : Lines.printedAfter; };
}

QString DifferentLinesReason()
{
    return QStringLiteral("表中各行数值不同");
}

bool isBudgetTable(const QString &table)
{
    const EntryStatement *s = findEntryStatementOfTable(table);
    // A table that belongs to no entry statement is no budget table; for the others the caption
    // decides, so rewording a caption can change how missing figures are treated.
    return s && s->caption.contains(QStringLiteral("预算"));
}

QString noBudgetReason()
{
    return QStringLiteral("没有预算数据");
}

// Translates one year's column into the sources TotalsWithoutFigureOf asks for. A missing row is a
// gap in a budget column, while elsewhere it counts as 0, and only a row without a number is a
// gap.
TotalsWithoutFigure TotalsWithoutFigureIn(const TotalRuleSet &rules, const YearColumn &column)
{
    const QSet<QString> totals = rules.targets();
    TotalSources sources;
    sources.given = [&](const QString &code) {
        // An item is given as soon as it has a figure, but a total only if the column says so: a
        // stored total does not hide a gap among its members.
        return totals.contains(code) ? column.given && column.given(code) : column.figure(code);
    };
    sources.missing = [&](const QString &code) -> QString {
        if (totals.contains(code) || column.figure(code))
            return {};
        if (column.budget)
            return noBudgetReason();
        return column.row(code) ? QStringLiteral("没有数值") : QString();
    };
    // Also what decides on the cash balances: 600101 without a row gives no reason above, but
    // having no figure here it still leaves 600102 uncalculated.
    sources.held = column.figure;
    sources.name = column.name;
    return TotalsWithoutFigureOf(rules, sources);
}

} // namespace statements
