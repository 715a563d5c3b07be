/*
 * Sends typed text to one addressee and keeps a coloured history of what was sent. OnSend reads
 * the edit field, hands a record to the session's orders and appends the same text to the history.
 * The layout rests on measures taken once in OnInitDialog: OnSize shifts the controls by the
 * change in client size, and dragging the divider trades height between history and edit field.
 * Both refresh m_rcDivider and end in ApplyMinimumSize, so the smallest window size follows the
 * current split.
 */
#include "windows/news/CInstantMessageDlg.h"

#include <ctime>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRichEditCtrl.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/TrackSize.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "settings/ProfileSettings.h"
#include "windows/news/model/InstantMessageText.h"

namespace {

constexpr UINT kEdit = 1229, kAddressFrame = 33013, kAddress = 33014, kDivider = 1585, kHistory = 33015;
constexpr UINT kSizeGripId = 17733;
constexpr int kSizeGripSide = 12;

// The system's size grip: three raised ridges across the corner on the button face. The bitmap comes
// black; shown as it came, it was a dark block under the edit.
void DrawSizeGrip(CBitmap& bitmap)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, kSizeGripSide, kSizeGripSide, GetSysColor(COLOR_BTNFACE));
    for (int y = 0; y < kSizeGripSide; ++y)
        for (int x = 0; x < kSizeGripSide; ++x) {
            // Each ridge is a light line and two shadow lines along a diagonal, four pixels apart.
            const int along = x + y - (kSizeGripSide - 1);
            // On the diagonal x + y = 11, along is 0 and gives the light line; 12 and 13 give the
            // two shadow lines, and 14 gives 3, which stays face colour. Negative values are the
            // upper left half, left plain.
            if (along < 0 || along % 4 == 3)
                continue;
            dc.SetPixel(x, y, GetSysColor(along % 4 == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
        }
    // The bitmap has to leave this context before the context is deleted, since the grip control
    // goes on using it.
    dc.SelectObject(old);
    dc.DeleteDC();
}

std::string TimeText(int64_t seconds)
{
    // The seconds count from the epoch and are shown in the machine's local time zone; the eight
    // characters and terminator fit the buffer.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof(text), "%H:%M:%S", &local);
    return text;
}

}  // namespace

CInstantMessageDlg::CInstantMessageDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleDialog)
{
}

CInstantMessageDlg::~CInstantMessageDlg() = default;

const CMessageMap* CInstantMessageDlg::GetMessageMap() const
{
    // Built on the first call and shared by all instances; it starts from the base class's map, so
    // the base's handlers stay reachable.
    static const CMessageMap map = CMessageMap(CBaseDlg::GetMessageMap())
                                       .OnCommand(IDOK, &CInstantMessageDlg::OnSend)
                                       .OnCommand(IDCANCEL, &CInstantMessageDlg::OnCloseButton);
    return &map;
}

// Null when the control is missing or is no rich edit, so callers test the result before using it.
CRichEditCtrl* CInstantMessageDlg::History() const { return dynamic_cast<CRichEditCtrl*>(GetDlgItem(kHistory)); }

// Gives the rectangle in client coordinates, the form MoveWindow takes for a child, or all zeros
// when the control is missing.
RECT CInstantMessageDlg::ControlRect(UINT id) const
{
    RECT r{};
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) {
        control->GetWindowRect(&r);
        ScreenToClient(&r);
    }
    return r;
}

BOOL CInstantMessageDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    RECT client{};
    GetClientRect(&client);
    m_sizeGripBitmap.CreateBitmap(kSizeGripSide, kSizeGripSide);
    DrawSizeGrip(m_sizeGripBitmap);
    m_sizeGrip.Create("", WS_CHILD | WS_VISIBLE,
                      RECT{client.right - kSizeGripSide, client.bottom - kSizeGripSide, client.right, client.bottom}, this,
                      kSizeGripId);
    m_sizeGrip.SetBitmap(&m_sizeGripBitmap);
    // These measures must be taken from the untouched template, before the stored rectangle is
    // applied: OnSize works only with differences from the last width and height, and a wrong base
    // would shift every control for good.
    m_nHistoryTop = ControlRect(kHistory).top;
    m_nEditBottom = ControlRect(kEdit).bottom;
    m_rcDivider = ControlRect(kDivider);
    m_nLastWidth = client.right;
    m_nLastHeight = client.bottom;
    m_bInitialized = true;   // sizes from here on move the controls along
    const RECT& saved = m_pSettings->windowRect;
    // Runs after the flag is set, so that the resulting OnSize carries the controls and the grip
    // to the stored size.
    if (HasStoredPlace(saved))
        MoveWindow(saved);
    if (CWnd* edit = GetDlgItem(kEdit))
        edit->SetFocus();
    const PROFILE_SETTINGS* settings = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    // The first address has an empty kind, and an empty sender when no settings are at hand.
    SetAddress(std::string(), "ADMIN", settings ? std::string(FieldText(settings->userName)) : std::string());
    ApplyMinimumSize();
    return TRUE;
}

