#include "exhibits/chart_request.h"

namespace {

TChartDrawer &drawer()
{
    static TChartDrawer installed;
    return installed;
}

} // namespace

QImage DrawRequestedChart(const TChartRequest &Request)
{
    return drawer() ? drawer()(Request) : QImage();
}

void SetChartDrawer(TChartDrawer Drawer)
{
    drawer() = std::move(Drawer);
}
