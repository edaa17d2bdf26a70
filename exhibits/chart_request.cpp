/*
 * Holds the process-wide chart drawer and look override in function-local statics, built on first
 * use.
 */
#include "exhibits/chart_request.h"

namespace {

TChartDrawer &drawer()
{
    static TChartDrawer installed;
    return installed;
}

std::optional<bool> &lookOverride()
{
    static std::optional<bool> look;
    return look;
}

} // namespace

QImage DrawRequestedChart(const TChartRequest &Request)
{
    // Calling an empty std::function would throw.
    return drawer() ? drawer()(Request) : QImage();
}

void SetChartDrawer(TChartDrawer Drawer)
{
    drawer() = std::move(Drawer);
}

TChartLookScope::TChartLookScope(bool View3D) : m_outer(lookOverride())
{
    lookOverride() = View3D;
}

TChartLookScope::~TChartLookScope()
{
    // Nested scopes must end in reverse order, or a stale look returns.
    lookOverride() = m_outer;
}

std::optional<bool> ChartLookOverride()
{
    return lookOverride();
}
