/*
 * Shows an underlying's option series in a grid, calls left of the series column and puts right of
 * it in the default column order, with a row of quote boxes for the underlying. A symbol typed,
 * linked or restored from settings becomes the underlying and starts a load; results come back as
 * posted messages that WindowProc handles. Selecting half a row picks a call or a put, which a
 * click or arrow key links to other windows and a double click turns into an order ticket. The
 * recursive m_lock guards the series map, the underlying, the option list and the box model.
 */
#include "windows/quotes/COptionChain.h"

#include "windows/common/model/WidestCellText.h"

#include <algorithm>
#include <cstdlib>

#include "controls/CColumnsPicker.h"
#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/core/CSingleLock.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysColors.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/common/FullHeightKey.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/quotes/model/OptionChainSettings.h"

namespace {

constexpr UINT kEditId = 2227;
constexpr UINT kGridId = 1542;
constexpr UINT_PTR kTimerId = 1;
// Height of the strip left free above the grid; OnSize starts the grid at this offset.
constexpr int kGridTop = 35;
// Posted to the window by the network side.
constexpr UINT kMsgChainBuilt = WM_APP + 474;
constexpr UINT kMsgMoveBoxes = WM_APP + 475;
// The window also posts this to itself after a header click.
constexpr UINT kMsgReindex = WM_APP + 476;

}  // namespace

// The index here is the column id: 0 to 3 are the call columns, 4 the series, 5 to 8 the puts. The
// id stays with a column when the user moves it, so code that needs a position goes through
// ColumnIndex.
const char* const COptionChain::kColumnNames[kColumnCount] = {"Call Bid", "Call Ask", "Call Volume", "Call Size",
                                                              "Series",   "Put Bid",  "Put Ask",     "Put Volume",
                                                              "Put Size"};

COptionChain::COptionChain(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList)
{
    // Ids and positions match until the user moves a column or a stored layout does.
    for (int i = 0; i < kColumnCount; ++i)
        m_colIndex[static_cast<size_t>(i)] = i;
}

COptionChain::~COptionChain() = default;

const CMessageMap* COptionChain::GetMessageMap() const
{
    // Built on the first call and shared by the windows of this class. A range entry gives a block
    // of neighbouring command ids to one handler.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnNotify(NM_CLICK, kGridId, &COptionChain::OnGridClick)
                                       .OnNotify(NM_DBLCLK, kGridId, &COptionChain::OnGridDblClick)
                                       .OnNotify(GVN_SELCHANGED, kGridId, &COptionChain::OnGridSelChanged)
                                       .OnCommandRange(33417, 33420, &COptionChain::OnRangeUp)
                                       .OnCommandRange(33421, 33424, &COptionChain::OnRangeDown)
                                       .OnCommandRange(33433, 33436, &COptionChain::OnRangeUpDown)
                                       .OnCommand(33425, &COptionChain::OnSortByMonth)
                                       .OnCommand(33426, &COptionChain::OnSortByStrike)
                                       .OnCommand(33427, &COptionChain::OnSortBySymbol)
                                       .OnCommand(33432, &COptionChain::OnRefresh)
                                       .OnCommand(33428, &COptionChain::OnSaveCalls)
                                       .OnCommand(33429, &COptionChain::OnSavePuts)
                                       .OnCommand(33430, &COptionChain::OnSaveCallsAndPuts)
                                       .OnCommand(33031, &COptionChain::OnSaveDefaultSettings)
                                       .OnCommand(33030, &COptionChain::OnLoadDefaultSettings)
                                       .OnCommandRange(33230, 33240, &COptionChain::OnLink)
                                       .OnCommand(32985, &COptionChain::OnSelectColumns)
                                       .OnCommand(32986, &COptionChain::OnChangeFont)
                                       .OnCommand(32990, &COptionChain::OnHideHeader)
                                       .OnCommand(32988, &COptionChain::OnShowHorizontalLines)
                                       .OnCommand(32989, &COptionChain::OnShowVerticalLines)
                                       .OnCommand(33244, &COptionChain::OnNarrowRow)
                                       .OnCommand(33431, &COptionChain::OnRefreshOnChange)
                                       .OnCommand(33002, &COptionChain::OnAlwaysOnTop)
                                       .OnCommand(33290, &COptionChain::SelectAllRows);
    return &map;
}

