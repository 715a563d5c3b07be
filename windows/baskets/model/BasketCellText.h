#pragma once
// Texts and colour tones of the basket order entry cells, by column rule. Prices use the shared
// formatter with "Price Precision" decimals and thousands separators; every zero shows "0".

#include <cstdint>
#include <string>

namespace basket {

// Which pair of grid colours a cell takes: normal (1, 2), up (5, 6) or down (7, 8).
enum class CellTone { Normal, Up, Down };

std::string PriceText(double value, int precision);
// Money (P&L, P&L per share, an average of fills) with `precision` decimals, rounded rather than cut; "0"
// when it rounds to zero.
std::string MoneyText(double value, int precision);
// Integer with thousands separators, "0" for zero.
std::string CountText(int64_t value);
// Size and Reserve cells: a text without a comma whose value is above 999 is regrouped ("1500" ->
// "1,500"); anything else stays as given.
std::string RegroupSizeText(const std::string& text);
// The number in a Size or Reserve text (commas ignored); 0 when it holds none.
int64_t ReadCount(const std::string& text);
// A cell or box text read as a price (commas ignored); 0 when it holds none.
double ReadPrice(const std::string& text);
// Price Adjust: magnitudes below 0.0001 show as 0.
std::string AdjustText(double value, int precision);
// LastVol: the trade size in round lots ("%d" of size / 100), "0" for zero.
std::string LastVolText(int64_t size);
// % Imbalance: quantity / base x 100 with two decimals; "0" when the base is 0.
std::string PercentImbalanceText(double quantity, double base);

// Last against the quote: down when last <= bid; up when bid < last and last >= ask.
CellTone LastTone(float last, float bid, float ask);
CellTone SignTone(double value);
// Up for "BUY" and "COVER", down for every other side text.
CellTone SideTone(const std::string& side);

// Whether a trade reaches the basket rows. Primary-only off: every market centre but "ADF"; on:
// listed symbols take trades only from "NYS" or "AMX" (NASDAQ symbols take all).
bool TakesTrade(bool primaryOnly, bool listedSymbol, const std::string& marketCentre);

}  // namespace basket
