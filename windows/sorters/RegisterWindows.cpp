// The sorters' makers: the market sorter (135, one window class for the ten kinds, chosen by the
// record's sub-type), the personal stock sorter (138) and the commodity sorter (1039).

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
}
