// The risk monitor's row commands (link, trader information, executions, positions, report, login,
// messages) and its stored defaults: the commands of menu 385 beside the grid's own.

#include "windows/risk/CRiskMonitorDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include "foundation/TextHelpers.h"
#include "platform/core/CClock.h"
#include "platform/ui/DesktopServices.h"
#include "protocol/MessagePtr.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "session/ISessionConnection.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/DefaultWindowSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/common/WindowTypes.h"
#include "windows/news/CInstantMessageDlg.h"
#include "windows/risk/CRiskTraderInfo.h"
#include "windows/risk/model/RiskCommands.h"
#include "windows/risk/model/RiskReport.h"

namespace {

// Turns the selected row of the trader grid into session commands, and moves the window's settings
// to and from the defaults in the user's profile. The row commands follow one path: read cells of
// the first selected row by column id, return silently when a cell or a session interface is
// missing, then send a message or open a window. Linking and unlinking need a fixed order: end the
// old link, switch the trader id, erase the trading data, and only then start the new link.
// Loading defaults fills the settings record first, then the flags and the view, and applies them
// to the grid last.
int32_t ReadId(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

// ---- selection ----

int CRiskMonitorDlg::GetSelectedRow() const
{
    if (m_TraderGrid.GetRowCount() < 2)
        return -1;
    const CCellRange range = m_TraderGrid.GetSelectedCellRange();
    if (!range.IsValid())
        return -1;
    // The header row is not a data row.
    const int row = std::max(range.GetMinRow(), 1);
    // A selection over several rows yields its first data row: rows 0 to 3 give row 1. With only
    // the header selected the clamp gives row 1 above a maximum of 0, so the answer is -1.
    return row <= range.GetMaxRow() && row < m_TraderGrid.GetRowCount() ? row : -1;
}

// A missing row, a missing column and a blank cell all come back as an empty string, so callers
// have a single test to make but can't tell the three apart.
std::string CRiskMonitorDlg::GetSelectedCell(int columnId) const
{
    const int row = GetSelectedRow();
    const int column = GetColumnIndex(columnId);
    return row < 0 || column < 0 ? std::string() : m_TraderGrid.GetItemText(row, column);
}

std::string CRiskMonitorDlg::GetSelectedLogin() const { return GetSelectedCell(RC_LOGIN); }

// Unlike GetSelectedRow this looks through the whole selected range, and the cell of the key
// column must itself be selected and hold text. A selection that leaves out that column therefore
// counts as no key.
bool CRiskMonitorDlg::HasSelectedKey() const
{
    if (m_TraderGrid.GetRowCount() < 2)
        return false;
    const CCellRange range = m_TraderGrid.GetSelectedCellRange();
    if (!range.IsValid())
        return false;
    const int column = GetColumnIndex(m_Book.view.grouped ? RC_BRANCH : RC_LOGIN);
    if (column < 0)
        return false;
    for (int row = std::max(range.GetMinRow(), 1); row <= range.GetMaxRow() && row < m_TraderGrid.GetRowCount(); ++row)
        if (m_TraderGrid.IsCellSelected(row, column) && !m_TraderGrid.GetItemText(row, column).empty())
            return true;
    return false;
}

bool CRiskMonitorDlg::HasDefaultSettings() const
{
    // The same lookup as in OnLoadDefaultSettings, so the menu offers the load command exactly
    // when there is a record to load.
    const PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!profile)
        return false;
    return FindDefaultWindowSettings(profile->layout, WT_RISK_MONITOR) != nullptr;
}

bool CRiskMonitorDlg::IsCommandEnabled(UINT id) const
{
    // The window only gathers the facts here; the decision lies in IsRiskCommandEnabled. Absent
    // session interfaces turn into empty names instead of stopping the check. The key may come
    // from any row of the selection, while the login is read from the first row only.
    RISK_MENU_STATE state;
    state.grouped = m_Book.view.grouped;
    state.keySelected = HasSelectedKey();
    state.selectedLogin = GetSelectedLogin();
    state.ownLogin = SessionSettings() ? SessionSettings()->GetUserName() : std::string();
    state.linkedName = SessionWindows() ? SessionWindows()->GetLinkedTraderName() : std::string();
    state.hasDefault = HasDefaultSettings();
    return IsRiskCommandEnabled(id, state);
}

// ---- link commands ----

void CRiskMonitorDlg::OnUngroupBranch()
{
    // The name is copied out before RebuildRows works on the rows it was read from.
    const std::string branch = GetSelectedCell(RC_BRANCH);
    if (branch.empty())
        return;
    m_BranchCombo.SetCurSel(m_BranchCombo.FindStringExact(-1, branch));
    RebuildRows(true, false);
    // The filter is closed only while server totals and grouping are both on, the same condition
    // that OnLoadDefaultSettings uses.
    EnableFilterControls(!(m_Book.serverTotals && m_Book.view.grouped));
}

void CRiskMonitorDlg::SendLinkTrader(int32_t traderId, int link)
{
    // Kind 1: a link the supervisor asked for (the session's linking worker sends kind 0).
    auto message = std::make_unique<CMsgLinkTrader>();
    // Link 0 ends the link to a trader and 1 starts it. The session's orders interface is used
    // without a test, so the caller must have checked it first.
    message->traderId = traderId;
    message->kind = 1;
    message->start = link;
    SessionOrders()->SendMsg(MakeMessagePtr(message.release()));
}

void CRiskMonitorDlg::OnLinkAccount()
{
    // All five interfaces are checked before the first message goes out, so the switch can't stop
    // halfway with the old link ended and no new one started.
    if (!(SessionConnection() && SessionOrders() && SessionRecords() && SessionSettings() && SessionWindows()))
        return;
    const std::string idText = GetSelectedCell(RC_TRADER_ID);
    const std::string account = GetSelectedCell(RC_ACCOUNT);
    if (idText.empty() || account.empty())
        return;
    const int32_t id = ReadId(idText);
    const int32_t viewed = SessionOrders()->GetTraderId();
    // For the trader already viewed there is nothing to switch, and going on would erase his
    // records for no gain.
    if (id == viewed)
        return;
    SendLinkTrader(viewed, 0);
    const std::string login = GetSelectedCell(RC_LOGIN);
    // An empty linked name stands for the user's own view. The user's own login, in any letter
    // case, is therefore stored as empty, as OnUnlinkAccount does.
    if (!login.empty())
        SessionWindows()->SetLinkedTraderName(EqualsNoCase(login, SessionSettings()->GetUserName()) ? std::string()
                                              : login);
    // The day shown goes before the link that brings the other one is sent: an answer that came
    // between the link and the erase would be erased with the old day.
    SessionConnection()->SetTraderId(id);
    SessionRecords()->EraseAllTradingData();
    SendLinkTrader(id, 1);
    // The account goes in as a list of one entry: "ABC1" is passed as "ABC1~". OnUnlinkAccount
    // puts the full list text back.
    SessionConnection()->SetTraderAccounts(account + "~");
    SessionWindows()->UpdateLinkedCaptions();
}

void CRiskMonitorDlg::OnUnlinkAccount()
{
    if (!(SessionConnection() && SessionOrders() && SessionRecords() && SessionWindows()))
        return;
    const int32_t own = SessionConnection()->GetLoginTraderId();
    const int32_t viewed = SessionOrders()->GetTraderId();
    // Viewing the login's own trader means that no link is open, so nothing is erased or sent.
    if (viewed == own)
        return;
    // The same order as in OnLinkAccount: end the link, change the id, erase, and start the other
    // link last.
    SendLinkTrader(viewed, 0);
    SessionWindows()->SetLinkedTraderName(std::string());
    SessionConnection()->SetTraderId(own);
    SessionRecords()->EraseAllTradingData();
    SendLinkTrader(own, 1);
    SessionConnection()->SetTraderAccounts(SessionConnection()->GetAccountListText());
    SessionWindows()->UpdateLinkedCaptions();
    // Only the way back asks for executions; OnLinkAccount ends without this request.
    OnRequestTraderExecutions();
}

void CRiskMonitorDlg::OnTraderInformation()
{
    const std::string idText = GetSelectedCell(RC_TRADER_ID);
    if (idText.empty())
        return;
    // The window is created on first use and then reused for whichever trader is selected. After a
    // failed Create the pointer goes back to null, so the next command tries again instead of
    // using a window that doesn't exist.
    if (!m_pTraderInfo) {
        m_pTraderInfo = new CRiskTraderInfo(this);
        if (!m_pTraderInfo->Create(CRiskTraderInfo::kTemplateId, nullptr)) {
            delete m_pTraderInfo;
            m_pTraderInfo = nullptr;
            return;
        }
        m_pTraderInfo->SetOwner(this);  // kept with the monitor, the keyboard given back to it
    }
    m_pTraderInfo->LoadTrader(idText);
    m_pTraderInfo->ShowWindow(SW_SHOW);
    m_pTraderInfo->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CRiskMonitorDlg::OnRequestTraderExecutions()
{
    if (!SessionOrders())
        return;
    // Only the kind is filled in, so the request itself names no trader.
    auto request = std::make_unique<CMsgRequest>();
    request->kind = 6;
    SessionOrders()->SendMsg(MakeMessagePtr(request.release()));
}

// ---- positions, report, login ----

void CRiskMonitorDlg::OnShowPositions()
{
    if (!SessionWindows() || GetSelectedRow() < 0)
        return;
    const std::string idText = GetSelectedCell(RC_TRADER_ID);
    if (idText.empty())
        return;
    const std::string account = GetSelectedCell(RC_ACCOUNT);
    if (account.empty())
        return;
    WINDOW_SETTINGS view;
    view.windowId = WT_TRADER_VIEW;
    // The window type field carries the trader's id here, not a type.
    view.windowType = ReadId(idText);   // a trader view of another trader links itself to him
    // Login and account are each cut to their first 31 characters before they go into the record.
    SetField(view.symbol, GetSelectedCell(RC_LOGIN).substr(0, 31));
    SetField(view.account, account.substr(0, 31));
    SessionWindows()->CreateDialog(view, TRUE);
}

void CRiskMonitorDlg::OnShowReport()
{
    if (!SessionSettings())
        return;
    const std::string login = GetSelectedLogin();
    if (login.empty())
        return;
    // The clock is read once, so both parameters carry the same date even if midnight passes in
    // between. The date is that of the local time zone, and tm_mon counts from 0: March is 2 and
    // becomes 3.
    const std::time_t now = static_cast<std::time_t>(CClock::Now());
    std::tm local{};
    localtime_r(&now, &local);
    const std::string own = SessionSettings()->GetUserName();
    if (own.empty())
        return;
    const int month = local.tm_mon + 1, day = local.tm_mday;
    // The user's own name makes the first parameter and the selected login the second; swapping
    // them would change who asks about whom.
    const std::string first = EncodeReportParameter(RiskReportPlainText(own, month, day));
    const std::string second = EncodeReportParameter(RiskReportPlainText(login, month, day));
    const PROFILE_SETTINGS* profile = SessionSettings()->GetSettings();
    const std::string url = FormatRiskReportUrl(profile ? profile->riskReportUrl : std::string(), first, second);
    ShellExecute(this, "open", "explorer.exe", url, std::string(), 1);
}

void CRiskMonitorDlg::OnRefreshLogin()
{
    if (!SessionOrders() || GetSelectedRow() < 0)
        return;
    const std::string login = GetSelectedCell(RC_LOGIN);
    const std::string idText = GetSelectedCell(RC_TRADER_ID);
    if (login.empty() || idText.empty())
        return;
    // Text that doesn't begin with a number reads as 0 and is dropped below. With server totals
    // on, the highest id that passes the top byte test is 0x00FFFFFF, or 16777215; 0x01000005 is
    // taken for a total record and ignored.
    const int32_t id = ReadId(idText);
    if (id == 0)
        return;
    // With the server's totals shown, ids with a kind in the top byte are its branch and total records.
    if (m_Book.serverTotals && (static_cast<uint32_t>(id) & 0xFF000000u) != 0)
        return;
    auto message = std::make_unique<CMsgLogin>();
    message->userId = id;
    SetField(message->userName, login.substr(0, 19));
    SetField(message->version, "4.2.0");
    // The connection is named explicitly here, while the other messages sent from these commands
    // leave that argument out.
    SessionOrders()->SendMsg(MakeMessagePtr(message.release()), CONNECTION_ORDER);
}

// ---- messages ----

void CRiskMonitorDlg::OpenInstantMessage(const std::string& kind, const std::string& recipient)
{
    if (!(SessionSettings() && SessionWindows()))
        return;
    CBaseDlg* window = SessionWindows()->FindDialog(WT_INSTANT_MESSAGE);
    // An open message window is used again. A new one is looked up by its type after CreateDialog,
    // and if that finds nothing the cast below gives null and the command ends.
    if (!window) {
        WINDOW_SETTINGS record;
        record.windowId = WT_INSTANT_MESSAGE;
        SessionWindows()->CreateDialog(record, TRUE);
        window = SessionWindows()->FindDialog(WT_INSTANT_MESSAGE);
    }
    auto* messenger = dynamic_cast<CInstantMessageDlg*>(window);
    if (!messenger)
        return;
    RECT monitor{}, own{};
    GetWindowRect(&monitor);
    messenger->GetWindowRect(&own);
    const int width = own.right - own.left, height = own.bottom - own.top;
    // Centres the message window over the monitor and lines up their top edges. With the monitor
    // from 100 to 900 and a width of 300, left is 100 + 400 - 150 = 350.
    const int left = monitor.left + (monitor.right - monitor.left) / 2 - width / 2;
    messenger->SetWindowPos(nullptr, left, monitor.top, width, height, SWP_NOZORDER);
    messenger->ShowWindow(SW_SHOW);
    const PROFILE_SETTINGS* profile = SessionSettings()->GetSettings();
    const std::string sender = profile ? std::string(FieldText(profile->userName)) : std::string();
    // The address is set on every call, so a window that was already open gets the new recipient
    // too.
    messenger->SetAddress(kind, recipient, sender);
}

void CRiskMonitorDlg::OnSendMessageTo()
{
    if (GetSelectedRow() < 0)
        return;
    const bool grouped = m_Book.view.grouped;
    if (GetColumnIndex(grouped ? RC_BRANCH : RC_ACCOUNT) < 0)
        return;
    OpenInstantMessage(grouped ? "BRANCH" : "ACCOUNT", GetSelectedCell(grouped ? RC_BRANCH : RC_ACCOUNT));
}

void CRiskMonitorDlg::OnSendBroadcastMessage() { OpenInstantMessage("ALL", "ALL"); }

// ---- default settings ----

void CRiskMonitorDlg::OnSaveDefaultSettings()
{
    PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!profile)
        return;
    // Must come first: the steps below replace the columns and the font in the record that
    // SaveSettings has just filled.
    SaveSettings();
    // The columns as the grid shows them now, without the widths hidden identity columns remember.
    m_pSettings->columnSettings =
        SetRiskSettingsPart(m_pSettings->columnSettings, StoreColumnSettings(false, false) + ";", 0);
    m_pSettings->font = m_TraderGrid.GetGridFont();
    StoreDefaultWindowSettings(profile->layout, *m_pSettings);
}

void CRiskMonitorDlg::OnLoadDefaultSettings()
{
    const PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!profile)
        return;
    const WINDOW_SETTINGS* found = FindDefaultWindowSettings(profile->layout, WT_RISK_MONITOR);
    if (!found)
        return;
    *m_pSettings = *found;
    // An alias of the live settings, not of the stored default, so the setters called below change
    // what is read through it.
    WINDOW_SETTINGS& s = *m_pSettings;

