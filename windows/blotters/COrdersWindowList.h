#pragma once
// One list of the Orders/Positions window: pending orders (by SmID), positions (by symbol, as bytes)
// or the blotter (by execution id). Column tables, fills and texts come from the model; the Thermo cell
// shows the row's activity record.

#include <string>

#include "controls/CQuickList.h"
#include "windows/blotters/model/OrdersWindowRows.h"

enum class OrdersListKind { Orders, Positions, Blotter };

class COrdersWindowList : public CQuickList {
public:
    explicit COrdersWindowList(OrdersListKind kind);
    ~COrdersWindowList() override;

    OrdersListKind Kind() const { return m_kind; }
    const ORDERS_WINDOW_COLUMN* Columns() const;
    int ColumnCount() const;

    void RecalcColumnWidths(int) override {}
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    int CompareItems(void* pA, void* pB, int nMode) override;
    void OnItemClick(void*, int) override {}

    // Any thread. Appends a row owning a copy of the item.
    template <class Row>
    void AddRow(const Row& row)
    {
        auto* item = new CQuickItem;
        item->m_nHeight = 15;
        item->m_pData = new Row(row);
        AddItem(item, TRUE, FALSE);
    }
    // Any thread. Copies the item into the row with its key under the list's lock; false when none.
    template <class Row>
    bool UpdateRow(const Row& row)
    {
        Row key = row;
        if (FindItem(&key) < 0)
            return false;
        std::lock_guard hold(m_Items.Lock());
        for (CListItem* item : m_Items.Items()) {
            if (CompareItems(item->m_pData, &key, 1) == 0) {
                *static_cast<Row*>(item->m_pData) = row;
                item->m_bDirty = 1;
                break;
            }
        }
        return true;
    }
    // Copies of the rows' texts from top to bottom (tests and the window's own checks).
    std::vector<std::vector<std::string>> RowTexts() const;

private:
    bool IsFirstFill(const void* data) const;
    std::string CellText(const void* data, int column) const;

    OrdersListKind m_kind;
};

// The Thermo cell: quote-up ages upper right from the middle (green), quote-down upper left towards the
// middle (red), trades in the lower half from the left (white), 16 segments each.
void DrawSplitCell(CDC* pDC, const RECT& rect, const CMsgMarketSorter& activity);
