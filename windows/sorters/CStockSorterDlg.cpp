/*
 * Runs a grid of symbols whose cells follow market data, positions and imbalances, with a one-row
 * totals grid below and an optional commodity tree at the left. OnMessage, on the network thread,
 * finds the symbol's record in m_rows, updates it and writes cells; cells off screen may be
 * skipped and are written from the record after a scroll. Records carry their row number, so
 * RenumberLocked must follow a change of row order. Methods ending in Locked need the caller to
 * hold WindowLock, a recursive mutex. Row 0 is the header; an empty entry row normally stands
 * last.
 */
#include "windows/sorters/CStockSorterDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "controls/CPromptDlg.h"
#include "foundation/TextHelpers.h"
#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "marketdata/CStockCache.h"
#include "platform/core/CSingleLock.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/TrackSize.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "protocol/SymbolText.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/CColorMap.h"
#include "settings/ProfileSettings.h"
#include "windows/common/ContextMenuPoint.h"
#include "windows/common/FullHeightKey.h"
#include "windows/common/model/StockListFile.h"
#include "windows/sorters/CStockSorterColors.h"
#include "windows/sorters/SorterCells.h"
#include "windows/sorters/model/SorterSections.h"
#include "windows/sorters/model/StockSorterLayout.h"
#include "windows/sorters/model/StockSorterText.h"

using namespace stocksorter;

namespace {

constexpr int kCommodityEntitlement = 17;
constexpr UINT kMsgAutoAdd = WM_USER + 300;  // the network side asks for rows of executed symbols
constexpr UINT kMenuId = 282;

GRID_WINDOW_TRAITS Traits()
{
    GRID_WINDOW_TRAITS t = CSorterGridWindow::SorterTraits(
        CSorterGridWindow::SorterColumns<kColumnCount>([](int c) { return GRID_COLUMN{kColumns[c].name, kColumns[c].id}; }),
        kColumnCount, kMenuId, "Personal Stock Sorter", KEY_CONTEXT_STOCK_SORTER);
    t.defaultSettings = true;
    t.basketNeedsSelection = false;
    return t;
}

}  // namespace

CStockSorterDlg::CStockSorterDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CSorterGridWindow(session, settings, Traits())
{
    // Decided once, from the settings the window opens with. SubscribeSymbols reads the list and
    // OnDestroy saves it by this same flag, so the symbols go back to the place they came from.
    m_bUsesProfileList = m_pSettings->symbolList.empty() && m_pSettings->windowType != 1;
    m_bCommodityEnabled = session.settings && session.settings->GetEntitlement(kCommodityEntitlement);
    m_defaultColors = DefaultColors(GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT));
    // The construction colours stay in m_defaultColors, so GetColor can still answer with the
    // defaults after m_colors has been replaced.
    m_colors = m_defaultColors;
    m_bRepaintPending = true;
    SetColumnMirror(&m_Totals);
}

CStockSorterDlg::~CStockSorterDlg() = default;

const CMessageMap* CStockSorterDlg::GetMessageMap() const
{
    // Built on first use from a copy of CGridWindow's map, then shared. Trade commands that stand
    // alone are also entered as ranges, such as 33242 to 33242, so that OnTradeCommand can serve
    // them with the rest.
    static const CMessageMap map = CMessageMap(CGridWindow::GetMessageMap())
                                       .OnNotify(NM_CLICK, kGridId, &CStockSorterDlg::OnGridClick)
                                       .OnNotify(NM_CLICK, kTotalsId, &CStockSorterDlg::OnTotalsClick)
                                       .OnNotify(GVN_ENDLABELEDIT, kGridId, &CStockSorterDlg::OnEndLabelEdit)
                                       .OnNotify(GVN_EDITNOCHANGE, kGridId, &CStockSorterDlg::OnEditNoChange)
                                       .OnNotify(TVN_SELCHANGING, kTreeId, &CStockSorterDlg::OnCommodityTreeSelChanging)
                                       .OnNotify(NM_CUSTOMDRAW, kTreeId, &CStockSorterDlg::OnCommodityTreeCustomDraw)
                                       .OnCommand(33393, &CStockSorterDlg::OnAddCommodity)
                                       .OnCommand(32815, &CStockSorterDlg::OnAddSymbol)
                                       .OnCommand(32771, &CStockSorterDlg::OnDeleteSymbol)
                                       .OnCommand(33290, &CStockSorterDlg::OnSelectAllSymbols)
                                       .OnCommand(33291, &CStockSorterDlg::OnShowTotals)
                                       .OnCommand(33396, &CStockSorterDlg::OnShowCommodityList)
                                       .OnCommand(32907, &CStockSorterDlg::OnAutoAdd)
                                       .OnCommand(33110, &CStockSorterDlg::OnAutoAddExecutions)
                                       .OnCommand(33146, &CStockSorterDlg::OnAddLabel)
                                       .OnCommand(32987, &CStockSorterDlg::OnChangeColors)
                                       .OnCommand(32991, &CStockSorterDlg::OnSortOnHeaderClick)
                                       .OnCommand(32994, &CStockSorterDlg::OnRealTimeSort)
                                       .OnCommand(33023, &CStockSorterDlg::OnBringMMToFront)
                                       .OnCommand(33195, &CStockSorterDlg::OnHighlightRow)
                                       .OnCommand(33243, &CStockSorterDlg::OnFlashLastPrint)
                                       .OnCommand(33244, &CStockSorterDlg::OnNarrowRows)
                                       .OnCommand(33245, &CStockSorterDlg::OnShowScrollBars)
                                       .OnCommand(33279, &CStockSorterDlg::OnLastVolX100)
                                       .OnCommand(33300, &CStockSorterDlg::OnLastColorFollowTick)
                                       .OnNotify(NM_DBLCLK, kGridId, &CStockSorterDlg::OnGridDblClick)
                                       .OnCommandRange(32995, 32998, &CStockSorterDlg::OnTradeCommand)
                                       .OnCommandRange(33242, 33242, &CStockSorterDlg::OnTradeCommand)
                                       .OnCommandRange(33247, 33254, &CStockSorterDlg::OnTradeCommand)
                                       .OnCommandRange(33257, 33261, &CStockSorterDlg::OnTradeCommand)
                                       .OnCommandRange(33003, 33003, &CStockSorterDlg::OnTradeCommand)
                                       .OnCommandRange(33006, 33006, &CStockSorterDlg::OnTradeCommand)
                                       .OnCommand(33028, &CStockSorterDlg::OnSaveStockList)
                                       .OnCommand(33029, &CStockSorterDlg::OnLoadStockList);
    return &map;
}

// ---- set-up ----

BOOL CStockSorterDlg::OnInitDialog()
{
    // The frame: place, font, grids, header, layout, colours, sections, header and lines, fonts.
    CGridWindow::OnInitDialog();
    // The totals stand under the columns: they take the widths the frame gave a new layout.
    for (int c = 0; c < kColumnCount; ++c)
        if (m_Totals.GetColumnWidth(c) != m_Grid.GetColumnWidth(c))
            m_Totals.SetColumnWidth(c, m_Grid.GetColumnWidth(c));
    // A real-time sort needs a column to sort by. Without one the option goes off, and
    // m_bRealTimeSort takes the same value.
    if (m_nSortColumn < 0)
        m_options.realTimeSort = false;
    m_bRealTimeSort = m_options.realTimeSort;

    SubscribeSymbols(true);
    // Sizes are handed out by row, so this has to come after SubscribeSymbols has added the rows.
    ApplyOrderTierSizes(m_pendingTierSizes);
    SetTimer(kFastTimer, 300);

    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_options.autoAdd = m_pSettings->autoAddSymbols != 0;
        m_options.autoAddExecutions = m_pSettings->autoAddExecSymbols != 0;
        m_options.showTotals = m_pSettings->showSmallTicket != 0;
    }
    // The stored value is inverted: 0 gives false here, the call below flips it to true and the
    // tree is shown. SaveWindowOptions writes 0 for a shown tree, so the setting comes round
    // unchanged.
    m_options.showCommodityList = m_pSettings->showLevel2Headers != 0;  // flipped by the call below
    OnShowCommodityList();

    SetRowHeights(m_pSettings->font);
    m_Grid.ShowScrollBar(SB_HORZ, m_options.showScrollBars);
    m_Grid.ShowScrollBar(SB_VERT, m_options.showScrollBars);
    m_Totals.ShowScrollBar(SB_HORZ, false);
    m_Totals.ShowScrollBar(SB_VERT, false);
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        ApplyTotalsLocked();
    }
    ShowTotalsGrid();
    // Row 1 is the first below the header; max falls back to column 0 when the Symbol column has
    // no position in the layout.
    m_Grid.SetFocusCell(1, std::max(GetColumnPosition(kSymbol), 0));
    {
        // From here on, cells off screen wait for a scroll to be written.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_bRefreshingAll = false;
    }
    m_commodityTree.SetEnabled(m_bCommodityEnabled);
    m_commodityTree.RequestRoots();
    return TRUE;
}

// Set-up, before the settings text is applied: the totals grid (the frame's column mirror), the tree,
// the splitter and the Tick arrows.
void CStockSorterDlg::InitOwnControls()
{
    m_Totals.SubclassDlgItem(kTotalsId, this);
    m_Tree.SubclassDlgItem(kTreeId, this);
    m_Splitter.SubclassDlgItem(kSplitterId, this);
    if (m_pSettings->font.lfHeight != 0) {
        CFont font;
        font.CreateFontIndirect(&m_pSettings->font);
        m_Tree.SetFont(&font);
        m_commodityTree.SetItemFont(m_pSettings->font);
    }
    if (m_pSettings->symbol[0])
        SetCaption(std::string(FieldText(m_pSettings->symbol)));

    if (m_bCommodityEnabled && m_Splitter.IsWindow()) {
        // Kept in client coordinates, because the mouse handlers compare it with client points.
        m_Splitter.GetWindowRect(&m_rcSplitter);
        ScreenToClient(&m_rcSplitter);
    } else {
        if (m_Tree.IsWindow())
            m_Tree.ShowWindow(SW_HIDE);
        if (m_Splitter.IsWindow())
            m_Splitter.ShowWindow(SW_HIDE);
    }
    // Two 16 x 13 arrows for the Tick column: 0 green up, 1 red down; white is transparent.
    if (m_images.LoadBitmap(324))
        m_Grid.SetImageStrip(&m_images, 16, RGB(255, 255, 255));

    m_Totals.SetEditable(false);
    m_Totals.SetColumnCount(kColumnCount);
    m_Totals.SetListMode(true);
    m_Totals.SetHeaderSort(false);
    m_Totals.SetGridBkColor(m_Grid.GetGridBkColor());
    // This grid has no header row: its row 0 is the totals row, whereas row 0 of the main grid is
    // the header.
    m_Totals.SetRowCount(1);
    m_Totals.SetItemText(0, 0, "Totals:");
    for (int c = 0; c < kColumnCount; ++c)
        if (CGridCellBase* cell = m_Totals.GetCell(0, c)) {
            cell->SetColumnId(kColumns[c].id);
            cell->SetKeyText(kColumns[c].name);
        }
}

// ---- settings text: sections 2 to 15 are the sorters', 16 the Order Tier Sizes ----

void CStockSorterDlg::ReadOptionSections()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    CSorterGridWindow::ReadOptionSections();
    m_bRealTimeSort = m_options.realTimeSort;
    // The tier sizes are only put aside here. OnInitDialog hands them to ApplyOrderTierSizes once
    // there are rows to receive them.
    m_pendingTierSizes = GetSettingsSection(16);
}

CStockSorterDlg::OPTIONS CStockSorterDlg::GetOptions() const
{
    OPTIONS out = m_options;
    CopyFrameOptions(out);
    return out;
}

void CStockSorterDlg::ColumnsApplied()
{
    m_bRepaintPending = false;
    m_Totals.RedrawAll();
}

std::string CStockSorterDlg::FormatColorSettings() const { return FormatColors(m_colors); }

COLORREF CStockSorterDlg::GetColor(int item, bool text, bool defaults) const
{
    // An index outside the scheme is answered with black text on the button face, not with an
    // error.
    if (item < 0 || item >= kColorItems)
        return text ? 0 : GetSysColor(COLOR_BTNFACE);
    const COLORS& set = defaults ? m_defaultColors : m_colors;
    return text ? set.Text(item) : set.Back(item);
}

