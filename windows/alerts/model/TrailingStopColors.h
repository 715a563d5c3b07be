#pragma once
// The six colour pairs of the Trailing Stops window and their settings text (part 1): twelve decimal
// COLORREF values joined by ",", in the order of the members below.

#include <string>

#include "platform/core/WinTypes.h"

struct TRAILING_STOP_COLORS {
    COLORREF text = 0x000000, back = 0xFFFFFF;                  // Default
    COLORREF selText = 0, selBack = 0;                          // Selection (the system's)
    COLORREF downText = 0xFEFFFF, downBack = 0x0000FF;          // Down Tick; Price/Current Diff below 0
    COLORREF upText = 0xFDFFFF, upBack = 0x008000;              // Up Tick; Price/Current Diff 0 or more
    COLORREF attachedText = 0x010000, attachedBack = 0x00FFFF;  // Order Attached
    COLORREF sentText = 0xFCFFFF, sentBack = 0xFFC000;          // Order Sent
};

constexpr int kTrailingStopColorCount = 12;

// Reads up to twelve values; a missing value takes its fallback (the tick pairs put the strong colour
// on the text). Returns how many values the text held.
int ParseTrailingStopColors(const std::string& text, TRAILING_STOP_COLORS& out, COLORREF systemSelText,
                            COLORREF systemSelBack);
std::string FormatTrailingStopColors(const TRAILING_STOP_COLORS& colors);
