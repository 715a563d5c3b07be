#include "windows/indexarb/model/IndexArbRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "foundation/PriceText.h"
#include "marketdata/FormHelpers.h"
#include "marketdata/OrderVocabulary.h"
#include "platform/core/NumberRead.h"
#include "windows/indexarb/model/CNetExposureListItem.h"

namespace {
std::string Format(double value, bool useDecimals, int decimals)
{
    std::string text;
    FormatNumber(value, text, true, useDecimals, false, decimals, true);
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
    if (!item.m_bIndexRow)
        item.m_dRealizedPL += static_cast<double>(closed) * sign * (static_cast<double>(item.m_fAvgCost) - p);
    if (newPos == 0)
        item.m_fAvgCost = 0;
    else if (flip)
        item.m_fAvgCost = p;
    else if (!closing)
        item.m_fAvgCost = static_cast<float>((absPos * static_cast<double>(item.m_fAvgCost) + q * static_cast<double>(p)) /
                                             static_cast<double>(std::llabs(next)));
    item.m_nStockPosition = newPos;
    return true;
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

std::string BoxMoney(double value) { return Format(value, false, 4); }
std::string BoxMoneyB(double value) { return Format(value, true, 2); }
std::string BoxOneDecimal(double value) { return Format(value, true, 0); }
std::string BoxFourDecimals(double value) { return Format(value, true, 4); }
std::string BoxPrice(double value, int decimals) { return Format(value, true, decimals); }
