// The risk monitor: construction and start-up, the message route, the timers, refresh and rebuild,
// the filter strip, the layout and saving on destroy.

#include "windows/risk/CRiskMonitorDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "controls/CColumnsPicker.h"
#include "platform/core/CClock.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysColors.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "session/ISessionConnection.h"
#include "session/ISessionLog.h"
#include "session/ISessionSettings.h"
#include "windows/risk/CRiskTraderInfo.h"
#include "windows/risk/model/RiskCommands.h"
#include "windows/risk/model/RiskTexts.h"

namespace {

constexpr UINT kGroupByBranchId = 1471;
constexpr UINT kIgnoreDisabledId = 1472;
constexpr UINT kHideInactiveId = 1473;
constexpr UINT kKeepFilterId = 1474;
constexpr UINT kExceededOnlyId = 1475;
constexpr UINT kBranchLabelId = 1898;
constexpr UINT kFilterLabelId = 2182;

}  // namespace

const char* const CRiskMonitorDlg::kFilterItems[5] = {"All", "Sarnova Trading Partners", "Sarnova Brokerage",
                                                      "Sarnova Trading & Sarnova Brokerage", "Customers"};

CRiskMonitorDlg::CRiskMonitorDlg(const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings)
    : CBaseDlg(facets, settings, kStyleList)
{
    m_crSelText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crSelBack = GetSysColor(COLOR_HIGHLIGHT);
    m_crTotalsText = m_crText;
    m_crTotalsNegative = m_crNegative;
    // -1 marks a column that has no place yet; MapColumns fills in the real positions during
    // start-up and after column moves, and callers test for a negative index.
    m_nColumnIndex.fill(-1);
    m_tLinkRequest = CClock::Now();
}

CRiskMonitorDlg::~CRiskMonitorDlg() = default;

const CMessageMap* CRiskMonitorDlg::GetMessageMap() const
{
    // The map is built on the first call and starts from the base class's entries. The numeric
    // commands are the ids that OnContextMenu ticks, so a changed number must be changed in both
    // places.
    static const CMessageMap map =
        CMessageMap(CBaseDlg::GetMessageMap())
            .OnNotify(NM_CLICK, kTraderGridId, &CRiskMonitorDlg::OnTraderGridClick)
            .OnNotify(NM_CLICK, kTotalsGridId, &CRiskMonitorDlg::OnTotalsGridClick)
            .OnControl(CBN_SELCHANGE, kBranchComboId, &CRiskMonitorDlg::OnSelChangeBranch)
            .OnControl(CBN_SELCHANGE, kFilterComboId, &CRiskMonitorDlg::OnSelChangeFilter)
            .OnControl(BN_CLICKED, kGroupByBranchId, &CRiskMonitorDlg::OnGroupByBranch)
            .OnControl(BN_CLICKED, kIgnoreDisabledId, &CRiskMonitorDlg::OnIgnoreDisabledTraders)
            .OnControl(BN_CLICKED, kHideInactiveId, &CRiskMonitorDlg::OnHideInactiveTraders)
            .OnControl(BN_CLICKED, kKeepFilterId, &CRiskMonitorDlg::OnKeepFilter)
            .OnControl(BN_CLICKED, kExceededOnlyId, &CRiskMonitorDlg::OnExceededMaxLossOnly)
            .OnCommand(32985, &CRiskMonitorDlg::OnSelectColumns)
            .OnCommand(32986, &CRiskMonitorDlg::OnChangeFont)
            .OnCommand(32991, &CRiskMonitorDlg::OnSortOnHeaderClick)
            .OnCommand(32994, &CRiskMonitorDlg::OnRealTimeSort)
            .OnCommand(32990, &CRiskMonitorDlg::OnHideHeaderDisplay)
            .OnCommand(32988, &CRiskMonitorDlg::OnShowHorizontalLines)
            .OnCommand(32989, &CRiskMonitorDlg::OnShowVerticalLines)
            .OnCommand(33108, &CRiskMonitorDlg::OnRefresh)
            .OnCommand(33002, &CRiskMonitorDlg::OnAlwaysOnTop)
            .OnCommand(RISK_CMD_UNGROUP_BRANCH, &CRiskMonitorDlg::OnUngroupBranch)
            .OnCommand(RISK_CMD_LINK_ACCOUNT, &CRiskMonitorDlg::OnLinkAccount)
            .OnCommand(RISK_CMD_UNLINK_ACCOUNT, &CRiskMonitorDlg::OnUnlinkAccount)
            .OnCommand(RISK_CMD_TRADER_INFORMATION, &CRiskMonitorDlg::OnTraderInformation)
            .OnCommand(RISK_CMD_REQUEST_EXECUTIONS, &CRiskMonitorDlg::OnRequestTraderExecutions)
            .OnCommand(RISK_CMD_SHOW_POSITIONS, &CRiskMonitorDlg::OnShowPositions)
            .OnCommand(RISK_CMD_SHOW_REPORT, &CRiskMonitorDlg::OnShowReport)
            .OnCommand(RISK_CMD_REFRESH_LOGIN, &CRiskMonitorDlg::OnRefreshLogin)
            .OnCommand(RISK_CMD_SEND_MESSAGE_TO, &CRiskMonitorDlg::OnSendMessageTo)
            .OnCommand(RISK_CMD_SEND_BROADCAST, &CRiskMonitorDlg::OnSendBroadcastMessage)
            .OnCommand(RISK_CMD_SAVE_DEFAULTS, &CRiskMonitorDlg::OnSaveDefaultSettings)
            .OnCommand(RISK_CMD_LOAD_DEFAULTS, &CRiskMonitorDlg::OnLoadDefaultSettings);
    return &map;
}

