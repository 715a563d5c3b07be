// The maker of the option chain window (474).

#include "session/WindowKinds.h"
#include "windows/quotes/COptionChain.h"

void RegisterOptionChain()
{
    RegisterWindowMaker(WT_OPTION_CHAIN, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COptionChain(client, settings);
    });
}
