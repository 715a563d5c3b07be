/*
 * Runs the commodity sorter: a tree to pick contracts from, a splitter, and a grid with a row per
 * symbol. Adding from the tree makes a row and a record in m_rows, then requests quotes; each
 * quote finds its record by symbol, updates it and writes the cells. Quotes arrive on the network
 * thread while rows change on the interface thread, so the records, high and low marks and colours
 * are guarded by the window's recursive lock. Records remember their grid row, so inserting or
 * deleting rows must be followed by RenumberLocked.
 */
#include "windows/sorters/CCommoditySorterDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include "hotkeys/CommandType.h"
#include "platform/core/CSingleLock.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/TrackSize.h"
#include "protocol/CommodityList.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/CColorMap.h"
#include "settings/ProfileSettings.h"
#include "windows/common/ContextMenuPoint.h"
#include "windows/common/FullHeightKey.h"
#include "windows/common/model/SettingsSections.h"
#include "windows/sorters/SorterCells.h"
#include "windows/sorters/model/StockSorterText.h"

using namespace commoditysorter;
using stocksorter::kDownTick;
using stocksorter::kNewHigh;
using stocksorter::kNewLow;
using stocksorter::kRegular;
using stocksorter::kSelection;
using stocksorter::kUpTick;

namespace {

constexpr UINT kMenuId = 474;
constexpr UINT kAddCommodity = 33393;
constexpr UINT kDeleteRows = 33392;

// The shared cells of the frame (CSorterGridWindow) carry the stock sorter's ids.
static_assert(int{kSymbol} == int{stocksorter::kSymbol} && int{kLast} == int{stocksorter::kLast} &&
              int{kHigh} == int{stocksorter::kHigh} && int{kLow} == int{stocksorter::kLow});

GRID_WINDOW_TRAITS Traits()
{
    // Each column's index is also its id, so kColumnNames must stay in the order of the column
    // ids.
    return CSorterGridWindow::SorterTraits(
        CSorterGridWindow::SorterColumns<kColumnCount>([](int c) { return GRID_COLUMN{kColumnNames[c], c}; }),
        kColumnCount, kMenuId, "Commodity Sorter", KEY_CONTEXT_COMMODITY_SORTER);
}

}  // namespace

// The frame is constructed before m_tree, so the tree can take the window's lock here. The colours
// start as the stock sorter's defaults and stay so until ApplyColorSettings gets a text.
CCommoditySorterDlg::CCommoditySorterDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CSorterGridWindow(session, settings, Traits()), m_tree(*this, WindowLock())
{
    m_colors = stocksorter::DefaultColors(GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT));
}

CCommoditySorterDlg::~CCommoditySorterDlg() = default;

const CMessageMap* CCommoditySorterDlg::GetMessageMap() const
{
    // Built once, on the first call, on top of the frame's map, and then shared by every window of
    // this class.
    static const CMessageMap map = CMessageMap(CGridWindow::GetMessageMap())
                                       .OnNotify(NM_CLICK, kGridId, &CCommoditySorterDlg::OnGridClick)
                                       .OnNotify(NM_DBLCLK, kGridId, &CCommoditySorterDlg::OnGridNothing)
                                       .OnNotify(GVN_ENDLABELEDIT, kGridId, &CCommoditySorterDlg::OnGridEndEdit)
                                       .OnNotify(GVN_EDITNOCHANGE, kGridId, &CCommoditySorterDlg::OnGridNothing)
                                       .OnNotify(TVN_SELCHANGING, kTreeId, &CCommoditySorterDlg::OnTreeSelChanging)
                                       .OnNotify(NM_CUSTOMDRAW, kTreeId, &CCommoditySorterDlg::OnTreeCustomDraw)
                                       .OnCommand(kAddCommodity, &CCommoditySorterDlg::OnAddCommodity)
                                       .OnCommand(kDeleteRows, &CCommoditySorterDlg::OnDeleteRows);
    return &map;
}

// ---- set-up ----

