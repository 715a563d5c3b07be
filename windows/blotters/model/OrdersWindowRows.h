#pragma once
// The Orders/Positions window's three collections (pending orders, positions, executions) and the
// rules by which order, execution, position and activity messages change them; the cell texts of its
// three lists and the cancels of its two buttons.
//
// Threads: the message rules run on the network thread, the buttons on the interface thread; every
// collection is guarded by the window's lock (m_lock), and callers copy what they need from the result.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CCriticalSection.h"
#include "platform/core/WinTypes.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"

struct ORDER_ROW {
    int32_t side = 1;
    std::string symbol;
    std::string reference;
    int32_t serverId = 0;   // SmID: the key
    int32_t status = 0;
    int32_t shares = 0;
    float price = 0;
    std::string venue;
};

struct POSITION_ROW {
    std::string symbol;     // the key, compared as bytes
    int32_t side = 1;
    int32_t shares = 0;
    float price = 0;
    double profit = 0;
    CMsgMarketSorter activity;
};

struct BLOTTER_ROW {
    int32_t time = 0;
    std::string reference;  // OrdID as "%d"
    std::string symbol;
    int32_t quantity = 0;
    float price = 0;
    std::string firm;
    int32_t executionId = 0;   // the spare word: keeps two fills of one second apart
    CMsgMarketSorter activity;
};

// Column tables: name, label item, width, whether the cell is filled (green for buy/long, red else).
struct ORDERS_WINDOW_COLUMN {
    const char* name;
    int label;
    int width;
    bool filled;
};
constexpr int kOrdersWindowOrderColumns = 7, kOrdersWindowPositionColumns = 6, kOrdersWindowBlotterColumns = 7;
extern const ORDERS_WINDOW_COLUMN kOrderColumnTable[kOrdersWindowOrderColumns];
extern const ORDERS_WINDOW_COLUMN kPositionColumnTable[kOrdersWindowPositionColumns];
extern const ORDERS_WINDOW_COLUMN kBlotterColumnTable[kOrdersWindowBlotterColumns];
constexpr COLORREF kOrdersBuyFill = RGB(0, 127, 0);
constexpr COLORREF kOrdersSellFill = RGB(255, 0, 0);

// Cell texts by column index ("" for the Thermo column).
std::string OrderCell(const ORDER_ROW& row, int column);
std::string PositionCell(const POSITION_ROW& row, int column);
std::string BlotterCell(const BLOTTER_ROW& row, int column);
inline bool OrderIsBuy(const ORDER_ROW& row) { return row.side != 2 && row.side != 3; }
inline bool PositionIsLong(const POSITION_ROW& row) { return row.shares >= 0; }
// Label x positions of a list placed at listLeft: listLeft + 2 + the widths before each column.
std::vector<int> ColumnLabelPositions(const ORDERS_WINDOW_COLUMN* table, int count, int listLeft);

enum class RowChange { None, Added, Updated, Removed };

class COrdersWindowRows {
public:
    // Each returns what happened to the row, and the row as it is now.
    RowChange OnOrder(const CMsgOrder& order, ORDER_ROW& row);
    // Price 0: None.
    RowChange OnExecution(const CMsgExecution& execution, const CMsgMarketSorter* activity, BLOTTER_ROW& row);
    // Average price 0: None.
    RowChange OnPosition(const CMsgPosition& position, const CMsgMarketSorter* activity, POSITION_ROW& row);
    // Copies the record into every position and blotter entry of its symbol; the changed rows come back.
    void OnActivity(const CMsgMarketSorter& activity, std::vector<POSITION_ROW>& positions,
                    std::vector<BLOTTER_ROW>& blotter);

    // Every row goes: the orders, the positions and the executions' blotter.
    void Clear();

    std::vector<ORDER_ROW> PendingOrders() const;
    std::vector<POSITION_ROW> Positions() const;
    std::vector<BLOTTER_ROW> Blotter() const;

private:
    mutable CCriticalSection m_lock;
    std::vector<ORDER_ROW> m_orders;
    std::vector<POSITION_ROW> m_positions;
    std::vector<BLOTTER_ROW> m_blotter;
};

// Cancel: every order of the current symbol; none (null) without a symbol, as an empty symbol would
// cancel every order.
std::unique_ptr<CMsgCancel> MakeCurrentSymbolCancel(const std::string& symbol);
// Cancel All, one per pending order: its SmID and Ref, the current symbol.
std::unique_ptr<CMsgCancel> MakePendingOrderCancel(const ORDER_ROW& order, const std::string& symbol);
// "***** Orders/Positions -> <button> Button Pressed - Cancel Order: ... *****"
std::string OrdersCancelLine(const std::string& button, const CMsgCancel& cancel);
