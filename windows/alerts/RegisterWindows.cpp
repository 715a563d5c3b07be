// The makers of the alert windows.

#include "session/CWindowEvents.h"
#include "session/ISessionWindows.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "windows/alerts/CPriceAlertsDlg.h"
#include "windows/alerts/CTrailingStopsDlg.h"
#include "session/WindowMenuIds.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kPriceAlertsDlgKind{
    .type = WT_PRICE_ALERTS, .className = "CPriceAlertsDlg",
    .menuId = IDM_PRICE_ALERTS, .menuShowsOpenOne = true, .restoredOnce = true};
constexpr WINDOW_KIND kTrailingStopsDlgKind{
    .type = WT_TRAILING_STOPS, .className = "CTrailingStopsDlg", .menuId = IDM_TRAILING_STOPS};

}  // namespace

void RegisterWindows_alerts()
{
    RegisterWindowKind(kPriceAlertsDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CPriceAlertsDlg(facets, settings);
    });
    RegisterWindowKind(kTrailingStopsDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CTrailingStopsDlg(facets, settings);
    });
    CWindowEvents::SubscribeWindow<WindowRelogin, CPriceAlertsDlg>(WT_PRICE_ALERTS, [](CPriceAlertsDlg& alerts, WindowRelogin& e) {
        // Every trigger re-arms and the rows' symbols are subscribed again; armed orders stay.
        alerts.ResubscribeSymbols();
        e.ownSymbols = true;
    });
    CWindowEvents::SubscribeWindow<WindowRelogin>(WT_TRAILING_STOPS, [](CBaseDlg& w, WindowRelogin& e) {
        // The rows' symbols are subscribed again, so the stops keep following; armed orders stay.
        w.SendRequest(1);
        e.ownSymbols = true;
    });
    CWindowEvents::Subscribe<AlertOrdersClosing>(WT_PRICE_ALERTS, [](ISessionWindows& windows, AlertOrdersClosing&) {
        if (auto* alerts = windows.FindWindowOf<CPriceAlertsDlg>(WT_PRICE_ALERTS))
            alerts->RemoveAllAttachedOrders();
    });
    // An open window keeps the alert's order armed.
    CWindowEvents::Subscribe<PriceAlertAdded>(WT_PRICE_ALERTS, [](ISessionWindows& windows, PriceAlertAdded& e) {
        if (auto* alerts = windows.FindWindowOf<CPriceAlertsDlg>(WT_PRICE_ALERTS)) {
            alerts->AddPriceAlert(e.symbol, e.below, e.above, e.triggerKind, e.comment, e.order);
            e.taken = true;
        }
    });
}
