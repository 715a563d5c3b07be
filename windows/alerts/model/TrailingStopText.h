#pragma once
// Texts of the Trailing Stops window: the rows kept in the window settings' string list (five strings
// a row: symbol, trail, trigger source, followed source, auto reset), price cells, and the sort.

#include <cstdint>
#include <string>
#include <vector>

#include "settings/ListCodecs.h"

struct TRAILING_ROW_TEXT {
    std::string symbol;
    float trail = 0;
    int32_t trigger = 0;
    int32_t follow = 0;
    bool autoReset = false;
};

// Reads the list five strings at a time; an empty string ends the group it is in (the next string
// starts a new one) and an incomplete last group is dropped. `symbols` gets every non-empty symbol read,
// also of dropped groups, once each.
std::vector<TRAILING_ROW_TEXT> ParseTrailingRows(const STRING_LIST& list, std::vector<std::string>& symbols);
// The five strings of a row; the trail with `decimals` and no thousands separators.
void AppendTrailingRow(STRING_LIST& list, const TRAILING_ROW_TEXT& row, int decimals);

// A price cell: "0" for 0, else `decimals` with thousands separators.
std::string TrailingPriceText(float price, int decimals);

// The sort of two cells of a column: Symbol, Side, Destination, Type and Duration (ids 0, 8-11) as
// texts, every other column as numbers read without ",".
int CompareTrailingStopTexts(int columnId, const std::string& first, const std::string& second);
