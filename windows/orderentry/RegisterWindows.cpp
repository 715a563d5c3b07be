// The order ticket (271), the single order line (210), dummy trades (175) and go flat (176).
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/orderentry/CDummyTradesDlg.h"
#include "windows/orderentry/CGoFlatDlg.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/CSingleOrderEntryDlg.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kOrderEntryKind{
    .type = WT_ORDER_ENTRY, .className = "COrderEntry", .menuId = IDM_ORDER_ENTRY};
constexpr WINDOW_KIND kSingleOrderEntryDlgKind{
    .type = WT_SINGLE_ORDER_ENTRY, .className = "CSingleOrderEntryDlg",
    .menuId = IDM_SINGLE_ORDER_ENTRY, .menuShowsOpenOne = true};
constexpr WINDOW_KIND kDummyTradesDlgKind{
    .type = WT_DUMMY_TRADES, .className = "CDummyTradesDlg"};
constexpr WINDOW_KIND kGoFlatDlgKind{
    .type = WT_GO_FLAT, .className = "CGoFlatDlg", .singleInstance = true};

}  // namespace

void RegisterWindows_orderentry()
{
    RegisterWindowKind(kOrderEntryKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COrderEntry(facets, settings);
    });
    // The ticket's title says itself as which trader or account it is linked.
    CWindowEvents::SubscribeWindow<WindowCaptionLinking>(WT_ORDER_ENTRY, [](CBaseDlg&, WindowCaptionLinking& e) {
        e.ownCaption = true;
    });
    RegisterWindowKind(kSingleOrderEntryDlgKind,
                        [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
                            return new CSingleOrderEntryDlg(facets, settings);
                        });
    CWindowEvents::SubscribeWindow<WindowAccountsChanged, CSingleOrderEntryDlg>(
        WT_SINGLE_ORDER_ENTRY, [](CSingleOrderEntryDlg& entry, WindowAccountsChanged&) { entry.ReloadAccounts(); });
    RegisterWindowKind(kDummyTradesDlgKind,
                        [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
                            return new CDummyTradesDlg(facets, settings);
                        });
    RegisterWindowKind(kGoFlatDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CGoFlatDlg(facets, settings);
    });
}
