#pragma once
// The colours of a print from its position against the quote, which the market-data cache writes into
// the high nibble of the trade record's flag byte; every prints display colours its rows by it.

#include "platform/core/WinTypes.h"

class CColorMap;
struct CMsgTrade;

// Text and background of a print from the trade's position against the quote. crBack -1 means the
// scheme's "Default Background". Items missing from the scheme leave the output untouched.
void GetTradeFlagColors(const CMsgTrade* pTrade, const CColorMap& colors, COLORREF* pText, COLORREF* pBack,
                        COLORREF crBack);
