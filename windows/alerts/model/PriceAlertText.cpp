/*
 * Converts alert prices between cells and numbers, and keeps a cover order's side and price in
 * line with the levels of its alert. A level of 0 means not set throughout.
 */
#include "windows/alerts/model/PriceAlertText.h"

#include <cstdio>

#include "foundation/PriceText.h"
#include "platform/core/NumberRead.h"

std::string AlertPriceText(float price, int decimals)
{
    if (price == 0)
        return "0";
    std::string text;
    FormatNumber(price, text, true, true, false, decimals, true);
    return text;
}

float ReadAlertPrice(const std::string& text)
{
    std::string plain;
    for (char c : text)
        if (c != ',')
            plain += c;
    return plain.empty() ? 0.0f : static_cast<float>(ReadDouble(plain));
}

// With both levels set the result is 1, the same as with only an above level.
int CoverOrderSide(float below, float above) { return above == 0 && below != 0 ? 2 : 1; }

void PriceCoverOrder(CMsgOrder& order, float below, float above, float payThru)
{
    // Both prices are cleared first, so a price from an earlier type or level cannot linger in the
    // field this type leaves unused.
    order.price = 0;
    order.stopPrice = 0;
    // With payThru 0.05, a sell under a below level of 20.00 gets 19.95 and a buy over an above
    // level of 25.00 gets 25.05.
    const float price = order.side == 2 ? below - payThru : above + payThru;
    if (order.orderType == 2)
        order.price = price;
    else if (order.orderType == 3)
        order.stopPrice = price;
}

int FollowMovedLevel(CMsgOrder& order, float change)
{
    switch (order.orderType) {
    case 2: case 14: case 105:
        order.price += change;
        return 1;
    case 3:
        order.stopPrice += change;
        return 2;
    default:
        return 0;
    }
}

int ComparePriceAlertTexts(int columnId, const std::string& first, const std::string& second)
{
    // Compared as text, "9.50" would sort after "10.00".
    if (columnId == 1 || columnId == 2) {
        const float a = ReadAlertPrice(first);
        const float b = ReadAlertPrice(second);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    const int c = first.compare(second);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
