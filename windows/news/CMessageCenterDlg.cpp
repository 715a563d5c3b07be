/*
 * Shows the session's state from the texts posted to it. WindowProc unpacks each text and
 * OnStatusText either wraps it into the messages list or classifies it and updates icons, progress
 * lines, captions or the symbols list. Three folding sections hold the status, the symbols and the
 * messages, in that index order. The saved rectangle refers to one fixed folding of them:
 * OnDestroy returns to it before measuring, and MoveToStoredPlace corrects the height for sections
 * that differ from it.
 */
#include "windows/news/CMessageCenterDlg.h"

#include <algorithm>

#include <map>

#include "platform/ui/CDC.h"
#include "platform/ui/CListBox.h"
#include "protocol/OrderRecords.h"
#include "session/ISessionConnection.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "session/SessionMessages.h"
#include "settings/ProfileSettings.h"

namespace {

// The index into this table is also the index into m_icons and m_iconOn and the line number given
// to the progress text functions.
constexpr UINT kProgressLines[kProgressLineCount] = {2118, 2119, 2120, 2121, 2122, 2123, 2124, 2125};
// All the icons share this id, so a single one is reached through m_icons and not by its id.
constexpr UINT kIconId = 17733;
constexpr int kIconLeft = 15, kIconTop = 15, kIconStep = 13;
// The sections as the window stores its rectangle (and as it opens): the status unfolded, the others folded.
constexpr bool kStoredFolded[3] = {false, true, true};

// The sections the trader had unfolded beyond that form, one bit each, kept in an option slot of the record:
// the window comes back from a layout as high as it was, not short by the sections the stored form folds.
int& UnfoldedSections(WINDOW_SETTINGS& s) { return s.linkedOpenBook; }

}  // namespace

CMessageCenterDlg::CMessageCenterDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleDialog)
{
}

CMessageCenterDlg::~CMessageCenterDlg()
{
    if (SessionWindows())
        SessionWindows()->SetMessageCenterClosed();
}

CListBox* CMessageCenterDlg::SymbolList() const { return dynamic_cast<CListBox*>(GetDlgItem(2156)); }
CListBox* CMessageCenterDlg::MessageList() const { return dynamic_cast<CListBox*>(GetDlgItem(1013)); }

