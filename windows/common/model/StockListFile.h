#pragma once
// The rows of a symbol-list file (".stk", foundation/SymbolListFile) as every window that loads one
// reads them: which lines become rows and which are reported. A row is a symbol
// (SymbolListFile::IsSymbol) or, where the window has them, a label (printable text holding "*"); any
// other line is refused. Labels count neither way in the verdict: a file of labels alone (a comment
// block, "/*" and "* ...") holds no symbol and is no list. Labels are kept every time they are listed.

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
// What a window's rows take.
struct STOCK_LIST_RULES {
    bool labels = true;    // a line holding "*" is a label row (the stock sorter); else it is refused
    bool repeats = false;  // a symbol listed again is a row again (the basket order entry applies its
                           // defaults again); else only its first line is a row
};
// The rows of a file's content.
STOCK_LIST ReadStockList(const SymbolListFile::CONTENT& content, STOCK_LIST_RULES rules = {});
// A list file read aside (any thread), for a Load command to report and take on the interface thread.
struct STOCK_LIST_FILE {
    STOCK_LIST list;
    bool opened = false;   // the file was opened; else `cause` says why not
    bool read = false;     // and read to its end; else `reason` says why not
    int cause = 0;
    std::string reason;
};
STOCK_LIST_FILE ReadStockListFile(const std::string& path, STOCK_LIST_RULES rules = {});
// What the trader is told when a typed row cannot be a line of a symbol list (a symbol as
// SymbolListFile::SymbolEntryFault says; a label, where `labels` allows them, of printable text up to
// kMaxLineBytes): the limit named. Empty when it can.
std::string StockListEntryFault(const std::string& text, bool labels);
// The message-log line of a bad line ("Bad or missing symbol in line 2 ", the blank included).
std::string BadStockListLine(int line);

}  // namespace stocklist
