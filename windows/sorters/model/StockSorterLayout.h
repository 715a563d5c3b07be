#pragma once
// Row heights, the totals grid's height and the totals texts of the personal stock sorter.

#include <cstdint>
#include <string>
#include <vector>

namespace stocksorter {

struct ROW_HEIGHTS {
    int normal = 0;  // |font height| x 1.85, cut to whole pixels
    int narrow = 0;  // |font height| x 1.5
};
// Nothing (0, 0) for a font height of 0: the heights stay as they are.
ROW_HEIGHTS RowHeights(int32_t fontHeight);
// The totals grid's height: 0 without Show Totals, else |font height| x 1.85 cut, plus 2.
int TotalsGridHeight(int32_t fontHeight, bool showTotals);

// "$" and the money total with the price decimals and thousands grouped ("$950.50", "$-300.00", "$0").
std::string MoneyTotalText(double total, int decimals);
// The quantity total as a whole number with thousands grouped.
std::string QuantityTotalText(int64_t total);
// A totals-row cell read back as a number: a leading "$" dropped, "," removed, C rules.
double TotalsCellNumber(const std::string& text);

// Section 16: one Order Tier Size value per data row; a value is kept only when it reads as a whole
// number within 1 to 10000 (the token as written), else the row gets none ("").
std::vector<std::string> ParseOrderTierSizes(const std::string& text, size_t rows);
// The values joined by ",", "0" for a row without one.
std::string FormatOrderTierSizes(const std::vector<std::string>& values);

}  // namespace stocksorter
