#pragma once
// The colour text of the colour-pair dialogs: text and background colour of each item in decimal,
// joined by ",", item by item.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

struct COLOR_PAIR {
    COLORREF text = 0;
    COLORREF back = 0;
};

// The pairs of the first `items` items, read field by field (C rules of atol). An item whose first
// field is empty keeps its colours and does not take the next field; one whose second field is empty
// or missing keeps its colours too. Items without a pair are empty.
std::vector<std::optional<COLOR_PAIR>> ReadColorPairs(const std::string& text, int items);
std::string FormatColorPair(const COLOR_PAIR& pair);
