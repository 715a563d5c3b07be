// The sorters' makers: the market sorter (135, one window class for the ten kinds, chosen by the
// record's sub-type), the personal stock sorter (138) and the commodity sorter (1039).

#include "hotkeys/CommandType.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "windows/sorters/CCommoditySorterDlg.h"
#include "windows/sorters/CMarketSorterDlg.h"
#include "windows/sorters/CStockSorterDlg.h"

void RegisterWindows_sorters()
{
    RegisterWindowMaker(WT_MARKET_SORTER, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CMarketSorterDlg(client, settings);
    });
    RegisterWindowMaker(WT_STOCK_SORTER, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CStockSorterDlg(client, settings);
    });
    RegisterWindowMaker(CCommoditySorterDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CCommoditySorterDlg(client, settings);
    });
    CWindowEvents::SubscribeWindow<WindowRelogin>(WT_STOCK_SORTER, [](CBaseDlg& w, WindowRelogin& e) {
        // Every listed symbol is subscribed again; the rows stay as they are.
        if (auto* sorter = dynamic_cast<CStockSorterDlg*>(&w)) {
            sorter->SubscribeSymbols(false);
            e.ownSymbols = true;
        }
    });
    CWindowEvents::SubscribeWindow<WindowRelogin>(WT_MARKET_SORTER, [](CBaseDlg& w, WindowRelogin&) {
        // Its feed is gone with the connection: without a new request it would stay on its last rows.
        w.SendRequest(1);
    });
    // Its window keys bring the personal stock sorters up in turn.
    CWindowEvents::Subscribe<WindowKindForKey>(WT_STOCK_SORTER, [](Client&, WindowKindForKey& e) {
        if (e.command == CMD_SET_PERSONAL_STOCK_SORTER_FOCUS || e.command == CMD_RESET_PERSONAL_STOCK_SORTER_FOCUS)
            e.windowType = WT_STOCK_SORTER;
    });
    // It keeps its own caption when the session is linked as another trader.
    CWindowEvents::SubscribeWindow<WindowCaptionLinking>(WT_STOCK_SORTER, [](CBaseDlg&, WindowCaptionLinking& e) {
        e.ownCaption = true;
    });
    // The position columns are written again from the (now empty) positions.
    CWindowEvents::SubscribeWindow<WindowPositionsErased>(WT_STOCK_SORTER, [](CBaseDlg& w, WindowPositionsErased&) {
        if (auto* sorter = dynamic_cast<CStockSorterDlg*>(&w))
            sorter->RefreshRows();
    });
}
