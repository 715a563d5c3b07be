/*
 * Gives the trader blotter pages their common body: a grid of rows, an optional order summary
 * pane, a context menu, and settings kept as tagged sections in one shared text. Pages write
 * records through the cell functions, which store just the differences and mark the page timer;
 * the timer tick then sorts and repaints, so a burst of records costs one pass. Rows, sort state
 * and column positions are shared with the network thread and guarded by m_Lock, while cell
 * contents have the grid's own lock. Set-up runs in a fixed order: create the columns, apply the
 * stored layout, map the column positions, load the rows. Session services are reached through the
 * owning trader view and may be absent.
 */
#include "windows/blotters/CTraderViewBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>

#include "controls/CColumnsPicker.h"
#include "foundation/PriceText.h"
#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "marketdata/OrderStrings.h"
#include "marketdata/OrderVocabulary.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CFontDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysColors.h"
#include "protocol/MessagePtr.h"
#include "session/ISessionConnection.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ColorScheme.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettings.h"
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewColors.h"
#include "windows/blotters/model/PositionCommands.h"
#include "windows/blotters/model/TraderCellOrder.h"
#include "windows/common/GridHeaderRow.h"
#include "windows/orderentry/OrderUpdate.h"
#include "windows/common/model/WidestCellText.h"

namespace {

// Wall-clock time in whole seconds, the unit in which m_timer is started and TimerTick is later
// called; the two must stay the same.
int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// Copies the cell's two texts into strings that belong to the caller, so they last as long as the
// comparison in CompareCells that uses the returned record.
TRADER_SORT_CELL SortView(const CGridCellBase& cell, std::string& text, std::string& key)
{
    text = cell.GetText();
    key = cell.GetKeyText();
    return TRADER_SORT_CELL{text, key, cell.GetKey(), cell.GetImage()};
}

}  // namespace

