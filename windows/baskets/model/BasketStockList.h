#pragma once
// A symbol-list file (".stk") as rows of the basket order entry window: every line that is not empty
// after its blanks go is one symbol, upper-cased, in file order (a symbol listed twice stays twice:
// the window keeps its first row and applies the defaults again); empty and unreadable lines are
// reported by number.

#include <string>
#include <vector>

#include "foundation/SymbolListFile.h"

namespace basket {

struct BASKET_STOCK_LIST {
    std::vector<std::string> symbols;
    std::vector<int> badLines;  // counted from 1, in line order
};

BASKET_STOCK_LIST ReadBasketStockList(const SymbolListFile::CONTENT& content);

}  // namespace basket
