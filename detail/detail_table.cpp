/*
 * Chooses which items of a detail list are analysed and starts their analysis. AnalyseDetailTable
 * first lets DetailWalk go down the company's item tree, where SelectDetailItems applies the
 * company's selection rules to the children of each node. The chosen codes and their heading
 * numbers come back as two parallel lists. If none of the chosen items has a figure, nothing is
 * written; otherwise the lists go to the gross-margin analysis as a whole or to AnalyseDetailItem
 * one by one. List names are checked against one fixed table, because they become part of SQL
 * text.
 */
#include "detail/detail_analysis.h"

#include "detail/detail_support.h"

#include "analysis/delphi_format.h"
#include "analysis/item_values.h"
#include "narrative/narrative_numbers.h"
#include "output/report_models.h"
#include "shell/data_module.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

struct DetailList {
    const char *List;  // as the schema spells it
    const char *Total; // the total item of rule kind 1, empty for none
};

// CheckedDetailListTable returns names in exactly this spelling. A list added here must end in
// "_list", since DetailValueTable cuts off five characters to get the value table.
const DetailList DetailLists[] = {
    {"db_lirf_list", "430100"},     {"db_shouru_list", ""},         {"db_chengben_list", ""},
    {"Db_GuanLiFY_list", "414502"}, {"Db_YingYeFY_list", "414506"}, {"Db_CaiWuFY_list", "414593"},
    {"Db_common_list", "402501"},
};

const DetailList &detailList(const QString &ListTable)
{
    for (const DetailList &l : DetailLists)
        if (ListTable.compare(QLatin1String(l.List), Qt::CaseInsensitive) == 0)
            return l;
    // Any name outside the fixed list stops here, before it can be joined into a query.
    throw std::invalid_argument("not a detail list table: " + ListTable.toStdString());
}

bool isGrossList(const QString &ListTable)
{
    // The comparison is exact, so the list name has to be passed in this lower-case spelling.
    return ListTable == u"db_shouru_list" || ListTable == u"db_lirf_list";
}

// The tick condition of a list: the profit breakdown takes every item, the others the ticked ones.
QString tickCondition(const QString &ListTable)
{
    // The text is appended straight after an existing where clause, hence the leading space and
    // "and".
    return ListTable == u"db_lirf_list" ? QString() : QStringLiteral(" and Fd_checked = 'a'");
}

// An id of the tree as the integer column holds it; none for an empty or odd text.
std::optional<qint64> treeId(const QString &Id)
{
    bool ok = false;
    const qint64 id = Id.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

int roundedCount(double Setting, int Candidates)
{
    // The clamp keeps the count within the list: with 3 candidates a setting of 7 gives 3 and a
    // negative one gives 0. The backward loop of kind 3 relies on this to keep its index from
    // going below 0.
    return std::clamp(narrative::RoundHalfEven(Setting), 0, Candidates);
}

// Positions of a ranking largest first.
QStringList firstOf(const QStringList &Ranked, int N)
{
    return Ranked.mid(0, N);
}

} // namespace

QString CheckedDetailListTable(const QString &ListTable)
{
    return QString::fromLatin1(detailList(ListTable).List);
}

// Derives the value table from the list name: "db_shouru_list" becomes "db_shouru", or
// "db_shouruc" for cumulative figures. The spelling of ListTable is carried over as passed.
QString DetailValueTable(const QString &ListTable, bool Cumulative)
{
    // Called only for its exception on an unknown list; the result is not needed.
    detailList(ListTable);
    return ListTable.left(ListTable.size() - 5) + (Cumulative ? QStringLiteral("c") : QString());
}

