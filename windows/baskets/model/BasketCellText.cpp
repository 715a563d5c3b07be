/*
 * Converts between numbers and the texts of grid cells, and picks each cell's tone. The writers
 * build on shared formatters and handle zero themselves where a plain "0" is wanted. The readers
 * strip commas first, so they accept what the writers produce.
 */
#include "windows/baskets/model/BasketCellText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/PriceText.h"
#include "marketdata/PrintRule.h"

namespace basket {

namespace {
std::string WithoutCommas(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != ',')
            plain += c;
    return plain;
}
}  // namespace

std::string PriceText(double value, int precision)
{
    if (value == 0)
        return "0";
    std::string text;
    FormatNumber(value, text, true, true, false, precision, true);
    return text;
}

std::string MoneyText(double value, int precision)
{
    std::string text;
    FormatMoney(value, text, precision, false, true);
    return text;
}

std::string CountText(int64_t value)
{
    if (value == 0)
        return "0";
    std::string text;
    FormatNumber(static_cast<double>(value), text, false, false, false, 0, true);
    return text;
}

// A text that already has a comma is taken as grouped and is not checked further.
std::string RegroupSizeText(const std::string& text)
{
    if (text.find(',') != std::string::npos)
        return text;
    if (std::atoll(text.c_str()) <= 999)
        return text;
    return FormatThousands(text);
}

// The commas must go first because atoll stops at the first one: "1,500" would read as 1.
int64_t ReadCount(const std::string& text) { return std::atoll(WithoutCommas(text).c_str()); }

double ReadPrice(const std::string& text) { return std::atof(WithoutCommas(text).c_str()); }

std::string AdjustText(double value, int precision)
{
    // Setting the value to exactly 0 lets PriceText return its plain "0", so -0.00005 shows no
    // sign or decimals.
    if (std::fabs(value) < 0.0001)
        value = 0;
    return PriceText(value, precision);
}

std::string LastVolText(int64_t size)
{
    // Integer division drops the odd part: 250 gives 2 lots, and 99 gives "0".
    const int64_t lots = size / 100;
    if (lots == 0)
        return "0";
    char text[32];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(lots));
    return text;
}

std::string PercentImbalanceText(double quantity, double base)
{
    if (base == 0)
        return "0";
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", quantity / base * 100.0);
    return text;
}

// The bid is tested first, so with bid, ask and last all at 10 the tone is Down.
CellTone LastTone(float last, float bid, float ask)
{
    if (last <= bid)
        return CellTone::Down;
    if (last >= ask)
        return CellTone::Up;
    return CellTone::Normal;
}

CellTone SignTone(double value)
{
    if (value > 0)
        return CellTone::Up;
    if (value < 0)
        return CellTone::Down;
    return CellTone::Normal;
}

// The match is exact and case-sensitive, so "Buy" gets the Down tone.
CellTone SideTone(const std::string& side)
{
    return side == "BUY" || side == "COVER" ? CellTone::Up : CellTone::Down;
}

bool TakesTrade(bool primaryOnly, bool listedSymbol, const std::string& marketCentre)
{
    // The basket rule looks at neither the feed nor the hour.
    return PrintCounts({!listedSymbol, marketCentre, 0, primaryOnly, false}, kBasketPrints);
}

}  // namespace basket
