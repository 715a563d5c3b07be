/*
 * Feeds a two-pane window: trading records and notices go to an upper list, administrative
 * messages to a lower list box, with a draggable splitter between them. OnMessage filters records
 * and adds rows directly, while AddMessage queues administrative text in an inbox that WindowProc
 * empties after a posted wake-up. Phantom symbols are shared under m_lock, and a change made off
 * the interface thread posts a caption update. OnInitDialog has to come first, since it creates
 * the upper list and the rectangles that OnSize and MoveSplitter then adjust; OnDestroy writes
 * geometry and symbols back to the settings.
 */
#include "windows/quotes/CTickerDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "hotkeys/CommandType.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/TrackSize.h"
#include "platform/ui/UiThread.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "session/ISessionConnection.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/common/ChooseWindowFont.h"
#include "windows/common/FullHeightKey.h"
#include "windows/quotes/model/TickerText.h"

namespace {

constexpr UINT kListPane = 1024;
constexpr UINT kSplitter = 1585;
constexpr UINT kAdminList = 2169;
constexpr UINT kBlinkTimer = 1;
constexpr UINT kCmdChangeFont = 33222;
constexpr UINT kAdminArrived = WM_APP + 131;
constexpr UINT kCaptionChanged = WM_APP + 132;

// Answers in the parent's client coordinates, the ones Place expects back. A control that does not
// exist gives an all-zero rectangle.
RECT ControlRect(const CWnd& parent, UINT id)
{
    RECT r{};
    if (CWnd* control = parent.GetDlgItem(static_cast<int>(id))) {
        control->GetWindowRect(&r);
        parent.ScreenToClient(&r);
    }
    return r;
}

void Place(CWnd& parent, UINT id, const RECT& r)
{
    if (CWnd* control = parent.GetDlgItem(static_cast<int>(id)))
        control->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

}  // namespace

CTickerDlg::CTickerDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList)
{
}

CTickerDlg::~CTickerDlg()
{
    // UseFont was given the address of m_font, which is declared after m_pList and so would be
    // destroyed before it; resetting the list here ends it first.
    m_pList.reset();
}

const CMessageMap* CTickerDlg::GetMessageMap() const
{
    // Built on the first call and kept for the life of the program, so the returned address stays
    // valid.
    static const CMessageMap map =
        CMessageMap(CBaseDlg::GetMessageMap()).OnCommand(kCmdChangeFont, &CTickerDlg::OnChangeFont);
    return &map;
}

CListBox* CTickerDlg::AdminList() const { return dynamic_cast<CListBox*>(GetDlgItem(static_cast<int>(kAdminList))); }

// The same four types as the switch in OnMessage; a type added to one has to be added to the
// other.
bool CTickerDlg::AcceptsMessage(int32_t type)
{
    return type == M_CANCEL || type == M_REJECT || type == M_EXECUTION || type == M_TEXT;
}

void CTickerDlg::OnMessage(const CMessage* message)
{
    // The three session parts are checked once here, so the cases below use them without further
    // tests.
    if (!message || !m_pList || !(SessionLog() && SessionMarketData() && SessionOrders()))
        return;
    // A record shorter than its type's size is not copied.
    auto whole = [message](size_t size) { return message->size >= static_cast<int32_t>(size); };
    switch (message->type) {
    case M_EXECUTION:
        // Executions and cancels need HasSentOrder as well, rejects do not. The size test matters
        // because AddRecord copies the full size of the type, and a shorter record would be read
        // past its end.
        if (SessionOrders()->HasSentOrder() && whole(sizeof(CMsgExecution)))
            m_pList->AddRecord(*message, SessionMarketData()->Now(), 0xFFFFFF);
        break;
    case M_REJECT:
        if (whole(sizeof(CMsgReject)))
            m_pList->AddRecord(*message, SessionMarketData()->Now(), 0xFFFFFF);
        break;
    case M_CANCEL:
        // Of the cancels, only those with status 3 become rows.
        if (SessionOrders()->HasSentOrder() && whole(sizeof(CMsgCancel)) &&
            static_cast<const CMsgCancel*>(message)->status == 3)
            m_pList->AddRecord(*message, SessionMarketData()->Now(), 0xFFFFFF);
        break;
    case M_TEXT: {
        if (!whole(sizeof(CMsgText)))
            break;
        const auto* record = static_cast<const CMsgText*>(message);
        const std::string text(FieldText(record->text).substr(0, 511));
        // Something must follow the five-character prefix: "FYI: " alone has size 5 and is
        // ignored, "FYI: A" has 6 and passes.
        if (text.size() >= 6 && text.rfind("FYI: ", 0) == 0) {
            SessionLog()->WriteLog(text);
            // A notice with a comma goes to the log alone: "FYI: halted" also becomes a yellow
            // row, "FYI: A, B" does not.
            if (text.find(',') == std::string::npos) {
                const COLORREF yellow = kTickerYellow;
                AddMessage(text, &yellow, false, record->serverId);
            }
        }
        break;
    }
    default:
        break;
    }
}

