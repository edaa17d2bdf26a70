#include "exhibits/charts/comparison_charts.h"

#include "exhibits/charts/chart_frame.h"
#include "exhibits/charts/chart_host.h"
#include "output/html_writer.h"
#include "output/report_output.h"
#include "output/report_writer.h"
#include "output/word_writer.h"
#include "analysis/item_values.h"
#include "analysis/number_format.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

enum class Source { Balance, Income, CashFlow };

struct GroupItem {
    const char *Code;
    const char *Name;
};

struct ItemGroup {
    Source From;
    std::vector<GroupItem> Items;
    const char *TotalCode = nullptr; // "其他" = this total less the items
    bool NetFirst = false;           // a leading "现金净流量", the sum of the items
};

const ItemGroup &assets()
{
    static const ItemGroup group{
        Source::Balance, {{"110100", "流动资产"}, {"121100", "长期投资"}, {"131903", "固定资产"}}, "100100"};
    return group;
}

const ItemGroup &currentAssets()
{
    static const ItemGroup group{Source::Balance,
                                 {{"115001", "存货"},
                                  {"113001", "应收账款"},
                                  {"113002", "其他应收款"},
                                  {"111002", "交易性金融资产"},
                                  {"111005", "应收票据"},
                                  {"111001", "货币资金"}},
                                 "110100"};
    return group;
}

const ItemGroup &currentLiabilities()
{
    static const ItemGroup group{Source::Balance,
                                 {{"211001", "短期借款"},
                                  {"212001", "应付账款"},
                                  {"211002", "应付票据"},
                                  {"212008", "其他应付款"},
                                  {"212007", "应交税金"},
                                  {"212002", "预收账款"}},
                                 "210100"};
    return group;
}

const ItemGroup &liabilities()
{
    static const ItemGroup group{Source::Balance, {{"210100", "流动负债"}, {"220100", "长期负债"}}, "200100"};
    return group;
}

const ItemGroup &costs()
{
    static const ItemGroup group{Source::Income,
                                 {{"401504", "营业成本"},
                                  {"401505", "营业税金及附加"},
                                  {"414506", "销售费用"},
                                  {"414502", "管理费用"},
                                  {"414593", "财务费用"}}};
    return group;
}

const ItemGroup &cashFlows()
{
    static const ItemGroup group{
        Source::CashFlow,
        {{"610100", "经营活动净流量"}, {"620100", "投资活动净流量"}, {"630100", "筹资活动净流量"}},
        nullptr,
        true};
    return group;
}

const ItemGroup &profitItems()
{
    static const ItemGroup group{Source::Income,
                                 {{"401003", "营业收入"},
                                  {"401504", "营业成本"},
                                  {"414506", "销售费用"},
                                  {"414502", "管理费用"},
                                  {"414593", "财务费用"}}};
    return group;
}

QString tableOf(Source From, const TAnalysisContext &Ctx)
{
    switch (From) {
    case Source::Income: return IncomeTable(Ctx);
    case Source::CashFlow: return CashFlowTable(Ctx);
    case Source::Balance: break;
    }
    return QStringLiteral("db_zich");
}

// A group's items as read, period by period, and its total where "其他" needs one.
struct GroupRead {
    const ItemGroup *Group = nullptr;
    QStringList Names;
    QList<QList<double>> Items; // [item][period]
    QList<double> Total;
    // [item][period]: the item is a line of the statement without a number there, no figure.
    QList<QList<bool>> Blank;

    // Whether series k (as Values orders them) has no figure in period p: a blank item, or a sum or
    // remainder over one.
    bool SeriesBlank(qsizetype P, qsizetype K) const
    {
        const auto blankItem = [&](qsizetype Item) { return Blank.value(Item).value(P); };
        const auto anyBlank = [&] {
            for (qsizetype i = 0; i < Blank.size(); ++i)
                if (blankItem(i))
                    return true;
            return false;
        };
        if (Group->NetFirst) {
            if (K == 0)
                return anyBlank();
            --K;
        }
        if (K < Items.size())
            return blankItem(K);
        return anyBlank(); // "其他"
    }

