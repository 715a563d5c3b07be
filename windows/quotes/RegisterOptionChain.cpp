// The maker of the option chain window (474).

#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/WindowKinds.h"
#include "session/WindowMenuIds.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/COptionChain.h"

namespace {

// The kinds as the factory knows them: menu items and profile keys stored with layouts use these ids.
constexpr WINDOW_KIND kOptionChainKind{
    .type = WT_OPTION_CHAIN, .className = "COptionChain",
    .arg = 0x10000, .menuId = IDM_OPTION_CHAIN, .menuShowsOpenOne = true, .entitlement = 16};

}  // namespace

void RegisterOptionChain()
{
    RegisterWindowKind(kOptionChainKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new COptionChain(facets, settings);
    });
    // An option's symbol (with its space) is never a chain's underlying.
    CWindowEvents::SubscribeWindow<WindowSymbolLinked>(WT_OPTION_CHAIN, [](CBaseDlg& w, WindowSymbolLinked& e) {
        if (e.symbol.find(' ') == std::string::npos)
            w.LinkSymbol(e.symbol);
    });
}
