#include "windows/orderentry/OpenTicket.h"

#include "session/Client.h"
#include "windows/orderentry/COrderEntry.h"

COrderEntry* OpenTicketOnSymbol(Client& client, const std::string& symbol, bool reuseOpenWindow)
{
    CBaseDlg* window = reuseOpenWindow ? client.FindDialog(COrderEntry::kWindowType) : nullptr;
    if (window) {
        window->ShowWindow(SW_SHOWNORMAL);
    } else {
        WINDOW_SETTINGS fresh;
        fresh.windowId = COrderEntry::kWindowType;
        if (!client.CreateDialog(fresh, TRUE))
            return nullptr;
        window = client.FindLastDialog(COrderEntry::kWindowType);
    }
    auto* ticket = dynamic_cast<COrderEntry*>(window);
    if (ticket)
        ticket->SetSymbol(symbol);
    return ticket;
}