void CStockSorterDlg::OnChangeColors()
{
    if (!m_pColorsDlg) {
        // While a dialog exists it is shown again instead of making a second one. If Create fails,
        // the object is deleted here and the pointer cleared, so the next choice of the command
        // starts afresh.
        m_pColorsDlg = new CStockSorterColors(GetSettingsSection(1), this, this);
        if (!m_pColorsDlg->Create(CStockSorterColors::IDD, nullptr)) {
            delete m_pColorsDlg;
            m_pColorsDlg = nullptr;
            return;
        }
    }
    m_pColorsDlg->ShowWindow(SW_SHOW);
    m_pColorsDlg->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CStockSorterDlg::ForgetColorsDialog(CDialog* dialog)
{
    // The pointers are compared first, so a call from a dialog the window has already let go of
    // changes nothing.
    if (dialog && static_cast<CDialog*>(m_pColorsDlg) == dialog)
        m_pColorsDlg = nullptr;
}

// A cell does not remember which scheme item coloured it. RecolourCell therefore gets the cell's
// present background together with the old and the new scheme. The row highlight is laid over the
// result at the end.
void CStockSorterDlg::ApplyColorSettings(const std::string& text)
{
    // An empty text changes no colours: section 1 is written again from the present scheme and the
    // highlight is laid on anew.
    if (text.empty()) {
        ReplaceSettingsSection(FormatColorSettings(), 1);
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        ApplyRowHighlightLocked();
        return;
    }
    COLORS next = ParseColors(text, m_colors.Text(kSelection), m_colors.Back(kSelection));
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // The window's lock is taken before the grid's, as in ApplyRowHighlightLocked; taking them
        // the other way round somewhere else could deadlock.
        CSingleLock grid(m_Grid.GetLock());
        // The header and the last row are left out: a grid of 5 rows is recoloured from row 1 to
        // row 3.
        const int last = m_Grid.GetRowCount() - 2;
        for (int id : kRecolourOrder) {
            const int column = GetColumnPosition(id);
            if (column < 0)
                continue;
            const char recolour = RecolourClass(id);
            for (int r = 1; r <= last; ++r) {
                CGridCellBase* cell = m_Grid.GetCell(r, column);
                // A Tick cell holds an arrow and no text, so it is recoloured although it counts
                // as empty. Other cells without text are passed over.
                if (!cell || (id != kTick && cell->IsEmpty()))
                    continue;
                const auto pair = RecolourCell(recolour, cell->GetBackClr(), m_colors, next);
                cell->SetTextClr(pair.text);
                cell->SetBackClr(pair.back);
            }
        }
        // Replaced only after the loop, because RecolourCell still needs the old scheme to tell
        // what a background stood for.
        m_colors = next;
    }
    ApplyDefaultCellColors();
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    ApplyTotalsLocked();
    ReplaceSettingsSection(FormatColors(m_colors), 1);
    ApplyRowHighlightLocked();
}

// Hands out the sizes by position: value 0 goes to row 1, value 1 to row 2, with label rows
// counted too. For rows holding a symbol, a label and another symbol, the third value belongs to
// the second symbol. An empty value leaves its cell as it is. OrderTierSizes collects in the same
// order, so the saved text fits the rows only if the symbol list is saved in that order as well.
void CStockSorterDlg::ApplyOrderTierSizes(const std::string& text)
{
    if (text.empty())
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const int column = GetColumnPosition(kOrderTierSize);
    const int rows = std::max(0, m_Grid.GetRowCount() - 2);
    // The loop below reads one value for each row, so the result must hold at least this many
    // entries.
    const std::vector<std::string> values = ParseOrderTierSizes(text, static_cast<size_t>(rows));
    if (column >= 0)
        for (int r = 1; r <= rows; ++r) {
            SetCellAlignment(r, column, 2);
            const std::string& value = values[static_cast<size_t>(r - 1)];
            if (value.empty())
                continue;
            if (CGridCellBase* cell = m_Grid.GetCell(r, column)) {
                cell->SetText(value);
                cell->SetColumnId(kOrderTierSize);
            }
        }
    ReplaceSettingsSection(text, 16);
    // In a sorted grid the new sizes can change the order, so the rows are sorted again.
    if (m_bHeaderSort && m_Grid.GetSortColumn() >= 0)
        SortLocked();
}

std::vector<std::string> CStockSorterDlg::OrderTierSizes() const
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const int column = GetColumnPosition(kOrderTierSize);
    std::vector<std::string> values;
    // One entry is added for each row from 1 to count - 2, labels included. Without the column the
    // entries are empty texts, so the count still matches the rows.
    for (int r = 1; r <= m_Grid.GetRowCount() - 2; ++r)
        values.push_back(column < 0 ? std::string() : m_Grid.GetItemText(r, column));
    return values;
}

void CStockSorterDlg::SaveOrderTierSizes()
{
    // A list still going in is not the trader's yet: its rows' values are not either.
    ReplaceSettingsSection(FormatOrderTierSizes(m_listBeforeLoad ? m_tierSizesBeforeLoad : OrderTierSizes()), 16);
}

// ---- subscription and rows ----

void CStockSorterDlg::SubscribeSymbols(bool addRows)
{
    std::vector<std::string> list;
    if (m_bUsesProfileList) {
        if (SessionSettings() && SessionSettings()->GetSettings())
            list.assign(SessionSettings()->GetSettings()->layout.trading.stockSorterList.begin(),
                        SessionSettings()->GetSettings()->layout.trading.stockSorterList.end());
    } else {
        list.assign(m_pSettings->symbolList.begin(), m_pSettings->symbolList.end());
    }
    if (addRows)
        for (const std::string& symbol : list) {
            CMsgSymbolData data;
            // A label has no market data, so the cache is not asked for it. A symbol the cache
            // does not know gets a row with just its name, which OnSymbolData fills when the data
            // arrives.
            const bool found = !IsLabel(symbol) && SessionMarketData() && SessionMarketData()->GetStockCache() &&
                               SessionMarketData()->GetStockCache()->GetSymbolData(symbol.c_str(), data);
            AddRow(symbol, found ? &data : nullptr, 0, false, false);
        }
    // The rows are added before subscribing, because symbol data, quotes and prints for a symbol
    // without a record are ignored.
    if (SessionMarketData() && !list.empty())
        SessionMarketData()->SubscribeSymbols(list, this);
    m_bRepaintPending = true;
}

// Writes the symbol's cell, makes its record and, when data is given, fills the row. With atRow at
// 0 or below the row is appended; a positive atRow inserts it there and moves the later rows down,
// so the records are renumbered. A label gets a row but no record, so no market data reaches it. A
// symbol already in m_rows would have its record replaced: test with FindRecord first.
void CStockSorterDlg::AddRow(const std::string& symbol, const CMsgSymbolData* data, int atRow, bool insertBelow,
                             bool repaint)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const int sortColumn = m_Grid.GetSortColumn();
    const int n = m_Grid.GetRowCount();
    const int symbolColumn = GetColumnPosition(kSymbol);
    int row = 0;
    bool renumber = true;
    // n counts the header and the entry row. With a header, one symbol and the entry row, n is 3:
    // the count becomes 4, the symbol takes row 2, which was the entry row, and the blank row 3
    // becomes the new one. If the entry row was moved up, the symbol takes the added row n itself.
    if (atRow <= 0) {
        // The entry row is the last one unless the user moved it up: then the symbol goes below it all.
        const bool entryMoved = n > 2 && !m_Grid.GetItemText(n - 1, symbolColumn).empty();
        m_Grid.SetRowCount(n + 1);
        row = entryMoved ? n : n - 1;
        renumber = false;  // no row moved
    } else {
        row = atRow;
        m_Grid.InsertRow({}, insertBelow ? row + 1 : row);
        if (insertBelow)
            row = atRow;
    }
    SetSymbolCell(row, symbol);
    m_Grid.SetSortColumn(sortColumn);
    if (renumber)
        RenumberLocked();
    if (!IsLabel(symbol)) {
        auto record = std::make_unique<CStockSorterListItem>(symbol, row);
        CStockSorterListItem* raw = record.get();
        m_rows[symbol] = std::move(record);
        if (data) {
            // The old value is put back rather than false, since the flag may already be set when
            // AddRow is called.
            const bool saved = m_bRefreshingAll;
            m_bRefreshingAll = true;  // a new row's cells are written whether on screen or not
            FillRow(*raw, *data);
            m_bRefreshingAll = saved;
        }
    }
    ApplyTotalsLocked();
    if (insertBelow && atRow > 0 && m_Grid.GetRowCount() == atRow + 2) {
        m_Grid.SetRowCount(atRow + 3);
    }
    // A repaint someone else has already asked for is kept, even when this call asks for none.
    m_bRepaintPending = m_bRepaintPending || repaint;
    m_Grid.RedrawAll();
}

void CStockSorterDlg::SetSymbolCell(int row, const std::string& symbol)
{
    const int column = GetColumnPosition(kSymbol);
    if (column < 0)
        return;
    if (CGridCellBase* cell = m_Grid.GetCell(row, column)) {
        cell->SetColumnId(kSymbol);
        // Both texts are needed: StartSymbolEntry knows the entry row by its empty key text, while
        // the other searches read the cell's text.
        cell->SetKeyText(symbol);
        cell->SetText(symbol);
        cell->SetTextClr(m_colors.Text(kRegular));
        cell->SetBackClr(m_colors.Back(kRegular));
    }
}

// Pairs rows with records by the symbol text, from top to bottom. It has to run after rows were
// inserted, deleted, moved or sorted: the cell writers take the record's row as their hint and
// GetRowTick reads that row directly. With a stale number, one symbol's arrow could be read from
// another's row.
void CStockSorterDlg::RenumberLocked()
{
    const int column = GetColumnPosition(kSymbol);
    if (column < 0)
        return;
    const int n = m_Grid.GetRowCount();
    for (int r = 0; r < n; ++r) {
        const std::string text = m_Grid.GetItemText(r, column);
        if (text.empty() || IsLabel(text))
            continue;
        auto it = m_rows.find(text);
        if (it != m_rows.end())
            it->second->row = r;
    }
}

void CStockSorterDlg::DeleteGridRowLocked(int row)
{
    m_Grid.DeleteRow(row);
    // Two rows are the least the grid keeps: the header and one blank row for entry.
    if (m_Grid.GetRowCount() < 2)
        m_Grid.SetRowCount(2);
}

void CStockSorterDlg::OnAddSymbol()
{
    CPromptDlg prompt(this);
    prompt.m_strCaption = "Enter Symbol to be added";
    prompt.SetMaxLength(19);
    prompt.m_bUpperCase = 1;
    if (prompt.DoModal() != IDOK || prompt.m_strValue.empty())
        return;
    const std::string text = prompt.m_strValue;
    // A symbol may be listed once; a label may be repeated.
    if (!IsLabel(text) && FindRecord(text))
        return;
    // With nothing selected this stays 0 and AddRow appends. Otherwise the new row goes in at the
    // first selected row, which moves down.
    int at = 0;
    if (m_Grid.GetSelectedCount() > 0)
        at = std::max(m_Grid.GetSelectedCellRange().GetMinRow(), 0);
    CMsgSymbolData data;
    const bool found = !IsLabel(text) && SessionMarketData() && SessionMarketData()->GetStockCache() &&
                       SessionMarketData()->GetStockCache()->GetSymbolData(text.c_str(), data);
    AddRow(text, found ? &data : nullptr, at, false, true);
    if (!IsLabel(text) && SessionMarketData())
        SessionMarketData()->Subscribe(text, this, 0, kSubscribeLevel1);
}

void CStockSorterDlg::SetSymbol(const std::string& symbol)
{
    CBaseDlg::SetSymbol(symbol);
    // The base class has taken the symbol by now. A row is added only with the option on, for a
    // symbol that is not empty and not yet listed.
    if (!m_options.autoAdd || symbol.empty() || FindRecord(symbol))
        return;
    CMsgSymbolData data;
    const bool found = !IsLabel(symbol) && SessionMarketData() && SessionMarketData()->GetStockCache() &&
                       SessionMarketData()->GetStockCache()->GetSymbolData(symbol.c_str(), data);
    AddRow(symbol, found ? &data : nullptr, 0, false, true);
    // Subscribed like the other add paths, so the row fills.
    if (!IsLabel(symbol) && SessionMarketData())
        SessionMarketData()->Subscribe(symbol, this, 0, kSubscribeLevel1);
}

