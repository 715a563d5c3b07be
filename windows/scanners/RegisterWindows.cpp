// The makers of the scanner windows.

#include "platform/core/WinTypes.h"
#include "session/CWindowEvents.h"
#include "session/ISessionWindows.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/scanners/CCrossLockDlg.h"
#include "windows/scanners/CHighLowDlg.h"
#include "windows/scanners/CImbalancesDlg.h"
#include "windows/scanners/CIndicationsDlg.h"
#include "windows/scanners/CSecurityStatusDlg.h"
#include "windows/scanners/CMarketFilterDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kImbalancesDlgKind{
    .type = WT_IMBALANCES, .className = "CImbalancesDlg", .arg = 0x10000, .menuId = IDM_IMBALANCES};
constexpr WINDOW_KIND kCrossLockDlgKind{
    .type = WT_CROSSED_LOCKED, .className = "CCrossLockDlg", .menuId = IDM_CROSSED_LOCKED};
constexpr WINDOW_KIND kHighLowDlgKind{
    .type = WT_HIGH_LOW, .className = "CHighLowDlg", .menuId = IDM_HIGH_LOW};
constexpr WINDOW_KIND kIndicationsDlgKind{
    .type = WT_INDICATIONS, .className = "CIndicationsDlg",
    .arg = 0x10000, .menuId = IDM_INDICATIONS, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kSecurityStatusDlgKind{
    .type = WT_SECURITY_STATUS, .className = "CSecurityStatusDlg",
    .menuId = IDM_SECURITY_STATUS, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kMarketFilterDlgKind{
    .type = WT_MARKET_FILTER, .className = "CMarketFilterDlg",
    .arg = 0x10000, .menuId = IDM_MARKET_FILTER, .menuShowsOpenOne = true, .otherCommand = IDM_MARKET_FILTER_OTHER};

}  // namespace

void RegisterWindows_scanners()
{
    RegisterWindowKind(kImbalancesDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CImbalancesDlg(facets, settings);
    });
    RegisterWindowKind(kCrossLockDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CCrossLockDlg(facets, settings);
    });
    RegisterWindowKind(kHighLowDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CHighLowDlg(facets, settings);
    });
    RegisterWindowKind(kIndicationsDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CIndicationsDlg(facets, settings);
    });
    RegisterWindowKind(kSecurityStatusDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CSecurityStatusDlg(facets, settings);
    });
    RegisterWindowKind(kMarketFilterDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CMarketFilterDlg(facets, settings);
    });
    // Their lists are the session's, kept across the relogin and fed by unasked records: they ask only
    // when the list is empty, never again after a relogin.
    for (uint32_t type : {WT_INDICATIONS, WT_SECURITY_STATUS})
        CWindowEvents::SubscribeWindow<WindowRelogin>(type, [](CBaseDlg&, WindowRelogin& e) { e.resent = true; });
    // Their feeds are gone with the connection: without a new request they would stay on their last rows.
    for (uint32_t type : {WT_HIGH_LOW, WT_CROSSED_LOCKED})
        CWindowEvents::SubscribeWindow<WindowRelogin>(type, [](CBaseDlg& w, WindowRelogin& e) {
            w.SendRequest(1);
            e.resent = true;
        });
    CWindowEvents::SubscribeWindow<WindowRelogin>(WT_MARKET_FILTER, [](CBaseDlg& w, WindowRelogin& e) {
        // As its "&Refresh": the filter goes again (when it has an id) and the old hits go.
        constexpr WPARAM kRefresh = 33108;
        w.SendMessage(WM_COMMAND, kRefresh, 0);
        e.resent = true;
    });
    // Every open imbalances window empties; its rows are rebuilt from the replies to the new request.
    CWindowEvents::Subscribe<ImbalancesRequested>(WT_IMBALANCES, [](ISessionWindows& windows, ImbalancesRequested&) {
        windows.ForEachWindowOf<CImbalancesDlg>(WT_IMBALANCES, [](CImbalancesDlg& imbalances) {
            imbalances.ClearAll();
        });
    });
}