LRESULT COptionChain::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kMsgChainBuilt:
        AfterChainBuilt();
        return 0;
    case kMsgMoveBoxes:
        ApplyBoxRects();
        return 0;
    case kMsgReindex:
        ReindexRows();
        return 0;
    case GM_COLUMN_MOVING:
        m_Grid.SetFocusCell(-1, -1);
        Relayout();
        return 0;
    case GM_COLUMN_MOVED:
        // A move changes positions but not ids. With a stale map SeriesColumn would point at the
        // wrong place, and clicks would be split wrongly between calls and puts.
        RefreshColumnIndex();
        return 0;
    case GM_ROW_MOVING:
    case GM_ROW_MOVED:
        ReindexRows();
        return 0;
    case GM_COLUMN_RESIZED:
        Relayout();
        return 0;
    case GM_HEADER_CLICK:
        // The grid sorts on a header click: the records learn their rows once it is done.
        PostMessage(kMsgReindex);
        return 0;
    default:
        break;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

// ---- start ----

BOOL COptionChain::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_Edit.SubclassDlgItem(kEditId, this);
    m_Grid.SubclassDlgItem(kGridId, this);

    m_crBoxBack = GetSysColor(COLOR_BTNFACE);
    // The boxes take the face of the stored font but keep their own height and weight, so a change
    // of grid font does not resize them.
    LOGFONT boxFont = m_pSettings->font;
    if (boxFont.FaceName().empty())
        boxFont.SetFaceName("Tahoma");
    boxFont.lfHeight = 20;
    boxFont.lfWeight = 600;
    m_boxFont.CreateFontIndirect(&boxFont);
    for (int i = 0; i < COptionQuoteBoxes::kCount; ++i) {
        auto box = std::make_unique<CTextBox>(1, 6);
        box->Init(COptionQuoteBoxes::kIds[i], this);
        box->SetBoxFontObject(&m_boxFont);
        box->m_crText = m_crBoxText;
        box->m_crBack = m_crBoxBack;
        static const char* const kTexts[COptionQuoteBoxes::kCount] = {"0", "0", "0", "0-0", "0x0"};
        box->SetText(kTexts[i]);
        m_boxes[static_cast<size_t>(i)] = std::move(box);
    }

    COLORREF gridBack = RGB(255, 255, 255);
    if (const CColorMap* colors = Colors())
        colors->Lookup(27, gridBack);
    m_Grid.SetGridBkColor(gridBack);

    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_strUnderlying = std::string(FieldText(m_pSettings->symbol));
    }
    const RECT& saved = m_pSettings->windowRect;
    if (HasStoredPlace(saved))
        SetWindowPos(nullptr, saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top, SWP_NOZORDER);
    CFont gridFont;
    if (m_pSettings->font.lfHeight != 0) {
        gridFont.CreateFontIndirect(&m_pSettings->font);
        m_Grid.SetFont(&gridFont);
    }

    m_Grid.SetEditable(false);
    m_Grid.SetColumnCount(kColumnCount);
    m_Grid.SetRowCount(1);
    // Row 0 is the header and series rows start at 1, which is why row loops begin there and
    // handlers turn away rows below 1.
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetHeaderSort(true);
    m_Grid.SetCompareFunction(
        [this](const CGridCellBase* a, const CGridCellBase* b, LPARAM) { return CompareCells(a, b); });
    for (int c = 0; c < kColumnCount; ++c) {
        m_Grid.SetItemText(0, c, kColumnNames[c]);
        // The ids live on the header cells, so they must be set before RefreshColumnIndex searches
        // for them.
        if (CGridCellBase* cell = m_Grid.GetCell(0, c))
            cell->SetColumnId(c);
    }
    RefreshColumnIndex();

    std::string& text = m_pSettings->columnSettings;
    const bool newLayout = text.empty();
    if (newLayout) {
        // Its widths are taken below, once the cells have their fonts and margins.
        text = std::string(";") + (m_bHideHeader ? "1" : "0") + ";" + (m_bHorzLines ? "1" : "0") + ";" +
               (m_bVertLines ? "1" : "0") + ";" + (m_bNarrowRows ? "1" : "0") + ";" +
               (m_bRefreshOnChange ? "1" : "0") + ";";
    } else {
        SetColumnLayout(GetSettingsSection(text, 0));
        ApplyDisplayFlags(text);
    }
    ApplyHeader();
    ApplyGridLines();

    m_bAlwaysOnTop = m_pSettings->alwaysOnTop != 0;
    if (m_bAlwaysOnTop)
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    LoadRangeAndOrder();
    RememberBuildParams();

    LOGFONT headerFont = m_Grid.GetGridFont();
    // Takes the font the grid really uses, so a window without a stored font gets one here. Copied
    // before the weight is raised to 700; otherwise the bold header weight would be saved and
    // applied to the rows.
    m_pSettings->font = headerFont;
    headerFont.lfWeight = 700;
    if (CGridCellBase* fixed = m_Grid.GetDefaultCell(true, false))
        fixed->SetFont(&headerFont);
    ApplyRowFont(m_pSettings->font);
    if (newLayout) {
        // A new layout shows every title in its bold font and a whole series (a symbol, its month and a
        // broken strike).
        m_Grid.SetColumnWidestText(SeriesColumn(), WidestCellText("Series"));
        std::string layout;
        for (int c = 0; c < kColumnCount; ++c) {
            m_Grid.WidenColumnToContent(c);
            // Builds pairs of title and width, such as "Call Bid,60,Call Ask,60", for section 0.
            layout += std::string(c ? "," : "") + kColumnNames[c] + "," + std::to_string(m_Grid.GetColumnWidth(c));
        }
        text = ReplaceSettingsSection(text, 0, layout);
    }

    SetTimer(kTimerId, 1000);
    SetTitleText(OptionChainTitle(GetUnderlying()));
    UpdateTitle();
    RECT origin[COptionQuoteBoxes::kCount];
    // The boxes' starting places are converted from screen to client coordinates, the base from
    // which the box model works.
    for (int i = 0; i < COptionQuoteBoxes::kCount; ++i) {
        RECT r{};
        m_boxes[static_cast<size_t>(i)]->GetWindowRect(&r);
        ScreenToClient(&r);
        origin[i] = r;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_boxModel.SetOrigin(origin);
    }
    m_Grid.SetFocusCell(1, SeriesColumn());
    m_bInitialised = true;

    const std::string underlying = GetUnderlying();
    if (!underlying.empty()) {
        m_Edit.SetWindowText(underlying);
        m_Edit.SetSel(0, -1);
        LoadUnderlying();
    }
    Relayout();
    return TRUE;
}