// Each tree level has its own bracket style and indent. Item 3 gets "3." on level 1 and "（3）" on
// level 2, each after four spaces; levels beyond 5 get the plain number followed by two spaces.
QString DetailHeadingNumber(int Level, int N)
{
    const QString n = QString::number(N);
    switch (Level) {
    case 1:
        return QStringLiteral("    ") + n + u'.';
    case 2:
        return QStringLiteral("    （") + n + QStringLiteral("）");
    case 3:
        return QStringLiteral("      ") + n + QStringLiteral("）");
    case 4:
        return QStringLiteral("    〈") + n + QStringLiteral("〉");
    case 5:
        return QStringLiteral("      ") + n + QStringLiteral("〉");
    default:
        return n + QStringLiteral("  ");
    }
}

// Sorts a copy of the values and returns it, while Codes is reordered in place to match. The
// caller's own value list therefore keeps its old order. Equal values may change places: 2, 2, 3
// with codes a, b, c ends as c, b, a.
QList<double> SortDescendingWithCodes(QList<double> Values, QStringList &Codes)
{
    for (qsizetype i = 0; i < Values.size(); ++i)
        for (qsizetype j = i + 1; j < Values.size(); ++j)
            if (Values[i] < Values[j]) {
                std::swap(Values[i], Values[j]);
                // The check avoids an index outside Codes when there are fewer codes than values;
                // the two lists should be of equal length for the result to match.
                if (i < Codes.size() && j < Codes.size())
                    Codes.swapItemsAt(i, j);
            }
    return Values;
}

