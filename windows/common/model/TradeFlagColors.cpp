/*
 * Picks the text and background colour of a trade print from where its flags place it against the
 * bid and ask. Without a trade, both outputs stay untouched.
 */
#include "windows/common/model/TradeFlagColors.h"

#include <cstdint>

#include "protocol/DataRecords.h"
#include "settings/ColorScheme.h"

void GetTradeFlagColors(const CMsgTrade* pTrade, const CColorMap& colors, COLORREF* pText, COLORREF* pBack,
                        COLORREF crBack)
{
    if (!pTrade)
        return;
    // The upper four bits, read with their sign: 0x25 gives 2, 0xF0 gives -1 and so takes the
    // default case.
    const int position = static_cast<std::int8_t>(pTrade->flags) >> 4;
    COLORREF defaultBack = crBack;
    if (crBack == CLR_NONE)
        colors.Lookup(COLOR_DEFAULT_BACKGROUND, defaultBack);
    switch (position) {
    case 0:
        colors.Lookup(COLOR_ON_BID_PRINT_TEXT, *pText);
        *pBack = defaultBack;
        break;
    case 1:
        colors.Lookup(COLOR_ON_ASK_PRINT_TEXT, *pText);
        *pBack = defaultBack;
        break;
    // Prints outside the quote use white text on their own background, so crBack plays no part.
    case 2:
        *pText = 0xffffff;
        colors.Lookup(COLOR_BELOW_BID_PRINT_BACKGROUND, *pBack);
        break;
    case 3:
        *pText = 0xffffff;
        colors.Lookup(COLOR_ABOVE_ASK_PRINT_BACKGROUND, *pBack);
        break;
    default:
        colors.Lookup(COLOR_DEFAULT_TEXT, *pText);
        *pBack = defaultBack;
        break;
    }
}
