/*
 * Keeps an order history row current and works out what the window draws for it. An acknowledged
 * order becomes an item with an execution-shaped record; an execution then replaces that record
 * while the running totals build up beside it. The cell texts come from the item alone. No state
 * is shared between calls, so the caller owns the items and has to match executions to rows.
 */
#include "windows/blotters/model/OrderHistoryRows.h"

#include <algorithm>
#include <ctime>

#include "windows/blotters/model/ProfitText.h"

const char* const kOrderHistoryHeaders[kOrderHistoryColumns] = {"Time", "Symbol", "Side", "Orig. Size", "Executed",
                                                                 "Avg. Price"};

ORDER_HISTORY_ITEM MakeOrderHistoryItem(const CMsgOrder& order, int32_t now)
{
    ORDER_HISTORY_ITEM item;
    static_cast<CUserMessage&>(item.record).CopyFrom(order);
    // The header copy took the order's size and type; the record stays execution-shaped.
    item.record.size = static_cast<int32_t>(sizeof(CMsgExecution));
    item.record.type = M_EXECUTION;
    // The order's own time: the server sends the day's orders again after a relogin, and a row made
    // then must still show when the order was entered.
    item.record.time = order.time != 0 ? order.time : now;
    // From here on left holds the order's first size, not what remains to fill; the Orig. Size
    // cell reads it.
    item.record.left = order.quantity;
    item.record.side = order.side;
    return item;
}

void AddOrderHistoryExecution(ORDER_HISTORY_ITEM& item, const CMsgExecution& execution)
{
    // Saved first because the assignment overwrites the whole record, left included.
    const int32_t left = item.record.left;
    item.record = execution;
    item.record.left = left;
    item.executedShares += execution.quantity;
    item.executedValue += static_cast<double>(execution.quantity) * execution.price;
}

std::array<std::string, kOrderHistoryColumns> OrderHistoryCells(const ORDER_HISTORY_ITEM& item)
{
    std::array<std::string, kOrderHistoryColumns> cells;
    const time_t t = item.record.time;
    struct tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof(text), "%H:%M:%S", &local);
    cells[0] = text;
    cells[1] = std::string(item.record.Symbol());
    static const char* const sides[] = {"BUY", "SELL", "SHT", "CVR"};
    cells[2] = item.record.side >= 1 && item.record.side <= 4 ? sides[item.record.side - 1] : "";
    cells[3] = std::to_string(item.record.left);
    cells[4] = std::to_string(item.executedShares);
    // Fills of 100 at 10.00 and 300 at 10.20 give 4060 / 400 = 10.15; a row without fills gets the
    // text of 0 instead of a division by zero.
    cells[5] = PriceText(item.executedShares ? item.executedValue / item.executedShares : 0.0, false);
    return cells;
}

std::array<int, kOrderHistoryColumns> OrderHistoryColumnWidths(int w)
{
    return {std::max(static_cast<int>(0.12 * w), 55),  std::max(static_cast<int>(0.12 * w), 50),
            std::max(static_cast<int>(0.11 * w), 35),  std::max(static_cast<int>(0.135 * w), 75),
            std::max(static_cast<int>(0.135 * w), 75), std::max(static_cast<int>(0.135 * w), 75)};
}

ORDER_HISTORY_SIDE_FILL OrderHistorySideFill(int32_t side)
{
    // Has to agree with the side texts in OrderHistoryCells: BUY and CVR are green, SELL and SHT
    // red with a darker outline.
    if (side == 1 || side == 4)
        return {true, RGB(0, 128, 0), RGB(0, 128, 0)};
    if (side == 2 || side == 3)
        return {true, RGB(255, 0, 0), RGB(128, 0, 0)};
    return {false, 0, 0};
}

ORDER_HISTORY_LAYOUT LayoutOrderHistory(int cx, int cy, bool captionShown)
{
    ORDER_HISTORY_LAYOUT l{};
    // At cx 610 a is 18: the header and the list font take 18, the row height stays at its minimum
    // of 20, and b is 16.
    const int a = static_cast<int>(0.03 * cx);
    l.headerHeight = a > 14 ? a : 14;
    l.headerTop = (captionShown ? 2 : 7) + 7;
    l.listTop = l.headerTop + l.headerHeight;
    l.list = RECT{7, l.listTop, 7 + cx - 14, cy - 7};
    l.listFontHeight = a >= 16 ? a : 15;
    l.rowHeight = a >= 21 ? a : 20;
    const int b = static_cast<int>(0.0275 * cx);
    l.headerFontHeight = b >= 15 ? b : 14;
    return l;
}
