#include "windows/common/model/TradeListLayout.h"

#include <cstdio>

TRADE_COLUMN_WIDTHS TradeListWidths(int width, int proportionSet, bool showExchange, bool showTime,
                                    const TRADE_COLUMN_WIDTHS& current)
{
    const double w = width;
    if (!showExchange && !showTime)
        return {static_cast<int>(w * 0.5), static_cast<int>(w * 0.4), 0};
    if (proportionSet == 0)
        return {static_cast<int>(w * 0.382), static_cast<int>(w * 0.2818), static_cast<int>(w * 0.3212)};
    if (proportionSet == 1)
        return {static_cast<int>(w * 0.342), static_cast<int>(w * 0.3418), static_cast<int>(w * 0.3012)};
    return current;
}

std::string TradeSizeText(int32_t size)
{
    char text[32];
    if (size < 10)
        std::snprintf(text, sizeof(text), "0.0%d", size);
    else if (size < 100)
        std::snprintf(text, sizeof(text), "0.%d", size);
    else
        std::snprintf(text, sizeof(text), "%d", size / 100);
    return text;
}

TRADE_TEXT_X TradeTextPositions(int left, const TRADE_COLUMN_WIDTHS& widths, int sb, int /*priceTextWidth*/,
                                int sizeTextWidth, int thirdTextWidth, int sizeReferenceWidth)
{
    TRADE_TEXT_X out;
    int x = left;
    if (widths.price > 0) {
        out.price = x + 1;
        x += widths.price;
    }
    if (widths.size > 0) {
        const int l = x + 1;
        const int r = x + widths.size - 1 - sb / 2;
        const int t = sizeTextWidth;
        const int s = sizeReferenceWidth;
        if (s >= t)
            out.size = r - (r - l - s) / 2 - t;
        else
            out.size = r - l > t ? r - t - (r - l - t) / 2 : r - t;
        x += widths.size;
    }
    if (widths.third > 0) {
        const int r = x + widths.third - 1 - sb;
        out.third = r - thirdTextWidth;
    }
    return out;
}
