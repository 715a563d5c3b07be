// The makers of the index arbitrage window and the Replace window.

#include "session/WindowKinds.h"
#include "windows/indexarb/CIndexArbDlg.h"
#include "windows/indexarb/CReplaceDlg.h"

void RegisterWindows_indexarb()
{
    RegisterWindowMaker(CIndexArbDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CIndexArbDlg(client, settings);
    });
    RegisterWindowMaker(CReplaceDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CReplaceDlg(client, settings);
    });
}
