/*
 * Keeps a sorter's grid current between its settings, its timers and the user's input. Settings
 * are read into the sorter's options and mirrored in the frame's flags, and go back through a
 * copy. Work that reaches a cell by symbol goes through FindSymbolCell, which needs the window's
 * lock. Flash queues, high and low marks and m_bRepaintPending collect requests that the fast tick
 * carries out, while the sort tick reorders the rows. Layout changes end in a WM_SIZE, and
 * splitter drags move the windows directly.
 */
#include "windows/sorters/CSorterGridWindow.h"

#include <algorithm>
#include <mutex>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysColors.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettings.h"

GRID_WINDOW_TRAITS CSorterGridWindow::SorterTraits(const GRID_COLUMN* columns, int columnCount, UINT menuId,
                                                   const char* caption, unsigned long keyContext)
{
    GRID_WINDOW_TRAITS t;
    t.columns = columns;
    t.columnCount = columnCount;
    t.menuId = menuId;
    t.messageCaption = caption;
    t.symbolColumnId = stocksorter::kSymbol;
    // This is the sort timer alone; the fast tick that OnTimer also answers is not part of these
    // traits.
    t.timerId = kSortTimer;
    t.timerMs = 1000;
    t.keyContext = keyContext;
    t.oneEmptyRow = true;
    t.fitColumns = false;
    t.zeroLayoutKeepsColumns = true;
    return t;
}

const NM_GRIDVIEW* CSorterGridWindow::GridNotice(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    // The cast is unchecked, so the caller must pass a notice that really came from the grid; a
    // null header comes back as null.
    return reinterpret_cast<const NM_GRIDVIEW*>(header);
}

void CSorterGridWindow::ReadOptionSections()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // A reference, so the sections land in the sorter's own options; the frame's flags below are
    // second copies that the frame works with.
    SORTER_OPTIONS& options = SorterOptions();
    ReadSorterSections(m_pSettings->columnSettings, options);
    m_nSortColumn = options.sortColumn;
    m_bHeaderHidden = options.headerHidden;
    m_bHorzLines = options.horzLines;
    m_bVertLines = options.vertLines;
    m_bSortAscending = options.sortAscending;
    m_bDragDrop = options.dragDrop;
}

void CSorterGridWindow::WriteOptionSections(int sortColumn, bool ascending)
{
    SORTER_OPTIONS sections = SorterOptions();
    // The order matters: this call also copies the frame's sort column and direction, which the
    // arguments then replace. The other way round the arguments would be lost.
    CopyFrameOptions(sections);
    sections.sortColumn = sortColumn;
    sections.sortAscending = ascending;
    m_pSettings->columnSettings = WriteSorterSections(m_pSettings->columnSettings, sections);
}

void CSorterGridWindow::CopyFrameOptions(SORTER_OPTIONS& out) const
{
    // Fields the frame does not hold are left as they came, so the caller fills `out` from the
    // options first.
    out.sortColumn = m_nSortColumn;
    out.headerHidden = m_bHeaderHidden;
    out.horzLines = m_bHorzLines;
    out.vertLines = m_bVertLines;
    out.sortAscending = m_bSortAscending;
    out.dragDrop = m_bDragDrop;
    out.alwaysOnTop = m_bAlwaysOnTop;
    out.headerSort = m_bHeaderSort;
}

// ---- cells (under the window's lock) ----

