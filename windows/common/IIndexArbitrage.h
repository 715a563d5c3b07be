#pragma once
// What other windows ask of the index arbitrage window (window type 170), which implements it. The
// positions window's Create Basket adds the new basket's name to its basket list this way, then posts it
// WM_BASKET_ADDED (3028, the name as payload) and WM_BASKET_CHANGED (3026). Interface thread.

#include <string>

class IIndexArbitrage {
public:
    virtual ~IIndexArbitrage() = default;
    // A basket now in the store: its name joins the window's basket combo.
    virtual void AddBasketName(const std::string& name) = 0;
};
