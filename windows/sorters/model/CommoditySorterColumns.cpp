/*
 * Builds the symbol for a commodity row or quote, applies quotes to a row's record and decides
 * when the Last cell blinks. Both symbol overloads end in the same builder, so equal parts give
 * equal symbols whether they come from an add or a quote.
 */
#include "windows/sorters/model/CommoditySorterColumns.h"

#include "protocol/CMsgCommodityQuote.h"
#include "protocol/SymbolText.h"

namespace commoditysorter {

// Indexed by ColumnId, so the order must match the enum.
const char* const kColumnNames[kColumnCount] = {"Symbol", "Last",    "Net",  "LastVol",      "Bid",
                                                "Ask",    "BidSize", "AskSize", "Bid/Ask Size", "High",
                                                "Low",    "%Change", "Volume", "Close",       "Tick"};

bool CommoditySymbol(const std::string& contract, const std::string& option, const std::string& root,
                     std::string& symbol)
{
    return BuildCommoditySymbol(contract, option, root.c_str(), symbol);
}

bool CommoditySymbol(const CMsgCommodityQuote& quote, std::string& symbol)
{
    return CommoditySymbol(std::string(quote.Symbol()), std::string(FieldText(quote.option)),
                           std::string(FieldText(quote.root)), symbol);
}

QUOTE_STEP ApplyQuote(CCommoditySorterListItem& r, const CMsgCommodityQuote& q, int shownDirection)
{
    QUOTE_STEP step;
    r.bid = q.bid;
    r.ask = q.ask;
    // Saved before last is overwritten, because the direction compares the two.
    r.previousLast = r.last;
    r.last = q.last;
    r.lastVolume = q.lastVolume;
    // A last of 10.5 after 10.25 gives 1, the reverse gives 2.
    step.direction = r.previousLast < r.last ? 1 : r.previousLast > r.last ? 2 : shownDirection;
    r.tick = step.direction;
    // The flag means the figure changed, so a lower high sets it too.
    if (q.high != 0 && q.high != r.high) {
        r.high = q.high;
        step.newHigh = true;
    }
    if (q.low != 0 && q.low != r.low) {
        r.low = q.low;
        step.newLow = true;
    }
    return step;
}

bool LastFlashes(bool flashOn, bool chosenIsTick, uint32_t chosenBack, uint32_t cellBack)
{
    return flashOn && chosenIsTick && chosenBack == cellBack;
}

std::string BidAskSizeText(int32_t bidSize, int32_t askSize)
{
    return std::to_string(bidSize) + " x " + std::to_string(askSize);
}

}  // namespace commoditysorter
