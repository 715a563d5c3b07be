#pragma once
// The located shares per symbol of the trader view's Locates page: the total shares and their average
// price, kept as numbers (the page only shows them), so the average loses nothing to the shown
// decimals.

#include <cstdint>
#include <map>
#include <string>

#include "protocol/OrderRecords.h"

struct LOCATE_TOTAL {
    int64_t shares = 0;
    double price = 0;
};

class CLocateTotals {
public:
    // Adds q shares at p: the average becomes s*r/n + q*p/n over the n = s + q shares. An empty symbol
    // or 0 shares change nothing (false). `added` tells whether the symbol is new.
    bool Add(const std::string& symbol, int32_t shares, double price, bool* added = nullptr);
    // A locate fill (kLocateMarket); any other record changes nothing.
    bool AddLocate(const CMsgExecution& execution, bool* added = nullptr);
    const LOCATE_TOTAL* Find(const std::string& symbol) const;
    void Clear() { m_bySymbol.clear(); }
    std::size_t Size() const { return m_bySymbol.size(); }

private:
    std::map<std::string, LOCATE_TOTAL, std::less<>> m_bySymbol;
};
