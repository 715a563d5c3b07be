#pragma once
// Realised P&L per symbol of one trader view page, fed with the executions the page shows.

#include <map>
#include <string>

#include "protocol/OrderRecords.h"

class CTraderPnLBook {
public:
    // Books one fill: a fill that adds to the position moves the average price, one that reduces it
    // realises against the average; a fill that turns the position over realises the whole old
    // position and opens the rest at the fill price. Returns the symbol's entry after the fill.
    const CMsgPosition& AddExecution(const CMsgExecution& execution);
    // Empties the book; the last and total realised amounts stay.
    void Clear()
    {
        m_bySymbol.clear();
        m_averages.clear();
    }
    // The last and total realised amounts back to 0 (a page that replays its fills from the start).
    void ResetTotals() { m_fLastRealized = m_fTotalRealized = 0; }

    const CMsgPosition* Find(const std::string& symbol) const;
    std::size_t Size() const { return m_bySymbol.size(); }
    double LastRealized() const { return m_fLastRealized; }
    double TotalRealized() const { return m_fTotalRealized; }

private:
    std::map<std::string, CMsgPosition, std::less<>> m_bySymbol;
    // The average price of each entry as a decimal: the entry's own is a float, and P&L worked out from
    // floats misses the cent (a loss of 33.00 on 100 MSFT came out -32.99).
    std::map<std::string, double, std::less<>> m_averages;
    // Sums of money: doubles, so a day's total keeps its cents.
    double m_fLastRealized = 0;
    double m_fTotalRealized = 0;
};
