/*
 * Runs a window built round one grid whose rows are found by key and whose columns are found by
 * id. Row 0 holds the titles and m_nUsedRows counts it along with the data rows; spare rows or one
 * empty entry row lie below. The methods ending in Locked expect m_lock to be held, and whatever
 * moves rows or columns has to renew m_index or m_positions. A dirty flag lets the timer do the
 * sorting and redrawing in one go. Set-up reads layout, colours and options from numbered sections
 * of one settings text, and OnDestroy writes layout and options back.
 */
#include "windows/common/CGridWindow.h"

#include "windows/common/model/WidestCellText.h"

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <ctime>

#include "controls/CColumnsPicker.h"
#include "controls/model/ColumnSettings.h"
#include "controls/model/LinkGroups.h"
#include "platform/core/CSingleLock.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysColors.h"
#include "session/ISessionLog.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/CColorMap.h"
#include "settings/DefaultWindowSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/common/ChooseWindowFont.h"
#include "windows/common/ContextMenuPoint.h"
#include "windows/common/FullHeightKey.h"
#include "windows/common/GridHeaderRow.h"
#include "windows/common/LinkMenuImages.h"
#include "windows/common/SendToBasket.h"
#include "windows/common/model/GridCellOrder.h"
#include "windows/common/model/SettingsSections.h"

namespace {

constexpr int kDefaultBackgroundItem = 27;  // the colour scheme's "Default Background"

}  // namespace

CGridWindow::CGridWindow(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings, const GRID_WINDOW_TRAITS& traits)
    : CBaseDlg(session, settings, traits.baseStyle), m_traits(traits),
      m_positions(static_cast<size_t>(traits.columnCount), -1)
{
    // Starts the quiet time that NoteRowAdded and OnTimer measure before a new sort.
    m_lastAddition = Now();
}

CGridWindow::~CGridWindow() = default;

const CMessageMap* CGridWindow::GetMessageMap() const
{
    // Built once, on the first call, on top of the base class's map. The command numbers are
    // repeated in OnContextMenu, where the same items are checked or greyed, so the two places
    // must change together.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnNotify(NM_CLICK, kGridId, &CGridWindow::OnGridClick)
                                       .OnNotify(NM_DBLCLK, kGridId, &CGridWindow::OnGridDblClick)
                                       .OnCommand(32985, &CGridWindow::OnSelectColumns)
                                       .OnCommand(32986, &CGridWindow::OnChangeFont)
                                       .OnCommand(32987, &CGridWindow::OnChangeColors)
                                       .OnCommand(32988, &CGridWindow::OnShowHorizontalLines)
                                       .OnCommand(32989, &CGridWindow::OnShowVerticalLines)
                                       .OnCommand(32990, &CGridWindow::OnHideHeader)
                                       .OnCommand(32991, &CGridWindow::OnSortOnHeaderClick)
                                       .OnCommand(33227, &CGridWindow::OnDragDrop)
                                       .OnCommand(33002, &CGridWindow::OnAlwaysOnTop)
                                       .OnCommand(33031, &CGridWindow::OnSaveDefaultSettings)
                                       .OnCommand(33030, &CGridWindow::OnLoadDefaultSettings)
                                       .OnCommand(33003, &CGridWindow::OnBuyToBasket)
                                       .OnCommand(33006, &CGridWindow::OnSellToBasket)
                                       .OnCommandRange(33230, 33240, &CGridWindow::OnLinkGroup);
    return &map;
}

// Seconds, from m_clock when one is set and otherwise from the system time.
int64_t CGridWindow::Now() const { return m_clock ? m_clock() : static_cast<int64_t>(std::time(nullptr)); }

// ---- set-up ----

BOOL CGridWindow::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // The grid is attached before anything else because the rest of the set-up works through it.
    m_Grid.SubclassDlgItem(kGridId, this);
    m_colors.selectedText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_colors.selectedBack = GetSysColor(COLOR_HIGHLIGHT);

    COLORREF gridBack = RGB(255, 255, 255);
    if (SessionSettings())
        SessionSettings()->GetSessionColors().Lookup(kDefaultBackgroundItem, gridBack);
    m_Grid.SetGridBkColor(gridBack);

    const RECT& saved = m_pSettings->windowRect;
    if (HasStoredPlace(saved))
        SetWindowPos(nullptr, saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top, SWP_NOZORDER);
    if (m_pSettings->font.lfHeight != 0) {
        CFont font;
        font.CreateFontIndirect(&m_pSettings->font);
        m_Grid.SetFont(&font);
    }

    m_Grid.SetEditable(false);
    m_Grid.SetColumnCount(m_traits.columnCount);
    m_Grid.SetFixedRowCount(1);
    // With an entry row the empty grid has two rows, the titles and the row to type into;
    // otherwise it has the titles alone.
    m_Grid.SetRowCount(m_traits.oneEmptyRow ? 2 : 1);
    m_Grid.SetListMode(true);
    m_Grid.SetHeaderSort(false);  // the frame sorts, over the rows in use only
    if (m_traits.fitColumns)
        m_Grid.ExpandColumnsToFit();
    m_Grid.SetCompareFunction([this](const CGridCellBase* a, const CGridCellBase* b, LPARAM) { return CompareRows(a, b); });

    for (int c = 0; c < m_traits.columnCount; ++c) {
        const GRID_COLUMN& column = m_traits.columns[c];
        m_Grid.SetItemText(0, c, column.name);
        // Id and key text travel with the title cell, so a column can be found by id or by name
        // wherever it has been moved.
        if (CGridCellBase* cell = m_Grid.GetCell(0, c)) {
            cell->SetColumnId(column.id);
            cell->SetKeyText(column.name);
        }
        m_Grid.SetColumnWidestText(c, WidestCellText(column.name));
    }
    InitOwnControls();

    // Columns are found by id from here on, also when a stored text lacks its column layout.
    RecacheColumnPositions();
    // An empty settings text marks a window opened for the first time. Its sections are created
    // here, while an existing text is applied in the same order as in LoadDefaultSettings.
    const bool newLayout = m_pSettings->columnSettings.empty();
    if (!newLayout) {
        ApplyColumnSettings(GetSettingsSection(0));
        ApplyColorSettings(GetSettingsSection(1));
        ReadOptionSections();
    } else {
        ReplaceSettingsSection(std::string(), 0);  // the widths follow once the cells have their fonts
        ReplaceSettingsSection(FormatColorSettings(), 1);
        WriteOptionSections(m_nSortColumn, m_bSortAscending);
        if (!m_traits.dragDrop)
            m_bDragDrop = true;  // flipped off below
    }
    // m_nSortColumn may still hold a raw stored value such as -2 or a column that does not exist;
    // this call settles it.
    ApplySortColumn(m_nSortColumn, m_bSortAscending);
    ApplyViewFlags();
    ApplyFonts();
    if (newLayout)
        TakeNewLayoutWidths();

    m_bAlwaysOnTop = m_pSettings->alwaysOnTop != 0;
    if (m_bAlwaysOnTop)
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetTimer(m_traits.timerId, m_traits.timerMs);
    return TRUE;
}

