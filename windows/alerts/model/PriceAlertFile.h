#pragma once
// Price alert list files ("*.ale"): one alert per line, five fields - symbol, below price, above price,
// watched price (0 Last, 1 Bid, 2 Ask), comment. Only the alerts are kept: no order, no fired state.
// A line loads when its symbol is a symbol (SymbolListFile::IsSymbol), fields 2 and 3 are prices and
// field 4 is a price source (any other non-blank line is refused); the comment is the text up to the
// next "," (a "," inside a comment cuts it there). Symbols are read in upper case, as the feed names
// them. A file whose every row reads as a trailing stop as well is a trailing stop list: refused.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/SymbolListFile.h"

struct ALERT_FILE_ROW {
    std::string symbol;
    float below = 0;       // 0: no below level
    float above = 0;       // 0: no above level
    int32_t trigger = 0;
    std::string comment;
};

struct ALERT_FILE {
    std::vector<ALERT_FILE_ROW> rows;   // in file order, repeated symbols and lines included
    std::vector<std::string> symbols;   // every non-empty symbol read, skipped lines' too, once each
    bool cut = false;                   // the file went past a bound of AlertListFile
    SymbolListFile::LIST_READ read;       // whether the file reads as a list (the caller adds a failed read)
};

ALERT_FILE ParsePriceAlertFile(std::string_view text);
// The file's bytes: each row on a CRLF line, prices with `decimals`.
std::string FormatPriceAlertFile(const std::vector<ALERT_FILE_ROW>& rows, int decimals);
