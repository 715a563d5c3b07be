#pragma once
// The new highs and lows window's rules, free of any window: which list a record goes to and at which
// price, the symbol and price filters, the row under a click in a bottom-up list, and what the settings
// dialog's Add and OK do to the window's settings record.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WinTypes.h"
#include "settings/WindowSettings.h"
#include "windows/common/model/ShowExchanges.h"

struct CMsgNewHighLow;

// Each list keeps this many rows; the settings' symbol list holds at most this many symbols.
constexpr int kHighLowRowLimit = 50;
constexpr int kHighLowMaxSymbols = 100;
constexpr COLORREF kHighLowHighText = 0x008000;   // green
constexpr COLORREF kHighLowLowText = 0x3F3FFF;    // red
constexpr COLORREF kHighLowSelected = 0x00FFFF;   // yellow
constexpr const char* kHighLowDefaultFace = "Haettenschweiler";
constexpr int kHighLowDefaultHeight = 27;

enum class HighLowList { None, Highs, Lows };

struct HIGH_LOW_ENTRY {
    HighLowList list = HighLowList::None;
    float price = 0;   // the new high when there is one, else the new low
};
// A new low (with or without a new high) goes to the lows list, a new high alone to the highs list; a
// record with neither goes nowhere.
HIGH_LOW_ENTRY ClassifyHighLow(const CMsgNewHighLow& record);

// Index symbols ("$") and the symbol prefix table's symbols are never listed.
bool IsDroppedHighLowSymbol(const char* symbol);
// With Show All off and a non-empty list, only listed symbols (exact) pass.
bool PassesHighLowSymbols(bool showAll, const STRING_LIST& symbols, std::string_view symbol);
// Bounds of 0 are no bound; the bounds themselves pass.
bool InHighLowPriceRange(float price, float minimum, float maximum);

// A row's height: the list's row height times the "Level2 Spacing" (1.0 when not positive), truncated.
int HighLowRowHeight(int listRowHeight, float spacing);
// The row under a click y pixels below the list's top edge, rows drawn upward from its bottom edge
// (index 0 the bottom, newest row); -1 for no row (a row height of 0, above the rows, or the partly
// shown top slot).
int HighLowRowAt(int listHeight, int y, int rowHeight, int rowCount);

// ---- the settings dialog ----

enum class SymbolAdd { Full, Empty, Listed, Added };
// What Add does with the edit's text for the symbols listed now.
SymbolAdd CheckSymbolAdd(const std::vector<std::string>& listed, const std::string& text);
constexpr const char* kSymbolListFullMessage =
    "Symbol can't be added to the list!\nList reached the maximum number of symbols: 100.";
// Digits and backspace pass; "." only while the text holds none.
bool AcceptsPriceChar(char typed, std::string_view text);
// A maximum below the minimum (a maximum of 0 is no bound).
bool IsReversedRange(float minimum, float maximum);
// The message of a reversed range by which of the two values the user changed.
std::string ReversedRangeMessage(bool minimumChanged, bool maximumChanged);

struct HIGH_LOW_DIALOG_VALUES {
    SHOW_EXCHANGES show;
    bool showAll = true;
    float minimum = 0;
    float maximum = 0;
    bool edited = false;                 // Add or Remove was used
    std::vector<std::string> symbols;    // the list box, in order
};
struct HIGH_LOW_APPLY {
    bool clear = false;    // empty both lists
    bool reload = false;   // take the flags from the settings again
};
// OK with a valid range: stores what changed in the settings record and says what the window must do.
HIGH_LOW_APPLY ApplyHighLowDialog(WINDOW_SETTINGS& settings, const HIGH_LOW_DIALOG_VALUES& values);
