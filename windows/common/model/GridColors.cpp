/*
 * Reads and writes the eight grid colours as comma-joined decimals, with one slot table fixing
 * their order for both directions. The two readers differ in how they treat an empty field.
 */
#include "windows/common/model/GridColors.h"

#include <cstdlib>

namespace {
// The index must be 0 to 7; the pointer reaches into c and lives no longer than it.
COLORREF* Slot(GRID_COLORS& c, int i)
{
    COLORREF* slots[8] = {&c.text, &c.back, &c.selectedText, &c.selectedBack,
                          &c.upText, &c.upBack, &c.downText, &c.downBack};
    return slots[i];
}
}  // namespace

int ParseGridColors(const std::string& text, GRID_COLORS& colors)
{
    if (text.empty())
        return 0;
    int count = 0;
    size_t pos = 0;
    while (count < 8) {
        const size_t comma = text.find(',', pos);
        // An empty field still counts and stores 0: "5,,7" sets the second colour to 0 and returns
        // 3.
        const std::string field = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        *Slot(colors, count) = static_cast<COLORREF>(std::atol(field.c_str()));
        ++count;
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return count;
}

std::string FormatGridColors(const GRID_COLORS& colors)
{
    // Slot needs a struct it may change, hence the copy.
    GRID_COLORS c = colors;
    std::string out;
    for (int i = 0; i < 8; ++i)
        out += (i ? "," : "") + std::to_string(*Slot(c, i));
    return out;
}

bool ParseGridColorList(const std::string& text, GRID_COLORS& colors)
{
    bool eighth = false;
    size_t pos = 0;
    for (int i = 0; i < 8 && pos <= text.size(); ++i) {
        const size_t comma = text.find(',', pos);
        const std::string field = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // Here an empty field keeps its colour: "5,,7" leaves the second one alone.
        if (!field.empty()) {
            *Slot(colors, i) = static_cast<COLORREF>(std::atol(field.c_str()));
            eighth = i == 7;
        }
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return eighth;
}
