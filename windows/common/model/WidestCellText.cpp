#include "windows/common/model/WidestCellText.h"

#include <array>
#include <utility>

std::string_view WidestCellText(std::string_view title)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kWidest = {{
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
    }};
    for (const auto& [name, widest] : kWidest)
        if (name == title)
            return widest;
    return {};
}
