/*
 * Writes the budget-execution part of a report for one item list table, and answers side questions
 * about the detail tables behind it. DetailBudgetReport reads the depth, output options and
 * selection rules from the settings table, lets TDetailWalk collect item codes with their
 * headings, and then writes each item's text, charts and tables. Value table names come from
 * cutting the ending off list table names, so the name passes CheckedItemListTable first. Company
 * and periods come from the analysis context, while level and options are kept in the shared
 * budgetReportState.
 */
#include "budget/detail_budget_report.h"

#include "analysis/delphi_format.h"
#include "analysis/number_format.h"
#include "analysis/statement_snapshot.h"
#include "analysis/item_values.h"
#include "budget/budget_detail_exhibits.h"
#include "budget/budget_tables.h"
#include "budget/budget_values.h"
#include "output/report_models.h"
#include "output/report_writer.h"
#include "shell/data_module.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Two behaviours hang on this test: listRows filters on the mark, and writeItemBudgetAnalysis adds
// the member unit part.
bool isProfitBreakdown(const QString &ListTable)
{
    return ListTable.compare(QStringLiteral("db_lirf_list"), Qt::CaseInsensitive) == 0;
}

// Rows of the list table for the company, the profit breakdown's unmarked rows left out.
dataset::DataSet listRows(const QString &Columns, const QString &ListTable, const QString &Condition,
                          const QVariantList &Params, const QString &Company)
{
    // Columns, table and condition go in as text, since a placeholder can only stand for a value.
    QString sql = QStringLiteral("select %1 from %2 where %3 and fd_comcode = ?").arg(Columns, ListTable, Condition);
    if (isProfitBreakdown(ListTable))
        sql += QStringLiteral(" and Fd_checked = 'a'");
    QVariantList params = Params;
    // Placeholders are filled by position: the condition's own values first, the company last, as
    // in the where clause.
    params << Company;
    return Tdm::OpenSQL(sql + QStringLiteral(" order by Fd_selfID"), params);
}

QString valueTableOf(const QString &ListTable)
{
    // Cuts the five characters of "_list", so db_lirf_list gives db_lirf. A name with another
    // ending would lose five characters of its own.
    return ListTable.left(ListTable.size() - 5);
}

bool anyFlag(const TBudgetFlags &Flags, int First)
{
    // Reads three neighbouring options: First 0 covers 0 to 2, First 3 covers 3 to 5. Callers use
    // the first group for the period's own figures and the second for the cumulative ones.
    return Flags[size_t(First)] == u"1" || Flags[size_t(First + 1)] == u"1" || Flags[size_t(First + 2)] == u"1";
}

// State shared by all levels of the recursion. Items and Headings grow together, so index i in
// both means the same item.
struct TDetailWalk {
    TReportWriter &Writer;
    QString ListTable;
    TAnalysisContext &Context;
    int Depth = 0;
    QStringList Items, Headings;
    QList<std::pair<int, double>> Rules;

    void Collect(const QString &ParentSelfId, int Level);
};