BOOL CCommoditySorterDlg::OnInitDialog()
{
    CGridWindow::OnInitDialog();
    // Without a sort column there is nothing to keep sorted, so sorting in real time is switched
    // off.
    if (m_nSortColumn < 0)
        m_options.realTimeSort = false;
    m_bRepaintPending = true;
    SetTimer(kFastTimer, 300);
    // These three settings are only carried: they are copied here and written back unchanged by
    // SaveWindowOptions.
    m_carried[0] = m_pSettings->autoAddSymbols;
    m_carried[1] = m_pSettings->autoAddExecSymbols;
    m_carried[2] = m_pSettings->showSmallTicket;

    ApplySorterRowHeights(m_Grid, m_pSettings->font.lfHeight, m_options.narrowRows, m_bHeaderHidden);
    m_Grid.ShowScrollBar(SB_HORZ, m_options.showScrollBars);
    m_Grid.ShowScrollBar(SB_VERT, m_options.showScrollBars);
    // Row 1 is the first below the header. The position is negative when the Symbol column is not
    // in the grid, hence the lower limit of 0.
    m_Grid.SetFocusCell(1, std::max(GetColumnPosition(kSymbol), 0));
    m_tree.Ctrl().SetBkColor(m_Grid.GetGridBkColor());
    RecalcLayout();

    // Sent last, once the controls are laid out, because the answer arrives through OnMessage and
    // fills the tree.
    m_tree.RequestRoots();
    return TRUE;
}

void CCommoditySorterDlg::InitOwnControls()
{
    m_tree.Ctrl().SubclassDlgItem(kTreeId, this);
    m_Splitter.SubclassDlgItem(kSplitterId, this);
    // The settings' symbol field holds this window's caption; SaveWindowOptions writes it back
    // there.
    if (m_pSettings->symbol[0])
        SetCaption(std::string(FieldText(m_pSettings->symbol)));
    // A height of 0 means that no font is stored, and the tree then keeps its own.
    if (m_pSettings->font.lfHeight != 0) {
        CFont font;
        font.CreateFontIndirect(&m_pSettings->font);
        m_tree.Ctrl().SetFont(&font);
        m_tree.SetItemFont(m_pSettings->font);
    }
    if (m_Splitter.IsWindow()) {
        m_Splitter.GetWindowRect(&m_rcSplitter);
        // Kept in client coordinates, because the mouse handlers compare it with client points.
        ScreenToClient(&m_rcSplitter);
    }
    // Two 16 x 13 arrows for the Tick column: 0 up, 1 down; white is transparent.
    if (m_images.LoadBitmap(324))
        m_Grid.SetImageStrip(&m_images, 16, RGB(255, 255, 255));
}

// ---- settings text: sections 2 to 15 are the sorters' ----

CCommoditySorterDlg::OPTIONS CCommoditySorterDlg::GetOptions() const
{
    OPTIONS out = m_options;
    // The frame holds some of the options itself, so its values are laid over the copy of this
    // window's own.
    CopyFrameOptions(out);
    return out;
}

std::string CCommoditySorterDlg::FormatColorSettings() const { return stocksorter::FormatColors(m_colors); }

void CCommoditySorterDlg::ApplyColorSettings(const std::string& text)
{
    // An empty text keeps the present colours, but the section below is rewritten in either case.
    if (!text.empty()) {
        // A quote may be reading m_colors on the network thread at this moment.
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        m_colors = stocksorter::ParseColors(text, GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT));
        ApplyDefaultCellColors();
    }
    ReplaceSettingsSection(FormatColorSettings(), 1);
}

// ---- messages (network thread) ----

bool CCommoditySorterDlg::AcceptsMessage(int32_t type)
{
    // Accepting a type does not mean using it: OnMessage acts on the two commodity types and lets
    // the others pass without effect.
    return type == M_LEVEL1 || type == M_LEVEL2 || type == M_COMMODITY_RESPONSE || type == M_COMMODITY_DATA ||
           type == 131;
}

void CCommoditySorterDlg::OnMessage(const CMessage* message)
{
    if (!message)
        return;
    if (message->type == M_COMMODITY_RESPONSE) {
        m_tree.OnResponse(message);
    } else if (message->type == M_COMMODITY_DATA) {
        CMsgCommodityQuote quote;
        // A message that cannot be read as a quote is dropped, so the cells never see a
        // half-filled one.
        if (ReadCommodityQuote(message, quote))
            OnCommodityQuote(quote);
    }
}

