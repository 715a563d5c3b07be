/*
 * Holds the pending orders, positions and executions of the Orders/Positions window and turns them
 * into cell texts and cancel messages. The order, execution and position handlers build a row from
 * the record, take m_lock to change their list, and report through RowChange what became of the
 * row, which goes back through the reference parameter. Readers get copies, so no caller holds a
 * pointer into the lists. Orders are matched by serverId and positions by symbol, while executions
 * are only appended.
 */
#include "windows/blotters/model/OrdersWindowRows.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "foundation/PriceText.h"
#include "protocol/NameTables.h"
#include "windows/blotters/model/ProfitText.h"

// An entry's place in the table is the column number OrderCell switches on, so moving an entry
// means moving its case too. The other two tables pair with PositionCell and BlotterCell in the
// same way.
const ORDERS_WINDOW_COLUMN kOrderColumnTable[kOrdersWindowOrderColumns] = {
    {"Side", 1113, 30, false},   {"Symbol", 1109, 50, true}, {"Ref", 1110, 75, false},
    {"Status", 1111, 26, false}, {"Quantity", 1114, 50, false}, {"Price", 1115, 75, false},
    {"Market", 1123, 40, false},
};
const ORDERS_WINDOW_COLUMN kPositionColumnTable[kOrdersWindowPositionColumns] = {
    {"Symbol", 1109, 50, true},   {"Thermo", 1079, 60, false}, {"Side", 1113, 55, true},
    {"Quantity", 1114, 55, false}, {"Price", 1115, 75, false}, {"PL", 1119, 75, false},
};
const ORDERS_WINDOW_COLUMN kBlotterColumnTable[kOrdersWindowBlotterColumns] = {
    {"Time", 1120, 55, false},    {"Ref", 1110, 75, false},  {"Symbol", 1109, 47, true},
    {"Thermo", 1079, 60, false},  {"Quantity", 1114, 40, false}, {"Price", 1115, 70, false},
    {"Firm", 1123, 40, false},
};

namespace {

std::string Number(long long n) { return std::to_string(n); }

bool SameSymbol(const std::string& a, const CMessage& m) { return a == m.Symbol(); }

}  // namespace

std::string OrderCell(const ORDER_ROW& row, int column)
{
    switch (column) {
    case 0: return row.side == 1 ? "Buy" : row.side == 2 ? "Sell" : row.side == 3 ? "Short" : "Error!";
    case 1: return row.symbol;
    case 2: return Number(row.serverId);
    case 3: {
        static const char* const letters[] = {"N", "S", "M", "F"};
        return row.status >= 0 && row.status <= 3 ? letters[row.status] : "?";
    }
    case 4: return Number(row.shares);
    case 5: return PriceText(row.price, false);
    case 6: return row.venue;
    default: return std::string();
    }
}

std::string PositionCell(const POSITION_ROW& row, int column)
{
    switch (column) {
    case 0: return row.symbol;
    case 2: return row.side == 1 ? "Long" : (row.side == 2 || row.side == 3) ? "Short" : "Error!";
    // Widened before the sign change, as the lowest 32-bit value has no positive counterpart in 32
    // bits; -200 shows as 200 and the side cell tells the direction.
    case 3: return Number(row.shares < 0 ? -static_cast<long long>(row.shares) : row.shares);
    case 4: return PriceText(row.price, false);
    case 5: return ProfitPerShareText(row.profit, false);   // money, not a price: every decimal written
    default: return std::string();
    }
}

std::string BlotterCell(const BLOTTER_ROW& row, int column)
{
    switch (column) {
    case 0: {
        const time_t t = row.time;
        struct tm local{};
        localtime_r(&t, &local);
        char text[16];
        std::strftime(text, sizeof(text), "%H:%M:%S", &local);
        return text;
    }
    case 1: return row.reference;
    case 2: return row.symbol;
    case 4: return Number(row.quantity);
    case 5: return PriceText(row.price, false);
    case 6: return row.firm;
    default: return std::string();
    }
}

std::vector<int> ColumnLabelPositions(const ORDERS_WINDOW_COLUMN* table, int count, int listLeft)
{
    std::vector<int> xs;
    // With listLeft 10 the labels of the order table start at 12, 42, 92 and 167, and so on.
    int x = listLeft + 2;
    for (int i = 0; i < count; ++i) {
        xs.push_back(x);
        x += table[i].width;
    }
    return xs;
}

RowChange COrdersWindowRows::OnOrder(const CMsgOrder& order, ORDER_ROW& row)
{
    // Filled before any decision, so the caller has the row's data, serverId included, for Removed
    // and None as well.
    row = ORDER_ROW{};
    row.side = order.side;
    row.symbol = std::string(order.Symbol());
    row.reference = std::string(FieldText(order.reference));
    row.serverId = order.serverId;
    row.status = order.status;
    row.shares = order.quantity;
    row.price = order.price;
    row.venue = std::string(FieldText(order.destination));
    // An order is done when everything is executed or its status is 3; it then leaves the list, or
    // gives None if it was never in it.
    const bool finished = order.quantity == order.executed || order.status == 3;
    std::lock_guard hold(m_lock);
    for (auto it = m_orders.begin(); it != m_orders.end(); ++it) {
        if (it->serverId != order.serverId)
            continue;
        if (finished) {
            // Erasing invalidates the iterator, so the loop must end here. No second match is
            // missed, as a serverId already in the list is never appended again.
            m_orders.erase(it);
            return RowChange::Removed;
        }
        *it = row;
        return RowChange::Updated;
    }
    if (order.quantity - order.executed > 0 && order.status != 3) {
        m_orders.push_back(row);
        return RowChange::Added;
    }
    return RowChange::None;
}

