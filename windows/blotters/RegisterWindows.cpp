// The blotter windows' makers: positions (132) and executions (130).

#include "session/WindowKinds.h"
#include "windows/blotters/BlotterTemplates.h"
#include "windows/blotters/CExecutionsDlg.h"
#include "windows/blotters/CPositionsDlg.h"

void RegisterWindows_blotters()
{
    RegisterBlotterTemplates();
    RegisterWindowMaker(WT_POSITIONS, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CPositionsDlg(client, settings);
    });
    RegisterWindowMaker(WT_EXECUTIONS, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CExecutionsDlg(client, settings);
    });
}
