#include "exhibits/charts/chart_host.h"

#include "exhibits/charts/chart_host_form.h"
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
    installedHost() = Host;
}

void SetChartPicture(const QImage &Picture)
{
    pictureSlot() = Picture;
}

QImage TakeChartPicture()
{
    QImage picture;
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
    SetItemBarsChart([](const QStringList &Names, const QStringList &Labels, const QList<QList<double>> &Values,
                        int PeriodHigh, int ItemCount) {
        ClearChartPicture();
        chartHost().PlotItemBars(Names, Labels, Values, PeriodHigh, ItemCount);
        return TakeChartPicture();
    });
}