LRESULT CRiskMonitorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kPostedMessage: {
        // Every own-trader message the network thread copied since the last wake-up, in order.
        for (const std::vector<uint8_t>& copy : m_inbox.TakeAll())
            HandleMessage(copy.data(), static_cast<uint32_t>(copy.size()));
        const std::string dropped =
            m_inbox.TakeDropLine("Risk Monitor", "own trader messages dropped while the window was busy");
        if (!dropped.empty() && SessionLog())
            SessionLog()->WriteLog(dropped);
        return 1;
    }
    case GM_COLUMN_MOVING:
        // The trader grid leads and the totals grid copies it, so that each total stays under its
        // own column. Messages whose lParam is the totals grid are ignored, which keeps a copied
        // move from being copied again.
        if (lParam != reinterpret_cast<LPARAM>(&m_TotalsGrid)) {
            m_TraderGrid.SetFocusCell(-1, -1);
            m_TotalsGrid.MoveColumn(LOWORD(wParam), HIWORD(wParam));
            RelayoutControls();
        }
        return 0;
    case GM_COLUMN_MOVED:
        // Positions have changed, so the table from column id to position must be rebuilt before
        // anything looks up a column by id.
        MapColumns();
        return 0;
    case GM_COLUMN_RESIZED:
        m_TotalsGrid.SetColumnWidth(static_cast<int>(wParam), static_cast<int>(lParam));
        RelayoutControls();
        return 0;
    case GM_HSCROLLED:
        // The totals grid never shows bars of its own: it follows the trader grid's position.
        if (lParam != reinterpret_cast<LPARAM>(&m_TotalsGrid) && m_TotalsGrid.IsWindow()) {
            m_TotalsGrid.SetScrollPos(SB_HORZ, static_cast<int>(wParam));
            m_TotalsGrid.RedrawAll();
        }
        return 0;
    default:
        break;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

void CRiskMonitorDlg::DoDataExchange(CDataExchange* dx)
{
    CBaseDlg::DoDataExchange(dx);
    DDX_Control(dx, kTraderGridId, m_TraderGrid);
    DDX_Control(dx, kTotalsGridId, m_TotalsGrid);
    DDX_Control(dx, kBranchComboId, m_BranchCombo);
    DDX_Control(dx, kFilterComboId, m_FilterCombo);
    DDX_Check(dx, kGroupByBranchId, m_bGroupByBranch);
    DDX_Check(dx, kIgnoreDisabledId, m_bIgnoreDisabled);
    DDX_Check(dx, kHideInactiveId, m_bHideInactive);
    DDX_Check(dx, kKeepFilterId, m_bKeepFilter);
    DDX_Check(dx, kExceededOnlyId, m_bExceededOnly);
}

BOOL CRiskMonitorDlg::PreTranslateMessage(MSG* msg)
{
    // Enter and Escape never close the window.
    if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return FALSE;
    return CBaseDlg::PreTranslateMessage(msg);
}

// ---- start-up ----

