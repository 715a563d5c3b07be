/*
 * Turns the comma-joined colour text into one optional pair per item and back, walking the text
 * once with a shared position.
 */
#include "windows/common/model/ColorPairText.h"

#include <cstdlib>

std::vector<std::optional<COLOR_PAIR>> ReadColorPairs(const std::string& text, int items)
{
    std::vector<std::optional<COLOR_PAIR>> pairs(static_cast<size_t>(items > 0 ? items : 0));
    if (text.empty())
        return pairs;
    size_t pos = 0;
    bool done = false;
    // Hands out the next field; the one without a comma after it is the last, and later calls
    // return false.
    auto next = [&](std::string& field) {
        if (done)
            return false;
        const size_t comma = text.find(',', pos);
        field = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (comma == std::string::npos)
            done = true;
        else
            pos = comma + 1;
        return true;
    };
    for (auto& pair : pairs) {
        std::string first, second;
        if (!next(first))
            break;
        // With "1,2,,5,6" and three items, item 0 gets 1 and 2, item 1 stays empty using one
        // field, item 2 gets 5 and 6.
        if (first.empty() || !next(second) || second.empty())
            continue;
        pair = COLOR_PAIR{static_cast<COLORREF>(std::atol(first.c_str())), static_cast<COLORREF>(std::atol(second.c_str()))};
    }
    return pairs;
}

std::string FormatColorPair(const COLOR_PAIR& pair)
{
    return std::to_string(pair.text) + "," + std::to_string(pair.back);
}
