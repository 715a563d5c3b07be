// The makers of the basket windows.

#include "session/WindowKinds.h"
#include "windows/baskets/COrderEntryBasket.h"

void RegisterWindows_baskets()
{
    RegisterWindowMaker(COrderEntryBasket::kWindowType, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COrderEntryBasket(client, settings, false);
    });
}