// A new layout's widths, taken once the titles have their font and the sort column its mark: windows
// that keep widths as stored show each title and widest expected value whole; the others fill the
// client width, none narrower than its title.
void CGridWindow::TakeNewLayoutWidths()
{
    std::string layout;
    // No column has been moved yet, so position c still holds column c of the traits.
    // SaveColumnSettings cannot assume that and reads the names from the title cells. The result
    // has the form "Symbol,80,Last,60".
    for (int c = 0; c < m_traits.columnCount; ++c) {
        if (!m_traits.fitColumns)
            m_Grid.WidenColumnToContent(c);
        layout += std::string(c ? "," : "") + m_traits.columns[c].name + "," + std::to_string(m_Grid.GetColumnWidth(c));
    }
    ReplaceSettingsSection(layout, 0);
}

void CGridWindow::ReadOptionSections()
{
    // Sections 2 to 7 hold sort column, header hidden, horizontal lines, vertical lines, ascending
    // and drag and drop. The header and drag flags are loaded inverted because ApplyViewFlags
    // applies them through methods that toggle: a stored "1" for the header loads as false and the
    // toggle makes it true. A missing section reads as 0. Callers must therefore run
    // ApplyViewFlags exactly once afterwards.
    auto number = [&](int k) { return std::atoi(GetSettingsSection(k).c_str()); };
    m_nSortColumn = number(2);
    m_bHeaderHidden = number(3) == 0;
    m_bHorzLines = number(4) != 0;
    m_bVertLines = number(5) != 0;
    m_bSortAscending = number(6) != 0;
    m_bDragDrop = !m_traits.dragDrop || number(7) == 0;
}

void CGridWindow::WriteOptionSections(int sortColumn, bool ascending)
{
    // Writes the flags as they stand, not inverted as ReadOptionSections loads them. Section 7 is
    // left alone in windows without the drag trait.
    ReplaceSettingsSection(std::to_string(sortColumn), 2);
    ReplaceSettingsSection(m_bHeaderHidden ? "1" : "0", 3);
    ReplaceSettingsSection(m_bHorzLines ? "1" : "0", 4);
    ReplaceSettingsSection(m_bVertLines ? "1" : "0", 5);
    ReplaceSettingsSection(ascending ? "1" : "0", 6);
    if (m_traits.dragDrop)
        ReplaceSettingsSection(m_bDragDrop ? "1" : "0", 7);
}

void CGridWindow::ApplySortColumn(int column, bool ascending)
{
    m_bSortAscending = ascending;
    // -2 stands for header sorting switched on with no column chosen yet, where the trait allows
    // it. Any other value outside the columns switches header sorting off: with 10 columns that
    // applies to -1 and to 10.
    if (column == -2 && m_traits.sortWithoutColumn) {
        m_nSortColumn = -1;
        m_bHeaderSort = true;
        m_Grid.SetSortAscending(ascending);
        m_Grid.SetSortColumn(-1);
    } else if (column < 0 || column >= m_traits.columnCount) {
        m_nSortColumn = -1;
        m_bHeaderSort = false;
        m_Grid.SetSortColumn(-1);
    } else {
        m_nSortColumn = column;
        m_bHeaderSort = true;
        m_Grid.SetSortAscending(ascending);
        m_Grid.SetSortColumn(column);
    }
}

int CGridWindow::SortColumnToStore() const
{
    const int column = m_Grid.GetSortColumn();
    // The grid reports no column as a negative number in both states, so -2 is stored to keep "on,
    // but no column yet" apart from "off". ApplySortColumn turns it back.
    if (column < 0 && m_bHeaderSort && m_traits.sortWithoutColumn)
        return -2;
    return column;
}

void CGridWindow::ApplyViewFlags()
{
    // The first two calls toggle their flags, so this belongs directly after the flags were loaded
    // inverted. A second call would switch header and drag and drop to the opposite state.
    OnHideHeader();
    OnDragDrop();
    UpdateGridLines();
}

void CGridWindow::ApplyHeaderFont()
{
    // Works on a copy of the grid's font made bold (weight 700), so the data cells keep theirs.
    LOGFONT font = m_Grid.GetGridFont();
    font.lfWeight = 700;
    if (CGridCellBase* fixed = m_Grid.GetDefaultCell(true, false))
        fixed->SetFont(&font);
}

// ---- settings text ----

std::string CGridWindow::GetSettingsSection(int index) const
{
    // The leading :: is needed because the member function hides the free function of the same
    // name.
    return ::GetSettingsSection(m_pSettings->columnSettings, index);
}

void CGridWindow::ReplaceSettingsSection(const std::string& text, int index)
{
    m_pSettings->columnSettings = ::ReplaceSettingsSection(m_pSettings->columnSettings, index, text);
}

