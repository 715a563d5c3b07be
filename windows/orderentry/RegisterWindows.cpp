// The order ticket (271), the single order line (210), dummy trades (175) and go flat (176).
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "windows/orderentry/CDummyTradesDlg.h"
#include "windows/orderentry/CGoFlatDlg.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/CSingleOrderEntryDlg.h"

void RegisterWindows_orderentry()
{
    RegisterWindowMaker(COrderEntry::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COrderEntry(client, settings);
    });
    // The ticket's title says itself as which trader or account it is linked.
    CWindowEvents::SubscribeWindow<WindowCaptionLinking>(COrderEntry::kWindowType, [](CBaseDlg&, WindowCaptionLinking& e) {
        e.ownCaption = true;
    });
    RegisterWindowMaker(CSingleOrderEntryDlg::kWindowType,
                        [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
                            return new CSingleOrderEntryDlg(client, settings);
                        });
    RegisterWindowMaker(CDummyTradesDlg::kWindowType,
                        [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
                            return new CDummyTradesDlg(client, settings);
                        });
    RegisterWindowMaker(CGoFlatDlg::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CGoFlatDlg(client, settings);
    });
}
