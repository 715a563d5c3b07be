// The makers of the alert windows.

#include "session/WindowKinds.h"
#include "windows/alerts/CPriceAlertsDlg.h"
#include "windows/alerts/CTrailingStopsDlg.h"

void RegisterWindows_alerts()
{
    RegisterWindowMaker(CPriceAlertsDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CPriceAlertsDlg(client, settings);
    });
    RegisterWindowMaker(CTrailingStopsDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CTrailingStopsDlg(client, settings);
    });
}
