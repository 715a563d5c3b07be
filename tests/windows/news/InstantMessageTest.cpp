// The instant messenger on stand-ins for the facets it is made from: no session.

#include "NewsStandIns.h"

#include "platform/core/VirtualKeys.h"
#include "platform/ui/KeyTranslation.h"
#include "platform/ui/SysColors.h"
#include "protocol/OrderRecords.h"
#include "windows/common/WindowTypes.h"
#include "windows/news/CInstantMessageDlg.h"

namespace newstest {
namespace {

// A window standing for the session's current Level 2 window.
class CPlainWindow : public CBaseDlg {
public:
    // Empty facets and settings are enough, because this window is only created, hidden and
    // checked for visibility.
    CPlainWindow() : CBaseDlg(SESSION_FACETS{}, WINDOW_SETTINGS{}, 0) {}
    void OnMessage(const CMessage*) override {}
    bool AcceptsMessage(int32_t) override { return false; }
};

using InstantMessages = NewsOnStandIns;

TEST_F(InstantMessages, AddressLineAndDividerLimits)
{
    auto* window = Open<CInstantMessageDlg>(291);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetAddressLine(), "To: ADMIN\t\tFrom: DEMO");
    // Each ~ ends a recipient and each | a field within it. The first and third fields are shown,
    // so a|b|c| becomes a|c and d| becomes d; the empty piece after the last ~ adds nothing.
    // BRANCH does not appear in the line.
    window->SetAddress("BRANCH", "a|b|c|~d|~", "DEMO");
    EXPECT_EQ(window->GetAddressLine(), "To: a|c; d; \t\tFrom: DEMO");

    const RECT divider = window->GetDividerRect();
    const int height = divider.bottom - divider.top;
    // Repeats the window's own limit for how near the divider may come to either end, so the two
    // must change together.
    const int margin = height + 2 * GetSystemMetrics(SM_CXVSCROLL);
    const POINT grab{divider.left + 5, divider.top + height / 2};
    window->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
    // Too close to the history's top: refused.
    window->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x, window->GetHistoryTop() + margin));
    EXPECT_EQ(window->GetDividerRect().top, divider.top);
    // The limit itself is refused and ten pixels beyond it is accepted.
    const int y = window->GetHistoryTop() + margin + 10;
    ASSERT_LT(y, divider.top);
    window->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x, y));
    window->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grab.x, y));
    EXPECT_EQ(window->GetDividerRect().top, y);
    // GetWindowRect answers in screen coordinates, so the rectangle is converted before it is
    // compared with the client position y. The history has to end exactly where the divider
    // starts.
    RECT history{};
    window->GetDlgItem(33015)->GetWindowRect(&history);
    window->ScreenToClient(&history);
    EXPECT_EQ(history.bottom, y);
    // Past the edit's bottom: refused as well.
    window->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, y + height / 2));
    window->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x, window->GetEditBottom() - margin));
    // Releases at point 0,0, which shows that letting go does not move the divider to the release
    // point.
    window->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(window->GetDividerRect().top, y);
}

TEST_F(InstantMessages, SendCutsTheRecordAndKeepsTheWholeTextInTheHistory)
{
    auto* window = Open<CInstantMessageDlg>(291);
    ASSERT_NE(window, nullptr);
    const std::string text(600, 'm');
    // Longer than the record's text can hold: 511 characters are sent, while the history must keep
    // all 600.
    window->SetDlgItemText(1229, text);
    window->SendMessage(WM_COMMAND, IDOK, 0);
    // Nothing typed, or only blanks, sends nothing; the next text goes out right after the first.
    window->SendMessage(WM_COMMAND, IDOK, 0);
    window->SetDlgItemText(1229, "   ");
    window->SendMessage(WM_COMMAND, IDOK, 0);
    window->SetDlgItemText(1229, "second");
    window->SendMessage(WM_COMMAND, IDOK, 0);
    // Four OK commands were given, and only the two with real text may count.
    EXPECT_EQ(m_orders.SentCount(), 2u);
    const std::vector<CMsgText> sent = m_orders.Sent<CMsgText>(M_TEXT);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::string(FieldText(sent[0].text)), text.substr(0, 511));
    EXPECT_EQ(std::string(FieldText(sent[0].userText3)), "ADMIN");
    EXPECT_EQ(sent[0].userId, COrdersKept::kTraderId);
    EXPECT_EQ(std::string(FieldText(sent[1].text)), "second");
    EXPECT_EQ(window->GetDlgItemText(1229), "");
    // The history is waited for, not read at once, since the line may arrive after the send has
    // returned.
    ASSERT_TRUE(WaitFor([&] { return window->GetHistoryText().find(text) != std::string::npos; }));
    const std::string history = window->GetHistoryText();
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(history.rfind("DEMO (", 0), 0u) << history;
    EXPECT_NE(history.find("): " + text + "\r\nDEMO ("), std::string::npos);
    EXPECT_NE(history.find("): second\r\n"), std::string::npos) << history;
    EXPECT_EQ(history.find("): \r\n"), std::string::npos) << "an empty line joined the history";
}

TEST_F(InstantMessages, EscapeShowsTheCurrentLevel2Window)
{
    auto* level2 = new CPlainWindow;
    ASSERT_TRUE(level2->Create(WT_LEVEL2));
    m_open.push_back(level2);
    m_registry.currentLevel2 = level2;   // the session's current one
    // Hidden first, so that being visible at the end can only come from the Escape key.
    level2->ShowWindow(SW_HIDE);
    auto* window = Open<CInstantMessageDlg>(291);
    ASSERT_NE(window, nullptr);
    window->GetDlgItem(1229)->SetFocus();
    // The key goes to the edit control, where the focus is, and not to the dialog. Afterwards the
    // messenger may already be gone, so its pointer is only passed to IsLiveObject and not
    // followed.
    window->GetDlgItem(1229)->DeliverKeyStroke(MakeKeyStroke(VK_ESCAPE));
    EXPECT_TRUE(level2->IsWindowVisible());
    // Escape also closes the messenger, as the dialog's cancel does.
    EXPECT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(window); }));
}

}  // namespace
}  // namespace newstest
