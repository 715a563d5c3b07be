/*
 * Formats index numbers and works out the cell geometry and font height of the indices window.
 * IndexChangeColor relies on the exact text "0.00" that IndexNumberText gives for zero, and
 * LayoutIndexCells takes its row count from IndexRowCount. Nothing here keeps state; the font
 * search measures text through the caller's callback.
 */
#include "windows/quotes/model/IndicesText.h"

#include <algorithm>
#include <cstdio>

#include "foundation/PriceText.h"

std::string IndexNumberText(float value, bool fourDecimals)
{
    std::string text;
    if (fourDecimals) {
        // Four decimals as the feed gave them, an empty sub-penny part cut: "1234.50", "12.3456".
        FormatNumber(value, text, true, true, false, 4, false);
        if (IsSubPennyPrice(text))
            text.resize(text.size() - 2);
    } else {
        FormatNumber(value, text, true, true, false, 2, true);
    }
    if (text == "0")
        text += ".00";
    // The sign has to go, or IndexChangeColor would not recognise the text as unchanged and would
    // colour it as a fall.
    if (text == "-0.00")
        text = "0.00";
    return text;
}

COLORREF IndexChangeColor(float change, const std::string& changeText)
{
    if (changeText == "0.00")
        return kIndexUnchanged;
    return change > 0 ? kIndexRise : kIndexFall;
}

std::string IndexCellText(const std::string& symbol, const std::string& price, const std::string* change)
{
    std::string text = symbol + ": " + FormatThousands(price);
    if (change)
        text += "   " + FormatThousands(*change);
    return text;
}

bool NeedsFourDecimals(float value)
{
    return RoundToDecimals(value, 4) != RoundToDecimals(value, 2);
}

int CellsPerRow(int stored)
{
    return stored >= 1 && stored <= 6 ? stored : 4;
}

int IndexRowCount(int cells, int perRow)
{
    if (perRow < 1)
        perRow = 4;
    return std::max(1, (cells + perRow - 1) / perRow);
}

std::vector<RECT> LayoutIndexCells(int cells, int perRow, int width, int height, int caption)
{
    std::vector<RECT> rects;
    if (cells <= 0 || perRow <= 0)
        return rects;
    const int rows = IndexRowCount(cells, perRow);
    const int cellHeight = (height - caption) / rows;
    const int step = cellHeight - 1;
    const int columns = std::min(cells, perRow);
    const int base = static_cast<int>(width * (1.0 / columns));
    // Pixels lost to rounding go one each to the first cells of a row: width 1000 with three full
    // columns gives base 333 and remainder 1, so the widths start 334, 333 and the last cell runs
    // from 664 to 1002.
    const int remainder = width - base * perRow;
    int x = 0, y = 0, counter = 0;
    for (int i = 0; i < cells; ++i) {
        if (i % perRow == 0)
            counter = remainder;
        if ((i + 1) % perRow == 0) {
            rects.push_back(RECT{x - 1, y, x - 1 + (width - x + 3), y + cellHeight});
            y += step;
            x = 0;
        } else {
            int w = base;
            if (counter != 0) {
                ++w;
                --counter;
            }
            rects.push_back(RECT{x - 1, y, x - 1 + w, y + cellHeight});
            x = x - 1 + w;
        }
    }
    return rects;
}

int FitIndexFont(int size, int divisor, bool heightDirection, int rows, const std::function<int(int)>& extent)
{
    if (divisor == 0)
        return 20;
    const int target = size / divisor;
    int result = target;
    for (int candidate = target;; --candidate) {
        // The lower bound is tested first, so the callback is not asked about heights under 6 and
        // the loop ends even if no text fits. Size 100 with divisor 4 starts at 25 and can go down
        // to 5.
        if (candidate < 6 || extent(candidate) < target) {
            result = candidate;
            break;
        }
    }
    if (heightDirection && rows != 1)
        result -= 2;
    return result;
}