BOOL CRiskMonitorDlg::OnInitDialog()
{
    // Start-up runs in dependent steps: window place and font, grid shape, column headers, saved
    // layout, then sorting, view flags and the filter strip. Data is requested at the very end,
    // once the grids and the view can take rows.
    CBaseDlg::OnInitDialog();

    COLORREF background = RGB(255, 255, 255);
    if (SessionSettings())
        SessionSettings()->GetSessionColors().Lookup(27, background);

    const RECT& saved = m_pSettings->windowRect;
    if (HasStoredPlace(saved))
        SetWindowPos(nullptr, saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top, SWP_NOZORDER);
    // A height of 0 means that no font was saved, so the grids keep their own; OnSize uses the
    // same test to pick its row height.
    if (m_pSettings->font.lfHeight != 0) {
        m_gridFont.CreateFontIndirect(&m_pSettings->font);
        m_TraderGrid.SetFont(&m_gridFont);
        m_TotalsGrid.SetFont(&m_gridFont);
    }
    for (CGridCtrl* grid : {&m_TraderGrid, &m_TotalsGrid}) {
        grid->SetFixedRowSelection(true);
        grid->SetFixedColumnSelection(true);
        grid->SetAllowColumnHide(true);
        grid->SetColumnCount(m_nColumnCount);
        grid->SetRowCount(1);
        grid->SetListMode(true);
        grid->SetSingleColSelection(true);
        grid->EnableHiddenColUnhide(false);
        grid->SetGridBkColor(background);
        grid->SetEditable(false);
    }
    m_TraderGrid.SetFixedRowCount(1);
    m_TraderGrid.SetCompareFunction(
        [this](const CGridCellBase* a, const CGridCellBase* b, LPARAM) { return CompareCells(a, b); });
    m_TotalsGrid.SetItemText(0, 0, "Totals:");

    // Several general settings words carry this window's flags. Grouping is kept in linkedEcnBook
    // here, and SaveSettings must write the same words that start-up reads.
    m_bGroupByBranch = m_pSettings->linkedEcnBook != 0;
    m_Book.view.grouped = m_bGroupByBranch != 0;
    InitColumnHeaders();
    MapColumns();

    // A reference, not a copy: the defaults written for a new layout land directly in the settings
    // record. The parts are 0 columns, 1 colours, 2 sort column, 3 hidden header, 4 and 5 grid
    // lines, 6 sort direction and 7 real-time sort.
    std::string& options = m_pSettings->columnSettings;
    const bool newLayout = options.empty();
    if (!newLayout) {
        SetColumnSettings(GetRiskSettingsPart(options, 0));
        SetColorSettings(GetRiskSettingsPart(options, 1));
        auto part = [&](int i) { return std::atoi(GetRiskSettingsPart(options, i).c_str()); };
        // This must follow SetColumnSettings, because the stored position is translated through
        // the columns as they stand after the saved order was applied.
        m_nSortColumn = StoredSortColumn(options);
        m_bHideHeader = part(3) ? 0 : 1;  // the toggle below turns it back
        m_bHorzLines = part(4);
        m_bVertLines = part(5);
        m_bSortAscending = part(6);
        m_bRealTimeSort = part(7);
    } else {
        // Its widths are taken again below, once the titles have their font.
        options = SetRiskSettingsPart(options, DefaultRiskColumnSettings(CurrentLayout(), m_Book.GroupedServer()) + ";", 0);
        options = SetRiskSettingsPart(options, GetColorSettings() + ";", 1);
        const int values[6] = {m_nSortColumn, m_bHideHeader, m_bHorzLines, m_bVertLines, m_bSortAscending,
                               m_bRealTimeSort};
        // The six values go to parts 2 to 7, the same places that the other branch reads and
        // SaveSettings writes.
        for (int i = 0; i < 6; ++i)
            options = SetRiskSettingsPart(options, std::to_string(values[i]) + ";", i + 2);
    }
    ApplySortSetting();
    OnHideHeaderDisplay();
    ApplyGridLines();
    ApplyHeaderAndTotalsFont();
    if (newLayout) {
        // A new layout shows every column's title whole in the titles' font, the sort column's beside
        // its mark, and the widest value it expects (the totals grid keeps the same widths).
        for (int c = 0; c < m_TraderGrid.GetColumnCount(); ++c) {
            if (const CGridCellBase* header = m_TraderGrid.GetCell(0, c))
                m_TraderGrid.SetColumnWidestText(c, RiskColumnWidestText(header->GetColumnId()));
            m_TraderGrid.WidenColumnToContent(c);
            m_TotalsGrid.SetColumnWidth(c, m_TraderGrid.GetColumnWidth(c));
        }
        // Applied as a restart applies it, so the columns stand from the start where the saved text puts
        // them again (a hidden column behind the shown ones), and every restart shows what was saved.
        SetColumnSettings(DefaultRiskColumnSettings(CurrentLayout(), m_Book.GroupedServer()));
    }

    m_bAlwaysOnTop = m_pSettings->alwaysOnTop != 0;
    if (m_bAlwaysOnTop)
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MapColumns();

    m_bIgnoreDisabled = m_pSettings->hasBats != 0;
    // showPrints holds the opposite of this flag: 0 in the record means that inactive traders are
    // hidden.
    m_bHideInactive = m_pSettings->showPrints == 0;
    m_bKeepFilter = m_pSettings->hasArca != 0;
    m_bExceededOnly = m_pSettings->showSmallTicket != 0;
    m_Book.view.ignoreDisabled = m_bIgnoreDisabled != 0;
    m_Book.view.hideInactive = m_bHideInactive != 0;
    m_Book.view.exceededOnly = m_bExceededOnly != 0;

    m_FilterCombo.ResetContent();
    for (const char* item : kFilterItems)
        m_FilterCombo.AddString(item);
    // The list starts at "All" with group 0, so the combo and the view agree before the first
    // rebuild reads them.
    m_FilterCombo.SetCurSel(0);
    m_Book.view.groupFilter = 0;
    EnableFilterControls(!(m_Book.serverTotals && m_Book.view.grouped));
    SetRowHeights();
    m_TotalsGrid.ShowScrollBar(SB_HORZ, false);
    m_TotalsGrid.ShowScrollBar(SB_VERT, false);

    // Until this is set, OnSize skips its layout and OnDestroy saves nothing, so a half-built
    // window can't overwrite the stored settings. The relayout at the end of start-up needs it
    // set.
    m_bInitialised = true;
    OnRefresh();
    // The slow timer sorts, redraws and starts the delayed link request every two seconds; the
    // fast one empties the queue ten times a second.
    SetTimer(kRefreshTimer, 2000);
    SetTimer(kQueueTimer, 100);
    // Copies the flag members into the check boxes through DoDataExchange, so it has to come after
    // the flags were read from the settings.
    UpdateData(FALSE);
    RelayoutControls();
    return TRUE;
}

int CRiskMonitorDlg::StoredSortColumn(const std::string& options) const
{
    // The stored sort column is the position its column had when the text was written; the column text
    // names the column at that position, which may stand elsewhere once the text is applied.
    const int stored = std::atoi(GetRiskSettingsPart(options, 2).c_str());
    // If position 3 of the saved text names a column that now stands at 5, the answer is 5. When
    // no id or no column is found, the stored number is returned unchanged.
    const int id = RiskColumnIdAt(GetRiskSettingsPart(options, 0), stored);
    const int column = id >= 0 ? GetColumnIndex(id) : -1;
    return column >= 0 ? column : stored;
}

