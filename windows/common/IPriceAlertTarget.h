#pragma once
// The price alerts window (type 1030) as other windows reach it: a Level 2 window's "Set Price
// Alert..." gives it a symbol and a price. Found through the session's registry with dynamic_cast.

#include <string>

class IPriceAlertTarget {
public:
    virtual ~IPriceAlertTarget() = default;
    virtual void SetSymbolAndPrice(const std::string& symbol, float price) = 0;
};