void CGridWindow::ApplyColumnSettings(const std::string& given)
{
    // Puts the columns into the order and widths of the text, then stores the text, renews the
    // cached positions and tells the derived window through ColumnsApplied. A text that is empty
    // once its trailing semicolons are gone changes nothing.
    std::string text = given;
    while (!text.empty() && text.back() == ';')
        text.pop_back();
    if (text.empty())
        return;
    // With the trait, a layout of just "0" leaves the columns as they are but is still stored
    // below.
    if (!(m_traits.zeroLayoutKeepsColumns && text == "0")) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Tells OnColumnMoving that these moves are the frame's own. It then returns 0 and lets
        // the grid carry them out, instead of treating them as moves by the user.
        ++m_nOwnMoves;
        const std::vector<ColumnSetting> pairs = ParseColumnSettings(text, m_traits.columnCount);
        int next = 0;
        for (int i = 0; i < m_traits.columnCount; ++i) {
            const ColumnSetting pair = i < static_cast<int>(pairs.size()) ? pairs[static_cast<size_t>(i)] : ColumnSetting{};
            const int width = std::max(0, pair.width);
            // A name the grid does not know falls back to the column now at position i.
            int column = m_Grid.FindColumnByKeyText(pair.name);
            if (column < 0)
                column = i;
            m_Grid.SetColumnWidth(column, width);
            if (m_pMirror)
                m_pMirror->SetColumnWidth(column, width);
            // A column of width 0 is hidden and does not use up a place. With columns A, B, C and
            // the text "C,50,A,0,B,70", C moves to place 0, A is passed over and B moves to place
            // 1, which gives C, B, A with A hidden.
            if (width == 0)
                continue;
            if (column > next) {
                m_Grid.MoveColumn(column, next);
                if (m_pMirror)
                    m_pMirror->MoveColumn(column, next);
            }
            ++next;
        }
        --m_nOwnMoves;
        if (m_traits.fitColumns)
            m_Grid.ExpandColumnsToFit(true);
    }
    ReplaceSettingsSection(text, 0);
    RecacheColumnPositions();
    // Columns fitted while the window is hidden have to be fitted again, so the text is kept and
    // OnTimer applies it once the window is visible. Applying it while visible clears anything
    // still waiting.
    if (m_traits.fitColumns)
        m_pendingColumns = IsWindowVisible() ? std::string() : text;
    MarkDirty();
    ColumnsApplied();
}

void CGridWindow::SaveColumnSettings()
{
    std::string text;
    // Goes by position, so the text records the order the columns have now, with the names taken
    // from the title row.
    for (int c = 0; c < m_traits.columnCount; ++c)
        text += std::string(c ? "," : "") + m_Grid.GetItemText(0, c) + "," + std::to_string(m_Grid.GetColumnWidth(c));
    ReplaceSettingsSection(text, 0);
}

void CGridWindow::ApplyColorSettings(const std::string& text)
{
    if (text.empty())
        return;
    // Starts from the present colours, so a text with missing entries keeps those. Windows with
    // colorFallbacks start from fresh defaults instead.
    GRID_COLORS next = m_colors;
    bool whole = false;
    if (m_traits.colorFallbacks) {
        // A missing or empty entry gives the fallback, never the colour shown before.
        next = GRID_COLORS{};
        next.selectedText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        next.selectedBack = GetSysColor(COLOR_HIGHLIGHT);
        whole = ParseGridColorList(text, next);
    } else {
        whole = ParseGridColors(text, next) == 8;
    }
    {
        // Cells keep their state colours: up and down cells take the new pairs, default cells the new defaults.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // The window's lock is taken before the grid's, as in the row methods. Taking them in the
        // opposite order elsewhere could deadlock.
        CSingleLock grid(m_Grid.GetLock());
        const int used = m_nUsedRows.load();
        for (int r = 1; r < used; ++r)
            for (int c = 0; c < m_traits.columnCount; ++c) {
                CGridCellBase* cell = m_Grid.GetCell(r, c);
                if (!cell)
                    continue;
                const COLORREF fg = cell->GetTextClr();
                const COLORREF bk = cell->GetBackClr();
                // A cell's state is recognised by its exact pair of old colours, so m_colors may
                // be replaced only after the loop. A cell matching none of the three pairs keeps
                // its colours. Where two pairs are equal the first test wins, so up comes before
                // down and down before default.
                if (fg == m_colors.upText && bk == m_colors.upBack) {
                    cell->SetTextClr(next.upText);
                    cell->SetBackClr(next.upBack);
                } else if (fg == m_colors.downText && bk == m_colors.downBack) {
                    cell->SetTextClr(next.downText);
                    cell->SetBackClr(next.downBack);
                } else if (fg == m_colors.text && bk == m_colors.back) {
                    cell->SetTextClr(next.text);
                    cell->SetBackClr(next.back);
                }
            }
        m_colors = next;
    }
    if (CGridCellBase* cell = m_Grid.GetDefaultCell(false, false)) {
        cell->SetTextClr(m_colors.text);
        cell->SetBackClr(m_colors.back);
        cell->SetSelTextClr(m_colors.selectedText);
        cell->SetSelBackClr(m_colors.selectedBack);
    }
    // An incomplete text is not stored as given; the full list now in force is written in its
    // place.
    ReplaceSettingsSection(whole ? text : FormatColorSettings(), 1);
    MarkDirty();
}

std::string CGridWindow::FormatColorSettings() const { return FormatGridColors(m_colors); }

void CGridWindow::RecacheColumnPositions()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The cache follows the order of the traits, not of the grid: entry i is the present position
    // of column i of the traits. Every change of the column order has to be followed by this call.
    for (int i = 0; i < m_traits.columnCount; ++i)
        m_positions[static_cast<size_t>(i)] = m_Grid.FindColumnById(m_traits.columns[i].id);
}

int CGridWindow::GetColumnPosition(int columnId) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Reads the cache only with the trait; an id that is not among the traits is looked up in the
    // grid. The lock is recursive, so methods already holding it can call this.
    if (!m_traits.cacheColumns)
        return m_Grid.FindColumnById(columnId);
    for (int i = 0; i < m_traits.columnCount; ++i)
        if (m_traits.columns[i].id == columnId)
            return m_positions[static_cast<size_t>(i)];
    return m_Grid.FindColumnById(columnId);
}

// ---- rows ----

int CGridWindow::AddRowLocked(const std::string& key)
{
    // The title row is counted in m_nUsedRows, hence the minus 1. With a limit of 800, the 801st
    // row first makes room by dropping old ones.
    if (m_traits.rowLimit > 0 && m_nUsedRows.load() - 1 >= m_traits.rowLimit)
        DropOldestRowsLocked();
    if (m_traits.rowLimit > 0)
        m_addedKeys.push_back(key);
    // Read after the drop above, which lowers it.
    const int used = m_nUsedRows.load();
    // Room for the new row and an entry row below it: with titles and three rows, used is 4, the
    // new row is row 4 and the grid gets 6 rows. A moved entry row is already counted in used, so
    // one more row is enough.
    if (m_traits.oneEmptyRow)
        m_Grid.SetRowCount(EntryRowMoved() ? used + 1 : used + 2);
    else if (used >= m_Grid.GetRowCount())
        m_Grid.SetRowCount(m_Grid.GetRowCount() + kGrowRows);
    const int row = used;
    m_nUsedRows.store(used + 1);
    SetCellLocked(row, key, m_traits.symbolColumnId, key, m_colors.text, m_colors.back, false);
    m_index.Set(key, row);
    return row;
}