// Goes depth first: a kept item is followed by its own kept children before its next sibling,
// which leaves the lists in report order. An item that no rule keeps takes its whole subtree with
// it, because the walk descends only from kept codes.
void TDetailWalk::Collect(const QString &ParentSelfId, int Level)
{
    // Depth counts the root as a level. With Depth 3 the levels 1 and 2 are collected; with Depth
    // 1 the first call already returns.
    if (Level >= Depth - 1)
        return;
    ++Level;
    const QString company = Context.CurCorpCode;
    const dataset::DataSet children =
        listRows(QStringLiteral("fd_code, Fd_selfID"), ListTable, QStringLiteral("fd_ParaentID = ?"), {ParentSelfId}, company);
    if (children.rowCount() == 0)
        return;
    QStringList codes;
    for (int r = 0; r < children.rowCount(); ++r)
        codes << children.asString(r, 0);
    const dataset::DataSet parent =
        listRows(QStringLiteral("fd_code"), ListTable, QStringLiteral("Fd_selfID = ?"), {ParentSelfId}, company);
    // The root id may have no row of its own; the parent code is then empty.
    const QString parentCode = parent.rowCount() > 0 ? parent.asString(0, 0) : QString();
    QStringList kept;
    // Without configured rules the single rule 100 is used. It lies outside 1 to 12, so
    // SelectItemsByRule returns nothing and no item is kept.
    const QList<std::pair<int, double>> rules = Rules.isEmpty() ? QList<std::pair<int, double>>{{100, 100}} : Rules;
    // The rules add up: an item needs to satisfy just one. Order follows the rules first and the
    // tree second, so if rule 1 keeps B and rule 2 keeps A and B, the result is B, A.
    for (const auto &[rule, threshold] : rules)
        for (const QString &code : SelectItemsByRule(codes, parentCode, valueTableOf(ListTable), rule, threshold, Context))
            if (!kept.contains(code))
                kept << code;
    // Numbers restart at 1 under each parent and count kept items only, so the headings have no
    // gaps.
    int n = 1;
    for (const QString &code : kept) {
        Items << code;
        Headings << BudgetHeadingNumber(Level, n++);
        // Figures are found by code, but the tree is linked by Fd_selfID, so the code is turned
        // back into an id before descending.
        const dataset::DataSet self =
            listRows(QStringLiteral("Fd_selfID"), ListTable, QStringLiteral("fd_code = ?"), {code}, company);
        if (self.rowCount() > 0)
            Collect(self.asString(0, 0), Level);
    }
}

// Tabulates the item's direct children. Neither the selection rules nor the Fd_checked mark
// applies here, so children that the walk left out still appear in these tables.
void writeChildItemsTables(TReportWriter &Writer, const QString &Code, const QString &ListTable,
                           const TBudgetFlags &Flags, TAnalysisContext &Context)
{
    const QString company = Context.CurCorpCode;
    const dataset::DataSet self = Tdm::OpenSQL(
        QStringLiteral("select Fd_selfID from %1 where fd_code = ? and fd_comcode = ?").arg(ListTable), {Code, company});
    if (self.rowCount() == 0)
        return;
    const dataset::DataSet children = Tdm::OpenSQL(
        QStringLiteral("select fd_name, fd_code from %1 where fd_ParaentID = ? and fd_comcode = ? order by Fd_selfID").arg(ListTable),
        {self.asString(0, 0), company});
    if (children.rowCount() == 0)
        return;
    // Both lists are filled from the same row, so a name and its code share an index.
    QStringList names, codes;
    for (int r = 0; r < children.rowCount(); ++r) {
        names << CleanItemName(children.asString(r, 0));
        codes << children.asString(r, 1);
    }
    const QString table = valueTableOf(ListTable);
    if (anyFlag(Flags, 0)) {
        WriteChildItemsBudgetTable(Writer, codes, names, company, table, Context);
        WriteChildItemsYearOnYearTable(Writer, codes, names, company, table, Context);
    }
    // With fd_year as the first period column the cumulative tables are left out, whatever the
    // flags say.
    if (anyFlag(Flags, 3) && Context.PeriodColumns[0] != u"fd_year") {
        WriteChildItemsCumulativeBudgetTable(Writer, codes, names, company, table, Context);
        WriteChildItemsCumulativeYearOnYearTable(Writer, codes, names, company, table, Context);
    }
}

