/*
 * Turns headlines arriving on the network thread into list rows and sends the requests that feed
 * them. OnMessage filters and queues a copy, OnHeadlineArrived drains the queue on the interface
 * thread, and AddHeadline inserts a row that owns a heap copy of its headline. Selection, double
 * click and Enter read that copy back, so rows are removed through ClearHeadlines, which frees it.
 * m_lock guards m_strSymbol, which the interface thread changes and the network thread's filter
 * reads. A change of symbol has to be in place before its request goes out, or the first answers
 * would fail the filter.
 */
#include "windows/news/CNewsTradeHeadLinesDlg.h"

#include <cstdio>

#include "controls/model/LinkGroups.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/core/VirtualKeys.h"
#include "session/ISessionConnection.h"
#include "session/ISessionLog.h"
#include "session/ISessionOrders.h"
#include "session/ISessionWindows.h"
#include "windows/common/WindowTypes.h"
#include "windows/news/model/NewsHeadlines.h"

namespace {

constexpr UINT kList = 33410, kLabel = 33411, kSynopsis = 33412;
constexpr UINT kHeadlineArrived = WM_APP + 0x452;
constexpr UINT kSubscribeAtOpen = WM_APP + 0x453;
constexpr UINT kCmdLinkTo = 33416, kCmdAlwaysOnTop = 33002, kCmdRefresh = 33108;
constexpr DWORD kListStyles = 0x431;   // grid lines, header drag and drop, full-row select, info tips

// A menu check picture of a link group: the group's colour, framed black when checked.
void MakeLinkBitmap(CBitmap& bitmap, COLORREF colour, bool checked)
{
    // The colour fills a 9 by 9 square at (2, 2), leaving a frame 2 pixels wide on each side,
    // white when unchecked.
    constexpr int kSide = 13;
    bitmap.CreateBitmap(kSide, kSide);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, kSide, kSide, checked ? RGB(0, 0, 0) : RGB(255, 255, 255));
    dc.FillSolidRect(2, 2, kSide - 4, kSide - 4, colour);
    // The caller's bitmap has to leave the DC before the DC is deleted, as it is used in menus
    // afterwards.
    dc.SelectObject(old);
    dc.DeleteDC();
}

}  // namespace

CNewsTradeHeadLinesDlg::CNewsTradeHeadLinesDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList)
{
}

CNewsTradeHeadLinesDlg::~CNewsTradeHeadLinesDlg() = default;

const CMessageMap* CNewsTradeHeadLinesDlg::GetMessageMap() const
{
    // Built on the first call and shared by all windows of this class; the base map is chained in,
    // so messages not listed here still reach CBaseDlg's handlers.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .On(kHeadlineArrived, &CNewsTradeHeadLinesDlg::OnHeadlineArrived)
                                       .On(kSubscribeAtOpen, &CNewsTradeHeadLinesDlg::OnSubscribeAtOpen)
                                       .OnCommand(kCmdRefresh, &CNewsTradeHeadLinesDlg::OnRefresh)
                                       .OnCommand(kCmdLinkTo, &CNewsTradeHeadLinesDlg::OnLinkTo)
                                       .OnCommand(kCmdAlwaysOnTop, &CNewsTradeHeadLinesDlg::OnAlwaysOnTop)
                                       .OnCommandRange(33230, 33240, &CNewsTradeHeadLinesDlg::OnLinkGroup)
                                       .OnNotify(NM_DBLCLK, kList, &CNewsTradeHeadLinesDlg::OnNMDblclkHeadlines)
                                       .OnNotify(NM_RETURN, kList, &CNewsTradeHeadLinesDlg::OnNMReturnHeadlines)
                                       .OnNotify(LVN_ITEMCHANGED, kList, &CNewsTradeHeadLinesDlg::OnItemChangedHeadlines);
    return &map;
}

// Returns a copy, which stays valid after the lock is released. Don't call it with m_lock held:
// std::mutex is not recursive, so the thread would block on itself.
std::string CNewsTradeHeadLinesDlg::GetSymbol() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strSymbol;
}