int CCommoditySorterDlg::ContainsSymbol(const std::string& symbol)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // Looks at records only, so a symbol typed into the entry row, which gets none, answers 0.
    return m_rows.count(symbol) ? 1 : 0;
}

void CCommoditySorterDlg::OnCommodityQuote(const CMsgCommodityQuote& quote)
{
    std::string symbol;
    // The symbol is composed from the quote's parts, and OnAddCommodity composes its key with a
    // function of the same name, so the two meet in m_rows.
    if (!CommoditySymbol(quote, symbol))
        return;
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const auto it = m_rows.find(symbol);
    if (it == m_rows.end())
        return;
    // The reference stays valid because deleting a record needs the lock held here.
    CCommoditySorterListItem& r = *it->second;
    const int row = r.row;
    const int d = Decimals();
    const COLORREF regularText = m_colors.Text(kRegular);
    const COLORREF regularBack = m_colors.Back(kRegular);
    SetCell(kBid, symbol, stocksorter::PriceText(quote.bid, d), regularText, regularBack, row, false);
    SetCell(kAsk, symbol, stocksorter::PriceText(quote.ask, d), regularText, regularBack, row, false);
    UpdatePair(kBidSize, symbol, stocksorter::WholeText(quote.bidSize), row);
    UpdatePair(kAskSize, symbol, stocksorter::WholeText(quote.askSize), row);
    UpdatePair(kBidAskSize, symbol, BidAskSizeText(quote.bidSize, quote.askSize), row);
    // The old direction must be read from the Tick cell before UpdateTick overwrites it.
    // ApplyQuote must also run before the lines below, which show the last price, volume, high and
    // low from the updated record.
    const QUOTE_STEP step = ApplyQuote(r, quote, GetTickDirection(row));
    UpdatePair(kLastVol, symbol, stocksorter::WholeText(r.lastVolume), row);
    UpdatePair(kVolume, symbol, stocksorter::WholeText(quote.volume), row);
    UpdateTick(symbol, step.direction, row);
    UpdateLast(symbol, r.last, r.bid, r.ask, step.direction, row);
    const int64_t now = Now();
    if (step.newHigh) {
        UpdatePair(kHigh, symbol, stocksorter::PriceText(r.high, d), row);
        // Stores the time of the mark per symbol, so another new high simply restarts it.
        m_newHigh[symbol] = now;
    }
    if (step.newLow) {
        UpdatePair(kLow, symbol, stocksorter::PriceText(r.low, d), row);
        m_newLow[symbol] = now;
    }
}

// ---- cells (under the window's lock) ----

bool CCommoditySorterDlg::RecordRow(const std::string& symbol, int& row)
{
    // Without a record the answer is false and row keeps the value the caller gave it.
    const auto it = m_rows.find(symbol);
    if (it == m_rows.end())
        return false;
    row = it->second->row;
    return true;
}

// Writes one cell, and is the common path for the texts a quote changes. The row passed in helps
// to find the cell, and the symbol says whose cell it must be.
void CCommoditySorterDlg::SetCell(int columnId, const std::string& symbol, const std::string& text,
                                  COLORREF textColor, COLORREF back, int row, bool force)
{
    const SORTER_CELL ref = FindSymbolCell(columnId, symbol, row);
    // No cell, for instance because the column is not shown, means there is nothing to write.
    if (!ref.cell)
        return;
    SORTER_WRITE how;
    how.columnId = columnId;
    how.force = force;
    // The Tick cell shows an image and its text stays empty, so its text cannot tell whether it
    // changed. For the same reason it is left out of the row highlight.
    how.alwaysWrite = columnId == kTick;
    how.highlight = m_options.highlightRow && columnId != kTick;
    how.needHighlight = true;
    if (how.highlight)
        how.highlightFrom = FindSymbolCell(kLast, symbol, row).cell;
    WriteSorterCell(m_Grid, ref, how, symbol, text, textColor, back);
}

void CCommoditySorterDlg::UpdatePair(int columnId, const std::string& symbol, const std::string& text, int row)
{
    SetCell(columnId, symbol, text, m_colors.Text(kRegular), m_colors.Back(kRegular), row, false);
}