// Follows the same flag and period conditions as writeChildItemsTables, but compares the member
// units for one item instead of the children of an item.
void writeMemberUnitTables(TReportWriter &Writer, const QString &Name, const QString &Code, const QString &Table,
                           const TMemberUnits &Members, const TBudgetFlags &Flags, TAnalysisContext &Context)
{
    if (anyFlag(Flags, 0)) {
        WriteItemBudgetTable(Writer, Members.Names, Members.Codes, Code, Name, Table, Context);
        WriteItemYearOnYearTable(Writer, Members.Names, Members.Codes, Code, Name, Table, Context);
    }
    if (anyFlag(Flags, 3) && Context.PeriodColumns[0] != u"fd_year") {
        WriteItemCumulativeBudgetTable(Writer, Members.Names, Members.Codes, Code, Name, Table, Context);
        WriteItemCumulativeYearOnYearTable(Writer, Members.Names, Members.Codes, Code, Name, Table, Context);
    }
}

// The order of the calls is the order in the report: heading, sentence, charts, child tables,
// member units. The flags control charts and tables here; the sentence is added regardless and
// receives the flags itself.
void writeItemBudgetAnalysis(TReportWriter &Writer, const QString &Code, const QString &ListTable,
                             const QString &Heading, const TBudgetFlags &Flags, const TMemberUnits &Members,
                             TAnalysisContext &Context)
{
    const QString company = Context.CurCorpCode;
    const dataset::DataSet node = Tdm::OpenSQL(
        QStringLiteral("select fd_name, Fd_selfID from %1 where fd_code = ? and fd_comcode = ?").arg(ListTable),
        {Code, company});
    // An item without a row gets an empty name, and its heading is then just the number and the
    // fixed word.
    const QString name = node.rowCount() > 0 ? CleanItemName(node.asString(0, 0)) : QString();
    const QString table = valueTableOf(ListTable);
    Writer.AddHeading3(Heading + name + QStringLiteral("分析"));
    // The extra lead line appears only above an item that has children. The row test has to stand
    // first, because the count query reads the id from that row.
    if (node.rowCount() > 0
        && Tdm::OpenSQL(QStringLiteral("select count(*) from %1 where fd_ParaentID = ? and fd_comcode = ?").arg(ListTable),
                        {node.asString(0, 1), company})
                   .asInteger(0, 0)
               > 0)
        Writer.AddLeadText(name + QStringLiteral("预算分析"));
    Writer.AddParagraph(ItemBudgetText(name, Code, table, company, Context.CurCorpName, Flags, Context));
    const bool year = Context.PeriodColumns[0] == u"fd_year";
    // For a whole year the monthly and cumulative charts are skipped, so the actual chart is the
    // only one left.
    if (!year && anyFlag(Flags, 0))
        Writer.AddChart(ItemMonthlyBudgetChart(name, Code, table, company, Context.CurCorpName, Context));
    if (anyFlag(Flags, 0))
        Writer.AddChart(ItemActualChart(company, Context.CurCorpName, Code, name, table, Context));
    if (!year && anyFlag(Flags, 3))
        Writer.AddChart(ItemCumulativeChart(company, Context.CurCorpName, Code, name, table, Context));
    writeChildItemsTables(Writer, Code, ListTable, Flags, Context);
    // A company without member units gets no such section, not even its lead line.
    if (isProfitBreakdown(ListTable) && !Members.isEmpty()) {
        Writer.AddLeadText(QStringLiteral("各单位变化情况"));
        Writer.AddParagraph(MemberUnitBudgetText(name, Code, table, Members, Flags, Context));
        writeMemberUnitTables(Writer, name, Code, table, Members, Flags, Context);
    }
}

} // namespace

// Collect passes the tree level as the style, so deeper levels get their own bracket form. Level 2
// with number 3 gives "    （3）"; from level 6 on the indent disappears.
QString BudgetHeadingNumber(int Style, int Number)
{
    const QString n = QString::number(Number);
    switch (Style) {
    case 1:
        return QStringLiteral("    ") + n + u'.';
    case 2:
        return QStringLiteral("    （") + n + u'）';
    case 3:
        return QStringLiteral("    ") + n + u'）';
    case 4:
        return QStringLiteral("    〈") + n + u'〉';
    case 5:
        return QStringLiteral("    ") + n + u'〉';
    default:
        return n + QStringLiteral("  ");
    }
}

