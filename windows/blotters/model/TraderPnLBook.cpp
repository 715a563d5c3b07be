/*
 * Turns fills into a signed position (short below zero), an average price and realised profit per
 * symbol. AddExecution finds or creates the entry, picks a case from the old position and the
 * side, then writes the new share count. Its result refers into the book's own map, so Clear ends
 * its life.
 */
#include "windows/blotters/model/TraderPnLBook.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "foundation/PriceText.h"
#include "protocol/NameTables.h"

const CMsgPosition& CTraderPnLBook::AddExecution(const CMsgExecution& execution)
{
    const std::string_view symbol = execution.Symbol();
    auto it = m_bySymbol.find(symbol);
    if (it == m_bySymbol.end()) {
        CMsgPosition fresh;
        fresh.SetSymbol(std::string_view(symbol));
        fresh.amount = 0;
        fresh.price = 0;
        fresh.profit = 0;
        fresh.shares = 0;
        it = m_bySymbol.emplace(std::string(symbol), fresh).first;
    }
    CMsgPosition& entry = it->second;
    double& average = m_averages[it->first];
    const int32_t position = entry.shares;
    // Prices as the decimals they stand for, so every figure below is right to the cent.
    const double price = PriceValue(execution.price);
    const int32_t quantity = execution.quantity;
    const bool buying = IsBuySide(execution.side);
    double realized = 0;

    if (position == 0) {
        average = price;
    } else if ((buying && position > 0) || (!buying && position < 0)) {
        // Weighted by shares: 100 at 10.00 plus 50 at 13.00 gives (1000 + 650) / 150 = 11.00.
        average = (std::abs(position) * average + static_cast<double>(quantity) * price) / (std::abs(position) + quantity);
    } else if (std::abs(position) < quantity) {
        // The signed position sets the sign: short 100 at 10.00, buying 150 at 9.00 realises (9 -
        // 10) * -100 = 100 and leaves 50 long at 9.00.
        realized = (price - average) * position;
        average = price;
    } else {
        // The quantity carries no side, hence the flip for a short.
        realized = (price - average) * quantity;
        if (position < 0)
            realized = -realized;
    }
    entry.price = static_cast<float>(average);
    entry.profit += realized;
    entry.shares = buying ? position + quantity : position - quantity;
    entry.amount = static_cast<double>(entry.shares) * average;
    m_fLastRealized = realized;
    m_fTotalRealized += realized;
    return entry;
}

const CMsgPosition* CTraderPnLBook::Find(const std::string& symbol) const
{
    auto it = m_bySymbol.find(symbol);
    return it == m_bySymbol.end() ? nullptr : &it->second;
}
