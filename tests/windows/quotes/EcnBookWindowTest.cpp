// The ECN book on stand-ins for its facets (no session): the layout beside the prints list and the symbol
// bar, symbol entry and the record closing writes. Its book from the server is tested end to end
// (EcnBookEndToEndTest).

#include <gtest/gtest.h>

#include "platform/ui/SysColors.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/windows/quotes/QuoteWindowStandIns.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CEcnBookDlg.h"
#include "windows/quotes/model/VenueBookRules.h"

namespace quotestest {
namespace {

using sessiontest::WaitFor;

class EcnBookWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(windowstest::LoadTemplateFile("137-ecn-book.dlg"));
    }
    void TearDown() override
    {
        if (m_window && CBaseDlg::IsLiveObject(m_window))
            m_window->DestroyWindow();  // frees it
        UiThread::Pump();
    }
    CEcnBookDlg* OpenBook(const std::string& symbol, int arca, int bats, int inet, int edga, int edgx, int nyob)
    {
        WINDOW_SETTINGS s;
        s.windowId = WT_ECN_BOOK;
        s.windowRect = RECT{10, 10, 410, 410};
        SetField(s.symbol, symbol);
        s.hasArca = arca;
        s.hasBats = bats;
        s.changeColors = inet;
        s.hasEdga = edga;
        s.hasEdgx = edgx;
        s.hasNyob = nyob;
        auto* w = new CEcnBookDlg(m_facets.Facets(), s);
        if (!w->Create(WT_ECN_BOOK)) {
            ADD_FAILURE() << "no book window";
            delete w;
            return nullptr;
        }
        w->ShowWindow(SW_SHOWNORMAL);
        m_window = w;
        return w;
    }
    // Closes the window as the session does and returns the record it wrote.
    WINDOW_SETTINGS Close(CBaseDlg* w)
    {
        w->SetSaveSettingsOnDestroy(true);
        m_facets.profile.layout.windows.clear();
        m_facets.PostDeleteDialog(w);
        EXPECT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
        EXPECT_EQ(m_facets.profile.layout.windows.size(), 1u);
        return m_facets.profile.layout.windows.empty() ? WINDOW_SETTINGS{} : m_facets.profile.layout.windows.back();
    }

    CQuoteWindowFacets m_facets;
    CEcnBookDlg* m_window = nullptr;
};

TEST_F(EcnBookWindowTest, LayoutFollowsThePrintsListAndTheSymbolBarAndEnterLinksTheTypedSymbol)
{
    CEcnBookDlg* w = OpenBook("IBM", 1, 1, 1, 0, 0, 0);
    ASSERT_NE(w, nullptr);
    const int t = GetSystemMetrics(SM_CYHSCROLL);
    auto width = [&](int id) {
        const RECT r = w->GetControlRect(id);
        return r.right - r.left;
    };
    RECT client{};
    w->GetClientRect(&client);
    const int cx = client.right - client.left;
    // Prints shown: 34 % for the bids, that plus the scroll bar for the asks, the rest for the prints.
    BOOK_WIDTHS expected = VenueBookWidths(cx, t, true);
    EXPECT_EQ(width(1085), expected.bid);
    EXPECT_EQ(width(1086), expected.ask);
    EXPECT_EQ(width(1097), expected.prints);
    EXPECT_EQ(w->GetControlRect(1085).top, kBookSymbolBarHeight + w->GetControlRect(1104).bottom - w->GetControlRect(1104).top);
    // Prints hidden: the two book lists share the width.
    ASSERT_TRUE(w->OnCommand(CEcnBookDlg::kCmdShowPrints, 0));
    expected = VenueBookWidths(cx, t, false);
    EXPECT_EQ(width(1085), expected.bid);
    EXPECT_EQ(width(1086), expected.ask);
    EXPECT_FALSE(w->IsLabelVisible(1109));
    // No symbol bar: the lists start at the top, without header labels.
    ASSERT_TRUE(w->OnCommand(CVenueBookBase::kCmdShowSymbol, 0));
    EXPECT_EQ(w->GetControlRect(1085).top, 0);
    EXPECT_FALSE(w->IsLabelVisible(1104));
    EXPECT_FALSE(w->IsLabelVisible(1000));
    ASSERT_TRUE(w->OnCommand(CVenueBookBase::kCmdShowSymbol, 0));
    // No venue column: its labels go, the price label stays.
    ASSERT_TRUE(w->OnCommand(CVenueBookBase::kCmdShowVenue, 0));
    EXPECT_FALSE(w->IsLabelVisible(1103));
    EXPECT_TRUE(w->IsLabelVisible(1104));

    w->GetDlgItem(1000)->SetWindowText("MSFT");
    w->OnOK();
    EXPECT_EQ(w->GetBookSymbol(), "MSFT");
    EXPECT_EQ(w->GetWindowText(), "ECN Book - MSFT");
    EXPECT_EQ(w->GetBoxText(), "MSFT");
    w->GetDlgItem(1000)->DeliverKeyStroke(MakeKeyStroke('X'));
    ResetKeyState();
    EXPECT_EQ(w->GetBoxText(), "X");
    w->OnCancel();
    EXPECT_TRUE(CBaseDlg::IsLiveObject(w)) << "Esc does nothing";

    const WINDOW_SETTINGS s = Close(w);
    EXPECT_EQ(s.showPrints, 0);
    EXPECT_EQ(s.showInsideBidAsk, 0);
    EXPECT_EQ(FieldText(s.symbol), "MSFT");
}

}  // namespace
}  // namespace quotestest