void CRiskMonitorDlg::ApplySortSetting()
{
    // The setting has three meanings: -2 allows sorting by header click with no column sorted yet,
    // -1 turns sorting off together with real-time sort, and a position of 0 or more sorts by that
    // column now. After -2 the member becomes -1, since no column is chosen.
    if (m_nSortColumn == -2) {
        m_TraderGrid.SetHeaderSort(true);
        m_TraderGrid.SetSortAscending(m_bSortAscending != 0);
        m_nSortColumn = -1;
    } else if (m_nSortColumn == -1) {
        m_TraderGrid.SetHeaderSort(false);
        m_TraderGrid.SetSortColumn(-1);
        m_bRealTimeSort = 0;
    } else {
        m_TraderGrid.SetHeaderSort(true);
        m_TraderGrid.SetSortAscending(m_bSortAscending != 0);
        m_TraderGrid.SortItems(m_nSortColumn, m_bSortAscending != 0);
    }
}

// ---- messages ----

bool CRiskMonitorDlg::AcceptsMessage(int32_t type)
{
    return type == M_ACCOUNT || type == M_RISK || type == M_PNL_EXPOSURE || type == M_RISK_PNL_EXPOSURE;
}

void CRiskMonitorDlg::OnMessage(const CMessage* message)
{
    // Network thread: the records and grids belong to the interface thread, which gets a copy.
    if (!message || message->size < kMessageHeaderSize || !AcceptsMessage(message->type))
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(message);
    // One wake-up for all that waits: a held interface thread can't let the queue grow without end.
    if (m_inbox.Push(std::vector<uint8_t>(bytes, bytes + message->size)) && !PostMessage(kPostedMessage))
        m_inbox.WakeLost();
}

// A second way in beside the inbox: these messages wait until the queue timer drains them, and
// both ways end in HandleMessage.
void CRiskMonitorDlg::QueueMessage(const CMessage* message) { m_Queue.Push(message); }

void CRiskMonitorDlg::HandleMessage(const uint8_t* data, uint32_t length)
{
    // Counts just the frames the book reports as handled.
    if (m_Book.OnFrame(data, length))
        ++m_nHandled;
    // The session stored a trader's limits before they reached the window: an open Trader Information
    // still waiting for them shows them now.
    if (m_pTraderInfo && length >= sizeof(CMsgRisk) && reinterpret_cast<const CMessage*>(data)->type == M_RISK)
        m_pTraderInfo->RecordArrived(reinterpret_cast<const CMsgRisk*>(data)->userId);
}

void CRiskMonitorDlg::DrainQueue()
{
    // Everything waiting, in arrival order, however much it is.
    while (LOCKFREE_MSG_NODE* node = m_Queue.Pop()) {
        // A popped node belongs to this loop. Its data is valid until FreeNode, so handling must
        // finish first.
        HandleMessage(node->data, node->length);
        LockFreeMSGQueue::FreeNode(node);
    }
}

void CRiskMonitorDlg::TraderLimitChanged(uint32_t id, float openingEquity)
{
    if (SessionConnection())
        SessionConnection()->SetTraderLimit(static_cast<int32_t>(id), openingEquity);
}

// ---- timers ----

void CRiskMonitorDlg::OnTimer(UINT_PTR id)
{
    if (id == kQueueTimer) {
        DrainQueue();
        // NoteRowsRefilled raises this flag, and the sort runs once after the whole queue is
        // drained. Fifty new rows in one tick therefore cost one sort instead of fifty.
        if (m_bSortPending) {
            m_bSortPending = false;
            if (m_TraderGrid.GetSortColumn() >= 0) {
                SortRowsKeepingSelection();
                m_bDataChanged = true;
            }
        }
        return;
    }
    if (id != kRefreshTimer) {
        CBaseDlg::OnTimer(id);
        return;
    }
    const int sortColumn = m_TraderGrid.GetSortColumn();
    // Real-time sorting needs the option, a chosen column and a sorted grid. A sort by trader id
    // is left out, as new figures don't change that order.
    if (m_bRealTimeSort && m_nSortColumn >= 0 && sortColumn >= 0 && sortColumn != GetColumnIndex(RC_TRADER_ID))
        SortRowsKeepingSelection();
    // The wait is checked on this timer alone, so the request goes out at the first tick where the
    // difference has reached 3. Clearing the flag first makes it run once per refresh.
    if (m_bLinkPending && CClock::Now() - m_tLinkRequest >= 3) {
        m_bLinkPending = false;
        m_tLinkRequest = CClock::Now();
        RequestLinkedTraders();
    }
    if (m_bDataChanged) {
        // The window adds up the totals itself unless the server supplies them. Doing it here,
        // behind the changed flag, means many updates between two ticks lead to one calculation
        // and one repaint.
        if (!m_Book.serverTotals)
            m_Book.CalculateTotals(true);
        m_TraderGrid.RedrawAll();
        SetTotalInfo(false);
        m_TotalsGrid.RedrawAll();
        m_bDataChanged = false;
    }
}

// ---- refresh, reload, rebuild ----

void CRiskMonitorDlg::SortRowsKeepingSelection()
{
    const int sortColumn = m_TraderGrid.GetSortColumn();
    if (sortColumn < 0)
        return;
    // Sorting moves rows to other numbers, so the selection is remembered by row key before the
    // sort and looked up again after it.
    const CCellID focus = m_TraderGrid.GetFocusCell();
    const int idColumn = GetColumnIndex(RC_TRADER_ID);
    std::vector<LONG> selected;
    const CCellRange range = m_TraderGrid.GetSelectedCellRange();
    // Row 0 is the header. A range whose first row is below 1, as when nothing is selected, ends
    // the loop at once.
    for (int row = range.GetMinRow(); row >= 1 && row <= range.GetMaxRow(); ++row)
        if (m_TraderGrid.IsCellSelected(row, idColumn))
            if (const CGridCellBase* cell = m_TraderGrid.GetCell(row, idColumn))
                selected.push_back(cell->GetKey());  // the row's key: its shown id may be cut or grouped
    m_TraderGrid.SortItems(sortColumn, m_TraderGrid.GetSortAscending());
    m_TraderGrid.RedrawAll();
    for (LONG key : selected) {
        const int row = FindRowByKey(key);
        // A key that no longer has a row is passed over, so its selection is dropped.
        if (row > 0)
            m_TraderGrid.SetSelectedRange(row, 0, row, m_TraderGrid.GetColumnCount() - 1);
    }
    if (focus.IsValid())
        m_TraderGrid.SetFocusCell(focus);
}

