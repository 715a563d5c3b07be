/*
 * Opens a basket window and fills it from a list of picks; plain symbols are first wrapped as
 * picks without a quantity. Rows go in while the entry panel's sync is off, and the prices, totals
 * and buttons are brought up to date once, after the last row.
 */
#include "windows/common/SendToBasket.h"

#include <strings.h>

#include "session/CBaseDlg.h"
#include "session/SessionFacets.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/common/IBasketOrderEntry.h"
#include "windows/common/WindowTypes.h"

namespace {
}

std::string BasketSelectionMessage(const std::string& side)
{
    // Whatever is not "BUY" in some case, an empty side included, gives the "Sell" text.
    const bool buy = strcasecmp(side.c_str(), "BUY") == 0;
    return std::string("Please Select the Symbols to ") + (buy ? "Buy" : "Sell") + " to Basket!";
}

int SendSymbolsToBasket(const SESSION_FACETS& session, const std::vector<std::string>& symbols, const std::string& side)
{
    std::vector<BASKET_PICK> picks;
    for (const std::string& symbol : symbols)
        picks.push_back(BASKET_PICK{symbol, std::string()});
    return SendSymbolsToBasket(session, picks, side);
}

int SendSymbolsToBasket(const SESSION_FACETS& session, const std::vector<BASKET_PICK>& picks, const std::string& side)
{
    WINDOW_SETTINGS settings;
    settings.windowId = WT_BASKET_ENTRY;
    if (!session.windows->CreateDialog(settings, TRUE))
        return 0;
    CBaseDlg* window = session.windows->FindLastDialog(WT_BASKET_ENTRY);
    // The cast gives null both when no window was found and when the one found is no basket; only
    // the latter has something to close.
    auto* basket = dynamic_cast<IBasketOrderEntry*>(window);
    if (!basket) {
        if (window)
            session.windows->PostDeleteDialog(window);
        return 0;
    }
    basket->SetSyncEntryPanel(false);
    int added = 0;
    for (const BASKET_PICK& pick : picks) {
        if (pick.symbol.empty())
            continue;
        basket->AddSymbol(pick.symbol, 0, 0);
        basket->ApplyOrderDefaults(pick.symbol, side, 0);
        // Set after the order defaults, so the pick's own quantity is the one that stands.
        if (!pick.quantity.empty())
            basket->SetSymbolQuantity(pick.symbol, pick.quantity);
        // Counts picks, not distinct symbols: a symbol picked twice adds 2.
        ++added;
    }
    basket->SetSyncEntryPanel(true);
    if (added == 0) {
        // Closed through the session like any tool window, so it leaves the registry first.
        session.windows->PostDeleteDialog(window);
        return 0;
    }
    const PROFILE_SETTINGS* profile = session.settings->GetSettings();
    if (profile && profile->basket.realTimePriceDiff != 0)
        basket->RecalcPrices(0.0f, true, false, true);
    basket->RefreshImbalances();
    basket->ResortGrid();
    basket->UpdateTotals(true);
    basket->LoadRowIntoEntry(1);
    basket->UpdateSubmitAllButton();
    basket->UpdateButtonStates();
    return added;
}
