#pragma once
// Price alert list files ("*.ale"): one alert per line, five fields - symbol, below price, above price,
// watched price (0 Last, 1 Bid, 2 Ask), comment. Only the alerts are kept: no order, no fired state.
// A line loads when its symbol is a symbol (SymbolListFile::IsSymbol), fields 2 and 3 are prices and
// field 4 is a price source (any other non-blank line is refused); the comment is the rest of the line,
// its commas included. Symbols are read in upper case, as the feed names them.
//
// The two kinds of list are told apart by field 3: a trailing stop line has a price source there, one
// digit, while this writer gives an above price its decimals even for no level ("0.00"), so no alert
// it writes reads as a trailing stop. Lists written before wrote "0": a file whose every row could be
// a trailing stop (field 3 one digit, the comment a whole number) is taken as alerts only when its
// name says so (".ale"), and refused as the other kind otherwise.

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

// `alertName`: the file is named as a price alert list (".ale").
ALERT_FILE ParsePriceAlertFile(std::string_view text, bool alertName = false);
// Whether a path is named as a price alert list: it ends in ".ale", in any case.
bool IsAlertListName(const std::string& path);
// The file's bytes: each row on a CRLF line, prices with `decimals`.
std::string FormatPriceAlertFile(const std::vector<ALERT_FILE_ROW>& rows, int decimals);