// Applies one selection rule to the children of one node and returns the chosen codes in rank
// order. Kind selects the rule and Setting is its count, percentage or amount, depending on the
// kind. An empty ParentCode stands for the top of the tree.
QStringList SelectDetailItems(const QStringList &Codes, const QString &ParentCode, double Setting, int Kind,
                              const QString &ListTable, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const bool gross = Run.GrossMarginMode && isGrossList(ListTable);
    const bool revenueList = ListTable == u"db_shouru_list";

    QStringList candidates;
    if (!gross) {
        candidates = Codes;
    } else {
        const QString costList = revenueList ? QStringLiteral("db_chengben_list") : QStringLiteral("db_lirf_list");
        // In the gross-margin mode a product line stays a candidate only if the cost list has its
        // counterpart: the first letter is replaced by 'c', so "p01" needs "c01".
        for (const QString &code : Codes) {
            const dataset::DataSet cost = Tdm::OpenSQL(QStringLiteral("select fd_code from ") + costList +
                                                           QStringLiteral(" where fd_code = ? and fd_comcode = ?"),
                                                       {QString(u'c' + code.mid(1)), ctx.CurCorpCode});
            if (cost.rowCount() > 0)
                candidates << code;
        }
    }

    QString values = DetailValueTable(ListTable, ctx.CumulativeMode);
    QString costs = values;
    // Revenue and cost come from two tables for the revenue list and from one table for the profit
    // breakdown, where only the first letter of the code tells them apart.
    if (gross && revenueList) {
        values = ctx.CumulativeMode ? QStringLiteral("db_shouruc") : QStringLiteral("db_shouru");
        costs = ctx.CumulativeMode ? QStringLiteral("db_chengbenc") : QStringLiteral("db_chengben");
    } else if (gross) {
        values = costs = ctx.CumulativeMode ? QStringLiteral("db_lirfc") : QStringLiteral("db_lirf");
    }
    const QString parent = ParentCode.isEmpty() ? QStringLiteral("0") : ParentCode;

    // Kinds 0 and 1 do not restrict the top level, so there each candidate passes, while kinds 2
    // and up apply on every level. Kind 100 means no rule at all; CollectChildren uses it when the
    // company has none.
    const bool ruleApplies = (parent != u"0" || (Kind != 0 && Kind != 1)) && Kind != 100;
    if (!ruleApplies)
        return candidates;

    const auto value = [&](const QString &table, const QString &code, int k) {
        return PeriodValue(table, k, code, ctx);
    };
    const double parentValue = value(values, parent, 0);
    const int n = int(candidates.size());
    QList<double> cur, share, growth;
    for (int i = 0; i < n; ++i) {
        const QString &code = candidates.at(i);
        double c = 0, p = 0;
        // The value ranked is the margin, revenue minus cost, worked out for the current and the
        // comparison period.
        if (gross) {
            const QString rest = code.mid(1);
            c = value(values, u'p' + rest, 0) - value(costs, u'c' + rest, 0);
            p = value(values, u'p' + rest, 1) - value(costs, u'c' + rest, 1);
        } else {
            c = value(values, code, 0);
            p = value(values, code, 1);
        }
        cur << c;
        // A share or growth without a divisor ranks last, in the candidates' order.
        share << (parentValue != 0 ? c / parentValue : -double(i));
        // Growth is a fraction: 120 after 100 gives 0.2. Without an earlier value, candidate 3
        // gets -10003, a marker that kinds 4 and 5 recognise by the bound of -10000.
        growth << (p != 0 ? (c - p) / p : -10000.0 - i);
    }
    double total = 0;
    const QString totalItem = QString::fromLatin1(detailList(ListTable).Total);
    // The total stays 0 for a list without a total item and in the gross-margin mode; kind 1 then
    // falls back on the sum of the candidates.
    if (!gross && !totalItem.isEmpty())
        total = value(values, totalItem, 0);

    const int count = roundedCount(Setting, n);
    QStringList ranked = candidates;
    QStringList chosen;
    switch (Kind) {
    case 0:
        SortDescendingWithCodes(share, ranked);
        chosen = firstOf(ranked, count);
        break;
    // Takes items whose share of the total is above Setting percent. With Setting 10 and a total
    // of 1000, a value of 150 is taken and one of exactly 100 is not. If the sum of the candidates
    // is 0 as well, nothing is chosen.
    case 1: {
        const QList<double> sorted = SortDescendingWithCodes(cur, ranked);
        if (total == 0)
            for (double c : cur)
                total += c;
        if (total != 0)
            for (int i = 0; i < n; ++i)
                if (sorted[i] / total > Setting / 100)
                    chosen << ranked[i];
        break;
    }
    case 2:
        SortDescendingWithCodes(growth, ranked);
        chosen = firstOf(ranked, count);
        break;
    case 3:
        SortDescendingWithCodes(growth, ranked);
        // Reads the ranking from its end, so the lowest growth comes first.
        for (int i = n - 1; i >= n - count; --i)
            chosen << ranked[i];
        break;
    // Takes growth above Setting percent, largest first: a setting of 20 needs more than 0.2. The
    // first bound drops the items without an earlier value.
    case 4: {
        const QList<double> sorted = SortDescendingWithCodes(growth, ranked);
        for (int i = 0; i < n; ++i)
            if (sorted[i] > -10000 && sorted[i] > Setting / 100)
                chosen << ranked[i];
        break;
    }
    // The counterpart of kind 4: growth below Setting percent, lowest first. Here the bound of
    // -10000 is essential, since the markers would otherwise count as the strongest decline.
    case 5: {
        const QList<double> sorted = SortDescendingWithCodes(growth, ranked);
        for (int i = n - 1; i >= 0; --i)
            if (sorted[i] > -10000 && sorted[i] < Setting / 100)
                chosen << ranked[i];
        break;
    }
    // Kinds 6 and 7 compare the value itself with Setting, without a percentage: 6 takes those
    // above it, largest first, and 7 those below it, smallest first.
    case 6: {
        const QList<double> sorted = SortDescendingWithCodes(cur, ranked);
        for (int i = 0; i < n; ++i)
            if (sorted[i] > Setting)
                chosen << ranked[i];
        break;
    }
    case 7: {
        const QList<double> sorted = SortDescendingWithCodes(cur, ranked);
        for (int i = n - 1; i >= 0; --i)
            if (sorted[i] < Setting)
                chosen << ranked[i];
        break;
    }
    default:
        break;
    }
    return chosen;
}

