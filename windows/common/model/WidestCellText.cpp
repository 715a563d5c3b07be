#include "windows/common/model/WidestCellText.h"

#include <array>
#include <utility>

std::string_view WidestCellText(std::string_view title)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 35> kWidest = {{
        {"Last", "999.99"},
        {"Bid", "999.99"},
        {"Ask", "999.99"},
        {"Price", "999.99"},
        {"High", "999.99"},
        {"Low", "999.99"},
        {"Close", "999.99"},
        {"Open", "999.99"},
        {"Stop", "999.99"},
        {"Size", "99,999"},
        {"Volume", "9,999,999"},
        {"Time", "16:20:25"},
        {"Symbol", "GOOGL"},
        {"Series", "MSFT JAN09 32.5"},
        // An order's or a position's side: "COVER" is the widest of the sides and "Closed".
        {"Side", "COVER"},
        // A halt and its reason; the previous status is the status and the reason together.
        {"Prev Status", "Trading Halt - News dissemination"},
        {"Curr Status", "No open/no resume"},
        {"Halt Condition", "News dissemination"},
        // The trader view's pages: sizes and prices of orders and positions, money to the cent.
        {"Exec Size", "99,999"},
        {"Exec Price", "999.99"},
        {"Stop Price", "999.99"},
        {"Order Time", "16:20:25"},
        {"Pos Size", "-99,999"},
        {"Trade P&L", "-99,999.99"},
        {"Total P&L", "-99,999.99"},
        {"Price Delta", "-99.99"},
        {"$ Open P&L", "-99,999.99"},
        {"$ Closed P&L", "-99,999.99"},
        {"$ Total P&L", "-99,999.99"},
        {"$ Used", "9,999,999.99"},
        {"Total Shares", "99,999"},
        {"Average Buy", "999.99"},
        {"Average Sell", "999.99"},
        {"Total Buy", "99,999"},
        {"Total Sell", "99,999"},
    }};
    for (const auto& [name, widest] : kWidest)
        if (name == title)
            return widest;
    return {};
}
