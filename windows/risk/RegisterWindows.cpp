// The maker of the risk monitor (1035).

#include "session/WindowKinds.h"
#include "windows/risk/CRiskMonitorDlg.h"

void RegisterWindows_risk()
{
    RegisterWindowMaker(CRiskMonitorDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CRiskMonitorDlg(client, settings);
    });
}
