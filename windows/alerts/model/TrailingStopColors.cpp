/*
 * Reads and writes the twelve colours of the trailing stop window as one line of decimal numbers.
 * Position alone identifies a colour, so the indexes in the parser and the array in the formatter
 * have to keep the same order. A short text is completed from fallbacks, two of which the caller
 * supplies for the selection pair.
 */
#include "windows/alerts/model/TrailingStopColors.h"

#include <cstdlib>
#include <vector>

#include "foundation/CParser.h"

int ParseTrailingStopColors(const std::string& text, TRAILING_STOP_COLORS& out, COLORREF systemSelText,
                            COLORREF systemSelBack)
{
    std::vector<COLORREF> values;
    CParser parser(text.c_str(), 1);
    // Stops at twelve, so extra fields are ignored and never counted.
    while (values.size() < kTrailingStopColorCount) {
        const char* field = parser.NextToken(",");
        if (!field)
            break;
        // Values are read in base 10 only: "255" gives 0x0000FF, which is red because a COLORREF
        // holds red in its low byte.
        values.push_back(static_cast<COLORREF>(std::strtoul(field, nullptr, 10)));
    }
    auto at = [&](size_t i, COLORREF fallback) { return i < values.size() ? values[i] : fallback; };
    TRAILING_STOP_COLORS c;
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
    // The record is replaced as a whole, so colours held in out before the call do not survive a
    // short text.
    out = c;
    return static_cast<int>(values.size());
}

std::string FormatTrailingStopColors(const TRAILING_STOP_COLORS& c)
{
    const COLORREF all[kTrailingStopColorCount] = {c.text,     c.back,     c.selText,      c.selBack,
                                                   c.downText, c.downBack, c.upText,       c.upBack,
                                                   c.attachedText, c.attachedBack, c.sentText, c.sentBack};
    std::string text;
    for (int i = 0; i < kTrailingStopColorCount; ++i)
        text += (i ? "," : "") + std::to_string(all[i]);
    return text;
}
