#pragma once
// The commodity sorter's 15 columns (the id is the default position) and its quote rules: the symbol
// of a quote, what a quote does to a row's record, and when the Last cell flashes.

#include <cstdint>
#include <string>

#include "windows/sorters/model/CCommoditySorterListItem.h"

struct CMsgCommodityQuote;

namespace commoditysorter {

enum ColumnId : int {
    kSymbol = 0, kLast = 1, kNet = 2, kLastVol = 3, kBid = 4, kAsk = 5, kBidSize = 6, kAskSize = 7,
    kBidAskSize = 8, kHigh = 9, kLow = 10, kPercentChange = 11, kVolume = 12, kClose = 13, kTick = 14
};
constexpr int kColumnCount = 15;
extern const char* const kColumnNames[kColumnCount];

// The commodity symbol of (contract, option, root), as adding and quotes make it; false when the root
// is no futures exchange.
bool CommoditySymbol(const std::string& contract, const std::string& option, const std::string& root,
                     std::string& symbol);
bool CommoditySymbol(const CMsgCommodityQuote& quote, std::string& symbol);

struct QUOTE_STEP {
    int direction = 0;   // 1 up, 2 down
    bool newHigh = false;
    bool newLow = false;
};
// A quote applied to its row's record: bid, ask, previous last, last and last volume; the direction is
// up when the previous last is lower, down when higher, else `shownDirection` (what the Tick cell shows);
// high and low change only when the quote gives them (not 0) and they differ from the record's.
QUOTE_STEP ApplyQuote(CCommoditySorterListItem& record, const CMsgCommodityQuote& quote, int shownDirection);

// With Flash Last Print on, a Last cell whose new tick background equals the one it shows is written in
// the Regular pair and queued to get the tick pair again on the next fast tick: it blinks.
bool LastFlashes(bool flashOn, bool chosenIsTick, uint32_t chosenBack, uint32_t cellBack);

// "%d x %d" of the two sizes as they come.
std::string BidAskSizeText(int32_t bidSize, int32_t askSize);

}  // namespace commoditysorter