int CTickerDlg::OnKey(UINT, UINT keyData, UINT modifiers)
{
    if (WindowKeyCommand(SessionSettings(), keyData, modifiers, KEY_CONTEXT_TICKER) != CMD_MAXIMIZE_RESTORE_WINDOW)
        return 0;
    // FlipFullHeight works with windowRect, which OnSize stops overwriting while m_bFullHeight is
    // set.
    FlipFullHeight(*this, m_bFullHeight, m_pSettings->windowRect);
    return 1;
}

BOOL CTickerDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    if (SessionWindows())
        SessionWindows()->ClearAdminUnread();
    m_blackBrush.CreateSolidBrush(0x000000);

    m_pList = std::make_unique<CTickerList>();
    // InitPane may fill in a default face or height in the settings' font, so it has to run before
    // ApplyFont builds m_font from that record.
    m_pList->InitPane(kListPane, this, m_pSettings->font);
    ApplyFont();
    m_pList->Redraw();

    LoadPhantomPositions(true);

    RECT client{};
    GetClientRect(&client);
    const RECT& saved = m_pSettings->windowRect;
    // Without a stored place the dialog keeps its own layout, and the rectangles are only measured
    // from the controls. Otherwise they are computed from the settings and the controls are moved
    // to fit.
    if (!HasStoredPlace(saved)) {
        m_rcList = ControlRect(*this, kListPane);
        m_nListTop = m_rcList.top;
        m_rcSplitter = ControlRect(*this, kSplitter);
        m_rcSplitter.bottom = m_rcSplitter.top + m_nSplitterHeight;
        m_nAdminBottom = ControlRect(*this, kAdminList).bottom;
    } else {
        // This can run OnSize while the rectangles are still empty; whatever it works out for them
        // is replaced below. The client size is read again because the move changes it.
        MoveWindow(saved);
        GetClientRect(&client);
        const RECT& split = m_pSettings->linkedOrderTicketRect;
        RECT window = saved;
        ScreenToClient(&window);
        if (split.left || split.top || split.right || split.bottom) {
            m_rcList = split;
        } else {
            // With no saved split the list gets 60 percent of the window's height: 500 gives 300,
            // and the splitter and the admin list share the rest.
            const int height = static_cast<int>((window.bottom - window.top) * static_cast<double>(0.6f));
            m_rcList = RECT{window.left, window.top, window.right, window.top + height};
        }
        Place(*this, kListPane, m_rcList);
        m_nListTop = m_rcList.top;
        m_rcSplitter = RECT{m_rcList.left, m_rcList.bottom, m_rcList.right, m_rcList.bottom + m_nSplitterHeight};
        Place(*this, kSplitter, m_rcSplitter);
        const RECT admin{m_rcList.left, m_rcSplitter.bottom, m_rcList.right, window.bottom};
        Place(*this, kAdminList, admin);
        m_nAdminBottom = admin.bottom;
    }
    // OnSize moves the panes by the difference from these values, so they are taken only after the
    // window has its final size. LoadAdminMessages sends a WM_SIZE and relies on them too: with an
    // unchanged size both differences are zero.
    m_cxLast = client.right;
    m_cyLast = client.bottom;
    UpdateMinTrackSize();

    // The timer runs even when nothing blinks, because its ticks also let ShowWhyEmpty notice rows
    // that other threads have added.
    SetTimer(kBlinkTimer, static_cast<UINT>(m_nTimerPeriod));
    LoadAdminMessages();
    UpdateCaption();
    ShowWhyEmpty();
    return TRUE;
}

