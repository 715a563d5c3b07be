// The maker of the time and sales window (319).

#include "session/WindowKinds.h"
#include "windows/quotes/CTimeSalesDlg.h"

void RegisterTimeSales()
{
    RegisterWindowMaker(WT_TIME_SALES, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CTimeSalesDlg(client, settings);
    });
}