int CGridWindow::EntryRow() const
{
    // An entry row that has not been moved is the first row after those in use.
    const int moved = m_nEntryRow.load();
    return moved >= 0 ? moved : m_nUsedRows.load();
}

int CGridWindow::MoveEntryRowLocked(int row)
{
    // Puts back an entry row moved earlier, so at most one is out of place. The result is where
    // the entry row is afterwards: the wanted row, or the bottom when the move is refused.
    RestoreEntryRowLocked();
    const int used = m_nUsedRows.load();
    if (!m_traits.oneEmptyRow || row < 1 || row >= used)
        return used;
    ++m_nOwnMoves;
    const bool moved = m_Grid.GetRowCount() == used + 1 && m_Grid.MoveRow(used, row);
    --m_nOwnMoves;
    if (!moved)
        return used;
    m_nEntryRow.store(row);
    // The entry row now lies among the rows in use and is counted with them. With used at 4,
    // moving it from row 4 to row 2 pushes rows 2 and 3 to 3 and 4 and makes used 5, so the index
    // has to be rebuilt.
    m_nUsedRows.store(used + 1);
    RebuildIndexLocked();
    MarkDirty();
    return row;
}

int CGridWindow::FillEntryRowLocked(const std::string& key)
{
    const int row = m_nEntryRow.load();
    if (row < 0)
        return AddRowLocked(key);
    // The moved entry row becomes an ordinary row where it stands. It is already counted in used,
    // so that number stays, and the grid grows by one row to give a new entry row at the bottom.
    // No other row moves, so one index entry is enough.
    m_nEntryRow.store(-1);
    const int used = m_nUsedRows.load();
    m_Grid.SetRowCount(used + 1);
    if (m_traits.rowLimit > 0)
        m_addedKeys.push_back(key);
    SetCellLocked(row, key, m_traits.symbolColumnId, key, m_colors.text, m_colors.back, false);
    m_index.Set(key, row);
    MarkDirty();
    return row;
}

void CGridWindow::RestoreEntryRowLocked()
{
    const int row = m_nEntryRow.load();
    if (row < 0)
        return;
    const int used = m_nUsedRows.load();
    ++m_nOwnMoves;
    // Moving to the row count puts the row at the very end. It leaves the rows in use, so their
    // number drops by one and the rows that were below it need new index entries.
    m_Grid.MoveRow(row, m_Grid.GetRowCount());
    --m_nOwnMoves;
    m_nEntryRow.store(-1);
    m_nUsedRows.store(used - 1);
    RebuildIndexLocked();
    MarkDirty();
}

void CGridWindow::DeleteRowLocked(int row)
{
    const int used = m_nUsedRows.load();
    // The title row and the rows below those in use cannot be deleted.
    if (row < 1 || row >= used)
        return;
    // Deleting the moved entry row only sends it back to the bottom, because the window needs it
    // for typing.
    if (row == m_nEntryRow.load()) {
        RestoreEntryRowLocked();
        return;
    }
    {
        CSingleLock grid(m_Grid.GetLock());
        m_Grid.DeleteRow(row);
    }
    // A moved entry row below the deleted one shifts up with the rest: at row 5 it goes to row 4
    // when row 3 is deleted.
    if (row < m_nEntryRow.load())
        m_nEntryRow.store(m_nEntryRow.load() - 1);
    m_nUsedRows.store(used - 1);
    RebuildIndexLocked();
    MarkDirty();
}

void CGridWindow::DropOldestRowsLocked()
{
    // Drops an eighth of the limit at once, and at least one row, so that the index is not rebuilt
    // for every row added at the limit. A limit of 800 drops 100 and a limit of 5 drops 1.
    const size_t dropping = static_cast<size_t>(std::max(1, m_traits.rowLimit / 8));
    std::vector<int> rows;
    // Keys whose rows are already gone are taken off the queue without counting towards the number
    // to drop.
    while (rows.size() < dropping && !m_addedKeys.empty()) {
        const int row = m_index.Find(m_addedKeys.front());
        m_addedKeys.pop_front();
        if (row >= 1)
            rows.push_back(row);
    }
    if (rows.empty())
        return;
    // From the bottom up, so the rows still to go keep their numbers; the index is rebuilt once.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // A key queued twice finds the same row twice; deleting that number again would remove the row
    // that moved into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    {
        CSingleLock grid(m_Grid.GetLock());
        for (int row : rows)
            m_Grid.DeleteRow(row);
    }
    m_nUsedRows.store(m_nUsedRows.load() - static_cast<int>(rows.size()));
    RebuildIndexLocked();
    MarkDirty();
    // The message is logged once for each window, not at every drop.
    if (m_rowLimitLogged || !SessionLog())
        return;
    m_rowLimitLogged = true;
    SessionLog()->WriteLog(std::string(m_traits.messageCaption) + ": more than " + std::to_string(m_traits.rowLimit) +
                        " rows, the oldest go");
}

bool CGridWindow::SetCellLocked(int row, const std::string& key, int columnId, const std::string& text,
                                COLORREF textColor, COLORREF backColor, bool rightAlign)
{
    // Returns true when something in the cell changed, and false for a missing column or cell or
    // when the cell already showed all this.
    const int column = GetColumnPosition(columnId);
    if (column < 0)
        return false;
    CSingleLock grid(m_Grid.GetLock());
    CGridCellBase* cell = m_Grid.GetCell(row, column);
    if (!cell)
        return false;
    bool changed = false;
    // A cell that last belonged to another key or column is taken over: it gets the new identity,
    // and right alignment if asked for, even when its text happens to be the same.
    if (!cell->KeyTextEquals(key) || cell->GetColumnId() != columnId) {
        cell->SetColumnId(columnId);
        cell->SetKeyText(key);
        if (rightAlign)
            cell->SetFormat(cell->GetFormat() | GRID_DT_RIGHT);
        // An equal text leaves the colours alone unless the trait asks for recolouring, so a
        // repeated value does not wipe the colour of the last change.
        changed = true;
    } else if (cell->TextEquals(text) && !m_traits.recolourEqualText) {
        return false;  // the shown value and its colours stay
    }
    if (!cell->TextEquals(text)) {
        cell->SetText(text);
        changed = true;
    }
    if (cell->GetTextClr() != textColor) {
        cell->SetTextClr(textColor);
        changed = true;
    }
    if (cell->GetBackClr() != backColor) {
        cell->SetBackClr(backColor);
        changed = true;
    }
    return changed;
}