    if (HasStoredPlace(s.windowRect))
        SetWindowPos(nullptr, 0, 0, s.windowRect.right - s.windowRect.left, s.windowRect.bottom - s.windowRect.top,
                     SWP_NOMOVE | SWP_NOZORDER);

    // The flags travel in fields named for other windows' options: linkedEcnBook holds the
    // grouping and hasArca the kept filter. The one from showPrints is inverted, so 0 there hides
    // inactive traders.
    m_bGroupByBranch = s.linkedEcnBook != 0;
    m_bIgnoreDisabled = s.hasBats != 0;
    m_bHideInactive = s.showPrints == 0;
    m_bKeepFilter = s.hasArca != 0;
    m_bExceededOnly = s.showSmallTicket != 0;
    m_Book.serverTotals = s.showLinkButton != 0;
    // The view must be set before SetColumnSettings, which reads its grouping to interpret the
    // stored widths.
    RISK_VIEW& view = m_Book.view;
    view.grouped = m_bGroupByBranch != 0;
    view.ignoreDisabled = m_bIgnoreDisabled != 0;
    view.hideInactive = m_bHideInactive != 0;
    view.exceededOnly = m_bExceededOnly != 0;

    // A copy is needed, because SetColumnSettings and SetColorSettings rewrite the live text while
    // its later parts are still to be read.
    const std::string options = s.columnSettings;
    SetColumnSettings(GetRiskSettingsPart(options, 0));
    SetColorSettings(GetRiskSettingsPart(options, 1));
    // An empty part or one without a number reads as 0, which means lines off, descending order
    // and no real-time sort.
    auto part = [&](int i) { return std::atoi(GetRiskSettingsPart(options, i).c_str()); };
    m_nSortColumn = StoredSortColumn(options);
    // With 1 stored, the flag becomes 0 here and OnHideHeaderDisplay turns it to 1, so the header
    // ends up hidden.
    m_bHideHeader = part(3) ? 0 : 1;   // the header command below turns it back
    m_bHorzLines = part(4) != 0;
    m_bVertLines = part(5) != 0;
    m_bSortAscending = part(6) != 0;
    m_bRealTimeSort = part(7) != 0;
    ApplySortSetting();
    OnHideHeaderDisplay();
    ApplyGridLines();

    if (s.font.lfHeight != 0) {
        m_gridFont.CreateFontIndirect(&s.font);
        m_TraderGrid.SetFont(&m_gridFont);
    }
    ApplyHeaderAndTotalsFont();
    // Ends in ApplyHeader, so a hidden header stays hidden although the row heights are set anew.
    SetRowHeights();

    m_bAlwaysOnTop = s.alwaysOnTop != 0;
    if (m_bAlwaysOnTop)
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MapColumns();

    if (m_Book.serverTotals && view.grouped) {
        m_FilterCombo.SetCurSel(0);
        view.groupFilter = 0;
        EnableFilterControls(false);
    } else {
        if (m_bKeepFilter) {
            // The linkId field holds the position in the filter list. SetCurSel sends no change
            // notification, so the handler is called by hand to bring the filter into effect.
            m_FilterCombo.SetCurSel(s.linkId);
            OnSelChangeFilter();
        } else {
            m_FilterCombo.SetCurSel(0);
            view.groupFilter = 0;
        }
        EnableFilterControls(true);
    }
    UpdateData(FALSE);
    RequestLinkedTraders();
}
