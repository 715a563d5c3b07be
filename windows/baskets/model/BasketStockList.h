#pragma once
// A symbol-list file (".stk") as rows of the basket order entry window: every line that is a symbol
// (SymbolListFile::IsSymbol) after its blanks go is one symbol, upper-cased, in file order (a symbol
// listed twice stays twice: the window keeps its first row and applies the defaults again); empty,
// unreadable and refused lines are reported by number.

#include <string>
#include <vector>

#include "foundation/SymbolListFile.h"

namespace basket {

struct BASKET_STOCK_LIST {
    std::vector<std::string> symbols;
    std::vector<int> badLines;  // counted from 1, in line order
    SymbolListFile::LIST_READ read;   // whether the file reads as a list (the caller adds a failed read)
};

BASKET_STOCK_LIST ReadBasketStockList(const SymbolListFile::CONTENT& content);

}  // namespace basket
