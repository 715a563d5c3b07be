#pragma once
// The market sorter's ten kinds (the sub-type of its settings record): 1 to 5 rank the server's stream of
// recent moves (type 301), 6 to 10 the server's answers to the window's own request (type 314). Any other
// sub-type is a moves window titled "Market Sorter" with no order and no value column.

#include <cstdint>
#include <string>

#include "platform/core/WinTypes.h"

enum SorterKind : int {
    kTotalMoves = 1,
    kUpMoves = 2,
    kDownMoves = 3,
    kPrintMoves = 4,
    kTopVolumes = 5,
    kTopGainers = 6,
    kTopLosers = 7,
    kTopPercentLosers = 8,
    kTopPercentGainers = 9,
    kTopRanges = 10,
};

constexpr int32_t kSorterDaySpan = 61;
// The row limit of a moves list; a top-movers list takes the stock count of its settings.
constexpr int kMovesRowLimit = 30;
constexpr COLORREF kSorterGreen = 0x008000;
constexpr COLORREF kSorterRed = 0x3F3FFF;
constexpr COLORREF kSorterSelected = 0x00FFFF;

// Kinds 6 to 10.
bool IsTopMoverKind(int kind);
// Kinds 1 to 3: the value cell shows down ages left of the middle and up ages right of it.
bool ShowsSplitAgeBars(int kind);
const char* SorterTitle(int kind);
// The title alone for a span of 0 or less, "%s - DAY" for the day, else "%s - %d min".
std::string SorterCaption(int kind, int32_t timeSpan);
// The font height a window of the kind starts with: 24 top movers, 18 top volumes, 20 the others.
int SorterDefaultFontHeight(int kind);
// The colour of a top-movers value: green for gainers, percent gainers and ranges, red for losers.
COLORREF SorterValueColor(int kind);
