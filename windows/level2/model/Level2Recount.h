#pragma once
// The recount of a Level 2 book list: drops odd lots, files each row into its price bucket, colours the
// rows by level (seven levels), and finds where the trader's position price falls so the position line
// can be drawn, in step with the other side's list.

#include "controls/model/CListItem.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LEVEL2_RECOUNT_COLOURS {
    COLORREF levelText[7] = {};
    COLORREF levelBk[7] = {};
    COLORREF highText = 0;
    COLORREF highBk = 0;
    COLORREF nyseText = 0;
    COLORREF nyseBk = 0;
    COLORREF arcaText = 0;
    COLORREF batsText = 0;
    COLORREF inetText = 0;
};

struct LEVEL2_RECOUNT_INPUT {
    bool bidList = true;
    int precision = 2;
    float groupSize = 0;          // "Price Group Size"
    bool groupByBasisPoints = false;
    float basisPoints = 0;        // "Level II Grouping by Basis Points"
    float refPrice = 0;
    int rowHeight = 22;
    float spacing = 1.0f;         // "Level2 Spacing"
    bool openBookKeepPriceLevel = false;
    // Position line: only with the option on; a position of the first row's symbol gives the data.
    bool showPositionLine = false;
    bool hasPosition = false;
    float positionPrice = 0;
};

struct LEVEL2_RECOUNT_STATE {
    int lineMode = 0;        // last non-zero mark mode
    int lineState = 0;       // 0 none, 1 inside, 2 below after the first level, 3 above the first row, 4 below a one-level list
    uint64_t droppedSerial = 0;  // serial of the row last dropped as an odd lot (0: none)
};

// Rows hold LEVEL2_ROW data. freeRow frees a dropped row with its data. Returns true when the other
// list must redo its line. The colours may be changed (the "NYOB" rule).
bool RecountLevel2Rows(std::vector<CListItem*>& rows, const LEVEL2_RECOUNT_INPUT& in, LEVEL2_RECOUNT_COLOURS& colours,
                       LEVEL2_RECOUNT_STATE& state, int topIndex, int markMode, int otherLineState,
                       const std::function<void(CListItem*)>& freeRow);
