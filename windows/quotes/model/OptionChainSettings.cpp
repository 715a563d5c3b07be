/*
 * Reads and writes the option chain's stored range, maps an order index to its letter and derives
 * a row height from a font height.
 */
#include "windows/quotes/model/OptionChainSettings.h"

#include <cstdlib>

namespace {
int ReadRange(const std::string& text)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character that is no digit, so "3x" reads as 3, while "", "abc",
    // "0" and "7" give 2.
    if (end == text.c_str() || v < 1 || v > 4)
        return 2;
    return static_cast<int>(v);
}
}  // namespace

void LoadChainRange(const std::vector<std::string>& list, int& up, int& down)
{
    up = list.size() > 0 ? ReadRange(list[0]) : 2;
    down = list.size() > 1 ? ReadRange(list[1]) : 2;
}

std::vector<std::string> StoreChainRange(int up, int down) { return {std::to_string(up), std::to_string(down)}; }

int OptionRowHeight(int fontHeight, bool narrow)
{
    // Font heights may be negative, so the sign is dropped: -12 gives 19 narrow and 22 otherwise.
    const int h = std::abs(fontHeight);
    return static_cast<int>(h * (narrow ? 1.6 : 1.85));
}

const char* ChainOrderLetter(int order)
{
    switch (order) {
    case 1:
        return "S";
    case 2:
        return "U";
    default:
        return "M";
    }
}