// Finds the first row with an empty key text, brings it to the first selected row if there is a
// selection, and opens its symbol cell for typing. OnEndLabelEdit then takes the text. Without a
// selection the entry row is edited where it stands, and without an entry row nothing happens.
void CStockSorterDlg::StartSymbolEntry()
{
    int target = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_Grid.SetFocusCell(-1, -1);
        const int column = std::max(GetColumnPosition(kSymbol), 0);
        int entry = -1;
        for (int r = 1; r < m_Grid.GetRowCount() && entry < 0; ++r) {
            const CGridCellBase* cell = m_Grid.GetCell(r, column);
            if (cell && cell->GetKeyText().empty())
                entry = r;
        }
        if (entry < 0)
            return;
        target = m_Grid.GetSelectedCount() > 0 ? std::max(m_Grid.GetSelectedCellRange().GetMinRow(), 1) : entry;
        if (target != entry) {
            ++m_nOwnMoves;
            // A move down needs one more than the target: entry row 2 with row 4 selected gives
            // MoveRow(2, 5), while entry row 5 with row 2 selected gives MoveRow(5, 2).
            m_Grid.MoveRow(entry, target < entry ? target : target + 1);
            --m_nOwnMoves;
            RenumberLocked();
        }
        ApplyTotalsLocked();
    }
    // The block above has ended, so the editor is opened without the window's lock held.
    BeginEdit(target, std::max(GetColumnPosition(kSymbol), 0));
}

// Works in two passes, because deleting moves the rows below up and the selection is reset in
// between. The first pass collects the selected texts, the second finds and deletes the rows. A
// symbol is found again by its text; a label may occur more than once, so it carries its row
// number along.
void CStockSorterDlg::OnDeleteSymbol()
{
    std::vector<std::string> collected;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (m_Grid.GetSelectedCount() == 0)
            return;
        const int column = GetColumnPosition(kSymbol);
        if (column < 0)
            return;
        const CCellRange range = m_Grid.GetSelectedCellRange();
        const int first = std::max(range.GetMinRow(), 1);
        for (int r = first; r <= range.GetMaxRow(); ++r) {
            if (!m_Grid.IsCellSelected(r, column))
                continue;
            const std::string text = m_Grid.GetItemText(r, column);
            if (text.empty())
                continue;
            // A label on row 5 gets "-5" at its end. The number is read back after the last dash,
            // so dashes within the label itself do no harm.
            collected.push_back(IsLabel(text) ? text + "-" + std::to_string(r) : text);
        }
        m_Grid.ResetSelectedRange();
        m_Grid.SetFocusCell(-1, -1);
        int deleted = 0;
        for (const std::string& text : collected) {
            int row = -1;
            if (IsLabel(text)) {
                // The texts were collected from top to bottom, so the rows deleted so far all lay
                // above this one. After two deletions, the label taken from row 5 stands on row 3.
                row = std::atoi(text.substr(text.rfind('-') + 1).c_str()) - deleted;
            } else {
                auto it = m_rows.find(text);
                if (it == m_rows.end())
                    continue;
                row = m_Grid.FindRowByText(text, column, 1);
                // The symbol's share leaves the totals while its record still exists; after the
                // erase below the figures are gone.
                m_openPnlTotal -= it->second->openPnl;
                m_closePnlTotal -= it->second->closePnl;
                m_quantityTotal -= it->second->openQuantity;
                m_rows.erase(it);
            }
            if (row < 1)
                continue;
            DeleteGridRowLocked(row);
            ++deleted;
        }
        RenumberLocked();
        // The focus returns to where the first deleted row was, or to row 1 when the list has
        // become shorter than that.
        m_Grid.SetFocusCell(first < m_Grid.GetRowCount() ? first : 1, column);
        ApplyTotalsLocked();
    }
    m_bRepaintPending = true;
    m_Grid.RedrawAll();
}

// The text entered here becomes the window's caption, which SaveWindowOptions stores. It adds no
// label row to the list.
void CStockSorterDlg::OnAddLabel()
{
    CPromptDlg prompt(this);
    prompt.m_strCaption = "Enter Label";
    prompt.SetMaxLength(31);
    if (prompt.DoModal() == IDOK)
        SetCaption(prompt.m_strValue);
    Invalidate();
}

void CStockSorterDlg::OnSelectAllSymbols()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    m_Grid.ResetSelectedRange();
    m_Grid.SetFocusCell(-1, -1);
    const int n = m_Grid.GetRowCount();
    // Two rows are just the header and the entry row, so there is nothing to select.
    if (n <= 2)
        return;
    const int symbolColumn = std::max(GetColumnPosition(kSymbol), 0);
    // A blank last row is left out: 6 rows give a selection from 1 to 4. When the entry row was
    // moved up, the last row holds a symbol and is selected too.
    const int last = m_Grid.GetItemText(n - 1, symbolColumn).empty() ? n - 2 : n - 1;
    m_Grid.SetSelectedRange(CCellRange(1, 0, last, kColumnCount - 1), true);
}

int CStockSorterDlg::ContainsSymbol(const std::string& symbol) { return FindRecord(symbol) ? 1 : 0; }

// The pointer is good only while the caller holds WindowLock, because OnDeleteSymbol may erase the
// record from the interface thread. A caller that uses the record must take the lock before this
// call; the mutex is recursive, so locking again here is allowed. Without an outer lock the result
// may serve only as a yes or no.
CStockSorterListItem* CStockSorterDlg::FindRecord(const std::string& symbol)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    auto it = m_rows.find(symbol);
    return it == m_rows.end() ? nullptr : it->second.get();
}

// ---- messages (network thread) ----

bool CStockSorterDlg::AcceptsMessage(int32_t type)
{
    // These are the types OnMessage has a case for; a new type has to be entered in both places.
    switch (type) {
    case M_SYMBOL_DATA:
    case M_INFO:
    case M_LEVEL1:
    case M_TRADE:
    case M_EXECUTION:
    case M_POSITION:
    case M_IMBALANCE_REC:
    case M_IMBALANCE_DETAIL_REC:
        return true;
    case M_COMMODITY_RESPONSE:
        return m_bCommodityEnabled;
    default:
        return false;
    }
}

void CStockSorterDlg::OnMessage(const CMessage* message)
{
    if (!message)
        return;
    const uint32_t size = static_cast<uint32_t>(message->size);
    auto fits = [&](size_t need) { return size >= need; };
    // The handlers of symbol records take WindowLock themselves, so no lock is held while the
    // message is sorted by its type.
    switch (message->type) {
    case M_SYMBOL_DATA:
        OnSymbolData(*static_cast<const CMsgSymbolData*>(message));
        break;
    case M_INFO:
        if (fits(sizeof(CMsgInfo)))
            OnInfo(*static_cast<const CMsgInfo*>(message));
        break;
    case M_LEVEL1:
        if (fits(sizeof(CMsgLevel1)))
            OnLevel1(*static_cast<const CMsgLevel1*>(message));
        break;
    case M_TRADE:
        if (fits(sizeof(CMsgTrade)))
            OnTrade(*static_cast<const CMsgTrade*>(message));
        break;
    case M_EXECUTION:
        if (fits(sizeof(CMsgExecution)))
            OnExecution(std::string(message->Symbol()));
        break;
    case M_POSITION:
        if (fits(sizeof(CMsgPosition)))
            OnPosition(*static_cast<const CMsgPosition*>(message));
        break;
    case M_IMBALANCE_REC:
        if (fits(sizeof(CMsgImbalanceRec)))
            OnImbalance(*static_cast<const CMsgImbalanceRec*>(message));
        break;
    case M_IMBALANCE_DETAIL_REC:
        if (fits(sizeof(CMsgImbalanceDetailRec)))
            OnImbalanceDetail(*static_cast<const CMsgImbalanceDetailRec*>(message));
        break;
    case M_COMMODITY_RESPONSE:
        if (m_bCommodityEnabled)
            m_commodityTree.OnResponse(message);
        break;
    default:
        break;
    }
}

void CStockSorterDlg::OnSymbolData(const CMsgSymbolData& data)
{
    const std::string symbol(data.Symbol());
    if (symbol.empty() || IsLabel(symbol))
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    if (CStockSorterListItem* record = FindRecord(symbol))
        FillRow(*record, data);
}

COLORREF CStockSorterDlg::QuoteBack(int32_t condition, bool bidSide, int32_t size) const
{
    COLORREF back = m_colors.Back(kRegular);
    // A negative item stands for a quote without a colour of its own, which keeps the regular
    // background. Otherwise Lookup gets that background as the starting value.
    const int item = QuoteConditionItem(condition, bidSide, size);
    if (item >= 0 && SessionSettings())
        SessionSettings()->GetSessionColors().Lookup(item, back);
    return back;
}

// Rebuilds a row from a full snapshot: the figures go into the record, then into the cells. The
// record is filled even when the row is off screen, and that is what lets RefreshAllRows write the
// cells later. Single changes come afterwards through OnLevel1, OnTrade and OnInfo.
void CStockSorterDlg::FillRow(CStockSorterListItem& r, const CMsgSymbolData& source)
{
    // The const is cast away for the GetFeedList call below; the rest of the method just reads.
    auto& data = const_cast<CMsgSymbolData&>(source);
    const std::string& symbol = r.symbol;
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    CMsgTrade print = data.lastTrade;
    // Outside regular hours a symbol that is not on Nasdaq takes the first print of feed 2. If
    // that feed has none, lastTrade stays in use.
    if (SessionMarketData() && !SessionMarketData()->IsRegularHours() && !nasdaq) {
        std::vector<const CMsgTrade*> feed2;
        if (data.GetFeedList(feed2, 2) && !feed2.empty() && feed2.front())
            print = *feed2.front();
    }
    const CMsgInfo& info = data.info;
    const CMsgLevel1& l1 = data.level1;
    r.bid = l1.bidPrice;
    r.ask = l1.askPrice;
    r.close = info.price2;
    r.open = info.price1;
    r.high = info.high;
    r.low = info.low;
    r.printPrice = print.price;
    // Without a print the close stands in: a close of 20 and no print give a last of 20 and a net
    // of 0.
    r.last = print.price != 0 ? print.price : r.close;
    r.net = r.last - r.close;
    r.gap = r.open - r.close;
    r.askSize = l1.askSize;
    r.bidSize = l1.bidSize;
    r.volume = data.summary.volume;
    r.lastSize = print.shares;
    // A close of 20 and a last of 21 give a net of 1 and a change of 5 percent. A zero close gives
    // 0 in place of a division by zero.
    r.percentChange = r.close != 0 ? r.net / r.close * 100.0f : 0.0f;
    const int row = r.row;
    UpdateQuote(symbol, kBid, r.bid, QuoteBack(l1.word68, true, l1.bidSize), row);
    UpdateQuote(symbol, kAsk, r.ask, QuoteBack(l1.word68, false, l1.askSize), row);
    // Nasdaq symbols take their tick from the quote, others from the print. OnLevel1 and OnTrade
    // keep to the same split.
    r.tick = nasdaq ? l1.word64 : print.reserved5;
    UpdateTick(symbol, r.tick, row);
    UpdateLast(symbol, r.last, r.bid, r.ask, r.tick, row);
    r.vwap = print.vwap;
    UpdatePriceFigures(r, print.price);
    WriteInfoLetters(symbol, data, row);
    if (SessionMarketData()) {
        CMsgImbalanceRec imbalance;
        if (SessionMarketData()->FindImbalance(symbol, imbalance))
            UpdateImbalanceCells(symbol, kImbalance, kPercentImbalance, imbalance.imbalance, imbalance.volume, row);
        CMsgImbalanceDetailRec detail;
        if (SessionMarketData()->FindImbalanceEx(symbol, detail))
            UpdateImbalanceCells(symbol, kNyseImbalance, kPercentNyseImb, detail.imbalance, detail.volume, row);
    }
}

