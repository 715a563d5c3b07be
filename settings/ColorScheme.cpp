/*
 * Fills a colour map from two constant tables and turns item and scheme numbers into display
 * names. Items 0 to 17 come from a table with one column per fixed scheme, items 18 to 45 from one
 * list that the schemes share. The item number is itself the index into the tables, so their order
 * must follow COLOR_TYPE.
 */
#include "settings/ColorScheme.h"

namespace {

// Items 0 to 17 per scheme (Pro, Soft, Original).
constexpr COLORREF kSchemeColors[18][3] = {
    {0xFFFF00, 0x00FFFF, 0x00D0D0},
    {0xFFC000, 0x00FF00, 0x0090D0},
    {0xFFC000, 0xFFFF00, 0x8080FF},
    {0xFFC000, 0xC0C0C0, 0xFF00FF},
    {0xFFC000, 0x808040, 0xFF80C0},
    {0xFFC000, 0x808040, 0xFFC000},
    {0xFFC000, 0x808040, 0xC0FF00},
    {0x000000, 0x000000, 0x008000},
    {0x000000, 0x000000, 0x000000},
    {0x000000, 0x000000, 0x000000},
    {0x000000, 0x000000, 0x000000},
    {0x000000, 0x000000, 0x000000},
    {0x000000, 0x000000, 0x000000},
    {0x000000, 0x000000, 0x000000},
    {0x008000, 0x008000, 0xFFFFFF},
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {0x00FFFF, 0x00FFFF, 0x00FFFF},
};

// Items 18 to 45, the same in every scheme.
constexpr COLORREF kCommonColors[28] = {
    0x008000, 0x0000FF, 0xFFC000, 0x008000, 0xCBC0FF, 0x008000, 0x008000,
    0x008000, 0xCBC0FF, 0xE0E0E0, 0x000000, 0x0000FF, 0x0000FF, 0x008000,
    0x008000, 0xFFFFFF, 0x00FFFF, 0xFFFF96, 0xC0C0C0, 0xFF0000, 0xC0C0C0,
    0x0000FF, 0x00D0D0, 0x0090D0, 0x8080FF, 0xFF00FF, 0xFF80C0, 0xCBC0FF,
};

// Indexed by COLOR_TYPE. The array bound rejects a surplus name, but a missing one would leave a
// null pointer at the end, which GetColorItemName would assign to a std::string.
constexpr const char* kItemNames[COLOR_TYPE_COUNT] = {
    "1st Price Level", "2nd Price Level", "3rd Price Level", "4th Price Level",
    "5th Price Level", "6th Price Level", "7th Price Level",
    "1st Price Level Text", "2nd Price Level Text", "3rd Price Level Text", "4th Price Level Text",
    "5th Price Level Text", "6th Price Level Text", "7th Price Level Text",
    "INET Foreground", "BATS Foreground", "ARCA Foreground",
    "MM Indications Background",
    "Buy", "Sell", "Flat", "Long Position", "Short Position", "Long Order", "Short Order",
    "Long Execution", "Short Execution", "Default Background", "Default Text",
    "Below Bid Print Background", "On the Bid Print Text", "Above Ask Print Background",
    "On the Ask Print Text", "Highlighted Text", "Highlighted Background",
    "Selected MM Window Back", "NYSE Background", "NYSE Text", "NYLRP Background", "NYLRP Text",
    "Quote Slow on Bid/Ask", "Quote Closing", "Quote Slow on Bid/Ask (LRP/GAP)", "Quote Non-firm",
    "Quote Opening", "Quote Slow on Bid&Ask (Slow List)",
};

constexpr const char* kSchemeNames[4] = {"Pro", "Soft", "Original", "Custom"};

}  // namespace

void BuildColorScheme(int32_t scheme, CColorMap& colors)
{
    // "Custom" (3) and unknown numbers take column 2, so the index stays inside the table; calling
    // this for "Custom" replaces the user's colours in the map.
    const int column = scheme == COLOR_SCHEME_PRO ? 0 : scheme == COLOR_SCHEME_SOFT ? 1 : 2;
    for (int item = 0; item < 18; ++item)
        colors.SetAt(item, kSchemeColors[item][column]);
    // Item 18 reads entry 0 and item 45 entry 27, the last one.
    for (int item = 18; item < COLOR_TYPE_COUNT; ++item)
        colors.SetAt(item, kCommonColors[item - 18]);
}

void GetColorItemName(int32_t item, std::string& name)
{
    if (item >= 0 && item < COLOR_TYPE_COUNT)
        name = kItemNames[item];
    else
        name.clear();
}

const char* GetColorSchemeName(int32_t scheme)
{
    // The result points to a string literal and stays valid; test it for null before building a
    // std::string from it.
    return scheme >= 0 && scheme < 4 ? kSchemeNames[scheme] : nullptr;
}
