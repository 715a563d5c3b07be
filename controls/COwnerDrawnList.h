#pragma once
// The base of the two owner-drawn lists (CQuickList, CFastList): the locked row model with the derived
// list's ordering and freeing of row data, the selection read-out, the list's lock, the scroll bar and
// the messages (4024, 4025) through which it is touched on the interface thread, the mouse clicks and
// the right-button menu. Each list keeps its own painting, scrolling and row geometry.

#include "controls/model/CListRows.h"
#include "platform/ui/CWnd.h"

#include <atomic>
#include <vector>

class CScrollBar;

// Messages a list posts to its own window so that the scroll bar is touched on the interface thread.
constexpr UINT WM_LIST_ENABLE_SCROLLBAR = 4024;  // wParam: enable
constexpr UINT WM_LIST_SET_SCROLLRANGE = 4025;   // wParam 0, lParam: the range maximum

class COwnerDrawnList : public CWnd, protected CListRowHooks {
public:
    // --- rows (any thread) ---
    void DeleteAllItems();
    int FindItem(void* pKey);
    int GetItemCount() const { return m_Items.Count(); }
    // The data of the selected rows in row order; FALSE for a list without selection.
    BOOL GetSelectedItems(std::vector<void*>* pOut);

    // --- the derived list's part ---
    virtual void DeleteItemData(void* pData) = 0;
    virtual int CompareItems(void* pA, void* pB, int nMode);
    virtual void OnItemClick(void* pData, int nType);
    virtual BOOL Lock();
    virtual BOOL Unlock();

    // Members (public: owning windows and derived lists set several directly after Init).
    CScrollBar* m_pScrollBar = nullptr;   // the derived list deletes it
    int m_nSelectMode = 0;
    std::atomic<BOOL> m_bLocked{FALSE};
    UINT m_nMenuID = 0;
    CListRows m_Items;

    // Any thread: the scroll bar's state to show (enabled when the rows overflow, with that range). Only
    // the latest state counts, so at most one message waits for the interface thread however fast rows
    // arrive from the network.
    void PostScrollState(bool overflow, int maximum);

protected:
    COwnerDrawnList();

    const CMessageMap* GetMessageMap() const override;
    LRESULT OnEnableScrollBarMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetScrollRangeMsg(WPARAM wParam, LPARAM lParam);

    // Left (0), right (1) and double (2) clicks take the focus and reach ClickRow.
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;
    virtual void ClickRow(POINT point, int type) = 0;

    // CListRowHooks
    int CompareRows(void* a, void* b, int mode) override { return CompareItems(a, b, mode); }
    void DeleteRowData(void* data) override { DeleteItemData(data); }

private:
    std::atomic<int64_t> m_scrollWanted{0};   // the maximum shifted left by one, the overflow in bit 0
    std::atomic<bool> m_scrollPosted{false};
};