// RecolorColumn finds cells by exact colour, so the near-white text colours differ by one in the
// blue part: buy text (254) is not mistaken for sell text (253) or flat text (252). The position
// short order pair equals the sell pair, so colour alone cannot tell those two apart.
CTraderViewBase::CTraderViewBase(CTraderView* owner, int pageType)
    : CPropertyPage(static_cast<UINT>(pageType)),
      m_crDefaultText(RGB(0, 0, 0)),
      m_crDefaultBack(RGB(255, 255, 255)),
      m_crSelectionText(GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_crSelectionBack(GetSysColor(COLOR_HIGHLIGHT)),
      m_crBuyText(RGB(255, 255, 254)),
      m_crBuyBack(RGB(0, 128, 0)),
      m_crSellText(RGB(255, 255, 253)),
      m_crSellBack(RGB(255, 0, 0)),
      m_crFlatText(RGB(255, 255, 252)),
      m_crFlatBack(RGB(0, 192, 255)),
      m_crLongText(RGB(255, 255, 251)),
      m_crLongBack(RGB(0, 128, 0)),
      m_crShortText(RGB(255, 255, 250)),
      m_crShortBack(RGB(255, 0, 0)),
      m_crPosShortOrderText(RGB(255, 255, 253)),
      m_crPosShortOrderBack(RGB(255, 0, 0)),
      m_crRowText(RGB(0, 0, 0)),
      m_crRowBack(RGB(255, 255, 0)),
      m_timer(NowSeconds()),
      m_nPageType(pageType),
      m_strTag(TraderPageTag(pageType)),
      m_pTraderView(owner)
{
    // ApplyColors sets the same value again after reading a stored list, so a saved selection text
    // colour does not take effect on this page type.
    if (pageType == kTraderPageAll)
        m_crSelectionText = static_cast<COLORREF>(-1);
    // Settings() hands out this block when there is no trader view to ask, so a page made without
    // an owner can still load and store its options.
    if (!owner)
        m_ownSettings = std::make_unique<WINDOW_SETTINGS>();
    // Used when the grid sorts by itself on a header click; SortRows passes an equal comparison
    // explicitly. Capturing this is fine for lifetime because the grid is a member of the page.
    m_Grid.SetCompareFunction([this](const CGridCellBase* a, const CGridCellBase* b, LPARAM data) {
        return CompareCells(a, b, data);
    });
}

CTraderViewBase::~CTraderViewBase()
{
    // Both dialogs delete themselves when their windows go.
    if (CColumnsPicker* picker = m_pColumnsPicker) {
        // The member is cleared and the dialog's pointer back to the page is cut before the window
        // is destroyed, so nothing that runs during the destruction reaches a page that is half
        // gone.
        m_pColumnsPicker = nullptr;
        picker->m_pOwner = nullptr;
        // Self-deletion hangs on the window being destroyed. A dialog that has no window would not
        // get there, so it is deleted directly.
        if (picker->GetSafeHwnd())
            picker->DestroyWindow();
        else
            delete picker;
    }
    if (CTraderViewColors* colors = m_pColorsDlg) {
        m_pColorsDlg = nullptr;
        // Same order as for the picker: the dialog lets go of the page first, then its window or
        // the bare object is removed.
        colors->Detach();
        if (colors->GetSafeHwnd())
            colors->DestroyWindow();
        else
            delete colors;
    }
}

// This and the five accessors below forward to the trader view and give null for a page without
// one. The view's own answer is passed on as it is, so callers test the result before each use.
ISessionLog* CTraderViewBase::SessionLog() const
{
    return m_pTraderView ? m_pTraderView->SessionLog() : nullptr;
}

ISessionSettings* CTraderViewBase::SessionSettings() const
{
    return m_pTraderView ? m_pTraderView->SessionSettings() : nullptr;
}

ISessionOrders* CTraderViewBase::SessionOrders() const
{
    return m_pTraderView ? m_pTraderView->SessionOrders() : nullptr;
}

ISessionRecords* CTraderViewBase::SessionRecords() const
{
    return m_pTraderView ? m_pTraderView->SessionRecords() : nullptr;
}

ISessionWindows* CTraderViewBase::SessionWindows() const
{
    return m_pTraderView ? m_pTraderView->SessionWindows() : nullptr;
}

ISessionConnection* CTraderViewBase::SessionConnection() const
{
    return m_pTraderView ? m_pTraderView->SessionConnection() : nullptr;
}

void CTraderViewBase::WriteLog(const std::string& line) const
{
    if (ISessionLog* log = SessionLog())
        log->WriteLog(line);
}

// The trader view's settings win whenever it has them. The page's own block is created by the
// constructor just for a page without an owner, so an owned page must have its view's settings in
// place before anything here is called.
WINDOW_SETTINGS& CTraderViewBase::Settings() const
{
    if (m_pTraderView && m_pTraderView->GetSettings())
        return *m_pTraderView->GetSettings();
    return *m_ownSettings;
}

// ---- the pages' operations: the base does nothing ----

int CTraderViewBase::OnKey(BYTE, UINT, WORD) { return 1; }
// ApplyColors calls these six hooks under m_Lock, with the old pair of colours first and the new
// pair second, while the page's colour members still hold the old values. A page overrides those
// for the kinds of rows it shows.
void CTraderViewBase::RecolorBuyRows(COLORREF, COLORREF, COLORREF, COLORREF, bool) {}
void CTraderViewBase::RecolorSellRows(COLORREF, COLORREF, COLORREF, COLORREF, bool) {}
void CTraderViewBase::RecolorPosShortOrderRows(COLORREF, COLORREF, COLORREF, COLORREF, bool) {}
void CTraderViewBase::RecolorFlatRows(COLORREF, COLORREF, COLORREF, COLORREF) {}
void CTraderViewBase::RecolorLongRows(COLORREF, COLORREF, COLORREF, COLORREF) {}
void CTraderViewBase::RecolorShortRows(COLORREF, COLORREF, COLORREF, COLORREF) {}
// Gives 0 for a page without an id column, for an empty cell and for text that does not start with
// a number, so callers can read 0 as "no order". A cell showing 1042 gives 1042.
int CTraderViewBase::GetRowSmartId(int row)
{
    if (m_nIdColumn < 0)
        return 0;
    const std::string text = m_Grid.GetItemText(row, m_nIdColumn);
    return text.empty() ? 0 : std::atoi(text.c_str());
}

std::string CTraderViewBase::GetRowSymbol(int row)
{
    return m_Grid.GetItemText(row, m_nSymbolColumn);
}

// ---- rows and cells ----

int CTraderViewBase::FindColumnById(int columnId) const { return m_Grid.FindColumnById(columnId); }

// Writes the captions into row 0 and stamps each header cell with its original index as column id
// and its caption as key text. Those stamps are what FindColumnById and FindColumnByKey search, so
// they must be set before any layout is applied. Returns the default layout as name and width
// pairs: widths 60 and 40 give "Symbol,60,Qty,40,".
std::string CTraderViewBase::InitHeaderColumns(const char* const* headers, int count, std::initializer_list<int> hidden)
{
    // The column count is raised but not lowered: a grid that already has enough columns keeps
    // them and its fixed row setting.
    if (m_Grid.GetColumnCount() < count) {
        m_Grid.SetColumnCount(count);
        m_Grid.SetFixedRowCount(1);
    }
    std::string layout;
    for (int c = 0; c < count; ++c) {
        m_Grid.SetItemText(0, c, headers[c]);
        if (CGridCellBase* cell = m_Grid.GetCell(0, c)) {
            cell->SetColumnId(c);
            cell->SetKey(c);
            cell->SetKeyText(headers[c]);
        }
        m_Grid.SetColumnWidestText(c, WidestCellText(headers[c]));
        // Hiding comes before the width is read for the layout text, so a hidden column is
        // recorded with width 0 and stays hidden when that layout is loaded.
        if (std::find(hidden.begin(), hidden.end(), c) != hidden.end())
            m_Grid.SetColumnWidth(c, 0);
        layout += std::string(headers[c]) + "," + std::to_string(m_Grid.GetColumnWidth(c)) + ",";
    }
    return layout;
}

// Fills slot k with the present position of the column whose id is k. If the third of three
// columns has been moved to the front, the result is {1, 2, 0}. A column that is not found falls
// back to its own number, so each slot holds a usable index.
void CTraderViewBase::MapColumnIds(int* columns, int count) const
{
    for (int key = 0; key < count; ++key) {
        const int column = FindColumnById(key);
        columns[key] = column < 0 ? key : column;
    }
}
int CTraderViewBase::FindColumnByKey(const std::string& name) const { return m_Grid.FindColumnByKeyText(name); }
// Rows start below the header: the header cells carry the column keys, which a small SmID or a
// symbol spelled like a caption would otherwise find.
int CTraderViewBase::FindRowByKey(const std::string& key, int column) const
{
    return m_Grid.FindRowByKeyText(key, column, m_Grid.GetFixedRowCount());
}
int CTraderViewBase::FindRowById(int id, int column) const
{
    return m_Grid.FindRowByKey(id, column, m_Grid.GetFixedRowCount());
}

// Stamps the cell that identifies a row, so that later searches by id or key find it. The row must
// exist; a missing cell is passed over silently.
void CTraderViewBase::InitKeyCell(int row, int column, const std::string& key, int id)
{
    CGridCellBase* cell = CellAt(row, column);
    if (!cell)
        return;
    // A row found again already carries its stamps: they are only compared, so its cell stays clean.
    std::lock_guard<CCriticalSection> hold(m_Grid.GetLock());
    if (cell->GetKey() != id)
        cell->SetKey(id);
    if (!cell->KeyTextEquals(key))
        cell->SetKeyText(key);
    if (cell->GetColumnId() != column)
        cell->SetColumnId(column);
    // A row with a non-zero id shows the number, and the key is still stamped beside it; a row
    // with id 0 shows the key itself.
    const std::string text = id != 0 ? std::to_string(id) : key;
    if (!cell->TextEquals(text))
        cell->SetText(text);
}

// Returns true when the cell changed, and false both for an unchanged cell and for a row or cell
// that does not exist, so false does not by itself mean failure.
bool CTraderViewBase::UpdateCell(int column, int keyColumn, int idColumn, const std::string& key, int id,
                                 const std::string& text, COLORREF textColor, COLORREF backColor, int row,
                                 bool rightAlign)
{
    // Row -1 asks for a search: by id when the row has one, otherwise by key text. Callers that
    // write several cells of one row save repeated searches by passing the row number.
    if (row == -1)
        row = id != 0 ? FindRowById(id, idColumn) : FindRowByKey(key, keyColumn);
    if (row < 0)
        return false;
    return WriteCell(CellAt(row, column), row, column, key, id, text, textColor, backColor, rightAlign);
}

// Passes no text at all instead of an empty string, which would count as a text to write. Unlike
// UpdateCell it does not search for the row: a negative row does nothing.
void CTraderViewBase::RecolorCell(int column, const std::string& key, int id, COLORREF textColor, COLORREF backColor,
                                  int row, bool rightAlign)
{
    if (row >= 0)
        WriteCell(CellAt(row, column), row, column, key, id, std::nullopt, textColor, backColor, rightAlign);
}

// A cell that does not exist counts as empty, so a caller needs no separate test for a bad row or
// column.
bool CTraderViewBase::IsCellEmpty(int row, int column) const
{
    const CGridCellBase* cell = CellAt(row, column);
    return !cell || cell->IsEmpty();
}

// Answers from the pointers gathered by HeldRow when the row is the held one, and asks the grid
// otherwise. The row >= 0 test matters because m_nHeldRow is -1 when nothing is held, which a
// failed search result of -1 would match.
CGridCellBase* CTraderViewBase::CellAt(int row, int column) const
{
    if (row == m_nHeldRow && row >= 0 && column >= 0 && column < static_cast<int>(m_heldCells.size()))
        return m_heldCells[static_cast<std::size_t>(column)];
    return m_Grid.GetCell(row, column);
}

// Gathers the cell pointers of one row for the object's lifetime, so writes to it need no grid
// lookup each. It takes no lock itself, yet WriteCell uses the grid's locked write for a held row,
// so the caller must hold the grid's lock throughout. Rows must not be added, removed or moved
// meanwhile. Holds do not nest: the inner one's end would leave the outer row unheld.
CTraderViewBase::HeldRow::HeldRow(CTraderViewBase& page, int row) : m_page(page)
{
    page.m_Grid.GetRowCells(row, page.m_heldCells);
    // A row for which the grid gives no cells is not held at all, and the later writes go through
    // the ordinary path.
    page.m_nHeldRow = page.m_heldCells.empty() ? -1 : row;
    const bool levels = page.m_nHeldRow >= 0 && page.m_bTreeMode && page.m_bTreeLevels;
    // The tree level is read once for the row and reused by each cell written to it; outside tree
    // mode it is 0.
    page.m_nHeldLevel = levels ? page.m_Grid.GetRowLevel(row) : 0;
    page.m_bHeldRedraw = false;
}

// Hints to the processor which cells are about to be written; it has no effect on results. An
// empty list means the entire row, and columns outside the row are skipped.
void CTraderViewBase::PrefetchHeldCells(std::initializer_list<int> columns) const
{
    if (m_nHeldRow < 0)
        return;
    const int count = static_cast<int>(m_heldCells.size());
    if (columns.size() == 0) {
        for (const CGridCellBase* cell : m_heldCells)
            __builtin_prefetch(cell);
        return;
    }
    for (const int column : columns)
        if (column >= 0 && column < count)
            __builtin_prefetch(m_heldCells[static_cast<std::size_t>(column)]);
}

// The pointers stay in m_heldCells but are ignored from here on, since CellAt and WriteNewCell
// look at m_nHeldRow first. The changes noted while writing become a single redraw request.
CTraderViewBase::HeldRow::~HeldRow()
{
    m_page.m_nHeldRow = -1;
    if (m_page.m_bHeldRedraw)
        m_page.m_timer.RequestRedraw();
    m_page.m_bHeldRedraw = false;
}

// The common path for writing a cell, used for text and for colour alone. It builds the stamp that
// ties the cell to its row and column, lets the grid cell compare and store, and asks for a
// repaint if something visible changed. With keyTextKnown the stamp is told to keep the key text
// already there.
bool CTraderViewBase::WriteCell(CGridCellBase* cell, int row, int column, const std::string& key, int id,
                                std::optional<std::string_view> text, COLORREF textColor, COLORREF backColor,
                                bool rightAlign, bool keyTextKnown)
{
    if (!cell)
        return false;
    // One hold of the grid's lock for the whole cell, and each field written only when it differs: a
    // row rewritten with the same values then dirties no cache line of its cells, which is most of a
    // large page's cost per record. A cell without a key yet takes the row's stamps.
    CGridCellBase::Stamp stamp;
    stamp.key = id;
    stamp.keyText = key;
    stamp.keepKeyText = keyTextKnown;
    stamp.columnId = column;
    // The row number alone is not enough: the cell comes in as a pointer, so it must also belong
    // to this page's grid before the locked write may be used on it.
    const bool held = row == m_nHeldRow && row >= 0 && cell->GetGrid() == &m_Grid;
    // A key of 0 marks a cell that has not been stamped with an id. The tree level travels in the
    // stamp's image field, and asking the grid for it is avoided when the held row already knows
    // it.
    if (m_bTreeMode && m_bTreeLevels && cell->GetKey() == 0)
        stamp.image = held ? m_nHeldLevel : m_Grid.GetRowLevel(row);
    // Two alignments are passed on. The stamp's depends on the row, right when it has no key text;
    // the one below is the caller's choice for this write.
    stamp.format = key.empty() ? GRID_DT_RIGHT : 0;
    const UINT format = rightAlign ? GRID_DT_RIGHT : 0;
    if (held) {
        // A held row's writer holds the grid's lock for the whole record, and the row asks for one
        // repaint when it is let go instead of an atomic store per changed cell.
        const bool changed = cell->WriteLocked(text, format, textColor, backColor, &stamp);
        // A column of width 0 is hidden, so its changes need no repaint. Once the flag is set the
        // width is no longer looked up for the rest of the row.
        if (changed && !m_bHeldRedraw && m_Grid.GetColumnWidth(column) != 0)
            m_bHeldRedraw = true;
        return changed;
    }
    const bool changed = cell->Write(text, format, textColor, backColor, &stamp);
    if (changed && m_Grid.GetColumnWidth(column) != 0)
        m_timer.RequestRedraw();
    return changed;
}

// Prepares what the cells of a new row have in common, so WriteNewCell has just the column id to
// fill in for each. Call it after the row is held, or the tree level will be 0.
CGridCellBase::Stamp CTraderViewBase::NewRowStamp(const std::string& key, int id) const
{
    CGridCellBase::Stamp stamp;
    stamp.key = id;
    stamp.keyText = key;
    stamp.image = m_nHeldRow >= 0 ? m_nHeldLevel : 0;
    stamp.format = key.empty() ? GRID_DT_RIGHT : 0;
    return stamp;
}

// Writes a cell of a row that has just been added, taking the stamp whole instead of testing an
// earlier key as WriteCell does. It works on the held row and returns false when there is none or
// the column lies outside it. The caller's stamp is altered: its column id becomes this column.
bool CTraderViewBase::WriteNewCell(int column, CGridCellBase::Stamp& stamp, std::string_view text,
                                   COLORREF textColor, COLORREF backColor, bool rightAlign)
{
    if (m_nHeldRow < 0 || column < 0 || column >= static_cast<int>(m_heldCells.size()))
        return false;
    CGridCellBase* cell = m_heldCells[static_cast<std::size_t>(column)];
    stamp.columnId = column;
    const bool changed = cell->WriteFresh(text, rightAlign ? GRID_DT_RIGHT : 0, textColor, backColor, stamp);
    if (changed && !m_bHeldRedraw && m_Grid.GetColumnWidth(column) != 0)
        m_bHeldRedraw = true;
    return changed;
}

// Compares before setting, so an unchanged colour is not written again. It asks m_timer for no
// repaint, unlike WriteCell; a caller that needs one must request it.
void CTraderViewBase::SetCellBackColor(int row, int column, COLORREF color)
{
    CGridCellBase* cell = m_Grid.GetCell(row, column);
    if (cell && cell->GetBackClr() != color)
        cell->SetBackClr(color);
}

// The test keeps the header in row 0 and also absorbs the -1 of a search that found nothing.
void CTraderViewBase::DeleteRow(int row)
{
    if (row > 0)
        m_Grid.DeleteRow(row);
}

// Empties the rows and the profit book under one hold of the lock, so executions that arrive
// afterwards are not added to totals of rows that are gone. The header row stays if the grid has
// one.
void CTraderViewBase::ClearRows()
{
    CSingleLock hold(m_Lock);
    m_Grid.SetRowCount(m_Grid.GetFixedRowCount() > 0 ? 1 : 0);
    m_PnLBook.Clear();
}

// A missing cell compares as equal to anything. The direction is read from the grid and not from
// m_bSortAscending, so the grid must be told of a new direction before a sort begins.
int CTraderViewBase::CompareCells(const CGridCellBase* first, const CGridCellBase* second, LPARAM data) const
{
    if (!first || !second)
        return 0;
    std::string t1, k1, t2, k2;
    return CompareTraderCells(SortView(*first, t1, k1), SortView(*second, t2, k2), static_cast<long>(data),
                              m_Grid.GetSortAscending());
}

// Sorts by the remembered column and then selects the same symbols again, because a sort changes
// row numbers. Does nothing without a sort column or with fewer than two rows, where there is just
// the header. The whole run holds m_Lock, so no row is written while rows move.
void CTraderViewBase::SortRows(bool skipReselect)
{
    CSingleLock hold(m_Lock);
    const int rows = m_Grid.GetRowCount();
    if (m_nSortColumn == -1 || rows < 2)
        return;
    std::vector<std::string> kept;
    const bool keep = !skipReselect && (m_nPageType == kTraderPageOrders || m_nPageType == kTraderPagePositions ||
                                        m_nPageType == kTraderPageAll);
    if (keep) {
        const CCellRange range = m_Grid.GetSelectedCellRange();
        // Starts at 1 to leave out the header even when the selection covers it. The range is a
        // bounding box, so each row in it is still asked whether it is selected. Rows without a
        // symbol are not kept, since they could not be found again.
        for (int r = std::max(1, range.GetMinRow()); range.IsValid() && r <= range.GetMaxRow(); ++r) {
            if (!m_Grid.IsRowSelected(r))
                continue;
            std::string symbol = m_Grid.GetItemText(r, m_nSymbolColumn);
            if (!symbol.empty())
                kept.push_back(std::move(symbol));
        }
    }
    // Both values go to the grid first, as CompareCells takes the direction from there during the
    // sort.
    m_Grid.SetSortColumn(m_nSortColumn);
    m_Grid.SetSortAscending(m_bSortAscending != 0);
    GridCompareFunc compare = [this](const CGridCellBase* a, const CGridCellBase* b, LPARAM data) {
        return CompareCells(a, b, data);
    };
    // In tree mode the heading rows stay where they are and just the rows below each are sorted. A
    // heading is a group key or a symbol without an underscore; symbols with an underscore belong
    // to the heading above them.
    if (m_bTreeMode) {
        std::vector<int> anchors;
        for (int r = 1; r < rows; ++r) {
            const std::string symbol = m_Grid.GetItemText(r, m_nSymbolColumn);
            if (!symbol.empty() && (IsGroupKey(symbol) || symbol.find('_') == std::string::npos))
                anchors.push_back(r);
        }
        // With 12 rows and headings at 1, 4 and 9, the ranges sorted are 2 to 3, 5 to 8 and 10 to
        // 11; the last one ends at the last row. A range of fewer than two rows is left out, as it
        // has nothing to sort.
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            const int low = anchors[i] + 1;
            const int high = i + 1 < anchors.size() ? anchors[i + 1] - 1 : rows - 1;
            if (high - low >= 1)
                m_Grid.SortItems(compare, m_nSortColumn, m_bSortAscending != 0, 1, low, high);
        }
    } else {
        m_Grid.SortItems(compare, m_nSortColumn, m_bSortAscending != 0, 0);
    }
    // The search goes by key text because the old row numbers mean nothing now. A symbol that is
    // not found is dropped from the selection.
    for (const std::string& symbol : kept) {
        const int r = FindRowByKey(symbol, m_nSymbolColumn);
        if (r > 0)
            m_Grid.SetSelectedRange(CCellRange(r, 0, r, m_Grid.GetColumnCount() - 1), false);
    }
}

