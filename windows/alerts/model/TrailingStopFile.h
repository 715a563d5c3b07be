#pragma once
// Trailing stop list files ("*.trl"): one row per line, five fields - symbol, trail, trigger price
// source, followed price source (0 Last, 1 Bid, 2 Ask), auto reset (any value but 0 is on). Only the
// rows' settings are kept: no prices, no order. A line loads only with a symbol
// (SymbolListFile::IsSymbol), a price as its trail, two price sources, a number as its auto reset and
// no sixth field (any other non-blank line is refused); a symbol that has a row already keeps its
// first one.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/SymbolListFile.h"

#include "windows/alerts/model/TrailingStopText.h"

struct TRAILING_FILE {
    std::vector<TRAILING_ROW_TEXT> rows;  // in file order, one per symbol
    std::vector<std::string> symbols;     // every non-empty symbol read, skipped lines' too, once each
    bool cut = false;                     // the file went past a bound of AlertListFile
    SymbolListFile::LIST_READ read;       // whether the file reads as a list (the caller adds a failed read)
};

TRAILING_FILE ParseTrailingStopFile(std::string_view text);
// The file's bytes: each row on a CRLF line, the trail with `decimals`.
std::string FormatTrailingStopFile(const std::vector<TRAILING_ROW_TEXT>& rows, int decimals);