// Every figure a row's record holds but the quote, Last and Tick cells (FillRow and RefreshAllRows).
void CStockSorterDlg::UpdatePriceFigures(const CStockSorterListItem& r, float printPrice)
{
    const std::string& s = r.symbol;
    const int row = r.row;
    const int d = Decimals();
    // A last price of 0 counts as unknown, and the difference is then written as 0. Otherwise a
    // close of 20 would show as a loss of 20.
    const double net = r.last == 0 ? 0.0 : static_cast<double>(r.last) - r.close;
    WritePair(kNet, s, PriceText(net, d, true), SignedItem(net), row);
    const double change = r.last == 0 ? 0.0 : PercentFrom(r.last, r.close);
    WritePair(kPercentChange, s, PriceText(change, d, true), SignedItem(change), row);
    const double fromOpen = r.open == 0 ? 0.0 : static_cast<double>(printPrice) - r.open;
    WritePair(kNetFromOpen, s, PriceText(fromOpen, d, true), SignedItem(fromOpen), row);
    WritePair(kHigh, s, PriceText(r.high, d), kRegular, row);
    WritePair(kLow, s, PriceText(r.low, d), kRegular, row);
    WritePair(kOpen, s, PriceText(r.open, d), kRegular, row);
    WritePair(kClose, s, PriceText(r.close, d), kRegular, row);
    const double gap = static_cast<double>(r.open) - r.close;
    WritePair(kOpeningGap, s, PriceText(gap, d, true), SignedItem(gap), row);
    WritePair(kLastVol, s, WholeText(static_cast<double>(LastVolValue(r.lastSize, m_options.lastVolX100))), kRegular,
              row);
    // Sizes are shown in hundreds of shares, so a bid for 1200 is written as 12.
    WritePair(kBidSize, s, WholeText(r.bidSize / 100), kRegular, row);
    WritePair(kAskSize, s, WholeText(r.askSize / 100), kRegular, row);
    WritePair(kBidAskSize, s, BidAskSizeText(r.bidSize, r.askSize), kRegular, row);
    WritePair(kVolume, s, WholeText(static_cast<double>(r.volume)), kRegular, row);
    // A VWAP of 0 does not wipe out a value already shown; "0" is written just to fill an empty
    // cell. OnTrade treats it the same way.
    if (r.vwap != 0)
        WritePair(kVwap, s, DecimalsText(r.vwap, 4), kRegular, row);
    else if (GetCellText(s, kVwap).empty())
        WritePair(kVwap, s, "0", kRegular, row);
    const double fromHigh = r.last == 0 ? 0.0 : static_cast<double>(r.last) - r.high;
    WritePair(kNetFromHigh, s, PriceText(fromHigh, d, true), SignedItem(fromHigh), row);
    const double fromLow = r.last == 0 ? 0.0 : static_cast<double>(r.last) - r.low;
    WritePair(kNetFromLow, s, PriceText(fromLow, d, true), SignedItem(fromLow), row);
    const double pHigh = PercentFrom(r.last, r.high);
    WritePair(kPercentFromHigh, s, PriceText(pHigh, d, true), SignedItem(pHigh), row);
    const double pLow = PercentFrom(r.last, r.low);
    WritePair(kPercentFromLow, s, PriceText(pLow, d, true), SignedItem(pLow), row);
    const double pOpen = PercentFrom(printPrice, r.open);
    WritePair(kPercentFromOpen, s, PriceText(pOpen, d, true), SignedItem(pOpen), row);
    const double pGap = PercentFrom(r.open, r.close);
    WritePair(kPercentOpeningGap, s, PriceText(pGap, d, true), SignedItem(pGap), row);
}

void CStockSorterDlg::WriteInfoLetters(const std::string& symbol, const CMsgSymbolData& data, int rowHint)
{
    const std::string name(FieldText(data.info.name));
    const std::string exchange = GetMarketLetter(name.c_str(), data.info.codes[0]);
    const std::string kind = GetSecurityKindLetter(name.c_str(), data.info.codes[0], data.info.codes[1]);
    // An empty letter means that none was found, and the cell keeps what it had.
    if (!exchange.empty())
        WritePair(kExchange, symbol, exchange, kRegular, rowHint);
    if (!kind.empty())
        WritePair(kBorrowability, symbol, kind, kRegular, rowHint);
}

void CStockSorterDlg::OnLevel1(const CMsgLevel1& quote)
{
    const std::string symbol(quote.Symbol());
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    CStockSorterListItem* r = FindRecord(symbol);
    if (!r)
        return;
    // Stored as well as shown, because OnTrade passes the record's bid and ask to UpdateLast to
    // colour the next print.
    r->bid = quote.bidPrice;
    r->ask = quote.askPrice;
    const int row = r->row;
    UpdateQuote(symbol, kBid, quote.bidPrice, QuoteBack(quote.word68, true, quote.bidSize), row);
    UpdateQuote(symbol, kAsk, quote.askPrice, QuoteBack(quote.word68, false, quote.askSize), row);
    WritePair(kBidSize, symbol, WholeText(quote.bidSize / 100), kRegular, row);
    WritePair(kAskSize, symbol, WholeText(quote.askSize / 100), kRegular, row);
    WritePair(kBidAskSize, symbol, BidAskSizeText(quote.bidSize, quote.askSize), kRegular, row);
    // For other symbols the arrow is left alone here: OnTrade infers it from the prints.
    if (IsNasdaqSymbol(symbol.c_str())) {
        r->tick = quote.word64;
        UpdateTick(symbol, r->tick, row);
    }
}

void CStockSorterDlg::OnTrade(const CMsgTrade& trade)
{
    const std::string symbol(trade.Symbol());
    const bool nasdaq = IsNasdaqSymbol(symbol.c_str());
    const bool extended = SessionMarketData() && !SessionMarketData()->IsRegularHours();
    const bool primaryOnly =
        SessionSettings() && SessionSettings()->GetSettings() &&
            SessionSettings()->GetSettings()->layout.market.lastPrintPrimaryOnly != 0;
    // The print is judged before the lock is taken, since this needs nothing from the row. It is
    // dropped, counted for its volume only, or used in full.
    const PrintUse use =
        ClassifyPrint(nasdaq, trade.market, extended, primaryOnly, FieldText(trade.marketCenter));
    if (use == PrintUse::Drop)
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    CStockSorterListItem* r = FindRecord(symbol);
    if (!r)
        return;
    // The shares count for both uses that are left. A print for volume only ends after its one
    // cell, so it moves neither the last price nor the tick, nor the differences worked out from
    // them.
    r->AddVolume(trade.shares);
    const int row = r->row;
    if (use == PrintUse::VolumeOnly) {
        WritePair(kVolume, symbol, WholeText(static_cast<double>(r->volume)), kRegular, row);
        return;
    }
    // Has to be taken before last is overwritten: InferTick below is given the previous and the
    // new price.
    r->previousLast = r->last;
    r->last = trade.price;
    r->printPrice = trade.price;
    r->lastSize = trade.shares;
    const int d = Decimals();
    const double net = static_cast<double>(trade.price) - r->close;
    WritePair(kNet, symbol, PriceText(net, d, true), SignedItem(net), row);
    const double change = PercentFrom(trade.price, r->close);
    WritePair(kPercentChange, symbol, PriceText(change, d, true), SignedItem(change), row);
    const double fromOpen = r->open == 0 ? 0.0 : static_cast<double>(trade.price) - r->open;
    WritePair(kNetFromOpen, symbol, PriceText(fromOpen, d, true), SignedItem(fromOpen), row);
    const double pOpen = PercentFrom(trade.price, r->open);
    WritePair(kPercentFromOpen, symbol, PriceText(pOpen, d, true), SignedItem(pOpen), row);
    WritePair(kLastVol, symbol, WholeText(static_cast<double>(LastVolValue(trade.shares, m_options.lastVolX100))),
              kRegular, row);
    WritePair(kVolume, symbol, WholeText(static_cast<double>(r->volume)), kRegular, row);
    if (trade.vwap != 0) {
        r->vwap = trade.vwap;
        WritePair(kVwap, symbol, DecimalsText(trade.vwap, 4), kRegular, row);
    } else if (GetCellText(symbol, kVwap).empty()) {
        WritePair(kVwap, symbol, "0", kRegular, row);
    }
    if (!nasdaq) {
        // The arrow now shown in the row is passed in as well, next to the print's own tick field
        // and the two prices. The result must be stored before UpdateLast, which colours the Last
        // cell with the help of r->tick.
        const int tick = InferTick(trade.reserved5, r->previousLast, trade.price, GetRowTick(row));
        UpdateTick(symbol, tick, row);
        r->tick = tick;
    }
    UpdateLast(symbol, trade.price, r->bid, r->ask, r->tick, row);
    const double fromHigh = static_cast<double>(trade.price) - r->high;
    WritePair(kNetFromHigh, symbol, PriceText(fromHigh, d, true), SignedItem(fromHigh), row);
    const double fromLow = static_cast<double>(trade.price) - r->low;
    WritePair(kNetFromLow, symbol, PriceText(fromLow, d, true), SignedItem(fromLow), row);
    const double pHigh = PercentFrom(trade.price, r->high);
    WritePair(kPercentFromHigh, symbol, PriceText(pHigh, d, true), SignedItem(pHigh), row);
    const double pLow = PercentFrom(trade.price, r->low);
    WritePair(kPercentFromLow, symbol, PriceText(pLow, d, true), SignedItem(pLow), row);
}

// A zero field means that the message does not carry it, so the record and the cells keep their
// values. Differences from the last price are written again only when a last price is known, since
// they would otherwise be taken from 0.
void CStockSorterDlg::OnInfo(const CMsgInfo& info)
{
    const std::string symbol(info.Symbol());
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    CStockSorterListItem* r = FindRecord(symbol);
    if (!r)
        return;
    const int row = r->row;
    const int d = Decimals();
    const int64_t now = Now();
    if (info.high != 0) {
        r->high = info.high;
        WritePair(kHigh, symbol, PriceText(r->high, d), kRegular, row);
        m_newHigh[symbol] = now;
        if (r->last != 0) {
            const double v = static_cast<double>(r->last) - r->high;
            WritePair(kNetFromHigh, symbol, PriceText(v, d, true), SignedItem(v), row);
            const double p = PercentFrom(r->last, r->high);
            WritePair(kPercentFromHigh, symbol, PriceText(p, d, true), SignedItem(p), row);
        }
    }
    if (info.low != 0) {
        r->low = info.low;
        WritePair(kLow, symbol, PriceText(r->low, d), kRegular, row);
        m_newLow[symbol] = now;
        if (r->last != 0) {
            const double v = static_cast<double>(r->last) - r->low;
            WritePair(kNetFromLow, symbol, PriceText(v, d, true), SignedItem(v), row);
            const double p = PercentFrom(r->last, r->low);
            WritePair(kPercentFromLow, symbol, PriceText(p, d, true), SignedItem(p), row);
        }
    }
    // Called only when both the open and the close are known. A message carrying both may write
    // the gap twice: with a held close of 10, an open of 11 first gives 1, and the message's close
    // of 10.5 then makes it 0.5.
    auto writeGap = [&] {
        r->gap = r->open - r->close;
        WritePair(kOpeningGap, symbol, PriceText(r->gap, d, true), SignedItem(r->gap), row);
        const double p = PercentFrom(r->open, r->close);
        WritePair(kPercentOpeningGap, symbol, PriceText(p, d, true), SignedItem(p), row);
    };
    // The symbol is also marked with the time: in m_openHigh when the open is at or above the
    // close held so far, otherwise in m_openLow. An open of 20 on a close of 20 counts as high.
    // AgeOwnMarks works through these marks.
    if (info.price1 != 0) {
        r->open = info.price1;
        WritePair(kOpen, symbol, PriceText(r->open, d), kRegular, row);
        (r->close <= r->open ? m_openHigh : m_openLow)[symbol] = now;
        if (r->last != 0) {
            const double v = static_cast<double>(r->last) - r->open;
            WritePair(kNetFromOpen, symbol, PriceText(v, d, true), SignedItem(v), row);
            const double p = PercentFrom(r->last, r->open);
            WritePair(kPercentFromOpen, symbol, PriceText(p, d, true), SignedItem(p), row);
        }
        if (r->close != 0)
            writeGap();
    }
    if (info.price2 != 0) {
        r->close = info.price2;
        WritePair(kClose, symbol, PriceText(r->close, d), kRegular, row);
        if (r->last != 0) {
            r->net = r->last - r->close;
            WritePair(kNet, symbol, PriceText(r->net, d, true), SignedItem(r->net), row);
            const double p = PercentFrom(r->last, r->close);
            WritePair(kPercentChange, symbol, PriceText(p, d, true), SignedItem(p), row);
        }
        if (r->open != 0)
            writeGap();
    }
}

