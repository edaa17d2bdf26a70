/*
 * Reads the direct sub-items of one item from its list table, with their figures for two periods,
 * and turns them into either a paragraph or a bar chart. Both outputs start from the same reader,
 * which returns empty lists when the item or its id cannot be found. The chart ranks the sub-items
 * by growth rate, so the display values must be filled before the rates are computed, and the
 * rates before the ranking.
 */
#include "detail/sub_items.h"

#include "analysis/item_values.h"
#include "detail/detail_analysis.h"
#include "detail/detail_support.h"
#include "exhibits/chart_request.h"
#include "narrative/add_change_del.h"
#include "narrative/array_point.h"
#include "shell/data_module.h"

#include <cmath>

namespace {

struct TSubItems {
    QString Caption; // the item's own name as stored
    QStringList Names;
    TParam Current; // 万元
    TParam Previous;
};

// The item's direct sub-items in their order, with their figures of the two periods.
TSubItems readSubItems(const QString &ItemCode, const QString &ListTable, TAnalysisContext &Context)
{
    const QString list = CheckedDetailListTable(ListTable);
    const QString values = DetailValueTable(ListTable, Context.CumulativeMode);
    TSubItems items;
    const dataset::DataSet own = Tdm::OpenSQL(QStringLiteral("select fd_name, Fd_selfID from ") + list +
                                                  QStringLiteral(" where fd_code = ? and fd_comcode = ? order by id"),
                                              {ItemCode, Context.CurCorpCode});
    if (own.rowCount() == 0)
        return items;
    items.Caption = own.asString(0, 0);
    bool ok = false;
    const qint64 id = own.asString(0, 1).trimmed().toLongLong(&ok);
    // The caption is already set here, so a result can carry a caption and still have no
    // sub-items.
    if (!ok)
        return items;
    const dataset::DataSet children =
        Tdm::OpenSQL(QStringLiteral("select fd_name, fd_code from ") + list +
                         QStringLiteral(" where fd_ParaentID = ? and fd_comcode = ? order by id"),
                     {id, Context.CurCorpCode});
    for (int r = 0; r < children.rowCount(); ++r) {
        const QString code = children.asString(r, 1);
        items.Names << CleanItemName(children.asString(r, 0));
        items.Current << PeriodValue(values, 0, code, Context);
        items.Previous << PeriodValue(values, 1, code, Context);
    }
    return items;
}

} // namespace

QString SubItemChangeText(const QString &ItemCode, const QString &ListTable, TAnalysisContext &Context)
{
    const TSubItems items = readSubItems(ItemCode, ListTable, Context);
    TDbParam thresholds;
    if (!items.Names.isEmpty()) {
        Context.ParamCodes[0] = QStringLiteral("2012");
        const TParamValues t = GetCorpThresholds(QStringLiteral("2012"), Context.CurCorpCode);
        // The builder takes one threshold row per sub-item, and all get the same company values:
        // three sub-items give three identical rows of four.
        thresholds = TDbParam(items.Names.size(), TParam{t[0], t[1], t[2], t[3]});
    }
    // Runs for empty lists too, so the wording for an item without sub-items comes from the
    // builder.
    TAddChangeDel builder(DetailNarrativeSettings(Context));
    builder.SetSubject(QStringLiteral("项目"));
    builder.SetNames(items.Names);
    builder.SetItemName(QString());
    builder.SetThresholds(thresholds);
    builder.SetCurrentValues(items.Current);
    builder.SetPreviousValues(items.Previous);
    builder.SetCurrentLabel(Context.PeriodLabels[0]);
    builder.SetPreviousLabel(Context.PeriodLabels[1]);
    QString text;
    builder.Generate(0, 0, text);
    return text;
}

// Needs CurrentValues and PreviousValues filled beforehand. From -20 to 10 the rate is 30 / 20 =
// 1.5, positive because the divisor is absolute. A previous value of 0 gives rate 0, so such an
// item ranks level with an unchanged one.
void TItemOperatingChart::ComputeGrowthRates()
{
    GrowthRates.clear();
    for (qsizetype i = 0; i < CurrentValues.size(); ++i) {
        const long double prev = PreviousValues.value(i);
        GrowthRates << (prev != 0 ? (CurrentValues[i] - prev) / std::fabs(prev) : 0.0L);
    }
}

QImage TItemOperatingChart::Draw(const QString &ItemCode, const QString &ListTable, TAnalysisContext &Context)
{
    const TSubItems items = readSubItems(ItemCode, ListTable, Context);
    const NumberSettings numbers = Context.Numbers();
    Count = int(items.Names.size());
    CurrentValues.clear();
    PreviousValues.clear();
    for (int i = 0; i < Count; ++i) {
        CurrentValues << ToDisplayUnit(double(items.Current[i]), numbers);
        PreviousValues << ToDisplayUnit(double(items.Previous[i]), numbers);
    }
    ComputeGrowthRates();
    // The ranking code below indexes three entries, so fewer sub-items end here. The public fields
    // are already filled by then.
    if (Count < 3)
        return QImage();
    TArrayPoint ranking;
    ranking.SetValues(GrowthRates);
    ranking.SelectAllDescending();
    const TMaxPoint top = ranking.TopIndices.mid(0, 3);
    // The fastest-growing among the first three of the ranking whose value rose.
    int series = 0;
    // Searches from third place upwards for the last one that rose and charts everything down to
    // it. With rates 0.5, 0.1 and -0.2, third place fails and second passes, so two series are
    // drawn.
    for (int s = 3; s >= 1 && series == 0; --s)
        if (CurrentValues[top[s - 1]] > PreviousValues[top[s - 1]])
            series = s;
    if (series == 0)
        return QImage();
    TChartRequest chart;
    for (int j = 0; j < series; ++j) {
        // Older period first, in the same order as the labels set below; swapping one without the
        // other would mislabel the bars.
        chart.Data << TParam{PreviousValues[top[j]], CurrentValues[top[j]]};
        chart.SeriesNames << items.Names[top[j]];
    }
    chart.Labels = {Context.PeriodLabels[1], Context.PeriodLabels[0]};
    chart.Title = items.Caption + QStringLiteral("下属项目中增长最快的三个项目变化趋势图");
    chart.Kind = 1;
    return DrawRequestedChart(chart);
}

QImage SubItemGrowthChart(const QString &ItemCode, const QString &ListTable, TAnalysisContext &Context)
{
    return TItemOperatingChart().Draw(ItemCode, ListTable, Context);
}
