/*
 * Compares two grid cells through successive filters, where the first one that decides returns.
 * Tree level and group come first, then missing stamps, then numeric value, and plain string order
 * last. A result of 0 from the tree filter means the pair is not to be reordered against each
 * other.
 */
#include "windows/blotters/model/TraderCellOrder.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

bool Unstamped(const TRADER_SORT_CELL& c)
{
    return c.text.empty() || (c.keyText.empty() && c.key == 0);
}

// The text as a number, commas removed; false when something other than a number is left.
bool ReadNumber(std::string_view text, double& value)
{
    std::string bare;
    bare.reserve(text.size());
    for (char ch : text)
        if (ch != ',')
            bare += ch;
    if (bare.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(bare.c_str(), &end);
    // The whole text must be consumed and stay in range, so "12 ABC" counts as text.
    return end == bare.c_str() + bare.size() && errno == 0;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

int CompareTraderCells(const TRADER_SORT_CELL& first, const TRADER_SORT_CELL& second, long treeData, bool ascending)
{
    const int firstImage = first.image > 0 ? first.image : 0;
    const int secondImage = second.image > 0 ? second.image : 0;
    if (firstImage != 0 || secondImage != 0) {
        if (treeData == 0 || firstImage != 2 || secondImage != 2)
            return 0;
        const std::size_t a = first.keyText.find('_');
        const std::size_t b = second.keyText.find('_');
        // Both the position and the prefix must match: "AB_1" compares with "AB_2" but not with
        // "ABC_1".
        if (a == std::string_view::npos || a != b || first.keyText.substr(0, a) != second.keyText.substr(0, b))
            return 0;
    }

    const bool firstLast = Unstamped(first);
    const bool secondLast = Unstamped(second);
    if (firstLast || secondLast) {
        if (firstLast == secondLast)
            return 0;
        const int last = ascending ? 1 : -1;  // the grid negates for descending
        // Descending with `first` unstamped returns -1, which the grid's negation turns into 1, so
        // the cell still lands last.
        return firstLast ? last : -last;
    }

    double x = 0;
    double y = 0;
    const bool xNumber = ReadNumber(first.text, x);
    const bool yNumber = ReadNumber(second.text, y);
    if (xNumber && yNumber)
        return x < y ? -1 : (x > y ? 1 : 0);
    if (xNumber != yNumber)
        return xNumber ? -1 : 1;
    return Sign(first.text.compare(second.text));
}

bool IsGroupKey(std::string_view text)
{
    return text.size() > 1 && text.find('_') != std::string_view::npos && text.back() == '_';
}
