#pragma once
// The order of the rows of a Level 2 book list: by side price, then at one price by size ("Preference
// By Size") or by the trader's market-maker preference list.

#include "settings/ListCodecs.h"
#include "windows/level2/model/Level2Row.h"

struct LEVEL2_ORDER_RULES {
    bool bidList = true;
    bool preferenceBySize = false;
    const STRING_VECTOR* preferenceList = nullptr;
};

// 1 when a ranks higher in price, -1 lower; at equal prices 1 means "a first" in the bid list and -1 in
// the ask list (the list's insertion rule puts it there), 0 when nothing decides.
int CompareLevel2Rows(const LEVEL2_ROW& a, const LEVEL2_ROW& b, const LEVEL2_ORDER_RULES& rules);
// The re-sort by size of rows at one price: the sign of a's size minus b's, 0 at different prices.
int CompareLevel2ForResort(const LEVEL2_ROW& a, const LEVEL2_ROW& b, bool bidList);
