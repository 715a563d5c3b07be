// The maker of the chart window (297).

#include "session/WindowKinds.h"
#include "windows/charts/CChart.h"

void RegisterWindows_charts()
{
    RegisterWindowMaker(WT_CHART, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CChart(client, settings);
    });
}
