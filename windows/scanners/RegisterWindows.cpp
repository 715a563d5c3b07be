// The makers of the scanner windows.

#include "session/WindowKinds.h"
#include "windows/scanners/CImbalancesDlg.h"
#include "windows/scanners/CMarketFilterDlg.h"

void RegisterWindows_scanners()
{
    RegisterWindowMaker(CImbalancesDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CImbalancesDlg(client, settings);
    });
    RegisterWindowMaker(CMarketFilterDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CMarketFilterDlg(client, settings);
    });
}
