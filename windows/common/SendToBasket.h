#pragma once
// "Buy to Basket..." / "Sell to Basket..." of the grid windows: a new basket order entry window
// (type 280) is opened and filled with the symbols in their order, in the calling order of
// IBasketOrderEntry. A basket window that got no symbol is closed again. Interface thread.

#include <string>
#include <vector>

struct SESSION_FACETS;

// "Please Select the Symbols to Buy to Basket!" (side "BUY", any case) or "... Sell ...".
std::string BasketSelectionMessage(const std::string& side);

// Opens the basket window and adds the symbols (empty ones skipped) with the side. Returns how many
// were added; 0 also when no basket window could be opened (a window opened for nothing is closed).
int SendSymbolsToBasket(const SESSION_FACETS& session, const std::vector<std::string>& symbols, const std::string& side);

// The same with a quantity per symbol: a non-empty one becomes the basket row's quantity, an empty
// one leaves the basket's default.
struct BASKET_PICK {
    std::string symbol;
    std::string quantity;
};
int SendSymbolsToBasket(const SESSION_FACETS& session, const std::vector<BASKET_PICK>& picks, const std::string& side);