// Replaces old colours by new ones, testing text and background separately, so a cell with its own
// background can still take the new text colour. The side filter separates rows that share the
// same colours. It is off when the side column is -1 or the letter is a blank.
void CTraderViewBase::RecolorColumn(int column, COLORREF oldText, COLORREF oldBack, COLORREF newText,
                                    COLORREF newBack, bool sideFilter, int sideColumn, char sideLetter)
{
    const int rows = m_Grid.GetRowCount();
    for (int r = 1; r < rows; ++r) {
        if (sideFilter && sideColumn != -1 && sideLetter != ' ') {
            const std::string side = m_Grid.GetItemText(r, sideColumn);
            if (side.empty())
                continue;
            // 'B' takes in covers as well as buys. 'S' looks for the word SELL and 'H' for SHORT,
            // so a side text holding both words passes either filter. Rows with no side text have
            // been skipped already.
            if (sideLetter == 'B' && !ContainsText(side, "BUY") && !ContainsText(side, "COVER"))
                continue;
            if (sideLetter == 'S' && !ContainsText(side, "SELL"))
                continue;
            if (sideLetter == 'H' && !ContainsText(side, "SHORT"))
                continue;
        }
        CGridCellBase* cell = m_Grid.GetCell(r, column);
        if (!cell)
            continue;
        if (cell->GetTextClr() == oldText)
            cell->SetTextClr(newText);
        if (cell->GetBackClr() == oldBack)
            cell->SetBackClr(newBack);
    }
}

// Rewrites prices from the text on show, without going back to the records, when the number of
// decimals changes. Blank and zero cells are left exactly as they are.
void CTraderViewBase::ReformatPriceColumns(const std::vector<int>& columns)
{
    const int rows = m_Grid.GetRowCount();
    for (int r = 1; r < rows; ++r) {
        for (int column : columns) {
            std::string text = m_Grid.GetItemText(r, column);
            std::string bare;
            // Thousands separators must go before the text is read: atof stops at a comma, so
            // "1,234.50" would be read as 1.
            for (char ch : text)
                if (ch != ',')
                    bare += ch;
            if (bare.empty() || bare == "0")
                continue;
            const double value = std::atof(bare.c_str());
            if (value == 0)
                continue;
            // The shown price read back as the record's float, so it is shown as every price is.
            FormatNumber(static_cast<float>(value), text, true, true, false, m_bShow4Decimals ? 4 : 2, true);
            m_Grid.SetItemText(r, column, text);
        }
    }
    m_timer.RequestRedraw();
}

const CMsgPosition& CTraderViewBase::AddExecutionToPnL(const CMsgExecution& execution)
{
    return m_PnLBook.AddExecution(execution);
}

bool CTraderViewBase::IsGroupKey(const std::string& text)
{
    return ::IsGroupKey(text);
}

// Tells whether the selection fits a command: positionRows admits position rows, orderRows admits
// order rows, which are known by an underscore in the symbol. The first selected row that has a
// symbol mostly settles it; the exception is a closed position while closed ones are not shown,
// which is passed over in favour of the next row.
bool CTraderViewBase::CheckSelection(bool positionRows, int orderRows)
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (m_Grid.GetRowCount() < 2 || !range.IsValid() || m_Grid.GetSelectedCount() == 0)
        return false;
    // A selection confined to one column counts as a choice of rows when that column is the symbol
    // column, and not otherwise.
    if (range.GetMinCol() == range.GetMaxCol() && range.GetMinCol() != m_nSymbolColumn)
        return false;
    const int sideColumn = FindColumnByKey("Side");
    for (int r = std::max(1, range.GetMinRow()); r <= range.GetMaxRow(); ++r) {
        const std::string symbol = m_Grid.GetItemText(r, m_nSymbolColumn);
        if (!m_Grid.IsCellSelected(r, m_nSymbolColumn) || symbol.empty())
            continue;
        if (symbol.find('_') != std::string::npos)
            return orderRows != 0;
        if (!positionRows)
            return false;
        // A grid without a "Side" column gives -1, and the position then counts as open.
        if (sideColumn < 0 || m_Grid.GetItemText(r, sideColumn) != "Closed")
            return true;
        if (m_bShowClosedPositions)
            return true;
    }
    return false;
}

// ---- settings ----