SORTER_CELL CSorterGridWindow::FindSymbolCell(int columnId, const std::string& symbol, int rowHint)
{
    SORTER_CELL ref;
    const int symbolColumn = GetColumnPosition(m_traits.symbolColumnId);
    const int column = GetColumnPosition(columnId);
    if (symbolColumn < 0 || column < 0)
        return ref;
    int row = rowHint;
    // A hint above 0 is taken as the row without asking the record; 0 means look it up.
    if (row <= 0 && !RecordRow(symbol, row))
        return ref;
    // Rows move only under the window's lock, which renumbers the records; the symbol stamp confirms it.
    const CGridCellBase* key = m_Grid.GetCell(row, symbolColumn);
    // A row number that no longer fits is not trusted: if row 7 now holds another symbol, the text
    // search from row 1 finds the right one, say row 4. Row 0 is the header, so a result below 1
    // means the symbol is not listed.
    if (!key || !key->KeyTextEquals(symbol)) {
        row = m_Grid.FindRowByText(symbol, symbolColumn, 1);
        if (row < 1)
            return ref;
    }
    ref.cell = m_Grid.GetCell(row, column);
    // Row and column are set together with the cell, so callers need to test the cell pointer
    // alone.
    if (ref.cell) {
        ref.row = row;
        ref.column = column;
    }
    return ref;
}

void CSorterGridWindow::BlinkCell(int columnId, const std::string& symbol, int item, bool restore)
{
    using namespace stocksorter;
    // Both colour pairs go along, because a blink step may need either the marked look or the
    // Regular one.
    BlinkSorterCell(m_Grid, FindSymbolCell(columnId, symbol, 0), m_colors.Text(kRegular), m_colors.Back(kRegular),
                    m_colors.Text(item), m_colors.Back(item), restore);
}

void CSorterGridWindow::ApplyDefaultCellColors()
{
    using namespace stocksorter;
    if (CGridCellBase* cell = m_Grid.GetDefaultCell(false, false)) {
        cell->SetTextClr(m_colors.Text(kRegular));
        cell->SetBackClr(m_colors.Back(kRegular));
        cell->SetSelTextClr(m_colors.Text(kSelection));
        cell->SetSelBackClr(m_colors.Back(kSelection));
    }
    m_Grid.RedrawAll();
}

LRESULT CSorterGridWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case GM_COLUMN_RESIZED:
        // The message ends here and does not reach the frame's WindowProc.
        m_bRepaintPending = false;
        RecalcLayout();
        return 0;
    case GM_HEADER_CLICK: {
        // The frame sorts by the clicked column.
        const LRESULT result = CGridWindow::WindowProc(message, wParam, lParam);
        // Set after the frame has sorted; the next fast tick takes the flag and redraws the grid
        // in its new order.
        m_bRepaintPending = true;
        return result;
    }
    default:
        return CGridWindow::WindowProc(message, wParam, lParam);
    }
}

// ---- timers (interface thread) ----

void CSorterGridWindow::ResortNow()
{
    // Nothing to do with Real-time Sort off, without a sort column (negative), or when sorted by
    // symbol.
    if (!SorterOptions().realTimeSort || m_Grid.GetSortColumn() < 0 ||
        m_Grid.GetSortColumn() == GetColumnPosition(m_traits.symbolColumnId))
        return;
    SortRowsByGrid();
}

void CSorterGridWindow::OnTimer(UINT_PTR id)
{
    if (id == kSortTimer) {
        ResortNow();
        return;
    }
    if (id == kFastTimer) {
        // Drained before the redraw so that the new cell colours are part of it. The lock taken
        // inside is released again by then.
        DrainFlashQueues();
        // Reads and clears in one step: a request set by another thread just afterwards survives
        // until the next tick, where a separate read and clear could lose it.
        if (m_bRepaintPending.exchange(false))
            m_Grid.RedrawAll();
        return;
    }
    CGridWindow::OnTimer(id);
}

void CSorterGridWindow::DrainFlashQueues()
{
    using namespace stocksorter;
    // One time for the whole pass, so that all marks are aged against the same moment.
    const int64_t now = Now();
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    if (SorterOptions().flashLastPrint) {
        std::string symbol;
        // Up comes before down: a symbol waiting in both queues is painted twice and ends in the
        // kDownTick colours.
        for (auto* queue : {&m_upFlash, &m_downFlash}) {
            const int item = queue == &m_upFlash ? kUpTick : kDownTick;
            while (queue->Pop(symbol))  // a symbol whose row went since the push finds no cell
                PaintSorterCell(m_Grid, FindSymbolCell(kLast, symbol, 0), m_colors.Text(item), m_colors.Back(item));
        }
    }
    // The flag `over` becomes BlinkCell's `restore`, which puts a cell back to Regular when its
    // mark has run out.
    AgeSorterMarks(m_newHigh, now, 5, [&](const std::string& s, bool over) { BlinkCell(kHigh, s, kNewHigh, over); });
    AgeSorterMarks(m_newLow, now, 5, [&](const std::string& s, bool over) { BlinkCell(kLow, s, kNewLow, over); });
    AgeOwnMarks(now);
}

