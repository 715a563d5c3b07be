/*
 * Turns a comma-joined list of decimal colours into a full colour record and back. The parser
 * gathers values by position and fills the positions the text did not reach from fallbacks, so
 * every member is set whatever the input. The formatter writes the same sixteen positions, which
 * is why the index order in one and the array order in the other must change together.
 */
#include "windows/alerts/model/PriceAlertColors.h"

#include <cstdlib>
#include <vector>

#include "foundation/CParser.h"

int ParsePriceAlertColors(const std::string& text, PRICE_ALERT_COLORS& out, COLORREF systemSelText,
                          COLORREF systemSelBack)
{
    std::vector<COLORREF> values;
    CParser parser(text.c_str(), 1);
    while (values.size() < kPriceAlertColorCount) {
        const char* field = parser.NextToken(",");
        if (!field)
            break;
        // A field without leading digits converts to 0 and still takes its position, so it gives
        // black, not the fallback.
        values.push_back(static_cast<COLORREF>(std::strtoul(field, nullptr, 10)));
    }
    // Fallbacks apply only past the end of the list: with five values read, at(4) is the fifth
    // value and at(5) the fallback.
    auto at = [&](size_t i, COLORREF fallback) { return i < values.size() ? values[i] : fallback; };
    PRICE_ALERT_COLORS c;
    c.text = at(0, 0x000000);
    c.back = at(1, 0xFFFFFF);
    c.selText = at(2, systemSelText);
    c.selBack = at(3, systemSelBack);
    c.belowText = at(4, 0x0000FF);
    c.belowBack = at(5, 0xFEFFFF);
    c.aboveText = at(6, 0x008000);
    c.aboveBack = at(7, 0xFDFFFF);
    c.attachedText = at(8, 0x010000);
    c.attachedBack = at(9, 0x00FFFF);
    c.sentText = at(10, 0xFCFFFF);
    c.sentBack = at(11, 0xFFC000);
    // Must come after attachedText is set: a twelve-value text gives the cover pair the user's own
    // attached text, not a fixed one.
    c.coverAttachedText = at(12, c.attachedText);
    c.coverAttachedBack = at(13, 0x00FFFF);
    c.coverSentText = at(14, c.sentText);
    c.coverSentBack = at(15, 0xFFC000);
    out = c;
    // At most 16, as the loop stops there and leaves further fields unread.
    return static_cast<int>(values.size());
}

std::string FormatPriceAlertColors(const PRICE_ALERT_COLORS& c)
{
    const COLORREF all[kPriceAlertColorCount] = {
        c.text, c.back, c.selText, c.selBack, c.belowText, c.belowBack, c.aboveText, c.aboveBack,
        c.attachedText, c.attachedBack, c.sentText, c.sentBack, c.coverAttachedText, c.coverAttachedBack,
        c.coverSentText, c.coverSentBack};
    std::string text;
    for (int i = 0; i < kPriceAlertColorCount; ++i)
        text += (i ? "," : "") + std::to_string(all[i]);
    return text;
}
