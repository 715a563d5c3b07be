/*
 * Turns the settings into one flat list of numbers and back. The text has no field names, so the
 * parser sorts numbers by value and by whether the column count has been seen, then has
 * IsColumnPermutation check each order. Trimming the recent symbols is independent of this.
 */
#include "windows/level2/model/Level2SettingsText.h"

#include <algorithm>
#include <cstdlib>

// Every number, the last included, gets a comma. Ids 12 and 15 with the defaults give
// "12,15,4,0,1,2,0,1,2,0,1,2,". An id in 1..9 would be read back as the column count.
std::string FormatLevel2SettingsText(const LEVEL2_SETTINGS_TEXT& v)
{
    std::string out;
    auto put = [&out](int n) {
        out += std::to_string(n);
        out += ',';
    };
    for (int id : v.level1Ids)
        put(id);
    put(v.columns);
    for (const std::vector<int>* order : {&v.bidOrder, &v.askOrder, &v.printsOrder})
        for (int n : *order)
            put(n);
    return out;
}

bool IsColumnPermutation(const std::vector<int>& order)
{
    if (order.size() != 3)
        return false;
    // Sorts a copy, so the caller's order is kept: {2, 0, 1} passes, {0, 0, 2} fails.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    return sorted == std::vector<int>{0, 1, 2};
}

bool ParseLevel2SettingsText(std::string_view text, LEVEL2_SETTINGS_TEXT& v)
{
    if (text.empty() || text.find(',') == std::string_view::npos)
        return false;
    // Cleared only after the check above, so a rejected text leaves the values alone. Without a
    // count in the text, columns keeps the caller's value.
    v.level1Ids.clear();
    v.bidOrder.clear();
    v.askOrder.clear();
    v.printsOrder.clear();
    bool countFound = false;
    int positions = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t comma = text.find(',', at);
        const std::string_view token = text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        if (token.empty())
            break;
        // atoi turns a token that is no number into 0, which is an id before the count and a
        // column position after it.
        const int n = std::atoi(std::string(token).c_str());
        if (!countFound) {
            if (n >= 1 && n <= 9) {
                v.columns = n;
                countFound = true;
            } else {
                v.level1Ids.push_back(n);
            }
        } else if (n >= 0 && n <= 2) {
            (positions < 3 ? v.bidOrder : positions < 6 ? v.askOrder : v.printsOrder).push_back(n);
            // Counts across all three orders: 0..2 bid, 3..5 ask, the rest prints. A tenth
            // position makes the prints order too long, and the check below resets it.
            ++positions;
        } else {
            v.level1Ids.push_back(n);
        }
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    // A damaged order would give a column two places or none: the natural order stands in.
    for (std::vector<int>* order : {&v.bidOrder, &v.askOrder, &v.printsOrder})
        if (!IsColumnPermutation(*order))
            *order = {0, 1, 2};
    return true;
}

std::vector<std::string> NewestRecentSymbols(const std::vector<std::string>& saved, int most)
{
    // The test for 0 or less must come first, as a negative value cast to size_t would be huge.
    // The newest symbols are at the end, so the tail is kept.
    if (most <= 0 || saved.size() <= static_cast<size_t>(most))
        return saved;
    return std::vector<std::string>(saved.end() - most, saved.end());
}
