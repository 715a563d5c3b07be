#pragma once
// Cell texts of the trader view's Orders, Executions and Locates pages, shared by the pages and their
// tests: side names, the Contra column, prices, sizes and the clock.

#include <cstdint>
#include <string>

#include "foundation/ClockText.h"
#include "protocol/OrderRecords.h"

// 1 "BUY", 2 "SELL", 3 "SHORT", 4 "COVER"; any other code gives an empty text.
std::string TraderSideText(int32_t side);
// An order's route: "HUNT" for destination 0, "Direct+" for the Direct+ flag, else the feed name.
std::string OrderContraText(const CMsgOrder& order);
// A fill's venue: "Direct+" for the flag, "CORR" for market 75, "POS" for 40, else the feed name.
std::string ExecutionContraText(const CMsgExecution& execution);
// 2 or 4 decimals with thousands separators.
std::string TraderPriceText(double price, bool fourDecimals);
// "MKT" for 0, else as TraderPriceText.
std::string OrderPriceText(double price, bool fourDecimals);
// "0" for 0, else the whole number with thousands separators.
std::string TraderCountText(int64_t count);
