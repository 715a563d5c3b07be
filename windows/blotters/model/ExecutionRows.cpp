/*
 * Formats executions for a list and for the clipboard, and works out the order, colours and sizes
 * of that list. The functions share nothing but constant headers and work from their arguments;
 * the time text also depends on the local time zone. List cells and clipboard lines hold the same
 * fields in the same order but are built separately, so a changed column has to be changed in
 * both, along with the two headers and the widths.
 */
#include "windows/blotters/model/ExecutionRows.h"

#include <cstdio>
#include <ctime>

#include "marketdata/OrderVocabulary.h"
#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"
#include "windows/blotters/model/ProfitText.h"

const char* const kExecutionHeaders[kExecutionColumns] = {"Time",   "Symbol", "Side", "Price",    "Size",
                                                          "Market", "Feed",   "Pos",  "OrderRef#"};
const char* const kExecutionClipboardHeader =
    "Time\tSymbol\tSide\tPrice\tSize\tMarket Maker\tFeed\tPosition\tOrderRef#\r\n";

int CompareExecutions(const CMsgExecution& a, const CMsgExecution& b, int mode)
{
    // Unsigned, so an id stored as -1 counts as 4294967295 and stands above 5. Comparing rather
    // than subtracting leaves no difference that could wrap around.
    const auto x = static_cast<uint32_t>(a.executionId), y = static_cast<uint32_t>(b.executionId);
    if (mode == 1)
        return x != y ? 1 : 0;
    return x < y ? 1 : x == y ? 0 : -1;
}

COLORREF ExecutionRowColor(const CMsgExecution& execution, const EXECUTION_COLORS& colors)
{
    // Tested before the side, so a fill that leaves no shares takes the flat colour whether it
    // bought or sold.
    if (execution.positionSize == 0)
        return colors.flat;
    if (execution.side == 2 || execution.side == 3)
        return colors.sell;
    if (execution.side == 1 || execution.side == 4)
        return colors.buy;
    return RGB(0, 0, 0);
}

bool ExecutionSideFill(int32_t side, COLORREF& fill, COLORREF& outline)
{
    if (side == 1 || side == 4) {
        fill = outline = RGB(0, 128, 0);
        return true;
    }
    if (side == 2 || side == 3) {
        fill = RGB(255, 0, 0);
        outline = RGB(128, 0, 0);
        return true;
    }
    return false;
}

std::string ExecutionTimeText(int32_t seconds)
{
    const time_t t = seconds;
    std::tm local{};
    // Fills the local struct rather than one shared by the process, so threads formatting times do
    // not disturb each other.
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof(text), "%H:%M:%S", &local);
    return text;
}

EXECUTION_CELLS ExecutionCells(const CMsgExecution& execution)
{
    const std::string symbol(execution.Symbol());
    EXECUTION_CELLS cells;
    cells[0] = ExecutionTimeText(execution.time);
    cells[1] = symbol;
    cells[2] = GetSideShortName(execution.side);
    cells[3] = PriceText(execution.price, IsFractionText(symbol.c_str()));
    cells[4] = std::to_string(execution.quantity);
    cells[5] = std::string(FieldText(execution.venue));
    cells[6] = GetFeedName(execution.market);
    cells[7] = std::to_string(execution.positionSize);
    cells[8] = std::string(FieldText(execution.reference));
    return cells;
}

std::string ExecutionsClipboardText(const std::vector<CMsgExecution>& rows)
{
    std::string text = kExecutionClipboardHeader;
    for (const CMsgExecution& e : rows) {
        const std::string line = ExecutionTimeText(e.time) + "\t" + std::string(e.Symbol()) + "\t" +
                                 GetSideShortName(e.side) + "\t" + PriceText(e.price, false) + "\t" +
                                 std::to_string(e.quantity) + "\t" + std::string(FieldText(e.venue)) + "\t" +
                                 GetFeedName(e.market) + "\t" + std::to_string(e.positionSize) + "\t" +
                                 std::string(FieldText(e.reference)) + "\r\n";
        text += line;
    }
    return text;
}

std::array<int, kExecutionColumns> ExecutionColumnWidths(int width)
{
    const double w = width;
    auto at = [&](int floor, double factor) {
        // The cast drops the fraction: at width 1010 the first column gets 121 (from 121.2), at
        // 410 it gets 55, since 49 lies below the floor. The factors add up to 0.985, so a wide
        // list is not quite filled.
        const int v = static_cast<int>(factor * w);
        return v > floor ? v : floor;
    };
    return {at(55, 0.12), at(50, 0.12), at(20, 0.075), at(73, 0.135), at(40, 0.075),
            at(50, 0.11), at(50, 0.09), at(50, 0.075), at(100, 0.185)};
}

EXECUTIONS_LAYOUT LayoutExecutions(int width, int height, bool captionShown)
{
    EXECUTIONS_LAYOUT l;
    const int margin = captionShown ? 2 : 7;
    const int scaled = static_cast<int>(0.03 * width);
    l.headerHeight = scaled > 14 ? scaled : 14;
    const int top = margin + l.headerHeight + 7;
    // top cancels out of the bottom edge, so the list ends 7 short of the right and bottom edges.
    // For 1010 x 400 with the caption, the header is 30, top is 2 + 30 + 7 = 39, and the list is
    // 7, 39, 1003, 393.
    l.list = RECT{7, top, 7 + width - 14, top + height - top - 7};
    l.headerTop = margin + 7;
    l.listFontHeight = scaled > 15 ? scaled : 15;
    l.rowHeight = scaled > 20 ? scaled : 20;
    const int header = static_cast<int>(0.0275 * width);
    l.headerFontHeight = header > 14 ? header : 14;
    return l;
}
