/*
 * Writes the report section of one detail item: its heading, change paragraph and chart, then the
 * make-up from its children, the member-unit part and the sub-item part. AnalyseDetailItem drives
 * this. It looks the item up in its list table, derives the matching value table and reads figures
 * through PeriodValue, where period 0 is the current one and 1 the comparison period. Child names,
 * current values and previous values travel as parallel lists, so one index must mean the same
 * child in each. Parts reach Run.Writer in the order in which they appear in the report.
 */
#include "detail/detail_analysis.h"

#include "detail/composition_builder.h"
#include "detail/detail_support.h"
#include "detail/member_units.h"
#include "detail/sub_items.h"
#include "exhibits/chart_request.h"
#include "analysis/item_values.h"
#include "narrative/array_point.h"
#include "narrative/phrase_library.h"
#include "output/report_writer.h"
#include "shell/data_module.h"

#include <optional>

namespace {

// The period-expense totals have no heading and no change paragraph of their own.
bool isExpenseTotal(const QString &Code)
{
    return Code == u"414506" || Code == u"414502" || Code == u"414593";
}

// Name is kept as stored; the composition text, chart and table each pass it through CleanItemName
// before printing it.
struct TreeNode {
    QString Name;
    QString Code;
};

// The children of a node of the tree, in their order.
QList<TreeNode> childrenOf(const QString &Table, const QString &SelfId, const QString &Corp)
{
    // An empty or non-numeric id leaves ok false and gives no children. That also covers an item
    // that was not found in its list, since AnalyseDetailItem then passes an empty id.
    bool ok = false;
    const qint64 id = SelfId.trimmed().toLongLong(&ok);
    QList<TreeNode> nodes;
    if (!ok)
        return nodes;
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select fd_name, fd_code from ") + Table +
                         QStringLiteral(" where fd_ParaentID = ? and fd_comcode = ? order by id"),
                     {id, Corp});
    for (int r = 0; r < rows.rowCount(); ++r)
        nodes << TreeNode{rows.asString(r, 0), rows.asString(r, 1)};
    return nodes;
}

bool chartOn(int Number, const TAnalysisContext &Context)
{
    // Only the exact text "A" switches a chart on. Number is used directly as the index, so it
    // must lie within ChartEnabled.
    return Context.ChartEnabled[size_t(Number)] == u"A";
}

bool tableOn(int Number, const TAnalysisContext &Context)
{
    return Context.TableEnabled[size_t(Number)] == u"A";
}

// The breakdown of a profit-breakdown item by the group's member units.
void memberUnitPart(const QString &ItemCode, const QString &Name, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    TReportWriter &writer = Run.Writer;
    const QString unit = ctx.MoneyUnitLabel();
    writer.AddLeadText(QStringLiteral("各单位变化情况"));
    writer.AddParagraph(UnitItemHistoryText(Name, ItemCode, ctx) + UnitChangeConclusionText(ItemCode, ctx));
    if (chartOn(68, ctx))
        writer.AddChart(UnitItemChangeChart(ItemCode, QStringLiteral("分单位") + Name + QStringLiteral("增减变化图(") + unit + u')', ctx));
    if (tableOn(25, ctx))
        UnitItemChangeTable(ItemCode, QStringLiteral("分单位") + Name + QStringLiteral("增减变化表(") + unit + u')', Run);
    // A code starting with 'p' is a revenue item, whose units are told as a contribution; for
    // other codes the wording is composition. The same flag picks the paragraph function, so
    // wording and text stay in step.
    const bool revenue = ItemCode.startsWith(u'p');
    const QString what = revenue ? QStringLiteral("贡献") : QStringLiteral("构成");
    writer.AddLeadText(QStringLiteral("各单位的") + what);
    writer.AddParagraph(revenue ? UnitContributionText(Name, ItemCode, ctx) : UnitCompositionText(Name, ItemCode, ctx));
    if (chartOn(69, ctx))
        writer.AddChart(UnitItemCompositionChart(
            ItemCode, QStringLiteral("各单位") + Name + u'的' + what + QStringLiteral("图(") + unit + u')', ctx));
    // The growth contribution is told for revenue items only; other items end with the composition
    // chart.
    if (revenue) {
        writer.AddLeadText(QStringLiteral("各单位增长的贡献"));
        writer.AddParagraph(UnitGrowthContributionText(Name, ItemCode, ctx));
    }
}

