/*
 * Chooses profit colours and formats amounts, with worked-out money going through FormatMoney and
 * shares and quoted prices through FormatNumber.
 */
#include "windows/blotters/model/ProfitText.h"

#include "foundation/PriceText.h"

COLORREF ProfitColor(double value)
{
    // The band around 0 keeps tiny floating-point remainders from being coloured as a gain or
    // loss.
    if (value > 0.00001)
        return kProfitAboveColor;
    if (value < -0.00001)
        return kProfitBelowColor;
    return kProfitZeroColor;
}

std::string MoneyText(double value)
{
    std::string text;
    FormatMoney(value, text, 2, false, true);
    return "$ " + text;
}

std::string ShareText(double shares)
{
    std::string text;
    FormatNumber(shares, text, false, false, false, 0, true);
    return text;
}

std::string ProfitPerShareText(double value, bool fraction)
{
    std::string text;
    // Rounded, 0.12346 reads 0.1235; PriceText cuts it to 0.1234.
    FormatMoney(value, text, fraction ? 1 : 4, false, true);
    return text;
}

std::string PriceText(double price, bool fraction)
{
    std::string text;
    FormatNumber(price, text, true, true, false, fraction ? 1 : 4, true);
    return text;
}