std::string CTraderViewBase::GetSettingSection(int k) const
{
    // Section 0 holds the column layout, section 1 the colour list, and the sections from 2 on the
    // numbers written by StoreOptions. The page's tag picks out its own block in the text that
    // pages share.
    return ::GetSettingSection(Settings().columnSettings, m_strTag, k);
}

// The value must end with m_strTag, which closes the section; callers add it themselves.
void CTraderViewBase::SetSettingSection(const std::string& value, int k)
{
    ::SetSettingSection(Settings().columnSettings, m_strTag, value, k);
}

// Writes the options into sections 2 and up, one number each. A sort column of 3 is stored as "3"
// followed by the tag in section 2.
void CTraderViewBase::StoreOptions()
{
    // The place in this list is the section number less 2, so Show4Decimals, at index 6, goes to
    // section 8. LoadPageSettings reads the same order; a new option belongs at the end of both
    // lists, with kTraderPageSections raised to match, or saved settings would be read into the
    // wrong members.
    const int values[] = {m_nSortColumn,          m_bHeaderHidden,   m_bHorzLines,
                          m_bVertLines,           m_bShowOrderSummary, m_bShowClosedPositions,
                          m_bShow4Decimals,       m_bDragDrop,       m_bSortAscending};
    for (int k = 2; k < kTraderPageSections; ++k)
        SetSettingSection(std::to_string(values[k - 2]) + m_strTag, k);
}

// Restores the page from its stored block, or creates that block from the default layout and the
// present options if the page's tag is not in the text. Either way the grid's sort, header and
// lines are then set from the members. The header captions must be in place already, because the
// layout finds columns by name.
void CTraderViewBase::LoadPageSettings(const std::string& defaultLayout)
{
    // This is a reference to the live text, which SetColumnLayout and ApplyColors rewrite during
    // loading. Each section is therefore fetched afresh by its number, and no position in the text
    // is carried from one step to the next.
    const std::string& text = Settings().columnSettings;
    if (!text.empty() && !m_strTag.empty() && text.find(m_strTag) != std::string::npos) {
        SetColumnLayout(GetSettingSection(0));
        ApplyColors(GetSettingSection(1));
        int* members[] = {&m_nSortColumn,       &m_bHeaderHidden,        &m_bHorzLines,
                          &m_bVertLines,        &m_bShowOrderSummary,    &m_bShowClosedPositions,
                          &m_bShow4Decimals,    &m_bDragDrop,            &m_bSortAscending};
        for (int k = 2; k < kTraderPageSections; ++k)
            *members[k - 2] = SectionInt(GetSettingSection(k));
    } else {
        // A new block starts at the beginning of the text: section 0 carries the opening tag.
        Settings().columnSettings.insert(0, m_strTag + defaultLayout + m_strTag);
        SetSettingSection(FormatColors() + m_strTag, 1);
        // A new block starts with the header visible and drag and drop off. The other options are
        // stored with the values the members have now.
        m_bHeaderHidden = 0;
        m_bDragDrop = 0;
        StoreOptions();
    }
    if (m_nSortColumn == -1) {
        m_Grid.SetHeaderSort(false);
    } else {
        m_Grid.SetHeaderSort(true);
        m_Grid.SetSortAscending(m_bSortAscending != 0);
        m_Grid.SetSortColumn(m_nSortColumn);
        // The sort is left to the timer, since InitPageDialog loads the rows after this returns.
        m_timer.RequestSort();
    }
    // Hiding the header means height 0, not removing the row: its cells carry the captions and
    // column ids that the column searches depend on.
    if (m_Grid.GetRowCount() > 0) {
        if (m_bHeaderHidden) {
            m_Grid.SetRowHeight(0, 0);
        } else {
            m_Grid.SetRowHeight(0, 1);
            m_Grid.AutoSizeRow(0);
        }
    }
    m_Grid.SetGridLines(m_bHorzLines && m_bVertLines ? GVL_BOTH
                        : m_bHorzLines               ? GVL_HORZ
                        : m_bVertLines               ? GVL_VERT
                                                     : GVL_NONE);
    // Drag and drop goes together with single row selection; OnCommand keeps the two in step when
    // the option is toggled.
    m_Grid.SetSingleRowSelection(m_bDragDrop != 0);
}

// Works from left to right, so the columns before j are already in their final places. For a grid
// with A, B and the layout "B,50,A,40", step 0 finds B at 1, sets its width to 50 and moves it to
// 0; step 1 finds A at 1 and sets 40 without a move. An empty layout changes nothing.
void CTraderViewBase::SetColumnLayout(const std::string& layout)
{
    if (layout.empty())
        return;
    const auto columns = ParseColumnLayout(layout, m_nColumnCount);
    for (int j = 0; j < m_nColumnCount; ++j) {
        const auto& [name, width] = columns[static_cast<std::size_t>(j)];
        int column = FindColumnByKey(name);
        // A name the grid does not have gives its width to whichever column stands at j, so the
        // loop can go on.
        if (column < 0)
            column = j;
        m_Grid.SetColumnWidth(column, width);
        // A hidden column gets its width of 0 but is not moved.
        if (width != 0 && column != j)
            m_Grid.MoveColumn(column, j);
    }
    if (m_bFitColumns && m_Grid.GetSafeHwnd())
        m_Grid.ExpandColumnsToFit();
    // The layout is stored as it came in. Widths changed by the fit above reach the settings
    // later, through SaveColumnLayout.
    SetSettingSection(layout + m_strTag, 0);
}

// Reads captions and widths in the order now on screen, so moves and resizes by the user are kept.
// The last comma is dropped: two columns give "Symbol,60,Qty,40".
void CTraderViewBase::SaveColumnLayout()
{
    std::string layout;
    for (int c = 0; c < m_Grid.GetColumnCount(); ++c)
        layout += m_Grid.GetItemText(0, c) + "," + std::to_string(m_Grid.GetColumnWidth(c)) + ",";
    if (!layout.empty())
        layout.pop_back();
    SetSettingSection(layout + m_strTag, 0);
}

// The order here is the storage format: ApplyColors reads the entries back by index, 0 to 15. The
// two row colours, m_crRowText and m_crRowBack, are not part of it.
std::string CTraderViewBase::FormatColors() const
{
    return FormatColorList({m_crDefaultText, m_crDefaultBack, m_crSelectionText, m_crSelectionBack, m_crBuyText,
                            m_crBuyBack, m_crSellText, m_crSellBack, m_crFlatText, m_crFlatBack, m_crLongText,
                            m_crLongBack, m_crShortText, m_crShortBack, m_crPosShortOrderText,
                            m_crPosShortOrderBack});
}

// Reads a colour list, lets the page repaint the rows whose colours changed, and then takes over
// and stores the new values. An empty list leaves everything alone.
void CTraderViewBase::ApplyColors(const std::string& list)
{
    if (list.empty())
        return;
    const TraderColorList read = ParseColorList(list);
    // An entry absent from the list falls back to the second argument: a fixed default or system
    // colour for the first four, the colour in use for the rest.
    auto take = [&](int i, COLORREF current) { return read[i] ? *read[i] : current; };
    m_crDefaultText = take(0, RGB(0, 0, 0));
    m_crDefaultBack = take(1, RGB(255, 255, 255));
    m_crSelectionText = take(2, GetSysColor(COLOR_HIGHLIGHTTEXT));
    m_crSelectionBack = take(3, GetSysColor(COLOR_HIGHLIGHT));
    if (m_nPageType == kTraderPageAll)
        m_crSelectionText = static_cast<COLORREF>(-1);
    const COLORREF buyText = take(4, m_crBuyText), buyBack = take(5, m_crBuyBack);
    const COLORREF sellText = take(6, m_crSellText), sellBack = take(7, m_crSellBack);
    const COLORREF flatText = take(8, m_crFlatText), flatBack = take(9, m_crFlatBack);
    const COLORREF longText = take(10, m_crLongText), longBack = take(11, m_crLongBack);
    const COLORREF shortText = take(12, m_crShortText), shortBack = take(13, m_crShortBack);
    const COLORREF psoText = take(14, m_crPosShortOrderText), psoBack = take(15, m_crPosShortOrderBack);
    const bool positions = m_nPageType == kTraderPagePositions;
    {
        // The hooks look for cells by their old colours, so they must run while the members still
        // hold them. Assigning the members first would make old and new equal and leave the rows
        // unpainted. The lock keeps rows from being added or moved meanwhile.
        CSingleLock hold(m_Lock);
        if (buyText != m_crBuyText || buyBack != m_crBuyBack)
            RecolorBuyRows(m_crBuyText, m_crBuyBack, buyText, buyBack, positions);
        if (sellText != m_crSellText || sellBack != m_crSellBack)
            RecolorSellRows(m_crSellText, m_crSellBack, sellText, sellBack, positions);
        if (flatText != m_crFlatText || flatBack != m_crFlatBack)
            RecolorFlatRows(m_crFlatText, m_crFlatBack, flatText, flatBack);
        if (longText != m_crLongText || longBack != m_crLongBack)
            RecolorLongRows(m_crLongText, m_crLongBack, longText, longBack);
        if (shortText != m_crShortText || shortBack != m_crShortBack)
            RecolorShortRows(m_crShortText, m_crShortBack, shortText, shortBack);
        if (psoText != m_crPosShortOrderText || psoBack != m_crPosShortOrderBack)
            RecolorPosShortOrderRows(m_crPosShortOrderText, m_crPosShortOrderBack, psoText, psoBack, positions);
    }
    m_crBuyText = buyText, m_crBuyBack = buyBack, m_crSellText = sellText, m_crSellBack = sellBack;
    m_crFlatText = flatText, m_crFlatBack = flatBack, m_crLongText = longText, m_crLongBack = longBack;
    m_crShortText = shortText, m_crShortBack = shortBack;
    m_crPosShortOrderText = psoText, m_crPosShortOrderBack = psoBack;

    CGridCellBase* cell = m_Grid.GetDefaultCell(false, false);
    cell->SetTextClr(m_crDefaultText);
    cell->SetBackClr(m_crDefaultBack);
    cell->SetSelTextClr(m_crSelectionText);
    cell->SetSelBackClr(m_crSelectionBack);
    m_Grid.Invalidate();
    // A list with all 16 entries is stored as given. A shorter one is replaced by the full set now
    // in use, so the next load finds each entry.
    SetSettingSection((read[15] ? list : FormatColors()) + m_strTag, 1);
}