void COptionChain::LoadRangeAndOrder()
{
    LoadChainRange(std::vector<std::string>(m_pSettings->symbolList.begin(), m_pSettings->symbolList.end()), m_nUp,
                   m_nDown);
    // Month is the fallback when neither flag is set, and Strike wins if both are.
    // WriteBackSettings stores the same two flags.
    if (m_pSettings->hasArca)
        m_order = ChainOrder::Strike;
    else if (m_pSettings->hasBats)
        m_order = ChainOrder::Symbol;
    else
        m_order = ChainOrder::Month;
}

void COptionChain::ApplyDisplayFlags(const std::string& text)
{
    // Text that is not a number, an empty section included, reads as 0 and so as off. The section
    // numbers must match those in WriteBackSettings.
    auto flag = [&](int token) { return std::atoi(GetSettingsSection(text, token).c_str()) != 0; };
    m_bHideHeader = flag(1);
    m_bHorzLines = flag(2);
    m_bVertLines = flag(3);
    m_bNarrowRows = flag(4);
    m_bRefreshOnChange = flag(5);
}

void COptionChain::OnDestroy()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Cleared under the lock, so a lookup from another thread sees either the full map or an
        // empty one.
        m_series.clear();
    }
    // Must run before the base call, while the window and the grid can still be asked for their
    // place and columns.
    WriteBackSettings();
    KillTimer(kTimerId);
    if (m_pPicker) {
        // The picker goes with the window; it deletes itself when its window is destroyed.
        CColumnsPicker* picker = m_pPicker;
        // Cleared before the call, so code that runs during the destruction no longer finds a
        // picker here.
        m_pPicker = nullptr;
        picker->DestroyWindow();
    }
    CBaseDlg::OnDestroy();
}