void CStockSorterDlg::OnPosition(const CMsgPosition& position)
{
    const std::string symbol(position.Symbol());
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    CStockSorterListItem* r = FindRecord(symbol);
    if (!r)
        return;
    UpdatePosition(symbol, &position, r->row);
}

// The five position columns from a position (none: flat), and the totals kept in step.
void CStockSorterDlg::UpdatePosition(const std::string& symbol, const CMsgPosition* position, int rowHint)
{
    // A null position means flat: the columns are written from zeros and the symbol's share leaves
    // the totals. The caller holds WindowLock, because the record is used to the end of the
    // method.
    CStockSorterListItem* r = FindRecord(symbol);
    if (!r)
        return;
    const double openPnl = position ? position->profit : 0.0;
    const double closePnl = position ? position->profitChange : 0.0;
    const int32_t quantity = position ? position->shares : 0;
    const double amount = position ? position->amount : 0.0;
    const int d = Decimals();
    WritePair(kOpenPnl, symbol, MoneyText(openPnl, d), SignedItem(openPnl), rowHint, false);
    WritePair(kClosePnl, symbol, MoneyText(closePnl, d), SignedItem(closePnl), rowHint, false);
    WritePair(kOpenQuantity, symbol, WholeText(quantity), SignedItem(quantity), rowHint, false);
    const double perShare = PnlPerShare(openPnl, quantity);
    WritePair(kPnlPerShare, symbol, MoneyText(perShare, d), SignedItem(perShare), rowHint, false);
    const double average = AveragePrice(amount, quantity);
    WritePair(kAvgPrice, symbol, MoneyText(average, d), SignedItem(average), rowHint, false);
    // The totals move by the difference from the record's old figure, so this comes before the
    // record is overwritten. With a total of 120, a symbol going from 50 to 80 makes 150. Passing
    // the same figures again changes nothing.
    m_openPnlTotal += openPnl - r->openPnl;
    m_closePnlTotal += closePnl - r->closePnl;
    m_quantityTotal += quantity - r->openQuantity;
    r->openPnl = openPnl;
    r->closePnl = closePnl;
    r->openQuantity = quantity;
    r->amount = amount;
    r->hasPosition = position != nullptr;
    ApplyTotalsLocked();
}

void CStockSorterDlg::OnImbalance(const CMsgImbalanceRec& record)
{
    const std::string symbol(record.Symbol());
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    if (CStockSorterListItem* r = FindRecord(symbol))
        UpdateImbalanceCells(symbol, kImbalance, kPercentImbalance, record.imbalance, record.volume, r->row);
}

void CStockSorterDlg::OnImbalanceDetail(const CMsgImbalanceDetailRec& record)
{
    const std::string symbol(record.Symbol());
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    if (CStockSorterListItem* r = FindRecord(symbol))
        UpdateImbalanceCells(symbol, kNyseImbalance, kPercentNyseImb, record.imbalance, record.volume, r->row);
}

// Writes an imbalance and its share of the volume: 500 shares on a volume of 2000 give 25 percent,
// and a volume of 0 gives 0. Both cells are coloured by the sign of the shares. They are written
// even when off screen, because RefreshAllRows does not write these columns after a scroll.
void CStockSorterDlg::UpdateImbalanceCells(const std::string& symbol, int columnId, int percentId, int32_t shares,
                                           int32_t volume, int rowHint)
{
    const int item = SignedItem(shares);
    WritePair(columnId, symbol, WholeText(shares), item, rowHint, false);
    const double percent = volume == 0 ? 0.0 : static_cast<double>(shares) / volume * 100.0;
    WritePair(percentId, symbol, DecimalsText(percent, 2), item, rowHint, false);
}

void CStockSorterDlg::OnExecution(const std::string& symbol)
{
    {
        // Looked at under the lock, which is released before the message is posted. The handler of
        // kMsgAutoAdd checks the option and the list once more, as both can change in the
        // meantime.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (!m_options.autoAddExecutions || symbol.empty() || FindRecord(symbol))
            return;
    }
    // The row is added on the interface thread, which also subscribes it.
    if (IsWindow() && m_autoAdds.PushReplacing(symbol, [&](const std::string& waiting) { return waiting == symbol; }) &&
        !PostMessage(kMsgAutoAdd))
        m_autoAdds.WakeLost();
}

// ---- cells (under the window's lock) ----

bool CStockSorterDlg::RecordRow(const std::string& symbol, int& row)
{
    const CStockSorterListItem* r = FindRecord(symbol);
    if (!r)
        return false;
    row = r->row;
    return true;
}

bool CStockSorterDlg::Visible(const SORTER_CELL& ref) const
{
    // The flag overrides visibility. AddRow sets it for a new row and RefreshAllRows for the whole
    // list, so that their cells are written wherever they stand.
    return m_bRefreshingAll || m_Grid.IsCellVisible(ref.row, ref.column);
}

// The common way into a cell. A caller that already has the cell passes it in ref; an empty ref is
// looked up by column id and symbol, with rowHint as the help. Nothing is written when the column
// is not in the layout, or when onScreenOnly is set and the cell is out of view. Such a cell keeps
// its old text until RefreshAllRows runs, so the value must be in the record as well.
void CStockSorterDlg::WriteCell(SORTER_CELL ref, int columnId, const std::string& symbol, const std::string& text,
                                COLORREF textColor, COLORREF back, int rowHint, bool force, bool onScreenOnly)
{
    if (!ref.cell)
        ref = FindSymbolCell(columnId, symbol, rowHint);
    if (!ref.cell || (onScreenOnly && !Visible(ref)))
        return;
    SORTER_WRITE how;
    how.columnId = columnId;
    how.force = force;
    // The text of a Tick cell stays empty while its arrow changes, so the text cannot tell whether
    // there is something to write.
    how.alwaysWrite = columnId == kTick;
    how.rightAlign = columnId != kExchange && columnId != kBorrowability;
    how.highlight = m_options.highlightRow && columnId != kTick;
    // In a highlighted row the colours come from the Last cell, so that cell is passed along. The
    // Tick column is kept out of the highlight.
    if (how.highlight)
        how.highlightFrom = FindSymbolCell(kLast, symbol, rowHint).cell;
    WriteSorterCell(m_Grid, ref, how, symbol, text, textColor, back);
}

// item picks a text and background pair from the scheme, so a gain and a loss differ just in the
// item passed. Position and imbalance cells pass false for onScreenOnly and are written even out
// of view.
void CStockSorterDlg::WritePair(int columnId, const std::string& symbol, const std::string& text, int item,
                                int rowHint, bool onScreenOnly)
{
    WriteCell(SORTER_CELL{}, columnId, symbol, text, m_colors.Text(item), m_colors.Back(item), rowHint, false,
              onScreenOnly);
}

void CStockSorterDlg::UpdateQuote(const std::string& symbol, int columnId, float price, COLORREF back, int rowHint)
{
    WriteCell(SORTER_CELL{}, columnId, symbol, PriceText(price, Decimals()), m_colors.Text(kRegular), back, rowHint);
}

int CStockSorterDlg::GetRowTick(int row)
{
    const int column = GetColumnPosition(kTick);
    if (column < 0 || row < 0)
        return 0;
    const CGridCellBase* cell = m_Grid.GetCell(row, column);
    // The reverse of UpdateTick: image 0 reads as 1, and any other image or a missing cell as 2.
    // The 0 returned above means there is no Tick column or no row to read.
    if (!cell || cell->GetImage() == 1)
        return 2;
    return cell->GetImage() == 0 ? 1 : 2;
}

void CStockSorterDlg::UpdateTick(const std::string& symbol, int tick, int rowHint)
{
    const SORTER_CELL ref = FindSymbolCell(kTick, symbol, rowHint);
    // Out of view the arrow is not drawn. The callers keep the tick in the record, and
    // RefreshAllRows draws it from there.
    if (!ref.cell || !Visible(ref))
        return;
    WriteCell(ref, kTick, symbol, std::string(), m_colors.Text(kRegular), m_colors.Back(kRegular), rowHint);
    // Tick 1 shows image 0, the arrow up; other values show image 1, the arrow down.
    ref.cell->SetImage(tick == 1 ? 0 : 1);
    m_Grid.RedrawCell(ref.row, ref.column);
}

void CStockSorterDlg::UpdateLast(const std::string& symbol, float price, float bid, float ask, int tick, int rowHint)
{
    const SORTER_CELL ref = FindSymbolCell(kLast, symbol, rowHint);
    if (!ref.cell || !Visible(ref))
        return;
    const std::string text = PriceText(price, Decimals());
    const int item = LastItem(price, bid, ask, tick, m_options.flashLastPrint || m_options.lastColorFollowTick);
    COLORREF fg = m_colors.Text(item);
    COLORREF bk = m_colors.Back(item);
    const bool isTick = item == kUpTick || item == kDownTick;
    // A print that repeats the text and colour already shown would leave the cell looking
    // unchanged. Such a tick print is written in the regular colours instead and its symbol is
    // queued in the flash list for its direction, so that the repeat can be seen.
    if (RepeatsPrint(m_options.flashLastPrint, isTick, bk, ref.cell->GetBackClr(), text, ref.cell->GetText())) {
        // Pushed under the window's lock: one producer at a time.
        (item == kDownTick ? m_downFlash : m_upFlash).Push(symbol);
        fg = m_colors.Text(kRegular);
        bk = m_colors.Back(kRegular);
    }
    WriteCell(ref, kLast, symbol, text, fg, bk, rowHint, m_options.flashLastPrint);
    // With the highlight on, the row takes over the colours just given to Last, apart from the
    // Tick column. That keeps it in step with each print written to the screen.
    if (m_options.highlightRow)
        HighlightSorterRow(m_Grid, ref.row, kColumnCount, GetColumnPosition(kTick), fg, bk);
}

void CStockSorterDlg::ApplyRowHighlightLocked()
{
    if (!m_options.highlightRow || !m_Grid.IsWindow())
        return;
    const int lastColumn = GetColumnPosition(kLast);
    const int tickColumn = GetColumnPosition(kTick);
    // Without a Last column there are no colours to copy, so the rows stay as they are.
    if (lastColumn < 0)
        return;
    CSingleLock grid(m_Grid.GetLock());
    for (int r = 1; r <= m_Grid.GetRowCount() - 2; ++r) {
        const CGridCellBase* last = m_Grid.GetCell(r, lastColumn);
        if (!last)
            continue;
        // The colours are read from the Last cell before the inner loop, which writes over the
        // row's own colours. They cannot be recovered from the cells afterwards.
        const COLORREF fg = last->GetTextClr();
        const COLORREF bk = last->GetBackClr();
        for (int c = 0; c < kColumnCount; ++c)
            if (c != tickColumn)
                if (CGridCellBase* cell = m_Grid.GetCell(r, c)) {
                    cell->SetTextClr(fg);
                    cell->SetBackClr(bk);
                }
    }
    m_Grid.RedrawAll();
}

// ---- the row refreshes ----

void CStockSorterDlg::RefreshAllRows()
{
    // Writes the rows again from their records, needed after a scroll because updates to cells out
    // of view were skipped. The record does not hold the quote condition, so Bid and Ask get the
    // regular background until the next quote brings its colour.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    m_bRefreshingAll = true;
    for (auto& [symbol, record] : m_rows) {
        CStockSorterListItem& r = *record;
        UpdateQuote(symbol, kBid, r.bid, m_colors.Back(kRegular), r.row);
        UpdateQuote(symbol, kAsk, r.ask, m_colors.Back(kRegular), r.row);
        UpdateTick(symbol, r.tick, r.row);
        UpdateLast(symbol, r.last, r.bid, r.ask, r.tick, r.row);
        UpdatePriceFigures(r, r.printPrice);
        // The record's figures are packed into a position so that UpdatePosition can write them.
        // They equal what the record holds, so the totals move by 0.
        if (r.hasPosition) {
            CMsgPosition position;
            position.profit = r.openPnl;
            position.profitChange = r.closePnl;
            position.shares = r.openQuantity;
            position.amount = r.amount;
            UpdatePosition(symbol, &position, r.row);
        }
    }
    m_bRefreshingAll = false;
}

