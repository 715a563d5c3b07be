/*
 * Gets an order ticket window, an open one if asked and found, otherwise a newly created one
 * looked up as the last of its kind, and then puts the symbol in it.
 */
#include "windows/orderentry/OpenTicket.h"

#include "session/ISessionWindows.h"
#include "windows/orderentry/COrderEntry.h"

COrderEntry* OpenTicketOnSymbol(ISessionWindows& windows, const std::string& symbol, bool reuseOpenWindow)
{
    CBaseDlg* window = reuseOpenWindow ? windows.FindDialog(WT_ORDER_ENTRY) : nullptr;
    if (window) {
        window->ShowWindow(SW_SHOWNORMAL);
    } else {
        WINDOW_SETTINGS fresh;
        fresh.windowId = WT_ORDER_ENTRY;
        if (!windows.CreateDialog(fresh, TRUE))
            return nullptr;
        window = windows.FindLastDialog(WT_ORDER_ENTRY);
    }
    // A null window, or one of another class, gives null here.
    auto* ticket = dynamic_cast<COrderEntry*>(window);
    if (ticket)
        ticket->SetSymbol(symbol);
    return ticket;
}
