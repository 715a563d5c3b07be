#pragma once
// The cell work the personal stock sorter and the commodity sorter share: writing a live cell (stamped
// with its column id and row symbol on first write, skipped when nothing changed, taking the Last cell's
// colours under Highlight Entire Row), painting a flash and a blink, the row heights and header row from
// the grid font, and the order rows sort in. Callers hold their window's lock; the network thread may
// call these (they change the grid's store under its lock and ask for single-cell repaints).

#include <cstdint>
#include <string>

#include "platform/ui/grid/CGridCtrl.h"

struct SORTER_CELL {
    CGridCellBase* cell = nullptr;
    int row = -1;
    int column = -1;
};

struct SORTER_WRITE {
    int columnId = 0;
    bool force = false;        // write even when the text and colours are the same
    bool alwaysWrite = false;  // the Tick cell: never skipped
    bool rightAlign = true;    // a first write right-aligns the cell
    // Highlight Entire Row: the colours come from this cell (the row's Last cell); with `needHighlight`
    // a missing Last cell stops the write.
    bool highlight = false;
    bool needHighlight = false;
    const CGridCellBase* highlightFrom = nullptr;
};

// False when the write was skipped (unchanged, or no Last cell to take colours from).
bool WriteSorterCell(CGridCtrl& grid, const SORTER_CELL& ref, const SORTER_WRITE& how, const std::string& symbol,
                     const std::string& text, COLORREF textColor, COLORREF back);
// A flash: the cell gets the pair and is repainted at once.
void PaintSorterCell(CGridCtrl& grid, const SORTER_CELL& ref, COLORREF textColor, COLORREF back);
// A blink step: each colour goes to the Regular one on a reset or when it is not the Regular one, else
// to the given one; called every tick, the cell alternates and a reset leaves it Regular.
void BlinkSorterCell(CGridCtrl& grid, const SORTER_CELL& ref, COLORREF regularText, COLORREF regularBack,
                     COLORREF textColor, COLORREF back, bool reset);
// Every cell of a row but the Tick column's takes the pair (Highlight Entire Row).
void HighlightSorterRow(CGridCtrl& grid, int row, int columnCount, int tickColumn, COLORREF textColor,
                        COLORREF back);

// Rows x1.85 of the font height (x1.5 narrow) for the data rows and rows added later, margins 3 (2
// narrow), the end ellipsis off for narrow rows; then the header row (ShowGridHeaderRow). A font height
// of 0 leaves the heights.
void ApplySorterRowHeights(CGridCtrl& grid, int32_t fontHeight, bool narrow, bool headerHidden);
// Margins and the end ellipsis alone (a grid whose heights the window sets itself).
void ApplySorterCellFormat(CGridCtrl& grid, bool narrow);

// The sorters' row order for two cells of the sort column: empty cells after filled ones in both
// directions; text columns by their bytes, others by their numbers (thousands separators ignored); the
// Tick column by its arrows, cells never written last.
int CompareSorterCells(const CGridCellBase* a, const CGridCellBase* b, bool ascending, bool tickColumn,
                       bool textColumn);
