// The basket rows that "Buy/Sell to Basket..." makes from the trader view's selected rows.

#include <gtest/gtest.h>

#include "windows/blotters/model/TraderBasketRows.h"

namespace {
// Joins basket rows into one string, so a single comparison covers symbols, sides, quantities and
// row order. The tests run TraderBasketRows on positions, then on orders.
std::string Text(const std::vector<TRADER_BASKET_ROW>& rows)
{
    std::string out;
    for (const TRADER_BASKET_ROW& r : rows)
        out += r.symbol + " " + r.side + " " + r.quantity + ";";
    return out;
}
}  // namespace

TEST(TraderBasketRows, PositionsAreReversed)
{
    // The quantity loses its sign and separator, and closed or nameless rows are left out.
    EXPECT_EQ(Text(TraderBasketRows({{"IBM", "Long", "300"}, {"GE", "short", "-1,100"}, {"T", "Closed", "0"},
                                     {"", "Long", "100"}},
                                    true)),
              "IBM SELL 300;GE BUY 1100;");
}

TEST(TraderBasketRows, OrdersAreNettedBySymbol)
{
    EXPECT_EQ(Text(TraderBasketRows({{"IBM", "BUY", "300"}, {"IBM", "SELL", "100"}}, false)), "IBM SELL 200;");
    EXPECT_EQ(Text(TraderBasketRows({{"IBM", "BUY", "100"}, {"IBM", "sell", "100"}}, false)), "")
        << "combined sizes of 0 add nothing";
    // SHORT counts as a sale and COVER as a purchase, each then reversed; an unknown side adds
    // nothing.
    EXPECT_EQ(Text(TraderBasketRows({{"GE", "SHORT", "1,000"}, {"IBM", "COVER", "100"}, {"T", "X", "5"}}, false)),
              "GE BUY 1000;IBM SELL 100;");
}
