#pragma once

// The automatic totals of the entry grid: per statement format and kind, which totals follow
// an edited item and how each is made up. Pure logic over values by item code; the grid (or a
// test, or an importer) supplies the values through TotalsTarget.
//
// Amounts are whole fen (amount.h), so each total is the exact sum of its members.

#include "amount.h"
#include "statement_tables.h"
#include "held_year.h"
#include "total_holdings.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace statements {

struct Term {
    QString code;
    int sign = 1; // +1 adds, −1 subtracts
    friend bool operator==(const Term &, const Term &) = default;
};

// target = signed sum of the terms, read left to right.
struct Formula {
    QString id;     // "NB1", "OI3" …
    QString target;
    QList<Term> terms;
    QStringList members() const;
    // "330100 = 200100 + 320100"
    QString text() const;
};

// Runs when the edited code is one of its triggers: its formulas in order, each seeing the totals
// written by the ones before.
struct RuleBlock {
    QSet<QString> triggers;
    QStringList formulaIds;
};

class TotalRuleSet {
public:
    TotalRuleSet(StatementFormat format, StatementKind kind, QList<Formula> formulas, QList<RuleBlock> blocks);

    StatementFormat format() const { return m_format; }
    StatementKind kind() const { return m_kind; }
    const QList<Formula> &formulas() const { return m_formulas; }
    const QList<RuleBlock> &blocks() const { return m_blocks; }
    // std::out_of_range for an id the set does not have.
    const Formula &formula(const QString &id) const;
    // Every code some formula writes.
    const QSet<QString> &targets() const;
    // The places in formulas() of the formulas writing Target, in their order.
    QList<qsizetype> formulasWriting(const QString &Target) const { return m_byTarget.value(Target); }

private:
    StatementFormat m_format;
    StatementKind m_kind;
    QList<Formula> m_formulas;
    QList<RuleBlock> m_blocks;
    QSet<QString> m_targets;
    QHash<QString, QList<qsizetype>> m_byTarget;
};

// The six rule sets.
const TotalRuleSet &totalRuleSet(StatementFormat format, StatementKind kind);

// The rule set the entry form runs for its statement (entryStatements() caption) and format;
// nullptr when there is none ("利润预算累计表" in "旧表格式", or an unknown caption).
const TotalRuleSet *entryTotalRuleSet(const QString &statementCaption, StatementFormat format);

// The cells a rule set reads and writes: one period column of the entry grid.
class TotalsTarget {
public:
    virtual ~TotalsTarget() = default;
    // The value of the row that carries code; 0 when none does or its cell is empty.
    virtual Amount read(const QString &code) = 0;
    // Writes the row that carries code; nothing when none does.
    virtual void write(const QString &code, Amount value) = 0;
    // Takes the figure of the total's row away: its items cannot make it up. Nothing by default.
    virtual void clear(const QString &) {}
};

// Values by code for the items of one template (a whole statement column in memory).
class ItemValues : public TotalsTarget {
public:
    ItemValues() = default;
    explicit ItemValues(const QStringList &templateCodes);

    bool hasItem(const QString &code) const { return m_values.contains(code); }
    QStringList codes() const { return m_codes; }
    Amount value(const QString &code) const { return m_values.value(code); }
    // False (and nothing stored) for a code the template does not have.
    bool set(const QString &code, Amount value);

    Amount read(const QString &code) override { return value(code); }
    void write(const QString &code, Amount value) override { set(code, value); }

private:
    QStringList m_codes;
    QHash<QString, Amount> m_values;
};

// What a column cannot make up (TotalsWithoutFigureOf): the totals no figure can be given, each with
// why, and the formulas with a member lacking of a total that another, complete formula makes up.
struct TotalsWithoutFigure {
    QHash<QString, QString> totals;
    QSet<QString> formulas;
};

// The signed sum of the formula's terms as target reads them.
Amount evaluateFormula(const Formula &formula, TotalsTarget &target);

// One edit of the item editedCode: every block whose triggers hold the code runs, in the set's
// order, and writes its totals. Typing into a total recomputes only the totals it is a member of,
// never itself. A total among withoutFigure is cleared instead of written; a formula among them
// leaves the total to its complete one. Returns the formulas applied, in order.
QStringList ApplyTotals(const TotalRuleSet &rules, const QString &editedCode, TotalsTarget &target,
                        const TotalsWithoutFigure &withoutFigure = {});

// A run of edits, as the entry form applies them while the items are typed one by one.
void ApplyTotalsForEdits(const TotalRuleSet &rules, const QStringList &editedCodes, TotalsTarget &target,
                         const TotalsWithoutFigure &withoutFigure = {});

// The totals a stored year lacks (a net figure kept only as an auxiliary row, a total never
// stored): each total whose code is not among held is computed from the members of its first
// formula that has a member with a figure, the totals it is made of first, and written. A total
// none of whose members has a figure is left alone, and so is one among withoutFigure. Returns the
// codes written.
QSet<QString> CompleteAbsentTotals(const TotalRuleSet &rules, const QSet<QString> &held, TotalsTarget &target,
                                   const TotalsWithoutFigure &withoutFigure = {});

