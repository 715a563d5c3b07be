/*
 * Keeps a running share count and weighted average price per symbol, fed by executions of the
 * locate market and read back by symbol.
 */
#include "windows/blotters/model/CLocateTotals.h"

bool CLocateTotals::Add(const std::string& symbol, int32_t shares, double price, bool* added)
{
    if (added)
        *added = false;
    if (symbol.empty() || shares == 0)
        return false;
    auto [it, fresh] = m_bySymbol.try_emplace(symbol);
    LOCATE_TOTAL& total = it->second;
    const double s = static_cast<double>(total.shares);
    const double n = s + shares;
    // With 100 at 2.00 held, 300 at 4.00 give 0.5 + 3 = 3.5. Negative shares can bring n to 0; the
    // price then becomes 0 instead of a division by zero.
    total.price = n != 0 ? s * total.price / n + shares * price / n : 0;
    total.shares += shares;
    if (added)
        *added = fresh;
    return true;
}

bool CLocateTotals::AddLocate(const CMsgExecution& execution, bool* added)
{
    if (added)
        *added = false;
    if (execution.market != kLocateMarket)
        return false;
    return Add(std::string(execution.Symbol()), execution.quantity, execution.price, added);
}

const LOCATE_TOTAL* CLocateTotals::Find(const std::string& symbol) const
{
    auto it = m_bySymbol.find(symbol);
    return it == m_bySymbol.end() ? nullptr : &it->second;
}