void CRiskMonitorDlg::NoteRowsRefilled(uint32_t traderId, int group)
{
    // emplace reports true just for an entry not noted before, so repeated updates of the same
    // trader and group don't ask for another sort. OnRefresh empties the notes, and the first
    // updates after it count again.
    if (m_refilled.emplace(traderId, group).second)
        m_bSortPending = true;
}

void CRiskMonitorDlg::OnRefresh()
{
    // Every trader's figures come again: each first message of a kind places its row in the sort.
    m_refilled.clear();
    m_bLinkPending = false;
    // A refresh pressed during the wait starts the wait over, so two quick presses lead to one
    // link request.
    m_tLinkRequest = CClock::Now();
    m_Book.Clear();
    m_nBranchCount = 0;
    // The rows showed records that are gone: they come back with the reload.
    DeleteAllRows();
    ClearTotalsRow(true);
    if (SessionConnection())
        SessionConnection()->GetAdminData();
    // Nothing is read back here. The refresh timer later calls RequestLinkedTraders, which reads
    // the trader list the session holds by then.
    m_bLinkPending = true;
}

void CRiskMonitorDlg::ReloadTraderList()
{
    m_bDataChanged = false;
    m_BranchCombo.ResetContent();
    m_nBranchCount = 0;
    const std::vector<std::string> groups = SessionConnection() ? SessionConnection()->GetTraderGroups()
        : std::vector<std::string>{};
    for (const std::string& g : groups)
        m_BranchCombo.AddString(g);
    m_nBranchCount = static_cast<int>(groups.size());
    // The index that AddString returns is kept, because it is where "All" really stands in the
    // combo.
    const int all = m_BranchCombo.AddString("All");
    RISK_VIEW& view = m_Book.view;
    int selection = -1;
    // The chosen branch is found again by its text, since the new list may hold it at another
    // index. If it is gone, the view falls back to "All" and does not go on filtering by a missing
    // branch.
    if (view.branch != "All" && !view.branch.empty())
        selection = m_BranchCombo.FindStringExact(-1, view.branch);
    if (selection < 0) {
        selection = all;
        view.branch = "All";
    }
    m_BranchCombo.SetCurSel(selection);
    view.allBranches = true;
    // Cleared before the entries are read, so the test after the loop tells whether this list
    // brought server totals. If it did not, the window returns to its own totals and the filter
    // controls are enabled again.
    m_Book.serverSentTotals = false;
    if (SessionConnection())
        for (const LIST_ENTRY_RECORD& entry : SessionConnection()->GetAdminTraders())
            m_Book.UpdateTraderListItem(entry);
    // From here on the server totals flag reflects a list that was read, so SaveSettings may store
    // it.
    m_bTraderListRead = true;
    if (m_Book.serverTotals && !m_Book.serverSentTotals) {
        m_Book.serverTotals = false;
        EnableFilterControls(true);
    }
    if (m_TraderGrid.GetSortColumn() >= 0)
        m_TraderGrid.SortItems(m_TraderGrid.GetSortColumn(), m_TraderGrid.GetSortAscending());
    m_bDataChanged = true;
    RelayoutControls();
}

void CRiskMonitorDlg::RequestLinkedTraders()
{
    // The list must be reloaded before the rebuild, as it fills the trader records and the branch
    // combo that RebuildRows reads.
    ReloadTraderList();
    std::vector<int32_t> ids = SessionConnection() ? SessionConnection()->GetTraderMap() : std::vector<int32_t>{};
    // An empty list links nobody and nothing retries: "Refresh" starts over.
    if (!ids.empty()) {
        if (m_Book.serverTotals)
            m_Book.SeedBranchRecords();
        RebuildRows(true, true);
        // No null test is needed: ids can be non-empty only if a connection supplied them. They
        // are moved away, so nothing below may use them.
        SessionConnection()->StartTraderThread(std::move(ids), true);
    }
    NudgeWindow();
}

