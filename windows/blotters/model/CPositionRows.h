#pragma once
// The rows of the positions list and their rules, free of user-interface code: one position row per
// symbol with a position or open orders, that symbol's open orders right beneath it, and which order
// (202), position (206), cancel (203), reject (204) and activity (301) message adds, updates, marks
// or removes which row. It also keeps the order selection that the window's keys move.
//
// Threads: the owner calls every operation under its own (window) lock; each operation takes the
// list's lock (CListRows::Lock) for all its steps, so a painter walking the rows under that lock sees
// whole changes only. Rows are made by the host (the list's own row class); row data is a
// CPositionItem, freed through FreeData.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/model/CListRows.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "windows/blotters/model/PositionCells.h"

// The data of one row: the list's own copy of the record (206 on a position row, 202 on an order row).
class CPositionItem {
public:
    explicit CPositionItem(const CMsgPosition& position);
    explicit CPositionItem(const CMsgOrder& order);

    bool IsOrder() const { return m_order != nullptr; }
    bool IsPosition() const { return m_position != nullptr; }
    const CMessage& Record() const;
    std::string_view Symbol() const { return Record().Symbol(); }
    // Only on rows of that kind.
    CMsgOrder& Order() { return *m_order; }
    const CMsgOrder& Order() const { return *m_order; }
    CMsgPosition& Position() { return *m_position; }
    const CMsgPosition& Position() const { return *m_position; }

    std::unique_ptr<CMsgMarketSorter> activity;   // position rows: the symbol's latest 301
    int openOrders = 0;                           // position rows: order rows counted beneath
    bool cancelPending = false;                   // order rows

private:
    std::unique_ptr<CMsgPosition> m_position;
    std::unique_ptr<CMsgOrder> m_order;
};

// What the rows need of the list that shows them.
class IPositionRowsHost {
public:
    virtual ~IPositionRowsHost() = default;
    // A new, empty row of the list's own row class.
    virtual CListItem* NewRow() = 0;
    // Rows changed (marked dirty); countChanged when rows came or went.
    virtual void RowsChanged(bool countChanged) = 0;
    virtual void WriteLog(const std::string& line) = 0;
};

// The row last right-clicked, remembered for the list's commands (kind 0 none, 202 order, 206 position).
struct CLICKED_ROW {
    int32_t kind = 0;
    std::string symbol;
    float price = 0;
    float stopPrice = 0;
    int32_t size = 0;          // order shares, or the position's signed shares
    int32_t side = 0;
    int32_t orderType = 0;
    int32_t serverId = 0;      // SmID
    int32_t orderId = 0;
    std::string reference;
    std::string tag;
    std::string marketMaker;
};
CLICKED_ROW MakeClickedRow(const CPositionItem& item);

// One row as the tests and the log read it.
struct POSITION_ROW_VIEW {
    int32_t kind = 0;   // 202 or 206
    POSITION_CELLS cells;
    ROW_COLORS colors;
    bool selected = false;
    bool cancelPending = false;
    int openOrders = 0;
};

class CPositionRows {
public:
    static constexpr int kMaxRows = 3000;

    CPositionRows(CListRows& rows, IPositionRowsHost& host, int maxRows = kMaxRows);
    CPositionRows(const CPositionRows&) = delete;
    CPositionRows& operator=(const CPositionRows&) = delete;

    // Frees a row's data (the list's DeleteItemData).
    static void FreeData(void* data);

    // Height of rows made from now on.
    void SetRowHeight(int height) { m_rowHeight = height; }
    int GetRowHeight() const { return m_rowHeight; }
    // The colour scheme's "Default Background" and "Default Text" for order rows of other sides. The
    // owner sets them on the interface thread under its lock; messages read them under the same lock.
    void SetSchemeColors(COLORREF back, COLORREF text);

    // Applies a received (or locally echoed) message of type 202, 203, 204, 206 or 301; others are
    // ignored. A selected order that is done moves the selection down first.
    void Apply(const CMessage* message);
    void UpdateFromMessage(const CMessage* message);   // 202 or 206
    void OnCancelMessage(const CMsgCancel& cancel);
    void OnRejectMessage(const CMsgReject& reject);
    void OnMarketSorter(const CMsgMarketSorter& record);
    // The symbol's position row and its counted order rows go to the top, in their order.
    void MoveSymbolToTop(std::string_view symbol);

    // Scans from row |start|: downward when start >= 0, upward when negative. -1 when none.
    int FindPositionRow(std::string_view symbol, int start) const;
    // Downward from start: an order row with the order's ClntID and SmID 0, or with its SmID when that is not 0.
    int FindOrderRow(const CMsgOrder& order, int start) const;
    // Downward from start: an order row with the order's tag whose reference begins with "SSO".
    int FindTagGroupRow(const CMsgOrder& order, int start) const;

    // ---- selection: the rows' highlight itself, whether a click or a move key set it, so the row
    // shown highlighted is the row every command acts on (the flag travels with its row) ----
    void MoveSelection(bool down);
    void ClearSelection();
    // Highlights the row at index alone (a click's way).
    void SelectRow(int index);
    bool HasSelection() const;
    // A copy of the highlighted order; false when nothing, or a position row, is highlighted.
    bool GetSelectedOrder(CMsgOrder& out) const;
    int SelectedIndex() const;

    // Position rows from the top (symbol, signed shares), for Flatten All and Create Basket.
    std::vector<std::pair<std::string, int32_t>> PositionRowsFromTop() const;
    // The lines written to the message log when the window closes.
    std::vector<std::string> LogLines() const;
    std::vector<POSITION_ROW_VIEW> Snapshot() const;
    int Count() const { return m_rows.Count(); }

private:
    CPositionItem* ItemAt(int index) const;
    CListItem* NewRow(CPositionItem* data, const ROW_COLORS& colors);
    int InsertRow(int index, CListItem* row);
    void DeleteRow(int index);
    void AddPositionRow(const CMsgPosition& position);
    void InsertOrderRow(int index, int positionRow, const CMsgOrder& order);
    void UpdatePositionRow(int index, const CMsgPosition& position);
    void UpdateOrderRow(int index, const CMsgOrder& order);
    void ColorOrderRow(int index, const CMsgOrder& order);
    void OnOrderDone(const CMsgOrder& order);
    // After an order row at 'removed' went: its position row loses one counted order and goes too when
    // that was its last and it has no shares.
    void UncountOrder(std::string_view symbol, int removed);
    void Mark(int index);
    // The highlighted row's index, or -1.
    int ResolveSelection() const;
    void Select(int index);

    CListRows& m_rows;
    IPositionRowsHost& m_host;
    int m_maxRows;
    int m_rowHeight = 18;
    COLORREF m_schemeBack = RGB(255, 255, 255);
    COLORREF m_schemeText = RGB(0, 0, 0);
};
