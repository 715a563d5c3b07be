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

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kImbalancesDlgKind{
    .type = CImbalancesDlg::kWindowType, .className = "CImbalancesDlg", .arg = 0x10000, .menuId = 33039};
constexpr WINDOW_KIND kCrossLockDlgKind{
    .type = CCrossLockDlg::kWindowType, .className = "CCrossLockDlg", .menuId = 32797};
constexpr WINDOW_KIND kHighLowDlgKind{
    .type = CHighLowDlg::kWindowType, .className = "CHighLowDlg", .menuId = 32795};
constexpr WINDOW_KIND kIndicationsDlgKind{
    .type = CIndicationsDlg::kWindowType, .className = "CIndicationsDlg",
    .arg = 0x10000, .menuId = 33102, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kSecurityStatusDlgKind{
    .type = CSecurityStatusDlg::kWindowType, .className = "CSecurityStatusDlg",
    .menuId = 33202, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kMarketFilterDlgKind{
    .type = CMarketFilterDlg::kWindowType, .className = "CMarketFilterDlg",
    .arg = 0x10000, .menuId = 33267, .menuShowsOpenOne = true, .otherCommand = 32796};

}  // namespace

void RegisterWindows_scanners()
{
    RegisterWindowKind(kImbalancesDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CImbalancesDlg(client, settings);
    });
    RegisterWindowKind(kCrossLockDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CCrossLockDlg(client, settings);
    });
    RegisterWindowKind(kHighLowDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CHighLowDlg(client, settings);
    });
    RegisterWindowKind(kIndicationsDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CIndicationsDlg(client, settings);
    });
    RegisterWindowKind(kSecurityStatusDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CSecurityStatusDlg(client, settings);
    });
    RegisterWindowKind(kMarketFilterDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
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