    // Rows as a chart takes them: a value without a figure (in its period or, for a change over
    // Over periods, in the older one too) is not a number, which the host draws no bar for.
    TBarValues Drawn(TBarValues Rows, int Over = 0) const
    {
        for (qsizetype p = 0; p < Rows.size(); ++p)
            for (qsizetype k = 0; k < Rows[p].size(); ++k)
                if (SeriesBlank(p, k) || (Over > 0 && SeriesBlank(p + Over, k)))
                    Rows[p][k] = std::numeric_limits<double>::quiet_NaN();
        return Rows;
    }

    // Values[period][series]. A table's "其他" is rounded to the cent as every table's is; a
    // chart's is not, so a single period's series name shows the exact amount.
    TBarValues Values(bool RoundRest) const
    {
        QList<QList<double>> series = Items;
        if (Group->TotalCode)
            series << (RoundRest ? Remainder(Total, Items) : Difference(Total, Sum(Items)));
        if (Group->NetFirst)
            series.prepend(Sum(Items));
        const qsizetype periods = Items.isEmpty() ? 0 : Items.first().size();
        TBarValues rows(periods);
        for (qsizetype p = 0; p < periods; ++p)
            for (const QList<double> &s : series)
                rows[p] << s.value(p);
        return rows;
    }
};

GroupRead readGroup(const ItemGroup &Group, TAnalysisContext &Ctx)
{
    const int periods = LastChartPeriod(Ctx) + 1;
    const QString table = tableOf(Group.From, Ctx);
    GroupRead read;
    read.Group = &Group;
    if (Group.NetFirst)
        read.Names << QStringLiteral("现金净流量");
    int k = 0;
    for (const GroupItem &item : Group.Items) {
        const QString code = QString::fromLatin1(item.Code);
        Ctx.IncomeCodes[size_t(k++)] = code;
        read.Names << QString::fromUtf8(item.Name);
        read.Items << ReadItem(table, code, periods, Ctx);
        // A figure of 0 may be a line without a number: asked only then.
        QList<bool> blank;
        for (int p = 0; p < periods; ++p) {
            const QString &year = Ctx.PeriodYears[size_t(p)];
            const QString &column = Ctx.PeriodColumns[size_t(p)];
            blank << std::isnan(UnlessLineWithoutNumber(read.Items.last().value(p), table, year, Ctx.CurCorpCode, code, column));
        }
        read.Blank << blank;
    }
    if (Group.TotalCode) {
        read.Names << QStringLiteral("其他");
        read.Total = ReadItem(table, QString::fromLatin1(Group.TotalCode), periods, Ctx);
    }
    return read;
}

// D[p] = V[p] − V[p + 1]: one row fewer than read.
TBarValues increments(const TBarValues &Values)
{
    TBarValues rows;
    for (qsizetype p = 0; p + 1 < Values.size(); ++p) {
        QList<double> row;
        for (qsizetype k = 0; k < Values[p].size(); ++k)
            row << Values[p][k] - Values[p + 1].value(k);
        rows << row;
    }
    return rows;
}

void plotBars(const QString &Title, const QStringList &Names, const TBarValues &Rows, int PeriodHigh, int SeriesCount,
              const TAnalysisContext &Ctx)
{
    chartHost().PlotBarGroups(QStringList{Title} + Names, PeriodLabelList(LastChartPeriod(Ctx), Ctx), Rows, PeriodHigh,
                              SeriesCount);
}

void comparisonChart(int Chart, const QString &Title, const ItemGroup &Group)
{
    if (!ChartSwitchedOn(Chart))
        return;
    TAnalysisContext &ctx = analysisContext();
    const GroupRead read = readGroup(Group, ctx);
    plotBars(Title, read.Names, read.Drawn(read.Values(false)), LastChartPeriod(ctx), int(read.Names.size()), ctx);
}

