#pragma once
// The seven colour pairs of a market filter window (default cells, selection, and the five ages of a
// hit), their settings text of fourteen decimal values (text before background, item by item) and the
// age bands of the timer.

#include <string>

#include "platform/core/WinTypes.h"

struct MARKET_FILTER_COLORS {
    static constexpr int kItems = 7;
    enum : int { kDefault = 0, kSelection = 1, kFirstAge = 2 };

    COLORREF text[kItems] = {0x000000, 0, 0x008000, 0x000000, 0x000000, 0x000000, 0x000000};
    COLORREF back[kItems] = {0xFFFFFF, 0, 0x00D0D0, 0x0090D0, 0x8080FF, 0xFF00FF, 0xFF80C0};
};

// The defaults with the selection pair from the desktop: its highlight colour as text and its
// highlight-text colour as background.
MARKET_FILTER_COLORS DefaultMarketFilterColors(COLORREF highlight, COLORREF highlightText);

// Reads up to fourteen values (C rules of atol), each replacing its default only when its field is
// present. Returns how many fields the text held.
int ParseMarketFilterColors(const std::string& text, MARKET_FILTER_COLORS& colors);
std::string FormatMarketFilterColors(const MARKET_FILTER_COLORS& colors);

// The colour item of a hit of this age in whole seconds: -1 while it is not yet a second old (the row
// keeps its colours), else 2 (1-10 s), 3 (11-30), 4 (31-60), 5 (61-90) or 6 (91 and more).
int AgeColorItem(long long ageSeconds);
