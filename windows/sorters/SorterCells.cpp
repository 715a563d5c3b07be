/*
 * Writes, recolours, formats and compares the cells of a sorter's grid. WriteSorterCell stamps a
 * cell with its column id and symbol the first time it is written, and that key text is later what
 * tells CompareSorterCells a tick cell has been filled. Painting, blinking and row highlighting
 * change colours only, under the grid's lock, and then ask for a redraw. A cell reference without
 * a cell is ignored.
 */
#include "windows/sorters/SorterCells.h"

#include <algorithm>
#include <vector>

#include "platform/core/CSingleLock.h"
#include "windows/common/GridHeaderRow.h"
#include "windows/common/model/GridCellOrder.h"
#include "windows/sorters/model/StockSorterLayout.h"

bool WriteSorterCell(CGridCtrl& grid, const SORTER_CELL& ref, const SORTER_WRITE& how, const std::string& symbol,
                     const std::string& text, COLORREF textColor, COLORREF back)
{
    if (!ref.cell)
        return false;
    CSingleLock lock(grid.GetLock());
    CGridCellBase* cell = ref.cell;
    // An empty key text marks a cell not written before; its first write skips the unchanged test
    // below. An empty new text also never counts as unchanged. The test uses the caller's colours,
    // before any highlight replaces them.
    if (cell->GetKeyText().empty()) {
        cell->SetColumnId(how.columnId);
        cell->SetKeyText(symbol);
        if (how.rightAlign)
            cell->SetFormat(cell->GetFormat() | GRID_DT_RIGHT);
    } else if (!how.force && !how.alwaysWrite && !text.empty() && cell->TextEquals(text) &&
               cell->GetTextClr() == textColor && cell->GetBackClr() == back) {
        return false;
    }
    // The highlight takes its colours from another cell. Without one, needHighlight gives up with
    // the old text still in place; otherwise the caller's colours are used.
    if (how.highlight) {
        if (how.highlightFrom) {
            textColor = how.highlightFrom->GetTextClr();
            back = how.highlightFrom->GetBackClr();
        } else if (how.needHighlight) {
            return false;
        }
    }
    cell->SetBackClr(back);
    cell->SetTextClr(textColor);
    cell->SetText(text);
    grid.RedrawCell(ref.row, ref.column);
    return true;
}

void PaintSorterCell(CGridCtrl& grid, const SORTER_CELL& ref, COLORREF textColor, COLORREF back)
{
    if (!ref.cell)
        return;
    {
        CSingleLock lock(grid.GetLock());
        ref.cell->SetBackClr(back);
        ref.cell->SetTextClr(textColor);
    }
    grid.RedrawCell(ref.row, ref.column);
}

void BlinkSorterCell(CGridCtrl& grid, const SORTER_CELL& ref, COLORREF regularText, COLORREF regularBack,
                     COLORREF textColor, COLORREF back, bool reset)
{
    if (!ref.cell)
        return;
    {
        CSingleLock lock(grid.GetLock());
        // The cell's present colour is the blink's only state: regular turns to the blink colour,
        // anything else back to regular. Text and background are decided separately.
        ref.cell->SetBackClr(reset || ref.cell->GetBackClr() != regularBack ? regularBack : back);
        ref.cell->SetTextClr(reset || ref.cell->GetTextClr() != regularText ? regularText : textColor);
    }
    grid.RedrawCell(ref.row, ref.column);
}

void HighlightSorterRow(CGridCtrl& grid, int row, int columnCount, int tickColumn, COLORREF textColor,
                        COLORREF back)
{
    {
        CSingleLock lock(grid.GetLock());
        for (int c = 0; c < columnCount; ++c)
            if (c != tickColumn)
                if (CGridCellBase* cell = grid.GetCell(row, c)) {
                    cell->SetTextClr(textColor);
                    cell->SetBackClr(back);
                }
    }
    grid.RedrawRow(row);
}

void ApplySorterCellFormat(CGridCtrl& grid, bool narrow)
{
    const int margin = narrow ? 2 : 3;
    for (bool fixedRow : {false, true})
        if (CGridCellBase* cell = grid.GetDefaultCell(fixedRow, false)) {
            cell->SetMargin(margin);
            const UINT format = cell->GetFormat();
            cell->SetFormat(narrow ? format & ~GRID_DT_END_ELLIPSIS : format | GRID_DT_END_ELLIPSIS);
        }
}

void ApplySorterRowHeights(CGridCtrl& grid, int32_t fontHeight, bool narrow, bool headerHidden)
{
    const stocksorter::ROW_HEIGHTS heights = stocksorter::RowHeights(fontHeight);
    // With no usable height the rows keep theirs, but cell format and header are still applied.
    if (heights.normal > 0) {
        const int height = narrow ? heights.narrow : heights.normal;
        grid.SetRowHeights(1, std::max(1, grid.GetRowCount() - 1), height);
        grid.SetDefCellHeight(height);
    }
    ApplySorterCellFormat(grid, narrow);
    ShowGridHeaderRow(grid, !headerHidden);
}

int CompareSorterCells(const CGridCellBase* a, const CGridCellBase* b, bool ascending, bool tickColumn,
                       bool textColumn)
{
    if (!a || !b)
        return 0;
    if (tickColumn) {
        // Arrows: cells never written go last; the larger image number first.
        const bool aEmpty = a->GetKeyText().empty();
        const bool bEmpty = b->GetKeyText().empty();
        // The result suits a caller that negates it for descending order: an empty a gives 1
        // ascending and -1 descending, so it ends up last both ways.
        if (aEmpty || bEmpty)
            return aEmpty == bEmpty ? 0 : (aEmpty == ascending ? 1 : -1);
        const int ai = a->GetImage();
        const int bi = b->GetImage();
        // Images 2 and 5 give 1, putting 5 first; negated for descending, 2 leads.
        return ai < bi ? 1 : ai > bi ? -1 : 0;
    }
    return CompareGridCellTexts(a->GetText(), b->GetText(), !textColumn, ascending);
}