void incrementChart(int Chart, const QString &Title, const ItemGroup &Group)
{
    if (!ChartSwitchedOn(Chart))
        return;
    TAnalysisContext &ctx = analysisContext();
    const GroupRead read = readGroup(Group, ctx);
    plotBars(Title, read.Names, read.Drawn(increments(read.Values(false)), 1), LastChartPeriod(ctx) - 1,
             int(read.Names.size()), ctx);
}

// An indicator-kind table: item k's cell of period p from Rows[p][k], for the periods Rows has,
// at most the three a table shows. No table when Rows is empty.
std::optional<TExhibitTable> periodTable(const QString &Title, const QStringList &Names, const TBarValues &Rows,
                                         const std::function<QString(double)> &Cell, const TAnalysisContext &Ctx,
                                         const std::function<bool(qsizetype P, qsizetype K)> &Blank = {})
{
    const int columns = int(std::min<qsizetype>(Rows.size(), 3));
    if (columns == 0)
        return std::nullopt;
    TExhibitTable table;
    table.Kind = TExhibitTableKind::Indicator;
    table.Title = Title;
    table.Headers << QStringLiteral("项目名称");
    for (int p = 0; p <= LastChartPeriod(Ctx); ++p)
        table.Headers << Ctx.PeriodLabels[size_t(p)];
    for (int f = 0; f <= columns; ++f)
        table.Data.addField(TableFieldName(f), dataset::FieldType::String, 200);
    for (qsizetype k = 0; k < Names.size(); ++k) {
        QVariantList record{Names[k]};
        for (int p = 0; p < columns; ++p)
            record << (Blank && Blank(p, k) ? QStringLiteral("N/A") : Cell(Rows[p].value(k)).trimmed());
        table.Data.appendRow(record);
    }
    return table;
}

std::optional<TExhibitTable> incrementTable(const QString &Title, const GroupRead &Read, const TAnalysisContext &Ctx)
{
    // An increment over a period without the figure has none.
    return periodTable(Title, Read.Names, increments(Read.Values(true)),
                       [&Ctx](double v) { return AmountCell(v, Ctx); }, Ctx,
                       [&Read](qsizetype P, qsizetype K) { return Read.SeriesBlank(P, K) || Read.SeriesBlank(P + 1, K); });
}

std::optional<TExhibitTable> incrementTable(int Code, const QString &TitleHead, const ItemGroup &Group,
                                            TAnalysisContext &Ctx)
{
    if (!TableSwitchedOn(Code, Ctx))
        return std::nullopt;
    const TMissingFiguresAsNA missingAsNA;
    return incrementTable(TitleHead + Ctx.MoneyUnitLabel() + u')', readGroup(Group, Ctx), Ctx);
}

// The picture goes where the running report's tables go; false when it has nowhere to go.
bool handOverPicture(const QImage &Picture)
{
    if (Picture.isNull())
        return false;
    if (TReportWriter *writer = activeReportWriter()) {
        writer->AddChart(Picture);
        return true;
    }
    TReportOutput &out = reportOutput();
    if (out.ReportToHtml) {
        if (!out.HtmlWriter)
            return false;
        try {
            out.HtmlWriter->AddPicture(Picture, out.NextChartFileName());
        } catch (const HtmlWriteError &) {
            return false;
        }
        return true;
    }
    if (!out.WordWriter)
        return false;
    out.WordWriter->AddPicture(Picture);
    return true;
}

} // namespace

void DrawCashFlowComparisonChart()
{
    comparisonChart(57, QStringLiteral("现金流量对比图"), cashFlows());
}

void DrawAssetItemComparisonChart()
{
    comparisonChart(62, QStringLiteral("资产构成各项对比图"), assets());
}

void DrawCurrentAssetItemComparisonChart()
{
    comparisonChart(63, QStringLiteral("流动资产构成各项对比图"), currentAssets());
}

void DrawCurrentLiabilityItemComparisonChart()
{
    comparisonChart(64, QStringLiteral("流动负债各项对比图"), currentLiabilities());
}

void DrawCostItemComparisonChart()
{
    comparisonChart(84, QStringLiteral("成本各项构成对比图"), costs());
}

