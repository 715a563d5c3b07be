// The Level 2 window's maker, registered with the session's window factory.

#include "session/WindowKinds.h"
#include "windows/level2/CLevel2Dlg.h"

void RegisterWindows_level2()
{
    RegisterWindowMaker(WT_LEVEL2, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CLevel2Dlg(client, settings);
    });
}