void COptionChain::WriteBackSettings()
{
    // A longer symbol is cut to its first 31 characters.
    SetField(m_pSettings->symbol, GetUnderlying().substr(0, 31));
    GetWindowRect(&m_pSettings->windowRect);
    std::string& text = m_pSettings->columnSettings;
    text = ReplaceSettingsSection(text, 0, StoreColumnLayout());
    text = ReplaceSettingsSection(text, 1, m_bHideHeader ? "1" : "0");
    text = ReplaceSettingsSection(text, 2, m_bHorzLines ? "1" : "0");
    text = ReplaceSettingsSection(text, 3, m_bVertLines ? "1" : "0");
    text = ReplaceSettingsSection(text, 4, m_bNarrowRows ? "1" : "0");
    text = ReplaceSettingsSection(text, 5, m_bRefreshOnChange ? "1" : "0");
    m_pSettings->alwaysOnTop = m_bAlwaysOnTop ? 1 : 0;
    const ChainOrder order = m_order.load();
    // Exactly one of these three fields ends up as 1, whatever the settings held before.
    m_pSettings->changeColors = order == ChainOrder::Month ? 1 : 0;
    m_pSettings->hasArca = order == ChainOrder::Strike ? 1 : 0;
    m_pSettings->hasBats = order == ChainOrder::Symbol ? 1 : 0;
    const std::vector<std::string> range = StoreChainRange(m_nUp, m_nDown);
    m_pSettings->symbolList.assign(range.begin(), range.end());
}

// ---- layout, fonts, lines ----

void COptionChain::Relayout()
{
    RECT client{};
    GetClientRect(&client);
    // Sends the current size again, so OnSize runs before this returns and the grid is placed anew
    // without the window changing size.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

void COptionChain::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED || !m_Grid.IsWindow())
        return;
    // A client height of 300 leaves 265 for the grid; a height below 35 gives 0 instead of a
    // negative number.
    m_Grid.SetWindowPos(nullptr, 0, kGridTop, cx, std::max(0, cy - kGridTop), SWP_NOZORDER);
    Invalidate();
}

void COptionChain::ApplyRowFont(const LOGFONT& font)
{
    // Height 0 means no font was chosen: row heights stay as they are, while margins and ellipsis
    // still follow the narrow setting.
    if (font.lfHeight != 0) {
        const int h = OptionRowHeight(font.lfHeight, m_bNarrowRows);
        m_Grid.SetRowHeights(0, m_Grid.GetRowCount() - 1, h);
        // Gives rows added later the same height as those resized above.
        m_Grid.SetDefCellHeight(h);
    }
    for (bool fixedRow : {false, true}) {
        CGridCellBase* cell = m_Grid.GetDefaultCell(fixedRow, false);
        if (!cell)
            continue;
        cell->SetMargin(m_bNarrowRows ? 2 : 3);
        UINT format = cell->GetFormat();
        // Narrow rows lose the end ellipsis along with part of their margin; switching back
        // restores both.
        format = m_bNarrowRows ? (format & ~GRID_DT_END_ELLIPSIS) : (format | GRID_DT_END_ELLIPSIS);
        cell->SetFormat(format);
    }
    // Has to come last: SetRowHeights covers row 0 too and would bring a hidden header back into
    // view.
    ApplyHeader();
}

void COptionChain::ApplyHeader()
{
    // Hiding sets the height to 0 and keeps the row, so series rows still start at 1 and the
    // column ids stay on the header cells.
    if (m_bHideHeader)
        m_Grid.SetRowHeight(0, 0);
    else
        m_Grid.AutoSizeRow(0);
    m_Grid.RedrawAll();
}

void COptionChain::ApplyGridLines()
{
    m_Grid.SetGridLines((m_bHorzLines ? GVL_HORZ : 0) | (m_bVertLines ? GVL_VERT : 0));
    m_Grid.RedrawAll();
}

// ---- columns and rows ----

void COptionChain::RefreshColumnIndex()
{
    for (int id = 0; id < kColumnCount; ++id)
        m_colIndex[static_cast<size_t>(id)] = m_Grid.FindColumnById(id);
}

int COptionChain::ColumnIndex(int columnId)
{
    // Known ids are answered from the cached map, which is right as long as RefreshColumnIndex
    // runs after a column change; other ids are searched for in the grid.
    if (columnId >= 0 && columnId < kColumnCount)
        return m_colIndex[static_cast<size_t>(columnId)];
    return m_Grid.FindColumnById(columnId);
}

