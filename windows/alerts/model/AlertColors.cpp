/*
 * Converts between the comma-joined colour text and ALERT_COLORS. The parser collects the numbers
 * first and then hands them out by position; the formatter lists the members in the same order, so
 * a position changed in one must change in the other.
 */
#include "windows/alerts/model/AlertColors.h"

#include <algorithm>
#include <vector>

#include "foundation/CParser.h"
#include "platform/core/NumberRead.h"

int ParseAlertColors(const std::string& text, int count, ALERT_COLORS& out, COLORREF systemSelText,
                     COLORREF systemSelBack)
{
    const size_t wanted = static_cast<size_t>(std::clamp(count, 0, kPriceAlertColorValues));
    std::vector<COLORREF> values;
    CParser parser(text.c_str(), 1);
    while (values.size() < wanted) {
        const char* field = parser.NextToken(",");
        if (!field)
            break;
        values.push_back(static_cast<COLORREF>(ReadULong(field)));
    }
    auto at = [&](size_t i, COLORREF fallback) { return i < values.size() ? values[i] : fallback; };
    // Filled aside and copied whole, so a call with count 12 also overwrites the four cover
    // colours in out, with their fallbacks.
    ALERT_COLORS c;
    c.text = at(0, 0x000000);
    c.back = at(1, 0xFFFFFF);
    c.selText = at(2, systemSelText);
    c.selBack = at(3, systemSelBack);
    c.downText = at(4, 0x0000FF);
    c.downBack = at(5, 0xFEFFFF);
    c.upText = at(6, 0x008000);
    c.upBack = at(7, 0xFDFFFF);
    c.attachedText = at(8, 0x010000);
    c.attachedBack = at(9, 0x00FFFF);
    c.sentText = at(10, 0xFCFFFF);
    c.sentBack = at(11, 0xFFC000);
    // Needs attachedText set above: with twelve values and 255 at index 8 this becomes 255, while
    // the cover background falls back to its constant.
    c.coverAttachedText = at(12, c.attachedText);
    c.coverAttachedBack = at(13, 0x00FFFF);
    c.coverSentText = at(14, c.sentText);
    c.coverSentBack = at(15, 0xFFC000);
    out = c;
    return static_cast<int>(values.size());
}

std::string FormatAlertColors(const ALERT_COLORS& c, int count)
{
    const COLORREF all[kPriceAlertColorValues] = {
        c.text, c.back, c.selText, c.selBack, c.downText, c.downBack, c.upText, c.upBack,
        c.attachedText, c.attachedBack, c.sentText, c.sentBack, c.coverAttachedText, c.coverAttachedBack,
        c.coverSentText, c.coverSentBack};
    std::string text;
    // The clamp keeps i inside the array; a count of 0 or less gives an empty text.
    for (int i = 0; i < std::clamp(count, 0, kPriceAlertColorValues); ++i)
        text += (i ? "," : "") + std::to_string(all[i]);
    return text;
}
