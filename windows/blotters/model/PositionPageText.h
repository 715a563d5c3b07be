#pragma once
// The trader view Positions page's row keys, cell texts, value colours and the small arithmetic
// behind them (execution totals, averages, market-on-close sums). No grid: the page hands in texts
// and records and writes what comes back.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/OrderRecords.h"

// Row keys. A position row is keyed by its symbol; its orders hang under a group key, the symbol and
// "_" (a symbol longer than four characters: its first three characters and "~_"); an order row is
// the group key followed by the order's OrdID.
std::string PositionGroupKey(std::string_view symbol);
std::string PositionOrderKey(std::string_view symbol, int32_t orderId);
// The part of a key before its first "_" (the whole key when it has none).
std::string PositionKeyStock(std::string_view key);
// The key up to and including its first "_" (empty when it has none).
std::string PositionKeyGroup(std::string_view key);
// A key with "_" that does not end with it.
bool IsPositionOrderKey(std::string_view key);
// The number after an order key's "_"; 0 when there is none.
int32_t PositionKeyOrderId(std::string_view key);

// An order row's Side text: the side name, "_" and the destination's name, a name longer than four
// cut to three characters and "~" (SELL_ARCA, BUY_Dir~). "ORDERS" and an empty name stay as they are.
std::string PositionSideText(std::string_view side, std::string_view feedName);

// Cell numbers: integers with thousands commas, prices with 2 or 4 decimals (cut), dollars with 2
// (rounded to the cent), zero written "0".
std::string PositionIntText(double value);
std::string PositionPriceText(double value, bool fourDecimals);
std::string PositionMoneyText(double value);
// An average of fills: worked out, not quoted, so rounded to the shown decimals rather than cut.
std::string PositionAverageText(double value, bool fourDecimals);
// A cell's integer ("1,200" -> 1200, "-200" -> -200); text that holds no number reads 0.
int64_t PositionCellInt(std::string_view text);
// A cell's number with the commas dropped; 0 for no number.
double PositionCellNumber(std::string_view text);

// The colour items the page paints with.
enum class PositionColor { None, Buy, Sell, Flat, Long, Short, PosShortOrder };
// Long above 0, Short below 0, Flat at 0.
PositionColor ValueColor(double value);
// The same for money: by the value truncated to an integer, so -1 < value < 1 is Flat.
PositionColor MoneyColor(double value);
// An order or group row's colour from its side text ("BUY"/"COVER" Buy, "SELL" Sell, "SHORT" Pos Short
// Order, "ORDERS" Flat, else none).
PositionColor OrderRowColor(std::string_view sideText);
// A totals cell's colour: 0 Flat, positive Long (buy columns) or Short (sell columns), negative Short.
PositionColor TotalsColor(std::string_view text, bool buySide);

// The Price Delta cell of an open row: the received text as it is, or the open P&L per share
// (m = 100 for options); a "-0.00" text reads "0" in Flat colours.
struct PRICE_DELTA {
    std::string text;
    double value = 0;    // what the colour is chosen by
    bool flat = false;   // shown "0" after a negative zero: Flat colours
};
PRICE_DELTA PositionPriceDelta(std::string_view receivedText, double openPnl, int32_t shares, bool option,
                               bool fourDecimals);

// A new weighted average after `shares` at `price` join `total` shares at `average`. With no shares at
// all the stored average stays.
float PositionAverage(int64_t total, float average, int32_t shares, float price);

// Market-on-close shares: market orders (type 1) with time in force 99998, SELL and SHORT negative.
bool IsMocOrder(const CMsgOrder& order);
std::map<std::string, int32_t, std::less<>> PositionMocMap(const std::vector<CMsgOrder>& orders);
int32_t PositionMocShares(const std::vector<CMsgOrder>& orders, std::string_view symbol);

// The Side text of a position row from its shares.
const char* PositionSideName(int64_t shares);
