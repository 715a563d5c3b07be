#pragma once
// The second owner-drawn list: rows carry typed pointers to the values of their cells, the list
// keeps column records for its derived class, and each row is composed off-screen and copied to the
// window in one piece. Rows live in the locked row model and may be added and removed from any
// thread; painting happens on the interface thread only. A request from the interface thread
// repaints at once; requests from other threads are gathered and repainted on the next tick of the
// list's 40 ms timer. Scroll-bar state reaches the bar through messages 4024 and 4025.

#include "controls/COwnerDrawnList.h"
#include "controls/model/CCVList.h"
#include "controls/model/CRepaintGate.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWnd.h"

#include <atomic>
#include <string>
#include <vector>

class CScrollBar;

class CFastList : public COwnerDrawnList {
public:
    struct CCVColInfo {
        int nFlag = 1;
        int nWidth = 10;
        int nMinWidth = 10;
        float fWidthRatio = 0.5f;
        int nDecimals = 0;
        int nType = 3;
        std::string strCaption;
        BYTE bLeftAlign = 1;
        short nIndent = 0;
    };
    struct CCVElementInfo {
        COLORREF crText = CLR_NONE;
        COLORREF crBack = CLR_NONE;
    };
    class CQuickItem : public CListItem {
    public:
        CCVList<void*> m_Values;
        CCVList<CCVElementInfo> m_CellColors;
    };

    CFastList();
    ~CFastList() override;

    BOOL Init(UINT nID, CWnd* pParent, BOOL bScrollBar, BOOL bSorted, int nMaxItems);
    void SetShowHeader(BOOL bShow) { m_bShowHeader = bShow; }

    // --- rows (any thread) ---
    int AddItem(CQuickItem* pItem, BOOL bRedraw, BOOL bAtHead);
    void DeleteItem(int nIndex, BOOL bRedraw, BOOL bDeleteData);
    void DeleteItemByKey(void* pKey, BOOL bRedraw, BOOL bDeleteData);
    // The row at index, or null; valid while the caller holds Lock().
    CQuickItem* GetItem(int index) const { return static_cast<CQuickItem*>(m_Items.At(index)); }

    // --- selection ---
    BOOL UnselectItems(BOOL bAll, int nIndex, BOOL bRedraw);

    // --- painting and geometry ---
    // Any thread: repaints the list (nIndex and bInsert name a changed row; the whole visible list is
    // composed again).
    void Redraw(CDC* pDC = nullptr, BOOL bInsert = TRUE, int nIndex = -1);
    void DrawItemBuffered(CDC* pDC, CQuickItem* pItem, RECT* pRect);
    void UpdateScrollBar();
    int HitTest(POINT pt);
    BOOL HandleClick(POINT* pPoint, int nType);
    BOOL PreTranslateMessage(MSG* msg) override;

    // --- the derived list's part ---
    virtual void RecalcColumnWidths(int unused) = 0;
    virtual void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) = 0;
    virtual void DrawHeader(CDC* pDC, RECT* pRect);

    const CRepaintGate& RepaintGate() const { return m_gate; }
    void TickRepaint() { OnTimer(1); }
    int Paints() const { return m_paints; }

    CCVList<CCVColInfo> m_Columns;
    int m_nTopIndex = 0;
    int m_nVisibleRows = 0;
    BOOL m_bSorted = FALSE;
    int m_nMaxItems = 0;
    std::atomic<COLORREF> m_crBackground{0xffffff};
    BOOL m_bShowHeader = FALSE;
    int m_nHeaderHeight = 20;
    BOOL m_bAscending = TRUE;
    BOOL m_bBottomUp = FALSE;
    UINT m_nID = 0;

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void ClickRow(POINT point, int type) override { HandleClick(&point, type); }

    // The rows' part of the client area (below the header, left of the scroll bar).
    RECT RowArea() const;

private:
    void Paint(CDC* dc);
    void ScrollTo(UINT code, int trackPos);

    CRepaintGate m_gate;
    CDC m_rowDC;
    CBitmap m_rowBitmap;
    std::atomic<int> m_paints{0};
};