// Rebuilds m_font in place from the settings' font and hands the same object to both panes. The
// old font is deleted before the new one is created in it.
void CTickerDlg::ApplyFont()
{
    const LOGFONT& lf = m_pSettings->font;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    if (m_pList)
        m_pList->UseFont(&m_font, lf);
    if (CListBox* admin = AdminList())
        admin->SetFont(&m_font);
}

void CTickerDlg::OnDestroy()
{
    KillTimer(kBlinkTimer);
    // Read before the base class handles the destruction, while the window still has its
    // rectangle. m_rcList is what the next OnInitDialog takes as the saved split.
    GetWindowRect(&m_pSettings->windowRect);
    m_pSettings->linkedOrderTicketRect = m_rcList;
    SavePhantomPositions();
    CBaseDlg::OnDestroy();
}

// ---- rows and administrative messages ----

void CTickerDlg::AddMessage(const std::string& text, const COLORREF* color, bool admin, int64_t time)
{
    const COLORREF colour = color ? *color : kTickerWhite;
    // The time argument serves administrative messages only; a ticker row is stamped with the
    // session's Now(), or 0 without market data.
    if (!admin) {
        if (m_pList)
            m_pList->AddText(text, SessionMarketData() ? SessionMarketData()->Now() : 0, colour);
        return;
    }
    // The admin list, its blink state and the caption live on the interface thread: the message goes
    // there, behind the ones before it.
    if (m_adminInbox.Push(AdminPost{text, colour, time}) && !PostMessage(kAdminArrived))
        m_adminInbox.WakeLost();
}

// Applies the posts in arrival order. A clear is a post too, so it wipes the messages queued
// before it and leaves the later ones.
void CTickerDlg::TakeAdminInbox()
{
    for (const AdminPost& post : m_adminInbox.TakeAll()) {
        if (post.clear)
            ClearAdmin();
        else
            AddAdmin(post);
    }
    const std::string dropped =
        m_adminInbox.TakeDropLine("Ticker", "administrative messages dropped while the window was busy");
    if (!dropped.empty() && SessionLog())
        SessionLog()->WriteLog(dropped);
}

void CTickerDlg::ClearAdmin()
{
    if (CListBox* admin = AdminList())
        admin->ResetContent();
    // With the count and the remembered lines reset, the next message is treated as the first:
    // AddAdmin finds no previous line and skips the unmarking.
    m_nAdminCount = 0;
    m_strLastAdminLine.clear();
    m_strLastFirstPiece.clear();
    m_nLastMessageLines = 0;
}

void CTickerDlg::AddAdmin(const AdminPost& post)
{
    CListBox* admin = AdminList();
    if (!admin)
        return;
    m_bBlinking = false;
    // The previous message has to be unmarked before the new one is appended, since its position
    // and text are found from m_nLastMessageLines and m_strLastFirstPiece, which then change.
    if (!m_strLastAdminLine.empty()) {
        UnmarkPreviousAdminMessage();
        m_crAdminText = m_crAlarm;
        admin->Invalidate();
    }
    // Blinking is timed from the arrival, while the line shows the post's own time and falls back
    // to the arrival time when that is 0.
    m_lastAdminTime = SessionMarketData() ? SessionMarketData()->Now() : 0;
    m_bBlinking = true;
    const std::string line = TickerClockText(post.time ? post.time : m_lastAdminTime) + " " + post.text;
    m_strLastAdminLine = line;
    AppendAdminLines(line);
    admin->Invalidate();
    UpdateCaption();
}

