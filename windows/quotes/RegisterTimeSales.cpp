// The maker of the time and sales window (319).

#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "windows/quotes/CTimeSalesDlg.h"

void RegisterTimeSales()
{
    RegisterWindowMaker(WT_TIME_SALES, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CTimeSalesDlg(client, settings);
    });
    // The chart connection's login notice: the window asks for its history now.
    CWindowEvents::SubscribeWindow<WindowChartLoggedIn>(WT_TIME_SALES, [](CBaseDlg& w, WindowChartLoggedIn& e) {
        w.OnMessage(e.notice);
    });
}