void CCommoditySorterDlg::UpdateLast(const std::string& symbol, float last, float bid, float ask, int direction,
                                     int row)
{
    // Either option makes the tick direction count towards the colour; with both off the choice
    // rests on the rest of the arguments.
    const int item = stocksorter::LastItem(last, bid, ask, direction,
                                           m_options.flashLastPrint || m_options.lastColorFollowTick);
    COLORREF fg = m_colors.Text(item);
    COLORREF bk = m_colors.Back(item);
    if (m_options.flashLastPrint) {
        const SORTER_CELL ref = FindSymbolCell(kLast, symbol, row);
        // With the Last cell absent, the regular background stands in for the current one.
        const COLORREF current = ref.cell ? ref.cell->GetBackClr() : m_colors.Back(kRegular);
        // On a flash the symbol is queued by direction and the cell is written in regular colours
        // for now. Otherwise it takes the colours of its item at once.
        if (LastFlashes(true, item == kUpTick || item == kDownTick, bk, current)) {
            (item == kDownTick ? m_downFlash : m_upFlash).Push(symbol);
            fg = m_colors.Text(kRegular);
            bk = m_colors.Back(kRegular);
        }
    }
    SetCell(kLast, symbol, stocksorter::PriceText(last, Decimals()), fg, bk, row, m_options.flashLastPrint);
    // Runs after the flash decision, so the row gets the same colours as the Last cell. The search
    // starts at row 1 and a result of 0 or less is ignored, which keeps the header out.
    if (m_options.highlightRow) {
        const int found = m_Grid.FindRowByText(symbol, GetColumnPosition(kSymbol), 1);
        if (found > 0)
            HighlightSorterRow(m_Grid, found, kColumnCount, GetColumnPosition(kTick), fg, bk);
    }
}

void CCommoditySorterDlg::UpdateTick(const std::string& symbol, int direction, int row)
{
    SetCell(kTick, symbol, std::string(), m_colors.Text(kRegular), m_colors.Back(kRegular), row, false);
    const SORTER_CELL ref = FindSymbolCell(kTick, symbol, row);
    if (!ref.cell)
        return;
    {
        // The grid's lock covers only the image change and is released before the redraw.
        CSingleLock grid(m_Grid.GetLock());
        // Direction 1 shows image 0, and every other direction shows image 1. GetTickDirection
        // reads them back as 1 and 2, so the image itself is the memory of the last direction.
        ref.cell->SetImage(direction == 1 ? 0 : 1);
    }
    m_Grid.RedrawCell(ref.row, ref.column);
}

int CCommoditySorterDlg::GetTickDirection(int row)
{
    const int column = GetColumnPosition(kTick);
    if (column < 0 || row < 0)
        return 0;
    const CGridCellBase* cell = m_Grid.GetCell(row, column);
    if (!cell)
        return 0;
    return cell->GetImage() != 0 ? 2 : 1;
}

// ---- rows ----

void CCommoditySorterDlg::AddRow(const std::string& symbol, int atRow, bool repaint)
{
    // Adds a row for a symbol, at the end for atRow of 0 or less and otherwise above the row now
    // at that place. Callers may already hold the lock, since it is recursive.
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // Read before the rows change and set again afterwards, so adding a row leaves the sort column
    // as it was.
    const int sortColumn = m_Grid.GetSortColumn();
    const int n = m_Grid.GetRowCount();
    const int symbolColumn = GetColumnPosition(kSymbol);
    int row = 0;
    if (atRow <= 0) {
        // The entry row takes the symbol and a new one goes below it; an entry row holding a typed symbol
        // keeps it, and the symbol goes below it with a new entry row after.
        const bool entryTaken = n > 1 && !m_Grid.GetItemText(n - 1, symbolColumn).empty();
        // With 5 rows and an empty entry row 4, the count becomes 6, the symbol takes row 4 and
        // row 5 is the new entry row. With a typed symbol in row 4 the count becomes 7, the symbol
        // takes row 5 and row 6 is for entry.
        m_Grid.SetRowCount(entryTaken ? n + 2 : n + 1);
        row = entryTaken ? n : n - 1;
    } else {
        row = atRow;
        m_Grid.InsertRow({}, row);
    }
    if (symbolColumn >= 0)
        if (CGridCellBase* cell = m_Grid.GetCell(row, symbolColumn)) {
            CSingleLock grid(m_Grid.GetLock());
            cell->SetColumnId(kSymbol);
            // RenumberLocked matches rows to records by this key text, so a row without it would
            // lose track of its record.
            cell->SetKeyText(symbol);
            cell->SetText(symbol);
        }
    m_Grid.SetSortColumn(sortColumn);
    // An insert moves the rows below it down by one; adding at the end moves none, so no
    // renumbering is needed.
    if (atRow > 0)
        RenumberLocked();
    // A label is only text in the grid: it gets no record and so no quotes.
    if (!IsLabel(symbol))
        m_rows[symbol] = std::make_unique<CCommoditySorterListItem>(symbol, row);
    // A repaint that is already pending must not be cancelled by a call that asks for none.
    m_bRepaintPending = m_bRepaintPending || repaint;
    m_Grid.RedrawAll();
}

