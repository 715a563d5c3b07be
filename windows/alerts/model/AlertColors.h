#pragma once
// The colour pairs of the two alert windows and their settings text (part 1): decimal COLORREF values
// joined by ",", in the order of the members below. The Trailing Stops window keeps the first twelve,
// the Price Alerts window all sixteen; the colour dialogs of both edit the first twelve.

#include <string>

#include "platform/core/WinTypes.h"

struct ALERT_COLORS {
    COLORREF text = 0x000000, back = 0xFFFFFF;                            // Default
    COLORREF selText = 0, selBack = 0;                                    // Selection (the system's)
    COLORREF downText = 0xFEFFFF, downBack = 0x0000FF;                    // Below / Down Tick
    COLORREF upText = 0xFDFFFF, upBack = 0x008000;                        // Above / Up Tick
    COLORREF attachedText = 0x010000, attachedBack = 0x00FFFF;            // Order Attached
    COLORREF sentText = 0xFCFFFF, sentBack = 0xFFC000;                    // Order Sent
    COLORREF coverAttachedText = 0x010000, coverAttachedBack = 0x00FFFF;  // Cover Order Attached (Price Alerts)
    COLORREF coverSentText = 0xFCFFFF, coverSentBack = 0xFFC000;          // Cover Order Sent (Price Alerts)
};

// Values in the text of each window, and in the text the colour dialogs read and write.
constexpr int kPriceAlertColorValues = 16;
constexpr int kTrailingStopColorValues = 12;
constexpr int kAlertDialogColorValues = 12;

// Reads up to `count` values; a missing value takes its fallback (the Below/Down and Above/Up pairs put
// the strong colour on the text, unlike the construction defaults; the cover pairs take the Order
// Attached and Order Sent texts just read). Returns how many values the text held.
int ParseAlertColors(const std::string& text, int count, ALERT_COLORS& out, COLORREF systemSelText,
                     COLORREF systemSelBack);
// The first `count` values (at most sixteen).
std::string FormatAlertColors(const ALERT_COLORS& colors, int count);
