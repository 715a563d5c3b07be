#pragma once
// The personal stock sorter's value-to-text-and-colour rules: number formats, the colour pair of a
// value, of a Last cell and of a quote condition, which prints count, tick inference and the position
// figures. Pure functions; the window applies them under its lock.

#include <cstdint>
#include <string>
#include <string_view>

#include "marketdata/PrintRule.h"

namespace stocksorter {

// Price format: the "Price Precision" decimals, thousands grouped; "+" before positive values when
// `showPlus`. Exactly 0 gives "0".
std::string PriceText(double value, int decimals, bool showPlus = false);
// Money (P&L, P&L per share, an average of fills) with `decimals` decimals, rounded rather than cut.
std::string MoneyText(double value, int decimals);
// A whole number with thousands grouped ("0" for 0).
std::string WholeText(double value);
// A fixed number of decimals (VWAP 4, imbalance percentages 2), thousands grouped, no plus sign.
std::string DecimalsText(double value, int decimals);
// "%d x %d" of the two sizes in round lots (integer division by 100).
std::string BidAskSizeText(int32_t bidSize, int32_t askSize);
// The LastVol value: the size itself with Show Last Vol X 100, else the size in round lots.
int64_t LastVolValue(int32_t size, bool timesHundred);
// (value - base) / base x 100; 0 when base is 0.
double PercentFrom(double value, double base);

// The colour item of a shown value: Positive above 0, Negative below, Regular at 0.
int SignedItem(double value);

// The pair of a Last cell (before the flash rule): with Flash Last Print or Last Color Follow Tick on,
// Up Tick for tick 1 and Down Tick otherwise; else Down Tick at or below the bid (a bid of 0 never),
// Up Tick at or above the ask (an ask of 0 always), Regular between.
int LastItem(double price, double bid, double ask, int tick, bool flashOrFollow);
// A print at the same price in the same direction flashes: Flash Last Print on, the chosen background is
// the Up or Down Tick background and equals the cell's, and the new text is not empty and equals the
// cell's text.
bool RepeatsPrint(bool flashOn, bool chosenIsTick, uint32_t chosenBack, uint32_t cellBack, std::string_view text,
                  std::string_view cellText);

// The profile colour item behind a quote condition on one side, or -1 for the Regular background:
// "G" with a size of 0 -> 17, "B"(bid)/"A"(ask)/"H" -> 40, "C" -> 41, "E"(bid)/"F"(ask)/"U" -> 42,
// "N" -> 43, "O" -> 44, "W" -> 45.
int QuoteConditionItem(int32_t condition, bool bidSide, int32_t size);

// What a print does to a row.
using ::PrintUse;
// market: the header's market word (the reporting feed); extended: the session is outside regular
// hours; primaryOnly: "Display Last Print only from Primary Exchanges".
PrintUse ClassifyPrint(bool nasdaqSymbol, int32_t market, bool extended, bool primaryOnly, std::string_view exchange);

// A listed symbol's tick: the print's own when not 0, else 1 when the previous last is below the
// price, 2 when above, the row's current tick when equal.
int InferTick(int printTick, double previousLast, double price, int rowTick);

// P&L per share: open P&L / quantity, negated for a short position (so the size of the position
// divides); 0 when flat. Average price: amount / quantity; 0 when flat.
double PnlPerShare(double openPnl, int32_t quantity);
double AveragePrice(double amount, int32_t quantity);

}  // namespace stocksorter