void CTickerDlg::AppendAdminLines(const std::string& line)
{
    CListBox* admin = AdminList();
    // Apart from ClearAdmin, this call is the one place where the count and the first piece can
    // change; both are handed to it for that.
    const std::vector<std::string> lines = WrapAdminLine(line, m_nAdminCount, m_strLastFirstPiece, m_nWrapWidth);
    for (const std::string& piece : lines)
        admin->AddString(piece);
    m_nLastMessageLines = static_cast<int>(lines.size());
    // Scrolls to the start of the new message: with 12 entries, 3 of them new, entry 9 is asked
    // for as the top one. The list box stops earlier if its scroll range ends.
    admin->SetTopIndex(admin->GetCount() - m_nLastMessageLines);
}

void CTickerDlg::UnmarkPreviousAdminMessage()
{
    CListBox* admin = AdminList();
    // Finds the first piece of the last message, which is right only while nothing has been
    // appended after it. A line count of 0 would point one past the end, hence the test below.
    const int index = admin->GetCount() - m_nLastMessageLines;
    if (index < 0 || m_nLastMessageLines == 0)
        return;
    // A list box has no call to change an entry's text, so the entry is deleted and inserted
    // again. The scroll position is put back because both steps can shift it.
    const int top = admin->GetTopIndex();
    admin->DeleteString(index);
    admin->InsertString(index, UnmarkedAdminLine(m_nAdminCount, m_strLastFirstPiece));
    admin->SetTopIndex(top);
}

void CTickerDlg::LoadAdminMessages()
{
    if (!SessionConnection())
        return;
    const std::vector<CMsgText> messages = SessionConnection()->GetAdminMessages();
    if (messages.empty())
        return;
    // These skip the inbox, as OnInitDialog already runs on the interface thread. The serverId
    // field is passed as the time to show.
    for (const CMsgText& m : messages)
        AddAdmin(AdminPost{std::string(FieldText(m.text)), m_crAlarm, m.serverId});
    RECT client{};
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    m_bBlinking = true;
}

void CTickerDlg::ClearAll()
{
    if (m_pList) {
        m_pList->DeleteAllItems();
        m_pList->Redraw();
    }
    // Behind the admin messages that still wait, so none of them outlives the clear.
    const bool wake = m_adminInbox.Push(AdminPost{std::string(), 0, 0, true});
    // On the interface thread the inbox is emptied at once, so the admin list is already clear on
    // return. Other threads post the wake-up, and a failed post is reported to the inbox.
    if (UiThread::IsCurrent())
        TakeAdminInbox();
    else if (wake && !PostMessage(kAdminArrived))
        m_adminInbox.WakeLost();
}

void CTickerDlg::OnTimer(UINT_PTR id)
{
    if (id != kBlinkTimer) {
        CBaseDlg::OnTimer(id);
        return;
    }
    ShowWhyEmpty();
    if (!m_bBlinking)
        return;
    // Each tick of 200 ms flips the phase: false gives yellow, true gives red. The list box is
    // invalidated so that OnCtlColor is asked for the new colour.
    m_crAdminText = m_bBlinkPhase ? m_crAlarm : m_crBlink;
    m_bBlinkPhase = !m_bBlinkPhase;
    CListBox* admin = AdminList();
    if (admin)
        admin->Invalidate();
    // A message that arrived at 1000 stops blinking on the first tick that reads 1010 or more, and
    // the text is left red whichever phase it was in.
    if (SessionMarketData() && SessionMarketData()->Now() - m_lastAdminTime >= m_nBlinkSeconds) {
        if (!m_strLastAdminLine.empty()) {
            m_crAdminText = m_crAlarm;
            if (admin)
                admin->Invalidate();
        }
        m_bBlinking = false;
        m_bBlinkPhase = false;
    }
}

