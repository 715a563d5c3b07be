/*
 * Filters the records a market sorter window may show and turns its criteria into a request.
 * MatchesCriteria runs the tests shared by the kinds first (span, exchange, price, volumes), then
 * the bounds that belong to the window's kind, and leaves the last word to PassesSignTest. A bound
 * of 0 counts as not set throughout.
 */
#include "windows/sorters/model/SorterCriteria.h"

#include <cmath>
#include <string>

#include "protocol/SymbolText.h"
#include "windows/sorters/model/SorterKinds.h"

namespace {

// Bits of the exchange criterion, which can be combined: 5 takes Nasdaq and Amex.
constexpr int32_t kMaskNasdaq = 1;
constexpr int32_t kMaskNyse = 2;
constexpr int32_t kMaskAmex = 4;
constexpr int32_t kMaskOtc = 8;

// Strictly inside the bounds that are set (0: none).
template <class T>
bool Inside(T value, T low, T high)
{
    // Bounds of 5 and 10 pass 7 but neither 5 nor 10; with a high of 0, anything above 5 passes.
    if (low != 0 && !(value > low))
        return false;
    if (high != 0 && !(value < high))
        return false;
    return true;
}

}  // namespace

bool IsIgnoredSorterRecord(std::string_view symbol, int32_t market)
{
    if (market == 0 || market == 45)
        return true;
    // Copied because a string_view need not end in a null character, which the C string calls
    // below rely on.
    const std::string text(symbol);
    return IsIndexSymbol(text.c_str()) || MatchesSymbolPrefixTable(text.c_str());
}

CMsgSorterRequest BuildSorterRequest(const WINDOW_SORTER_FILTER& c)
{
    CMsgSorterRequest r;
    r.market = 52;
    r.timeSpan = c.timeSpan;
    r.minPrice = c.minPrice;
    r.maxPrice = c.maxPrice;
    r.minAvgVolume = static_cast<int32_t>(c.minAvgVolume);
    r.maxAvgVolume = static_cast<int32_t>(c.maxAvgVolume);
    r.minVolumeRate = static_cast<int32_t>(c.minVolumeRate);
    r.maxVolumeRate = static_cast<int32_t>(c.maxVolumeRate);
    r.minRange = c.minRange;
    r.maxRange = c.maxRange;
    r.minChange = r.minChange2 = c.minChange;
    r.maxChange = r.maxChange2 = c.maxChange;
    r.exchange = c.exchange;
    return r;
}

// Kinds outside the top movers fail here, and so fail MatchesCriteria as well.
bool PassesSignTest(const CMsgTopMover& record, int kind)
{
    switch (kind) {
    case kTopGainers: return record.change > 0;
    case kTopLosers: return record.change < 0;
    case kTopPercentLosers: return record.percentChange < 0;
    case kTopPercentGainers: return record.percentChange > 0;
    case kTopRanges: return true;
    default: return false;
    }
}

bool MatchesCriteria(const CMsgTopMover& record, int kind, const WINDOW_SORTER_FILTER& c)
{
    if (record.timeSpan != c.timeSpan)
        return false;
    int32_t needed = 0;
    switch (record.market) {
    case 1: needed = kMaskNasdaq; break;
    case 2: needed = kMaskNyse; break;
    case 33: needed = kMaskAmex; break;
    case 49: needed = kMaskOtc; break;
    default: break;
    }
    // A market without a bit of its own leaves needed at 0 and skips the exchange test.
    if (needed != 0 && (c.exchange & needed) == 0)
        return false;
    if (!Inside(record.price, c.minPrice, c.maxPrice))
        return false;
    if (!Inside(record.avgVolume, c.minAvgVolume, c.maxAvgVolume) ||
        !Inside(record.volumeRate, c.minVolumeRate, c.maxVolumeRate))
        return false;
    if (kind == kTopRanges && !Inside(record.range, c.minRange, c.maxRange))
        return false;
    // The bounds are compared without the sign, so a loser at -3 fits bounds of 2 and 5; the sign
    // test at the end keeps gainers out of a losers list.
    if ((kind == kTopGainers || kind == kTopLosers) && !Inside(std::fabs(record.change), c.minChange, c.maxChange))
        return false;
    if ((kind == kTopPercentLosers || kind == kTopPercentGainers) &&
        !Inside(std::fabs(record.percentChange), c.minChange, c.maxChange))
        return false;
    return PassesSignTest(record, kind);
}
