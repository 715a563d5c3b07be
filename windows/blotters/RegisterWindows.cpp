// The blotter windows' makers: positions (132) and executions (130).

#include "session/WindowKinds.h"
#include "windows/blotters/BlotterTemplates.h"
#include "windows/blotters/CExecutionsDlg.h"
#include "windows/blotters/CPositionsDlg.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/TraderViewTemplates.h"

void RegisterWindows_blotters()
{
    RegisterBlotterTemplates();
    RegisterWindowMaker(WT_POSITIONS, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CPositionsDlg(client, settings);
    });
    RegisterWindowMaker(WT_EXECUTIONS, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CExecutionsDlg(client, settings);
    });
    // Trader view (282) with its pages' and colours dialog's templates.
    RegisterTraderViewTemplates();
    RegisterWindowMaker(WT_TRADER_VIEW, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        RegisterTraderViewTemplates();
        return new CTraderView(client, settings);
    });
}