// Loads the state from the settings record, attaches the controls, then applies the stored place.
// The list must be attached before its columns go in.
BOOL CNewsTradeHeadLinesDlg::OnInitDialog()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_strSymbol = std::string(FieldText(m_pSettings->symbol));
    }
    m_bLinkTo = m_pSettings->linkToFromMarketMaker ? 1 : 0;
    m_bAlwaysOnTop = m_pSettings->alwaysOnTop ? 1 : 0;
    CBaseDlg::OnInitDialog();

    m_list.SubclassDlgItem(kList, this);
    m_label.SubclassDlgItem(kLabel, this);
    m_synopsis.SubclassDlgItem(kSynopsis, this);
    GetClientRect(&m_clientRect);   // sizes from here on move the controls along
    RECT client{};
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, "Date/Time", LVCFMT_LEFT, 110);
    m_list.InsertColumn(1, "Exchange", LVCFMT_LEFT, 90);
    m_list.InsertColumn(2, "Ticker", LVCFMT_LEFT, 60);
    m_list.InsertColumn(3, "WireCode", LVCFMT_LEFT, 80);
    // The last column takes what the first four leave: 110 + 90 + 60 + 80 = 340, so a client width
    // of 700 gives it 360.
    m_list.InsertColumn(4, "HeadLines", LVCFMT_LEFT, client.right - client.left - 340);
    m_list.SetExtendedStyle(kListStyles);
    m_list.SetBkColor(RGB(0xd8, 0xd8, 0xd8));

    // Applied after the controls are attached and m_clientRect is set, because OnSize moves them
    // by the difference between that rectangle and the new size.
    if (HasStoredPlace(m_pSettings->windowRect)) {
        const RECT& r = m_pSettings->windowRect;
        SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    }
    if (m_bAlwaysOnTop)
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetSymbolCaption();
    // Sent once the factory has registered the window, so the first headlines find it.
    PostMessage(kSubscribeAtOpen);
    return TRUE;
}

// Without an orders session the trader id is 0, but SendNewsRequest then sends nothing anyway.
LRESULT CNewsTradeHeadLinesDlg::OnSubscribeAtOpen(WPARAM, LPARAM)
{
    SendNewsRequest(true, SessionOrders() ? SessionOrders()->GetTraderId() : 0, GetSymbol());
    return 0;
}

// Call after each change of m_strSymbol and with m_lock released, since GetSymbol takes it.
void CNewsTradeHeadLinesDlg::SetSymbolCaption()
{
    const std::string symbol = GetSymbol();
    SetCaption(symbol.empty() ? std::string("News Trade") : "News Trade - " + symbol);
    SetCaptionText(m_strCaption);
}

// release() passes ownership of the new record to the message pointer that SendMsg receives.
// Without an orders session the request is dropped silently.
void CNewsTradeHeadLinesDlg::SendNewsRequest(bool subscribe, int32_t traderId, const std::string& symbol)
{
    if (SessionOrders())
        SessionOrders()->SendMsg(MakeMessagePtr(MakeNewsRequest(subscribe, traderId, symbol).release()));
}

void CNewsTradeHeadLinesDlg::OnMessage(const CMessage* message)
{
    CMsgNewsHeadline copy;
    if (!CopyHeadline(message, copy))
        return;
    {
        // The lock covers the comparison alone; it is released before the push and the post, so
        // the interface thread is not held up by them.
        std::lock_guard<std::mutex> lock(m_lock);
        if (!HeadlineWanted(copy, m_strSymbol))
            return;
    }
    // Push returns true when a wake-up has to be posted. If the post fails, WakeLost tells the
    // inbox that the wake-up it counted on is not coming.
    if (m_inbox.Push(copy) && !PostMessage(kHeadlineArrived))
        m_inbox.WakeLost();
}

LRESULT CNewsTradeHeadLinesDlg::OnHeadlineArrived(WPARAM, LPARAM)
{
    // One read serves the whole batch, because the symbol changes on this same thread.
    const std::string symbol = GetSymbol();
    for (const CMsgNewsHeadline& headline : m_inbox.TakeAll()) {
        // The symbol may have changed since the network thread looked.
        if (HeadlineWanted(headline, symbol))
            AddHeadline(headline);
    }
    const std::string dropped =
        m_inbox.TakeDropLine("News Trade", "headlines dropped while the window was busy");
    if (!dropped.empty() && SessionLog())
        SessionLog()->WriteLog(dropped);
    return 0;
}

// Inserts at row 0, which pushes older rows down; their item data moves with them.
void CNewsTradeHeadLinesDlg::AddHeadline(const CMsgNewsHeadline& headline)
{
    const auto columns = HeadlineColumns(headline);
    const int row = m_list.InsertItem(0, columns[0]);
    // Leaving before the allocation below means a failed insert has no copy to free.
    if (row < 0)
        return;
    for (int c = 1; c < 5; ++c)
        m_list.SetItemText(row, c, columns[static_cast<size_t>(c)]);
    // The row now owns this copy, and ClearHeadlines deletes it. Code that removes a single row
    // would have to delete it too.
    m_list.SetItemData(row, reinterpret_cast<std::uintptr_t>(new CMsgNewsHeadline(headline)));
    SetHeadlinesColumnTitle(4, HeadlineCountTitle(m_list.GetItemCount()));
}