bool CGridWindow::CellHasTextLocked(int row, int columnId) const
{
    const int column = GetColumnPosition(columnId);
    const CGridCellBase* cell = column < 0 ? nullptr : m_Grid.GetCell(row, column);
    // A column or cell that does not exist counts as empty.
    return cell && !cell->IsEmpty();
}

std::string CGridWindow::CellTextLocked(int row, int columnId) const
{
    const int column = GetColumnPosition(columnId);
    return column < 0 ? std::string() : m_Grid.GetItemText(row, column);
}

int CGridWindow::FindKeyRow(std::string_view key)
{
    // The lock is released on return, so the row number holds only until rows are next added,
    // moved or deleted.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_index.Find(key);
}

std::string CGridWindow::GetCellText(int row, int columnId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return CellTextLocked(row, columnId);
}

void CGridWindow::NoteRowAdded(bool firstRow)
{
    // Nothing to do when no column sorts the rows or a sort is already due.
    if (!m_bHeaderSort || m_nSortColumn < 0 || m_bResort.load())
        return;
    const int64_t now = Now();
    // The first row starts the measure, so it does not ask for a sort itself.
    if (firstRow)
        m_lastAddition = now;
    // Rows arriving within the same second do not trigger a sort. After rows at 100, 100 and 100,
    // a row at second 101 does; if none comes, OnTimer asks for the sort once a second has passed.
    if (now - m_lastAddition >= 1)
        m_bResort.store(true);
    m_lastAddition = now;
}

void CGridWindow::RebuildIndexLocked()
{
    const int symbolColumn = GetColumnPosition(m_traits.symbolColumnId);
    const int used = RowsInUse();
    // Position r of the list stands for grid row r. Position 0, the title row, stays empty.
    std::vector<std::string> keys(static_cast<size_t>(std::max(used, 1)));
    CSingleLock grid(m_Grid.GetLock());
    for (int r = 1; r < used; ++r)
        if (const CGridCellBase* cell = m_Grid.GetCell(r, symbolColumn))
            keys[static_cast<size_t>(r)] = cell->GetKeyText();
    m_index.Rebuild(keys);
}

int CGridWindow::CompareRows(const CGridCellBase* first, const CGridCellBase* second) const
{
    if (!first || !second)
        return 0;
    // Compares the shown texts. A missing cell counts as equal, in the test above.
    return CompareGridCellTexts(first->GetText(), second->GetText(), false, m_bSortAscending);
}

void CGridWindow::SortRowsByGrid()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The grid's sort state is taken over first, because SortRows and CompareRows work from the
    // window's own fields.
    m_nSortColumn = m_Grid.GetSortColumn();
    m_bSortAscending = m_Grid.GetSortAscending();
    SortRows();
}

void CGridWindow::SortRows()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int used = RowsInUse();
    // A moved entry row keeps its place while a key is typed into it: the rows are sorted once it took one.
    if (used <= 2 || m_nSortColumn < 0 || EntryRowMoved())
        return;
    const int symbolColumn = GetColumnPosition(m_traits.symbolColumnId);
    const CCellID focus = m_Grid.GetFocusCell();
    const CCellRange range = m_Grid.GetSelectedCellRange();
    // Sorting moves rows under the selection, so the selected rows are remembered by key and
    // selected again afterwards in the same span of columns. A selection that starts on the last
    // grid row is not remembered.
    std::vector<std::string> selected;
    if (m_Grid.GetSelectedCount() > 0 && range.GetMinRow() != m_Grid.GetRowCount() - 1)
        for (int r = std::max(range.GetMinRow(), 1); r <= range.GetMaxRow() && r < used; ++r)
            if (m_Grid.IsCellSelected(r, symbolColumn))
                if (const CGridCellBase* cell = m_Grid.GetCell(r, symbolColumn))
                    selected.push_back(cell->GetKeyText());
    // The range runs from row 1 to the last row in use, which keeps the titles on top and the
    // empty rows at the bottom.
    m_Grid.SortItems([this](const CGridCellBase* a, const CGridCellBase* b, LPARAM) { return CompareRows(a, b); },
                     m_nSortColumn, m_bSortAscending, 0, 1, used - 1);
    RebuildIndexLocked();
    // Called after the index is rebuilt, so a derived window can already look up the new rows.
    RowsMovedLocked();
    for (const std::string& symbol : selected) {
        const int row = m_index.Find(symbol);
        if (row < 1)
            continue;
        for (int c = std::max(range.GetMinCol(), 0); c <= range.GetMaxCol(); ++c)
            m_Grid.SetItemState(row, c, m_Grid.GetItemState(row, c) | GVIS_SELECTED);
    }
    // The focus returns to the same position and does not follow the row that was there.
    if (focus.row >= 0)
        m_Grid.SetFocusCell(focus);
    m_Grid.RedrawAll();
}

void CGridWindow::OnTimer(UINT_PTR id)
{
    if (m_listLoad.OnTimer(id))
        return;
    if (id != m_traits.timerId) {
        CBaseDlg::OnTimer(id);
        return;
    }
    if (!m_pendingColumns.empty() && IsWindowVisible()) {
        // The waiting text is taken out of the member before it is applied, since
        // ApplyColumnSettings sets that member again.
        const std::string columns = std::move(m_pendingColumns);
        m_pendingColumns.clear();
        ApplyColumnSettings(columns);
    }
    // The flag is cleared before the work, so a change arriving meanwhile sets it again and is
    // handled at the next tick.
    if (!m_bDirty.exchange(false))
        return;
    if (m_bHeaderSort && m_nSortColumn >= 0) {
        if (!m_bResort.load() && Now() - m_lastAddition >= 1)
            m_bResort.store(true);
        // Sorting by the key column is skipped unless the trait asks for it. The request is
        // cleared in either case.
        if (m_bResort.load() &&
            (m_traits.resortKeyColumn || m_nSortColumn != GetColumnPosition(m_traits.symbolColumnId)))
            SortRows();
        m_bResort.store(false);
    }
    m_Grid.RedrawAll();
}

