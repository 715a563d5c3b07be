// The maker of the index arbitrage window.

#include "session/WindowKinds.h"
#include "windows/indexarb/CIndexArbDlg.h"

void RegisterWindows_indexarb()
{
    RegisterWindowMaker(CIndexArbDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CIndexArbDlg(client, settings);
    });
}
