#pragma once
// The option chain from a reply (type 133): the item texts the frame really holds, then the option
// symbols, distinct series keys and roots, the strike layout and the rows in the chosen order.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "windows/quotes/model/OptionChainText.h"

class CMessage;

// The items to read of a reply, in order, empty texts included (items at or past the count carried
// are empty). Nothing in the head is trusted: the frame is min(its size word, received); an item size
// below 1 or a frame shorter than the head gives no items; negative counts read as 0; an item without
// its zero ends at its item size or the frame's end; the walk stops at the end of the frame.
std::vector<std::string> ReadOptionReplyItems(const CMessage& reply, size_t received);

struct OPTION_CHAIN_ROW {
    std::string key;         // "XYZ 0109 30"
    std::string seriesText;  // "XYZ JAN09 30"
    std::string shownText;   // padded in the strike order
    COLORREF color = 0;
};

struct OPTION_CHAIN_BUILD {
    std::vector<std::string> options;     // non-empty items, in reply order
    std::vector<std::string> keys;        // distinct series keys, first seen first
    std::vector<std::string> sortedKeys;
    std::vector<std::string> roots;       // distinct roots
    bool anyDecimals = false;
    int maxIntegerLength = 0;
    std::vector<OPTION_CHAIN_ROW> rows;   // keys with a Series text, in order
};

void SortSeries(std::vector<std::string>& keys, ChainOrder order);
OPTION_CHAIN_BUILD BuildOptionChain(const std::vector<std::string>& items, ChainOrder order);
