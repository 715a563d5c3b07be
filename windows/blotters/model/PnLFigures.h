#pragma once
// The profit figures of the P&L bar (and the trader view's P&L boxes): the commission deduction, the
// recompute from the texts on show when no account record is at hand, the "0" text and the sign colours.

#include <string>

#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"

struct PNL_FIGURE {
    double value = 0;
    std::string text;   // 2 decimals with thousands separators; "0.00" and "-0.00" read "0"
    COLORREF color = 0; // ProfitColor of the value
};
PNL_FIGURE MakePnLFigure(double value);

// The numbers behind a shown text: prefix stripped, "," dropped; false for an empty rest.
bool ParseShownNumber(const std::string& shown, const std::string& prefix, double& value);

struct PNL_STATE {
    bool withCommission = false;
    float commission = 0;   // per share
};

struct PNL_SHOWN {
    std::string shares;       // e.g. "S: 2,000"
    std::string openProfit;   // e.g. "Exp: $-60.25"
    std::string totalProfit;  // e.g. "MPL: $90.00"
};

struct PNL_RESULT {
    bool redraw = false;      // false: nothing changes on screen
    bool hasOpen = false, hasTotal = false;
    PNL_FIGURE open, total;
};

// One recompute. settingsChanged takes newCommission as the commission from now on; account may be
// null, then the figures come back from the shown texts (undoing the old deduction when it applied).
PNL_RESULT UpdatePnLFigures(PNL_STATE& state, bool settingsChanged, float newCommission, const CMsgAccount* account,
                            const PNL_SHOWN& shown);
