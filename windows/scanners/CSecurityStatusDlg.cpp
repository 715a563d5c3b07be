/*
 * Shows the latest and the previous trading status of each symbol in a grid. OnMessage brings both
 * wire forms to one record type, and OnSecurityStatus filters it, finds or adds the symbol's row
 * and writes the cells under the window's lock. Painting and sorting are left to OnTimer, which
 * picks up flags raised by the writers. OnInitDialog fills the grid through that same path, while
 * a refresh or a changed listing switch empties the grid and the session's list and asks the
 * server again.
 */
#include "windows/scanners/CSecurityStatusDlg.h"

#include <memory>

#include "foundation/ClockText.h"
#include "platform/core/CSingleLock.h"
#include "platform/ui/CMenu.h"
#include "protocol/MessageTypes.h"
#include "protocol/RecordAs.h"
#include "protocol/ScannerRecords.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionWindows.h"
#include "windows/orderentry/OpenTicket.h"
#include "windows/scanners/ScannerColumnLayout.h"
#include "windows/scanners/model/ListingFilter.h"
#include "windows/scanners/model/ScannerRowKey.h"
#include "windows/scanners/model/SecurityStatusText.h"

namespace {

constexpr UINT kMenuId = 477;
// Posted at set-up: the request goes once the session lists the window, so no answer finds nobody.
constexpr UINT kMsgRequestAtStart = WM_APP + 1029;

GRID_WINDOW_TRAITS Traits()
{
    GRID_WINDOW_TRAITS t;
    // A row for every symbol the server names: far more rows than the markets list stay bounded.
    t.rowLimit = kScannerRowLimit;
    t.columns = CSecurityStatusDlg::kColumns;
    t.columnCount = CSecurityStatusDlg::kColumnCount;
    t.menuId = kMenuId;
    t.messageCaption = "Security Status";
    t.symbolColumnId = CSecurityStatusDlg::kSymbol;
    t.timerMs = 200;  // the repaint tick (and the re-sort a message asked for)
    t.oneEmptyRow = true;
    t.cacheColumns = false;
    t.recolourEqualText = true;  // every write gives the cell its colours
    t.keyLinksSelectedRow = true;
    return t;
}

}  // namespace

const GRID_COLUMN CSecurityStatusDlg::kColumns[kColumnCount] = {
    {"Symbol", kSymbol},           {"Prev Time", kPrevTime},     {"Curr Time", kCurrTime},
    {"Prev Status", kPrevStatus},  {"Curr Status", kCurrStatus}, {"Halt Condition", kHaltCondition}};

CSecurityStatusDlg::CSecurityStatusDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CGridWindow(session, settings, Traits())
{
}

CSecurityStatusDlg::~CSecurityStatusDlg() = default;

const CMessageMap* CSecurityStatusDlg::GetMessageMap() const
{
    // Built once and shared by all windows of this class; it starts from a copy of the base map,
    // so the grid frame's own handlers keep working.
    static const CMessageMap map = CMessageMap(CGridWindow::GetMessageMap())
                                       .OnNotify(NM_CLICK, kGridId, &CSecurityStatusDlg::OnGridClick)
                                       .OnCommand(32991, &CSecurityStatusDlg::OnSortOnHeaderClick)
                                       .OnCommand(33108, &CSecurityStatusDlg::OnRefresh)
                                       .OnCommand(33025, &CSecurityStatusDlg::OnShowNasdaq)
                                       .OnCommand(33026, &CSecurityStatusDlg::OnShowNyse);
    return &map;
}

BOOL CSecurityStatusDlg::OnInitDialog()
{
    CGridWindow::OnInitDialog();
    m_nRememberedSort = m_nSortColumn;
    // Both switches are loaded before the replay below, because each replayed record goes through
    // the listing filter that reads them.
    m_bShowNasdaq = m_pSettings->showCloseAndOpen != 0;
    m_bShowNyse = m_pSettings->showInsideBidAsk != 0;

    const std::vector<CMsgSecurityStatusRec> kept =
        SessionMarketData() ? SessionMarketData()->GetSecurityStatuses() : std::vector<CMsgSecurityStatusRec>();
    if (kept.empty())
        PostMessage(kMsgRequestAtStart);
    // Replayed in list order through the live path, so a symbol that occurs twice ends with its
    // later record as the current one and the earlier one shifted back.
    for (const CMsgSecurityStatusRec& record : kept)
        OnMessage(&record);
    return TRUE;
}

LRESULT CSecurityStatusDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgRequestAtStart) {
        // Not for a window closed before the request ran: the session no longer lists it.
        if (!IsClosing())
            RequestStatuses();
        return 0;
    }
    return CGridWindow::WindowProc(message, wParam, lParam);
}