int COptionChain::SeriesColumn() { return ColumnIndex(kSeriesColumnId); }

std::string COptionChain::SeriesTextOfRow(int row)
{
    const int column = SeriesColumn();
    CGridCellBase* cell = m_Grid.GetCell(row, column);
    if (!cell)
        return {};
    // The cell's key text is preferred; the displayed text, normalised, serves when there is no
    // key. The result is the key used to look up m_series.
    std::string key = cell->GetKeyText();
    if (key.empty())
        key = NormalizeSeriesText(cell->GetText());
    return key;
}

void COptionChain::ReindexRows()
{
    // Takes m_lock first and the grid's lock second; code that needs both must keep this order.
    // Holding both stops rows and records from changing during the walk. If a sort moves a series
    // from row 5 to row 2, its record gets 2 here, and rows without a record are skipped.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CSingleLock gridLock(m_Grid.GetLock());
    for (int row = 1; row < m_Grid.GetRowCount(); ++row) {
        auto it = m_series.find(SeriesTextOfRow(row));
        if (it != m_series.end())
            it->second->row = row;
    }
}

int COptionChain::CompareCells(const CGridCellBase* a, const CGridCellBase* b) const
{
    // A missing cell compares as equal to its partner, so the text comparison is not given a null
    // cell.
    if (!a || !b)
        return 0;
    const std::string x = a->GetText();
    const std::string y = b->GetText();
    // Every cell of a series row carries its column's id.
    const bool series = a->GetColumnId() == kSeriesColumnId;
    return CompareChainCellTexts(&x, &y, series);
}

// ---- selection, clicks, keys ----

void COptionChain::SelectHalfRow(int row, bool put)
{
    // The series column belongs to the call half. In the default order a call selects columns 0 to
    // 4 and a put 5 to 8.
    const int series = SeriesColumn();
    if (put)
        m_Grid.SetSelectedRange(row, series + 1, row, m_Grid.GetColumnCount() - 1, true);
    else
        m_Grid.SetSelectedRange(row, 0, row, series, true);
}

void COptionChain::OnGridSelChanged(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(header);
    const int row = nm->iRow;
    if (row < 1)
        return;
    const bool put = nm->iColumn > SeriesColumn();
    m_Grid.ResetSelectedRange();
    // OnKey has already stored this row as the selected one. Without this branch the notification
    // would look like a second click on the same half and clear the selection.
    if (row == m_nKeyMovedRow) {
        // The grid's own move after an arrow key: the half-row moved there already.
        m_nKeyMovedRow = -1;
        SelectHalfRow(row, m_nPutRow == row);
        return;
    }
    std::atomic<int>& side = put ? m_nPutRow : m_nCallRow;
    // Choosing the selected half again switches it off: the range was reset above, and -1 records
    // that nothing is selected on this side.
    if (side == row) {
        side = -1;
        return;
    }
    SelectHalfRow(row, put);
    // One side at a time holds a row: setting it puts the other back to -1. OnKey relies on this
    // to tell which half it is moving.
    side = row;
    (put ? m_nCallRow : m_nPutRow) = -1;
}

std::string COptionChain::OptionOfCell(int row, int column, bool* call)
{
    // The header, rows past the end and the -1 of a click outside the rows give an empty symbol,
    // which LinkOption and the double click ignore.
    if (row < 1 || row >= m_Grid.GetRowCount())
        return {};
    // The series column itself counts as the call side, matching SelectHalfRow.
    const bool isCall = column <= SeriesColumn();
    if (call)
        *call = isCall;
    return MakeOptionSymbol(NormalizeSeriesText(SeriesTextOfRow(row)), isCall);
}

void COptionChain::LinkOption(const std::string& option)
{
    if (option.empty())
        return;
    EnsureSubscribed(option);
    if (m_pSettings->linkId != 0 && SessionWindows()) {
        // Raised around the broadcast so that LinkSymbol ignores the option if it comes back to
        // this window; otherwise the option would replace the underlying.
        m_bLinking = true;
        SessionWindows()->LinkSymbol(option, this, false);
        m_bLinking = false;
    }
}

