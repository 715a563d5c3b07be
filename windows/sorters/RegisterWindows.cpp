// The market sorter's maker (135): one window class for the ten kinds, chosen by the record's sub-type.

#include "session/WindowKinds.h"
#include "windows/sorters/CMarketSorterDlg.h"

void RegisterWindows_sorters()
{
    RegisterWindowMaker(WT_MARKET_SORTER, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CMarketSorterDlg(client, settings);
    });
}