void CGridWindow::ClearAll()
{
    m_bBusy.store(true);
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Focus and selection are dropped before the rows go, so they do not point at rows that no
        // longer exist.
        m_Grid.SetFocusCell(-1, -1);
        m_Grid.ResetSelectedRange();
        m_Grid.SetRowCount(m_traits.oneEmptyRow ? 2 : 1);
        m_index.Clear();
        m_addedKeys.clear();
        // Only the title row is left in use.
        m_nUsedRows.store(1);
        m_nEntryRow.store(-1);
    }
    m_bBusy.store(false);
    if (IsWindow()) {
        RECT client{};
        GetClientRect(&client);
        // A size message with the present client size makes OnSize lay the grid out again.
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
}

// ---- moves the user makes: through the frame, under the window's lock ----

LRESULT CGridWindow::OnColumnMoving(WPARAM wParam, LPARAM lParam)
{
    // Answers the grid's notice before a column moves: 0 lets the grid move it, -1 stops the grid.
    // For a user's move the frame does the work itself, so that main grid, mirror and cached
    // positions change together under the lock.
    if (m_nOwnMoves > 0)
        return 0;
    if (lParam != 0 && reinterpret_cast<CGridCtrl*>(lParam) != &m_Grid)
        return -1;  // a mirror follows the main grid only
    const int from = LOWORD(wParam);
    const int to = HIWORD(wParam);
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        ++m_nOwnMoves;
        m_Grid.MoveColumn(from, to);
        if (m_pMirror)
            m_pMirror->MoveColumn(from, to);
        --m_nOwnMoves;
        RecacheColumnPositions();
    }
    ColumnMovedByUser();
    return -1;  // done above
}

LRESULT CGridWindow::OnRowMoving(WPARAM wParam)
{
    // The same scheme as for columns: the frame's own moves return 0, and a user's move is either
    // refused or carried out here, with -1 in both cases. The target may equal the number of rows
    // in use, which means behind the last of them.
    if (m_nOwnMoves > 0)
        return 0;
    const int from = LOWORD(wParam);
    const int to = HIWORD(wParam);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int used = RowsInUse();
    // Only rows in use move, and only among themselves: the spare rows stay below.
    if (from < 1 || from >= used || to < 1 || to > used || EntryRowMoved())
        return -1;
    ++m_nOwnMoves;
    m_Grid.MoveRow(from, to);
    --m_nOwnMoves;
    RebuildIndexLocked();
    RowsMovedLocked();
    return -1;
}

void CGridWindow::OnHeaderClick(int column)
{
    if (!m_bHeaderSort || column < 0 || column >= m_traits.columnCount)
        return;
    // A second click on the sorted column turns the order round; another column starts ascending.
    m_bSortAscending = column == m_nSortColumn ? !m_bSortAscending : true;
    m_nSortColumn = column;
    m_Grid.SetSortAscending(m_bSortAscending);
    m_Grid.SetSortColumn(column);
    SortRows();
}

LRESULT CGridWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case GM_COLUMN_MOVING:
        return OnColumnMoving(wParam, lParam);
    case GM_COLUMN_MOVED:
        // The order has changed, so the cache is renewed before anything reads cells by column id
        // again.
        RecacheColumnPositions();
        MarkDirty();
        return 0;
    case GM_ROW_MOVING:
        return OnRowMoving(wParam);
    case GM_ROW_MOVED:
        return 0;
    case GM_HEADER_CLICK:
        OnHeaderClick(HIWORD(wParam));
        return 0;
    default:
        break;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

// ---- commands ----

