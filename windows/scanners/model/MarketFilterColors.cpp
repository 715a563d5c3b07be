/*
 * Holds the colour pairs of a market filter window and converts them to and from comma-separated
 * text. Reading and writing both number the colours through Slot, so their order cannot drift
 * apart.
 */
#include "windows/scanners/model/MarketFilterColors.h"

#include <cstdlib>

namespace {
// Even positions are text colours and odd ones backgrounds: position 5 is back[2].
COLORREF& Slot(MARKET_FILTER_COLORS& c, int i) { return i % 2 == 0 ? c.text[i / 2] : c.back[i / 2]; }
}  // namespace

MARKET_FILTER_COLORS DefaultMarketFilterColors(COLORREF highlight, COLORREF highlightText)
{
    MARKET_FILTER_COLORS colors;
    colors.text[MARKET_FILTER_COLORS::kSelection] = highlight;
    colors.back[MARKET_FILTER_COLORS::kSelection] = highlightText;
    return colors;
}

int ParseMarketFilterColors(const std::string& text, MARKET_FILTER_COLORS& colors)
{
    if (text.empty())
        return 0;
    int count = 0;
    size_t pos = 0;
    while (count < 2 * MARKET_FILTER_COLORS::kItems) {
        const size_t comma = text.find(',', pos);
        const std::string field = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // An empty field between commas still counts and stores 0, because atol gives 0 for it.
        // "1,,3" therefore sets three colours, the second to 0.
        Slot(colors, count) = static_cast<COLORREF>(std::atol(field.c_str()));
        ++count;
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return count;
}

std::string FormatMarketFilterColors(const MARKET_FILTER_COLORS& colors)
{
    // Slot needs a changeable object, so the text is written from a copy.
    MARKET_FILTER_COLORS c = colors;
    std::string out;
    for (int i = 0; i < 2 * MARKET_FILTER_COLORS::kItems; ++i)
        out += (i ? "," : "") + std::to_string(Slot(c, i));
    return out;
}

int AgeColorItem(long long age)
{
    // An age below zero, from a hit stamped ahead of the clock, also leaves the row as it is.
    if (age <= 0)
        return -1;
    if (age <= 10)
        return 2;
    if (age <= 30)
        return 3;
    if (age <= 60)
        return 4;
    if (age <= 90)
        return 5;
    return 6;
}
