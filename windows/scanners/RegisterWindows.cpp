// The makers of the scanner windows.

#include "platform/core/WinTypes.h"
#include "session/CWindowEvents.h"
#include "session/ISessionWindows.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "windows/scanners/CCrossLockDlg.h"
#include "windows/scanners/CHighLowDlg.h"
#include "windows/scanners/CImbalancesDlg.h"
#include "windows/scanners/CIndicationsDlg.h"
#include "windows/scanners/CSecurityStatusDlg.h"
#include "windows/scanners/CMarketFilterDlg.h"

void RegisterWindows_scanners()
{
    RegisterWindowMaker(CImbalancesDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CImbalancesDlg(client, settings);
    });
    RegisterWindowMaker(CCrossLockDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CCrossLockDlg(client, settings);
    });
    RegisterWindowMaker(CHighLowDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CHighLowDlg(client, settings);
    });
    RegisterWindowMaker(CIndicationsDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CIndicationsDlg(client, settings);
    });
    RegisterWindowMaker(CSecurityStatusDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CSecurityStatusDlg(client, settings);
    });
    RegisterWindowMaker(CMarketFilterDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CMarketFilterDlg(client, settings);
    });
    // Their feeds are gone with the connection: without a new request they would stay on their last rows.
    for (uint32_t type : {CHighLowDlg::kWindowType, CCrossLockDlg::kWindowType})
        CWindowEvents::SubscribeWindow<WindowRelogin>(type, [](CBaseDlg& w, WindowRelogin&) { w.SendRequest(1); });
    CWindowEvents::SubscribeWindow<WindowRelogin>(CMarketFilterDlg::kWindowType, [](CBaseDlg& w, WindowRelogin&) {
        // As its "&Refresh": the filter goes again (when it has an id) and the old hits go.
        constexpr WPARAM kRefresh = 33108;
        w.SendMessage(WM_COMMAND, kRefresh, 0);
    });
    // Every open imbalances window empties; its rows are rebuilt from the replies to the new request.
    CWindowEvents::Subscribe<ImbalancesRequested>(CImbalancesDlg::kWindowType, [](Client& client, ImbalancesRequested&) {
        SessionWindowsOf(&client)->ForEachWindowOfType(CImbalancesDlg::kWindowType, [](CBaseDlg* w) {
            if (auto* imbalances = dynamic_cast<CImbalancesDlg*>(w))
                imbalances->ClearAll();
        });
    });
}
