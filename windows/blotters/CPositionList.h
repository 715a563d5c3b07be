#pragma once
// The positions window's list: a position row per symbol with a position or open orders and that
// symbol's open orders beneath it (the rules are CPositionRows), painted from the rows' own copies.
// Its right-button menu (218) acts on the row last right-clicked: order status, order update, the
// three cancels, flatten, flatten all and create basket; a double click on a position row loads the
// symbol into an open Level 2 window.
//
// Threads: the owning window changes the rows under its own lock; the list paints under the list's
// lock. Row changes are only collected there: the window hands them on with FlushChanges once its
// lock is released (repaint request, the log lines the rules wrote), so nothing reaches the session
// while the window's lock is held. The scroll bar follows on the interface thread's next repaint tick,
// so a network thread posts nothing to the interface thread per message.

#include <mutex>
#include <string>
#include <vector>

#include "controls/CFixedColumnList.h"
#include "session/SessionFacets.h"
#include "windows/blotters/model/CPositionRows.h"

class CPositionsDlg;

class CPositionList : public CFixedColumnList, public IPositionRowsHost {
public:
    static constexpr UINT kMenuId = 218;
    enum : UINT {
        kOrderUpdate = 32908,
        kOrderStatus = 32909,
        kCancelOrder = 32910,
        kCancelAllStock = 32911,
        kNukeOrders = 32912,
        kFlatten = 32921,
        kFlattenAll = 32922,
        kCreateBasket = 32982,
    };

    // `facets`: the owning window's (log, orders, records, windows, market data; each may be null).
    CPositionList(CPositionsDlg* owner, const SESSION_FACETS& facets);
    ~CPositionList() override;

    CPositionRows& Rows() { return m_rows; }
    // Interface thread or network thread, without the window's lock: passes on what the rules changed.
    void FlushChanges();
    // The row kept for the menu's commands (interface thread).
    const CLICKED_ROW& GetClickedRow() const { return m_clicked; }

    // ---- CQuickList ----
    void RecalcColumnWidths(int unused) override;
    void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) override;
    void DeleteItemData(void* pData) override;
    void OnItemClick(void* pData, int nType) override;

    // ---- IPositionRowsHost ----
    CListItem* NewRow() override { return new CQuickItem; }
    void RowsChanged(bool countChanged) override;
    void WriteLog(const std::string& line) override;

    // ---- menu commands (interface thread) ----
    void OnOrderUpdate();
    void OnOrderStatus();
    void OnCancelOrder();
    void OnCancelAllStock();
    void OnNukeOrders();
    void OnFlatten();
    void OnFlattenAll();
    void OnCreateBasket();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;

private:
    void SendCancel(std::unique_ptr<CMsgCancel> cancel, const std::string& action);
    bool HasRow(int32_t kind) const { return !m_clicked.symbol.empty() && m_clicked.kind == kind; }

    CPositionsDlg* m_pOwner;
    SESSION_FACETS m_facets;
    CPositionRows m_rows;
    CLICKED_ROW m_clicked;
    std::string m_logSuffix;   // " All" while Flatten All runs

    std::mutex m_pendingLock;  // what the rules collected for FlushChanges
    bool m_changed = false;
    bool m_countChanged = false;
    std::vector<std::string> m_pendingLog;
};
