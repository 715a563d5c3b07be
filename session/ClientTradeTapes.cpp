// Client: the venue trade tapes get every trade of their feed, not only those of subscribed symbols.

#include "session/Client.h"

#include "session/CBaseDlg.h"

void Client::DispatchToTradeTapes(const CMessage* message)
{
    if (message->market != 31 || !HasTradeTapes())
        return;
    for (CBaseDlg* w : openWindows)
        if (w && w->IsAlive() && w->GetWindowId() == 142 && w->AcceptsMessage(message->type))
            w->OnMessage(message);
}
