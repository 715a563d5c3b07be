// The blotter windows' makers: positions (132) and executions (130).

#include "session/WindowKinds.h"
#include "windows/blotters/BlotterTemplates.h"
#include "windows/blotters/CExecutionsDlg.h"
#include "windows/blotters/CPositionsDlg.h"
#include "windows/blotters/COrderHistoryDlg.h"
#include "windows/blotters/COrdersDlg.h"
#include "windows/blotters/CPnLBarDlg.h"
#include "windows/blotters/OrdersTemplates.h"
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
    // Orders/Positions (131), order history (237), P&L bar (323).
    RegisterOrdersTemplates();
    RegisterWindowMaker(WT_ORDERS, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COrdersDlg(client, settings);
    });
    RegisterWindowMaker(WT_ORDER_HISTORY, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COrderHistoryDlg(client, settings);
    });
    RegisterWindowMaker(WT_PNL_BAR, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CPnLBarDlg(client, settings);
    });
    // Trader view (282) with its pages' and colours dialog's templates.
    RegisterTraderViewTemplates();
    RegisterWindowMaker(WT_TRADER_VIEW, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        RegisterTraderViewTemplates();
        return new CTraderView(client, settings);
    });
}
