/*
 * Works out the sorter's row and totals heights from the font height, and converts totals and
 * Order Tier Size values to text and back.
 */
#include "windows/sorters/model/StockSorterLayout.h"

#include <cstdlib>

#include "foundation/PriceText.h"
#include "windows/common/model/GridCellOrder.h"

namespace stocksorter {

ROW_HEIGHTS RowHeights(int32_t fontHeight)
{
    if (fontHeight == 0)
        return {};
    // A font height may be negative, so its size is used: -13 gives 24 (24.05 cut) and 19 (19.5
    // cut).
    const int h = std::abs(fontHeight);
    return {static_cast<int>(h * 1.85), static_cast<int>(h * 1.5)};
}

int TotalsGridHeight(int32_t fontHeight, bool showTotals)
{
    return showTotals ? static_cast<int>(std::abs(fontHeight) * 1.85) + 2 : 0;
}

std::string MoneyTotalText(double total, int decimals)
{
    std::string text;
    FormatMoney(total, text, decimals, false, true);
    return "$" + text;
}

std::string QuantityTotalText(int64_t total)
{
    std::string text;
    FormatNumber(static_cast<double>(total), text, false, false, false, 0, true);
    return text;
}

double TotalsCellNumber(const std::string& text)
{
    // The "$" stands before the sign, so dropping one character turns "$-300.00" into "-300.00".
    return GridCellNumber(!text.empty() && text[0] == '$' ? std::string_view(text).substr(1) : std::string_view(text));
}

std::vector<std::string> ParseOrderTierSizes(const std::string& text, size_t rows)
{
    std::vector<std::string> out(rows);
    size_t pos = 0;
    // Rows past the end of the text stay empty and surplus tokens are ignored: "100,,20000,5" for
    // five rows gives "100", "", "", "5", "".
    for (size_t row = 0; row < rows && pos <= text.size(); ++row) {
        const size_t comma = text.find(',', pos);
        const std::string token = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        const long value = std::atol(token.c_str());
        if (value >= 1 && value <= 10000)
            out[row] = token;
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return out;
}

std::string FormatOrderTierSizes(const std::vector<std::string>& values)
{
    std::string out;
    // "0" keeps the row's place and, being below 1, reads back as empty.
    for (size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + (values[i].empty() ? std::string("0") : values[i]);
    return out;
}

}  // namespace stocksorter