// What an import read of its sheet for one period column, by item code: a total it computes must
// come from complete sources only.
struct TotalSources {
    // The sheet gives the item a number.
    std::function<bool(const QString &code)> given;
    // Why the sheet's line of the item gives no figure ("没有数值"); empty: it does, or the sheet
    // has no line of the item.
    std::function<QString(const QString &code)> missing;
    // The item has a figure in the year once the sheet is written.
    std::function<bool(const QString &code)> held;
    // The item's name, for the reasons.
    std::function<QString(const QString &code)> name;
    // Why the sheet's lines of a total give it no figure though the sheet gives one ("表中各行数值不同":
    // two lines of different figures); empty: none. Such a total is not made up either.
    std::function<QString(const QString &code)> refused;
};

// Why a total gets no figure from the sheet's lines of it that give different figures: as the
// imports name it among the totals not computed.
QString DifferentLinesReason();

// The one rule every writer (the imports, 写数据, 数据修改, 数据计算) gives a total its figure by where
// the statement holds no line no item takes (else CarryTotals). A formula is complete when each of
// its members has a figure or no line: not a member whose line holds no figure, a balance the year
// does not hold, or a total below that cannot be made up itself. A total the writer was not given is
// made up when one of its formulas is complete (长期投资净额 of the investments, its provision a line
// without a number), by that formula; only when none is does it stay without a figure, with why
// ("应收账款没有数值", "流动资产合计没有计算").
TotalsWithoutFigure TotalsWithoutFigureOf(const TotalRuleSet &rules, const TotalSources &sources);

// A figure of a column as CarryTotals reads it: no row (0 to a total, save a balance or a budget the
// year does not hold, which is unknown), or a row and its figure (none: unknown).
struct ColumnFigure {
    bool row = false;
    std::optional<Amount> figure;
};

// One period column of a statement that holds lines no item takes (LinesNoItemTakes), before a
// writer's change and after it.
struct CarriedColumn {
    std::function<ColumnFigure(const QString &code)> before;
    // An item's figure after the change, and a total's the writer gives.
    std::function<ColumnFigure(const QString &code)> after;
    // A total the writer gives: it stays as given.
    std::function<bool(const QString &code)> given;
    // Why the sheet's lines of an item or total give it no figure though they give one (two of
    // different figures): its change is not known. None when empty.
    std::function<QString(const QString &code)> refused;
    std::function<QString(const QString &code)> name;
    QStringList lines;         // the names of the lines no item takes
    // The same, worked out only where a reason names them (a sheet may hold thousands); lines where none.
    std::function<QStringList()> lineNames;
    bool linesChanged = false; // they hold other figures than before
    bool budget = false;       // an item without a row has no budget
    // Those lines with a figure in the column before the change and after it, in order: where they
    // changed, what each total held before (ReadTotalHoldings) says which totals they move. Asked only
    // where a total not given is; none when empty.
    std::function<QList<TOwnLine>()> linesBefore;
    std::function<QList<TOwnLine>()> linesAfter;
    // The year's coded rows in printed order before the change and after it: where the lines stand.
    std::function<PrintedCodes()> printedBefore;
    std::function<PrintedCodes()> printedAfter;
};

// A total not given beside the lines: its figure, or none and why.
struct CarriedTotal {
    QString code;
    std::optional<Amount> figure;
    QString reason;
};

// The rule beside lines no item takes: a line lies in the total printed after it and those holding
// that one (ReadTotalHoldings places it), never in a total of another section. Each total the writer
// did not give whose items or lines changed takes its stored figure plus what its formula makes of the
// change of its members (a changed total below counts with its own change, 流动资产合计 1,700 → 1,710
// and 资产总计 with it; of two formulas a complete one that the change reaches) and the change of the
// lines standing in it, each with its sign; a line whose figure the stored total was made up without
// is no part of it. A total without a stored figure is made up of its members and its lines as they
// are after the change where all of them are known. Where the change of a member is not known (a
// figure to none or back: "应收账款没有数值"), a stored total stays while its members and lines as they
// are after the change still make it up, else it is left without a figure, with why. The totals in
// the order of the rules' formulas; those untouched are not among them.
QList<CarriedTotal> CarryTotals(const TotalRuleSet &rules, const CarriedColumn &column);

// The lines no item takes of column At (position in periodColumns()) before a writer's change and after
// it, with the coded rows they stand among, into Column; Lines outlives it.
void SetLinesBeside(CarriedColumn &Column, const LinesBeside &Lines, int At);

// "表中“自编项目”没有对应的项目": why a total that may hold such lines gets no figure; a sheet of many
// such lines names the first few.
QString LinesNoItemTakesReason(const QStringList &lines);

// A column of a writer's year (写数据, 数据修改) as its totals see it once the writer's figures are in,
// by item code.
struct YearColumn {
    // The item has a figure (0 included).
    std::function<bool(const QString &code)> figure;
    // The item has a row in the year: one without a figure is a line without a number.
    std::function<bool(const QString &code)> row;
    // A total the writer was given itself (typed): it stays as given. None when empty.
    std::function<bool(const QString &code)> given;
    std::function<QString(const QString &code)> name;
    // A budget: an item without a budget is no budget, row or not.
    bool budget = false;
};

// What no figure can be given in the column, by TotalsWithoutFigureOf's rule: a total follows its
// items only where each of them has a figure or no row (in a budget: has a figure).
TotalsWithoutFigure TotalsWithoutFigureIn(const TotalRuleSet &rules, const YearColumn &column);

// A budget statement's value table (利润预算表, 资产预算表, 利润预算累计表).
bool isBudgetTable(const QString &table);

// Why an item without a figure leaves a budget's totals without one.
QString noBudgetReason(); // "没有预算数据"

} // namespace statements