// The switch of the sub-item chart of an expense list; 0 for the lists without sub-item part.
int subItemChart(const QString &ListTable)
{
    // The names are compared without regard to case because CheckedDetailListTable returns them in
    // mixed case, such as "Db_YingYeFY_list", which an exact comparison with these literals would
    // miss.
    if (ListTable.compare(QLatin1String("db_yingyefy_list"), Qt::CaseInsensitive) == 0)
        return 86;
    if (ListTable.compare(QLatin1String("db_guanlify_list"), Qt::CaseInsensitive) == 0)
        return 87;
    if (ListTable.compare(QLatin1String("db_CaiWufy_list"), Qt::CaseInsensitive) == 0
        || ListTable.compare(QLatin1String("db_common_list"), Qt::CaseInsensitive) == 0)
        return 94;
    return 0;
}

} // namespace

// Compares the item's current value with that of the comparison period. The false argument makes
// CompanyChangeSentence tell an amount rather than a ratio.
QString DetailItemChangeText(const QString &ItemName, const QString &ItemCode, const QString &ValueTable,
                             TAnalysisContext &Context)
{
    return CompanyChangeSentence(ItemName, PeriodValue(ValueTable, 0, ItemCode, Context),
                                 PeriodValue(ValueTable, 1, ItemCode, Context), false, Context);
}

QString FinancialExpenseChangeText(const QString &ItemName, const QString &ItemCode, const QString &ValueTable,
                                   TAnalysisContext &Context)
{
    // Reading the thresholds also sets Context.ParamCodes[0], so the context cannot be const here.
    const TParam thresholds = ChangeThresholds(Context);
    // The order is fixed: current value first, comparison value second, matching the order of the
    // period labels passed along with them.
    const TParam values{PeriodValue(ValueTable, 0, ItemCode, Context), PeriodValue(ValueTable, 1, ItemCode, Context)};
    QString text;
    DescribeAmountChange(DetailNarrativeSettings(Context), Context.CurCorpName + ItemName,
                         QStringList(Context.PeriodLabels.begin(), Context.PeriodLabels.end()), values, thresholds,
                         AmountFinancingIncome, text);
    return text;
}

// Builds the composition paragraph from parallel lists of child names and values. PrevValues comes
// before CurValues here, while DetailCompositionTable takes them the other way round; both have
// the same type, so a swapped call would compile and tell the periods in reverse.
QString DetailCompositionText(const QString &ItemName, const QString &ItemCode, const QString &ValueTable,
                              const QStringList &Names, const TParam &PrevValues, const TParam &CurValues,
                              TAnalysisContext &Context)
{
    QStringList names;
    for (const QString &name : Names)
        names << CleanItemName(name);
    TGouChen builder(Context.Numbers());
    builder.SetWholeName(ItemName);
    builder.SetNames(names);
    builder.SetCompanyName(Context.CurCorpName);
    builder.SetCurrentValues(CurValues);
    builder.SetPreviousValues(PrevValues);
    // Both totals are the item's own stored values, not the sums of the children passed in, so the
    // children need not add up to them.
    builder.SetCurrentTotal(PeriodValue(ValueTable, 0, ItemCode, Context));
    builder.SetPreviousTotal(PeriodValue(ValueTable, 1, ItemCode, Context));
    QString text;
    builder.Generate(text);
    return text;
}