// ---- summary pane ----

std::vector<ORDER_SUMMARY_EVENT> CTraderViewBase::CollectOrderEvents(int smartId)
{
    // Without a session the builder is still called, with empty lists, so the caller gets its
    // usual kind of result and needs no special case.
    ISessionRecords* records = SessionRecords();
    if (!records)
        return BuildOrderEvents(smartId, {}, {}, {});
    // The order's own records, found by key under each map's lock, one at a time; no page lock meanwhile.
    std::vector<CMsgOrder> orders;
    std::vector<CMsgExecution> executions;
    std::vector<CMsgCancel> cancels;
    records->GetOrderHistory(smartId, orders, executions, cancels);
    return BuildOrderEvents(smartId, orders, executions, cancels);
}

void CTraderViewBase::AppendSummaryText(const std::string& text, COLORREF color, bool bold)
{
    m_RichEdit.AppendText(text, color, bold);
}

// Notes the order as the one on show, gathers its events and writes them line by line into the
// pane. The lock covers just the number: the gathering and the drawing run without it, so row
// updates are not held up. The number is recorded even when the pane has no window.
void CTraderViewBase::ShowOrderSummary(int smartId)
{
    {
        // Pages compare it with the orders of incoming records.
        CSingleLock hold(m_Lock);
        m_nSummarySmartId = smartId;
    }
    const std::vector<ORDER_SUMMARY_EVENT> events = CollectOrderEvents(smartId);
    if (!m_RichEdit.GetSafeHwnd())
        return;
    m_RichEdit.SetSel(0, -1);
    m_RichEdit.Clear();
    m_RichEdit.SetWindowText("");
    AppendSummaryText("\r\n", 0, false);
    const SUMMARY_SIDE_COLORS colors{m_crBuyBack, m_crSellBack, m_crShortBack};
    for (const ORDER_SUMMARY_EVENT& event : events)
        for (const SUMMARY_PIECE& piece : SummaryLine(event, colors))
            AppendSummaryText(piece.text, piece.color, true);
    // A negative count far larger than any likely text scrolls back to the first line, as
    // appending leaves the view at the end.
    m_RichEdit.LineScroll(-1000000);
}

// Shows or hides the three pane controls and gives the grid the space that is left: down to the
// splitter's top when the pane is shown, down to m_nPaneBottom when it is not. OnInitDialog and
// OnSize keep both positions current, so they must be measured before the first call.
void CTraderViewBase::ShowSummaryPane(bool show)
{
    for (UINT id : {kCloseId, kRichEditId, kSplitterId})
        if (CWnd* item = GetDlgItem(static_cast<int>(id)))
            item->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (m_Grid.GetSafeHwnd()) {
        RECT grid;
        m_Grid.GetWindowRect(&grid);
        // The window rectangle comes in screen coordinates, while MoveWindow expects those of the
        // page's client area.
        ScreenToClient(&grid);
        grid.bottom = show ? m_rcSplitter.top : m_nPaneBottom;
        m_Grid.MoveWindow(grid);
        if (m_bFitColumns)
            m_Grid.ExpandColumnsToFit();
    }
    m_bSummaryShown = show;
}

// Runs the layout again at the present size. As long as the height is the one OnSize saw last, the
// pane controls stay put and just the grid is fitted anew.
void CTraderViewBase::Relayout()
{
    if (!GetSafeHwnd())
        return;
    RECT client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
}

// Keeps the page's corner and sizes it from the sheet, 20 narrower and 40 lower: a sheet of 500 by
// 300 gives 480 by 260. The result depends on the sheet alone, so a size message caused by this
// move, which calls it again, arrives at the same rectangle.
void CTraderViewBase::FitToParent()
{
    CWnd* sheet = GetParent();
    if (!sheet || !GetSafeHwnd())
        return;
    RECT rect;
    sheet->GetWindowRect(&rect);
    RECT own;
    GetWindowRect(&own);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&own);
    MoveWindow(own.left, own.top, rect.right - rect.left - 20, rect.bottom - rect.top - 40, FALSE);
}

// Row 0 is the header and takes over a new sort; a negative row is a click outside the rows. A
// data row updates the summary pane and, when the window is in a link group, passes its symbol to
// the linked windows.
void CTraderViewBase::OnGridClick(int row)
{
    if (row < 0)
        return;
    if (row == 0) {
        if (m_Grid.GetSortColumn() != -1) {
            // The network thread reads the sort column under the page lock while it writes rows.
            CSingleLock hold(m_Lock);
            m_nSortColumn = m_Grid.GetSortColumn();
            m_bSortAscending = m_Grid.GetSortAscending() ? 1 : 0;
        }
        // In tree mode the rows are sorted again here, within their headings, as the grid's own
        // sort knows nothing of these. Selection is not restored after it.
        if (m_bTreeMode) {
            SortRows(true);
            m_timer.RequestRedraw();
        }
        return;
    }
    if (m_bShowOrderSummary) {
        ShowSummaryPane(true);
        ShowOrderSummary(GetRowSmartId(row));
    } else {
        // Fitting is switched off around these two calls, both of which would otherwise stretch
        // the columns, so clicking a row does not change widths the user has set.
        m_bFitColumns = false;
        ShowSummaryPane(false);
        Relayout();
        m_bFitColumns = true;
    }
    ISessionWindows* windows = SessionWindows();
    // Link group 0 means not linked. Symbols with an underscore are order or tree rows and are not
    // sent, as other windows expect a plain symbol.
    if (windows && Settings().linkId != 0 && m_Grid.GetSelectedCount() > 0) {
        const std::string text = m_Grid.GetItemText(row, m_nSymbolColumn);
        if (!text.empty() && text.find('_') == std::string::npos)
            windows->LinkSymbol(GetRowSymbol(row), reinterpret_cast<CBaseDlg*>(m_pTraderView), false);
    }
}

// ---- timer ----

void CTraderViewBase::TimerTick(int64_t now)
{
    // The connection is asked before m_Lock is taken, so the page lock is not held during a call
    // into the session.
    ISessionConnection* connection = SessionConnection();
    const bool reconnecting = connection && connection->IsReconnecting();
    bool repaint = false;
    {
        // The timer's flags are shared with the pages' row work on the network thread.
        CSingleLock hold(m_Lock);
        // The sort passed in runs while m_Lock is held, and SortRows takes the same lock again, so
        // the lock must be one its own thread can enter twice.
        repaint = m_timer.Tick(now, m_nSortColumn != -1, reconnecting, [this] { SortRows(false); });
    }
    // The repaint comes after the lock is released; the tick's answer is carried out in a local
    // variable for that purpose.
    if (repaint) {
        ++m_nRepaints;
        if (m_Grid.GetSafeHwnd())
            m_Grid.Invalidate();
    }
}

void CTraderViewBase::OnTimer(UINT_PTR id)
{
    if (id == kTimerId)
        TimerTick(NowSeconds());
    else
        CPropertyPage::OnTimer(id);
}

// Font heights are negative when they give the character height, hence the absolute value. A
// height of -12 gives 22.2, cut to 22. The header row is resized as well, so a caller with a
// hidden header must hide it again.
void CTraderViewBase::ApplyRowHeight(int fontHeight)
{
    const int height = static_cast<int>(std::abs(fontHeight) * 1.85);
    m_Grid.SetDefCellHeight(height);
    if (m_Grid.GetRowCount() > 0)
        m_Grid.SetRowHeights(0, m_Grid.GetRowCount() - 1, height);
}

// Just flips the flag. Prices already on show keep their text until ReformatPriceColumns is run
// for their columns.
void CTraderViewBase::OnShow4Decimals()
{
    m_bShow4Decimals = !m_bShow4Decimals;
}

// ---- window ----

void CTraderViewBase::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, kGridId, m_Grid);
    DDX_Control(dx, kRichEditId, m_RichEdit);
}