LRESULT CTickerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kAdminArrived) {
        TakeAdminInbox();
        return 0;
    }
    if (message == kCaptionChanged) {
        // Cleared before the caption is built: a symbol change that comes in during UpdateCaption
        // then posts again. Clearing it afterwards could lose that change.
        m_captionPosted.store(false);
        UpdateCaption();
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

CBrush* CTickerDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    if (wnd && wnd->GetDlgCtrlID() == static_cast<int>(kAdminList)) {
        dc->SetTextColor(m_crAdminText);
        dc->SetBkColor(0x000000);
        return &m_blackBrush;
    }
    // Compared by pointer because the note is created with the id -1, which does not identify it.
    if (wnd && wnd == m_pWhyEmpty.get()) {
        // Grey on the pane's black.
        dc->SetTextColor(0xC0C0C0);
        dc->SetBkColor(0x000000);
        return &m_blackBrush;
    }
    return CBaseDlg::OnCtlColor(dc, wnd, ctlColor);
}

// Lines reach the upper pane only from the trader's own orders, the servers' notices and the quote moves
// of symbols held or kept as phantom positions: while it has none, a line says so, so that an empty pane
// is not taken for a dead one.
void CTickerDlg::ShowWhyEmpty()
{
    if (!m_pList)
        return;
    // Three lines high, so that it breaks at its blanks where the pane is narrower than the sentence.
    const RECT note{m_rcList.left + 2, m_rcList.top + 2, m_rcList.right - 2,
                    std::max(m_rcList.top + 20, std::min(m_rcList.bottom - 2, m_rcList.top + 50))};
    // Created without WS_VISIBLE and shown further down only if the list is empty. If creation
    // fails the object is dropped, so the next timer tick tries again.
    if (!m_pWhyEmpty) {
        m_pWhyEmpty = std::make_unique<CStatic>();
        if (!m_pWhyEmpty->CreateEx(0, "Your fills, rejects and notices, and the quote moves of symbols you hold, show here.",
                                   WS_CHILD | SS_LEFT, note, this, static_cast<UINT>(-1))) {
            m_pWhyEmpty.reset();
            return;
        }
    } else {
        RECT now{};
        m_pWhyEmpty->GetWindowRect(&now);
        ScreenToClient(&now);
        // This runs on every tick, so the note is moved, and likewise shown or hidden, only on a
        // real difference; otherwise it would be repainted five times a second.
        if (now.left != note.left || now.top != note.top || now.right != note.right || now.bottom != note.bottom)
            m_pWhyEmpty->MoveWindow(note, TRUE);
    }
    const bool show = m_pList->GetItemCount() == 0;
    if ((m_pWhyEmpty->IsWindowVisible() != FALSE) != show)
        m_pWhyEmpty->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

bool CTickerDlg::ShowsWhyEmpty() const { return m_pWhyEmpty && m_pWhyEmpty->IsWindowVisible(); }

std::vector<std::string> CTickerDlg::RowTexts()
{
    std::vector<std::string> rows;
    if (!m_pList)
        return rows;
    std::string text;
    COLORREF color = 0;
    // GetRowText returns false past the last row, which ends the loop.
    for (int i = 0; m_pList->GetRowText(i, text, color); ++i)
        rows.push_back(text);
    return rows;
}

// ---- phantom positions ----

void CTickerDlg::LoadPhantomPositions(bool subscribe)
{
    // Works from a copy, so that the lock can be released before the session is called. The saved
    // symbols replace the current ones rather than adding to them.
    std::vector<std::string> symbols;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_phantoms.assign(m_pSettings->symbolList.begin(), m_pSettings->symbolList.end());
        symbols = m_phantoms;
    }
    // The session is called without the window's lock: it calls back UpdatePhantomPosition.
    if ((SessionMarketData() && SessionRecords())) {
        for (const std::string& symbol : symbols) {
            SessionRecords()->ChangePhantomPosition(symbol, ISessionRecords::kPhantomIncrease);
            if (subscribe)
                SessionMarketData()->Subscribe(symbol, this, 0, 16);
        }
    }
    // At most one caption message is under way: if the flag was already set, the pending one will
    // read the newest symbols. When posting fails the flag is taken back, or no later change could
    // post.
    if (UiThread::IsCurrent())
        UpdateCaption();
    else if (!m_captionPosted.exchange(true) && !PostMessage(kCaptionChanged))
        m_captionPosted.store(false);
}