// ---- links and keys (interface thread) ----

void CSorterGridWindow::LinkRow(int row)
{
    const int column = GetColumnPosition(m_traits.symbolColumnId);
    // Without a Symbol column the text stays empty, and the test below then links nothing.
    const std::string symbol = column < 0 ? std::string() : m_Grid.GetItemText(row, column);
    if (!symbol.empty() && !IsLabel(symbol) && SessionWindows())
        SessionWindows()->LinkSymbol(symbol, this, SorterOptions().bringMMToFront);
}

void CSorterGridWindow::MoveSelectionAndLink(UINT key)
{
    if (key != static_cast<UINT>(VK_UP) && key != static_cast<UINT>(VK_DOWN))
        return;
    if (m_Grid.GetSelectedCount() == 0)
        return;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    const bool down = key == static_cast<UINT>(VK_DOWN);
    // Without Real-time Sort the step starts from the top selected row: with rows 3 to 6 selected,
    // Down links 4 and Up links 2.
    int target = range.GetMinRow();
    if (SorterOptions().realTimeSort) {
        // A single selected row becomes the anchor; it is kept while the selection grows, to tell
        // which end moves.
        if (range.GetMinRow() == range.GetMaxRow())
            m_nAnchorRow = range.GetMinRow();
        // Starts from the end opposite the anchor. Rows 3 to 6 with anchor 3 start from 6, so Down
        // links 7 and Up links 5; with anchor 6 they start from 3, so Down links 4 and Up links 2.
        if (down)
            target = m_nAnchorRow != range.GetMinRow() ? range.GetMinRow() : range.GetMaxRow();
        else
            target = m_nAnchorRow != range.GetMaxRow() ? range.GetMaxRow() : range.GetMinRow();
        m_Grid.SetFocusCell(target, 0);
    }
    // The step stops at the last row and at row 1, below the header; there the same row is linked
    // again.
    if (down && target < m_Grid.GetRowCount() - 1)
        ++target;
    else if (!down && target > 1)
        --target;
    LinkRow(target);
    if (SorterOptions().bringMMToFront)
        SetFocus();
}

// ---- layout ----