void CStockSorterDlg::RefreshRows()
{
    std::vector<std::string> symbols;
    {
        // Three steps: the names are copied under the lock, the session is asked without it, and
        // the rows are written under it again. A row deleted in between is passed over by
        // FindRecord below. A symbol the session has no position for is passed as null and shows
        // as flat.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (const auto& entry : m_rows)
            symbols.push_back(entry.first);
    }
    // The session is asked without the window's lock held.
    std::vector<std::pair<bool, CMsgPosition>> positions(symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i)
        positions[i].first = SessionRecords() && SessionRecords()->GetPosition(symbols[i], positions[i].second);
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    for (size_t i = 0; i < symbols.size(); ++i)
        if (CStockSorterListItem* r = FindRecord(symbols[i]))
            UpdatePosition(symbols[i], positions[i].first ? &positions[i].second : nullptr, r->row);
}

// ---- totals ----

void CStockSorterDlg::ApplyTotalsLocked()
{
    // While the totals are hidden no cells are written, though the sums in the members go on
    // changing. OnShowTotals brings the cells up to date when the row is shown again.
    if (!m_options.showTotals || !m_Totals.IsWindow())
        return;
    const int d = Decimals();
    auto write = [&](int id, const std::string& text, double value) {
        // The position comes from the main grid's layout and is used in the totals grid as well,
        // because that grid mirrors the columns. A figure whose column is not in the layout is
        // left out.
        const int column = GetColumnPosition(id);
        CGridCellBase* cell = column < 0 ? nullptr : m_Totals.GetCell(0, column);
        if (!cell)
            return;
        const int item = id == kSymbol ? kRegular : SignedItem(value);
        if (id != kSymbol)
            cell->SetFormat((cell->GetFormat() & ~GRID_DT_HALIGN_MASK) | GRID_DT_RIGHT);
        cell->SetText(text);
        cell->SetTextClr(m_colors.Text(item));
        cell->SetBackClr(m_colors.Back(item));
    };
    write(kSymbol, "Totals: ", 0);
    write(kOpenPnl, MoneyTotalText(m_openPnlTotal, d), m_openPnlTotal);
    write(kClosePnl, MoneyTotalText(m_closePnlTotal, d), m_closePnlTotal);
    write(kOpenQuantity, QuantityTotalText(m_quantityTotal), static_cast<double>(m_quantityTotal));
    if (CGridCellBase* cell = m_Totals.GetDefaultCell(false, false)) {
        cell->SetSelTextClr(m_colors.Text(kSelection));
        cell->SetSelBackClr(m_colors.Back(kSelection));
    }
    m_Totals.RedrawAll();
}

void CStockSorterDlg::RefreshTotals()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // Adds the records up from nothing. This also clears the small rounding differences that
    // UpdatePosition's repeated adding of changes can leave in the sums.
    m_openPnlTotal = 0;
    m_closePnlTotal = 0;
    m_quantityTotal = 0;
    for (const auto& entry : m_rows) {
        m_openPnlTotal += entry.second->openPnl;
        m_closePnlTotal += entry.second->closePnl;
        m_quantityTotal += entry.second->openQuantity;
    }
    ApplyTotalsLocked();
}

void CStockSorterDlg::ShowTotalsGrid()
{
    if (m_Totals.IsWindow())
        m_Totals.ShowWindow(m_options.showTotals ? SW_SHOW : SW_HIDE);
    RecalcLayout();
}

double CStockSorterDlg::GetOpenPnlTotal()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    return m_openPnlTotal;
}

void CStockSorterDlg::SyncTotalsScroll(int position)
{
    if (!m_options.showTotals || !m_Totals.IsWindow())
        return;
    // The totals have no scroll bars of their own to offer: they take the main grid's position,
    // and both bars are hidden again afterwards.
    m_Totals.SetScrollPos(SB_HORZ, position);
    m_Totals.ShowScrollBar(SB_HORZ, false);
    m_Totals.ShowScrollBar(SB_VERT, false);
    m_Totals.RedrawAll();
}

// ---- sorting (interface thread) ----

int CStockSorterDlg::CompareRows(const CGridCellBase* first, const CGridCellBase* second) const
{
    // The rule goes by the id in the header cell and not by the column's position, because columns
    // can change places. Symbol, Exchange and kBorrowability are compared as text, Tick by its own
    // flag. Without a sort column the id is 0 and neither applies.
    const CGridCellBase* header = m_nSortColumn >= 0 ? m_Grid.GetCell(0, m_nSortColumn) : nullptr;
    const int id = header ? header->GetColumnId() : 0;
    const bool text = id == kSymbol || id == kExchange || id == kBorrowability;
    return CompareSorterCells(first, second, m_bSortAscending, id == kTick, text);
}

// Works through the marks OnInfo sets when an opening price arrives, with a limit of 15 in the
// unit of now. The callback blinks the Open cell in the pair for a high or a low open and is told
// when a mark is over.
void CStockSorterDlg::AgeOwnMarks(int64_t now)
{
    AgeSorterMarks(m_openHigh, now, 15, [&](const std::string& s, bool over) { BlinkCell(kOpen, s, kOpenHigh, over); });
    AgeSorterMarks(m_openLow, now, 15, [&](const std::string& s, bool over) { BlinkCell(kOpen, s, kOpenLow, over); });
}

// ---- grid messages ----

LRESULT CStockSorterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case GM_COLUMN_RESIZED:
        // The totals column takes the new width first, then the frame does its own part with the
        // same message.
        m_Totals.SetColumnWidth(static_cast<int>(wParam), static_cast<int>(lParam));
        return CSorterGridWindow::WindowProc(message, wParam, lParam);
    case GM_HSCROLLED:
        // Cells coming into view may hold old values, since writes to them were skipped while they
        // were out of sight. The totals then move to the same horizontal position.
        RefreshAllRows();
        SyncTotalsScroll(static_cast<int>(wParam));
        return 0;
    case GM_VSCROLLED:
        RefreshAllRows();
        return 0;
    case GM_HEADER_CLICK: {
        // The rows show every cell again after the sort.
        const LRESULT result = CSorterGridWindow::WindowProc(message, wParam, lParam);
        RefreshAllRows();
        return result;
    }
    case kMsgAutoAdd: {
        // Runs on the interface thread and empties the queue that OnExecution fills. Each symbol
        // is tested again, because the option may have been turned off or the symbol added by hand
        // since it was queued.
        for (const std::string& symbol : m_autoAdds.TakeAll()) {
            if (!m_options.autoAddExecutions || FindRecord(symbol))
                continue;
            CMsgSymbolData data;
            const bool found = SessionMarketData() && SessionMarketData()->GetStockCache() &&
                               SessionMarketData()->GetStockCache()->GetSymbolData(symbol.c_str(), data);
            AddRow(symbol, found ? &data : nullptr, 0, false, true);
            if (!IsLabel(symbol) && SessionMarketData())
                SessionMarketData()->Subscribe(symbol, this, 0, kSubscribeLevel1);
        }
        const std::string dropped =
            m_autoAdds.TakeDropLine("Stock Sorter", "executed symbols not added, the window was busy");
        if (!dropped.empty() && SessionLog())
            SessionLog()->WriteLog(dropped);
        return 0;
    }
    default:
        break;
    }
    return CSorterGridWindow::WindowProc(message, wParam, lParam);
}

// The main grid is opened for editing just for the EditCell call and closed again, so cells are
// edited only where this window starts it. The cell's own read-only mark has to go first, or the
// call would meet a locked cell.
void CStockSorterDlg::BeginEdit(int row, int column)
{
    if (CGridCellBase* cell = m_Grid.GetCell(row, column))
        cell->SetState(cell->GetState() & ~GVIS_READONLY);
    m_Grid.SetEditable(true);
    m_Grid.SetFocusCell(row, column);
    m_Grid.EditCell(row, column);
    m_Grid.SetEditable(false);
}

void CStockSorterDlg::SetCellAlignment(int row, int column, int mode)
{
    CGridCellBase* cell = m_Grid.GetCell(row, column);
    if (!cell)
        return;
    // Mode 1 is centred, 2 is right and anything else left. A tier size is typed with mode 0 and
    // goes back to 2 when its edit ends.
    const UINT align = mode == 1 ? GRID_DT_CENTER : mode == 2 ? GRID_DT_RIGHT : GRID_DT_LEFT;
    cell->SetFormat((cell->GetFormat() & ~GRID_DT_HALIGN_MASK) | align);
}

void CStockSorterDlg::OnGridClick(NMHDR* header, LRESULT* result)
{
    const NM_GRIDVIEW* grid = GridNotice(header, result);
    if (!grid)
        return;
    if (grid->iRow == 0) {
        // The sort column and direction are the frame's (kept by its header click).
        const int c = grid->iColumn;
        // The totals column is brought to the width of the grid's column when the two differ, so
        // the figures stay under their heading.
        if (c >= 0 && m_Grid.GetColumnWidth(c) != m_Totals.GetColumnWidth(c)) {
            m_Totals.SetColumnWidth(c, m_Grid.GetColumnWidth(c));
            RecalcLayout();
        }
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // The click may have sorted the rows, so the numbers in the records are taken anew.
        RenumberLocked();
        return;
    }
    if (grid->iRow < 1)
        return;
    const int symbolColumn = GetColumnPosition(kSymbol);
    const std::string symbol = symbolColumn < 0 ? std::string() : m_Grid.GetItemText(grid->iRow, symbolColumn);
    // A row without a symbol is the entry row. A click in any of its columns opens the Symbol
    // cell, so this test comes before the one for the tier size column.
    if (symbol.empty()) {
        BeginEdit(grid->iRow, std::max(symbolColumn, 0));
        return;
    }
    if (grid->iColumn == GetColumnPosition(kOrderTierSize) && !IsLabel(symbol)) {
        // The typing state gets the cell's present text before the editor opens. Labels never come
        // here: a click on them falls through to LinkRow.
        m_tierTyping.Start(m_Grid.GetItemText(grid->iRow, grid->iColumn));
        SetCellAlignment(grid->iRow, grid->iColumn, 0);
        BeginEdit(grid->iRow, grid->iColumn);
        return;
    }
    LinkRow(grid->iRow);
}

void CStockSorterDlg::OnTotalsClick(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
    // The totals row is there to be read only, so a click leaves neither a selection nor a focus
    // behind.
    m_Totals.ResetSelectedRange();
    m_Totals.SetFocusCell(-1, -1);
}

// Ends two kinds of edit. A tier size is checked, written back and followed by the next symbol's
// cell. Any other text is taken as a symbol or label typed in the entry row: it is put in upper
// case, checked, added and subscribed, and a new entry row is opened.
void CStockSorterDlg::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    const NM_GRIDVIEW* grid = GridNotice(header, result);
    if (!grid || grid->iRow < 1)
        return;
    const int row = grid->iRow;
    const int column = grid->iColumn;
    if (column == GetColumnPosition(kOrderTierSize)) {
        SetCellAlignment(row, column, 2);
        m_tierTyping.Reset();
        std::string refusal;
        // Finish gets the typed text, returns what the cell is to hold and fills refusal when the
        // input is not accepted.
        m_Grid.SetItemText(row, column, m_tierTyping.Finish(m_Grid.GetItemText(row, column), &refusal));
        if (CGridCellBase* cell = m_Grid.GetCell(row, column))
            cell->SetColumnId(kOrderTierSize);
        if (!refusal.empty()) {
            // The cell keeps its size; typing stops on it rather than running on down the list.
            MessageBox(refusal, "Stock Sorter", MB_OK | MB_ICONSTOP);
            return;
        }
        // Editing moves on to the next symbol row's cell (labels passed over), so sizes are typed down
        // the list; after the last symbol row it ends.
        const int symbolColumn = GetColumnPosition(kSymbol);
        // With symbols on rows 3 and 5 and a label on row 4, a size entered on row 3 moves the
        // editor to row 5. Reaching the blank entry row or the end of the grid stops it.
        int next = row + 1;
        while (symbolColumn >= 0 && next < m_Grid.GetRowCount() && IsLabel(m_Grid.GetItemText(next, symbolColumn)))
            ++next;
        if (symbolColumn >= 0 && next < m_Grid.GetRowCount() && !m_Grid.GetItemText(next, symbolColumn).empty()) {
            m_tierTyping.Start(m_Grid.GetItemText(next, column));
            SetCellAlignment(next, column, 0);
            BeginEdit(next, column);
        }
        return;
    }
    std::string text = m_Grid.GetItemText(row, column);
    // The keys of m_rows are matched letter by letter, so lower case input would miss a symbol
    // already listed. The cast to unsigned char is needed because toupper is undefined for
    // negative values.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (text.empty())
        return;
    // A row the symbol list cannot hold would be lost at its next load: refused here, where it is typed.
    if (const std::string fault = stocklist::StockListEntryFault(text, true); !fault.empty()) {
        m_Grid.SetItemText(row, column, "");
        MessageBox(fault, "Stock Sorter", MB_OK | MB_ICONSTOP);
        return;
    }
    if (!IsLabel(text) && FindRecord(text)) {
        // Already listed: the typed text goes.
        m_Grid.SetItemText(row, column, "");
        return;
    }
    CMsgSymbolData data;
    const bool found = !IsLabel(text) && SessionMarketData() && SessionMarketData()->GetStockCache() &&
                       SessionMarketData()->GetStockCache()->GetSymbolData(text.c_str(), data);
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // The entry row takes the symbol; a new entry row goes below it.
        m_Grid.SetItemText(row, column, "");
        DeleteGridRowLocked(row);
        RenumberLocked();
    }
    AddRow(text, found ? &data : nullptr, row, false, true);
    const int symbolColumn = std::max(GetColumnPosition(kSymbol), 0);
    int entry = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        for (int r = 1; r < m_Grid.GetRowCount() && entry < 0; ++r)
            if (m_Grid.GetItemText(r, symbolColumn).empty())
                entry = r;
        // No blank row was found, so one is added at the end; its index is the old row count.
        if (entry < 0) {
            entry = m_Grid.GetRowCount();
            m_Grid.SetRowCount(entry + 1);
        }
    }
    if (!IsLabel(text) && SessionMarketData())
        SessionMarketData()->Subscribe(text, this, 0, kSubscribeLevel1);
    // Typing goes on in the new entry row, so symbols are typed one after another.
    BeginEdit(entry, symbolColumn);
}