void COptionChain::OnGridClick(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    // Both are -1 when no half-row is selected, for instance after a second click switched it off,
    // and then nothing is linked.
    if (m_nCallRow < 0 && m_nPutRow < 0)
        return;
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(header);
    LinkOption(OptionOfCell(nm->iRow, nm->iColumn, nullptr));
}

void COptionChain::OnGridDblClick(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(header);
    bool call = true;
    const std::string option = OptionOfCell(nm->iRow, nm->iColumn, &call);
    if (option.empty() || !(SessionRecords() && SessionSettings() && SessionWindows()))
        return;
    const int row = nm->iRow;
    // Read from the header cell, because the clicked position says nothing about the column's
    // meaning once columns have been moved.
    const int columnId = m_Grid.GetCell(0, nm->iColumn) ? m_Grid.GetCell(0, nm->iColumn)->GetColumnId() : -1;
    auto price = [&](int id) {
        std::string text = m_Grid.GetItemText(row, ColumnIndex(id));
        // Thousands separators are removed first, since strtof stops at a comma: "1,234.50" would
        // otherwise read as 1. Text without a number gives 0.
        text.erase(std::remove(text.begin(), text.end(), ','), text.end());
        return std::strtof(text.c_str(), nullptr);
    };
    const int bidId = call ? 0 : 5;
    const int askId = call ? 1 : 6;
    // A click on either bid column sells; one on another column, the series included, buys.
    const bool sell = columnId == 0 || columnId == 5;
    // The profile's double-click price choice: set, a click on a bid prices at the bid, elsewhere at the ask.
    const PROFILE_SETTINGS* profile = SessionSettings()->GetSettings();
    const bool atMarket = profile && profile->orderDefaults.doubleClickAtMarket != 0;
    float orderPrice;
    // With the choice unset the sides swap. For a bid of 1.20 and an ask of 1.30, a bid click
    // sells at 1.20 when set and at 1.30 when unset; a click elsewhere buys at 1.30 or 1.20.
    if (sell)
        orderPrice = atMarket ? price(bidId) : price(askId);
    else
        orderPrice = atMarket ? price(askId) : price(bidId);

    WINDOW_SETTINGS settings;
    settings.windowId = WT_ORDER_ENTRY;
    if (!SessionWindows()->CreateDialog(settings, TRUE))
        return;
    // The new ticket is fetched as the last window of its type, so this must directly follow the
    // creation.
    auto* entry = dynamic_cast<COrderEntry*>(SessionWindows()->FindLastDialog(WT_ORDER_ENTRY));
    if (!entry)
        return;
    entry->SetSide(sell ? TRUE : FALSE);
    entry->SetSymbol(option);
    entry->SetPrices(orderPrice, orderPrice);
    CMsgPosition position;
    if (SessionRecords()->GetPosition(option, position) && position.shares != 0)
        entry->SetShares(std::abs(position.shares));
    entry->SetOrderType(0);
}

int COptionChain::OnKey(UINT key, UINT keyData, UINT modifiers)
{
    const int command = WindowKeyCommand(SessionSettings(), keyData, modifiers, KEY_CONTEXT_OPTION_CHAIN);
    // A key that resolves to a window command does not move the selection as well.
    if (command != 0)
        return 0;
    if (key != static_cast<UINT>(VK_DOWN) && key != static_cast<UINT>(VK_UP))
        return 0;
    const bool put = m_nPutRow >= 1;
    const int row = put ? m_nPutRow : m_nCallRow;
    if (row < 1)
        return 0;
    const int next = key == static_cast<UINT>(VK_DOWN) ? row + 1 : row - 1;
    // Movement stops at the first and last series rows; it does not wrap round.
    if (next < 1 || next >= m_Grid.GetRowCount())
        return 0;
    m_Grid.ResetSelectedRange();
    SelectHalfRow(next, put);
    const int series = SeriesColumn();
    // The focus goes on the old row because the grid then makes its own arrow move. From row 5
    // with Down, the half-row is set to 6, the focus to 5, and the grid's step lands on 6, the row
    // m_nKeyMovedRow makes OnGridSelChanged expect.
    m_Grid.SetFocusCell(row, put ? series + 1 : series);
    (put ? m_nPutRow : m_nCallRow) = next;
    m_nKeyMovedRow = next;
    LinkOption(MakeOptionSymbol(NormalizeSeriesText(SeriesTextOfRow(next)), !put));
    return 0;
}

