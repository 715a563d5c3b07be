// The colours of a print by its position against the quote (the high nibble of the trade's flag byte).

#include "protocol/DataRecords.h"
#include "settings/ColorScheme.h"
#include "windows/common/model/TradeFlagColors.h"

#include <gtest/gtest.h>

namespace {

TEST(TradeFlagColors, ByPositionAgainstTheQuote)
{
    CColorMap colors;
    BuildColorScheme(COLOR_SCHEME_PRO, colors);
    COLORREF onBid = 0, below = 0, defText = 0, defBack = 0;
    colors.Lookup(COLOR_ON_BID_PRINT_TEXT, onBid);
    colors.Lookup(COLOR_BELOW_BID_PRINT_BACKGROUND, below);
    colors.Lookup(COLOR_DEFAULT_TEXT, defText);
    colors.Lookup(COLOR_DEFAULT_BACKGROUND, defBack);
    struct Case {
        uint8_t flags;
        COLORREF crBack;
        COLORREF text, back;
    } cases[] = {
        {0x05, 0x111111, onBid, 0x111111},
        {0x25, 0x111111, 0xffffff, below},
        {0x90, 0x111111, defText, 0x111111},  // 9 reads as negative: the default text
        {0x00, CLR_NONE, onBid, defBack},
    };
    for (const Case& c : cases) {
        CMsgTrade trade;
        trade.flags = c.flags;
        COLORREF text = 1, back = 1;
        GetTradeFlagColors(&trade, colors, &text, &back, c.crBack);
        EXPECT_EQ(text, c.text) << int(c.flags);
        EXPECT_EQ(back, c.back) << int(c.flags);
    }
}

}  // namespace
