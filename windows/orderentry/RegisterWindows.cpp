// The order ticket (271) and the single order line (210).
#include "session/WindowKinds.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/CSingleOrderEntryDlg.h"

void RegisterWindows_orderentry()
{
    RegisterWindowMaker(COrderEntry::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COrderEntry(client, settings);
    });
    RegisterWindowMaker(CSingleOrderEntryDlg::kWindowType,
                        [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
                            return new CSingleOrderEntryDlg(client, settings);
                        });
}
