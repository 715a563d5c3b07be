/*
 * Turns the rows of a Trailing Stops list into strings and back, and orders two cells of the
 * window for sorting.
 */
#include "windows/alerts/model/TrailingStopText.h"

#include <algorithm>

#include "foundation/PriceText.h"
#include "platform/core/NumberRead.h"
#include "windows/alerts/model/PriceAlertText.h"

std::vector<TRAILING_ROW_TEXT> ParseTrailingRows(const STRING_LIST& list, std::vector<std::string>& symbols)
{
    std::vector<TRAILING_ROW_TEXT> rows;
    std::vector<std::string> group;
    for (const std::string& text : list) {
        // An empty string throws away what the group has so far, so reading starts over at the
        // next symbol and a damaged row cannot shift those after it.
        if (text.empty()) {
            group.clear();
            continue;
        }
        // The first string of a group is its symbol. It is noted before the row is complete, and
        // one the caller already had in the list is not added again.
        if (group.empty() && std::find(symbols.begin(), symbols.end(), text) == symbols.end())
            symbols.push_back(text);
        group.push_back(text);
        if (group.size() < 5)
            continue;
        TRAILING_ROW_TEXT row;
        row.symbol = group[0];
        row.trail = static_cast<float>(ReadDouble(group[1]));
        row.trigger = static_cast<int32_t>(ReadLong(group[2]));
        row.follow = static_cast<int32_t>(ReadLong(group[3]));
        row.autoReset = ReadLong(group[4]) != 0;
        rows.push_back(row);
        group.clear();
    }
    return rows;
}

void AppendTrailingRow(STRING_LIST& list, const TRAILING_ROW_TEXT& row, int decimals)
{
    std::string trail;
    FormatNumber(row.trail, trail, true, true, false, decimals, false);
    // The order must match the group indexes 0 to 4 in ParseTrailingRows.
    list.push_back(row.symbol);
    list.push_back(trail);
    list.push_back(std::to_string(row.trigger));
    list.push_back(std::to_string(row.follow));
    list.push_back(row.autoReset ? "1" : "0");
}

std::string TrailingPriceText(float price, int decimals) { return AlertPriceText(price, decimals); }

int CompareTrailingStopTexts(int columnId, const std::string& first, const std::string& second)
{
    if (columnId == 0 || (columnId >= 8 && columnId <= 11)) {
        const int c = first.compare(second);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Compared as numbers, 9 comes before 10; as texts it would come after.
    const float a = ReadAlertPrice(first);
    const float b = ReadAlertPrice(second);
    return a < b ? -1 : a > b ? 1 : 0;
}
