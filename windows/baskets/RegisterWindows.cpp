// The makers of the basket windows.

#include <memory>

#include "session/CWindowEvents.h"
#include "session/ISessionWindows.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "settings/pages/CSettingsSheet.h"
#include "windows/baskets/CBasketManagerDlg.h"
#include "windows/baskets/CBasketOrderDlg.h"
#include "windows/baskets/CBasketOrderManager.h"
#include "windows/baskets/CBasketPage.h"
#include "windows/baskets/CDispersionSettings.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "session/WindowMenuIds.h"
#include "windows/common/WindowTypes.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kBasketManagerDlgKind{
    .type = WT_BASKET_MANAGER, .className = "CBasketManagerDlg", .menuId = IDM_BASKET_MANAGER, .singleInstance = true};
// No menuId is given, so that field keeps its default, unlike in the other kinds here.
constexpr WINDOW_KIND kDispersionSettingsKind{
    .type = WT_DISPERSION, .className = "CDispersionSettings", .arg = 0x10000, .notRestored = true};
constexpr WINDOW_KIND kOrderEntryBasketKind{
    .type = WT_BASKET_ENTRY, .className = "COrderEntryBasket", .menuId = IDM_BASKET_ENTRY};
constexpr WINDOW_KIND kBasketOrderDlgKind{
    .type = WT_BASKET_ORDER, .className = "CBasketOrderDlg", .menuId = IDM_BASKET_ORDER};
constexpr WINDOW_KIND kBasketOrderManagerKind{
    .type = WT_BASKET_ORDER_MANAGER, .className = "CBasketOrderManager", .menuId = IDM_BASKET_ORDER_MANAGER, .menuShowsOpenOne = true};

}  // namespace

// Ties each kind to a function that makes its window, and adds the settings page and the two event
// subscriptions of this group. The makers capture nothing; what a window needs reaches it through
// the arguments. Each returns a plain pointer from new.
void RegisterWindows_baskets()
{
    RegisterWindowKind(kBasketManagerDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CBasketManagerDlg(facets, settings);
    });
    // The only maker here that passes the style on; the others leave that argument unnamed.
    RegisterWindowKind(kDispersionSettingsKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int style) -> CBaseDlg* {
        return new CDispersionSettings(facets, settings, style);
    });
    RegisterWindowKind(kOrderEntryBasketKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COrderEntryBasket(facets, settings, false);
    });
    RegisterWindowKind(kBasketOrderDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CBasketOrderDlg(facets, settings);
    });
    // Works on the order window it is handed, so no pointer to a window is kept between events.
    CWindowEvents::SubscribeWindow<WindowAccountsChanged, CBasketOrderDlg>(
        WT_BASKET_ORDER, [](CBasketOrderDlg& order, WindowAccountsChanged&) { order.ReloadAccounts(); });
    RegisterWindowKind(kBasketOrderManagerKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CBasketOrderManager(facets, settings, false);
    });
    CSettingsSheet::RegisterPage(SETTINGS_PAGE::Basket, [](CWnd* main, ISettingsHost& host) {
        return std::make_unique<CBasketPage>(main, host);
    });
    // Brings the other entry windows in line after a basket slot has changed. A window that is
    // saving clears its own saved flag around the announcement (WriteBasketSlot), so it is passed
    // over here.
    CWindowEvents::Subscribe<BasketSlotChanged>(WT_BASKET_ENTRY, [](ISessionWindows& windows, BasketSlotChanged& e) {
        // The windows showing the basket unchanged, collected first: loading a basket must not run
        // inside the walk of the window list.
        std::vector<COrderEntryBasket*> showing;
        windows.ForEachWindowOf<COrderEntryBasket>(WT_BASKET_ENTRY, [&](COrderEntryBasket& entry) {
            // Both tests are needed: the name picks the windows with this basket, and the saved
            // flag leaves out those with edits of their own, which a reload would wipe out.
            if (entry.GetLoadedBasketName() == e.name && entry.IsBasketSaved())
                showing.push_back(&entry);
        });
        for (COrderEntryBasket* entry : showing) {
            // Without reload the rows stay as they are and only the flag and the title change,
            // showing that they no longer match a slot.
            if (e.reload)
                entry->LoadBasket(e.name);
            else
                entry->MarkBasketUnsaved();
        }
    });
}