void CSecurityStatusDlg::RequestStatuses()
{
    if (!SessionOrders())
        return;
    auto request = std::make_unique<CMsgSecurityStatus>();
    request->time = WireTimeNow();
    request->userId = SessionOrders()->GetTraderId();
    // Ownership leaves the unique_ptr here and passes to the message pointer, so the request must
    // not be touched afterwards.
    SessionOrders()->SendMsg(MakeMessagePtr(request.release()), 0);
}

void CSecurityStatusDlg::ApplyColumnSettings(const std::string& given)
{
    const std::string text =
        ApplyScannerColumnSettings(m_Grid, WindowLock(), given, kColumnCount, ScannerLayoutRule::kStrict);
    // An empty result means no layout was applied; the stored section then stays as it is instead
    // of being overwritten with nothing.
    if (text.empty())
        return;
    ReplaceSettingsSection(text, 0);
}

// ---- messages (network thread) ----

bool CSecurityStatusDlg::AcceptsMessage(int32_t type)
{
    return type == M_SECURITY_STATUS || type == M_SECURITY_STATUS_REC;
}

void CSecurityStatusDlg::OnMessage(const CMessage* message)
{
    // A cheap early exit without the lock; OnSecurityStatus repeats the busy test once it holds
    // the lock.
    if (!message || m_bBusy.load())
        return;
    if (message->type == M_SECURITY_STATUS_REC) {
        if (const auto* m = As<CMsgSecurityStatusRec>(message))
            OnSecurityStatus(*m);
    } else if (message->type == M_SECURITY_STATUS) {
        if (const auto* m = As<CMsgSecurityStatus>(message)) {
            CMsgSecurityStatusRec record;
            // The full message is reduced to the compact record, so both kinds share one set of
            // row rules.
            record.FromSecurityStatus(*m);
            OnSecurityStatus(record);
        }
    }
}

void CSecurityStatusDlg::Write(int row, const std::string& symbol, int columnId, const std::string& text,
                               COLORREF textColor, COLORREF backColor)
{
    SetCellLocked(row, symbol, columnId, text, textColor, backColor, false);
    // The column id is not a position: a layout can move columns, so the place is looked up for
    // each write, and a negative one leaves the format alone.
    const int column = GetColumnPosition(columnId);
    if (column < 0)
        return;
    CSingleLock grid(m_Grid.GetLock());
    // The old horizontal alignment bits are cleared before centring, so two alignments never
    // combine. A cell that is already centred is not touched.
    if (CGridCellBase* cell = m_Grid.GetCell(row, column); cell && (cell->GetFormat() & GRID_DT_CENTER) == 0)
        cell->SetFormat((cell->GetFormat() & ~GRID_DT_HALIGN_MASK) | GRID_DT_CENTER);
}

void CSecurityStatusDlg::OnSecurityStatus(const CMsgSecurityStatusRec& record)
{
    const std::string symbol = ScannerRowKey(record);
    // A record without a key or from a hidden listing is dropped before the lock is taken and
    // leaves no trace in the grid.
    if (symbol.empty() || !PassesListingFilter(record.market, symbol.c_str(), m_bShowNasdaq, m_bShowNyse))
        return;
    const std::string time = TraderClockText(record.time);
    const bool down = IsDownStatus(record.status);

    std::lock_guard<std::recursive_mutex> lock(WindowLock());
    // Tested again because the flag can change while this thread waits for the lock.
    if (m_bBusy.load())
        return;
    const COLORREF fg = m_colors.text, bk = m_colors.back;
    const COLORREF statusFg = down ? m_colors.downText : m_colors.upText;
    const COLORREF statusBk = down ? m_colors.downBack : m_colors.upBack;
    int row = FindRowLocked(symbol);
    SECURITY_STATUS_CELLS cells;
    // Row 0 is the header, so any result below 1 means the symbol has no row yet. A new row gets
    // no previous time or status.
    if (row < 1) {
        row = AddRowLocked(symbol);
        cells.currTime = time;
        cells.currStatus = GetSecurityStatusText(record.status);
        cells.haltCondition = GetHaltReasonText(record.reason);
    } else {
        // The grid itself is the store of the last status: the current texts must be read back
        // before the writes below replace them.
        SECURITY_STATUS_CELLS old;
        old.currTime = CellTextLocked(row, kCurrTime);
        old.currStatus = CellTextLocked(row, kCurrStatus);
        old.haltCondition = CellTextLocked(row, kHaltCondition);
        cells = ShiftSecurityStatus(old, time, record.status, record.reason);
        Write(row, symbol, kPrevTime, cells.prevTime, fg, bk);
        Write(row, symbol, kPrevStatus, cells.prevStatus, fg, bk);
    }
    Write(row, symbol, kCurrTime, cells.currTime, fg, bk);
    // Only the current status and the halt condition take the up or down colours; the times and
    // the previous status stay in the plain ones.
    Write(row, symbol, kCurrStatus, cells.currStatus, statusFg, statusBk);
    Write(row, symbol, kHaltCondition, cells.haltCondition, statusFg, statusBk);
    // Sorted again after every message while the grid has a sort column, on the next tick.
    if (m_nSortColumn >= 0)
        RequestResort();
    MarkDirty();
}

