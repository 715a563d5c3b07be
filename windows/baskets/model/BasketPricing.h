#pragma once
// The pricing rules of the basket rows: which price a row starts from, how the adjustment is added
// (absolute or in percent, rounded up to the cent) and which order types carry which price.

#include <string>

namespace basket {

// The "Use Real Time Prices" options and the "%" check, as the window holds them.
struct PRICE_OPTIONS {
    bool realTime = false;
    bool bidAsk = false;
    bool last = false;
    bool close = false;
    bool open = false;
    bool average = false;
    bool percent = false;

    bool operator==(const PRICE_OPTIONS&) const = default;
};

// The base of a row's price; the first matching source wins (several may be set from stored
// options): Last, Close, Open, Average, else the side rule (Bid/Ask, or real-time prices off).
enum class PriceSource { Last, Close, Open, Average, SideRule };
PriceSource RowPriceSource(const PRICE_OPTIONS& options);

// The side rule: "Basket Passive Style" on puts a row whose side is exactly "BUY" on the bid and
// every other row on the ask; off, the other way round.
float SideRulePrice(const std::string& side, float bid, float ask, bool passiveStyle);
// The same choice between two cell texts.
const std::string& SideRuleText(const std::string& side, const std::string& bid, const std::string& ask,
                                bool passiveStyle);

// A zero adjustment leaves the price as it is; otherwise price + adjustment (or, in percent, the
// price moved by that percentage and rounded up to the cent); a negative result becomes 0.
float ApplyAdjustment(float price, float adjustment, bool percent);
// p + 0.0049 held as a float, printed with two decimals and read back: 10.0333 -> 10.04.
float RoundUpToCent(float price);

// "Limit", "Hunt Limit" and "Direct+" carry a limit price; "Stop Market" a stop (exact texts).
bool IsLimitType(const std::string& type);
bool IsStopType(const std::string& type);
// By order type code: Limit 2, Direct+ 14, Hunt Limit 105 use the limit box; Stop Market 3 the stop.
bool CodeTakesLimit(int orderType);
bool CodeTakesStop(int orderType);

}  // namespace basket
