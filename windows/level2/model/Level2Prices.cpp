/*
 * Converts float prices to whole units of the precision, so that rounding and bucketing run on
 * integers, and builds the texts of book rows. PriceBucket expects the unit that BucketUnit
 * derives at the same precision. Steps below 0.01, including the 0 of a feed without a group size,
 * are raised to 0.01.
 */
#include "windows/level2/model/Level2Prices.h"

#include "foundation/PriceText.h"
#include "protocol/MessageTypes.h"
#include "settings/ProfileSettings.h"

#include <cmath>
#include <cstdio>

float VenueGroupSize(const MARKET_SETTINGS& m, int32_t feed)
{
    switch (feed) {
    case FEED_ARCA: return m.clickEntryGroupSize;
    case FEED_BATS: return m.batsGroupSize;
    case FEED_INET: return m.inetGroupSize;
    case FEED_EDGX: return m.edgxGroupSize;
    case FEED_EDGA: return m.edgaGroupSize;
    default: return 0;
    }
}

int64_t PriceScale(int precision)
{
    int64_t scale = 1;
    for (int i = 0; i < precision && i < 9; ++i)
        scale *= 10;
    return scale;
}

float RoundEntryPrice(float price, bool bid, float step, int precision)
{
    if (step < 0.01f)
        step = 0.01f;
    const int64_t scale = PriceScale(precision);
    uint64_t g = static_cast<uint64_t>(std::llround(static_cast<double>(scale) * step));
    if (g == 0)
        g = 1;
    // Rounded, not truncated, because 10.03 as a float lies just below 1003 units. With a step of
    // 0.05 at precision 2, g is 5 and r is 1000: a bid gives 10.00, an ask 10.05.
    const uint64_t v = static_cast<uint64_t>(std::llround(static_cast<double>(scale) * price));
    uint64_t r = v / g * g;
    if (!bid && r < v)
        r += g;
    return static_cast<float>(static_cast<double>(r) / static_cast<double>(scale));
}

int BucketUnit(int precision, float step)
{
    if (step < 0.01f)
        step = 0.01f;
    const int unit = static_cast<int>(static_cast<double>(PriceScale(precision)) * step + 0.5);
    return unit < 1 ? 1 : unit;
}

int PriceBucket(float price, bool bidList, int precision, int unit)
{
    int64_t units = static_cast<int64_t>(static_cast<double>(price) * static_cast<double>(PriceScale(precision)) + 0.5);
    // With unit 5 at precision 2, bids 10.01 to 10.05 share bucket 200, as do asks 10.00 to 10.04.
    if (bidList)
        units -= 1;
    if (unit < 1)
        unit = 1;
    return static_cast<int>(static_cast<uint32_t>(units) / static_cast<uint32_t>(unit));
}

std::string InsertBlankAfterPoint(const std::string& text)
{
    // The search skips the first character, so ".5" becomes " .5" while "10.05" becomes "10. 05".
    const size_t dot = text.size() > 1 ? text.find('.', 1) : std::string::npos;
    if (dot == std::string::npos)
        return " " + text;
    return text.substr(0, dot + 1) + " " + text.substr(dot + 1);
}

std::string BookPriceText(float price, int precision)
{
    // Written as a negation so that NaN also gives the dashes.
    if (!(price > 0))
        return InsertBlankAfterPoint("---");
    std::string text;
    FormatNumber(price, text, true, true, false, precision, true);
    return InsertBlankAfterPoint(text);
}

std::string BookSizeText(int32_t size, bool wholeShares)
{
    if (size < 1)
        return "---";
    char text[16];
    // Hundreds are cut, not rounded: 250 shows 2 and 99 shows 0.
    std::snprintf(text, sizeof(text), "%d", wholeShares ? size : size / 100);
    return text;
}