BOOL CMessageCenterDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();

    // The dialog's own font with a heavier weight; without one, a character height of 11 pixels,
    // which LOGFONT writes as a negative number. The font is a member because the control uses it
    // long after this method returns.
    LOGFONT lf{};
    if (CFont* font = GetFont())
        font->GetLogFont(&lf);
    else
        lf.lfHeight = -11;
    lf.lfWeight = 600;
    m_boldFont.CreateFontIndirect(&lf);
    if (CWnd* openWindows = GetDlgItem(2151))
        openWindows->SetFont(&m_boldFont);

    m_offBitmap.LoadBitmap(455);
    m_onBitmap.LoadBitmap(459);
    // The icons are squares as wide as the bitmap, or 9 pixels when it did not load.
    const int side = m_offBitmap.IsCreated() ? static_cast<int>(m_offBitmap.GetSize().cx) : 9;
    for (int n = 0; n < kProgressLineCount; ++n) {
        const int top = kIconTop + kIconStep * n;
        m_icons[static_cast<size_t>(n)].Create("", WS_CHILD | WS_VISIBLE, RECT{kIconLeft, top, kIconLeft + side, top + side},
                                               this, kIconId);
        SetIcon(n, false);
    }

    // Both captions wait here until the sections are attached below; left empty, they change
    // nothing.
    std::string countLine;
    std::string statusLine;
    // A window opened on a live connection starts with all lines lit instead of waiting for the
    // login phrases.
    if ((SessionConnection() && SessionSettings()) && SessionConnection()->IsMainConnected()) {
        const CONNECTION_SETTINGS& c = SessionSettings()->GetSettings()->connection;
        m_serverAddress = SettingsAddress(c.serverAddress[0], static_cast<long>(c.dataPort[0]), static_cast<long>(c.orderPort[0]));
        for (int n = 0; n < kProgressLineCount; ++n) {
            SetIcon(n, true);
            SetDlgItemText(static_cast<int>(kProgressLines[n]), ProgressConnectedText(n, m_serverAddress));
        }
        statusLine = StatusLineText(SessionConnection()->GetServerThreadValue());
        countLine = "Subscribed Symbols:";
    }

    // OnCtlColor returns pointers to these brushes, so they have to live as long as the window.
    m_greenBrush.CreateSolidBrush(RGB(0, 160, 0));
    m_redBrush.CreateSolidBrush(RGB(255, 0, 0));

    const RECT& saved = m_pSettings->windowRect;
    if (HasStoredPlace(saved)) {
        // Placed once the sections are folded as stored, below.
    } else if (ISessionMainWindow* main = SessionWindows() ? SessionWindows()->GetMainWindow() : nullptr) {
        // Without a stored place the window goes directly below the main window, left edges
        // aligned. SWP_NOSIZE makes the two zeros for the size count for nothing.
        if (!main->IsMinimised()) {
            RECT mainRect{};
            main->GetScreenRect(&mainRect);
            SetWindowPos(nullptr, mainRect.left, mainRect.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    // Bit 1 stands for the symbols and bit 2 for the messages, so 6 opens both and 4 only the
    // messages. Bit 0 is ignored, because the status is stored unfolded.
    const int unfolded = UnfoldedSections(*m_pSettings);
    for (size_t i = 0; i < 3; ++i)
        if (kStoredFolded[i] && (unfolded & (1 << i)))
            m_sectionFlags[i] = 0;

    const UINT captions[3] = {2150, 2152, 2153};
    // The second section names the third one's caption control, 2153, as its end.
    const int ends[3] = {2151, 2153, 1001};
    for (size_t i = 0; i < 3; ++i) {
        m_sections[i].Attach(captions[i], this);
        m_sections[i].SetEndControlID(ends[i]).SetAnimationTime(0.25f);
    }
    if (!statusLine.empty())
        m_sections[0].SetCaption(statusLine);
    if (!countLine.empty())
        m_sections[1].SetCaption(countLine);
    for (size_t i = 0; i < 3; ++i) {
        if (m_sectionFlags[i])
            m_sections[i].Collapse();
        else
            m_sections[i].Expand();
    }
    // The stored height is that of the folded sections: given to the template's unfolded ones, the
    // folding took the sections' heights off it a second time.
    if (HasStoredPlace(saved))
        MoveToStoredPlace(RECT(saved));
    return TRUE;
}

void CMessageCenterDlg::OnDestroy()
{
    // The bits must be gathered before the next loop, which puts the sections into the stored form
    // and so loses what the trader had open.
    int unfolded = 0;
    for (size_t i = 0; i < 3; ++i)
        if (kStoredFolded[i] && !m_sections[i].IsCollapsed())
            unfolded |= 1 << i;
    UnfoldedSections(*m_pSettings) = unfolded;
    for (size_t i = 0; i < 3; ++i) {
        if (kStoredFolded[i])
            m_sections[i].Collapse();
        else
            m_sections[i].Expand();
    }
    // Measured only now, so that the height always means the same folding whatever was open.
    GetWindowRect(&m_pSettings->windowRect);
    CBaseDlg::OnDestroy();
}

void CMessageCenterDlg::MoveToStoredPlace(const RECT& stored)
{
    // A layout applied to the window the login opened: a notice of the login may have unfolded the
    // messages already, and the stored height alone would cut them off (and the next notice, finding
    // them unfolded, would not grow the window).
    int height = stored.Height();
    // Only sections that differ from the stored form count. With a stored height of 200 and the
    // messages unfolded at 120, the window becomes 320 high; a folded status section would take
    // its own height off.
    for (size_t i = 0; i < 3; ++i) {
        const bool folded = m_sections[i].IsCollapsed() != 0;
        if (folded != kStoredFolded[i])
            height += folded ? -m_sections[i].SectionHeight() : m_sections[i].SectionHeight();
    }
    MoveWindow(stored.left, stored.top, stored.Width(), height, TRUE);
}

LRESULT CMessageCenterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The text is copied out of the record during the call, so nothing here points to it
    // afterwards. A null record is passed over, and the message still counts as handled.
    if (message == WM_STATUS_TEXT) {
        if (const auto* record = reinterpret_cast<const CMsgText*>(lParam))
            OnStatusText(std::string(FieldText(record->text)), wParam ? 1 : 0);
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

CBrush* CMessageCenterDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    CBrush* brush = CBaseDlg::OnCtlColor(dc, wnd, ctlColor);
    const int id = wnd ? wnd->GetDlgCtrlID() : 0;
    // Text background and brush share one colour, so that the rows and the empty part of the list
    // look alike; the messages list does the same in red.
    if (id == 2156) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkColor(RGB(0, 160, 0));
        return &m_greenBrush;
    }
    if (id == 1013) {
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(RGB(255, 0, 0));
        return &m_redBrush;
    }
    return brush;
}

// The flag is what IsIconOn reports, so it has to change together with the bitmap. The index is
// not checked and must lie below kProgressLineCount.
void CMessageCenterDlg::SetIcon(int index, bool on)
{
    m_iconOn[static_cast<size_t>(index)] = on;
    m_icons[static_cast<size_t>(index)].SetBitmap(on ? &m_onBitmap : &m_offBitmap);
}

// Touches the icons and progress lines only; the captions follow with the Connected phrase.
void CMessageCenterDlg::ShowConnected(const std::string& address)
{
    for (int n = 0; n < kProgressLineCount; ++n) {
        SetIcon(n, true);
        SetDlgItemText(static_cast<int>(kProgressLines[n]), ProgressConnectedText(n, address));
    }
}

void CMessageCenterDlg::ShowDisconnected()
{
    // The lines lose their address, but m_serverAddress is kept, so a later Authenticated phrase
    // can show it again.
    for (int n = 0; n < kProgressLineCount; ++n) {
        SetIcon(n, false);
        SetDlgItemText(static_cast<int>(kProgressLines[n]), ProgressConnectingText(n, std::string()));
    }
    m_sections[0].SetCaption("Status: Disconnected.");
    m_sections[1].SetCaption("Subscribed Symbols: ---");
    // The symbols are emptied, while the messages stay and get the notice on top.
    if (CListBox* symbols = SymbolList())
        symbols->ResetContent();
    if (CListBox* messages = MessageList())
        messages->InsertString(0, "Disconnected.");
}

void CMessageCenterDlg::AddSymbolLine(const std::string& text)
{
    CListBox* symbols = SymbolList();
    if (!symbols)
        return;
    symbols->InsertString(0, text);
    // New lines enter at the top, so the last row is the oldest; one insertion needs at most one
    // removal.
    if (symbols->GetCount() > kSymbolListLimit)
        symbols->DeleteString(symbols->GetCount() - 1);
}

void CMessageCenterDlg::ListSubscriptions()
{
    UpdateSubscribedCount();
    std::map<std::string, int32_t> level1, level2;
    SessionMarketData()->CopyL1SubscriptionMap(level1);
    SessionMarketData()->CopyL2SubscriptionMap(level2);
    char line[128];
    // Each line goes in above the one before, so the list ends up with the L2 symbols above the L1
    // symbols, each group in reverse order of name. A line longer than 127 characters is cut by
    // snprintf.
    for (const auto& [symbol, count] : level1) {
        std::snprintf(line, sizeof(line), "L1 Subscribed Symbol \"%s\" (%d).", symbol.c_str(), static_cast<int>(count));
        AddSymbolLine(line);
    }
    for (const auto& [symbol, count] : level2) {
        std::snprintf(line, sizeof(line), "L2 Subscribed Symbol \"%s\" (%d).", symbol.c_str(), static_cast<int>(count));
        AddSymbolLine(line);
    }
    m_subscriptionsListed = true;
}

void CMessageCenterDlg::OnStatusText(const std::string& text, int show)
{
    // Comes before the split on show, so an ignored text is dropped as a message too.
    if (IsIgnoredCenterText(text))
        return;
    if (show) {
        CListBox* messages = MessageList();
        if (!messages)
            return;
        // Counting the row up keeps the wrapped lines in reading order above older messages;
        // inserting each at 0 would turn them round.
        int row = 0;
        for (const std::string& line : WrapCenterMessage(text))
            messages->InsertString(row++, line);
        // A message brought up for the trader is shown, not left under a folded "Messages".
        if (m_sections[2].IsCollapsed())
            m_sections[2].Expand();
        return;
    }
    switch (ClassifyCenterStatus(text)) {
    case CENTER_STATUS::OpenWindows:
        SetDlgItemText(2151, text);
        // A center opened after an earlier one was closed takes the subscriptions from the
        // session's maps, once per window.
        if (SessionWindows() && SessionWindows()->WasMessageCenterClosed() && !m_subscriptionsListed)
            ListSubscriptions();
        break;
    case CENTER_STATUS::Connecting: {
        const std::string address = ConnectingAddress(text);
        // A phrase without an address leaves the last known one in place.
        if (!address.empty())
            m_serverAddress = address;
        SetDlgItemText(static_cast<int>(kProgressLines[3]), ProgressConnectingText(3, m_serverAddress));
        break;
    }
    case CENTER_STATUS::Authenticated:
        ShowConnected(m_serverAddress);
        break;
    case CENTER_STATUS::Disconnected:
        ShowDisconnected();
        break;
    case CENTER_STATUS::Connected:
        m_sections[0].SetCaption(StatusLineText(SessionConnection() && SessionConnection()->GetServerThreadValue()));
        // After a failover the windows keep their subscriptions (no new subscription line comes):
        // the count line shows them again instead of the "---" of the disconnection.
        UpdateSubscribedCount();
        break;
    case CENTER_STATUS::Subscription: {
        std::string line = text;
        const std::string linked = SessionWindows() ? SessionWindows()->GetLinkedTraderName() : std::string();
        if (!linked.empty()) {
            line = "(Linked: " + linked + ") " + text;
            // The first subscription seen with a linked trader clears the rows listed before it.
            // The flag is never set back, so later ones only add, and the clearing has to precede
            // AddSymbolLine or the new line would go too.
            if (!m_linkedReset) {
                m_linkedReset = true;
                if (CListBox* symbols = SymbolList())
                    symbols->ResetContent();
            }
        }
        AddSymbolLine(line);
        UpdateSubscribedCount();
        break;
    }
    case CENTER_STATUS::Other:
        break;
    }
}

void CMessageCenterDlg::UpdateSubscribedCount()
{
    // Needs both the counts and the trader's name; without either source the caption stays as it
    // is.
    if (!(SessionMarketData() && SessionWindows()))
        return;
    m_sections[1].SetCaption(SubscribedCountText(SessionWindows()->GetLinkedTraderName(),
                                                 SessionMarketData()->GetL1SubscriptionCount(),
                                                 SessionMarketData()->GetL2SubscriptionCount()));
}

void CMessageCenterDlg::OnLButtonDown(UINT flags, POINT point)
{
    m_drag.Press(*this, point);
    CBaseDlg::OnLButtonDown(flags, point);
}

void CMessageCenterDlg::OnMouseMove(UINT flags, POINT point)
{
    // The base class sees a move only when m_drag did not use it, whereas presses and releases
    // reach both.
    if (!m_drag.Move(*this, point))
        CBaseDlg::OnMouseMove(flags, point);
}

void CMessageCenterDlg::OnLButtonUp(UINT flags, POINT point)
{
    m_drag.Release(*this);
    CBaseDlg::OnLButtonUp(flags, point);
}

void CMessageCenterDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    // The messages list takes the room the window has below its caption: a window restored larger than
    // its template shows more messages, not a list of the template's size beside blank space.
    CWnd* list = GetDlgItem(1013);
    // Sizes can arrive before the list exists, and a minimised window reports zeros; neither may
    // resize it.
    if (!list || !list->IsWindow() || cx <= 0 || cy <= 0)
        return;
    RECT r{};
    list->GetWindowRect(&r);
    ScreenToClient(&r);
    // The left margin is repeated on the right and 4 pixels stay free below. A list at left 10,
    // top 200 in a client area of 300 by 400 becomes 280 by 196, and neither side goes under 20.
    const int width = std::max(20, cx - 2 * static_cast<int>(r.left));
    const int height = std::max(20, cy - 4 - static_cast<int>(r.top));
    if (width != r.right - r.left || height != r.bottom - r.top)
        list->MoveWindow(r.left, r.top, width, height, TRUE);
}