void COptionChain::OnLButtonDown(UINT flags, POINT point)
{
    // The point goes from this window's client area to the screen and then into the grid's client
    // area, as GetCellFromPt is called with grid coordinates.
    POINT inGrid = point;
    ClientToScreen(&inGrid);
    m_Grid.ScreenToClient(&inGrid);
    const CCellID cell = m_Grid.GetCellFromPt(inGrid);
    if (cell.row == 0)
        ReindexRows();
    CBaseDlg::OnLButtonDown(flags, point);
}

// ---- Enter, links and focus ----

void COptionChain::OnOK()
{
    // Enter arrives here, and as the base OnOK is not called the window stays open. Empty text or
    // the current underlying starts no load.
    const std::string text = m_Edit.GetWindowText();
    if (text.empty())
        return;
    m_Edit.SetSel(0, -1);
    if (text == GetUnderlying())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_strUnderlying = text;
    }
    ClearStaleMark();
    // The old symbol's quotes are cleared before the load, so they are not shown under the new
    // one.
    ResetQuoteBoxes();
    LoadUnderlying();
}

void COptionChain::LinkSymbol(const std::string& symbol)
{
    if (!m_bLinking)
        SetUnderlying(symbol, false);
}

void COptionChain::OnSetFocus(CWnd* oldWnd)
{
    CBaseDlg::OnSetFocus(oldWnd);
    // A chain load put off earlier is carried out once the window gets the focus. With an empty
    // underlying the flag stays set for a later focus.
    if (!m_bPendingLoad.load())
        return;
    const std::string underlying = GetUnderlying();
    if (underlying.empty())
        return;
    // Cleared before the request: a reply that comes back at once must not find the window still waiting.
    m_bPendingLoad = false;
    ShowUnderlyingQuote(underlying);
    RequestChain(underlying);
}

void COptionChain::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CBaseDlg::OnActivate(state, other, minimized);
    // A dialog's focus goes to its controls at once: activation stands for the window's focus.
    if (state != WA_INACTIVE)
        OnSetFocus(other);
}

// ---- readers ----

std::string COptionChain::GetUnderlying()
{
    // Returns a copy made under the lock. The mutex is recursive, so a caller that already holds
    // m_lock may call this too.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_strUnderlying;
}

bool COptionChain::GetSeries(const std::string& seriesText, OPTION_SERIES& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_series.find(seriesText);
    if (it == m_series.end())
        return false;
    // Copies the record, so the caller can use it after the lock is released; when the series is
    // not found, out is left untouched.
    out = *it->second;
    return true;
}

size_t COptionChain::GetSeriesCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_series.size();
}

std::vector<std::string> COptionChain::GetOptionSymbols()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_options;
}

// The index is not checked: it must be from 0 to kCount - 1, and the boxes exist only once
// OnInitDialog has made them.
std::string COptionChain::GetBoxText(int box) const { return m_boxes[static_cast<size_t>(box)]->GetText(); }

RECT COptionChain::GetBoxRect(int box)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Comes from the box model, so it can differ from the window's real place until the boxes are
    // moved to match.
    return m_boxModel.Rect(box);
}

COLORREF COptionChain::GetBoxBack(int box) const { return m_boxes[static_cast<size_t>(box)]->m_crBack.load(); }

COLORREF COptionChain::GetBoxTextColor(int box) const
{
    return m_boxes[static_cast<size_t>(box)]->m_crText.load();
}

int64_t COptionChain::NowSeconds() const
{
    // A clock set on the window takes precedence over the session's time; without either the
    // result is 0.
    if (m_clock)
        return m_clock();
    return SessionMarketData() ? SessionMarketData()->Now() : 0;
}

int COptionChain::Decimals() const
{
    // Two decimals are used when there is no session or no profile to ask.
    return SessionSettings() && SessionSettings()->GetSettings()
        ? SessionSettings()->GetSettings()->layout.market.pricePrecision : 2;
}

// Null without session settings, so callers must test it, as OnInitDialog does before looking up
// the grid colour.
const CColorMap* COptionChain::Colors() const { return SessionSettings() ? &SessionSettings()->GetSessionColors() : nullptr; }
