/*
 * Compares two grid cell texts, as numbers or bytes, with empty texts settled before either.
 */
#include "windows/common/model/GridCellOrder.h"

#include <cstdlib>
#include <string>

double GridCellNumber(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != ',')
            plain.push_back(c);
    return std::atof(plain.c_str());
}

int CompareGridCellTexts(std::string_view a, std::string_view b, bool numeric, bool ascending)
{
    if (a.empty() || b.empty()) {
        if (a.empty() && b.empty())
            return 0;
        // Descending, an empty a gives -1, which the grid negates to 1, so it still lands below.
        const int emptyLast = ascending ? 1 : -1;
        return a.empty() ? emptyLast : -emptyLast;
    }
    if (numeric) {
        // "1,250" counts as 1250; text without a leading number counts as 0.
        const double x = GridCellNumber(a);
        const double y = GridCellNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
