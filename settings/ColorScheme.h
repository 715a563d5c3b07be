#pragma once

// Colour items and the four colour schemes: 0 "Pro", 1 "Soft", 2 "Original", 3 "Custom". Schemes 0
// to 2 are fixed colours; "Custom" keeps what the user chose (the profile's "Colors" section).

#include <cstdint>
#include <string>

#include "settings/CColorMap.h"

enum COLOR_TYPE : int32_t {
    COLOR_PRICE_LEVEL_1 = 0,  // backgrounds of the seven price levels, 0 to 6
    COLOR_PRICE_LEVEL_2,
    COLOR_PRICE_LEVEL_3,
    COLOR_PRICE_LEVEL_4,
    COLOR_PRICE_LEVEL_5,
    COLOR_PRICE_LEVEL_6,
    COLOR_PRICE_LEVEL_7,
    COLOR_PRICE_LEVEL_TEXT_1 = 7,  // their texts, 7 to 13
    COLOR_PRICE_LEVEL_TEXT_2,
    COLOR_PRICE_LEVEL_TEXT_3,
    COLOR_PRICE_LEVEL_TEXT_4,
    COLOR_PRICE_LEVEL_TEXT_5,
    COLOR_PRICE_LEVEL_TEXT_6,
    COLOR_PRICE_LEVEL_TEXT_7,
    COLOR_INET_FOREGROUND = 14,
    COLOR_BATS_FOREGROUND = 15,
    COLOR_ARCA_FOREGROUND = 16,
    COLOR_MM_INDICATIONS_BACKGROUND = 17,
    COLOR_BUY = 18,
    COLOR_SELL = 19,
    COLOR_FLAT = 20,
    COLOR_LONG_POSITION = 21,
    COLOR_SHORT_POSITION = 22,
    COLOR_LONG_ORDER = 23,
    COLOR_SHORT_ORDER = 24,
    COLOR_LONG_EXECUTION = 25,
    COLOR_SHORT_EXECUTION = 26,
    COLOR_DEFAULT_BACKGROUND = 27,
    COLOR_DEFAULT_TEXT = 28,
    COLOR_BELOW_BID_PRINT_BACKGROUND = 29,
    COLOR_ON_BID_PRINT_TEXT = 30,
    COLOR_ABOVE_ASK_PRINT_BACKGROUND = 31,
    COLOR_ON_ASK_PRINT_TEXT = 32,
    COLOR_HIGHLIGHTED_TEXT = 33,
    COLOR_HIGHLIGHTED_BACKGROUND = 34,
    COLOR_SELECTED_MM_WINDOW_BACK = 35,
    COLOR_NYSE_BACKGROUND = 36,
    COLOR_NYSE_TEXT = 37,
    COLOR_NYLRP_BACKGROUND = 38,
    COLOR_NYLRP_TEXT = 39,
    COLOR_QUOTE_SLOW = 40,
    COLOR_QUOTE_CLOSING = 41,
    COLOR_QUOTE_SLOW_LRP_GAP = 42,
    COLOR_QUOTE_NON_FIRM = 43,
    COLOR_QUOTE_OPENING = 44,
    COLOR_QUOTE_SLOW_LIST = 45,
    COLOR_TYPE_COUNT = 46
};

enum COLOR_SCHEME : int32_t {
    COLOR_SCHEME_PRO = 0,
    COLOR_SCHEME_SOFT = 1,
    COLOR_SCHEME_ORIGINAL = 2,
    COLOR_SCHEME_CUSTOM = 3
};

// Sets items 0 to 45 to the scheme's colours; 0 and 1 have their own, every other number gives
// "Original". Entries of other item numbers are left alone.
void BuildColorScheme(int32_t scheme, CColorMap& colors);

// The item's display name; empty for an item outside 0 to 45.
void GetColorItemName(int32_t item, std::string& name);

// "Pro", "Soft", "Original", "Custom" for 0 to 3; null for any other number.
const char* GetColorSchemeName(int32_t scheme);