// The name is later put into SQL as text, so only these seven are let through. The result is the
// spelling from the list and not the caller's: DB_LIRF_LIST comes back as db_lirf_list.
QString CheckedItemListTable(const QString &ListTable)
{
    static const QStringList lists{"db_lirf_list",   "db_yingyefy_list", "db_guanlify_list", "db_CaiWufy_list",
                                   "db_common_list", "db_shouru_list",   "db_chengben_list"};
    for (const QString &t : lists)
        if (t.compare(ListTable, Qt::CaseInsensitive) == 0)
            return t;
    throw std::invalid_argument("not an item list table: " + ListTable.toStdString());
}

// Rules come in pairs, odd for above the threshold and even for below: 1 and 2 measure actual
// against budget, 3 and 4 against the annual budget, 5 and 6 the change against last year. Rules 7
// to 12 repeat them on cumulative figures, so rule 8 is test 2.
QStringList SelectItemsByRule(const QStringList &Codes, const QString &, const QString &ListTable, int Rule,
                              double Threshold, TAnalysisContext &Context)
{
    if (Rule < 1 || Rule > 12)
        return {};
    const bool cumulative = Rule > 6;
    const int test = cumulative ? Rule - 6 : Rule;
    const double t = Threshold / 100;
    QStringList selected;
    for (const QString &code : Codes) {
        // Only the first period of the context is judged, so one must be loaded before the call.
        TYsMX mx(Context.PeriodYears[0], Context.CurCorpCode, code, Context.PeriodColumns[0], ListTable, cumulative,
                 Context);
        const long double actual = mx.GetActual();
        // Tests 1 to 4 divide the actual itself by the base, tests 5 and 6 the change. With last
        // year 100 and actual 115, rule 5 compares 0.15, so a threshold of 10 keeps the item.
        long double base = 0, part = actual;
        switch (test) {
        case 1:
        case 2:
            base = mx.GetBudget();
            break;
        case 3:
        case 4:
            base = mx.GetAnnualBudget();
            break;
        default:
            base = mx.GetLastYearActual();
            part = actual - base;
        }
        // Rules 1, 3, 5 keep an item without base, rules 2, 4, 6 drop it.
        const bool above = test % 2 == 1;
        // The zero test comes first to avoid dividing by zero. Both comparisons are strict: with
        // threshold 100 and actual equal to budget the ratio is 1, and neither rule 1 nor rule 2
        // keeps the item.
        const bool keep = base == 0 ? above : (above ? part / base > t : part / base < t);
        if (keep)
            selected << code;
    }
    return selected;
}

// Goes one level down only; units of units are not included. Codes and names are filled row by row
// and stay paired, in the order of the company ids.
TMemberUnits CompanyMemberUnits(const QString &CompanyCode)
{
    const dataset::DataSet rows = Tdm::OpenSQL(
        QStringLiteral("select c.CorpCode, c.CorpName from corp c where c.ParentCorpID in "
                       "(select p.id from corp p where p.CorpCode = ?) order by c.id"),
        {CompanyCode});
    TMemberUnits members;
    for (int r = 0; r < rows.rowCount(); ++r) {
        members.Codes << rows.asString(r, 0);
        members.Names << rows.asString(r, 1);
    }
    return members;
}