void CSorterGridWindow::RecalcLayout()
{
    if (!IsWindow())
        return;
    RECT client{};
    GetClientRect(&client);
    // Sends the present size as if it had just changed, so the size handler lays everything out
    // before this call returns.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

void CSorterGridWindow::ColumnMovedByUser()
{
    // The focus cell is a pair of numbers, and after the move the same column number can mean
    // another column.
    m_Grid.SetFocusCell(-1, -1);
    RecalcLayout();
}

void CSorterGridWindow::PlaceRightOf(CWnd& control, int x)
{
    RECT client{};
    GetClientRect(&client);
    RECT rect{};
    control.GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The width never goes negative: a client 500 wide with x at 520 gives 0.
    control.SetWindowPos(nullptr, x, rect.top, std::max(0, client.right - x), rect.bottom - rect.top, SWP_NOZORDER);
}

int CSorterGridWindow::Decimals() const
{
    return SessionSettings() && SessionSettings()->GetSettings()
        ? SessionSettings()->GetSettings()->layout.market.pricePrecision : 2;
}

// ---- the splitter bar ----

int CSorterGridWindow::LaySplitter(int treeRight, int cy)
{
    // Taken before the edges change, since the width is stored nowhere else: a bar from 200 to 206
    // laid at 250 ends at 256.
    const int width = m_rcSplitter.right - m_rcSplitter.left;
    m_rcSplitter.left = treeRight;
    m_rcSplitter.right = treeRight + width;
    m_rcSplitter.bottom = cy;
    if (m_Splitter.IsWindow())
        m_Splitter.SetWindowPos(nullptr, m_rcSplitter.left, m_rcSplitter.top, width,
                                std::max(0, cy - m_rcSplitter.top), SWP_NOZORDER | SWP_NOREDRAW);
    return m_rcSplitter.right;
}

void CSorterGridWindow::MoveSplitter(CWnd& tree, int x)
{
    const int width = m_rcSplitter.right - m_rcSplitter.left;
    // A drag too far left is ignored whole, with nothing moved. With a bar of 6 and scroll bars of
    // 17 pixels, x must be above 40.
    if (x <= width + 2 * GetSystemMetrics(SM_CXVSCROLL))
        return;
    RECT rect{};
    tree.GetWindowRect(&rect);
    ScreenToClient(&rect);
    tree.SetWindowPos(nullptr, rect.left, rect.top, std::max(0, x - rect.left), rect.bottom - rect.top, SWP_NOZORDER);
    // The neighbours start at the bar's new right edge; the call is virtual so that a sorter can
    // move its own controls too.
    PlaceRightOfSplitter(x + width);
    m_rcSplitter.left = x;
    m_rcSplitter.right = x + width;
    if (m_Splitter.IsWindow())
        m_Splitter.SetWindowPos(nullptr, x, m_rcSplitter.top, width, m_rcSplitter.bottom - m_rcSplitter.top,
                                SWP_NOZORDER);
}

void CSorterGridWindow::BeginSplitterDrag()
{
    // With the mouse captured, moves and the release still arrive here when the pointer leaves the
    // window.
    SetCapture();
    SetCursor(IDC_SIZEWE);
    m_bDragging = true;
}

void CSorterGridWindow::EndSplitterDrag()
{
    if (!m_bDragging)
        return;
    // Cleared first: ReleaseCapture sends WM_CAPTURECHANGED at once, and a nested call from there
    // then returns at the test above.
    m_bDragging = false;
    ReleaseCapture();
}

// ---- rows ----

std::vector<std::string> CSorterGridWindow::ListedTexts()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    std::vector<std::string> list;
    const int column = GetColumnPosition(m_traits.symbolColumnId);
    // A missing Symbol column ends the loop before its first pass and gives an empty list. Label
    // rows are kept; empty texts are dropped.
    for (int r = 1; column >= 0 && r < m_Grid.GetRowCount(); ++r) {
        std::string text = m_Grid.GetItemText(r, column);
        if (!text.empty())
            list.push_back(std::move(text));
    }
    return list;
}

// ---- state for tests ----

std::vector<std::string> CSorterGridWindow::RowTexts()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    std::vector<std::string> out;
    const int column = GetColumnPosition(m_traits.symbolColumnId);
    // Empty texts stay in, so entry i belongs to row i + 1.
    for (int r = 1; r < m_Grid.GetRowCount(); ++r)
        out.push_back(m_Grid.GetItemText(r, column));
    return out;
}

std::string CSorterGridWindow::GetCellText(const std::string& symbol, int columnId)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const SORTER_CELL ref = FindSymbolCell(columnId, symbol, 0);
    // An empty result can mean an empty cell as well as a symbol or column that is not there.
    return ref.cell ? ref.cell->GetText() : std::string();
}

COLORREF CSorterGridWindow::GetCellBack(const std::string& symbol, int columnId)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const SORTER_CELL ref = FindSymbolCell(columnId, symbol, 0);
    // 0 stands for no cell, but it is also the value of black.
    return ref.cell ? ref.cell->GetBackClr() : 0;
}

int CSorterGridWindow::GetCellImage(const std::string& symbol, int columnId)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const SORTER_CELL ref = FindSymbolCell(columnId, symbol, 0);
    return ref.cell ? ref.cell->GetImage() : -1;
}
