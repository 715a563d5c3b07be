#pragma once
// The eight colour pairs of the Price Alerts window and their settings text (part 1): sixteen decimal
// COLORREF values joined by ",", in the order of the members below.

#include <string>

#include "platform/core/WinTypes.h"

struct PRICE_ALERT_COLORS {
    COLORREF text = 0x000000, back = 0xFFFFFF;                       // Default
    COLORREF selText = 0, selBack = 0;                               // Selection (the system's)
    COLORREF belowText = 0xFEFFFF, belowBack = 0x0000FF;             // a fired below level
    COLORREF aboveText = 0xFDFFFF, aboveBack = 0x008000;             // a fired above level
    COLORREF attachedText = 0x010000, attachedBack = 0x00FFFF;       // Order Attached
    COLORREF sentText = 0xFCFFFF, sentBack = 0xFFC000;               // Order Sent
    COLORREF coverAttachedText = 0x010000, coverAttachedBack = 0x00FFFF;  // Cover Order Attached
    COLORREF coverSentText = 0xFCFFFF, coverSentBack = 0xFFC000;         // Cover Order Sent
};

constexpr int kPriceAlertColorCount = 16;

// Reads up to sixteen values; a missing value takes its fallback (the Below and Above pairs put the
// strong colour on the text, the cover pairs take the Order Attached and Order Sent texts just read).
// Returns how many values the text held.
int ParsePriceAlertColors(const std::string& text, PRICE_ALERT_COLORS& out, COLORREF systemSelText,
                          COLORREF systemSelBack);
std::string FormatPriceAlertColors(const PRICE_ALERT_COLORS& colors);