void CCommoditySorterDlg::OnAddCommodity()
{
    std::string contract, option, root, symbol;
    if (!m_tree.GetAddTarget(contract, option, root) || !CommoditySymbol(contract, option, root, symbol))
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // A symbol with a record is not added twice, and no second request goes out for it.
        if (m_rows.count(symbol))
            return;
        int at = 0;
        if (m_Grid.GetSelectedCount() > 0)
            at = std::max(0, m_Grid.GetSelectedCellRange().GetMinRow());
        AddRow(symbol, at, true);
    }
    // Sent after the record exists, since a quote without a record is dropped, and outside the
    // block so that the lock is not held while sending.
    CCommodityTree::SendRequest(*this, CCommodityTree::kRequestQuotes, root, contract, option);
}

void CCommoditySorterDlg::DeleteRow(int row)
{
    m_Grid.DeleteRow(row);
    // The grid keeps at least two rows, the header and one for entry.
    if (m_Grid.GetRowCount() < 2)
        m_Grid.SetRowCount(2);
}

void CCommoditySorterDlg::OnDeleteRows()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    if (m_Grid.GetSelectedCount() == 0)
        return;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    const int symbolColumn = GetColumnPosition(kSymbol);
    if (symbolColumn < 0)
        return;
    std::vector<int> rows;
    // Starts at 1 to spare the header.
    for (int r = std::max(range.GetMinRow(), 1); r <= range.GetMaxRow(); ++r) {
        // The range spans from the first to the last selected row, so rows inside it may be
        // unselected and are left alone.
        if (!m_Grid.IsCellSelected(r, symbolColumn))
            continue;
        if (m_Grid.GetItemText(r, symbolColumn).empty())
            continue;  // the entry row stays
        rows.push_back(r);
    }
    // Selection and focus are cleared first, so neither points at a row that is about to go.
    m_Grid.ResetSelectedRange();
    m_Grid.SetFocusCell(-1, -1);
    // Deleting from the bottom up keeps the remaining numbers right: with rows 3 and 5, removing 5
    // first leaves 3 where it was.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // The text must be read before the row goes, as it is the key to the record and to both
        // marks.
        const std::string text = m_Grid.GetItemText(*it, symbolColumn);
        m_rows.erase(text);
        m_newHigh.erase(text);
        m_newLow.erase(text);
        DeleteRow(*it);
    }
    RenumberLocked();
    m_Grid.SetFocusCell(std::max(range.GetMinRow(), 1), symbolColumn);
    m_Grid.RedrawAll();
}

void CCommoditySorterDlg::RenumberLocked()
{
    // Writes each record's present row back into it, and must be called with the window's lock
    // held. Rows whose key text has no record, such as labels, are passed over.
    const int column = GetColumnPosition(kSymbol);
    if (column < 0)
        return;
    for (int r = 0; r < m_Grid.GetRowCount(); ++r) {
        const CGridCellBase* cell = m_Grid.GetCell(r, column);
        if (!cell)
            continue;
        const auto it = m_rows.find(cell->GetKeyText());
        if (it != m_rows.end())
            it->second->row = r;
    }
}

// ---- sorting and timers (interface thread) ----