// ---- interface thread ----

void CSecurityStatusDlg::OnTimer(UINT_PTR id)
{
    if (id != m_traits.timerId) {
        CGridWindow::OnTimer(id);
        return;
    }
    // exchange reads and clears in one step, so a flag raised by the network thread just
    // afterwards survives until the next tick.
    const bool dirty = m_bDirty.exchange(false);
    // If the window or the grid has no sort column, the request is dropped and the tick falls
    // through to a plain repaint.
    if (m_bResort.exchange(false) && m_nSortColumn >= 0 && m_Grid.GetSortColumn() >= 0) {
        SortRows();
        return;
    }
    if (dirty)
        m_Grid.RedrawAll();
}

void CSecurityStatusDlg::LinkRow(int row)
{
    const int column = GetColumnPosition(kSymbol);
    if (!SessionWindows() || column < 0)
        return;
    // The empty row at the bottom yields no symbol, so clicking it links nothing.
    const std::string symbol = m_Grid.GetItemText(row, column);
    if (!symbol.empty())
        SessionWindows()->LinkSymbol(symbol, this, false);
}

void CSecurityStatusDlg::OnGridClick(NMHDR* header, LRESULT* result)
{
    const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(header);
    if (result)
        *result = 0;
    // Header clicks arrive as row 0 and must not link a symbol.
    if (grid && grid->iRow >= 1)
        LinkRow(grid->iRow);
}

void CSecurityStatusDlg::OnSortOnHeaderClick()
{
    // -1 stands for off. Switching on adopts the grid's present sort column: with the grid sorted
    // on column 2, the remembered value becomes 2, and the next command takes the path below.
    if (m_nRememberedSort == -1) {
        m_nRememberedSort = m_Grid.GetSortColumn();
        m_bHeaderSort = true;
        return;
    }
    // Clearing m_nSortColumn also ends the re-sorting after messages, which is requested only
    // while it is not negative.
    m_nRememberedSort = -1;
    m_nSortColumn = -1;
    m_Grid.SetSortColumn(-1);
    m_bHeaderSort = false;
}

void CSecurityStatusDlg::OnRefresh()
{
    // Selection and focus point at rows that ClearAll is about to remove, so they are reset first.
    m_Grid.ResetSelectedRange();
    m_Grid.SetFocusCell(-1, -1);
    ClearAll();
    if (!SessionMarketData())
        return;
    // Set-up replays the session's list, so it is emptied with the grid; otherwise a window opened
    // later could bring back the old rows.
    SessionMarketData()->ClearSecurityStatuses();
    RequestStatuses();
}

void CSecurityStatusDlg::OnShowNasdaq()
{
    // The switch flips before the refresh, so the answers meet the new filter. Asking again is
    // needed because records filtered out earlier were never put in the grid.
    m_bShowNasdaq = !m_bShowNasdaq;
    OnRefresh();
}

void CSecurityStatusDlg::OnShowNyse()
{
    m_bShowNyse = !m_bShowNyse;
    OnRefresh();
}

void CSecurityStatusDlg::PrepareMenu(CMenu& popup)
{
    // The menu is the imbalances window's: its imbalance entries go, in this order.
    popup.RemoveMenu(33386, MF_BYCOMMAND);
    // Removed by position, so which entry goes depends on the removals made before it.
    popup.RemoveMenu(5, MF_BYPOSITION);
    popup.RemoveMenu(33298, MF_BYCOMMAND);
    popup.RemoveMenu(33299, MF_BYCOMMAND);
    popup.RemoveMenu(33441, MF_BYCOMMAND);
    auto check = [&](UINT id, bool on) { popup.CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    check(33025, m_bShowNasdaq);
    check(33026, m_bShowNyse);
}

void CSecurityStatusDlg::SaveWindowOptions()
{
    m_pSettings->showCloseAndOpen = m_bShowNasdaq ? 1 : 0;
    m_pSettings->showInsideBidAsk = m_bShowNyse ? 1 : 0;
}

void CSecurityStatusDlg::OpenTicket(const std::string& symbol)
{
    if (SessionWindows())
        OpenTicketOnSymbol(*SessionWindows(), symbol, true);
}
