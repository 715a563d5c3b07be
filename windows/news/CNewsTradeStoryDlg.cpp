/*
 * Receives story texts on the network thread and shows them as a page on the interface thread.
 * OnMessage leaves the text in m_story and posts kStoryArrived; OnStoryArrived passes it to
 * ShowStory, which formats it and has WriteAndShowPage write the file and point the view at it.
 * The view exists from OnInitDialog to OnDestroy, and code that uses it outside those two tests
 * for it first.
 */
#include "windows/news/CNewsTradeStoryDlg.h"

#include <unistd.h>

#include "session/ISessionLog.h"
#include "session/ISessionWindows.h"
#include "windows/news/model/NewsStoryFormatter.h"

namespace {

constexpr UINT kPlaceholder = 33413;
// The headlines window uses the same number for another message. They don't clash, because each is
// posted to its own window and looked up in its own map.
constexpr UINT kStoryArrived = WM_APP + 0x453;

// Falls back to "." when getcwd fails, for instance when the path does not fit the buffer.
std::string CurrentFolder()
{
    char folder[4096];
    return ::getcwd(folder, sizeof(folder)) ? std::string(folder) : std::string(".");
}

}  // namespace

CNewsTradeStoryDlg::CNewsTradeStoryDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, kStyleList), m_strStartFolder(CurrentFolder())
{
}

CNewsTradeStoryDlg::~CNewsTradeStoryDlg() = default;

const CMessageMap* CNewsTradeStoryDlg::GetMessageMap() const
{
    static const CMessageMap map =
        CMessageMap(CBaseDlg::GetMessageMap()).On(kStoryArrived, &CNewsTradeStoryDlg::OnStoryArrived);
    return &map;
}

BOOL CNewsTradeStoryDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // The story window has its own taskbar button.
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    m_pHtmlCtrl = std::make_unique<CHtmlCtrl>();
    // The view takes the placeholder's position before m_clientRect is recorded and the stored
    // place applied, so OnSize can stretch it from there.
    m_pHtmlCtrl->ReplaceDialogControl(kPlaceholder, this);
    GetClientRect(&m_clientRect);
    SetCaption(m_strCaptionText);
    SetCaptionText(m_strCaptionText);
    const RECT& saved = m_pSettings->windowRect;
    if (HasStoredPlace(saved))
        SetWindowPos(nullptr, saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top, SWP_NOZORDER);
    return TRUE;
}

void CNewsTradeStoryDlg::OnMessage(const CMessage* message)
{
    if (message->type != M_NEWS_STORY)
        return;
    // The predicate accepts whatever is waiting, so a new story replaces it.
    if (m_story.PushReplacing(StoryTextOf(message), [](const std::string&) { return true; }) &&
        !PostMessage(kStoryArrived))
        m_story.WakeLost();
}

LRESULT CNewsTradeStoryDlg::OnStoryArrived(WPARAM, LPARAM)
{
    for (std::string& text : m_story.TakeAll())
        ShowStory(std::move(text));
    return 0;
}

// The stylesheet link goes in after formatting, so the formatter sees only the story's own text.
// The window is shown and focused even if the page could not be written.
void CNewsTradeStoryDlg::ShowStory(std::string text)
{
    FormatNewsStoryHtml(text);
    InsertStylesheetLink(text);
    WriteAndShowPage(text);
    ShowWindow(SW_SHOWNORMAL);
    SetFocus();
}

void CNewsTradeStoryDlg::WriteAndShowPage(const std::string& page)
{
    std::string error;
    if (!WriteStoryPage(m_strStartFolder, page, error)) {
        // The view keeps the page it shows.
        if (SessionLog())
            SessionLog()->WriteLog("News story page not written: " + error);
        return;
    }
    if (m_pHtmlCtrl && m_pHtmlCtrl->GetSafeHwnd())
        m_pHtmlCtrl->Navigate(m_strStartFolder + "/" + kNewsStoryPageName);
}

void CNewsTradeStoryDlg::OnSize(UINT type, int cx, int cy)
{
    CBaseDlg::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED)
        return;
    // The view keeps its top left corner and takes the whole change in size.
    const int dx = cx - (m_clientRect.right - m_clientRect.left);
    const int dy = cy - (m_clientRect.bottom - m_clientRect.top);
    m_clientRect = RECT{0, 0, cx, cy};
    if (m_pHtmlCtrl && m_pHtmlCtrl->GetSafeHwnd()) {
        RECT r{};
        m_pHtmlCtrl->GetWindowRect(&r);
        ScreenToClient(&r);
        m_pHtmlCtrl->MoveWindow(r.left, r.top, r.right - r.left + dx, r.bottom - r.top + dy);
    }
}

void CNewsTradeStoryDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    if ((id & 0xFFF0) == SC_CLOSE && SessionWindows()) {
        SessionWindows()->PostDeleteDialog(this);
        return;
    }
    CBaseDlg::OnSysCommand(id, lParam);
}

void CNewsTradeStoryDlg::OnDestroy()
{
    // The place is read while the window still exists. Resetting the pointer afterwards makes a
    // late OnSize or WriteAndShowPage skip the view.
    GetWindowRect(&m_pSettings->windowRect);
    if (m_pHtmlCtrl) {
        m_pHtmlCtrl->DestroyWindow();
        m_pHtmlCtrl.reset();
    }
    CBaseDlg::OnDestroy();
}