namespace {

// Walks the item tree depth first and gathers codes and heading numbers in m_choice. It keeps a
// reference to the run, which must outlive it. Collect is meant to be called once per object,
// because a second call would append to the first result.
class DetailWalk {
public:
    DetailWalk(const QString &ListTable, const TDetailRun &Run)
        : m_list(ListTable), m_table(CheckedDetailListTable(ListTable)), m_run(Run)
    {
    }

    TDetailChoice Collect()
    {
        bool ok = false;
        // An analysis level that is not a number leaves the choice empty, and no query is made.
        m_depth = m_run.AnalysisLevel.trimmed().toInt(&ok);
        if (ok) {
            // Rules in their order; a company that marked the full report has none.
            const TItemSelection selection = ReadItemSelection(m_run.Context.CurCorpCode);
            m_rules = selection.ActiveRules;
            CollectChildren(0, 0);
        }
        return m_choice;
    }

private:
    void CollectChildren(qint64 ParentId, int Level)
    {
        // The walk yields one level fewer than m_depth: with 3, levels 1 and 2 are collected, and
        // with 1 nothing is. The limit also ends the recursion if the stored tree should contain a
        // loop.
        if (Level >= m_depth - 1)
            return;
        ++Level;
        const QString &corp = m_run.Context.CurCorpCode;
        const dataset::DataSet children =
            Tdm::OpenSQL(QStringLiteral("select fd_code, Fd_selfID from ") + m_table +
                             QStringLiteral(" where fd_ParaentID = ? and fd_comcode = ?") + tickCondition(m_list) +
                             QStringLiteral(" order by id"),
                         {ParentId, corp});
        if (children.rowCount() == 0)
            return;
        QStringList codes;
        for (int r = 0; r < children.rowCount(); ++r)
            codes << children.asString(r, 0);
        const dataset::DataSet parent = Tdm::OpenSQL(QStringLiteral("select fd_code from ") + m_table +
                                                         QStringLiteral(" where Fd_selfID = ? and fd_comcode = ?") +
                                                         tickCondition(m_list) + QStringLiteral(" order by id"),
                                                     {ParentId, corp});
        // With no matching row the code stays empty, which SelectDetailItems reads as the top of
        // the tree.
        const QString parentCode = parent.rowCount() > 0 ? parent.asString(0, 0) : QString();

        QStringList merged;
        // Joins the results of the rules without duplicates, and an item keeps the place the first
        // rule gave it: A, B followed by B, C gives A, B, C.
        const auto merge = [&merged](const QStringList &chosen) {
            for (const QString &code : chosen)
                if (!merged.contains(code))
                    merged << code;
        };
        // Without rules all children are taken in id order; the setting of 100 has no effect with
        // kind 100.
        if (m_rules.isEmpty())
            merge(SelectDetailItems(codes, parentCode, 100, 100, m_list, m_run));
        for (const auto &[kind, setting] : m_rules)
            merge(SelectDetailItems(codes, parentCode, setting, kind, m_list, m_run));

        int n = 1;
        // A code and its number are added together, and the item's own children follow before its
        // next sibling. The lists therefore stay parallel and are already in report order. The
        // count n starts at 1 again under each parent.
        for (const QString &code : merged) {
            m_choice.ItemCodes << code;
            m_choice.ItemNumbers << DetailHeadingNumber(Level, n++);
            const dataset::DataSet own = Tdm::OpenSQL(QStringLiteral("select Fd_selfID from ") + m_table +
                                                          QStringLiteral(" where fd_code = ? and fd_comcode = ?") +
                                                          tickCondition(m_list) + QStringLiteral(" order by id"),
                                                      {code, corp});
            if (own.rowCount() > 0)
                if (const std::optional<qint64> id = treeId(own.asString(0, 0)))
                    CollectChildren(*id, Level);
        }
    }

