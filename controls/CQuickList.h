#pragma once
// The owner-drawn list most tool windows build their row displays on. Rows live in a row model
// under the list's recursive lock and may be added, changed and removed from any thread; painting
// happens only on the interface thread, into a persistent back buffer that reaches the screen with
// one copy. After the first paint every repaint request, from any thread, only marks the list and the
// repaint timer (id 1, 40 ms unless changed) repaints it on its next tick, so a list repaints at most
// once per tick. Scroll-bar changes reach the bar through messages 4024 and 4025 posted to the list's
// own window.
//
// A derived list supplies the column widths, the drawing of one row and the freeing of a row's data,
// and optionally ordering, click handling and re-sorting.

#include "controls/COwnerDrawnList.h"
#include "controls/model/CRepaintGate.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWnd.h"

#include <atomic>
#include <string>
#include <vector>

class CScrollBar;

class CQuickList : public COwnerDrawnList {
public:
    class CQuickItem : public CListItem {
    public:
        COLORREF m_crHighText = 0xffff;  // yellow
        RECT m_rcLast{};
    };
    using POSITION = int;  // a row's index + 1; 0 means none

    CQuickList();
    ~CQuickList() override;

    // --- set-up and appearance (interface thread) ---
    BOOL Init(UINT nID, CWnd* pParent, BOOL bScrollBar, BOOL bSorted, int nMaxItems);
    UINT SetRefreshInterval(UINT ms);
    void SetBkColor(COLORREF color);
    void SetFontHeight(int h);
    int FitFontToWidth(int nSize, float fHeightRatio, float fWidthFactor, const std::string& strSample,
                       int nColumns);

    // --- rows (any thread) ---
    int AddItem(CQuickItem* pItem, BOOL bMarkDirty, BOOL bAtHead);
    void InsertItem(int nIndex, CQuickItem* pItem, BOOL bMarkDirty);
    void DeleteItem(int nIndex, BOOL bMarkDirty, BOOL bDeleteData);
    // Removes the row at a position taken from a walk of the rows (under Lock()).
    void DeleteItemAt(CQuickItem** ppItem, POSITION pos, BOOL bDeleteData);
    int DeleteItemByKey(void* pKey, BOOL bMarkDirty, BOOL bDeleteData);
    // The row at index, or null; valid while the caller holds Lock().
    CQuickItem* GetItem(int index) const { return static_cast<CQuickItem*>(m_Items.At(index)); }
    void InvalidateItem(CQuickItem* pItem);
    void UpdateScrollBar();
    void UpdateScrollBarFixed();

    // --- selection and geometry ---
    BOOL SelectItemByKey(void* pKey);
    BOOL UnselectItems(BOOL bAll, int nIndex, BOOL bRedraw);
    int HitTest(POINT pt);
    void GetItemRect(RECT* pOut, int nIndex);
    void DrawItemNow(CDC* pDC, CQuickItem* pItem, RECT* pRect);
    // Any thread: asks for a repaint (at once only the first time, on the interface thread).
    void Redraw(CDC* pDC = nullptr, BOOL bDirtyOnly = FALSE);

    // --- the derived list's part ---
    virtual void RecalcColumnWidths(int unused) = 0;
    virtual void DrawItem(CDC* pDC, CQuickItem* pItem, RECT* pRect) = 0;
    virtual int CompareForResort(void* pA, void* pB);
    virtual BOOL IsResortNeeded();
    virtual BOOL RefreshAfterScroll(int a1, int a2, int a3);

    // Repaint statistics: requests made and repaints done on timer ticks.
    const CRepaintGate& RepaintGate() const { return m_gate; }
    // Interface thread: runs a timer tick now (tests and benchmarks).
    void TickRepaint() { OnTimer(1); }

    // Members (public: owning windows and derived lists set several directly after Init).
    int m_nTopIndex = 0;
    int m_nVisibleRows = 0;
    BOOL m_bSorted = FALSE;
    int m_nMaxItems = 0;
    COLORREF m_crBackground = 0xffffff;
    int* m_pColWidths = nullptr;
    int m_nColumns = 0;
    BOOL m_bAscending = TRUE;
    BOOL m_bBottomUp = FALSE;
    UINT m_nID = 0;
    BOOL m_bFixedHeight = FALSE;
    CFont m_Font;
    // Rows made on a network thread take it while a font change on the interface thread sets it.
    std::atomic<int> m_nItemHeight{22};
    int m_nTallItemHeight = 30;
    UINT m_nTimerID = 0;
    CBrush m_BkBrush;
    CPen m_BkPen;
    LOGFONT m_LogFont{};
    int m_nScrollBarWidth = 0;
    CDC m_MemDC;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    CBitmap m_Bitmap;
    int m_nScrollArg1 = 0, m_nScrollArg2 = 0, m_nScrollArg3 = 0;
    std::atomic<bool> m_bScrolled{false};

    // Page Up/Down, Home, End, Up and Down scroll the list and are consumed.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void ClickRow(POINT point, int type) override { HandleClick(point, type); }
    void HandleClick(POINT point, int type);

private:
    // Rows came or went, or the list changed size: a repaint when asked, and the scroll bar by the list's
    // row-height rule.
    void RefreshScrollState(BOOL bMarkDirty);
    void PaintRows(bool toScreen);
    RECT RowArea() const;
    void ScrollTo(UINT code, int trackPos);

    CRepaintGate m_gate;
    std::atomic<bool> m_bDirtyOnly{false};
    std::atomic<int> m_nFixedRowHeight{0};  // this list's own, taken from its first row when needed
};
