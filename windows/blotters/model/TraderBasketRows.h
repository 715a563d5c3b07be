#pragma once
// "Buy/Sell to Basket..." of the trader view's pages: the basket rows that reverse the selected rows.
// On the Positions page a short position is bought back and a long one sold, each with its size; on
// the Orders page the orders of a symbol are netted (buys and covers count positive, sells and shorts
// negative) and a symbol whose net is not 0 is sold (positive) or bought (negative).

#include <cstdint>
#include <string>
#include <vector>

struct TRADER_BASKET_INPUT {
    std::string symbol;
    std::string side;  // as the page shows it (case ignored)
    std::string size;  // may hold commas and a sign
};

struct TRADER_BASKET_ROW {
    std::string symbol;
    std::string side;      // "BUY" or "SELL"
    std::string quantity;  // decimal, no sign
};

// Rows in the order their symbols were first met.
std::vector<TRADER_BASKET_ROW> TraderBasketRows(const std::vector<TRADER_BASKET_INPUT>& selected, bool positionsPage);
