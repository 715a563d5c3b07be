#pragma once
// The six account boxes of the positions window, filled from the account record (type 208).

#include <array>
#include <string>

#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"

// Box order: Power, In Open, Total, Open, Cl. P/L, Op. P/L (dialog items 1020 to 1025).
constexpr int kAccountBoxes = 6;
extern const char* const kAccountLabels[kAccountBoxes];   // "Power", "In Open", "Total", ...

struct ACCOUNT_TOTALS {
    std::array<std::string, kAccountBoxes> texts;
    COLORREF closedProfitBack = 0;   // box 4 (Cl. P/L)
    COLORREF openProfitBack = 0;     // box 5 (Op. P/L)
};
ACCOUNT_TOTALS MakeAccountTotals(const CMsgAccount& account);
