/*
 * Builds the texts of one indications row from its bid, ask and close. Prices go through
 * FormatNumber, while worked-out figures go through FormatNumberFixed, which writes every decimal.
 * The two raw differences are returned beside the texts so that the caller can colour by sign
 * without parsing them.
 */
#include "windows/scanners/model/IndicationText.h"

#include "foundation/PriceText.h"

std::string IndicationPriceText(double value, int decimals, bool showPlus)
{
    std::string text;
    FormatNumber(value, text, true, true, showPlus, decimals, true);
    return text;
}

namespace {

// Changes, percentages and the spread are worked out, not prices read back: every decimal is written.
std::string FigureText(double value, int decimals, bool showPlus = false)
{
    std::string text;
    FormatNumberFixed(value, text, true, true, showPlus, decimals, true);
    return text;
}

}  // namespace

std::string IndicationWholeText(int64_t value)
{
    std::string text;
    FormatNumber(static_cast<double>(value), text, false, false, false, 0, true);
    return text;
}

INDICATION_TEXTS MakeIndicationTexts(float bid, float ask, float close, int decimals)
{
    INDICATION_TEXTS t;
    // The differences come first because the percentages are built on them: bid 10.5 against close
    // 10 gives 0.5 and then 5.
    t.bidDifference = bid - close;
    t.askDifference = ask - close;
    // A close of 0 would divide by zero, so the percentage is 0; the difference is still taken and
    // then equals the bid itself.
    const float bidPercent = close == 0 ? 0.0f : t.bidDifference / close * 100.0f;
    const float askPercent = close == 0 ? 0.0f : t.askDifference / close * 100.0f;
    const float spread = ask - bid;
    t.bid = IndicationPriceText(bid, decimals);
    t.ask = IndicationPriceText(ask, decimals);
    t.close = IndicationPriceText(close, decimals);
    t.bidChange = FigureText(t.bidDifference, decimals, true);
    t.askChange = FigureText(t.askDifference, decimals, true);
    t.bidPercent = FigureText(bidPercent, decimals, true);
    t.askPercent = FigureText(askPercent, decimals, true);
    // The spread is written without a plus sign, unlike the changes and percentages above.
    t.spread = FigureText(spread, decimals);
    return t;
}