void CStockSorterDlg::OnEditNoChange(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(header);
    // An edit that changed nothing still switched the cell to left alignment, so it is set back to
    // the right here.
    if (grid && grid->iColumn == GetColumnPosition(kOrderTierSize))
        SetCellAlignment(grid->iRow, grid->iColumn, 2);
    m_tierTyping.Reset();
}

// ---- keys ----

namespace {

bool IsRowCommandOfLevel2(int command)
{
    // The range test relies on the cover and add commands standing together in the enum, from
    // CMD_COVER_25_PCT to CMD_ADD_CUSTOM. A command put between them would be taken as a row
    // command too.
    return command == CMD_CANCEL_SYMBOL_ORDERS || command == CMD_CANCEL_SYMBOL_BUY_ORDERS ||
           command == CMD_CANCEL_SYMBOL_SELL_ORDERS || (command >= CMD_COVER_25_PCT && command <= CMD_ADD_CUSTOM);
}

}  // namespace

// Tells which command a key has in this window, in the order OnKey uses: a binding in the sorter's
// own context comes before one for Level 2. If the sorter has bound the key, CMD_UNASSIGNED is
// returned even when Level 2 has a row command on it, so the two are not mixed up. The frame's
// answer is taken before either.
COMMAND_TYPE CStockSorterDlg::OwnKeyCommand(std::uint16_t keyCode, std::uint16_t mask) const
{
    if (const COMMAND_TYPE own = CGridWindow::OwnKeyCommand(keyCode, mask); own != CMD_UNASSIGNED)
        return own;
    // The key code goes into the high word, because WindowKeyCommand is given key data and not a
    // bare code.
    const UINT keyData = static_cast<UINT>(keyCode) << 16;
    if (WindowKeyCommand(SessionSettings(), keyData, mask, KEY_CONTEXT_STOCK_SORTER) != 0)
        return CMD_UNASSIGNED;
    const int level2 = WindowKeyCommand(SessionSettings(), keyData, mask, KEY_CONTEXT_LEVEL2);
    return IsRowCommandOfLevel2(level2) ? static_cast<COMMAND_TYPE>(level2) : CMD_UNASSIGNED;
}

// Looks the key up in the sorter's context and, only if nothing is bound there, among the row
// commands of Level 2. Returns 1 when a command was carried out. A key with no command goes to
// MoveSelectionAndLink and returns 0.
int CStockSorterDlg::OnKey(UINT key, UINT keyData, UINT modifiers)
{
    int command = WindowKeyCommand(SessionSettings(), keyData, modifiers, KEY_CONTEXT_STOCK_SORTER);
    if (command == 0) {
        const int level2 = WindowKeyCommand(SessionSettings(), keyData, modifiers, KEY_CONTEXT_LEVEL2);
        if (IsRowCommandOfLevel2(level2))
            command = level2;
    }
    auto log = [&](const char* name) {
        if (SessionLog())
            SessionLog()->WriteLog(std::string("***** Personal Stock Sorter -> <") + name + "> Key Pressed");
    };
    switch (command) {
    case CMD_CANCEL_SYMBOL_ORDERS:
        log("Cancel Symbol Orders");
        // The first argument picks the side: 0 for both, 1 for buy orders, 2 for sell orders.
        CancelAllOrders(0, true);
        return 1;
    case CMD_CANCEL_SYMBOL_BUY_ORDERS:
        log("Cancel Symbol Buy Orders");
        CancelAllOrders(1, true);
        return 1;
    case CMD_CANCEL_SYMBOL_SELL_ORDERS:
        log("Cancel Symbol Sell Orders");
        CancelAllOrders(2, true);
        return 1;
    case CMD_ADD_STOCK_SORTER_SYMBOL:
        StartSymbolEntry();
        return 1;
    case CMD_DELETE_STOCK_SORTER_SYMBOL:
        OnDeleteSymbol();
        return 1;
    case CMD_COVER_25_PCT: case CMD_COVER_50_PCT: case CMD_COVER_75_PCT: case CMD_COVER_100_PCT:
        // The distance from the first command gives the step: 1 for 25 percent up to 4 for 100, so
        // CMD_COVER_75_PCT gives 3. The four values must follow one another in the enum. Custom
        // sizes pass 0; the second argument is true for cover and false for add.
        CoverOrAdd(command - CMD_COVER_25_PCT + 1, true);
        return 1;
    case CMD_COVER_CUSTOM:
        CoverOrAdd(0, true);
        return 1;
    case CMD_ADD_25_PCT: case CMD_ADD_50_PCT: case CMD_ADD_75_PCT: case CMD_ADD_100_PCT:
        CoverOrAdd(command - CMD_ADD_25_PCT + 1, false);
        return 1;
    case CMD_ADD_CUSTOM:
        CoverOrAdd(0, false);
        return 1;
    case CMD_SELECT_ALL_SYMBOLS_IN_STOCK_SORTER:
        OnSelectAllSymbols();
        return 1;
    case 0:
        break;
    default:
        // The key has a command this window does not carry out. It must not move the selection as
        // well, so the call below is passed by.
        return 0;
    }
    MoveSelectionAndLink(key);
    return 0;
}

BOOL CStockSorterDlg::PreTranslateMessage(MSG* msg)
{
    // The last test matters when the column is not in the layout: its position and the focus
    // column are then both negative and would compare as equal.
    if (msg && msg->message == WM_CHAR && m_Grid.IsWindow() &&
        m_Grid.GetFocusCell().col == GetColumnPosition(kOrderTierSize) && m_Grid.GetFocusCell().col >= 0) {
        // 13 is Enter and 27 is Escape. Both end the edit, so the cell goes back to right
        // alignment.
        if (msg->wParam == 13 || msg->wParam == 27)
            SetCellAlignment(m_Grid.GetFocusCell().row, m_Grid.GetFocusCell().col, 2);
        if (!m_tierTyping.OnChar(static_cast<uint32_t>(msg->wParam)))
            return TRUE;  // swallowed
    }
    return CGridWindow::PreTranslateMessage(msg);
}

// ---- options ----

// The bold header font, the totals row in it, and the grid's font into the settings record.
void CStockSorterDlg::ApplyFonts()
{
    ApplyHeaderFont();
    LOGFONT bold = m_Grid.GetGridFont();
    // Stored before the weight is changed below. Otherwise the bold of the totals row would be
    // saved as the grid's font.
    m_pSettings->font = bold;
    bold.lfWeight = 700;
    CFont totals;
    totals.CreateFontIndirect(&bold);
    m_Totals.SetFont(&totals);
}

void CStockSorterDlg::FontChanged(const LOGFONT* chosen)
{
    // A null font means that none was chosen, and the row heights stay.
    if (chosen)
        SetRowHeights(*chosen);
    RecalcLayout();
}

void CStockSorterDlg::SetRowHeights(const LOGFONT& font)
{
    ApplySorterRowHeights(m_Grid, font.lfHeight, m_options.narrowRows, m_bHeaderHidden);
    const ROW_HEIGHTS heights = RowHeights(font.lfHeight);
    // Without a usable height the totals row keeps the one it has.
    if (heights.normal > 0) {
        m_Totals.SetRowHeights(0, 0, heights.normal);
        m_Totals.SetDefCellHeight(heights.normal);
    }
    ApplySorterCellFormat(m_Totals, m_options.narrowRows);
}

void CStockSorterDlg::OnSortOnHeaderClick()
{
    CGridWindow::OnSortOnHeaderClick();
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // A real-time sort cannot go on without the header sort, so both copies of the option go off
    // with it. OnRealTimeSort keeps the same rule from its side by turning the header sort on.
    if (!m_bHeaderSort) {
        m_options.realTimeSort = false;
        m_bRealTimeSort = false;
    }
    RenumberLocked();
}

void CStockSorterDlg::OnRealTimeSort()
{
    m_options.realTimeSort = !m_options.realTimeSort;
    m_bRealTimeSort = m_options.realTimeSort;
    if (m_options.realTimeSort && !m_bHeaderSort)
        m_bHeaderSort = true;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    RenumberLocked();
}

void CStockSorterDlg::OnHighlightRow()
{
    FlipLocked(m_options.highlightRow);
    if (m_options.highlightRow) {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        ApplyRowHighlightLocked();
    } else {
        // Goes through the full recolouring, because the highlight has put the colours of Last on
        // the other cells of the row.
        ApplyColorSettings(GetSettingsSection(1));
        // The recolouring goes by each cell's background, which the highlight replaced: the rows are
        // written again so every value shows its own colours (a gain is not left in the loss colours).
        RefreshAllRows();
    }
}

void CStockSorterDlg::OnNarrowRows()
{
    m_options.narrowRows = !m_options.narrowRows;
    // The font stays the same; the heights are worked out again because the option has changed.
    SetRowHeights(m_pSettings->font);
    RecalcLayout();
}

void CStockSorterDlg::OnShowScrollBars()
{
    m_options.showScrollBars = !m_options.showScrollBars;
    m_Grid.ShowScrollBar(SB_HORZ, m_options.showScrollBars);
    m_Grid.ShowScrollBar(SB_VERT, m_options.showScrollBars);
    RecalcLayout();
}

void CStockSorterDlg::OnLastVolX100()
{
    // The option must be flipped before RescaleLastVol, which reads the new value to know the
    // direction.
    FlipLocked(m_options.lastVolX100);
    RescaleLastVol();
}

void CStockSorterDlg::RescaleLastVol()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const int symbolColumn = GetColumnPosition(kSymbol);
    const int column = GetColumnPosition(kLastVol);
    if (symbolColumn < 0 || column < 0)
        return;
    for (int r = 1; r <= m_Grid.GetRowCount() - 2; ++r) {
        CGridCellBase* cell = m_Grid.GetCell(r, column);
        if (!cell || cell->IsEmpty())
            continue;
        // Works on the text shown and needs no new print: 3 becomes 300 when the option goes on,
        // and 300 becomes 3 when it goes off. Rows without a value, such as labels, were passed
        // over above.
        const long v = std::atol(cell->GetText().c_str());
        cell->SetText(std::to_string(m_options.lastVolX100 ? v * 100 : v / 100));
        m_Grid.RedrawCell(r, column);
    }
}

void CStockSorterDlg::OnShowTotals()
{
    FlipLocked(m_options.showTotals);
    // Has to follow the flip, since ApplyTotalsLocked writes nothing while the option is off.
    // Cells that went stale while hidden are written before the grid is shown.
    RefreshTotals();
    ShowTotalsGrid();
}

