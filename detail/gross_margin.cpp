/*
 * Writes the gross margin analysis of a report, one section per product line. AnalyseGrossMargin
 * first looks up the revenue item, cost item and caption of every line, then writes heading,
 * sentences and charts from those lists. The sentences and charts get their figures from
 * GrossMargin, once as an amount and once as a rate, over the table pair that MarginTables derives
 * from the list table. For the list table db_lirf_list a part by member unit follows each line.
 * Everything works on the one TAnalysisContext of the run, whose switches, set to "A", let the
 * charts and tables through.
 */
#include "detail/detail_analysis.h"

#include "detail/detail_support.h"
#include "detail/member_units.h"
#include "exhibits/chart_request.h"
#include "analysis/item_values.h"
#include "output/report_writer.h"
#include "shell/data_module.h"

#include <optional>

namespace {

// A prefix test that ignores case, so db_shouru_list passes as well. The answer decides whether
// periodItem narrows its query by propertycode.
bool isRevenueDetail(const QString &Table)
{
    return Table.startsWith(QLatin1String("db_shouru"), Qt::CaseInsensitive);
}

// The same test for the cost side, used for the codes that begin with "c".
bool isCostDetail(const QString &Table)
{
    return Table.startsWith(QLatin1String("db_chengben"), Qt::CaseInsensitive);
}

// Code and cleaned name of an item of the analysis period in Table, empty when there is none.
std::pair<QString, QString> periodItem(const QString &Table, const QString &Code, bool AmountProperty,
                                       const TAnalysisContext &Context)
{
    // A table name cannot be bound to a placeholder, so it goes into the SQL text itself, after
    // passing through CheckedStatementTable. Company, period and code are bound.
    const QString table = CheckedStatementTable(Table);
    // Index 0 is the analysis period. Ordering by id makes the first row the one with the lowest
    // id when a code occurs more than once.
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select fd_code, fd_Name from ") + table +
                         QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_code = ?") +
                         (AmountProperty ? QStringLiteral(" and propertycode = '000000'") : QString()) +
                         QStringLiteral(" order by id"),
                     {Context.CurCorpCode, Context.PeriodYears[0], Code});
    // The caller still adds an item with empty code and name, so the line keeps its place in the
    // list.
    if (rows.rowCount() == 0)
        return {};
    return {rows.asString(0, 0), CleanItemName(rows.asString(0, 1))};
}

// The product line's gross margin by member unit; the two tables also for a company without
// members (the group's own row).
void memberUnitMargins(const QString &Caption, const TGrossMarginItem &Item, const QString &ListTable,
                       const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    TReportWriter &writer = Run.Writer;
    const QString unit = ctx.MoneyUnitLabel();
    const QString margin = Caption + QStringLiteral("毛利");
    const QString rate = Caption + QStringLiteral("毛利率");
    // Sentences, charts and the contribution part need members; the two tables further down depend
    // on their switches alone.
    const bool members = HasMemberUnits(ctx);
    if (members) {
        writer.AddHeading3(QStringLiteral("各单位毛利及毛利率"));
        writer.AddParagraph(UnitGrossMarginHistoryText(margin, false, ListTable, Item, Run));
        writer.AddParagraph(UnitGrossMarginHistoryText(rate, true, ListTable, Item, Run));
        if (ctx.ChartEnabled[80] == u"A")
            writer.AddChart(UnitGrossMarginChangeChart(QStringLiteral("各单位") + margin + QStringLiteral("变化图(") + unit + u')',
                                                       false, ListTable, Item, Run));
        if (ctx.ChartEnabled[81] == u"A")
            writer.AddChart(UnitGrossMarginChangeChart(QStringLiteral("各单位") + rate + QStringLiteral("变化图(%)"), true,
                                                       ListTable, Item, Run));
    }
    if (ctx.TableEnabled[27] == u"A")
        UnitGrossMarginTable(margin + QStringLiteral("变化表(") + unit + u')', false, ListTable, Item, false, Run);
    if (ctx.TableEnabled[28] == u"A")
        UnitGrossMarginTable(rate + QStringLiteral("变化表"), true, ListTable, Item, true, Run);
    if (members) {
        writer.AddHeading3(QStringLiteral("各单位毛利贡献"));
        writer.AddParagraph(UnitGrossMarginContributionText(margin, Item, ListTable, Run));
        if (ctx.ChartEnabled[82] == u"A")
            writer.AddChart(UnitGrossMarginContributionChart(QStringLiteral("分单位") + margin + QStringLiteral("贡献图(") + unit
                                                                 + u')',
                                                             Item, ListTable, Run));
    }
}

} // namespace

