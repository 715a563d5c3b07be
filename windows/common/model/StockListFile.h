#pragma once
// The rows of a symbol-list file (".stk", foundation/SymbolListFile) as the stock sorter and the basket
// order entry read them: which lines become rows and which are reported. A row is a symbol (SymbolListFile::IsSymbol) or a label
// (printable text holding "*"); any other line is refused. Labels are kept every time they are
// listed; a symbol listed again is kept once, the first time.

#include <string>
#include <vector>

#include "foundation/SymbolListFile.h"

namespace stocklist {

struct STOCK_LIST {
    std::vector<std::string> rows;  // upper-cased, in file order
    std::vector<int> badLines;      // lines that gave no row (empty, over-long, refused), counted from 1
    SymbolListFile::LIST_READ read; // whether the file reads as a list (the caller adds a failed read)
};

// A line's text as a row: up to a zero byte (the text ends there, as it always did), a line break
// inside it as a blank, blanks around it dropped, upper-cased. Empty when nothing is left.
std::string StockListRowText(const std::string& line);
// The rows of a file's content.
STOCK_LIST ReadStockList(const SymbolListFile::CONTENT& content);
// The message-log line of a bad line ("Bad or missing symbol in line 2 ", the blank included).
std::string BadStockListLine(int line);

}  // namespace stocklist
