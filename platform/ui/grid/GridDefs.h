#pragma once
// Plain records, constants and message numbers of the grid control (platform/ui/grid). Qt-free:
// the cell store and the windows' code use them without pulling in any user-interface header.

#include "platform/core/WinTypes.h"
#include "platform/ui/Messages.h"

#include <functional>

class CGridCellBase;

// Cell state bits (a cell's GetState / the grid's GetItemState).
constexpr UINT GVIS_FOCUSED = 0x0001;
constexpr UINT GVIS_SELECTED = 0x0002;
constexpr UINT GVIS_DROPHILITED = 0x0004;
constexpr UINT GVIS_READONLY = 0x0008;  // no in-place edit on this cell even when the grid is editable
constexpr UINT GVIS_MODIFIED = 0x0010;  // set by an in-place edit that changed the text

// Grid-line modes (SetGridLines): horizontal 1 + vertical 2.
constexpr int GVL_NONE = 0;
constexpr int GVL_HORZ = 1;
constexpr int GVL_VERT = 2;
constexpr int GVL_BOTH = 3;

// Cell format flags: the text-drawing flags of the platform's DrawText, as the windows store them.
constexpr UINT GRID_DT_LEFT = 0x0000;
constexpr UINT GRID_DT_CENTER = 0x0001;
constexpr UINT GRID_DT_RIGHT = 0x0002;
constexpr UINT GRID_DT_VCENTER = 0x0004;
constexpr UINT GRID_DT_BOTTOM = 0x0008;
constexpr UINT GRID_DT_WORDBREAK = 0x0010;
constexpr UINT GRID_DT_SINGLELINE = 0x0020;
constexpr UINT GRID_DT_NOPREFIX = 0x0800;
constexpr UINT GRID_DT_END_ELLIPSIS = 0x8000;
constexpr UINT GRID_DT_HALIGN_MASK = GRID_DT_CENTER | GRID_DT_RIGHT;
// Format of a new cell: left, vertically centred, one line, "&" shown as is.
constexpr UINT GRID_DEFAULT_FORMAT = GRID_DT_LEFT | GRID_DT_VCENTER | GRID_DT_SINGLELINE | GRID_DT_NOPREFIX;

// Messages the grid sends its parent window (wParam, lParam as noted).
constexpr UINT GM_COLUMN_MOVING = WM_USER + 257;   // 1281: new << 16 | old, the grid; a negative reply vetoes
constexpr UINT GM_COLUMN_MOVED = WM_USER + 258;    // 1282: new << 16 | old, the grid
constexpr UINT GM_ROW_MOVING = WM_USER + 259;      // 1283: new << 16 | old, the grid; a negative reply vetoes
constexpr UINT GM_ROW_MOVED = WM_USER + 260;       // 1284: new << 16 | old, the grid
constexpr UINT GM_COLUMN_RESIZED = WM_USER + 261;  // 1285: column, new width (end of the user's drag)
constexpr UINT GM_HSCROLLED = WM_USER + 262;       // 1286: new horizontal position (pixels)
constexpr UINT GM_VSCROLLED = WM_USER + 263;       // 1287: new vertical position (pixels)
constexpr UINT GM_HEADER_CLICK = WM_USER + 265;    // 1289: column << 16 | row, left click in a fixed row
constexpr UINT GM_FIXEDCOL_CLICK = WM_USER + 272;  // 1296: column << 16 | row, left click in a fixed column

// WM_NOTIFY codes of the grid (NM_CLICK, NM_DBLCLK and NM_RCLICK come from Messages.h).
constexpr UINT GVN_SELCHANGING = static_cast<UINT>(-100);
constexpr UINT GVN_SELCHANGED = static_cast<UINT>(-101);  // the windows listen for -101
constexpr UINT GVN_BEGINLABELEDIT = static_cast<UINT>(-105);
constexpr UINT GVN_ENDLABELEDIT = static_cast<UINT>(-106);  // an in-place edit changed the text
constexpr UINT GVN_COLUMNCLICK = static_cast<UINT>(-108);   // left click on a fixed-row cell
constexpr UINT GVN_EDITNOCHANGE = 1288;                     // an in-place edit ended with the text unchanged

// A cell position; -1 in either part means "none".
struct CCellID {
    int row = -1;
    int col = -1;

    CCellID() = default;
    CCellID(int r, int c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    friend bool operator==(const CCellID&, const CCellID&) = default;
};

// An inclusive range of cells. The empty range (also the default) has -1 as its min and its max
// below that, so "no selection" reads both as a negative first row and as GetMaxRow() < GetMinRow(),
// and a loop from min to max runs no step.
class CCellRange {
public:
    CCellRange() = default;
    CCellRange(int minRow, int minCol, int maxRow, int maxCol)
        : m_minRow(minRow), m_minCol(minCol), m_maxRow(maxRow), m_maxCol(maxCol) {}

    int GetMinRow() const { return m_minRow; }
    int GetMinCol() const { return m_minCol; }
    int GetMaxRow() const { return m_maxRow; }
    int GetMaxCol() const { return m_maxCol; }
    void SetMinRow(int v) { m_minRow = v; }
    void SetMinCol(int v) { m_minCol = v; }
    void SetMaxRow(int v) { m_maxRow = v; }
    void SetMaxCol(int v) { m_maxCol = v; }
    int Count() const { return IsValid() ? (m_maxRow - m_minRow + 1) * (m_maxCol - m_minCol + 1) : 0; }
    bool IsValid() const { return m_minRow >= 0 && m_minCol >= 0 && m_maxRow >= m_minRow && m_maxCol >= m_minCol; }
    bool InRange(int row, int col) const
    {
        return row >= m_minRow && row <= m_maxRow && col >= m_minCol && col <= m_maxCol;
    }
    bool InRange(const CCellID& c) const { return InRange(c.row, c.col); }
    CCellID GetTopLeft() const { return {m_minRow, m_minCol}; }
    friend bool operator==(const CCellRange&, const CCellRange&) = default;

private:
    int m_minRow = -1;
    int m_minCol = -1;
    int m_maxRow = -2;
    int m_maxCol = -2;
};

// Payload of the grid's WM_NOTIFY messages: the cell the notification is about.
struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow = -1;
    int iColumn = -1;
};

// Row comparator for sorting: negative when the first cell's row goes before the second's in
// ascending order. The grid negates it for a descending sort. The cells may be null (a row that has
// no cell in the sort column). It need not be a consistent ordering: the sort stays in bounds.
using GridCompareFunc = std::function<int(const CGridCellBase* first, const CGridCellBase* second, LPARAM data)>;
