#pragma once
// What the basket store needs of the session, so the store can live (and be tested) without it. Called
// on the interface thread, possibly with the basket store's lock held: implementations must not wait
// for another thread that may want that lock.

#include <cstdint>
#include <string>

class IBasketStoreHost {
public:
    virtual ~IBasketStoreHost() = default;

    // "Basket directory" as stored ("C:\Corvantis\Baskets"); the store maps it to a real folder.
    virtual std::string GetBasketFolder() = 0;
    // "Date In Basket Name": basket files carry the start date in their names.
    virtual bool IsDateInBasketName() = 0;
    // "Max Shares": the largest shares of one symbol of an ordinary basket.
    virtual uint32_t GetMaxShares() = 0;
    // "CostOfCarry Sell" and "CostOfCarry Buy", percentages as text.
    virtual std::string GetCostOfCarrySell() = 0;
    virtual std::string GetCostOfCarryBuy() = 0;
    // A line for the message center; show brings it up.
    virtual void AddStatusText(const std::string& text, bool show) = 0;
    // The message box of a validation fault in dialog mode: caption "Basket Information", error icon.
    virtual void ShowBasketError(const std::string& text) = 0;
    virtual void WriteLog(const std::string& text) = 0;
};
