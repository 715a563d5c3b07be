// The maker of the option chain window (474).

#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "windows/quotes/COptionChain.h"

void RegisterOptionChain()
{
    RegisterWindowMaker(WT_OPTION_CHAIN, [](Client* client, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COptionChain(client, settings);
    });
    // An option's symbol (with its space) is never a chain's underlying.
    CWindowEvents::SubscribeWindow<WindowSymbolLinked>(WT_OPTION_CHAIN, [](CBaseDlg& w, WindowSymbolLinked& e) {
        if (e.symbol.find(' ') == std::string::npos)
            w.LinkSymbol(e.symbol);
    });
}