void CTickerDlg::SavePhantomPositions()
{
    // Read before the lock is taken, so the session is not called under it. Without settings, or
    // with the option off, the saved list ends up empty.
    const bool keep = SessionSettings() && SessionSettings()->GetSettings() &&
                      SessionSettings()->GetSettings()->layout.trading.savePhantomPositions != 0;
    std::lock_guard<std::mutex> lock(m_lock);
    m_pSettings->symbolList.clear();
    if (keep)
        m_pSettings->symbolList.assign(m_phantoms.begin(), m_phantoms.end());
}

void CTickerDlg::UpdatePhantomPosition(const std::string& symbol, bool add, bool clear)
{
    // An empty symbol passes only with clear, which needs none.
    if (symbol.empty() && !clear)
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = std::find(m_phantoms.begin(), m_phantoms.end(), symbol);
        // add is tested first, so it wins if both flags are set, and a symbol already present is
        // not added twice. With neither flag the symbol is removed, if it is there.
        if (add) {
            if (it == m_phantoms.end())
                m_phantoms.push_back(symbol);
        } else if (clear) {
            m_phantoms.clear();
        } else if (it != m_phantoms.end()) {
            m_phantoms.erase(it);
        }
    }
    if (UiThread::IsCurrent())
        UpdateCaption();
    else if (!m_captionPosted.exchange(true) && !PostMessage(kCaptionChanged))
        m_captionPosted.store(false);
}

std::vector<std::string> CTickerDlg::GetPhantomSymbols()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_phantoms;
}

// For the interface thread only, as the admin list and its count have no lock. It takes m_lock
// through GetPhantomSymbols, so a caller must have released that lock first; the mutex is not
// recursive.
void CTickerDlg::UpdateCaption()
{
    const CListBox* admin = AdminList();
    const std::string caption = TickerCaption(GetPhantomSymbols(), admin && admin->GetCount() > 0, m_nAdminCount);
    SetCaption(caption);
    SetCaptionText(caption);
}

// ---- layout ----

void CTickerDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // A minimized window reports a client size of 0 by 0, which would collapse the panes. Leaving
    // m_cxLast and m_cyLast alone makes the restore compare with the size from before.
    if (type == SIZE_MINIMIZED || type == 3 || type == 4 /* max-show, max-hide */)
        return;
    if (!m_pList) {
        m_cxLast = cx;
        m_cyLast = cy;
        return;
    }
    // Positive when the window shrinks: from 400 to 360 wide gives 40, and the right edges move
    // left by 40. The upper list takes the whole change in height; the admin list keeps its height
    // and shifts with the splitter.
    const int dx = m_cxLast - cx;
    const int dy = m_cyLast - cy;
    m_rcList.right -= dx;
    m_rcList.bottom -= dy;
    Place(*this, kListPane, m_rcList);
    m_rcSplitter = RECT{m_rcSplitter.left, m_rcList.bottom, m_rcSplitter.right - dx, m_rcList.bottom + m_nSplitterHeight};
    Place(*this, kSplitter, m_rcSplitter);
    RECT admin = ControlRect(*this, kAdminList);
    admin = RECT{admin.left, m_rcSplitter.bottom, admin.right - dx, admin.bottom - dy};
    Place(*this, kAdminList, admin);
    m_nAdminBottom = admin.bottom;
    m_cxLast = cx;
    m_cyLast = cy;
    ShowWhyEmpty();

    if (!m_bFullHeight)
        GetWindowRect(&m_pSettings->windowRect);
    m_pList->ScaleFontToWidth(type, cx, cy);
    m_pList->Redraw();
    // Read after ScaleFontToWidth, so that the saved font and the admin list's follow the new row
    // height.
    m_pSettings->font.lfHeight = std::abs(m_pList->GetRowHeight());
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_pSettings->font);
    if (CListBox* list = AdminList()) {
        list->SetFont(&m_font);
        list->Invalidate();
    }
    UpdateMinTrackSize();
    Invalidate();
}