// The level and options are stored in the shared state before the level is checked, so they are
// replaced even when nothing gets written.
void DetailBudgetReport(TReportWriter &Writer, const QString &ListTable, const TMemberUnits &Members,
                        TAnalysisContext &Context)
{
    const QString list = CheckedItemListTable(ListTable);
    const QString company = Context.CurCorpCode;
    TBudgetReportState &state = budgetReportState();
    const dataset::DataSet level = Tdm::OpenSQL(
        QStringLiteral("select Fd_SheZhi from db_BaoGaoSheZhiys where Fd_Name = ? and fd_comcode = ?"),
        {QStringLiteral("分析层次"), company});
    state.BudgetAnalysisLevel = level.rowCount() > 0 ? level.asString(0, 0) : QString();
    state.BudgetReportOptions = ReadBudgetReportOptions(company);

    TDetailWalk walk{Writer, list, Context};
    bool whole = false;
    // A missing, blank or fractional level fails the conversion, and the report part stays empty
    // without a message.
    walk.Depth = state.BudgetAnalysisLevel.trimmed().toInt(&whole);
    if (!whole)
        return;
    const dataset::DataSet rules = Tdm::OpenSQL(
        QStringLiteral("select fd_code, Fd_SheZhi from db_BaoGaoSheZhiys where Flag = ? and fd_comcode = ?"), {1, company});
    for (int r = 0; r < rules.rowCount(); ++r)
        walk.Rules << std::pair{StrToIntDelphi(rules.asString(r, 0)), double(StrToFloatDelphi(rules.asString(r, 1)))};
    // Selection rules only (the output options 14..19 carry no rule).
    walk.Rules.removeIf([](const std::pair<int, double> &rule) { return rule.first >= 13; });
    // The query gives no order, so sorting by rule number fixes the order in which rules
    // contribute items. Being stable, it leaves rows with the same rule as they were read.
    std::stable_sort(walk.Rules.begin(), walk.Rules.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Items directly under parent id 0 are the top of the tree; they become level 1.
    walk.Collect(QStringLiteral("0"), 0);
    for (int i = 0; i < walk.Items.size(); ++i)
        writeItemBudgetAnalysis(Writer, walk.Items[i], list, walk.Headings[i], state.BudgetReportOptions, Members, Context);
}

// Joins five base names with four endings into twenty tables, for example db_lirf, db_lirfc,
// db_lirfy and db_lirfyc.
void CacheBudgetDetailSnapshots(const QStringList &CompanyCodes, bool Cumulative)
{
    QStringList tables;
    for (const char *base : {"db_lirf", "Db_YingYeFY", "Db_GuanLiFY", "Db_CaiWuFY", "Db_common"})
        for (const char *suffix : {"", "c", "y", "yc"})
            tables << QLatin1String(base) + QLatin1String(suffix);
    CacheTableStatements(CompanyCodes, Cumulative, tables);
}

namespace {

// The detail tables each budget-detail report reads.
QStringList budgetDetailTables(const QString &Kind)
{
    const QString breakdown = QStringLiteral("db_lirf");
    // Text that is not a number converts to 0 and falls to the default. The empty list makes
    // HasBudgetDetailData return false and BudgetDetailTablesWithoutPeriod return nothing.
    switch (Kind.toInt()) {
    case 1:
        return {breakdown, QStringLiteral("db_shouru")};
    case 2:
        return {breakdown, QStringLiteral("db_chengben")};
    case 3:
        return {QStringLiteral("Db_YingYeFY")};
    case 4:
        return {QStringLiteral("Db_GuanLiFY")};
    case 5:
        return {QStringLiteral("Db_CaiWuFY")};
    case 6:
        return {QStringLiteral("Db_common")};
    case 100:
        return {breakdown, QStringLiteral("db_shouru"), QStringLiteral("db_chengben"), QStringLiteral("Db_YingYeFY"),
                QStringLiteral("Db_GuanLiFY"), QStringLiteral("Db_CaiWuFY"), QStringLiteral("Db_common")};
    default:
        return {};
    }
}

} // namespace

// Rows alone count here, even if all their figures are 0. The search stops at the first table that
// has one.
bool HasBudgetDetailData(const QString &Company, const QString &Year, const QString &Kind)
{
    const QStringList companies = QStringList{Company} + CompanyMemberUnits(Company).Codes;
    QStringList marks;
    QVariantList params;
    for (const QString &c : companies) {
        marks << QStringLiteral("?");
        params << c;
    }
    // The year follows the companies because its placeholder is last. A company with two units
    // gives "?,?,?" and four values.
    params << Year;
    for (const QString &base : budgetDetailTables(Kind))
        for (const QString &table : {base, QString(base + u'y')}) {
            const dataset::DataSet rows = Tdm::OpenSQL(
                QStringLiteral("select count(*) from %1 where fd_comcode in (%2) and fd_date = ?")
                    .arg(CheckedStatementTable(table), marks.join(u',')),
                params);
            if (rows.asInteger(0, 0) > 0)
                return true;
        }
    return false;
}

// Reports a table only if it has figures somewhere in the year; one that is empty throughout is
// not listed.
QStringList BudgetDetailTablesWithoutPeriod(const QString &Company, const QString &Year, const QString &Column,
                                            const QString &Kind)
{
    // The keys are lower case, so the lookup below lowers the table name as well; without that
    // Db_YingYeFY would not be found.
    static const QHash<QString, QString> names{
        {QStringLiteral("db_lirf"), QStringLiteral("利润明细表")},     {QStringLiteral("db_shouru"), QStringLiteral("收入明细表")},
        {QStringLiteral("db_chengben"), QStringLiteral("成本明细表")}, {QStringLiteral("db_yingyefy"), QStringLiteral("销售费用表")},
        {QStringLiteral("db_guanlify"), QStringLiteral("管理费用表")}, {QStringLiteral("db_caiwufy"), QStringLiteral("财务费用表")},
        {QStringLiteral("db_common"), QStringLiteral("自定义项目表")}};
    const QStringList companies = QStringList{Company} + CompanyMemberUnits(Company).Codes;
    QVariantList params;
    for (const QString &c : companies)
        params << c;
    params << Year;
    const QString column = CheckedPeriodColumn(Column);
    // Null and 0 are treated alike as no figure.
    const auto figureIn = [](const QString &C) { return QStringLiteral("(%1 is not null and %1 <> 0)").arg(C); };
    QStringList anyPeriod;
    for (const QString &c : PeriodColumnNames())
        anyPeriod << figureIn(c);
    const QString marks = QStringList(companies.size(), QStringLiteral("?")).join(u',');
    QStringList out;
    for (const QString &base : budgetDetailTables(Kind)) {
        // One query counts two things per table: rows with a figure in any period column, and rows
        // with a figure in the asked column.
        const dataset::DataSet held = Tdm::OpenSQL(
            QStringLiteral("select sum(case when %1 then 1 else 0 end), sum(case when %2 then 1 else 0 end) from %3 "
                           "where fd_comcode in (%4) and fd_date = ?")
                .arg(anyPeriod.join(QStringLiteral(" or ")), figureIn(column), CheckedStatementTable(base), marks),
            params);
        const bool yearHeld = held.rowCount() > 0 && held.asFloat(0, 0) > 0;
        const bool periodHeld = held.rowCount() > 0 && held.asFloat(0, 1) > 0;
        // With 12 rows holding figures in the year and none of them in the period, the table is
        // listed; a single figure in the period is enough to leave it out.
        if (yearHeld && !periodHeld)
            out << names.value(base.toLower(), base);
    }
    return out;
}

QString BudgetDetailKindName(const QString &Kind)
{
    static const QStringList names{QStringLiteral("收入"), QStringLiteral("成本"), QStringLiteral("销售费用"),
                                   QStringLiteral("管理费用"), QStringLiteral("财务费用"), QStringLiteral("自定义费用")};
    // Kinds start at 1 and the list at 0. A kind outside the list, such as "7" or plain text,
    // comes back unchanged.
    return Kind == u"100" ? QStringLiteral("明细合计") : names.value(Kind.toInt() - 1, Kind);
}