// The three values are kept for the next OnSend; the address line shows recipient and sender but
// not the kind.
void CInstantMessageDlg::SetAddress(const std::string& kind, const std::string& recipient, const std::string& sender)
{
    m_strRecipientKind = kind;
    m_strRecipient = recipient;
    m_strSender = sender;
    SetDlgItemText(kAddress, AddressLineText(recipient, sender));
}

std::string CInstantMessageDlg::GetAddressLine() const { return GetDlgItemText(kAddress); }

std::string CInstantMessageDlg::GetHistoryText() const
{
    CRichEditCtrl* history = History();
    return history ? history->GetWindowText() : std::string();
}

void CInstantMessageDlg::OnSend()
{
    m_strMessage = GetDlgItemText(kEdit);
    // Nothing typed is nothing to say: no record leaves and the history stays as it is.
    if (m_strMessage.find_first_not_of(" \t\r\n") == std::string::npos) {
        // The edit field keeps the blanks it holds; only the member is emptied.
        m_strMessage.clear();
        if (CWnd* edit = GetDlgItem(kEdit))
            edit->SetFocus();
        return;
    }
    // The session's clock is preferred, and the machine's own serves when there is no market data.
    const std::string time = TimeText(SessionMarketData() ? SessionMarketData()->Now()
                                      : static_cast<int64_t>(std::time(nullptr)));
    // release() ends the first pointer's ownership, so the record is not freed here while the
    // pointer from MakeMessagePtr carries it on.
    if (SessionOrders())
        SessionOrders()->SendMsg(MakeMessagePtr(
            MakeInstantMessage(SessionOrders()->GetTraderId(), m_strRecipient, m_strRecipientKind,
                               m_strMessage).release()));
    // The history line is written before m_strMessage is cleared, as it takes its text from there.
    AppendHistoryLine(FormatAddressList(m_strSender), time, m_strMessage, RGB(0, 0, 255), false);
    m_strMessage.clear();
    SetDlgItemText(kEdit, std::string());
    if (CWnd* edit = GetDlgItem(kEdit))
        edit->SetFocus();
}

void CInstantMessageDlg::AppendHistoryLine(const std::string& name, const std::string& time, std::string text,
                                           COLORREF color, bool lineBreaks)
{
    AppendRichText(name, color, true);
    if (lineBreaks) {
        // The step of two passes the inserted pair; a search from the next character would find
        // the same line feed again without end. In "a\nb" the break at 1 becomes "\r\n" and the
        // search goes on at 3, the "b".
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.replace(at, 1, "\r\n");
    }
    AppendRichText(" (" + time + "): " + text + "\r\n", RGB(0, 0, 0), false);
    if (CRichEditCtrl* history = History())
        history->LineScroll(1);
}

void CInstantMessageDlg::AppendRichText(const std::string& text, COLORREF color, bool bold)
{
    if (CRichEditCtrl* history = History())
        history->AppendText(text, color, bold);
}

void CInstantMessageDlg::OnCloseButton()
{
    if (SessionWindows())
        SessionWindows()->PostDeleteDialog(this);
    else
        DestroyWindow();
}

void CInstantMessageDlg::OnCancel()
{
    DestroyWindow();
}

BOOL CInstantMessageDlg::PreTranslateMessage(MSG* msg)
{
    // Escape brings the current Level 2 window forward, but the key is not swallowed: the base
    // class still gets it.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && SessionWindows()) {
        if (CBaseDlg* level2 = SessionWindows()->GetCurrentLevel2Window()) {
            level2->ShowWindow(SW_SHOWNORMAL);
            level2->SetFocus();
        }
    }
    return CBaseDlg::PreTranslateMessage(msg);
}

void CInstantMessageDlg::MoveControlBy(UINT id, int dx, int dy, int dw, int dh)
{
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control)
        return;
    // Position and size change relative to where the control is now, so a split the user has
    // dragged survives a resize.
    const RECT r = ControlRect(id);
    control->MoveWindow(r.left + dx, r.top + dy, r.right - r.left + dw, r.bottom - r.top + dh);
    control->Invalidate();
}

void CInstantMessageDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    constexpr UINT kSizeMaxShow = 3, kSizeMaxHide = 4;
    // Types 3 and 4 report another window being restored or maximised, not a size of this one. The
    // last width and height stay untouched here, so a restore is compared with the last real size.
    if (type == SIZE_MINIMIZED || type == kSizeMaxShow || type == kSizeMaxHide || !m_bInitialized)
        return;
    const int dx = cx - m_nLastWidth;
    const int dy = cy - m_nLastHeight;
    if (dx == 0 && dy == 0)
        return;
    // The history absorbs all the height change, while the divider and edit field only ride along.
    // Growing from 300 by 200 to 340 by 250 makes the history 40 wider and 50 higher, and moves
    // the buttons by 40 and 50.
    MoveControlBy(kHistory, 0, 0, dx, dy);
    MoveControlBy(kDivider, 0, dy, dx, 0);
    MoveControlBy(kEdit, 0, dy, dx, 0);
    MoveControlBy(kAddress, 0, 0, dx, 0);
    MoveControlBy(kAddressFrame, 0, 0, dx, 0);
    for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL), kSizeGripId})
        MoveControlBy(id, dx, dy, 0, 0);
    // Hit testing and dragging use these cached values, so they are read again after the move; the
    // history's top never shifts.
    m_rcDivider = ControlRect(kDivider);
    m_nEditBottom = ControlRect(kEdit).bottom;
    m_nLastWidth = cx;
    m_nLastHeight = cy;
    ApplyMinimumSize();
}

void CInstantMessageDlg::ApplyMinimumSize()
{
    const int dividerHeight = m_rcDivider.bottom - m_rcDivider.top;
    int height = 0;
    // Since a shrinking window takes its height from the history, the present outer height becomes
    // the minimum once HistoryAtMinimum answers true. Otherwise the height passed on is 0.
    if (HistoryAtMinimum(m_nHistoryTop, m_rcDivider.top, dividerHeight, GetSystemMetrics(SM_CXVSCROLL))) {
        RECT frame{};
        CWnd::GetWindowRect(&frame);
        height = frame.bottom - frame.top;
    }
    SetMinTrackSize(*this, GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE), height);
}

void CInstantMessageDlg::OnMouseMove(UINT flags, POINT point)
{
    if (m_bDragging) {
        DragDivider(point.y);
        return;
    }
    if (m_rcDivider.PtInRect(point))
        SetCursor(IDC_SIZENS);
    else
        SetCursor(IDC_ARROW);
    CBaseDlg::OnMouseMove(flags, point);
}

void CInstantMessageDlg::OnLButtonDown(UINT flags, POINT point)
{
    if (m_rcDivider.PtInRect(point)) {
        // Capture keeps mouse messages coming when the pointer leaves the window, so the release
        // that ends the drag is seen here.
        SetCapture();
        m_bDragging = 1;
        return;
    }
    CBaseDlg::OnLButtonDown(flags, point);
}

void CInstantMessageDlg::OnLButtonUp(UINT flags, POINT point)
{
    if (m_bDragging) {
        m_bDragging = 0;
        ReleaseCapture();
        // A drag changes the history's height without any OnSize, so the minimum has to be worked
        // out again here.
        ApplyMinimumSize();
        return;
    }
    CBaseDlg::OnLButtonUp(flags, point);
}

// Sets top and bottom outright, in client coordinates, and keeps the left edge and width.
void CInstantMessageDlg::SetControlVertical(UINT id, int top, int bottom)
{
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control)
        return;
    const RECT r = ControlRect(id);
    control->MoveWindow(r.left, top, r.right - r.left, bottom - top);
    control->Invalidate();
}

void CInstantMessageDlg::DragDivider(int y)
{
    const int dividerHeight = m_rcDivider.bottom - m_rcDivider.top;
    // A refused position leaves the layout as it was. With history top 40, edit bottom 300 and a
    // divider 6 high, y = 200 gives the history 40 to 200, the divider 200 to 206 and the edit
    // field 206 to 300.
    if (!DividerAccepts(y, m_nHistoryTop, m_nEditBottom, dividerHeight, GetSystemMetrics(SM_CXVSCROLL)))
        return;
    SetControlVertical(kHistory, m_nHistoryTop, y);
    SetControlVertical(kEdit, y + dividerHeight, m_nEditBottom);
    SetControlVertical(kDivider, y, y + dividerHeight);
    m_rcDivider = ControlRect(kDivider);
}

void CInstantMessageDlg::OnDestroy()
{
    // Read while the window still exists, into the record OnInitDialog restores the place from.
    GetWindowRect(&m_pSettings->windowRect);
    CBaseDlg::OnDestroy();
}
