// The maker of the chart window (297).

#include <memory>

#include "protocol/ChartRecords.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/SessionMessages.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/common/WindowTypes.h"
#include "windows/charts/CChart.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kChartKind{
    .type = WT_CHART, .className = "CChart", .menuId = IDM_CHART, .entitlement = 1, .wants = WANTS_CHART_DATA};

}  // namespace

void RegisterWindows_charts()
{
    RegisterWindowKind(kChartKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CChart(facets, settings);
    });
    CWindowEvents::SubscribeWindow<WindowChartLoggedIn>(WT_CHART, [](CBaseDlg& w, WindowChartLoggedIn& e) {
        w.OnMessage(e.notice);
    });
    // Posted, not sent: the network thread holds the session's object lock, and the chart answers by
    // asking the session and the cache.
    CWindowEvents::SubscribeWindow<WindowChartReply>(WT_CHART, [](CBaseDlg& w, WindowChartReply& e) {
        w.PostMessage(WM_CHART_REPLY, 1, std::make_unique<CMsgChartReply>(e.head));
    });
}
