// The maker of the time and sales window (319).

#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CTimeSalesDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kTimeSalesDlgKind{
    .type = WT_TIME_SALES, .className = "CTimeSalesDlg", .menuId = IDM_TIME_SALES, .wants = WANTS_CHART_DATA};

}  // namespace

void RegisterTimeSales()
{
    RegisterWindowKind(kTimeSalesDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CTimeSalesDlg(facets, settings);
    });
    // The chart connection's login notice: the window asks for its history now.
    CWindowEvents::SubscribeWindow<WindowChartLoggedIn>(WT_TIME_SALES, [](CBaseDlg& w, WindowChartLoggedIn& e) {
        w.OnMessage(e.notice);
    });
}
