/*
 * Keeps the installed chart host and one picture slot in function statics, and registers the
 * callbacks through which tables, chart requests and report chapters get their pictures. Each
 * drawing callback empties the slot before it draws, so a chart that draws nothing yields a null
 * image and not the previous chart's picture.
 */
#include "exhibits/charts/chart_host.h"

#include "exhibits/chart_request.h"
#include "exhibits/charts/chart_host_form.h"
#include "exhibits/charts/chart_renderer.h"
#include "exhibits/charts/report_chart_calls.h"
#include "exhibits/report_charts.h"
#include "exhibits/tables_diagnosis.h"

namespace {

TChartHost *&installedHost()
{
    static TChartHost *host = nullptr;
    return host;
}

QImage &pictureSlot()
{
    static QImage picture;
    return picture;
}

} // namespace

TChartHost &chartHost()
{
    if (TChartHost *host = installedHost())
        return *host;
    return Form8();
}

void SetChartHost(TChartHost *Host)
{
    // Only the pointer is kept, so the host must outlive its installation.
    installedHost() = Host;
}

void SetChartPicture(const QImage &Picture)
{
    pictureSlot() = Picture;
}

QImage TakeChartPicture()
{
    QImage picture;
    // The swap leaves a null image behind, so a second take returns null.
    picture.swap(pictureSlot());
    return picture;
}

void ClearChartPicture()
{
    pictureSlot() = QImage();
}

bool HasChartPicture()
{
    return !pictureSlot().isNull();
}

void ConnectTableCharts()
{
    SetChartDrawer([](const TChartRequest &Request) {
        TChartYS chart;
        chart.SetData(Request.Data);
        chart.SetLabels(Request.Labels);
        chart.SetSeriesNames(Request.SeriesNames);
        chart.SetTitle(Request.Title);
        chart.SetKind(Request.Kind);
        chart.SetView3D(Request.View3D);
        chart.SetCylinderBars(Request.CylinderBars);
        chart.SetShowPointers(Request.ShowPointers);
        ClearChartPicture();
        if (!chart.Draw())
            return QImage();
        const std::optional<bool> look = ChartLookOverride();
        // The look is known only after the first drawing. Without an override, or with one that
        // agrees, that picture stands; otherwise a copy of the description is rendered again with
        // View3D changed.
        if (!look || *look == chart.LastChart().View3D)
            return TakeChartPicture();
        TChartDescription drawn = chart.LastChart();
        drawn.View3D = *look;
        // The first picture has the other look and must not stay in the slot for a later take.
        ClearChartPicture();
        return RenderChart(drawn);
    });
    SetItemBarsChart([](const QStringList &Names, const QStringList &Labels, const QList<QList<double>> &Values,
                        int PeriodHigh, int ItemCount) {
        ClearChartPicture();
        chartHost().PlotItemBars(Names, Labels, Values, PeriodHigh, ItemCount);
        return TakeChartPicture();
    });
    TReportChartCalls calls;
    calls.Draw = [](TReportChart Chart) {
        ClearChartPicture();
        CallReportChart(Chart);
        return TakeChartPicture();
    };
    calls.BuildIncrementTable = CallIncrementTable;
    SetReportChartCalls(std::move(calls));
}
