#pragma once
// The grid control: a window (CWnd) over the grid's cell store (CGridModel). The store's operations
// are the control's own (m_Grid.SetItemText, m_Grid.GetSelectedCellRange ...); the window adds
// painting, scroll bars, the mouse and keyboard, in-place editing, the clipboard and the messages to
// the parent:
//
//   WM_NOTIFY (NM_GRIDVIEW: the cell's row and column; row 0 is the header)
//     NM_CLICK (button up; (-1, -1) outside the cells), NM_DBLCLK, NM_RCLICK, GVN_SELCHANGED after a
//     selection by mouse or keys, GVN_COLUMNCLICK for a click on a fixed-row cell,
//     GVN_BEGINLABELEDIT / GVN_ENDLABELEDIT around an in-place edit that changed the text, and
//     GVN_EDITNOCHANGE (1288) when an in-place edit ends with the text unchanged.
//   Window messages (wParam, lParam as in GridDefs.h)
//     1281/1282 before/after a column move (a negative reply to 1281 vetoes), 1283/1284 the same for
//     rows, 1285 at the end of the user's column resize, 1286/1287 after the user scrolled
//     (the scroll bars, the wheel, the keys, WM_HSCROLL/WM_VSCROLL sent to the grid), 1289 a left
//     click in a fixed row, 1296 a left click in a fixed column.
//
// Cells may be written from any thread (the store's lock guards them); painting and every window
// operation run on the interface thread. RedrawCell / RedrawRow / RedrawAll may be called from any
// thread: the repaint is queued and coalesced.

#include "platform/ui/CWnd.h"
#include "platform/ui/grid/CGridModel.h"

#include <memory>

class CBitmap;
class CFont;

class CGridCtrl : public CWnd, public CGridModel {
public:
    CGridCtrl(int rows = 0, int columns = 0, int fixedRows = 0, int fixedColumns = 0);
    ~CGridCtrl() override;

    // A child window of `parent` with control id `id`. A grid placed by a dialog template takes over
    // the template's control with SubclassDlgItem (CWnd) instead.
    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP);

    // The grid's font: given to the default cells of every kind (the record is copied), so cells
    // without a font of their own use it. Interface thread.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    // The font last set, or one the grid makes from its default cell's record (never null).
    CFont* GetFont() const;
    // The font record of the non-fixed cells.
    LOGFONT GetGridFont() const;

    // ---- in-place editing (interface thread) ----
    // Opens the editor on an editable cell (see IsCellEditable); a printable first character replaces
    // the text, 0 keeps it. False when the cell cannot be edited.
    bool EditCell(int row, int column, UINT firstChar = 0);
    bool IsEditing() const;
    // Ends the edit: with `keep` the typed text is stored (GVN_ENDLABELEDIT when it changed, 1288 when
    // not); without it the text stays as it was (1288).
    void EndEditing(bool keep = true);
    // The editor's current text ("" when not editing).
    std::string GetEditText() const;
    void SetEditText(const std::string& text);

    // Cell images: a bitmap holding images of `imageWidth` pixels side by side (image i starts at
    // x = i * imageWidth); pixels of the `transparent` colour are not drawn. The grid keeps the
    // pointer: the bitmap must outlive it or be replaced. Null removes the images.
    void SetImageStrip(const CBitmap* strip, int imageWidth, COLORREF transparent = RGB(255, 255, 255));

    // Puts the selected cells on the clipboard as tab-separated text.
    void CopySelection();
    // Renders the grid into an image of the window's size (tests check pixels): pixel colour at (x, y)
    // as a COLORREF, CLR_NONE outside. Interface thread.
    COLORREF RenderedPixel(int x, int y);

    // Drawing switch for bulk changes: while off, repaint requests are dropped; switching it on
    // repaints everything. Any thread.
    void SetRedraw(bool allow = true);
    bool GetRedraw() const;

    // Repaint requests as windows make them (any thread): the cells are repainted, coalesced.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void RedrawWindow() { Invalidate(); }

    // The columns shared out over the grid's width as it is now: a grid resized while its window was
    // hidden has its resize event still to come, and its columns were shared over the width before.
    void ExpandColumnsToFit(bool expandFixed = true);

    // The notifications a click on a cell sends, as the mouse sends them (tests and keyboard users).
    void SendGridNotify(UINT code, int row, int column);

    // --- CWnd handlers ---
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

    // Paints the cells into a Qt painter given as an opaque pointer (the window's paint surface and
    // the benchmarks use it). Interface thread.
    void PaintCells(void* qpainter, const RECT& clip);

    // The store's window notes that CWnd also has: the grid's own versions win.
    using CGridModel::GetScrollPos;
    using CGridModel::SetScrollPos;

protected:
    LRESULT NotifyParent(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RepaintRequested(int row, int column) override;
    LPARAM SelfParam() const override;
    SIZE MeasureText(const CGridCellBase& cell, bool fixedRow, bool fixedColumn) const override;
    void OnWidgetAttached() override;

private:
    class Impl;
    friend class Impl;
    std::unique_ptr<Impl> m_impl;

    void UpdateLayout();
    void LayOutFedChanges();  // interface thread: a network thread's changes, once per tick
    // Scrolls one bar as the user did (bars, wheel, keys, scroll messages) and tells the parent.
    void UserScroll(int bar, int pos);
    void ScrollByCode(int bar, UINT code, UINT pos);
    int ColumnEdgeAt(POINT pt) const;  // the column whose right edge is under pt in a fixed row, or -1
    void MoveFocusBy(int rows, int columns, bool shift);
    void EnsureVisibleAndNotify(int row, int column);
    void HeaderClick(const CCellID& cell);
};