void CRiskMonitorDlg::RebuildRows(bool readCombos, bool resetFilter)
{
    // Builds all rows again from the records in the book. With readCombos the branch and filter
    // combos first set the view; without it the view stays as the caller left it. resetFilter
    // sends the filter back to "All" unless the user keeps it.
    RISK_VIEW& view = m_Book.view;
    const int selected = m_BranchCombo.GetCurSel();
    if (readCombos && selected >= 0) {
        view.branch = m_BranchCombo.GetLBText(selected);
        if (view.branch != "All") {
            // A single branch is shown trader by trader, so choosing one ends grouping, clears its
            // check box and brings the identity columns back.
            view.allBranches = false;
            m_bGroupByBranch = 0;
            view.grouped = false;
            SetCheckBox(kGroupByBranchId, 0);
            SetIdentityColumnsShown(true);
            if (m_Book.serverTotals)
                m_Book.RefreshSelectedBranch(view.branch);
        } else {
            view.allBranches = true;
        }
        const CWnd* focus = CWnd::GetFocus();
        if (!m_bKeepFilter || (m_Book.serverTotals && view.grouped)) {
            // Without "keep filter", a new branch choice starts with all groups. The focus test
            // separates that case from a change made in the filter combo itself, whose new choice
            // must survive.
            if (resetFilter || focus == &m_BranchCombo) {
                m_FilterCombo.SetCurSel(0);
                view.groupFilter = 0;
            } else {
                view.groupFilter = GetTraderGroup();
            }
        } else {
            view.groupFilter = GetTraderGroup();
        }
        // This follows the branch, grouping and filter changes and comes before the enabling,
        // which depends on the mode it may have changed.
        m_Book.UpdateServerTotalsMode();
        EnableFilterControls(!(m_Book.serverTotals && view.grouped));
    }
    // The rows go first, then the branch totals are reset, because the loop feeds every trader
    // into them again and old sums would count twice. Totals that come from the server are left
    // alone.
    DeleteAllRows();
    if (!m_Book.serverTotals)
        m_Book.ResetBranchTotals();
    const RISK_RECORD empty;
    for (const auto& [id, record] : m_Book.Traders()) {
        m_Book.UpdateBranchItem(empty, *record, RISK_GROUP_ALL, false);
        if (!view.grouped)
            SetRowData(*record, RISK_GROUP_ALL, false);
    }
    if (view.grouped) {
        // Branch rows are drawn after the trader loop, once every trader has been passed on to the
        // branches.
        for (const auto& [text, branch] : m_Book.Branches())
            SetRowData(*branch, RISK_GROUP_ALL, false);
    }
    // Sorted once when all rows are in, not after each one.
    if (m_TraderGrid.GetSortColumn() >= 0)
        m_TraderGrid.SortItems(m_TraderGrid.GetSortColumn(), m_TraderGrid.GetSortAscending());
    if (view.grouped && !m_Book.serverTotals)
        m_Book.CalculateBranchTotals();
    m_bDataChanged = true;
    NudgeWindow();
}

// ---- filter strip ----

int CRiskMonitorDlg::GetTraderGroup() const
{
    const int selected = m_FilterCombo.GetCurSel();
    // No selection counts as group 0, the value the view also gets when the filter stands at its
    // first item.
    return selected < 0 ? 0 : TraderGroupOfText(m_FilterCombo.GetLBText(selected));
}

void CRiskMonitorDlg::EnableFilterControls(bool enable)
{
    // Callers disable these when server totals are shown grouped by branch. The "exceeded only"
    // box isn't in the list, so it stays usable then.
    for (UINT id : {kIgnoreDisabledId, kHideInactiveId, kFilterLabelId, kFilterComboId, kKeepFilterId})
        if (CWnd* control = GetDlgItem(static_cast<int>(id)))
            control->EnableWindow(enable ? TRUE : FALSE);
}

void CRiskMonitorDlg::SetCheckBox(UINT id, int value) { CheckDlgButton(static_cast<int>(id), value ? 1 : 0); }

void CRiskMonitorDlg::OnSelChangeBranch()
{
    const int selected = m_BranchCombo.GetCurSel();
    const std::string text = selected >= 0 ? m_BranchCombo.GetLBText(selected) : std::string();
    // Choosing the branch already shown does nothing, which spares a full rebuild.
    if (text != m_Book.view.branch) {
        ClearTotalsRow(true);
        RebuildRows(true, false);
        EnableFilterControls(!(m_Book.serverTotals && m_Book.view.grouped));
    }
}

void CRiskMonitorDlg::OnSelChangeFilter()
{
    if (GetTraderGroup() != m_Book.view.groupFilter) {
        ClearTotalsRow(true);
        RebuildRows(true, false);
    }
}

void CRiskMonitorDlg::OnGroupByBranch()
{
    m_bGroupByBranch = !m_bGroupByBranch;
    RISK_VIEW& view = m_Book.view;
    view.grouped = m_bGroupByBranch != 0;
    SetCheckBox(kGroupByBranchId, m_bGroupByBranch);
    ClearTotalsRow(true);
    EnableFilterControls(!(m_Book.serverTotals && view.grouped));
    if (view.grouped) {
        const int branchColumn = GetColumnIndex(RC_BRANCH);
        if (branchColumn >= 0)
            m_TraderGrid.SortItems(branchColumn, m_TraderGrid.GetSortAscending());
        // "All" must be selected before RebuildRows reads the combo: a single branch there would
        // switch grouping off again.
        const int all = m_BranchCombo.FindStringExact(-1, "All");
        if (all >= 0)
            m_BranchCombo.SetCurSel(all);
        view.branch = "All";
        view.allBranches = true;
        // A grouped row stands for a branch, so the columns that identify one trader are hidden
        // until grouping ends.
        SetIdentityColumnsShown(false);
        if (m_Book.serverTotals && m_Widths.showDescription) {
            // The remembered width is used if there is one, else 71.
            SetColumnWidthBoth(RC_DESCRIPTION, m_Widths.description > 0 ? m_Widths.description : 71);
            const int branch = GetColumnIndex(RC_BRANCH), description = GetColumnIndex(RC_DESCRIPTION);
            // Puts the description just right of the branch. From 5 with the branch at 2 it goes
            // to 3. From 1 with the branch at 4 it goes to 4, because taking it out moves the
            // branch down to 3.
            if (branch >= 0 && description >= 0 && description != branch + 1)
                m_TraderGrid.MoveColumn(description, description > branch ? branch + 1 : branch);
        }
        if (m_Book.serverTotals) {
            m_FilterCombo.SetCurSel(0);
            view.groupFilter = 0;
            m_Book.UpdateServerTotalsMode();
            EnableFilterControls(!(m_Book.serverTotals && view.grouped));
            // Branch records are seeded once; later switches to grouping reuse them.
            if (!m_Book.Seeded())
                m_Book.SeedBranchRecords();
        }
        RebuildRows(true, false);
    } else {
        SetIdentityColumnsShown(true);
        // The combos are not read here: the view already holds "All" from the time grouping was
        // switched on.
        RebuildRows(false, false);
    }
}