int CCommoditySorterDlg::CompareRows(const CGridCellBase* first, const CGridCellBase* second) const
{
    // The id comes from the header cell, because the position of a column does not say what it
    // shows. Without a sort column the id is 0.
    const CGridCellBase* header = m_nSortColumn >= 0 ? m_Grid.GetCell(0, m_nSortColumn) : nullptr;
    const int id = header ? header->GetColumnId() : 0;
    return CompareSorterCells(first, second, m_bSortAscending, id == kTick, id == kSymbol);
}

// ---- grid messages ----

void CCommoditySorterDlg::OnTreeSelChanging(NMHDR* header, LRESULT* result) { m_tree.OnSelChanging(header, result); }

void CCommoditySorterDlg::OnTreeCustomDraw(NMHDR* header, LRESULT* result) { m_tree.OnCustomDraw(header, result); }

void CCommoditySorterDlg::OnGridNothing(NMHDR*, LRESULT* result)
{
    if (result)
        *result = 0;
}

void CCommoditySorterDlg::OnGridClick(NMHDR* header, LRESULT* result)
{
    const NM_GRIDVIEW* grid = GridNotice(header, result);
    if (!grid)
        return;
    // A header click is the frame's (it keeps the sort column).
    if (grid->iRow < 1)
        return;
    const int symbolColumn = std::max(GetColumnPosition(kSymbol), 0);
    // An empty symbol cell marks a row for typing, so the click opens it for editing instead of
    // linking it.
    if (m_Grid.GetItemText(grid->iRow, symbolColumn).empty()) {
        if (CGridCellBase* cell = m_Grid.GetCell(grid->iRow, symbolColumn))
            cell->SetState(cell->GetState() & ~GVIS_READONLY);
        // The grid is editable only around this call, so other cells cannot be changed by typing.
        m_Grid.SetEditable(true);
        m_Grid.SetFocusCell(grid->iRow, symbolColumn);
        m_Grid.EditCell(grid->iRow, symbolColumn);
        m_Grid.SetEditable(false);
        return;
    }
    LinkRow(grid->iRow);
}

void CCommoditySorterDlg::OnGridEndEdit(NMHDR* header, LRESULT* result)
{
    const NM_GRIDVIEW* grid = GridNotice(header, result);
    if (!grid || grid->iRow < 1)
        return;
    std::string text = m_Grid.GetItemText(grid->iRow, grid->iColumn);
    if (text.empty())
        return;
    // The capitals are made in a local copy, which is what the lookup and the subscription below
    // use.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A label stays as typed and is not subscribed.
    if (IsLabel(text))
        return;
    bool listed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        listed = m_rows.count(text) != 0;
    }
    // A symbol that already has a record is cleared from the cell again, which leaves the row free
    // for another entry.
    if (listed) {
        m_Grid.SetItemText(grid->iRow, grid->iColumn, "");
        return;
    }
    // Only subscribed: no record is made, so a typed symbol gets no quotes here.
    if (SessionMarketData())
        SessionMarketData()->Subscribe(text, this, 0, kSubscribeLevel1);
}

// ---- keys ----

int CCommoditySorterDlg::OnKey(UINT key, UINT keyData, UINT modifiers)
{
    // A key bound to a window command is used up here and does not also move the selection.
    if (WindowKeyCommand(SessionSettings(), keyData, modifiers, KEY_CONTEXT_COMMODITY_SORTER) != 0)
        return 0;
    MoveSelectionAndLink(key);
    return 0;
}

// ---- layout ----