void CGridWindow::OnSelectColumns()
{
    // Saved first, so the picker opens on the layout now shown, including widths and moves made
    // since the last save.
    SaveColumnSettings();
    if (CColumnsPicker* picker = CColumnsPicker::OpenFor(this, GetSettingsSection(0)))
        picker->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CGridWindow::OnChangeFont()
{
    LOGFONT font = m_Grid.GetGridFont();
    if (ChooseWindowFont(font, this)) {
        CFont chosen;
        chosen.CreateFontIndirect(&font);
        m_Grid.SetFont(&chosen, TRUE);
        if (m_traits.fitColumns)
            m_Grid.ExpandColumnsToFit();
        m_pSettings->font = font;
        ApplyFonts();
        FontChanged(&font);
        return;
    }
    // Without a new font the title and other fonts are still applied again, and the derived window
    // gets a null font to tell the two cases apart.
    ApplyFonts();
    FontChanged(nullptr);
}

void CGridWindow::OnSortOnHeaderClick()
{
    m_bHeaderSort = !m_bHeaderSort;
    // A column kept from before gets its mark back without sorting at once.
    if (m_bHeaderSort && m_nSortColumn >= 0) {
        m_Grid.SetSortColumn(m_nSortColumn);
    } else if (!m_bHeaderSort && m_Grid.GetSortColumn() >= 0) {
        // The rows keep their order; nothing re-sorts them until a header is clicked again.
        m_Grid.SetSortColumn(-1);
        // With default settings the column is forgotten, so switching on again waits for a click;
        // otherwise it is kept for the branch above.
        if (m_traits.defaultSettings)
            m_nSortColumn = -1;
        m_bSortAscending = true;
        m_Grid.SetSortAscending(true);
    }
}

void CGridWindow::OnHideHeader()
{
    // Toggles first and then applies the new state. ApplyViewFlags depends on this, and the same
    // goes for OnDragDrop.
    m_bHeaderHidden = !m_bHeaderHidden;
    ShowGridHeaderRow(m_Grid, !m_bHeaderHidden);
    m_Grid.RedrawAll();
}

void CGridWindow::OnShowHorizontalLines()
{
    m_bHorzLines = !m_bHorzLines;
    UpdateGridLines();
}

void CGridWindow::OnShowVerticalLines()
{
    m_bVertLines = !m_bVertLines;
    UpdateGridLines();
}

void CGridWindow::UpdateGridLines()
{
    // A bit mask: 1 for horizontal and 2 for vertical lines, so both together give 3.
    const int lines = (m_bHorzLines ? 1 : 0) + (m_bVertLines ? 2 : 0);
    m_Grid.SetGridLines(lines);
    if (m_pMirror)
        m_pMirror->SetGridLines(lines);
}

void CGridWindow::OnDragDrop()
{
    m_bDragDrop = !m_bDragDrop;
    m_Grid.EnableDragAndDrop(m_bDragDrop);
}

void CGridWindow::OnAlwaysOnTop()
{
    m_bAlwaysOnTop = !m_bAlwaysOnTop;
    SetWindowPos(m_bAlwaysOnTop ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---- default settings (windows with the trait) ----

bool CGridWindow::HasDefaultSettings() const
{
    // Needs the trait, a profile and a block stored under this window's id. The menu greys its
    // load command by this.
    const PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    return m_traits.defaultSettings && profile && FindDefaultWindowSettings(profile->layout, m_pSettings->windowId);
}

void CGridWindow::OnSaveDefaultSettings()
{
    PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!m_traits.defaultSettings || !profile)
        return;
    // The live state is first gathered into the window's own settings, and those are then stored
    // as the default.
    SaveColumnSettings();
    SaveDefaultExtras();
    // The rectangle of a minimised window is not its normal place, so the one kept before stays.
    if (!IsIconic())
        GetWindowRect(&m_pSettings->windowRect);
    WriteOptionSections(SortColumnToStore(), m_Grid.GetSortAscending());
    m_pSettings->alwaysOnTop = m_bAlwaysOnTop ? 1 : 0;
    m_pSettings->font = m_Grid.GetGridFont();
    // Kept in the profile's block; the profile file is written when the profile is saved.
    StoreDefaultWindowSettings(profile->layout, *m_pSettings);
}

bool CGridWindow::LoadDefaultSettings()
{
    const PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    const WINDOW_SETTINGS* stored =
        m_traits.defaultSettings && profile ? FindDefaultWindowSettings(profile->layout, m_pSettings->windowId) : nullptr;
    if (!stored)
        return false;
    // The window's settings are copied before they are overwritten, so that LoadDefaultExtras can
    // still use the values this window had.
    const WINDOW_SETTINGS own = *m_pSettings;
    *m_pSettings = *stored;
    LoadDefaultExtras(own);
    const RECT& rect = m_pSettings->windowRect;
    if (HasStoredPlace(rect)) {
        RECT now{};
        GetWindowRect(&now);
        // Only the size comes from the defaults: a stored rectangle from 100 to 500 across and 50
        // to 350 down makes the window 400 by 300 at its present corner.
        SetWindowPos(nullptr, now.left, now.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
    }
    ApplyColumnSettings(GetSettingsSection(0));
    ApplyColorSettings(GetSettingsSection(1));
    // Loads two flags inverted, which ApplyViewFlags below puts right. Sort column and order are
    // settled between the two.
    ReadOptionSections();
    ApplySortColumn(m_nSortColumn, m_bSortAscending);
    if (m_nSortColumn >= 0)
        SortRows();
    ApplyViewFlags();
    if (m_pSettings->font.lfHeight != 0) {
        CFont font;
        font.CreateFontIndirect(&m_pSettings->font);
        m_Grid.SetFont(&font, TRUE);
    }
    ApplyFonts();
    m_bAlwaysOnTop = m_pSettings->alwaysOnTop != 0;
    if (m_bAlwaysOnTop)
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    DefaultSettingsLoaded();
    Invalidate();
    return true;
}

// The commands run from 33230 to 33240 and give groups 0 to 10: 33233 selects group 3. Group 0
// means no link, as LinkRowSymbol tests.
void CGridWindow::OnLinkGroup(UINT id) { m_pSettings->linkId = static_cast<int32_t>(id) - 33230; }

void CGridWindow::OnContextMenu(CWnd*, POINT point)
{
    point = ContextMenuPoint(m_Grid, point);
    CMenu menu;
    if (!menu.LoadMenu(m_traits.menuId))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    std::vector<std::unique_ptr<CBitmap>> bitmaps;  // live until the menu has been tracked
    SetLinkMenuImages(*popup, m_pSettings->linkId, bitmaps);
    auto check = [&](UINT id, bool on) { popup->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    check(32988, m_bHorzLines);
    check(32989, m_bVertLines);
    check(33227, m_bDragDrop);
    check(32991, m_bHeaderSort);
    check(32990, m_bHeaderHidden);
    check(33002, m_bAlwaysOnTop);
    if (m_traits.defaultSettings)
        popup->EnableMenuItem(33030, MF_BYCOMMAND | (HasDefaultSettings() ? MF_ENABLED : MF_GRAYED));
    // The derived window changes the menu first, so the test of the selection below has the last
    // word on the two basket commands.
    PrepareMenu(*popup);
    if (m_traits.basketNeedsSelection && !SelectionHasSymbol()) {
        popup->EnableMenuItem(33003, MF_BYCOMMAND | MF_GRAYED);
        popup->EnableMenuItem(33006, MF_BYCOMMAND | MF_GRAYED);
    }
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

std::string CGridWindow::RowSymbol(int row) const
{
    // Reads the shown text of the symbol column, not the key kept in the cell.
    const int column = GetColumnPosition(m_traits.symbolColumnId);
    return column < 0 ? std::string() : m_Grid.GetItemText(row, column);
}

bool CGridWindow::SelectionHasSymbol() const
{
    // True as soon as one selected row below the titles shows a symbol, so selected empty rows
    // alone do not enable the basket commands.
    if (m_Grid.GetRowCount() <= 1 || m_Grid.GetSelectedCount() == 0)
        return false;
    const int column = GetColumnPosition(m_traits.symbolColumnId);
    if (column < 0)
        return false;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    for (int r = std::max(range.GetMinRow(), 1); r <= range.GetMaxRow(); ++r)
        if (m_Grid.IsCellSelected(r, column) && !m_Grid.GetItemText(r, column).empty())
            return true;
    return false;
}

void CGridWindow::SendToBasket(const std::string& side)
{
    const int column = GetColumnPosition(m_traits.symbolColumnId);
    if (column < 0 || !SessionWindows() || !SessionSettings())
        return;
    const std::string message = BasketSelectionMessage(side);
    const CCellRange range = m_Grid.GetSelectedCellRange();
    // A selection starting on the last grid row counts as none and brings the same message as an
    // empty one.
    if (m_Grid.GetSelectedCount() == 0 || range.GetMinRow() == m_Grid.GetRowCount() - 1) {
        MessageBox(message, m_traits.messageCaption, MB_ICONERROR);
        return;
    }
    std::vector<std::string> symbols;
    for (int r = std::max(range.GetMinRow(), 1); r <= range.GetMaxRow(); ++r)
        if (m_Grid.IsCellSelected(r, column))
            symbols.push_back(m_Grid.GetItemText(r, column));
    // A result of 0 is reported to the user with the message for a missing selection.
    if (SendSymbolsToBasket(Facets(), symbols, side) == 0)
        MessageBox(message, m_traits.messageCaption, MB_ICONERROR);
}

void CGridWindow::LinkRowSymbol(int row)
{
    if (!SessionWindows() || m_pSettings->linkId == 0)
        return;
    const std::string symbol = RowSymbol(row);
    if (!symbol.empty())
        SessionWindows()->LinkSymbol(symbol, this, false);
}

void CGridWindow::OnGridClick(NMHDR* header, LRESULT* result)
{
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(header);
    if (result)
        *result = 0;
    // Clicks on the title row and clicks that leave nothing selected do not link.
    if (!grid || grid->iRow < 1 || m_Grid.GetSelectedCount() == 0)
        return;
    LinkRowSymbol(grid->iRow);
}

void CGridWindow::OnGridDblClick(NMHDR* header, LRESULT* result)
{
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(header);
    if (result)
        *result = 0;
    if (!grid || grid->iRow < 1)
        return;
    // The entry row has no symbol until a key is entered, so a double click there opens no ticket.
    const std::string symbol = RowSymbol(grid->iRow);
    if (!symbol.empty())
        OpenTicket(symbol);
}

int CGridWindow::OnKey(UINT key, UINT keyData, UINT modifiers)
{
    // The window's configured keys come first; a key that ran a command does not move the
    // selection as well.
    if (WindowKeyCommand(SessionSettings(), keyData, modifiers, m_traits.keyContext) != 0)
        return 0;
    if (key != static_cast<UINT>(VK_UP) && key != static_cast<UINT>(VK_DOWN))
        return 0;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    const bool hasSelection = m_Grid.GetSelectedCount() > 0;
    // In this mode the selection is not moved here: the topmost selected row is linked as it
    // stands, provided its symbol cell is selected.
    if (m_traits.keyLinksSelectedRow) {
        const int column = GetColumnPosition(m_traits.symbolColumnId);
        if (hasSelection && range.GetMinRow() >= 1 && column >= 0 && m_Grid.IsCellSelected(range.GetMinRow(), column))
            LinkRowSymbol(range.GetMinRow());
        return 0;
    }
    // Without a selection the focused row is the starting point.
    const int current = hasSelection ? range.GetMinRow() : m_Grid.GetFocusCell().row;
    const int last = m_nUsedRows.load() - 1;
    if (current < 1)
        return 0;
    const bool up = key == static_cast<UINT>(VK_UP);
    // Stops at the first data row and the last row in use. With used at 5 the rows run from 1 to
    // 4, so Down on row 4 does nothing.
    if ((up && current <= 1) || (!up && current >= last))
        return 0;
    const int row = up ? current - 1 : current + 1;
    // The new row is selected over the same columns as the old one, or over the whole width when
    // nothing was selected.
    const int minCol = hasSelection ? std::max(range.GetMinCol(), 0) : 0;
    const int maxCol = hasSelection ? range.GetMaxCol() : m_traits.columnCount - 1;
    m_Grid.ResetSelectedRange();
    m_Grid.SetFocusCell(-1, -1);
    m_Grid.SetSelectedRange(row, minCol, row, maxCol);
    const int symbolColumn = std::max(GetColumnPosition(m_traits.symbolColumnId), 0);
    // The grid's own handling of the same key moves the focus from here onto the new row.
    m_Grid.SetFocusCell(current, minCol > symbolColumn ? symbolColumn + 1 : symbolColumn);
    LinkRowSymbol(row);
    return 0;
}

BOOL CGridWindow::PreTranslateMessage(MSG* msg)
{
    // Dialog key handling turns Return into OK and Escape into Cancel. Skipping it keeps these
    // keys from closing the window and leaves them to the control with the focus.
    if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return FALSE;
    return CBaseDlg::PreTranslateMessage(msg);
}

void CGridWindow::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // Size messages can arrive before OnInitDialog has attached the grid.
    if (type == SIZE_MINIMIZED || !m_Grid.IsWindow())
        return;
    RECT grid{};
    m_Grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    // The grid keeps its top left corner and fills the rest: at 0, 30 in a client area of 600 by
    // 400 it becomes 600 by 370. The lower limit of 0 covers a client area smaller than the grid's
    // offset.
    m_Grid.SetWindowPos(nullptr, grid.left, grid.top, std::max(0, cx - grid.left), std::max(0, cy - grid.top),
                        SWP_NOZORDER | SWP_NOMOVE);
    if (m_traits.fitColumns)
        m_Grid.ExpandColumnsToFit();
    Invalidate();
}

void CGridWindow::OnDestroy()
{
    // A list going in ends where it got.
    m_listLoad.Stop();
    // Place, widths and sort state are read from live windows, so this has to come before the
    // child dialogs and the base class are taken down.
    GetWindowRect(&m_pSettings->windowRect);
    SaveColumnSettings();
    WriteOptionSections(SortColumnToStore(), m_Grid.GetSortAscending());
    m_pSettings->alwaysOnTop = m_bAlwaysOnTop ? 1 : 0;
    SaveWindowOptions();
    KillTimer(m_traits.timerId);
    if (m_pPicker) {
        // The picker frees itself when its window goes.
        CColumnsPicker* picker = m_pPicker;
        // Cleared before the picker is destroyed, so that code running during its destruction does
        // not find a pointer to it here.
        m_pPicker = nullptr;
        picker->DestroyWindow();
    }
    DestroyChildDialogs();
    CBaseDlg::OnDestroy();
}
