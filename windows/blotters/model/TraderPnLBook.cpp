#include "windows/blotters/model/TraderPnLBook.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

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
    const int32_t position = entry.shares;
    const float price = execution.price;
    const int32_t quantity = execution.quantity;
    const bool buying = IsBuySide(execution.side);
    double realized = 0;

    if (position == 0) {
        entry.price = price;
    } else if ((buying && position > 0) || (!buying && position < 0)) {
        entry.price = static_cast<float>((std::fabs(entry.amount) + static_cast<double>(quantity) * price) /
                                         (std::abs(position) + quantity));
    } else if (std::abs(position) < quantity) {
        realized = static_cast<double>(price - entry.price) * position;
        entry.price = price;
    } else {
        realized = static_cast<double>(price - entry.price) * quantity;
        if (position < 0)
            realized = -realized;
    }
    entry.profit += realized;
    entry.shares = buying ? position + quantity : position - quantity;
    entry.amount = static_cast<double>(entry.shares) * entry.price;
    m_fLastRealized = static_cast<float>(realized);
    m_fTotalRealized += static_cast<float>(realized);
    return entry;
}

const CMsgPosition* CTraderPnLBook::Find(const std::string& symbol) const
{
    auto it = m_bySymbol.find(symbol);
    return it == m_bySymbol.end() ? nullptr : &it->second;
}
