#pragma once
// The arithmetic of the prints list: column widths by proportion set, the size text and where each
// of the three texts of a row starts. Pure functions, so the drawing and the tests share them.

#include <cstdint>
#include <string>

struct TRADE_COLUMN_WIDTHS {
    int price = 0;
    int size = 0;
    int third = 0;
};

// Widths for a list window W pixels wide. Proportion set 0 (Level 2 window) or 1 (Prints window, ECN
// book); any other set keeps the current widths while a third column is shown.
TRADE_COLUMN_WIDTHS TradeListWidths(int width, int proportionSet, bool showExchange, bool showTime,
                                    const TRADE_COLUMN_WIDTHS& current);

// 5 -> "0.05", 50 -> "0.50", 250 -> "2", 25000 -> "250".
std::string TradeSizeText(int32_t size);

// Display position (0 left, 1 centre, 2 right) of each column; the owner may reorder them.
struct TRADE_COLUMN_POSITIONS {
    int price = 0;
    int size = 1;
    int third = 2;
};
// True when the three positions are 0, 1 and 2 in some order.
bool ValidTradeColumnPositions(const TRADE_COLUMN_POSITIONS& positions);

// Left edges of the three texts of a row: widths as above (by column), sb the list's scroll-bar width,
// the texts' widths and S the size reference width (0 when none was measured). Cells run left to right
// by position, each as wide as the column placed there; the text sits by its cell's position: left at
// 0, centred at 1 (the size text inside a box of width S), right at 2. A column of width 0 is skipped;
// its x is then -1.
struct TRADE_TEXT_X {
    int price = -1;
    int size = -1;
    int third = -1;
};
TRADE_TEXT_X TradeTextPositions(int left, const TRADE_COLUMN_WIDTHS& widths, int scrollBarWidth, int priceTextWidth,
                                int sizeTextWidth, int thirdTextWidth, int sizeReferenceWidth,
                                const TRADE_COLUMN_POSITIONS& positions = {});
