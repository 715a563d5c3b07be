/*
 * Turns quote, print and position values into the texts and colour items of the sorter's cells.
 * The functions keep no state, so the caller passes in what a row already shows, such as its tick,
 * its background or its text. Colours are returned as item numbers rather than colour values,
 * which leaves the scheme to the caller.
 */
#include "windows/sorters/model/StockSorterText.h"

#include <cstdio>

#include "foundation/PriceText.h"
#include "protocol/NameTables.h"
#include "windows/sorters/model/StockSorterColumns.h"

namespace stocksorter {

std::string PriceText(double value, int decimals, bool showPlus)
{
    std::string text;
    FormatNumber(value, text, true, true, showPlus, decimals, true);
    return text;
}

std::string MoneyText(double value, int decimals)
{
    std::string text;
    FormatMoney(value, text, decimals, false, true);
    return text;
}

std::string WholeText(double value)
{
    std::string text;
    FormatNumber(value, text, false, false, false, 0, true);
    return text;
}

std::string DecimalsText(double value, int decimals)
{
    std::string text;
    FormatNumber(value, text, true, true, false, decimals, true);
    return text;
}

std::string BidAskSizeText(int32_t bidSize, int32_t askSize)
{
    char buffer[32];
    // Odd lots are cut: 250 and 99 give "2 x 0". Two sizes of nine characters at most, the " x "
    // and the terminator fit in the 32 bytes.
    std::snprintf(buffer, sizeof buffer, "%d x %d", bidSize / 100, askSize / 100);
    return buffer;
}

int64_t LastVolValue(int32_t size, bool timesHundred) { return timesHundred ? size : size / 100; }

double PercentFrom(double value, double base) { return base == 0 ? 0.0 : (value - base) / base * 100.0; }

int SignedItem(double value) { return value > 0 ? kPositive : value < 0 ? kNegative : kRegular; }

int LastItem(double price, double bid, double ask, int tick, bool flashOrFollow)
{
    if (flashOrFollow)
        return tick == 1 ? kUpTick : kDownTick;
    // The bid is tested first, so with bid and ask both at 10.00 a price of 10.00 gives Down Tick.
    if (price <= bid)
        return kDownTick;
    if (price >= ask)
        return kUpTick;
    return kRegular;
}

bool RepeatsPrint(bool flashOn, bool chosenIsTick, uint32_t chosenBack, uint32_t cellBack, std::string_view text,
                  std::string_view cellText)
{
    return flashOn && chosenIsTick && chosenBack == cellBack && !text.empty() && text == cellText;
}

int QuoteConditionItem(int32_t condition, bool bidSide, int32_t size)
{
    switch (condition) {
    case 'G':
        // The size matters for this condition alone; with any other size it falls back to -1.
        return size == 0 ? 17 : -1;
    case 'B':
        return bidSide ? 40 : -1;
    case 'A':
        return bidSide ? -1 : 40;
    case 'H':
        return 40;
    case 'C':
        return 41;
    case 'E':
        return bidSide ? 42 : -1;
    case 'F':
        return bidSide ? -1 : 42;
    case 'U':
        return 42;
    case 'N':
        return 43;
    case 'O':
        return 44;
    case 'W':
        return 45;
    default:
        return -1;
    }
}

PrintUse ClassifyPrint(bool nasdaqSymbol, int32_t market, bool extended, bool primaryOnly, std::string_view exchange)
{
    return UseOfPrint({nasdaqSymbol, exchange, market, primaryOnly, extended}, kStockSorterPrints);
}

int InferTick(int printTick, double previousLast, double price, int rowTick)
{
    // The print's own tick wins over the price comparison. Without one, a move from 25.10 to 25.12
    // gives 1, and an equal price keeps the row's tick.
    if (printTick != 0)
        return printTick;
    if (previousLast < price)
        return 1;
    if (previousLast > price)
        return 2;
    return rowTick;
}

double PnlPerShare(double openPnl, int32_t quantity)
{
    if (quantity == 0)
        return 0;
    const double perShare = openPnl / quantity;
    // The division used the signed quantity: an open P&L of 300 on -200 shares gives -1.5, and the
    // negation makes it 1.5, so a gain stays positive on a short position.
    return quantity < 0 ? -perShare : perShare;
}

// The signs cancel when both are negative: -5000 / -100 is 50.
double AveragePrice(double amount, int32_t quantity) { return quantity == 0 ? 0.0 : amount / quantity; }

}  // namespace stocksorter
