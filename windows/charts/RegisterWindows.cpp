// The maker of the chart window (297).

#include "session/WindowKinds.h"
#include "windows/common/WindowTypes.h"
#include "windows/charts/CChart.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kChartKind{
    .type = WT_CHART, .className = "CChart", .menuId = 32993, .entitlement = 1, .wants = WANTS_CHART_DATA};

}  // namespace

void RegisterWindows_charts()
{
    RegisterWindowKind(kChartKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CChart(client, settings);
    });
}
