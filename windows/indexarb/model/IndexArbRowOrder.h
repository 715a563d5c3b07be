#pragma once
// The order of the rows of the index arbitrage lists. Every list sorts ascending by its sort keys (up
// to four column keys, their texts compared character by character); the open and the pending list then
// fall back on the rows themselves: orders with shares by client order id, the larger first, and the
// others (open rows, which carry no shares) by basket, symbol and side text.

#include <span>
#include <string>

#include "windows/indexarb/model/IndexArbColumns.h"

class CIndexArbListItem;

struct INDEX_ARB_SORT_KEY {
    std::string name;
    const INDEX_ARB_COLUMN* column = nullptr;
};

// Negative, 0 or positive as a's texts in the keys come before, with or after b's; keys with an empty
// name or no column are skipped.
int CompareBySortKeys(const void* a, const void* b, std::span<const INDEX_ARB_SORT_KEY> keys, int decimals);
// The fallback order of two order rows.
int CompareOrderRowsFallback(const CIndexArbListItem& a, const CIndexArbListItem& b);
// The order of the open and the pending list: the keys (only in sorting mode 0), then the fallback.
int CompareOrderRows(const CIndexArbListItem& a, const CIndexArbListItem& b, std::span<const INDEX_ARB_SORT_KEY> keys,
                     int mode, int decimals);