// Writes everything about one item. ListTable must be one of the known detail lists, otherwise
// CheckedDetailListTable throws before anything is written. Number is the finished heading prefix
// from DetailHeadingNumber and is put before the name unchanged.
void AnalyseDetailItem(const QString &ItemCode, const QString &ListTable, const QString &Number, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    TReportWriter &writer = Run.Writer;
    // A table name cannot be bound as a query parameter, so the text joined into the SQL comes
    // from the fixed list and not from the argument. It also gives one known spelling for the
    // comparisons further down.
    const QString table = CheckedDetailListTable(ListTable);
    const dataset::DataSet own =
        Tdm::OpenSQL(QStringLiteral("select fd_name, Fd_selfID from ") + table +
                         QStringLiteral(" where fd_code = ? and fd_comcode = ? order by id"),
                     {ItemCode, ctx.CurCorpCode});
    // If several rows share the code, the one with the lowest id gives name and tree id. Without a
    // row both stay empty, and childrenOf then finds nothing.
    const QString name = own.rowCount() > 0 ? CleanItemName(own.asString(0, 0)) : QString();
    const QString selfId = own.rowCount() > 0 ? own.asString(0, 1) : QString();
    const QString valueTable = DetailValueTable(ListTable, ctx.CumulativeMode);

    int nonZero = 0;
    for (int k = 0; k <= 1; ++k)
        nonZero += PeriodValue(valueTable, k, ItemCode, ctx) != 0 ? 1 : 0;
    const bool total = isExpenseTotal(ItemCode);
    if (!total)
        writer.AddHeading3(Number + name + QStringLiteral("分析"));
    // An item that is zero in both periods keeps its heading but gets no text, chart or table. An
    // expense total has written nothing at this point. One nonzero period is enough to go on.
    if (nonZero == 0)
        return;

    const QList<TreeNode> children = childrenOf(table, selfId, ctx.CurCorpCode);
    if (!total) {
        // The lead text is needed only when a composition part follows, to tell the two parts
        // apart; an item without children goes straight from its heading to the paragraph.
        if (!children.isEmpty())
            writer.AddLeadText(name + QStringLiteral("变化分析"));
        writer.AddParagraph(valueTable == u"db_CaiWufy" ? FinancialExpenseChangeText(name, ItemCode, valueTable, ctx)
                                                         : DetailItemChangeText(name, ItemCode, valueTable, ctx));
        if (chartOn(96, ctx)) {
            const QImage chart =
                DetailItemChangeChart(name, ItemCode, name + QStringLiteral("增减变化图"), valueTable, ctx);
            // The chart function may give a null image, which must not reach the report.
            if (!chart.isNull())
                writer.AddChart(chart);
        }
    }

    if (!children.isEmpty()) {
        TParam cur, prev;
        QStringList names;
        // The three lists grow together, one entry per child, which keeps them parallel for the
        // text, chart and table below.
        for (const TreeNode &child : children) {
            cur << PeriodValue(valueTable, 0, child.Code, ctx);
            prev << PeriodValue(valueTable, 1, child.Code, ctx);
            names << child.Name;
        }
        // An expense total has had no heading so far, so its composition part opens with the
        // numbered one. Other items already have theirs and need only a lead text.
        if (total)
            writer.AddHeading3(Number + name + QStringLiteral("构成分析"));
        else
            writer.AddLeadText(name + QStringLiteral("构成分析"));
        writer.AddParagraph(DetailCompositionText(name, ItemCode, valueTable, names, prev, cur, ctx));
        if (chartOn(97, ctx))
            writer.AddChart(DetailItemCompositionChart(name + QStringLiteral("构成图"), names, cur, ctx));
        if (tableOn(48, ctx))
            DetailCompositionTable(writer, name, ItemCode, valueTable, cur, prev, names, ctx);
    }

    // The exact comparison works for any spelling of ListTable, because table holds the spelling
    // of the fixed list.
    if (table == u"db_lirf_list" && HasMemberUnits(ctx))
        memberUnitPart(ItemCode, name, Run);
    // subItemChart gives both the decision and the switch number: 0 means that the list has no
    // sub-item part at all.
    if (const int chart = subItemChart(table); chart > 0) {
        // Only an item with sub-items has anything to tell of them.
        if (!children.isEmpty()) {
            writer.AddLeadText(name + QStringLiteral("明细项目分析"));
            const QString text = SubItemChangeText(ItemCode, table, ctx);
            if (!text.isEmpty())
                writer.AddParagraph(text);
        }
        if (chartOn(chart, ctx))
            writer.AddChart(SubItemGrowthChart(ItemCode, table, ctx));
    }
}

// Draws the item's values as one series, from the highest period index down to 0, the current
// period. Labels and points are added in the same pass, so a skipped period is missing from both.
// PeriodLabels must have an entry for each index up to ComparePeriodCount.
QImage DetailItemChangeChart(const QString &ItemName, const QString &ItemCode, const QString &Title,
                             const QString &ValueTable, TAnalysisContext &Context)
{
    const int last = Context.ComparePeriodCount;
    const NumberSettings numbers = Context.Numbers();
    TChartRequest chart;
    TParam row;
    bool varies = false;
    for (int k = last; k >= 0; --k) {
        // A period without rows of the table has no figure of the item: no point, not one at 0.
        if (!DetailPeriodHasRows(ValueTable, k, Context))
            continue;
        chart.Labels << Context.PeriodLabels[size_t(k)];
        row << ToDisplayUnit(PeriodValue(ValueTable, k, ItemCode, Context), numbers);
        // Each point is compared with the one before it. With 5, 5, 7 the third point sets the
        // flag; with 5, 5, 5 or a single point it stays false and the labels are cleared below.
        varies = varies || (row.size() > 1 && row.last() != row[row.size() - 2]);
    }
    // A flat line gets no labels.
    if (!varies)
        chart.Labels.clear();
    chart.Data = {row};
    chart.SeriesNames = {ItemName};
    chart.Title = Title;
    chart.Kind = 0;
    return DrawRequestedChart(chart);
}