    QString m_list;
    QString m_table;
    const TDetailRun &m_run;
    int m_depth = 0;
    QList<std::pair<int, double>> m_rules;
    TDetailChoice m_choice;
};

} // namespace

TDetailChoice CollectDetailItems(const QString &ListTable, const TDetailRun &Run)
{
    return DetailWalk(ListTable, Run).Collect();
}

namespace {

// Whether an item has a figure in the current or the comparison period: its own value, or for a
// product line of the gross-margin analysis its revenue or its cost.
bool hasFigures(const QString &Code, const QString &ListTable, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    if (Run.GrossMarginMode && isGrossList(ListTable)) {
        const TMarginTables tables = MarginTables(ListTable, Run);
        const QString rest = Code.mid(1);
        // Revenue and cost are tested separately, not as a margin: a line with a revenue of 80 and
        // a cost of 80 has figures although its margin is 0.
        for (int k = 0; k <= 1; ++k)
            if (PeriodValue(tables.Revenue, k, u'p' + rest, ctx) != 0 || PeriodValue(tables.Cost, k, u'c' + rest, ctx) != 0)
                return true;
        return false;
    }
    const QString values = DetailValueTable(ListTable, ctx.CumulativeMode);
    for (int k = 0; k <= 1; ++k)
        if (PeriodValue(values, k, Code, ctx) != 0)
            return true;
    return false;
}

bool anyHasFigures(const QStringList &Codes, const QString &ListTable, const TDetailRun &Run)
{
    // For an empty list the answer is false, so a caller that must tell "no items" from "no
    // figures" has to check for emptiness itself.
    return std::any_of(Codes.begin(), Codes.end(),
                       [&](const QString &code) { return hasFigures(code, ListTable, Run); });
}

// The codes of the company's ticked items (every item of the profit breakdown).
QStringList tickedItems(const QString &ListTable, const TDetailRun &Run)
{
    // Reads the whole list without the tree, the depth limit or the selection rules, unlike
    // CollectDetailItems.
    const dataset::DataSet rows = Tdm::OpenSQL(QStringLiteral("select fd_code from ") + CheckedDetailListTable(ListTable)
                                                   + QStringLiteral(" where fd_comcode = ?") + tickCondition(ListTable)
                                                   + QStringLiteral(" order by id"),
                                               {Run.Context.CurCorpCode});
    QStringList codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes << rows.asString(r, 0);
    return codes;
}

} // namespace

// Analyses one detail list and reports how it ended. Only the outcome Analysed means that the
// analysis functions were called; with the other two this function has written nothing.
TDetailOutcome AnalyseDetailTable(const QString &ListTable, const TDetailRun &Run)
{
    const TDetailChoice choice = CollectDetailItems(ListTable, Run);
    // An empty choice has two possible causes. If the company has ticked items but all are zero in
    // both periods, the answer is NoFigures; if there are no ticked items, or some have figures
    // that the rules or the depth left out, it is NothingChosen.
    if (choice.ItemCodes.isEmpty()) {
        const QStringList ticked = tickedItems(ListTable, Run);
        return !ticked.isEmpty() && !anyHasFigures(ticked, ListTable, Run) ? TDetailOutcome::NoFigures
                                                                            : TDetailOutcome::NothingChosen;
    }
    // Headings without a figure below them would say nothing.
    if (!anyHasFigures(choice.ItemCodes, ListTable, Run))
        return TDetailOutcome::NoFigures;
    // The gross-margin analysis takes all chosen items in one call, whereas the other lists are
    // written item by item.
    if (Run.GrossMarginMode && isGrossList(ListTable)) {
        AnalyseGrossMargin(choice.ItemCodes, choice.ItemNumbers, ListTable, Run);
    } else {
        for (qsizetype i = 0; i < choice.ItemCodes.size(); ++i)
            AnalyseDetailItem(choice.ItemCodes.at(i), ListTable, choice.ItemNumbers.at(i), Run);
    }
    return TDetailOutcome::Analysed;
}