// Sets up an empty grid with one header row and measures the pane controls. Captions, stored
// settings and rows come later, through InitPageDialog.
BOOL CTraderViewBase::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // White stands in when there are no session settings to ask.
    COLORREF back = RGB(255, 255, 255);
    if (ISessionSettings* settings = SessionSettings())
        settings->GetSessionColors().Lookup(COLOR_DEFAULT_BACKGROUND, back);
    if (Settings().font.lfHeight != 0)
        ApplyRowHeight(Settings().font.lfHeight);
    m_Grid.SetFixedRowSelection(true);
    m_Grid.SetFixedColumnSelection(true);
    m_Grid.SetAllowColumnHide(true);
    m_Grid.SetColumnCount(m_nColumnCount);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetRowCount(1);
    m_Grid.SetListMode(true);
    m_Grid.SetSingleColSelection(true);
    if (m_bFitColumns)
        m_Grid.ExpandColumnsToFit();
    m_Grid.SetEditable(false);
    m_Grid.EnableHiddenColUnhide(false);
    m_Grid.SetGridBkColor(back);
    m_Grid.SetSingleRowSelection(true);
    m_Grid.ShowScrollBar(SB_HORZ, false);
    // The header's default cell gets a bold copy of the grid's font. OnChangeFont has to repeat
    // this, because the copy does not follow a new grid font.
    LOGFONT bold = m_Grid.GetGridFont();
    bold.lfWeight = 700;
    m_Grid.GetDefaultCell(true, false)->SetFont(&bold);

    // The pane and the splitter are measured at the places the dialog template gave them. This
    // must come before ShowSummaryPane below, which sets the grid's lower edge from these values.
    if (CWnd* pane = GetDlgItem(static_cast<int>(kRichEditId))) {
        RECT r;
        pane->GetWindowRect(&r);
        ScreenToClient(&r);
        m_nPaneBottom = r.bottom;
    }
    if (CWnd* bar = GetDlgItem(static_cast<int>(kSplitterId))) {
        bar->GetWindowRect(&m_rcSplitter);
        ScreenToClient(&m_rcSplitter);
    }
    FitToParent();
    ShowSummaryPane(false);
    // The interval depends on the page type; each tick leads to TimerTick, which does the pending
    // sort and repaint.
    m_nTimer = SetTimer(kTimerId, static_cast<UINT>(TraderPageTimerMs(m_nPageType)));
    return TRUE;
}

BOOL CTraderViewBase::OnSetActive()
{
    // The sheet activates a page only after its window creation (and its first load) finished.
    m_bLive = true;
    return CPropertyPage::OnSetActive();
}

// The live flag goes down and the timer stops first, then layout and options are written to the
// settings, all before the base class ends the window.
void CTraderViewBase::OnDestroy()
{
    m_bLive = false;
    if (m_nTimer)
        KillTimer(kTimerId);
    m_nTimer = 0;
    SaveColumnLayout();
    StoreOptions();
    CPropertyPage::OnDestroy();
}

// Fits the page to its sheet, moves the pane controls by the change in height and stretches the
// grid over the rest. A minimised window is not laid out, but its size is still recorded.
void CTraderViewBase::OnSize(UINT type, int cx, int cy)
{
    CPropertyPage::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED && GetSafeHwnd()) {
        // The page keeps its sheet's size whoever sized it (the sheet puts the page it shows into its tab
        // area): a page shown first at start-up and one shown later lay their columns out alike, and the
        // widths they save come back the same (they widened at the first restart).
        FitToParent();
        // The size passed in is out of date once FitToParent has moved the page, so the client
        // area is read again.
        RECT client{};
        GetClientRect(&client);
        cx = client.right;
        cy = client.bottom;
    }
    if (m_Grid.GetSafeHwnd() && type != SIZE_MINIMIZED) {
        // From a height of 400 to 460 the three controls move down by 60. At the first layout
        // there is no earlier height, so they stay at their template places.
        const int dy = cy - m_nLastHeight;
        if (m_nLastHeight != 0 && dy != 0) {
            for (UINT id : {kCloseId, kSplitterId, kRichEditId}) {
                CWnd* item = GetDlgItem(static_cast<int>(id));
                if (!item)
                    continue;
                RECT r;
                item->GetWindowRect(&r);
                ScreenToClient(&r);
                r.OffsetRect(0, dy);
                item->MoveWindow(r);
                // ShowSummaryPane relies on these stored positions, so they must follow the
                // controls.
                if (id == kSplitterId)
                    m_rcSplitter = r;
                if (id == kRichEditId)
                    m_nPaneBottom = r.bottom;
            }
        }
        RECT grid;
        m_Grid.GetWindowRect(&grid);
        ScreenToClient(&grid);
        // Works out as cx less grid.left, which leaves the same margin on the right as on the
        // left: with 7 and a width of 500 the right edge is 493.
        grid.right = grid.left + cx - 2 * grid.left;
        // Without the pane the grid runs to the bottom less the same margin. The maximum keeps its
        // height from turning negative in a very low window.
        grid.bottom = m_bSummaryShown ? m_rcSplitter.top : std::max<int>(grid.top, cy - grid.left);
        // Keeps the stored lower edge equal to the grid's, so ShowSummaryPane(false) later
        // restores exactly this height.
        if (!m_bSummaryShown)
            m_nPaneBottom = grid.bottom;
        m_Grid.MoveWindow(grid);
        if (m_bFitColumns)
            m_Grid.ExpandColumnsToFit();
    }
    m_nLastWidth = cx;
    m_nLastHeight = cy;
}