void DrawAssetItemIncrementChart()
{
    incrementChart(89, QStringLiteral("资产构成各项增量对比图"), assets());
}

void DrawCurrentAssetItemIncrementChart()
{
    incrementChart(90, QStringLiteral("流动资产构成各项增量对比图"), currentAssets());
}

void DrawCurrentLiabilityItemIncrementChart()
{
    incrementChart(91, QStringLiteral("流动负债各项增量对比图"), currentLiabilities());
}

std::optional<TExhibitTable> MakeAssetItemIncrementTable(TAnalysisContext &Context)
{
    return incrementTable(42, QStringLiteral("资产构成各项增量表 单位("), assets(), Context);
}

std::optional<TExhibitTable> MakeCurrentAssetItemIncrementTable(TAnalysisContext &Context)
{
    return incrementTable(43, QStringLiteral("流动资产构成各项增量表 单位("), currentAssets(), Context);
}

std::optional<TExhibitTable> MakeCurrentLiabilityItemIncrementTable(TAnalysisContext &Context)
{
    return incrementTable(44, QStringLiteral("流动负债各项增量表 ("), currentLiabilities(), Context);
}

void BuildAssetItemIncrementTable()
{
    WriteExhibitTable(MakeAssetItemIncrementTable());
}

void BuildCurrentAssetItemIncrementTable()
{
    WriteExhibitTable(MakeCurrentAssetItemIncrementTable());
}

void BuildCurrentLiabilityItemIncrementTable()
{
    WriteExhibitTable(MakeCurrentLiabilityItemIncrementTable());
}

void DrawProfitItemGrowthChart()
{
    if (!ChartSwitchedOn(59))
        return;
    TAnalysisContext &ctx = analysisContext();
    const GroupRead read = readGroup(profitItems(), ctx);
    const TBarValues values = read.Values(false);
    // Against the signed value of the period before; a zero base gives 0, as in every report table.
    TBarValues rates;
    for (qsizetype p = 0; p + 1 < values.size(); ++p) {
        QList<double> row;
        for (qsizetype k = 0; k < values[p].size(); ++k) {
            const double base = values[p + 1][k];
            row << (base == 0 ? 0.0 : (values[p][k] - base) / base * 100.0);
        }
        rates << row;
    }
    // The bar routine converts amounts into the money unit; these are per cent, so they go in
    // divided by that factor and come out as they are.
    const double unit = ToDisplayUnit(1.0, ctx.Numbers());
    TBarValues plotted = rates;
    if (unit != 0)
        for (QList<double> &row : plotted)
            for (double &v : row)
                v /= unit;
    plotBars(QStringLiteral("利润各项增减率对比图(%)"), read.Names, read.Drawn(plotted, 1), LastChartPeriod(ctx) - 1, 4,
             ctx);
    WriteExhibitTable(periodTable(
        QStringLiteral("利润各项增减率表"), read.Names, rates, [&ctx](double v) { return PercentCell(v, ctx); }, ctx,
        [&read](qsizetype P, qsizetype K) { return read.SeriesBlank(P, K) || read.SeriesBlank(P + 1, K); }));
}

void DrawLiabilityItemCharts()
{
    if (!ChartSwitchedOn(65))
        return;
    TAnalysisContext &ctx = analysisContext();
    const GroupRead read = readGroup(liabilities(), ctx);
    const TBarValues values = read.Values(false);
    const int series = int(read.Names.size());

    // Only a picture that came from this plot may go to the writer.
    ClearChartPicture();
    plotBars(QStringLiteral("负债各项对比图"), read.Names, read.Drawn(values), LastChartPeriod(ctx), series, ctx);
    if (!handOverPicture(TakeChartPicture()))
        return;

    plotBars(QStringLiteral("负债各项增量对比图"), read.Names, read.Drawn(increments(values), 1), LastChartPeriod(ctx) - 1,
             series, ctx);
    WriteExhibitTable(incrementTable(QStringLiteral("负债各项增量表"), read, ctx));
}
