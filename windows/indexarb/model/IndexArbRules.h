#pragma once
// The arithmetic of the index arbitrage window, free of lists and locks: position accounting of one
// fill, price sides from the settings texts, carry days, fair value, fill slippage, the Orders group's
// widths, percentages and the number texts of the value boxes.

#include <cstdint>
#include <string>

class CNetExposureListItem;
struct CMsgExecution;

// The settings the window's accounting reads (profile texts), copied on the interface thread.
struct INDEX_ARB_SETTINGS {
    std::string plCalcBuy = "ASK";
    std::string plCalcSell = "BID";
    std::string slippageBuy = "ASK";
    std::string slippageSell = "BID";
    std::string carrySell = "0";
    std::string carryBuy = "0";
    int priceDecimals = 2;   // the profile's "Price Precision"
};

// A share count worked out in 64 bits, held within the 32-bit range the rows keep: the server's order
// and execution records may carry any values, and a sum past the range must not wrap to the other sign.
int32_t HeldShares(int64_t shares);

// "BID" 0, "ASK" 1 (any case), anything else 2 (last).
int MarkMode(const std::string& text);

// One fill into a leg's traded position and average price (realised P/L only for stock legs). Sides 1
// and 4 buy, 2 and 3 sell; false (nothing changed) for any other side.
bool ApplyFillToPosition(CNetExposureListItem& item, int side, int32_t shares, float price);
// The side a wave row takes from a fill of the wave that makes it: the fill's side (1 to 5); only a fill
// without one falls back on its position (above 0 BUY, else SELL).
int WaveSideOf(const CMsgExecution& execution);
// The open P/L of a leg's traded position marked at `mark`: position x mark - the open shares' cost.
double OpenPL(const CNetExposureListItem& item, double mark);

// Whole days of a span given in days: moved half a second away from zero, truncated toward zero.
int CarryDays(double spanDays);
// (1 + rate x days / 360) x sum / ratio; 0 for a ratio of 0.
double CarriedValue(double sum, double rate, int days, double ratio);
// A percent rate text ("2.5") as a fraction (0.025).
double RateFromText(const std::string& text);

// The slippage of a fill against a recorded reference (not above 0: none recorded, the fill price
// counts): SideSign(side) x shares x (price - reference), 0 when the reference is about 0 or shares 0.
float FillSlippage(int side, int32_t shares, float price, float reference);
// The slippage source of a side: the settings text for sides 1, 4 (buy) or 2, 3, 5 (sell), else "NONE".
std::string SlippageSource(const INDEX_ARB_SETTINGS& settings, int side);

// The Orders group's width after showing (wider) or hiding (narrower) the "Custom" button.
int WidePanelWidth(int width, bool show);

// 100 x part / whole rounded half away from zero to 2 decimals; 0 when whole is not above 0.
double Percent(double part, double whole);

// Value box texts: set A (two decimals), B (two), C (one), D (four), all with thousands separators.
// Money (sets A and B) is rounded to the cent; counts and prices are cut as every price is.
std::string BoxMoney(double value);       // set A
std::string BoxMoneyB(double value);      // set B
std::string BoxOneDecimal(double value);  // set C
std::string BoxFourDecimals(double value);// set D
std::string BoxPrice(double value, int decimals);   // the user's price decimals
std::string BoxMoneyIn(double value, int decimals); // dollars to the user's price decimals, rounded
