#include "detail/detail_analysis.h"

#include "detail/detail_support.h"
#include "exhibits/chart_request.h"
#include "analysis/item_values.h"
#include "output/report_writer.h"
#include "shell/data_module.h"

#include <optional>

namespace {

// The revenue and cost tables of the gross margin: the revenue and cost details for the revenue
// list in the gross-margin chapter, else the profit breakdown for both.
struct MarginTables {
    QString Revenue;
    QString Cost;
};

MarginTables marginTables(const QString &ListTable, const TDetailRun &Run)
{
    const bool cumulative = Run.Context.CumulativeMode;
    if (Run.GrossMarginMode && ListTable == u"db_shouru_list")
        return cumulative ? MarginTables{QStringLiteral("db_shouruC"), QStringLiteral("Db_chengbenC")}
                          : MarginTables{QStringLiteral("db_shouru"), QStringLiteral("Db_chengben")};
    const QString breakdown = cumulative ? QStringLiteral("db_lirfc") : QStringLiteral("db_lirf");
    return {breakdown, breakdown};
}

// The company's gross margin of period k, or its rate (a fraction); no rate without revenue.
std::optional<double> margin(const TGrossMarginItem &Item, const MarginTables &Tables, bool IsRate, int K,
                             TAnalysisContext &Context)
{
    const double revenue = PeriodValue(Tables.Revenue, K, Item.RevenueCode, Context);
    const double m = revenue - PeriodValue(Tables.Cost, K, Item.CostCode, Context);
    if (!IsRate)
        return m;
    if (revenue == 0)
        return std::nullopt;
    return m / revenue;
}

bool isRevenueDetail(const QString &Table)
{
    return Table.startsWith(QLatin1String("db_shouru"), Qt::CaseInsensitive);
}

bool isCostDetail(const QString &Table)
{
    return Table.startsWith(QLatin1String("db_chengben"), Qt::CaseInsensitive);
}

// Code and cleaned name of an item of the analysis period in Table, empty when there is none.
std::pair<QString, QString> periodItem(const QString &Table, const QString &Code, bool AmountProperty,
                                       const TAnalysisContext &Context)
{
    const QString table = CheckedStatementTable(Table);
    const dataset::DataSet rows =
        Tdm::OpenSQL(QStringLiteral("select fd_code, fd_Name from ") + table +
                         QStringLiteral(" where fd_comcode = ? and fd_date = ? and fd_code = ?") +
                         (AmountProperty ? QStringLiteral(" and propertycode = '000000'") : QString()) +
                         QStringLiteral(" order by id"),
                     {Context.CurCorpCode, Context.PeriodYears[0], Code});
    if (rows.rowCount() == 0)
        return {};
    return {rows.asString(0, 0), CleanItemName(rows.asString(0, 1))};
}

} // namespace

QString GrossMarginHistoryText(const QString &Title, bool IsRate, const QString &ListTable,
                               const TGrossMarginItem &Item, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const MarginTables tables = marginTables(ListTable, Run);
    ctx.ParamCodes[0] = QStringLiteral("2003");
    const std::optional<double> current = margin(Item, tables, IsRate, 0, ctx);
    const std::optional<double> previous = margin(Item, tables, IsRate, 1, ctx);
    if (!current || !previous)
        return QString();
    return QStringLiteral("    ") + CompanyChangeSentence(Title, *current, *previous, IsRate, ctx);
}

QImage GrossMarginChangeChart(const QString &SeriesName, const QString &Title, bool IsRate, const QString &ListTable,
                              const TGrossMarginItem &Item, const TDetailRun &Run)
{
    TAnalysisContext &ctx = Run.Context;
    const MarginTables tables = marginTables(ListTable, Run);
    const NumberSettings numbers = ctx.Numbers();
    TChartRequest chart;
    TParam row;
    for (int k = ctx.ComparePeriodCount; k >= 0; --k) {
        const std::optional<double> m = margin(Item, tables, IsRate, k, ctx);
        if (!m)
            return QImage();
        chart.Labels << ctx.PeriodLabels[size_t(k)];
        row << (IsRate ? *m * 100 : ToDisplayUnit(*m, numbers));
    }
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
    const MarginTables tables = marginTables(ListTable, Run);
    const QString captionKey =
        ListTable.compare(QLatin1String("db_shouru_list"), Qt::CaseInsensitive) == 0 ? QStringLiteral("db_shouru")
                                                                                      : QStringLiteral("db_lirf");
    QList<TGrossMarginItem> items;
    QStringList captions;
    for (const QString &code : ItemCodes) {
        const QString rest = code.mid(1);
        const auto [revenueCode, revenueName] = periodItem(tables.Revenue, code, isRevenueDetail(tables.Revenue), ctx);
        const auto [costCode, costName] = periodItem(tables.Cost, u'c' + rest, isCostDetail(tables.Cost), ctx);
        items << TGrossMarginItem{revenueCode, revenueName, costCode, costName};
        const dataset::DataSet caption = Tdm::OpenSQL(
            QStringLiteral("select Fd_ItemName from db_Items where Fd_ItemCode = ? and fd_comcode = ?"), {rest, captionKey});
        captions << CleanItemName(caption.rowCount() > 0 ? caption.asString(0, 0) : QString());
    }

    const QString unit = ctx.MoneyUnitLabel();
    for (qsizetype j = 0; j < items.size(); ++j) {
        const QString &g = captions.at(j);
        const TGrossMarginItem &item = items.at(j);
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
    }
}
