#pragma once
// What the market sorter's two lists share on top of the quick list: the kind, the fixed-font flag, the
// two column widths, the lookup of a row by its symbol (case-insensitive), the sorted insert under the
// row limit, the symbol cell with the frame round the session's current symbol, the grey grid, and the
// left clicks passing through to the window and the right-button menu handed to it (the list has no
// selection of its own).
//
// Each row's data is the window's own copy of the last record of its symbol (the record's header
// holds the symbol). Rows change under the window's lock first, then the list's.

#include <array>
#include <atomic>
#include <string>

#include "controls/CQuickList.h"

class CMarketSorterDlg;

class CSorterListBase : public CQuickList {
public:
    int Kind() const { return m_kind; }
    bool IsFixedFont() const { return m_bFixedFont.load(); }
    void SetFixedFont(bool on) { m_bFixedFont = on; }

    // Any thread: places the row by the list's order under its row limit and asks for a repaint; -1 when
    // the row was not kept (it sorted below the last row of a full list; the caller still owns it).
    int AddRow(CQuickItem* item);
    // Any thread: frees every row and asks for a repaint.
    void EmptyRows();
    // The list's font: the window's LOGFONT, rows of its height from now on.
    void SetListFont(const LOGFONT& font);
    // Every listed row and every row made from now on gets this height.
    void SetRowHeights(int height);
    // Interface thread: the session's current symbol, framed when painted.
    void SetCurrentSymbol(const std::string& symbol);
    // Symbols from top to bottom (tests, the window's click).
    std::vector<std::string> Symbols() const;

    void RecalcColumnWidths(int unused) override;
    int CompareItems(void* pA, void* pB, int nMode) override;

protected:
    CSorterListBase(int kind, CMarketSorterDlg* owner);

    // The list's order of two records (the new one first); mode 0 of CompareItems.
    virtual int CompareRecords(void* pAdded, void* pOther) = 0;
    // The column edges of a row: [0] left, [1] between the columns, [2] right.
    std::array<int, 3> Edges(const RECT& row) const;
    // Symbol in the first column, 1 pixel in. The cell of the current symbol is filled with frameBack,
    // with a black border when asked.
    void DrawSymbol(CDC* pDC, CQuickItem* pItem, const RECT& row, COLORREF frameBack, bool border);
    void DrawGrid(CDC* pDC, const RECT& row, bool bottomLine);

    // The list selects nothing itself: a left click passes through to the window, which hit-tests it in
    // its own coordinates (handled here as well, it reached the window twice and toggled back).
    void ClickRow(POINT point, int type) override;
    void OnContextMenu(CWnd* wnd, POINT point) override;

    int m_kind;
    CMarketSorterDlg* m_pOwner;
    std::atomic<bool> m_bFixedFont{false};
    bool m_bProportional = false;   // the last widths were shares of the width
    std::string m_currentSymbol;     // under the list's lock
};