void CRiskMonitorDlg::OnIgnoreDisabledTraders()
{
    m_bIgnoreDisabled = !m_bIgnoreDisabled;
    m_Book.view.ignoreDisabled = m_bIgnoreDisabled != 0;
    SetCheckBox(kIgnoreDisabledId, m_bIgnoreDisabled);
    // The totals are cleared before the rows are rebuilt, so figures of traders that the new
    // setting leaves out don't linger in the totals row.
    ClearTotalsRow(true);
    RebuildRows(false, false);
}

void CRiskMonitorDlg::OnHideInactiveTraders()
{
    m_bHideInactive = !m_bHideInactive;
    m_Book.view.hideInactive = m_bHideInactive != 0;
    SetCheckBox(kHideInactiveId, m_bHideInactive);
    ClearTotalsRow(true);
    RebuildRows(false, false);
}

void CRiskMonitorDlg::OnKeepFilter()
{
    // No rebuild follows, since the rows shown don't change. The flag counts at the next rebuild
    // that reads the combos and when the settings are saved.
    m_bKeepFilter = !m_bKeepFilter;
    SetCheckBox(kKeepFilterId, m_bKeepFilter);
}

void CRiskMonitorDlg::OnExceededMaxLossOnly()
{
    m_bExceededOnly = !m_bExceededOnly;
    m_Book.view.exceededOnly = m_bExceededOnly != 0;
    SetCheckBox(kExceededOnlyId, m_bExceededOnly);
    ClearTotalsRow(true);
    // In this mode the filter controls are disabled, so the filter is put back to "All" in both
    // the combo and the view before the rebuild.
    if (m_Book.serverTotals && m_Book.view.grouped) {
        m_FilterCombo.SetCurSel(0);
        m_Book.view.groupFilter = 0;
        RebuildRows(true, false);
    } else {
        RebuildRows(false, false);
    }
}

// ---- layout ----

void CRiskMonitorDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // Size messages can arrive while the window is still being created, before the grids exist or
    // the saved layout is applied.
    if (!m_bInitialised || !m_TraderGrid.IsWindow())
        return;
    RECT frame{};
    CWnd::GetWindowRect(&frame);
    ScreenToClient(&frame);
    const int bottom = frame.bottom;
    auto moveTo = [&](UINT id, int y) {
        CWnd* control = GetDlgItem(static_cast<int>(id));
        if (!control)
            return;
        // A control reports its place in screen coordinates, while SetWindowPos on a child wants
        // the parent's client coordinates. The left edge is kept and just the height on the window
        // changes.
        RECT r{};
        control->GetWindowRect(&r);
        ScreenToClient(&r);
        control->SetWindowPos(nullptr, r.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    };
    moveTo(kBranchComboId, bottom - 28);
    moveTo(kFilterComboId, bottom - 28);
    for (UINT id : {kBranchLabelId, kFilterLabelId, kGroupByBranchId, kIgnoreDisabledId, kHideInactiveId,
                    kKeepFilterId, kExceededOnlyId})
        moveTo(id, bottom - 25);

    const int height = m_pSettings->font.lfHeight;
    // The totals grid is one row high, and that height follows the font: lfHeight -13 gives 13 *
    // 1.85 = 24 after truncation, plus 2, so 26.
    const int h = height == 0 ? 0 : static_cast<int>(std::abs(height) * 1.85) + 2;
    if (type != SIZE_MINIMIZED) {
        RECT grid{};
        m_TraderGrid.GetWindowRect(&grid);
        ScreenToClient(&grid);
        const int width = cx - grid.left;
        // With that 26, cy 600 and the grid at top 0, the trader grid is 544 high and the totals
        // grid runs from 546 to 572, leaving 28 for the filter strip. Without a stored font, fixed
        // heights are used.
        const int gridHeight = h != 0 ? cy - grid.top - 30 - h : cy - grid.top - 52;
        // A very low window would give a negative height, so it stops at 0.
        m_TraderGrid.SetWindowPos(nullptr, grid.left, grid.top, width, std::max(0, gridHeight), SWP_NOZORDER);
        RECT totals{};
        m_TotalsGrid.GetWindowRect(&totals);
        ScreenToClient(&totals);
        if (h != 0)
            m_TotalsGrid.SetWindowPos(nullptr, 0, cy - grid.top - 28 - h, width, h, SWP_NOZORDER);
        else
            m_TotalsGrid.SetWindowPos(nullptr, 0, cy - grid.top - 50, width, totals.bottom - totals.top, SWP_NOZORDER);
        // A new width can change how far the trader grid is scrolled, so the totals grid is
        // brought back in line after every layout.
        SyncTotalsScroll();
    }
    Invalidate();
}

