#pragma once
// Rules of the Level 2 window's market-data panes: the listing prefix of the information edit, the
// quote-condition colours of the bid and ask boxes, which feed's prints the pane lists, which print
// becomes the last price, and which prints are listed at all.

#include "protocol/DataRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// "Q:", "N:" ... by the first listing code, then "A ", "T " or "H " by the second; empty for an option,
// "<last character>: " for a when-issued symbol.
std::string ListingPrefix(const std::string& symbol, uint8_t code0, uint8_t code1);

// The colour item of a Level 1 side box's background for a quote condition letter; 27 ("Default
// Background") for any other letter, and then forced is false.
int QuoteConditionColourItem(int condition, bool bidSide, int32_t sideSize, bool* forced = nullptr);

// The feed whose prints the pane lists: 15 options and when-issued symbols, 1 NASDAQ symbols, else 2.
int32_t PrintFeedOfSymbol(const std::string& symbol);

struct PRINT_RULES {
    bool nasdaqSymbol = false;
    bool phase = false;                // the session's before-open or after-close flag
    bool lastPrintPrimaryOnly = false; // "Display Last Print only from Primary Exchanges"
    bool displayRegionalTrades = false;
};

// The index of the print that becomes the current one, walking from the head; -1 for none.
int ChooseCurrentPrint(const std::vector<CMsgTrade>& prints, const PRINT_RULES& rules);
// Whether a print is listed in the pane.
bool IsPrintListed(const CMsgTrade& print, const PRINT_RULES& rules);
// Whether a listed current print goes on to set the last price.
bool PrintSetsLastPrice(const CMsgTrade& print, const PRINT_RULES& rules);