// Draws the children's current values as slices ordered by size. Names must be parallel to
// CurValues, because the ranking gives positions that are used in both lists.
QImage DetailItemCompositionChart(const QString &Title, const QStringList &Names, const TParam &CurValues,
                                  const TAnalysisContext &Context)
{
    TArrayPoint ranking;
    ranking.SetValues(CurValues);
    ranking.SelectAllDescending();
    const NumberSettings numbers = Context.Numbers();
    TChartRequest chart;
    TParam slices;
    for (int k : ranking.TopIndices) {
        // A zero value would be a slice with no area but still with a label. Skipping it before
        // both appends keeps slices and labels aligned.
        if (CurValues.value(k) == 0)
            continue;
        slices << ToDisplayUnit(double(CurValues.value(k)), numbers);
        chart.Labels << CleanItemName(Names.value(k));
    }
    chart.Data = {slices};
    chart.SeriesNames = QStringList(Context.ComparePeriodCount + 1, QString());
    chart.Title = Title;
    chart.Kind = 5;
    chart.View3D = true;
    return DrawRequestedChart(chart);
}

QString DetailShareText(long double Part, long double Total, const NumberSettings &Numbers)
{
    // Without a total there is no share to give, and the division is avoided. Otherwise a part of
    // 25 in a total of 200 reaches FormatPercent as 12.5.
    if (Total == 0)
        return QStringLiteral("N/A");
    return FormatPercent(double(Part / Total * 100), Numbers);
}

// Builds a table with one row per child, ordered by the change between the periods and not by
// size, and closes it with a total row. CurValues sets the number of rows considered; PrevValues
// and Names must be parallel to it.
void DetailCompositionTable(TReportWriter &Writer, const QString &ItemName, const QString &ItemCode,
                            const QString &ValueTable, const TParam &CurValues, const TParam &PrevValues,
                            const QStringList &Names, TAnalysisContext &Context)
{
    const NumberSettings numbers = Context.Numbers();
    // The item's own values serve as the base of the shares and as the closing row. If the
    // children do not cover the whole item, their shares do not add up to 100 percent.
    const long double t0 = PeriodValue(ValueTable, 0, ItemCode, Context);
    const long double t1 = PeriodValue(ValueTable, 1, ItemCode, Context);
    TParam differences;
    QStringList names;
    for (qsizetype i = 0; i < CurValues.size(); ++i) {
        differences << CurValues.at(i) - PrevValues.value(i);
        names << CleanItemName(Names.value(i));
    }
    TArrayPoint ranking;
    ranking.SetValues(differences);
    ranking.SelectAllDescending();

    const auto amount = [&](long double v) { return FormatAmount(double(v), numbers); };
    // The rate is relative to the earlier value: 120 after 100 gives 20. With an earlier value of
    // 0 there is no rate, so N/A is shown.
    const auto rate = [&](long double cur, long double prev) {
        return prev == 0 ? QStringLiteral("N/A") : FormatPercent(double((cur - prev) / prev * 100), numbers);
    };
    dataset::DataSet rows;
    // The fields are text because the cells are already formatted. They hold, in order: name,
    // current amount and share, previous amount and share, difference, rate.
    for (const char *field : {"A", "B", "C", "D", "E", "F", "G"})
        rows.addField(QString::fromLatin1(field), dataset::FieldType::String, 200);
    for (int k : ranking.TopIndices) {
        // A child that is itself named as the total is left out, since the total row is added once
        // after the loop.
        if (names.value(k) == u"合计")
            continue;
        const long double cur = CurValues.value(k);
        const long double prev = PrevValues.value(k);
        rows.appendRow({names.value(k), amount(cur), DetailShareText(cur, t0, numbers), amount(prev),
                        DetailShareText(prev, t1, numbers), amount(differences.value(k)), rate(cur, prev)});
    }
    // A total divided by itself gives 100 percent, or N/A when that period's total is 0.
    rows.appendRow({QStringLiteral("合计"), amount(t0), DetailShareText(t0, t0, numbers), amount(t1),
                    DetailShareText(t1, t1, numbers), amount(t0 - t1), rate(t0, t1)});
    // The four lower headings, an amount and a share for each of the two periods, together with
    // name, difference and rate make up the seven fields of a row.
    Writer.AddWideGroupedTable(ItemName + QStringLiteral("明细构成表---单位(") + Context.MoneyUnitLabel() + u')',
                               {QStringLiteral("项目"), Context.PeriodLabels[0], Context.PeriodLabels[1],
                                QStringLiteral("差额"), QStringLiteral("增减率")},
                               {QStringLiteral("实际数"), QStringLiteral("占合计"), QStringLiteral("实际数"),
                                QStringLiteral("占合计")},
                               2, rows);
}