// Compares the analysis period (0) with the first comparison period (1). If either margin has no
// value the result is an empty string.
QString GrossMarginHistoryText(const QString &Title, bool IsRate, const QString &ListTable,
                               const TGrossMarginItem &Item, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const TMarginTables tables = MarginTables(ListTable, Run);
    // Set before the sentence is built and left in the shared context afterwards, even when no
    // sentence results.
    ctx.ParamCodes[0] = QStringLiteral("2003");
    const std::optional<double> current = GrossMargin(Item, tables, IsRate, 0, ctx);
    const std::optional<double> previous = GrossMargin(Item, tables, IsRate, 1, ctx);
    if (!current || !previous)
        return QString();
    return QStringLiteral("    ") + CompanyChangeSentence(Title, *current, *previous, IsRate, ctx);
}

// Draws a single series, oldest period first. A period without rows is passed over, while a period
// that has rows but yields no margin gives up the whole chart.
QImage GrossMarginChangeChart(const QString &SeriesName, const QString &Title, bool IsRate, const QString &ListTable,
                              const TGrossMarginItem &Item, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const TMarginTables tables = MarginTables(ListTable, Run);
    const NumberSettings numbers = ctx.Numbers();
    TChartRequest chart;
    TParam row;
    for (int k = ctx.ComparePeriodCount; k >= 0; --k) {
        // A period without rows of the revenue or the cost has no margin: no bar, not one at 0.
        if (!MarginPeriodHasRows(tables, k, ctx))
            continue;
        const std::optional<double> m = GrossMargin(Item, tables, IsRate, k, ctx);
        if (!m)
            return QImage();
        chart.Labels << ctx.PeriodLabels[size_t(k)];
        // The rate comes as a fraction, so 0.25 is charted as 25; an amount is converted to the
        // display unit instead.
        row << (IsRate ? *m * 100 : ToDisplayUnit(*m, numbers));
    }
    if (row.isEmpty())
        return QImage();
    // One row of data is one series. Labels and row grew in the same pass, so each figure has its
    // period's label.
    chart.Data = {row};
    chart.SeriesNames = {SeriesName};
    chart.Title = Title;
    chart.Kind = 1;
    return DrawRequestedChart(chart);
}

void AnalyseGrossMargin(const QStringList &ItemCodes, const QStringList &ItemNumbers, const QString &ListTable,
                        const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const TMarginTables tables = MarginTables(ListTable, Run);
    // The key picks the set of captions in db_Items through fd_comcode: db_shouru for the revenue
    // list, db_lirf for any other list table.
    const QString captionKey =
        ListTable.compare(QLatin1String("db_shouru_list"), Qt::CaseInsensitive) == 0 ? QStringLiteral("db_shouru")
                                                                                      : QStringLiteral("db_lirf");
    QList<TGrossMarginItem> items;
    QStringList captions;
    for (const QString &code : ItemCodes) {
        // The code without its first character is shared by both sides: "a101" leaves "101", which
        // gives the cost code "c101" and the key of the caption.
        const QString rest = code.mid(1);
        const auto [revenueCode, revenueName] = periodItem(tables.Revenue, code, isRevenueDetail(tables.Revenue), ctx);
        const auto [costCode, costName] = periodItem(tables.Cost, u'c' + rest, isCostDetail(tables.Cost), ctx);
        items << TGrossMarginItem{revenueCode, revenueName, costCode, costName};
        const dataset::DataSet caption = Tdm::OpenSQL(
            QStringLiteral("select Fd_ItemName from db_Items where Fd_ItemCode = ? and fd_comcode = ?"), {rest, captionKey});
        // Added once per code even if no caption is found, because items and captions are read by
        // the same index below.
        captions << CleanItemName(caption.rowCount() > 0 ? caption.asString(0, 0) : QString());
    }

    const QString unit = ctx.MoneyUnitLabel();
    for (qsizetype j = 0; j < items.size(); ++j) {
        const QString &g = captions.at(j);
        const TGrossMarginItem &item = items.at(j);
        // value() gives an empty string past the end, so a list of numbers that is too short costs
        // the heading its number and nothing else.
        Run.Writer.AddHeading2(ItemNumbers.value(j) + g + QStringLiteral("毛利分析"));
        Run.Writer.AddParagraph(GrossMarginHistoryText(g + QStringLiteral("毛利"), false, ListTable, item, Run));
        Run.Writer.AddParagraph(GrossMarginHistoryText(g + QStringLiteral("毛利率"), true, ListTable, item, Run));
        if (ctx.ChartEnabled[78] == u"A") {
            const QString title = g + QStringLiteral("毛利变化图(") + unit + u')';
            Run.Writer.AddChart(GrossMarginChangeChart(title, title, false, ListTable, item, Run));
        }
        if (ctx.ChartEnabled[79] == u"A")
            Run.Writer.AddChart(GrossMarginChangeChart(g + QStringLiteral("毛利率变化图"),
                                                       g + QStringLiteral("毛利率变化图(%)"), true, ListTable, item,
                                                       Run));
        if (ListTable == u"db_lirf_list")
            memberUnitMargins(g, item, ListTable, Run);
    }
}