// Handles clicks from the grid and leaves other notifications to the base class. NM_CLICK is a
// negative number, hence the cast before it is compared with the unsigned code.
BOOL CTraderViewBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kGridId && header->code == static_cast<UINT>(NM_CLICK)) {
        OnGridClick(reinterpret_cast<const NM_GRIDVIEW*>(lParam)->iRow);
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

// ---- menu and the common commands ----

namespace {

// Menu commands handled by OnCommand. The link commands form an unbroken run in which the id less
// kLinkNone is the group: 33230 is group 0 and 33240 is group 10.
enum : UINT {
    kSelectColumns = 32985,
    kChangeFont = 32986,
    kChangeColors = 32987,
    kHorzLines = 32988,
    kVertLines = 32989,
    kHideHeader = 32990,
    kSortOnHeader = 32991,
    kShowSummary = 33008,
    kCopy = 33090,
    kShow4Decimals = 33214,
    kDragDrop = 33227,
    kLinkNone = 33230,
    kLinkLast = 33240,
    kBuySellToBasket = 33287,
};

struct MENU_ITEM {
    UINT id;  // 0: separator
    const char* text;
};

// Ends with a separator, like the other lists, so that they can be appended one after another. The
// ids of the cancel commands by side appear again in kSideCancels and must agree with it.
const MENU_ITEM kOrderItems[] = {{32908, "&Order Update"},
                                 {33320, "Order Update to Market"},
                                 {32909, "Order &Status"},
                                 {0, nullptr},
                                 {33255, "Cancel Selected Order"},
                                 {0, nullptr},
                                 {33247, "Cancel All Orders For Stock"},
                                 {33248, "Cancel All Buy Orders For Stock"},
                                 {33249, "Cancel All Sell Orders For Stock"},
                                 {33250, "Cancel All Short Orders For Stock"},
                                 {0, nullptr},
                                 {33251, "Cancel All Orders"},
                                 {33252, "Cancel All Buy Orders"},
                                 {33253, "Cancel All Sell Orders"},
                                 {33254, "Cancel All Short Orders"},
                                 {0, nullptr}};

const MENU_ITEM kFlattenItems[] = {{32921, "&Flatten"}, {0, nullptr}, {0, nullptr}, {32922, "Flatten &All"}, {0, nullptr}};
const MENU_ITEM kCoverItems[] = {{32995, "Cover &25%"}, {32996, "Cover &50%"}, {32997, "Cover &75%"},
                                 {32998, "Cover &100%"}, {33242, "Cover &CUSTOM"}, {0, nullptr},
                                 {33257, "Add 25%"},     {33258, "Add 50%"},    {33259, "Add 75%"},
                                 {33260, "Add 100%"},    {33261, "Add CUSTOM"}, {0, nullptr}};
const MENU_ITEM kPositionTail[] = {{33290, "Select All"}, {0, nullptr}, {33287, "Buy/Sell to Basket..."}, {0, nullptr}};
const MENU_ITEM kBasketItems[] = {{33287, "Buy/Sell to Basket..."}, {0, nullptr}};

// The array is taken by reference so its length is known to the compiler; adding an entry to a
// list needs no change here.
template <std::size_t N>
void Append(CMenu& menu, const MENU_ITEM (&items)[N])
{
    for (const MENU_ITEM& item : items) {
        if (item.id == 0)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, item.id, item.text);
    }
}

// Addresses items by command id, so the order in which the menu was put together does not matter.
void Enable(CMenu& menu, std::initializer_list<UINT> ids, bool enabled)
{
    for (UINT id : ids)
        menu.EnableMenuItem(id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

void Check(CMenu& menu, UINT id, bool on)
{
    menu.CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

// Puts together the context menu for this page type and sets each item's check mark and grey state
// from the page as it is now, so it has to be built anew for each opening. Returns false, with the
// menu not yet created, if the resource or its settings submenu is not found.
bool CTraderViewBase::BuildPageMenu(CMenu& menu)
{
    CMenu resource;
    if (!resource.LoadMenu(151))
        return false;
    CMenu* top = resource.GetSubMenu(0);
    CMenu* settings = top ? top->GetSubMenu(0) : nullptr;
    if (!settings)
        return false;
    menu.CreatePopupMenu();
    // A linked trader view gets neither the flatten commands nor the order commands, the selection
    // command and the basket.
    const bool linked = m_pTraderView && m_pTraderView->IsLinked();
    ISessionSettings* settingsFacet = SessionSettings();
    ISessionRecords* records = SessionRecords();
    if (m_nPageType == kTraderPagePositions) {
        if (!linked)
            Append(menu, kFlattenItems);
        Append(menu, kCoverItems);
        if (!linked) {
            Append(menu, kOrderItems);
            Append(menu, kPositionTail);
        }
        menu.AppendMenu(MF_STRING, 33012, "&Show Closed Positions");
        menu.AppendMenu(MF_STRING, 33375, "&Show Positions with MOC");
        auto* open = new CMenu;
        open->CreatePopupMenu();
        open->AppendMenu(MF_STRING, 33440, "Show Open Orders");
        open->AppendMenu(MF_STRING, 33443, "Show Tree for Open Orders");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(open), "Open Orders");
        delete open;  // the items are shared with the menu
        menu.AppendMenu(MF_SEPARATOR);

        const PROFILE_SETTINGS* profile = settingsFacet ? settingsFacet->GetSettings() : nullptr;
        const int custom = profile ? static_cast<int>(profile->orderDefaults.defaultCustomCoverSize) : 0;
        // The custom size is shown in the item's text, for example "Cover &CUSTOM - 300". Without
        // a profile or with size 0 both custom items are greyed.
        if (custom != 0) {
            menu.ModifyMenu(33242, MF_BYCOMMAND | MF_STRING, 33242, "Cover &CUSTOM - " + std::to_string(custom));
            menu.ModifyMenu(33261, MF_BYCOMMAND | MF_STRING, 33261, "Add CUSTOM - " + std::to_string(custom));
        } else {
            Enable(menu, {33242, 33261}, false);
        }
        Check(menu, 33012, m_bShowClosedPositions != 0);
        Check(menu, 33375, m_bShowMOC != 0);
        Check(menu, 33440, m_bShowOpenOrders != 0);
        Check(menu, 33443, m_bTreeMode);
        // The tree arranges open orders under their positions, so it can be chosen only while open
        // orders are shown. Tree mode in turn locks the closed positions and drag and drop items.
        if (!m_bShowOpenOrders)
            Enable(menu, {33443}, false);
        if (m_bTreeMode)
            Enable(menu, {33012, kDragDrop}, false);
        // The three tests match what the commands work on: a position row for flatten, cover and
        // add; an order row for updating, status and cancelling one order; either of them for the
        // cancels by stock and the basket.
        if (!CheckSelection(true, 0))
            Enable(menu, {32921, 32922, 32995, 32996, 32997, 32998, 33242, 33257, 33258, 33259, 33260, 33261}, false);
        if (!CheckSelection(false, 1))
            Enable(menu, {32908, 33320, 32909, 33255}, false);
        if (!CheckSelection(true, 1))
            Enable(menu, {33247, 33248, 33249, 33250, 33287}, false);
        if (records && records->IsOrderMapEmpty())
            Enable(menu, {33251, 33252, 33253, 33254}, false);
    } else if (m_nPageType == kTraderPageOrders || m_nPageType == kTraderPageAll) {
        Append(menu, kOrderItems);
        if (m_nPageType == kTraderPageOrders)
            Append(menu, kBasketItems);
    }
    // The line, header, sort and link items are in this submenu and not in the lists above, so it
    // must be attached before they are checked below.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(settings), "Settings");

    const int group = Settings().linkId;
    for (UINT id = kLinkNone; id <= kLinkLast; ++id)
        Check(menu, id, static_cast<int>(id - kLinkNone) == group);
    Check(menu, kHorzLines, m_bHorzLines != 0);
    Check(menu, kVertLines, m_bVertLines != 0);
    Check(menu, kSortOnHeader, m_Grid.GetHeaderSort());
    Check(menu, kHideHeader, m_bHeaderHidden != 0);
    Check(menu, kShowSummary, m_bShowOrderSummary != 0);
    Check(menu, kShow4Decimals, m_bShow4Decimals != 0);
    // In tree mode the mark shows the drag setting that the tree imposes, and not the user's own
    // option.
    Check(menu, kDragDrop, m_bTreeMode ? m_bTreeForcedDrag : m_bDragDrop != 0);
    if (m_nPageType == kTraderPagePositions || m_nPageType == kTraderPageAll || m_nPageType == kTraderPageLocates)
        Enable(menu, {kShowSummary}, false);
    return true;
}

void CTraderViewBase::OnContextMenu(CWnd*, POINT point)
{
    CMenu menu;
    if (!BuildPageMenu(menu))
        return;
    // Windows gives -1, -1 when the menu is opened from the keyboard. The grid's upper left corner
    // then takes the place of the mouse position.
    if (point.x == -1 && point.y == -1 && m_Grid.GetSafeHwnd()) {
        RECT r;
        m_Grid.GetWindowRect(&r);
        point = POINT{r.left, r.top};
    }
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// Carries out the commands common to the pages. The order and position commands of the menu are
// not in the switch; they go on to the base class unless a page takes them earlier.
BOOL CTraderViewBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == kCloseId) {
        ShowSummaryPane(false);
        Relayout();
        return TRUE;
    }
    if (id >= kLinkNone && id <= kLinkLast) {
        OnSymbolLink(static_cast<int>(id - kLinkNone));
        return TRUE;
    }
    switch (id) {
    case kSelectColumns: OnSelectColumns(); return TRUE;
    case kChangeFont: OnChangeFont(); return TRUE;
    case kChangeColors: OnChangeColors(); return TRUE;
    case kHorzLines: m_bHorzLines = !m_bHorzLines; ApplyGridLines(); return TRUE;
    case kVertLines: m_bVertLines = !m_bVertLines; ApplyGridLines(); return TRUE;
    case kHideHeader: OnHideHeader(); return TRUE;
    case kSortOnHeader: OnSortOnHeaderClick(); return TRUE;
    case kShowSummary:
        m_bShowOrderSummary = !m_bShowOrderSummary;
        // Switching the option off closes an open pane at once. Switching it on shows nothing
        // until a row is clicked.
        if (!m_bShowOrderSummary && m_bSummaryShown) {
            ShowSummaryPane(false);
            Relayout();
        }
        return TRUE;
    case kCopy: OnCopyToClipboard(); return TRUE;
    case kBuySellToBasket: OnBuySellToBasket(); return TRUE;
    case kShow4Decimals: OnShow4Decimals(); return TRUE;
    case kDragDrop:
        m_bDragDrop = !m_bDragDrop;
        m_Grid.SetSingleRowSelection(m_bDragDrop != 0);
        return TRUE;
    default: return CPropertyPage::OnCommand(wParam, lParam);
    }
}

// Trailing semicolons are cut off first, so "Symbol,60;;" is applied and stored as "Symbol,60".
void CTraderViewBase::ApplyColumnSettings(const std::string& text)
{
    std::string layout = text;
    while (!layout.empty() && layout.back() == ';')
        layout.pop_back();
    SetColumnLayout(layout);
}

void CTraderViewBase::ApplyGridLines()
{
    m_Grid.SetGridLines(m_bHorzLines && m_bVertLines ? GVL_BOTH
                        : m_bHorzLines               ? GVL_HORZ
                        : m_bVertLines               ? GVL_VERT
                                                     : GVL_NONE);
    m_Grid.Invalidate();
}

void CTraderViewBase::OnHideHeader()
{
    m_bHeaderHidden = !m_bHeaderHidden;
    ShowGridHeaderRow(m_Grid, !m_bHeaderHidden);
}

// Switching header sorting off also drops the current sort and cancels a pending one; otherwise
// the next tick would still sort the rows. Switching it on sorts nothing until a header is
// clicked.
void CTraderViewBase::OnSortOnHeaderClick()
{
    const bool on = !m_Grid.GetHeaderSort();
    m_Grid.SetHeaderSort(on);
    if (!on && m_Grid.GetSortColumn() != -1) {
        CSingleLock hold(m_Lock);
        m_Grid.SetSortColumn(-1);
        m_nSortColumn = -1;
        m_bSortAscending = 1;
        m_timer.CancelSort();
    }
}

// The layout on screen is saved first, so the picker opens with the present order and widths and
// not those of the last save.
void CTraderViewBase::OnSelectColumns()
{
    SaveColumnLayout();
    m_pColumnsPicker = CColumnsPicker::OpenFor(this, GetSettingSection(0));
}

// One dialog is kept for the page and shown again on later calls. It deletes itself with its
// window, so m_pColorsDlg has to be null again by then; a stale pointer would be used here.
void CTraderViewBase::OnChangeColors()
{
    if (!m_pColorsDlg) {
        m_pColorsDlg = new CTraderViewColors(GetSettingSection(1), this);
        m_pColorsDlg->Create(CTraderViewColors::kTemplateId, nullptr);
        m_pColorsDlg->SetOwner(this);  // its trader view's: kept with it, the keyboard given back there
    }
    m_pColorsDlg->ShowWindow(SW_SHOW);
    m_pColorsDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CTraderViewBase::OnChangeFont()
{
    LOGFONT current = m_Grid.GetGridFont();
    CFontDialog dialog(&current, CF_SCREENFONTS | CF_EFFECTS);
    if (dialog.DoModal() == IDOK) {
        LOGFONT chosen;
        dialog.GetCurrentFont(&chosen);
        CFont font;
        font.CreateFontIndirect(&chosen);
        m_Grid.SetFont(&font, TRUE);
        Settings().font = chosen;
        // ApplyRowHeight gives every row the new height, the header included. A hidden header is
        // therefore set back to 0, and a visible one is sized to its text.
        if (chosen.lfHeight != 0) {
            ApplyRowHeight(chosen.lfHeight);
            if (m_bHeaderHidden)
                m_Grid.SetRowHeight(0, 0);
            else
                m_Grid.AutoSizeRow(0);
        }
    }
    // Done after a cancelled dialog too, where it sets the same font again. After a new choice it
    // gives the header the bold form of that font.
    LOGFONT bold = m_Grid.GetGridFont();
    bold.lfWeight = 700;
    m_Grid.GetDefaultCell(true, false)->SetFont(&bold);
    Relayout();
}

// Copies all data rows, whatever was selected before, and leaves nothing selected. Single row
// selection must be off first, since the range covers many rows. The range starts at row 1, below
// the header.
void CTraderViewBase::OnCopyToClipboard()
{
    m_Grid.SetSingleRowSelection(false);
    const int rows = m_Grid.GetRowCount();
    if (rows > 1 && m_nColumnCount > 0)
        m_Grid.SetSelectedRange(CCellRange(1, 0, rows - 1, m_nColumnCount - 1), false);
    m_Grid.CopySelection();
    m_Grid.ResetSelectedRange();
    m_Grid.SetSingleRowSelection(true);
}

// Takes effect at the next row click, where OnGridClick reads the group.
void CTraderViewBase::OnSymbolLink(int group)
{
    Settings().linkId = group;
}

// ---- what the pages with a column map, keys and order commands do alike ----

namespace {

enum : int { kMoveUp1 = 702, kMoveUp2 = 703, kMoveDown1 = 704, kMoveDown2 = 705 };

// One cancel command limited to a side. The kind is 1 for buys, 2 for sells and 3 for shorts;
// forStock limits it to one stock. The two commands that cancel all sides are not in the table, so
// OnSideCancelCommand returns false for them.
struct SIDE_CANCEL {
    UINT id;
    int kind;
    bool forStock;
    const char* text;
};
const SIDE_CANCEL kSideCancels[] = {
    {33248, 1, true, "Cancel All Buy Orders For Stock"},  {33249, 2, true, "Cancel All Sell Orders For Stock"},
    {33250, 3, true, "Cancel All Short Orders For Stock"}, {33252, 1, false, "Cancel All Buy Orders"},
    {33253, 2, false, "Cancel All Sell Orders"},           {33254, 3, false, "Cancel All Short Orders"},
};

}  // namespace

// Refreshes a page's column map and the two columns the base uses itself, in one hold of the lock,
// so rows are not written with half of the old positions. A negative idKey means the page has no
// id column, and GetRowSmartId then gives 0.
void CTraderViewBase::MapKeyColumns(int* columns, int count, int symbolKey, int idKey)
{
    CSingleLock hold(m_Lock);
    MapColumnIds(columns, count);
    m_nSymbolColumn = columns[symbolKey];
    m_nIdColumn = idKey >= 0 ? columns[idKey] : -1;
}

// The order of the steps matters. Columns need their captions before the stored layout can find
// them by name; the layout may move them, so the map is made after it; and the rows are written
// through that map, so they come last.
BOOL CTraderViewBase::InitPageDialog(const std::function<std::string()>& initColumns,
                                     const std::function<void()>& mapColumns, const std::function<void()>& loadRows)
{
    // Named with its class so that the base version runs even if a page overrides OnInitDialog and
    // calls this function from there.
    CTraderViewBase::OnInitDialog();
    const std::string layout = initColumns();
    LoadPageSettings(layout);
    mapColumns();
    loadRows();
    m_timer.RequestSort();
    m_timer.RequestRedraw();
    return TRUE;
}

// Returns true when the message has been dealt with. A moved column makes the stored positions
// wrong, so they are mapped again at once.
bool CTraderViewBase::OnColumnMessage(UINT message, WPARAM wParam, const std::function<void()>& mapColumns)
{
    if (message == GM_COLUMN_MOVED) {
        mapColumns();
        return true;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kShow4Decimals) {
        OnShow4Decimals();
        return true;
    }
    return false;
}

// Looks up the command bound to a key in the user's key map, in the positions context. False means
// there are no settings to ask; true says nothing about whether the command concerns the page.
bool CTraderViewBase::KeyCommand(UINT keyData, WORD modifiers, int& command) const
{
    command = 0;
    ISessionSettings* facet = SessionSettings();
    const PROFILE_SETTINGS* settings = facet ? facet->GetSettings() : nullptr;
    if (!settings)
        return false;
    command = static_cast<int>(settings->layout.keyMap.GetCommand(HIWORD(keyData), modifiers, KEY_CONTEXT_POSITIONS));
    return true;
}

// Two commands move up and two move down; the callback is told just the direction. False leaves
// the command for the caller to handle.
bool CTraderViewBase::RunMoveKey(int command, const std::function<void(bool down)>& move)
{
    if (command != kMoveUp1 && command != kMoveUp2 && command != kMoveDown1 && command != kMoveDown2)
        return false;
    move(command == kMoveDown1 || command == kMoveDown2);
    return true;
}

int CTraderViewBase::OnMoveKey(UINT keyData, WORD modifiers, const std::function<void(bool down)>& move)
{
    int command = 0;
    if (!KeyCommand(keyData, modifiers, command))
        return 0;
    return RunMoveKey(command, move) ? 1 : 0;
}

void CTraderViewBase::FocusTraderView()
{
    if (m_pTraderView && m_pTraderView->GetSafeHwnd())
        m_pTraderView->SetFocus();
}

// The message box comes before the lock: it waits for the user, and the network thread would be
// stuck for as long if m_Lock were held.
void CTraderViewBase::NoOrderSelected(const std::string& caption)
{
    MessageBox("Please select the order", caption, MB_OK | MB_ICONERROR);
    {
        CSingleLock hold(m_Lock);
        m_Grid.ResetSelectedRange();
        m_timer.RequestRedraw();
    }
    FocusTraderView();
}

// Turns the selected rows into copies of the session's open orders, in row order. A row whose id
// matches no open order yields nothing, so the result can be shorter than the selection or empty.
std::vector<CMsgOrder> CTraderViewBase::SelectedOpenOrders(int symbolColumn, bool wholeRange, bool headerTopPicksNone,
                                                           bool onePerSymbol)
{
    std::vector<int> ids;
    {
        // The lock covers just the reading of ids. It is let go before the session is asked, so
        // the page lock and the order lock are not held together here.
        CSingleLock hold(m_Lock);
        if (m_Grid.GetSelectedCount() == 0)
            return {};
        const CCellRange range = m_Grid.GetSelectedCellRange();
        if (!range.IsValid())
            return {};
        const int first = std::max(1, range.GetMinRow());
        // For a selection of rows 0 to 3, wholeRange looks at 1 to 3. Otherwise headerTopPicksNone
        // gives an end of 0, before the first row, and so no order; without it row 1 alone is
        // looked at.
        const int last = wholeRange ? range.GetMaxRow() : headerTopPicksNone ? range.GetMinRow() : first;
        for (int r = first; r <= last && r < m_Grid.GetRowCount(); ++r)
            if (m_Grid.IsCellSelected(r, symbolColumn) && !m_Grid.GetItemText(r, symbolColumn).empty())
                ids.push_back(GetRowSmartId(r));
    }
    ISessionRecords* records = SessionRecords();
    if (!records || ids.empty())
        return {};
    // A copy of the session's orders, taken under its order lock.
    const std::vector<CMsgOrder> open = records->GetOpenOrders();
    std::vector<CMsgOrder> out;
    std::set<std::string, std::less<>> symbols;
    for (int id : ids) {
        for (const CMsgOrder& order : open) {
            if (order.serverId != id)
                continue;
            // The first order found for a symbol is kept and later ones are dropped, because
            // insert reports false for a symbol already in the set.
            if (onePerSymbol && !symbols.insert(std::string(order.Symbol())).second)
                continue;
            out.push_back(order);
        }
    }
    return out;
}

// Null means the user has already been told, so a caller just returns. A missing session gives the
// same message as an empty selection.
ISessionOrders* CTraderViewBase::OrdersToActOn(const std::vector<CMsgOrder>& orders, const std::string& caption)
{
    ISessionOrders* sending = SessionOrders();
    if (orders.empty() || !sending) {
        NoOrderSelected(caption);
        return nullptr;
    }
    return sending;
}

void CTraderViewBase::OpenTicketForUpdate(ISessionWindows& windows, const CMsgOrder& selected,
                                          const std::string& contra)
{
    // The ticket takes the whole order, routed as the row shows it.
    CMsgOrder order(selected);
    // The ticket knows two directions here: a cover becomes a buy, and anything that is neither
    // buy nor cover, a short included, becomes a sell. The change is made on a copy, so the
    // selected order keeps its side.
    order.side = order.side == SIDE_BUY || order.side == SIDE_COVER ? SIDE_BUY : SIDE_SELL;
    order.executed = 0;
    order.market = DestinationFromName(contra);
    ORDER_UPDATE_OPTIONS options;
    options.reuseOpenWindow = false;
    options.setTimeInForce = true;
    OpenOrderForUpdate(windows, order, options);
}

// Sends one status request for each order and notes it in the log when there is one; requests go
// out without a log as well. With no orders or no session, OrdersToActOn has already shown the
// message.
void CTraderViewBase::RequestOrderStatus(const std::vector<CMsgOrder>& orders, const std::string& caption,
                                         std::string (*pendingText)(const CMsgOrder&))
{
    ISessionOrders* sending = OrdersToActOn(orders, caption);
    if (!sending)
        return;
    ISessionLog* log = SessionLog();
    for (const CMsgOrder& order : orders) {
        // release() gives up the request's ownership and MakeMessagePtr takes it over in the same
        // expression, so it must not be freed here.
        sending->SendMsg(MakeMessagePtr(MakeOrderStatusRequest(sending->GetTraderId(), order.serverId).release()), 0);
        // The message center (opened for it when needed) shows the line.
        if (log)
            log->AddStatusText(pendingText(order), 1);
    }
}

// Looks the id up in kSideCancels, logs the choice and passes the kind to the page, which does the
// cancelling. Id 33249 calls cancel(2, true). False means the id is some other command, and
// nothing has been logged.
bool CTraderViewBase::OnSideCancelCommand(UINT id, const std::string& page,
                                          const std::function<void(int kind, bool forStock)>& cancel)
{
    for (const SIDE_CANCEL& side : kSideCancels) {
        if (side.id != id)
            continue;
        WriteLog("***** " + page + " -> " + side.text + " *****");
        cancel(side.kind, side.forStock);
        return true;
    }
    return false;
}
