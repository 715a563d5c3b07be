// The makers of the ticker (134), the personal ticker (1026) and the indices window (1024).

#include "session/WindowKinds.h"
#include "windows/quotes/CIndicesDlg.h"
#include "windows/quotes/CTickerDlg.h"
#include "windows/quotes/CTickerPersonalDlg.h"

void RegisterTickerAndIndices()
{
    RegisterWindowMaker(WT_TICKER, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CTickerDlg(client, settings);
    });
    RegisterWindowMaker(WT_PERSONAL_TICKER, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CTickerPersonalDlg(client, settings);
    });
    RegisterWindowMaker(WT_INDICES, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CIndicesDlg(client, settings);
    });
}
