/*
 * Sorts the entries of an already read symbol list into usable symbols and bad line numbers,
 * keeping the counts of both outcomes for the caller.
 */
#include "windows/baskets/model/BasketStockList.h"

#include <algorithm>

#include "windows/common/model/StockListFile.h"

namespace basket {

BASKET_STOCK_LIST ReadBasketStockList(const SymbolListFile::CONTENT& content)
{
    BASKET_STOCK_LIST list;
    // Starts with the lines the reader itself reported; the loop adds its own.
    std::vector<int> bad = content.badLines;
    list.read.cut = content.cut;
    list.read.refused = content.longLines;
    for (const SymbolListFile::ENTRY& entry : content.entries) {
        std::string symbol = stocklist::StockListRowText(entry.text);
        if (symbol.empty()) {
            // An empty entry is reported as a bad line but does not count as refused.
            bad.push_back(entry.line);
        } else if (!SymbolListFile::IsSymbol(symbol)) {
            bad.push_back(entry.line);
            ++list.read.refused;
        } else {
            ++list.read.accepted;
            list.symbols.push_back(std::move(symbol));
        }
    }
    // The loop appended its numbers after the reader's, so only sorting restores line order.
    std::sort(bad.begin(), bad.end());
    list.badLines = std::move(bad);
    return list;
}

}  // namespace basket