void CNewsTradeHeadLinesDlg::SetHeadlinesColumnTitle(int column, const std::string& text)
{
    m_list.SetColumnHeading(column, text);
}

void CNewsTradeHeadLinesDlg::ClearHeadlines()
{
    // The rows hold the only pointers to the copies, so these are freed before DeleteAllItems
    // discards them.
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        delete reinterpret_cast<CMsgNewsHeadline*>(m_list.GetItemData(i));
    m_list.DeleteAllItems();
    m_synopsis.SetText(std::string());
}

void CNewsTradeHeadLinesDlg::OnItemChangedHeadlines(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Goes on only for a row that is now selected; losing the selection also raises this
    // notification, and -1 means no particular row.
    if (change->iItem == -1 || !(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED))
        return;
    const auto* headline = reinterpret_cast<const CMsgNewsHeadline*>(m_list.GetItemData(change->iItem));
    if (!headline)
        return;
    m_synopsis.SetText(HeadlineSynopsis(*headline));
    const std::string ticker(headline->Symbol());
    // General news may carry no ticker; an empty one is not passed on, so the group keeps its
    // symbol.
    if (m_bLinkTo && !ticker.empty() && SessionWindows())
        SessionWindows()->LinkSymbol(ticker, this, false);
}

// Shared by double click and Enter. Both callers rule out row -1 first; a row without a headline
// sends nothing.
void CNewsTradeHeadLinesDlg::RequestStory(int row)
{
    const auto* headline = reinterpret_cast<const CMsgNewsHeadline*>(m_list.GetItemData(row));
    if (headline && SessionOrders())
        SessionOrders()->SendMsg(MakeMessagePtr(MakeStoryRequest(*headline).release()));
}

void CNewsTradeHeadLinesDlg::OnNMDblclkHeadlines(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
    // A double click below the last row reports -1.
    if (row == -1 || !SessionWindows())
        return;
    // The story window is brought up or created before the request is sent, so that it is there
    // when the answer comes. Enter, by contrast, sends only the request.
    if (CBaseDlg* story = SessionWindows()->FindDialog(WT_NEWS_STORY)) {
        story->ShowWindow(SW_SHOWNORMAL);
        story->BringWindowToTop();
    } else {
        WINDOW_SETTINGS record;
        record.windowId = WT_NEWS_STORY;
        SessionWindows()->CreateDialog(record, TRUE);
    }
    RequestStory(row);
}

void CNewsTradeHeadLinesDlg::OnNMReturnHeadlines(NMHDR*, LRESULT* result)
{
    *result = 0;
    // The row comes from the selection, not the notification, because PreTranslateMessage fills in
    // no more than the code.
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0)
        RequestStory(row);
}

BOOL CNewsTradeHeadLinesDlg::PreTranslateMessage(MSG* msg)
{
    // The list tells its parent about Enter as the platform's list view does.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && GetFocus() == &m_list) {
        NMHDR header{};
        header.code = NM_RETURN;
        m_list.SendNotify(header);
        // TRUE marks the key as handled, so it does not go on to the dialog's own treatment of
        // Enter.
        return TRUE;
    }
    return CBaseDlg::PreTranslateMessage(msg);
}

// Also run by the relogin handler in RegisterWindows_news. Emptying the list first keeps headlines
// that are sent again from showing twice.
void CNewsTradeHeadLinesDlg::OnRefresh()
{
    ClearHeadlines();
    SendNewsRequest(true, SessionConnection() ? SessionConnection()->GetLoginTraderId() : 0, GetSymbol());
}

void CNewsTradeHeadLinesDlg::LinkSymbol(const std::string& symbol)
{
    // With link-to on, this window drives the group and keeps its own symbol, even if its own
    // LinkSymbol call comes back to it. An unchanged symbol keeps the list as it is.
    if (m_bLinkTo || symbol == GetSymbol())
        return;
    ClearHeadlines();
    {
        // From here OnMessage filters for the new symbol, and headlines still queued for the old
        // one fail the second test in OnHeadlineArrived.
        std::lock_guard<std::mutex> lock(m_lock);
        m_strSymbol = symbol;
    }
    SetSymbolCaption();
    Invalidate();
    SendNewsRequest(true, SessionConnection() ? SessionConnection()->GetLoginTraderId() : 0, symbol);
}

// Choosing the current group again changes nothing. For another group the symbol is cleared, so
// with link-to off the next non-empty symbol given to LinkSymbol counts as a change.
void CNewsTradeHeadLinesDlg::OnLinkGroup(UINT id)
{
    const int group = LinkGroupOfCommand(id);
    if (group == m_pSettings->linkId)
        return;
    m_pSettings->linkId = group;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_strSymbol.clear();
    }
    SetSymbolCaption();
    Invalidate();
}