RowChange COrdersWindowRows::OnExecution(const CMsgExecution& execution, const CMsgMarketSorter* activity,
                                         BLOTTER_ROW& row)
{
    // Tested before row is touched: on None the caller's row still holds its earlier contents.
    if (execution.price == 0)
        return RowChange::None;
    row = BLOTTER_ROW{};
    row.time = execution.time;
    row.reference = Number(execution.orderId);
    row.symbol = std::string(execution.Symbol());
    row.quantity = execution.quantity;
    row.price = execution.price;
    row.firm = std::string(FieldText(execution.venue));
    row.executionId = execution.executionId;
    if (activity)
        row.activity = *activity;
    std::lock_guard hold(m_lock);
    m_blotter.push_back(row);
    return RowChange::Added;
}

RowChange COrdersWindowRows::OnPosition(const CMsgPosition& position, const CMsgMarketSorter* activity,
                                        POSITION_ROW& row)
{
    if (position.price == 0)
        return RowChange::None;
    row = POSITION_ROW{};
    row.symbol = std::string(position.Symbol());
    // Zero shares count as side 1. A closed position stays in the list with 0 shares, as only
    // Clear removes positions.
    row.side = position.shares < 0 ? 2 : 1;
    row.shares = position.shares;
    row.price = position.price;
    row.profit = position.profit;
    if (activity)
        row.activity = *activity;
    std::lock_guard hold(m_lock);
    for (POSITION_ROW& entry : m_positions) {
        if (entry.symbol == row.symbol) {
            // The whole entry is replaced, activity included: after a call with null activity it
            // holds a default record until the next OnActivity for the symbol.
            entry = row;
            return RowChange::Updated;
        }
    }
    m_positions.push_back(row);
    return RowChange::Added;
}

void COrdersWindowRows::OnActivity(const CMsgMarketSorter& activity, std::vector<POSITION_ROW>& positions,
                                   std::vector<BLOTTER_ROW>& blotter)
{
    std::lock_guard hold(m_lock);
    for (POSITION_ROW& entry : m_positions) {
        if (SameSymbol(entry.symbol, activity)) {
            entry.activity = activity;
            // Copied after the update, so the caller's row carries the new activity. The output
            // vectors are appended to, not cleared first.
            positions.push_back(entry);
        }
    }
    for (BLOTTER_ROW& entry : m_blotter) {
        if (SameSymbol(entry.symbol, activity)) {
            entry.activity = activity;
            blotter.push_back(entry);
        }
    }
}

std::vector<ORDER_ROW> COrdersWindowRows::PendingOrders() const
{
    std::lock_guard hold(m_lock);
    // The copy is complete before hold releases the lock, so the network thread cannot change the
    // list halfway through it.
    return m_orders;
}

void COrdersWindowRows::Clear()
{
    std::lock_guard hold(m_lock);
    m_orders.clear();
    m_positions.clear();
    m_blotter.clear();
}

std::vector<POSITION_ROW> COrdersWindowRows::Positions() const
{
    std::lock_guard hold(m_lock);
    return m_positions;
}

std::vector<BLOTTER_ROW> COrdersWindowRows::Blotter() const
{
    std::lock_guard hold(m_lock);
    return m_blotter;
}

std::unique_ptr<CMsgCancel> MakeCurrentSymbolCancel(const std::string& symbol)
{
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->status = 0;
    cancel->SetSymbol(symbol);
    // Read back from the record rather than tested on the argument, so what counts is the symbol
    // the message would really carry.
    if (cancel->Symbol().empty())
        return nullptr;
    return cancel;
}

std::unique_ptr<CMsgCancel> MakePendingOrderCancel(const ORDER_ROW& order, const std::string& symbol)
{
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->status = 0;
    cancel->SetSymbol(symbol);
    // The row supplies the id and reference that single out the order; the symbol comes from the
    // argument, not from the row.
    cancel->serverId = order.serverId;
    SetFieldTrimmed(cancel->reference, order.reference);
    return cancel;
}

std::string OrdersCancelLine(const std::string& button, const CMsgCancel& cancel)
{
    char line[512];
    std::snprintf(line, sizeof(line),
                  "***** Orders/Positions -> <%s> Button Pressed - Cancel Order: %s %d of %s at %.4f on %s *****",
                  button.c_str(), GetPositionSideName(cancel.side, true), static_cast<int>(cancel.quantity),
                  std::string(cancel.Symbol()).c_str(), ShownPriceValue(cancel.price), GetFeedName(cancel.market));
    return line;
}
