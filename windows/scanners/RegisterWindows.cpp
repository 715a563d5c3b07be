// The makers of the scanner windows.

#include "session/WindowKinds.h"
#include "windows/scanners/CCrossLockDlg.h"
#include "windows/scanners/CHighLowDlg.h"
#include "windows/scanners/CImbalancesDlg.h"
#include "windows/scanners/CIndicationsDlg.h"
#include "windows/scanners/CSecurityStatusDlg.h"
#include "windows/scanners/CMarketFilterDlg.h"

void RegisterWindows_scanners()
{
    RegisterWindowMaker(CImbalancesDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CImbalancesDlg(client, settings);
    });
    RegisterWindowMaker(CCrossLockDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CCrossLockDlg(client, settings);
    });
    RegisterWindowMaker(CHighLowDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CHighLowDlg(client, settings);
    });
    RegisterWindowMaker(CIndicationsDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CIndicationsDlg(client, settings);
    });
    RegisterWindowMaker(CSecurityStatusDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CSecurityStatusDlg(client, settings);
    });
    RegisterWindowMaker(CMarketFilterDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CMarketFilterDlg(client, settings);
    });
}
