// The headline window on stand-ins for the facets it is made from: no session.

#include "NewsStandIns.h"

#include <thread>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/KeyTranslation.h"
#include "protocol/ServiceRecords.h"
#include "windows/news/CNewsTradeHeadLinesDlg.h"

namespace newstest {
namespace {

// The headline window is made from its orders (requests), connection (the trader id of a request made
// after the start), windows (links, close) and log facets.
class Headlines : public NewsOnStandIns {
protected:
    SESSION_FACETS Facets()
    {
        SESSION_FACETS facets = NewsOnStandIns::Facets();
        facets.connection = &m_connection;
        return facets;
    }
    template <class T>
    T* Open(uint32_t type, const std::string& symbol = std::string(), int link = 0)
    {
        return NewsOnStandIns::Open<T>(Facets(), type, symbol, link);
    }
    std::vector<CMsgNewsRequest> NewsRequests() const { return m_orders.Sent<CMsgNewsRequest>(M_NEWS_REQUEST); }

    CConnectionKept m_connection;
};

// Headlines come in on a thread of their own, as the network thread delivers them.
void Deliver(CBaseDlg* window, const std::vector<CMsgNewsHeadline>& records)
{
    std::thread network([&] {
        for (const CMsgNewsHeadline& h : records)
            if (window->AcceptsMessage(h.type))
                window->OnMessage(&h);
    });
    network.join();
}

TEST_F(Headlines, FiltersAndCountTitle)
{
    CNewsTradeHeadLinesDlg* general = Open<CNewsTradeHeadLinesDlg>(452);
    CNewsTradeHeadLinesDlg* msft = Open<CNewsTradeHeadLinesDlg>(452, "MSFT");
    ASSERT_NE(general, nullptr);
    ASSERT_NE(msft, nullptr);
    EXPECT_EQ(general->GetWindowText(), "News Trade");
    EXPECT_EQ(msft->GetWindowText(), "News Trade - MSFT");
    CMsgNewsHeadline lower = MakeHeadline("", 1, "4");
    std::memcpy(lower.symbol, "msft", 5);
    const std::vector<CMsgNewsHeadline> records = {MakeHeadline("IBM", 0, "1"), MakeHeadline("MSFT", 1, "2"),
                                                   MakeHeadline("MSFT", 0, "3"), lower};
    Deliver(general, records);
    Deliver(msft, records);
    ASSERT_TRUE(WaitFor([&] { return general->List().GetItemCount() == 2 && msft->List().GetItemCount() == 2; }));
    EXPECT_EQ(general->List().GetItemText(0, 4), "Headline 3");   // newest on top
    EXPECT_EQ(general->List().GetItemText(1, 4), "Headline 1");
    EXPECT_EQ(msft->List().GetItemText(0, 4), "Headline 3");
    EXPECT_EQ(msft->List().GetItemText(1, 4), "Headline 2");
    EXPECT_EQ(msft->List().GetItemText(1, 1), "NYSE");
    EXPECT_EQ(msft->List().GetItemText(1, 2), "MSFT");
    EXPECT_EQ(msft->List().GetColumnHeading(4), "2 HeadLines");

    CNewsTradeHeadLinesDlg* ibm = Open<CNewsTradeHeadLinesDlg>(452, "IBM");
    Deliver(ibm, {MakeHeadline("IBM", 1, "5")});
    ASSERT_TRUE(WaitFor([&] { return ibm->List().GetItemCount() == 1; }));
    EXPECT_EQ(ibm->List().GetColumnHeading(4), "1 HeadLines");
}

// The interface thread held up (a modal dialog open) while headlines pour in: what waits for it stays
// bounded, the oldest go and are counted in one log line, and the newest reach the list in order.
TEST_F(Headlines, AHeldUpInterfaceThreadKeepsWaitingHeadlinesBounded)
{
    CNewsTradeHeadLinesDlg* window = Open<CNewsTradeHeadLinesDlg>(452);
    ASSERT_NE(window, nullptr);
    constexpr int kLimit = static_cast<int>(CNewsTradeHeadLinesDlg::kInboxLimit);
    constexpr int kFlood = kLimit + 500;
    std::vector<CMsgNewsHeadline> records;
    records.reserve(kFlood);
    for (int i = 1; i <= kFlood; ++i)
        records.push_back(MakeHeadline("IBM", 0, std::to_string(i)));
    // This thread runs no interface loop while the network thread delivers: nothing is taken.
    Deliver(window, records);
    EXPECT_EQ(window->PendingHeadlines(), CNewsTradeHeadLinesDlg::kInboxLimit);
    EXPECT_EQ(window->DroppedHeadlines(), 500u);
    // Eight thousand rows inserted on top one by one take a while on a loaded machine.
    ASSERT_TRUE(WaitFor([&] { return window->List().GetItemCount() == kLimit; }, 180000));
    EXPECT_EQ(window->List().GetItemText(0, 4), "Headline " + std::to_string(kFlood));
    EXPECT_EQ(window->List().GetItemText(kLimit - 1, 4), "Headline 501");
    size_t logged = 0;
    for (const std::string& line : m_log.Lines())
        logged += line.find("headlines dropped while the window was busy") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1u);
}

TEST_F(Headlines, EnterAsksForTheStoryButOpensNoWindow)
{
    CNewsTradeHeadLinesDlg* window = Open<CNewsTradeHeadLinesDlg>(452);
    ASSERT_NE(window, nullptr);
    CMsgNewsHeadline h = MakeHeadline("IBM", 0, "");
    std::memset(h.storyId, 'S', sizeof(h.storyId));   // 40 characters: the request carries 39
    Deliver(window, {h});
    ASSERT_TRUE(WaitFor([&] { return window->List().GetItemCount() == 1; }));

    window->List().SetFocus();
    window->List().DeliverKeyStroke(MakeKeyStroke(VK_RETURN));   // nothing selected: nothing asked
    SelectRow(window->List(), 0);
    EXPECT_EQ(window->GetSynopsisText(), "Synopsis ");
    window->List().DeliverKeyStroke(MakeKeyStroke(VK_RETURN));
    const std::vector<CMsgNewsStoryRequest> requests = m_orders.Sent<CMsgNewsStoryRequest>(M_NEWS_STORY_REQUEST);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(std::string(FieldText(requests[0].reference)), std::string(39, 'S'));
    // No story window is looked for or made: the windows stand-in fails the test on either call.
}

TEST_F(Headlines, LinkGroupAndLinkTo)
{
    CNewsTradeHeadLinesDlg* window = Open<CNewsTradeHeadLinesDlg>(452, "", 3);
    ASSERT_NE(window, nullptr);

    // A symbol from the group: the list starts over and the symbol's headlines are asked for.
    window->LinkSymbol("MSFT");
    EXPECT_EQ(window->GetSymbol(), "MSFT");
    EXPECT_EQ(window->GetWindowText(), "News Trade - MSFT");
    const auto asked = [&](const std::string& symbol, int start, int32_t traderId) {
        for (const auto& r : NewsRequests())
            if (r.Symbol() == symbol && r.start == start && r.traderId == traderId)
                return true;
        return false;
    };
    EXPECT_TRUE(asked("MSFT", 1, CConnectionKept::kLoginTraderId));
    Deliver(window, {MakeHeadline("MSFT", 1, "1")});
    ASSERT_TRUE(WaitFor([&] { return window->List().GetItemCount() == 1; }));

    // Another group: the symbol goes, the rows stay; the same group again changes nothing.
    window->SendMessage(WM_COMMAND, 33235, 0);
    EXPECT_EQ(window->GetSymbol(), "");
    EXPECT_EQ(window->GetWindowText(), "News Trade");
    EXPECT_EQ(window->List().GetItemCount(), 1);
    EXPECT_EQ(window->GetSettings()->linkId, 5);

    // Link To: the group's symbols are ignored, and a selected headline drives the group.
    window->SendMessage(WM_COMMAND, 33416, 0);
    ASSERT_TRUE(window->IsLinkTo());
    window->LinkSymbol("IBM");
    EXPECT_EQ(window->GetSymbol(), "");
    SelectRow(window->List(), 0);
    ASSERT_FALSE(m_registry.linked.empty());
    EXPECT_EQ(m_registry.linked.back(), "MSFT");
    EXPECT_EQ(m_registry.linkSource, window);
    EXPECT_EQ(window->GetSynopsisText(), "Synopsis 1");

    // Closing unsubscribes with an empty symbol and trader id 0.
    window->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(m_registry.closes, 1);
    EXPECT_TRUE(WaitFor([&] { return asked("", 0, 0); }));
}

TEST_F(Headlines, ContextMenuRunsItsCommands)
{
    CNewsTradeHeadLinesDlg* window = Open<CNewsTradeHeadLinesDlg>(452, "", 2);
    ASSERT_NE(window, nullptr);
    CScriptedAnswerer answers;
    answers.PushResult(33002);
    window->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(0xFFFF, 0xFFFF));
    ASSERT_TRUE(WaitFor([&] { return window->IsAlwaysOnTop(); }));
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_NE(answers.Asked()[0].text.find("33416\t&Link To"), std::string::npos) << answers.Asked()[0].text;
    EXPECT_NE(answers.Asked()[0].text.find("33240\t   Link 1&0"), std::string::npos);
}

}  // namespace
}  // namespace newstest
