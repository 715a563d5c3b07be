#include "windows/indexarb/model/IndexArbRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "foundation/PriceText.h"
#include "marketdata/FormHelpers.h"
#include "marketdata/OrderVocabulary.h"
#include "platform/core/NumberRead.h"
#include "protocol/OrderRecords.h"
#include "windows/indexarb/model/CNetExposureListItem.h"

namespace {
// The boxes show counts and worked-out basket values, not prices read back: every decimal is written.
std::string Format(double value, bool useDecimals, int decimals)
{
    std::string text;
    FormatNumberFixed(value, text, true, useDecimals, false, decimals, true);
    return text;
}

// Dollars and percentages: rounded to the cent, never cut (a gain of 60.00 summed in binary as
// 59.99999 reads 60.00).
std::string Money(double value, int decimals)
{
    std::string text;
    FormatMoney(value, text, decimals, false, true);
    return text;
}
}  // namespace

int32_t HeldShares(int64_t shares)
{
    return static_cast<int32_t>(std::clamp<int64_t>(shares, INT32_MIN, INT32_MAX));
}

int MarkMode(const std::string& text)
{
    if (strcasecmp(text.c_str(), "BID") == 0)
        return 0;
    if (strcasecmp(text.c_str(), "ASK") == 0)
        return 1;
    return 2;
}

bool ApplyFillToPosition(CNetExposureListItem& item, int side, int32_t q, float p)
{
    const int32_t pos = item.m_nStockPosition;
    int sign = 0;
    bool closing = false;
    switch (side) {
    case 1:
    case 4: sign = 1; closing = pos < 0; break;
    case 2:
    case 3: sign = -1; closing = pos > 0; break;
    default: return false;
    }
    // In 64 bits: the lowest position has no positive twin, and a fill may carry the position past the range.
    const int64_t absPos = std::llabs(static_cast<int64_t>(pos));
    const bool flip = closing && absPos < q;
    const int64_t next = pos + static_cast<int64_t>(sign) * q;
    const int32_t newPos = HeldShares(next);
    const int64_t closed = closing ? std::min<int64_t>(q, absPos) : 0;
    // Worked out from the prices as the decimals they stand for and the open shares' cost, not from the
    // float average: 1,000 shares times a float's error of a price is a cent or more.
    const double price = PriceValue(p);
    // An index leg's position is the basket's, set apart from its fills: its average is the float one.
    const bool exact = !item.m_bIndexRow && item.m_dCost != 0.0;
    const double average = pos == 0 ? 0.0
                           : exact  ? std::fabs(item.m_dCost / static_cast<double>(pos))
                                    : PriceValue(item.m_fAvgCost);
    if (!item.m_bIndexRow)
        item.m_dRealizedPL += static_cast<double>(closed) * sign * (average - price);
    double newAverage = average;
    if (newPos == 0)
        newAverage = 0;
    else if (flip)
        newAverage = price;
    else if (!closing)
        newAverage = (static_cast<double>(absPos) * average + static_cast<double>(q) * price) /
                     static_cast<double>(std::llabs(next));
    item.m_dCost = static_cast<double>(newPos) * newAverage;
    item.m_fAvgCost = static_cast<float>(newAverage);
    item.m_nStockPosition = newPos;
    return true;
}

double OpenPL(const CNetExposureListItem& item, double mark)
{
    const int32_t pos = item.m_nStockPosition;
    if (pos == 0)
        return 0.0;
    if (item.m_bIndexRow || item.m_dCost == 0.0)
        return pos * (mark - static_cast<double>(item.m_fAvgCost));
    return pos * mark - item.m_dCost;
}

int WaveSideOf(const CMsgExecution& execution)
{
    if (execution.side >= 1 && execution.side <= 5)
        return execution.side;
    return execution.positionSize > 0 ? 1 : 2;
}

int CarryDays(double spanDays)
{
    const double half = 0.5 / 86400.0;
    return static_cast<int>(spanDays + (spanDays < 0 ? -half : half));
}

double CarriedValue(double sum, double rate, int days, double ratio)
{
    if (ratio == 0)
        return 0;
    return (1 + rate * days / 360.0) * sum / ratio;
}

double RateFromText(const std::string& text)
{
    return ReadDouble(text) / 100.0;
}

float FillSlippage(int side, int32_t shares, float price, float reference)
{
    if (!(reference > 0))
        reference = price;
    if (std::fabs(reference) > 0.0001f && shares != 0)
        return static_cast<float>(SideSign(side)) * static_cast<float>(shares) * (price - reference);
    return 0;
}

std::string SlippageSource(const INDEX_ARB_SETTINGS& settings, int side)
{
    if (side == 1 || side == 4)
        return settings.slippageBuy;
    if (side == 2 || side == 3 || side == 5)
        return settings.slippageSell;
    return "NONE";
}

int WidePanelWidth(int width, bool show)
{
    return show ? (width + 4) * 3 / 2 : (2 * width) / 3 - 4;
}

double Percent(double part, double whole)
{
    if (!(whole > 0))
        return 0;
    return RoundToPowerOf10(100.0 * part / whole, -2);
}

std::string BoxMoney(double value) { return Money(value, 2); }
std::string BoxMoneyB(double value) { return Money(value, 2); }
std::string BoxMoneyIn(double value, int decimals) { return Money(value, decimals >= 1 && decimals <= 4 ? decimals : 1); }
std::string BoxOneDecimal(double value) { return Format(value, true, 0); }
std::string BoxFourDecimals(double value) { return Format(value, true, 4); }
std::string BoxPrice(double value, int decimals) { return Format(value, true, decimals); }
