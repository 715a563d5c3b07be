// The sorters' makers: the market sorter (135, one window class for the ten kinds, chosen by the
// record's sub-type), the personal stock sorter (138) and the commodity sorter (1039).

#include "hotkeys/CommandType.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/common/WindowTypes.h"
#include "windows/sorters/CCommoditySorterDlg.h"
#include "windows/sorters/CMarketSorterDlg.h"
#include "windows/sorters/CStockSorterDlg.h"

namespace {

// The market sorter's Windows-menu items by its sub-type 1 to 10.
constexpr UINT kSorterMenuIds[] = {IDM_TOTAL_MOVES, IDM_UP_MOVES, IDM_DOWN_MOVES, IDM_PRINT_MOVES, IDM_TOP_VOLUMES,
                                   IDM_TOP_GAINERS, IDM_TOP_LOSERS, IDM_TOP_PERCENT_LOSERS, IDM_TOP_PERCENT_GAINERS,
                                   IDM_TOP_RANGES};

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kMarketSorterDlgKind{
    .type = WT_MARKET_SORTER, .className = "CMarketSorterDlg",
    .subTypeMenuIds = kSorterMenuIds, .subTypeMenuCount = 10};
constexpr WINDOW_KIND kStockSorterDlgKind{
    .type = WT_STOCK_SORTER, .className = "CStockSorterDlg", .arg = 0x10000, .menuId = IDM_STOCK_SORTER, .menuSubType = -1};
constexpr WINDOW_KIND kCommoditySorterDlgKind{
    .type = WT_COMMODITY_SORTER, .className = "CCommoditySorterDlg",
    .arg = 0x10000, .menuId = IDM_COMMODITY_SORTER, .menuShowsOpenOne = true};

}  // namespace

void RegisterWindows_sorters()
{
    RegisterWindowKind(kMarketSorterDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CMarketSorterDlg(facets, settings);
    });
    RegisterWindowKind(kStockSorterDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CStockSorterDlg(facets, settings);
    });
    RegisterWindowKind(kCommoditySorterDlgKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CCommoditySorterDlg(facets, settings);
    });
    CWindowEvents::SubscribeWindow<WindowRelogin, CStockSorterDlg>(WT_STOCK_SORTER, [](CStockSorterDlg& sorter, WindowRelogin& e) {
        // Every listed symbol is subscribed again; the rows stay as they are.
        sorter.SubscribeSymbols(false);
        e.ownSymbols = true;
    });
    CWindowEvents::SubscribeWindow<WindowRelogin, CMarketSorterDlg>(WT_MARKET_SORTER, [](CMarketSorterDlg& sorter, WindowRelogin& e) {
        // Top movers ask for their ranking afresh, their rows emptied first, whether or not one went at
        // open; the market moves window's feed goes again as it was sent.
        if (sorter.IsTopMovers()) {
            sorter.SendRequest(1);
            e.resent = true;
        }
    });
    // Its window keys bring the personal stock sorters up in turn.
    CWindowEvents::Subscribe<WindowKindForKey>(WT_STOCK_SORTER, [](ISessionWindows&, WindowKindForKey& e) {
        if (e.command == CMD_SET_PERSONAL_STOCK_SORTER_FOCUS || e.command == CMD_RESET_PERSONAL_STOCK_SORTER_FOCUS)
            e.windowType = WT_STOCK_SORTER;
    });
    // It keeps its own caption when the session is linked as another trader.
    CWindowEvents::SubscribeWindow<WindowCaptionLinking>(WT_STOCK_SORTER, [](CBaseDlg&, WindowCaptionLinking& e) {
        e.ownCaption = true;
    });
    // The position columns are written again from the (now empty) positions.
    CWindowEvents::SubscribeWindow<WindowPositionsErased, CStockSorterDlg>(WT_STOCK_SORTER, [](CStockSorterDlg& sorter, WindowPositionsErased&) {
        sorter.RefreshRows();
    });
}