void CCommoditySorterDlg::OnSize(UINT type, int cx, int cy)
{
    // The tree, the splitter and the grid are laid out here, not by the frame's stretch of the grid.
    CBaseDlg::OnSize(type, cx, cy);
    // A size message can come before the controls exist, and a minimized window has no room worth
    // laying out.
    if (type == SIZE_MINIMIZED || !m_Grid.IsWindow() || !m_tree.Ctrl().IsWindow())
        return;
    RECT tree{};
    m_tree.Ctrl().GetWindowRect(&tree);
    ScreenToClient(&tree);
    // The tree keeps its place and width and only stretches to the bottom edge. The limit of 0
    // guards against a negative height when the window is lower than the tree's top.
    m_tree.Ctrl().SetWindowPos(nullptr, tree.left, tree.top, tree.right - tree.left, std::max(0, cy - tree.top),
                               SWP_NOZORDER | SWP_NOREDRAW);
    // The splitter is laid from the tree's right edge, so this has to follow the measuring of the
    // tree.
    LaySplitter(tree.right, cy);
    const int width = m_rcSplitter.right - m_rcSplitter.left;
    RECT grid{};
    m_Grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    m_Grid.SetWindowPos(nullptr, grid.left, grid.top, std::max(0, cx - grid.left), std::max(0, cy - grid.top),
                        SWP_NOZORDER | SWP_NOREDRAW);
    // The narrowest the window may get: the splitter's place plus a scroll bar's width.
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    const int edge = GetSystemMetrics(SM_CXEDGE);
    const int least = m_rcSplitter.left < width + 2 * scroll ? cx : scroll + 2 * edge;
    SetMinTrackSize(*this, least, 0);
    Invalidate();
}

void CCommoditySorterDlg::OnMouseMove(UINT flags, POINT point)
{
    // The drag flag is tested too, since the pointer can leave the splitter's rectangle during a
    // drag and the cursor must hold its shape.
    if (Inside(m_rcSplitter, point) || m_bDragging)
        SetCursor(IDC_SIZEWE);
    if (m_bDragging)
        MoveSplitter(m_tree.Ctrl(), point.x);  // no bound on the right: the grid may be dragged away
    CGridWindow::OnMouseMove(flags, point);
}

void CCommoditySorterDlg::OnLButtonDown(UINT flags, POINT point)
{
    if (Inside(m_rcSplitter, point)) {
        BeginSplitterDrag();
        // A press on the splitter ends here, so the frame does not take it for a click of its own.
        return;
    }
    CGridWindow::OnLButtonDown(flags, point);
}

void CCommoditySorterDlg::OnLButtonUp(UINT flags, POINT point)
{
    // Called on every release, whether or not a drag was under way.
    EndSplitterDrag();
    CGridWindow::OnLButtonUp(flags, point);
}

void CCommoditySorterDlg::OnContextMenu(CWnd*, POINT point)
{
    point = ContextMenuPoint(m_Grid, point);
    CMenu menu;
    if (!menu.LoadMenu(kMenuId))
        return;
    // Choices are sent to this window, where the message map leads them to their handlers.
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// ---- destruction ----

void CCommoditySorterDlg::OnDestroy()
{
    // The texts are collected while the grid is still intact, before the frame's OnDestroy runs.
    const std::vector<std::string> list = ListedTexts();
    {
        std::lock_guard<std::recursive_mutex> lock(WindowLock());
        // With the records gone, a quote that still arrives finds no symbol and touches no cell.
        m_rows.clear();
        m_newHigh.clear();
        m_newLow.clear();
    }
    // Must come before the frame's OnDestroy, so that the list is already in the settings record
    // when the frame saves.
    m_pSettings->symbolList.assign(list.begin(), list.end());
    // The frame writes the place, the layout, sections 2 to 15 and Always on Top.
    CGridWindow::OnDestroy();
}

void CCommoditySorterDlg::SaveWindowOptions()
{
    std::string caption;
    GetCaption(caption);
    SetField(m_pSettings->symbol, caption);
    // Ends the timer started in OnInitDialog.
    KillTimer(kFastTimer);
    m_pSettings->autoAddSymbols = m_carried[0];
    m_pSettings->autoAddExecSymbols = m_carried[1];
    m_pSettings->showSmallTicket = m_carried[2];
}

// ---- state for tests ----

COLORREF CCommoditySorterDlg::GetCellTextColor(const std::string& symbol, int columnId)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    const SORTER_CELL ref = FindSymbolCell(columnId, symbol, 0);
    // Returns 0 for a missing cell, which is also the value of black.
    return ref.cell ? ref.cell->GetTextClr() : 0;
}

size_t CCommoditySorterDlg::RecordCount()
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // Counts records, so label rows and symbols only typed into the grid are not included.
    return m_rows.size();
}

bool CCommoditySorterDlg::HasHighMark(const std::string& symbol)
{
    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // Tells only that a mark is held for the symbol, not how old it is.
    return m_newHigh.count(symbol) != 0;
}
