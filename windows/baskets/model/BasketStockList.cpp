#include "windows/baskets/model/BasketStockList.h"

#include <algorithm>

#include "windows/sorters/model/StockListFile.h"

namespace basket {

BASKET_STOCK_LIST ReadBasketStockList(const SymbolListFile::CONTENT& content)
{
    BASKET_STOCK_LIST list;
    std::vector<int> bad = content.badLines;
    for (const SymbolListFile::ENTRY& entry : content.entries) {
        std::string symbol = stocksorter::StockListRowText(entry.text);
        if (symbol.empty())
            bad.push_back(entry.line);
        else
            list.symbols.push_back(std::move(symbol));
    }
    std::sort(bad.begin(), bad.end());
    list.badLines = std::move(bad);
    return list;
}

}  // namespace basket
