/*
 * Works out the pixel and text layout of a prints row as pure arithmetic with no shared state.
 * TradeListWidths gives the column widths, which a caller passes on to TradeTextPositions together
 * with the measured text widths.
 */
#include "windows/common/model/TradeListLayout.h"

#include <cstdio>

TRADE_COLUMN_WIDTHS TradeListWidths(int width, int proportionSet, bool showExchange, bool showTime,
                                    const TRADE_COLUMN_WIDTHS& current)
{
    const double w = width;
    // With neither flag set the third column gets no width: 200 pixels give 100, 80 and 0, and the
    // remaining tenth stays unused.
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

bool ValidTradeColumnPositions(const TRADE_COLUMN_POSITIONS& p)
{
    const int v[3] = {p.price, p.size, p.third};
    bool seen[3] = {false, false, false};
    for (int x : v) {
        // The range test comes first because x then indexes seen; a repeated position fails on its
        // second visit.
        if (x < 0 || x > 2 || seen[x])
            return false;
        seen[x] = true;
    }
    return true;
}

TRADE_TEXT_X TradeTextPositions(int left, const TRADE_COLUMN_WIDTHS& widths, int sb, int priceTextWidth,
                                int sizeTextWidth, int thirdTextWidth, int sizeReferenceWidth,
                                const TRADE_COLUMN_POSITIONS& positions)
{
    TRADE_TEXT_X out;
    // An invalid order falls back to the default 0, 1, 2, which keeps the columnAt writes below
    // inside the array.
    const TRADE_COLUMN_POSITIONS p = ValidTradeColumnPositions(positions) ? positions : TRADE_COLUMN_POSITIONS{};
    // Column k: its width, its text's width, the reference its centred text keeps, where x goes.
    const int width[3] = {widths.price, widths.size, widths.third};
    const int text[3] = {priceTextWidth, sizeTextWidth, thirdTextWidth};
    const int reference[3] = {0, sizeReferenceWidth, 0};
    int* const result[3] = {&out.price, &out.size, &out.third};
    int columnAt[3] = {0, 1, 2};
    // Inverts the mapping from column to position: price 2, size 0, third 1 give columnAt {1, 2,
    // 0}.
    columnAt[p.price] = 0;
    columnAt[p.size] = 1;
    columnAt[p.third] = 2;
    int x = left;
    for (int position = 0; position < 3; ++position) {
        const int c = columnAt[position];
        const int w = width[c];
        if (w <= 0)
            continue;
        const int t = text[c];
        if (position == 0) {
            *result[c] = x + 1;
        } else if (position == 1) {
            const int l = x + 1;
            const int r = x + w - 1 - sb / 2;
            const int s = reference[c];
            // The text is right-aligned in a centred box of width s, so sizes of different length
            // end at one edge. With l 101, r 171, s 30 and t 20 the box ends at 151 and the text
            // starts at 131.
            if (s > 0 && s >= t)
                *result[c] = r - (r - l - s) / 2 - t;
            else
                *result[c] = r - l > t ? r - t - (r - l - t) / 2 : r - t;
        } else {
            *result[c] = x + w - 1 - sb - t;
        }
        // A skipped column does not advance x, so the next one starts where it would have been;
        // its alignment still follows its position.
        x += w;
    }
    return out;
}
