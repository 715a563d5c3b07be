#pragma once
// A quick list of fixed columns laid out by a model (the blotters' executions, order history and positions
// lists, the crossed/locked markets list): the column widths the model computes, the Arial list font and one row height set by the owning
// window's layout, the cell edges and grey grid of a row, and a scroll bar brought up to date on the
// repaint tick instead of by a post from the network thread per row.

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

#include "controls/CQuickList.h"

class CFixedColumnList : public CQuickList {
public:
    // Replaces the list font ("Arial", weight 400, proof quality) by one of this cell height.
    void SetListFont(int height);
    // The height of rows made from now on and of every row listed.
    void SetRowHeight(int height);

protected:
    explicit CFixedColumnList(int columns);

    // Takes widths computed by the model, under the list's lock (the painter reads them under it).
    template <std::size_t N>
    void StoreColumnWidths(const std::array<int, N>& widths)
    {
        std::lock_guard hold(m_Items.Lock());
        for (std::size_t i = 0; i < N && static_cast<int>(i) < m_nColumns; ++i)
            m_pColWidths[i] = widths[i];
    }
    // left[0] is the row's left edge, left[i + 1] the right edge of column i; left holds m_nColumns + 1.
    void ColumnEdges(const RECT& row, int* left) const;
    // Grey grid lines one pixel left of edges first to last, from the row's top to its bottom, and one along
    // its bottom when asked.
    static void DrawGridLines(CDC* pDC, const int* left, int first, int last, const RECT& row, bool bottomLine);

    // Any thread: rows came or went; the scroll bar follows on the next repaint tick.
    void MarkScrollStale() { m_scrollStale = true; }
    void OnTimer(UINT_PTR id) override;

private:
    std::atomic<bool> m_scrollStale{false};
};
