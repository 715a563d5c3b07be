// The makers of the alert windows.

#include "session/CWindowEvents.h"
#include "session/ISessionWindows.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "windows/alerts/CPriceAlertsDlg.h"
#include "windows/alerts/CTrailingStopsDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kPriceAlertsDlgKind{
    .type = CPriceAlertsDlg::kWindowType, .className = "CPriceAlertsDlg",
    .menuId = 33215, .menuShowsOpenOne = true, .restoredOnce = true};
constexpr WINDOW_KIND kTrailingStopsDlgKind{
    .type = CTrailingStopsDlg::kWindowType, .className = "CTrailingStopsDlg", .menuId = 33219};

}  // namespace

void RegisterWindows_alerts()
{
    RegisterWindowKind(kPriceAlertsDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CPriceAlertsDlg(client, settings);
    });
    RegisterWindowKind(kTrailingStopsDlgKind, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CTrailingStopsDlg(client, settings);
    });
    CWindowEvents::SubscribeWindow<WindowRelogin>(CPriceAlertsDlg::kWindowType, [](CBaseDlg& w, WindowRelogin& e) {
        // Every trigger re-arms and the rows' symbols are subscribed again; armed orders stay.
        alerts.ResubscribeSymbols();
        e.ownSymbols = true;
    });
    CWindowEvents::SubscribeWindow<WindowRelogin>(CTrailingStopsDlg::kWindowType, [](CBaseDlg& w, WindowRelogin& e) {
        // The rows' symbols are subscribed again, so the stops keep following; armed orders stay.
        w.SendRequest(1);
        e.ownSymbols = true;
    });
    CWindowEvents::Subscribe<AlertOrdersClosing>(CPriceAlertsDlg::kWindowType, [](Client& client, AlertOrdersClosing&) {
        CBaseDlg* window = SessionWindowsOf(&client)->FindDialog(CPriceAlertsDlg::kWindowType);
        if (auto* alerts = dynamic_cast<CPriceAlertsDlg*>(window))
            alerts->RemoveAllAttachedOrders();
    });
    // An open window keeps the alert's order armed.
    CWindowEvents::Subscribe<PriceAlertAdded>(CPriceAlertsDlg::kWindowType, [](Client& client, PriceAlertAdded& e) {
        CBaseDlg* window = SessionWindowsOf(&client)->FindDialog(CPriceAlertsDlg::kWindowType);
        if (auto* alerts = dynamic_cast<CPriceAlertsDlg*>(window)) {
            alerts->AddPriceAlert(e.symbol, e.below, e.above, e.triggerKind, e.comment, e.order);
            e.taken = true;
        }
    });
}