void CRiskMonitorDlg::RelayoutControls()
{
    RECT client{};
    GetClientRect(&client);
    // Sends the present client size again, so OnSize does the whole layout although nothing was
    // resized. Its scroll step doesn't call back here, so the two can't loop.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

void CRiskMonitorDlg::NudgeWindow()
{
    // One pixel narrower and back: the whole window repaints.
    RECT r{};
    CWnd::GetWindowRect(&r);
    MoveWindow(r.left, r.top, r.right - r.left - 1, r.bottom - r.top, TRUE);
    MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void CRiskMonitorDlg::SyncTotalsScroll()
{
    // The lParam of 0 differs from the totals grid's address, so WindowProc treats this like a
    // scroll of the trader grid.
    SendMessage(GM_HSCROLLED, static_cast<WPARAM>(m_TraderGrid.GetScrollPos(SB_HORZ)), 0);
}

// ---- context menu ----

void CRiskMonitorDlg::OnContextMenu(CWnd*, POINT point)
{
    // Windows passes -1, -1 when the menu is opened from the keyboard; it then appears at the
    // grid's top left corner.
    if (point.x == -1 && point.y == -1) {
        RECT grid{};
        m_TraderGrid.GetWindowRect(&grid);
        point = POINT{grid.left, grid.top};
    }
    CMenu menu;
    if (!menu.LoadMenu(385))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    auto tick = [&](UINT id, bool on) { popup->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
    // Header sorting and grid lines are read from the grid itself, so their ticks show what is
    // really in force; the other ticks come from members.
    tick(32991, m_TraderGrid.GetHeaderSort());
    tick(32994, m_bRealTimeSort != 0);
    tick(32990, m_bHideHeader != 0);
    tick(32988, (m_TraderGrid.GetGridLines() & GVL_HORZ) != 0);
    tick(32989, (m_TraderGrid.GetGridLines() & GVL_VERT) != 0);
    tick(33002, m_bAlwaysOnTop != 0);
    for (UINT id : {RISK_CMD_UNGROUP_BRANCH, RISK_CMD_LINK_ACCOUNT, RISK_CMD_UNLINK_ACCOUNT, RISK_CMD_TRADER_INFORMATION,
                    RISK_CMD_REQUEST_EXECUTIONS, RISK_CMD_SHOW_POSITIONS, RISK_CMD_SHOW_REPORT, RISK_CMD_REFRESH_LOGIN,
                    RISK_CMD_SEND_MESSAGE_TO, RISK_CMD_LOAD_DEFAULTS})
        popup->EnableMenuItem(id, MF_BYCOMMAND | (IsCommandEnabled(id) ? MF_ENABLED : MF_GRAYED));
    // The chosen item comes back to this window as a command and is routed by the message map.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// ---- saving ----

void CRiskMonitorDlg::SaveSettings()
{
    WINDOW_SETTINGS& s = *m_pSettings;
    CWnd::GetWindowRect(&s.windowRect);
    std::string& options = s.columnSettings;
    options = SetRiskSettingsPart(options, StoreColumnSettings(false, true) + ";", 0);
    const int sortColumn = m_TraderGrid.GetSortColumn();
    // Mirrors ApplySortSetting: a sorted column saves its position, header sorting without a
    // sorted column saves -2, and sorting switched off saves -1.
    const int part2 = sortColumn >= 0 ? sortColumn : (m_TraderGrid.GetHeaderSort() ? -2 : -1);
    const int values[6] = {part2, m_bHideHeader, m_bHorzLines, m_bVertLines, m_TraderGrid.GetSortAscending() ? 1 : 0,
                           m_bRealTimeSort};
    for (int i = 0; i < 6; ++i)
        options = SetRiskSettingsPart(options, std::to_string(values[i]) + ";", i + 2);
    s.alwaysOnTop = m_bAlwaysOnTop;
    s.linkedEcnBook = m_bGroupByBranch;
    s.hasBats = m_bIgnoreDisabled;
    s.hasArca = m_bKeepFilter;
    s.showPrints = m_bHideInactive ? 0 : 1;
    s.showSmallTicket = m_bExceededOnly;
    // A monitor closed before it read the trader list does not know the server's totals yet: the
    // record keeps what it was given.
    if (m_bTraderListRead)
        s.showLinkButton = m_Book.serverTotals ? 1 : 0;
    // The filter's index is stored only with "keep filter" on. A combo without a selection answers
    // -1, which is saved as 0.
    s.linkId = m_bKeepFilter ? std::max(0, m_FilterCombo.GetCurSel()) : 0;
}

void CRiskMonitorDlg::OnDestroy()
{
    // Saving reads the grids, the combo and the window's place, so it must come before anything is
    // destroyed. A window that never finished start-up is not saved.
    if (m_bInitialised)
        SaveSettings();
    KillTimer(kRefreshTimer);
    KillTimer(kQueueTimer);
    if (m_pColumnsPicker) {
        // The member is cleared before the picker is destroyed, so code that runs during its
        // destruction no longer finds it. The trader information dialog is handled the same way.
        CColumnsPicker* picker = m_pColumnsPicker;
        m_pColumnsPicker = nullptr;
        picker->DestroyWindow();
    }
    if (m_pTraderInfo) {
        // The dialog points back at this window: it goes with it.
        CRiskTraderInfo* info = m_pTraderInfo;
        m_pTraderInfo = nullptr;
        info->DestroyWindow();
    }
    // The cells are released while the grid window still exists, ahead of the base class's own
    // clean-up.
    m_TraderGrid.DeleteAllItems();
    CBaseDlg::OnDestroy();
}
