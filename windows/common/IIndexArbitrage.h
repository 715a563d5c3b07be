#pragma once
// What other windows ask of the index arbitrage window (window type 170), which implements it. Interface
// thread. The positions window's Create Basket adds the new basket's name to its basket list this way, then
// posts it WM_BASKET_ADDED (3028, the name as payload) and WM_BASKET_CHANGED (3026). The wave senders (the
// basket order window, the custom-order panels) select the basket and wave they sent and record the wave's
// row and value. Baskets are named, never passed as pointers: the window finds them in the store.

#include <string>

class CWnd;

class IIndexArbitrage {
public:
    virtual ~IIndexArbitrage() = default;
    // A basket now in the store: its name joins the window's basket combo.
    virtual void AddBasketName(const std::string& name) = 0;
    // Selects the basket and wave in the combos, filters every list to them and rebuilds; stops early
    // (nothing rebuilt) when the window does not know the basket or the wave.
    virtual void SelectBasket(const std::string& basket, const std::string& wave) = 0;
    // The wave's row gets `quantity` more baskets (made with `side` when new); TRUE when the row exists.
    virtual bool AddWaveEntry(const std::string& basket, const std::string& wave, int side, int quantity) = 0;
    // Adds to the running value of the wave's row; a wave without a row is ignored.
    virtual void AddWaveValue(const std::string& basket, const std::string& wave, double amount) = 0;
    // Ctrl+Tab in a custom-order panel: the control with that id in the next panel (1, 2, 3, 1) takes the
    // focus. A window without panels ignores it.
    virtual void FocusNextCustOrderPanel(CWnd* panel, int controlId)
    {
        (void)panel;
        (void)controlId;
    }
};