void CNewsTradeHeadLinesDlg::OnLinkTo()
{
    m_bLinkTo = m_bLinkTo ? 0 : 1;
}

void CNewsTradeHeadLinesDlg::OnAlwaysOnTop()
{
    m_bAlwaysOnTop = m_bAlwaysOnTop ? 0 : 1;
    SetWindowPos(m_bAlwaysOnTop ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CNewsTradeHeadLinesDlg::OnContextMenu(CWnd*, POINT point)
{
    // Both coordinates are -1 when the menu is opened from the keyboard; it then appears at the
    // window's top left corner.
    if (point.x == -1 && point.y == -1) {
        RECT r{};
        CWnd::GetWindowRect(&r);
        point = POINT{r.left, r.top};
    }
    CMenu menu;
    if (!menu.LoadMenu(451))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    popup->CheckMenuItem(kCmdLinkTo, MF_BYCOMMAND | (m_bLinkTo ? MF_CHECKED : MF_UNCHECKED));
    popup->CheckMenuItem(GetSymbolLinkCommandId(m_pSettings->linkId), MF_BYCOMMAND | MF_CHECKED);
    for (int group = 1; group <= 10; ++group) {
        // Two pictures per group, unchecked then checked: group 3 uses slots 4 and 5.
        const size_t slot = static_cast<size_t>(group - 1) * 2;
        // Drawn for the first menu and kept in the window, so later menus reuse them.
        if (!m_linkBitmaps[slot].IsCreated()) {
            MakeLinkBitmap(m_linkBitmaps[slot], LinkColourOfIndex(group), false);
            MakeLinkBitmap(m_linkBitmaps[slot + 1], LinkColourOfIndex(group), true);
        }
        popup->SetMenuItemBitmaps(GetSymbolLinkCommandId(group), MF_BYCOMMAND, &m_linkBitmaps[slot],
                                  &m_linkBitmaps[slot + 1]);
    }
    popup->CheckMenuItem(kCmdAlwaysOnTop, MF_BYCOMMAND | (m_bAlwaysOnTop ? MF_CHECKED : MF_UNCHECKED));
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CNewsTradeHeadLinesDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // Sizes can arrive before OnInitDialog has attached the list. Skipping the minimized size
    // leaves m_clientRect at the last real one, so restoring does not shift the controls.
    if (type == SIZE_MINIMIZED || !m_list.GetSafeHwnd())
        return;
    // Growing from 600 by 400 to 700 by 450 gives dx 100 and dy 50: the label moves down 50, the
    // synopsis moves down 50 and widens by 100, and the list takes up the rest.
    const int dx = cx - (m_clientRect.right - m_clientRect.left);
    const int dy = cy - (m_clientRect.bottom - m_clientRect.top);
    // GetWindowRect gives screen coordinates, while MoveWindow on a child expects the parent's
    // client coordinates.
    auto rectOf = [this](CWnd& w) {
        RECT r{};
        w.GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    };
    RECT label = rectOf(m_label);
    label.OffsetRect(0, dy);
    m_label.MoveWindow(label);
    RECT synopsis = rectOf(m_synopsis);
    m_synopsis.MoveWindow(synopsis.left, synopsis.top + dy, synopsis.right - synopsis.left + dx, synopsis.bottom - synopsis.top);
    RECT list = rectOf(m_list);
    list.right += dx;
    // Measured from the label's new position, which keeps a gap of 5 pixels above it.
    list.bottom = label.top - 5;
    m_list.MoveWindow(list);
    // 340 for the first four columns as inserted, plus 4 to spare.
    m_list.SetColumnWidth(4, list.right - list.left - 344);
    m_clientRect = RECT{0, 0, cx, cy};
    Invalidate();
}

void CNewsTradeHeadLinesDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of a system command id itself, so they are masked off before
    // the comparison.
    if ((id & 0xFFF0) == SC_CLOSE && SessionWindows()) {
        SessionWindows()->PostDeleteDialog(this);
        return;
    }
    CBaseDlg::OnSysCommand(id, lParam);
}

// Unsubscribes, then stores what OnInitDialog reads back. The place and the rows are dealt with
// before the base call, while the window and its list still exist.
void CNewsTradeHeadLinesDlg::OnDestroy()
{
    SendNewsRequest(false, 0, std::string());
    GetWindowRect(&m_pSettings->windowRect);
    m_pSettings->alwaysOnTop = m_bAlwaysOnTop;
    m_pSettings->linkToFromMarketMaker = m_bLinkTo;
    SetField(m_pSettings->symbol, GetSymbol());
    ClearHeadlines();
    CBaseDlg::OnDestroy();
}
