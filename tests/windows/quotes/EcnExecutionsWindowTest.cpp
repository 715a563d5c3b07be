// The INET executions tape on stand-ins for its facets (no session): the stream it asks for at opening and
// withdraws at closing, its count with the session's trade tapes, and the feed-31 trades of any symbol as
// rows, newest on top, within the tape's limit. Its round trip with the server is end to end
// (EcnExecutionsEndToEndTest).

#include <gtest/gtest.h>

#include "platform/ui/UiThread.h"
#include "protocol/DataRecords.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/windows/quotes/QuoteWindowStandIns.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CEcnExecutionsDlg.h"
#include "windows/quotes/CEcnExecutionsList.h"

namespace quotestest {
namespace {

using sessiontest::WaitFor;

CMsgTrade TapeTrade(const char* symbol, int32_t feed, float price, int32_t shares)
{
    CMsgTrade t;
    t.SetSymbol(symbol);
    t.market = feed;
    t.price = price;
    t.shares = shares;
    return t;
}

class EcnExecutionsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(windowstest::LoadTemplateFile("142-ecn-executions.dlg"));
    }
    void TearDown() override
    {
        // A test that closed the window itself leaves m_window pointing at freed memory, so the
        // live-object check must come before the pointer is used.
        if (m_window && CBaseDlg::IsLiveObject(m_window))
            m_window->DestroyWindow();  // frees it
        UiThread::Pump();
    }
    CEcnExecutionsDlg* Open()
    {
        WINDOW_SETTINGS s;
        s.windowId = WT_ECN_EXECUTIONS;
        s.windowRect = RECT{10, 10, 210, 410};
        auto* w = new CEcnExecutionsDlg(m_facets.Facets(), s);
        if (!w->Create(WT_ECN_EXECUTIONS)) {
            // A window that was never created gets no DestroyWindow to free it, so it is deleted
            // here.
            delete w;
            return nullptr;
        }
        w->ShowWindow(SW_SHOWNORMAL);
        m_window = w;
        return w;
    }
    static std::string Symbol(CEcnExecutionsList* list, int row)
    {
        // The lock is held until the symbol has been copied into the returned string, so the row's
        // record is not read unguarded.
        std::lock_guard hold(list->m_Items.Lock());
        return std::string(static_cast<const CMsgTrade*>(list->GetItem(row)->m_pData)->Symbol());
    }

    CQuoteWindowFacets m_facets;
    CEcnExecutionsDlg* m_window = nullptr;
};

TEST_F(EcnExecutionsWindowTest, AsksForTheStreamTakesInetTradesOfAnySymbolAndWithdrawsAtClosing)
{
    CEcnExecutionsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(m_facets.Calls(), std::vector<std::string>{"tape 1"}) << "counted at once, the stream asked for later";
    const std::string subscribe = "send " + std::to_string(M_SUBSCRIBE) + " kind 5";
    // The assertion also guards the index below: without a second call, Calls()[1] would be out of
    // range.
    ASSERT_TRUE(WaitFor([&] { return m_facets.Calls().size() == 2; }));
    EXPECT_EQ(m_facets.Calls()[1], subscribe + " on");

    CEcnExecutionsList* list = w->GetList();
    ASSERT_NE(list, nullptr);
    for (const CMsgTrade& t : {TapeTrade("AAPL", 31, 10.0f, 250), TapeTrade("IBM", 9, 10.01f, 250),
                               TapeTrade("MSFT", 31, 10.02f, 250)})
        w->OnMessage(&t);
    ASSERT_EQ(list->GetItemCount(), 2) << "BATS is not the tape's";
    EXPECT_EQ(Symbol(list, 0), "MSFT");
    EXPECT_EQ(Symbol(list, 1), "AAPL");
    // Two rows are already there, so 60 more would make 62 without the limit.
    for (int i = 0; i < 60; ++i) {
        const CMsgTrade t = TapeTrade("ZZZ", 31, 1.0f, 100);
        w->OnMessage(&t);
    }
    EXPECT_EQ(list->GetItemCount(), 50) << "the tape keeps its limit";

    m_facets.PostDeleteDialog(w);
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
    EXPECT_EQ(m_facets.Calls(), (std::vector<std::string>{"tape 1", subscribe + " on", subscribe + " off", "tape -1"}))
        << "the stream withdrawn and the count given back";
}

}  // namespace
}  // namespace quotestest
