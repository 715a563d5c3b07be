/*
 * Turns imbalance figures into cell texts through the shared number formatter. Zero is answered
 * before formatting, so it reads "0" without decimals.
 */
#include "windows/scanners/model/ImbalanceText.h"

#include <algorithm>

#include "foundation/PriceText.h"

std::string ImbalanceWholeText(int64_t value)
{
    if (value == 0)
        return "0";
    std::string text;
    FormatNumber(static_cast<double>(value), text, false, false, false, 0, true);
    return text;
}

double ImbalancePercent(int32_t imbalance, int32_t volume)
{
    return volume == 0 ? 0.0 : static_cast<double>(imbalance) / volume * 100.0;
}

std::string ImbalancePercentText(int32_t imbalance, int32_t volume)
{
    const double percent = ImbalancePercent(imbalance, volume);
    // Covers both an imbalance of 0 and a volume of 0, for which ImbalancePercent returns 0.
    if (percent == 0)
        return "0";
    std::string text;
    FormatNumber(percent, text, true, true, false, 2, true);
    // Small shares round away: 1 of 1000000 is 0.0001 percent, formats as "0.00" and becomes "0".
    return text == "0.00" || text == "-0.00" ? "0" : text;
}

std::string ImbalancePriceText(double price, int precision)
{
    if (price == 0)
        return "0";
    std::string text;
    // A precision outside 2 to 4 is pulled to the nearer end, so 0 gives 2 and 6 gives 4.
    FormatNumber(price, text, true, true, false, std::clamp(precision, 2, 4), true);
    return text;
}