void CStockSorterDlg::OnShowCommodityList()
{
    // Flipped even when commodities are not enabled. OnInitDialog sets the opposite value and
    // counts on this flip, so a stored 1 becomes true, then false, and is saved as 1 again.
    m_options.showCommodityList = !m_options.showCommodityList;
    if (!m_bCommodityEnabled)
        return;
    const int show = m_options.showCommodityList ? SW_SHOW : SW_HIDE;
    if (m_Tree.IsWindow())
        m_Tree.ShowWindow(show);
    if (m_Splitter.IsWindow())
        m_Splitter.ShowWindow(show);
    RecalcLayout();
}

void CStockSorterDlg::OnCommodityTreeSelChanging(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    if (m_bCommodityEnabled)
        m_commodityTree.OnSelChanging(header, result);
}

void CStockSorterDlg::OnCommodityTreeCustomDraw(NMHDR* header, LRESULT* result)
{
    m_commodityTree.OnCustomDraw(header, result);
}

void CStockSorterDlg::OnAddCommodity()
{
    std::string contract, option, root, symbol;
    // Nothing is added unless the tree is in use, gives a target and that target makes a symbol.
    // The tests run from left to right, so the symbol is built only from a target that was found.
    if (!m_bCommodityEnabled || !m_options.showCommodityList ||
        !m_commodityTree.GetAddTarget(contract, option, root) || !BuildCommoditySymbol(contract, option, root.c_str(), symbol))
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        if (!IsLabel(symbol) && FindRecord(symbol))
            return;
    }
    // As in OnAddSymbol, 0 appends and a selection puts the new row at its first row.
    const int at = m_Grid.GetSelectedCount() > 0 ? std::max(0, m_Grid.GetSelectedCellRange().GetMinRow()) : 0;
    CMsgSymbolData data;
    const bool found = !IsLabel(symbol) && SessionMarketData() && SessionMarketData()->GetStockCache() &&
                       SessionMarketData()->GetStockCache()->GetSymbolData(symbol.c_str(), data);
    AddRow(symbol, found ? &data : nullptr, at, false, true);
    if (!IsLabel(symbol) && SessionMarketData())
        SessionMarketData()->Subscribe(symbol, this, 0, kSubscribeLevel1);
}

// ---- layout ----

void CStockSorterDlg::OnSize(UINT type, int cx, int cy)
{
    // The grids, the tree and the splitter are laid out here, not by the frame's stretch of the grid.
    CBaseDlg::OnSize(type, cx, cy);
    // A minimized window has no useful size; laying out for it would shrink the grids to nothing.
    if (type == SIZE_MINIMIZED || !m_Grid.IsWindow())
        return;
    const int totalsHeight = TotalsGridHeight(m_pSettings->font.lfHeight, m_options.showTotals);
    int left = 0;
    const bool treeShown = m_bCommodityEnabled && m_options.showCommodityList && m_Tree.IsWindow();
    if (treeShown) {
        RECT tree{};
        m_Tree.GetWindowRect(&tree);
        ScreenToClient(&tree);
        // The tree keeps its place and width and just reaches down to the new bottom edge. What
        // LaySplitter returns is used as the left edge of both grids.
        m_Tree.SetWindowPos(nullptr, tree.left, tree.top, tree.right - tree.left, std::max(0, cy - tree.top),
                            SWP_NOZORDER | SWP_NOREDRAW);
        left = LaySplitter(tree.right, cy);
        // The window can be made no narrower than the tree and splitter plus two scroll bar widths
        // for the grid.
        SetMinTrackSize(*this, left + 2 * GetSystemMetrics(SM_CXVSCROLL), 0);
    }
    RECT grid{};
    m_Grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    const int top = grid.top;
    // The grid keeps its top and gives up the height of the totals: a client height of 400, a top
    // of 30 and totals of 20 leave 350. max stops a small window from producing a negative size.
    m_Grid.SetWindowPos(nullptr, left, top, std::max(0, cx - left), std::max(0, cy - top - totalsHeight),
                        SWP_NOZORDER | SWP_NOREDRAW);
    if (m_options.showTotals && m_Totals.IsWindow()) {
        m_Totals.SetWindowPos(nullptr, left, cy - totalsHeight, std::max(0, cx - left), totalsHeight,
                              SWP_NOZORDER | SWP_NOREDRAW);
        // The totals are set to the grid's present scroll position, so the columns stay in line
        // after the resize.
        SyncTotalsScroll(m_Grid.GetScrollPos(SB_HORZ));
    }
    Invalidate();
}

void CStockSorterDlg::PlaceRightOfSplitter(int x)
{
    PlaceRightOf(m_Grid, x);
    // Both grids move together, or the totals would no longer stand under their columns during a
    // drag.
    if (m_Totals.IsWindow())
        PlaceRightOf(m_Totals, x);
}

void CStockSorterDlg::OnMouseMove(UINT flags, POINT point)
{
    if (m_bCommodityEnabled && m_options.showCommodityList) {
        RECT grid{};
        m_Grid.GetWindowRect(&grid);
        ScreenToClient(&grid);
        // The pointer counts as near the splitter up to one splitter width past the grid's left
        // edge: with the grid at 200 and a splitter of 4, up to x = 204. This is worked out at
        // each move because dragging shifts the grid.
        const int limit = grid.left + (m_rcSplitter.right - m_rcSplitter.left);
        if (point.x > limit) {
            m_bOverSplitter = false;
        } else {
            m_bOverSplitter = Inside(m_rcSplitter, point);
            if (m_bOverSplitter)
                SetCursor(IDC_SIZEWE);
        }
        if (m_bDragging && point.x <= limit)
            MoveSplitter(m_Tree, point.x);
    }
    CGridWindow::OnMouseMove(flags, point);
}

void CStockSorterDlg::OnLButtonDown(UINT flags, POINT point)
{
    if (m_bCommodityEnabled && m_options.showCommodityList) {
        RECT grid{};
        m_Grid.GetWindowRect(&grid);
        ScreenToClient(&grid);
        const int limit = grid.left + (m_rcSplitter.right - m_rcSplitter.left);
        // The drag needs m_bOverSplitter from the last mouse move as well as the point itself. The
        // frame does not see a press that starts a drag.
        if (point.x <= limit && m_bOverSplitter && Inside(m_rcSplitter, point)) {
            BeginSplitterDrag();
            return;
        }
        // A press elsewhere ends a drag whose button release never came.
        m_bDragging = false;
    }
    CGridWindow::OnLButtonDown(flags, point);
}

void CStockSorterDlg::OnLButtonUp(UINT flags, POINT point)
{
    if (m_bCommodityEnabled && m_options.showCommodityList && m_bDragging) {
        // Cleared so that the next drag waits for a mouse move to find the splitter again at its
        // new place.
        m_bOverSplitter = false;
        EndSplitterDrag();
    }
    CGridWindow::OnLButtonUp(flags, point);
}

// ---- context menu ----

void CStockSorterDlg::OnContextMenu(CWnd* wnd, POINT point)
{
    // A point of -1, -1 means the menu was asked for from the keyboard, so it cannot choose the
    // tree and the grid's menu is used. The point is in screen coordinates, as is the tree's
    // rectangle, so neither is converted here.
    if (m_bCommodityEnabled && m_options.showCommodityList && m_Tree.IsWindow() && (point.x != -1 || point.y != -1)) {
        RECT tree{};
        m_Tree.GetWindowRect(&tree);
        if (Inside(tree, point)) {
            CMenu commodity;  // 474 over the tree
            if (commodity.LoadMenu(474))
                if (CMenu* popup = commodity.GetSubMenu(0))
                    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
            return;
        }
    }
    // Menu 282 with the frame's link images and check marks, and the sorter's own below.
    CGridWindow::OnContextMenu(wnd, point);
}

void CStockSorterDlg::PrepareMenu(CMenu& popup)
{
    const int custom = SessionSettings() && SessionSettings()->GetSettings()
                           ? SessionSettings()->GetSettings()->orderDefaults.defaultCustomCoverSize
                           : 0;
    // With a custom size set, both CUSTOM entries show it and keep their ids, so the handlers need
    // not change. At 0 there is no size to trade and both are greyed.
    if (custom != 0) {
        popup.ModifyMenu(33242, MF_BYCOMMAND | MF_STRING, 33242, "Cover &CUSTOM - " + std::to_string(custom));
        popup.ModifyMenu(33261, MF_BYCOMMAND | MF_STRING, 33261, "Add CUSTOM - " + std::to_string(custom));
    } else {
        popup.EnableMenuItem(33242, MF_BYCOMMAND | MF_GRAYED);
        popup.EnableMenuItem(33261, MF_BYCOMMAND | MF_GRAYED);
    }
    if (!m_bCommodityEnabled)
        popup.EnableMenuItem(33396, MF_BYCOMMAND | MF_GRAYED);
    // Writes both states, checked and unchecked, so that an option turned off does not keep an old
    // mark.
    auto check = [&](UINT id, bool on) { popup.CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    check(32994, m_options.realTimeSort);
    check(33023, m_options.bringMMToFront);
    check(33195, m_options.highlightRow);
    check(33243, m_options.flashLastPrint);
    check(33244, m_options.narrowRows);
    check(33245, m_options.showScrollBars);
    check(33279, m_options.lastVolX100);
    check(33300, m_options.lastColorFollowTick);
    check(32907, m_options.autoAdd);
    check(33110, m_options.autoAddExecutions);
    check(33291, m_options.showTotals);
    check(33396, m_options.showCommodityList);
}

// ---- destruction ----

void CStockSorterDlg::OnDestroy()
{
    if (m_loadGoing) {
        // The options a list going in held back are saved as the trader set them.
        m_options.realTimeSort = m_loadGoing->realTimeSort;
        m_bRealTimeSort = m_loadGoing->realTimeSort;
        m_loadGoing.reset();
    }
    // A list still going in is not the trader's yet: the one before it is saved.
    SaveOrderTierSizes();  // read from the rows before they go
    // Read while the rows are still there, and after SaveOrderTierSizes, which looks at
    // m_listBeforeLoad to choose between the sizes from before the load and those in the grid. The
    // reset below would make that choice wrong if it came first.
    const std::vector<std::string> list = m_listBeforeLoad ? std::move(*m_listBeforeLoad) : ListedTexts();
    m_listBeforeLoad.reset();
    m_tierSizesBeforeLoad.clear();
    {
        // Cleared under the lock because the network thread may still be in a handler. Once the
        // records are gone, FindRecord returns null and quotes, prints and positions are ignored.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_rows.clear();
        m_newHigh.clear();
        m_newLow.clear();
        m_openHigh.clear();
        m_openLow.clear();
    }
    // Saved to the place SubscribeSymbols reads from: the profile's list or the window's own.
    if (m_bUsesProfileList) {
        if (SessionSettings() && SessionSettings()->GetSettings())
            SessionSettings()->GetSettings()->layout.trading.stockSorterList.assign(list.begin(), list.end());
    } else {
        m_pSettings->symbolList.assign(list.begin(), list.end());
    }
    // The frame writes the place, the layout, sections 2 to 15 and Always on Top, and closes the
    // columns picker; the hooks below add the rest.
    CGridWindow::OnDestroy();
}

void CStockSorterDlg::SaveWindowOptions()
{
    std::string caption;
    GetCaption(caption);
    SetField(m_pSettings->symbol, caption);
    KillTimer(kFastTimer);
    m_pSettings->autoAddSymbols = m_options.autoAdd ? 1 : 0;
    m_pSettings->autoAddExecSymbols = m_options.autoAddExecutions ? 1 : 0;
    m_pSettings->showSmallTicket = m_options.showTotals ? 1 : 0;
    // Stored the other way round, 0 for a shown tree; OnInitDialog undoes this with its flip.
    m_pSettings->showLevel2Headers = m_options.showCommodityList ? 0 : 1;
}

void CStockSorterDlg::DestroyChildDialogs()
{
    if (m_pColorsDlg) {
        // The colours dialog frees itself when its window goes.
        CStockSorterColors* colors = m_pColorsDlg;
        // Cleared before the window is destroyed, because the dialog calls ForgetColorsDialog and
        // deletes itself during DestroyWindow. The local copy must not be used after that call.
        m_pColorsDlg = nullptr;
        colors->DestroyWindow();
    }
}

// ---- state for tests ----

int CStockSorterDlg::FindSymbolRow(const std::string& symbol)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    return m_Grid.FindRowByText(symbol, GetColumnPosition(kSymbol), 1);
}

size_t CStockSorterDlg::RecordCount()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    return m_rows.size();
}