void CTickerDlg::UpdateMinTrackSize()
{
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    int height = 0;
    // Shrinking the window takes height from the upper list alone. Once that pane is below the
    // limit, 36 pixels with a 17-pixel scroll bar, the window's present height becomes the
    // minimum; otherwise no minimum height is set.
    if (m_rcSplitter.top - m_nListTop < m_nSplitterHeight + 2 * scroll) {
        RECT r{};
        CWnd::GetWindowRect(&r);
        height = r.bottom - r.top;
    }
    SetMinTrackSize(*this, scroll + 2 * GetSystemMetrics(SM_CXEDGE), height);
}

void CTickerDlg::MoveSplitter(int y)
{
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    // A position outside the limits is ignored, not clamped. With the list top at 0, the admin
    // bottom at 400 and a 17-pixel scroll bar, y may run from 37 to 363.
    if (!(y > m_nListTop + m_nSplitterHeight + 2 * scroll && y < m_nAdminBottom - m_nSplitterHeight - 2 * scroll))
        return;
    m_rcList.bottom = y;
    Place(*this, kListPane, m_rcList);
    m_rcSplitter.top = y;
    m_rcSplitter.bottom = y + m_nSplitterHeight;
    Place(*this, kSplitter, m_rcSplitter);
    RECT admin = ControlRect(*this, kAdminList);
    admin.top = m_rcSplitter.bottom;
    Place(*this, kAdminList, admin);
    UpdateMinTrackSize();
}

void CTickerDlg::OnLButtonDown(UINT flags, POINT point)
{
    if (point.x >= m_rcSplitter.left && point.x < m_rcSplitter.right && point.y >= m_rcSplitter.top &&
        point.y < m_rcSplitter.bottom) {
        // The splitter is only two pixels high, so the pointer leaves it at once; the capture
        // keeps the moves coming to this window.
        SetCapture();
        SetCursor(IDC_SIZENS);
        m_bDragging = true;
        return;
    }
    CBaseDlg::OnLButtonDown(flags, point);
}

void CTickerDlg::OnMouseMove(UINT flags, POINT point)
{
    if (point.x >= m_rcSplitter.left && point.x < m_rcSplitter.right && point.y >= m_rcSplitter.top &&
        point.y < m_rcSplitter.bottom)
        SetCursor(IDC_SIZENS);
    // Goes by the flag and not by the hit test above, since the pointer may be ahead of the
    // splitter during a drag.
    if (m_bDragging)
        MoveSplitter(point.y);
    CBaseDlg::OnMouseMove(flags, point);
}

void CTickerDlg::OnLButtonUp(UINT flags, POINT point)
{
    if (m_bDragging) {
        m_bDragging = false;
        ReleaseCapture();
    }
    CBaseDlg::OnLButtonUp(flags, point);
}

// ---- focus, menu, font ----

void CTickerDlg::OnSetFocus(CWnd* oldWnd)
{
    CBaseDlg::OnSetFocus(oldWnd);
    m_bHasFocus = true;
    // Gaining the focus counts as having seen the administrative messages, just as opening the
    // window does.
    if (SessionWindows()) {
        SessionWindows()->ClearAdminUnread();
        SessionWindows()->SetTickerFocus(true);
    }
}

void CTickerDlg::OnKillFocus(CWnd* newWnd)
{
    CBaseDlg::OnKillFocus(newWnd);
    m_bHasFocus = false;
    if (SessionWindows())
        SessionWindows()->SetTickerFocus(false);
}

void CTickerDlg::OnContextMenu(CWnd*, POINT point)
{
    CMenu menu;
    if (!menu.LoadMenu(338))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The first entry of the loaded menu gives way to the font command, which comes back through
    // the message map to OnChangeFont.
    popup->DeleteMenu(0, MF_BYPOSITION);
    popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, kCmdChangeFont, "Change &Font...");
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CTickerDlg::OnChangeFont()
{
    if (!ChooseWindowFont(m_pSettings->font, this))
        return;
    ApplyFont();
    m_pList->Redraw();
    if (CListBox* admin = AdminList())
        admin->Invalidate();
    RECT client{};
    GetClientRect(&client);
    // The size is unchanged, so the panes stay put, but OnSize scales the font again: the saved
    // height follows the window's width, not the height picked in the dialog.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}
