#pragma once
// The personal stock sorter's 37 columns and its colour scheme of eleven text/background pairs.
//
// Column ids equal the default positions except at positions 15 to 19 ("Net From Open" has id 19,
// "Open P&L" to "P&L Per Share" ids 15 to 18). Each column has a recolour class used when the scheme
// changes: 'R' the Regular pair, 'S' Positive/Negative by the cell's current background, 'T' Up/Down
// Tick by the cell's current background, '-' left alone.
//
// A cell's background also records its state, so the default Up Tick text, Down Tick text, Positive
// background and Negative background are four distinct near-white values, none of them white.

#include <array>
#include <string>

#include "platform/core/WinTypes.h"

namespace stocksorter {

enum ColumnId : int {
    kSymbol = 0, kLast = 1, kNet = 2, kLastVol = 3, kBid = 4, kAsk = 5, kBidSize = 6, kAskSize = 7,
    kBidAskSize = 8, kHigh = 9, kLow = 10, kPercentChange = 11, kVolume = 12, kOpen = 13, kClose = 14,
    kOpenPnl = 15, kClosePnl = 16, kOpenQuantity = 17, kPnlPerShare = 18, kNetFromOpen = 19, kAvgPrice = 20,
    kImbalance = 21, kTick = 22, kNetFromHigh = 23, kNetFromLow = 24, kPercentFromHigh = 25,
    kPercentFromLow = 26, kOpeningGap = 27, kOrderTierSize = 28, kPercentFromOpen = 29,
    kPercentOpeningGap = 30, kExchange = 31, kBorrowability = 32, kPercentImbalance = 33, kVwap = 34,
    kNyseImbalance = 35, kPercentNyseImb = 36
};
constexpr int kColumnCount = 37;

struct COLUMN {
    const char* name;  // header text and layout key
    int id;
    char recolour;     // 'R', 'S', 'T' or '-'
};
extern const COLUMN kColumns[kColumnCount];

// The class of a column id ('-' for an unknown id).
char RecolourClass(int id);
// The order in which ApplyColorSettings recolours the columns (32 ids).
extern const std::array<int, 32> kRecolourOrder;

// Colour items: index of the pair; the text colour is value 2 * item, the background 2 * item + 1.
enum ColorItem : int {
    kRegular = 0, kSelection, kUpTick, kDownTick, kPositive, kNegative, kPriceIndication, kNewHigh, kNewLow,
    kOpenHigh, kOpenLow
};
constexpr int kColorItems = 11;
constexpr int kColorValues = 22;

struct COLORS {
    std::array<COLORREF, kColorValues> values{};
    COLORREF Text(int item) const { return values[static_cast<size_t>(item) * 2]; }
    COLORREF Back(int item) const { return values[static_cast<size_t>(item) * 2 + 1]; }
};

// The construction defaults (the Selection pair from the system's highlight colours).
COLORS DefaultColors(COLORREF selectionText, COLORREF selectionBack);
// Reads up to 22 values separated by "," (C rules of atol); a missing or empty field keeps the reading
// fallback, which differs from the construction defaults in the Positive text (0x008000) and the
// Negative text (0x0000FE).
COLORS ParseColors(const std::string& text, COLORREF selectionText, COLORREF selectionBack);
// The 22 values in decimal joined by ",", no trailing ",".
std::string FormatColors(const COLORS& colors);

struct COLOR_PAIR {
    COLORREF text = 0;
    COLORREF back = 0;
    bool operator==(const COLOR_PAIR&) const = default;
};
// The new colours of a cell of class `recolour` whose background is `currentBack` when the scheme
// goes from `before` to `after`: S keeps Positive only for the old Positive background, else Negative;
// T keeps Down Tick only for the old Down Tick background, else Up Tick; R the Regular pair.
COLOR_PAIR RecolourCell(char recolour, COLORREF currentBack, const COLORS& before, const COLORS& after);

}  // namespace stocksorter
