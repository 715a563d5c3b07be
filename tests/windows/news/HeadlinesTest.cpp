#include "NewsTestSupport.h"

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/KeyTranslation.h"
#include "windows/news/model/NewsStoryFormatter.h"

namespace newstest {
namespace {

using Headlines = NewsSession;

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

std::vector<CMsgNewsStoryRequest> StoryRequests(const CLoopbackServer& server)
{
    std::vector<CMsgNewsStoryRequest> out;
    for (const CLoopbackServer::Bytes& f : server.Received(CONNECTION_DATA)) {
        CMsgNewsStoryRequest r;
        if (f.size() < sizeof(r))
            continue;
        std::memcpy(static_cast<void*>(&r), f.data(), sizeof(r));
        if (r.type == M_NEWS_STORY_REQUEST)
            out.push_back(r);
    }
    return out;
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
    for (const std::string& line : m_folder.LogLines())
        logged += line.find("headlines dropped while the window was busy") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1u);
}

TEST_F(Headlines, EnterAsksForTheStoryButOpensNoWindow)
{
    ASSERT_TRUE(ConnectAndLogIn());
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
    ASSERT_TRUE(m_server.WaitFor([&] { return m_server.ReceivedCount(CONNECTION_DATA, M_NEWS_STORY_REQUEST) >= 1; }, 20000));
    const std::vector<CMsgNewsStoryRequest> requests = StoryRequests(m_server);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(std::string(FieldText(requests[0].reference)), std::string(39, 'S'));
    EXPECT_EQ(m_client->FindDialog(WT_NEWS_STORY), nullptr);
}

TEST_F(Headlines, LinkGroupAndLinkTo)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CNewsTradeHeadLinesDlg* window = Open<CNewsTradeHeadLinesDlg>(452, "", 3);
    auto* recorder = Open<CLinkRecorder>(kRecorderType, "", 3);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(recorder, nullptr);

    // A symbol from the group: the list starts over and the symbol's headlines are asked for.
    m_client->LinkSymbol("MSFT", recorder, false);
    EXPECT_EQ(window->GetSymbol(), "MSFT");
    EXPECT_EQ(window->GetWindowText(), "News Trade - MSFT");
    ASSERT_TRUE(m_server.WaitFor([&] {
        for (const auto& r : Sent<CMsgNewsRequest>(CONNECTION_DATA, M_NEWS_REQUEST))
            if (r.Symbol() == "MSFT" && r.start == 1 && r.traderId == 77)
                return true;
        return false;
    }, 20000));
    Deliver(window, {MakeHeadline("MSFT", 1, "1")});
    ASSERT_TRUE(WaitFor([&] { return window->List().GetItemCount() == 1; }));

    // Another group: the symbol goes, the rows stay; the same group again changes nothing.
    window->SendMessage(WM_COMMAND, 33235, 0);
    EXPECT_EQ(window->GetSymbol(), "");
    EXPECT_EQ(window->GetWindowText(), "News Trade");
    EXPECT_EQ(window->List().GetItemCount(), 1);
    EXPECT_EQ(window->GetSettings()->linkId, 5);
    recorder->GetSettings()->linkId = 5;

    // Link To: the group's symbols are ignored, and a selected headline drives the group.
    window->SendMessage(WM_COMMAND, 33416, 0);
    ASSERT_TRUE(window->IsLinkTo());
    m_client->LinkSymbol("IBM", recorder, false);
    EXPECT_EQ(window->GetSymbol(), "");
    SelectRow(window->List(), 0);
    ASSERT_FALSE(recorder->linked.empty());
    EXPECT_EQ(recorder->linked.back(), "MSFT");
    EXPECT_EQ(window->GetSynopsisText(), "Synopsis 1");

    // Closing unsubscribes with an empty symbol and trader id 0.
    window->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& r : Sent<CMsgNewsRequest>(CONNECTION_DATA, M_NEWS_REQUEST))
            if (r.start == 0 && r.traderId == 0 && r.Symbol().empty())
                return true;
        return false;
    }));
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

TEST_F(Headlines, NewsFlowsFromRequestToFormattedStory)
{
    // The login clears the entitlement of news source 1.
    m_server.SetLoginEntitlements("128");
    CLoopbackNewsDesk::Headline entitled;
    entitled.source = 2;
    entitled.storyId = "ST-2";
    entitled.headline = "Acme wins contract";
    entitled.synopsis = "Acme signs a deal";
    CLoopbackNewsDesk::Headline cleared = entitled;
    cleared.source = 1;
    cleared.storyId = "ST-1";
    cleared.headline = "Hidden headline";
    m_desk.AddHeadline(cleared);
    m_desk.AddHeadline(entitled);
    m_desk.SetStory("ST-2", "<html><head><title>t</title></head><body><p><org value=\"NYSE: ACME\">Acme</org> pays "
                            "<money>5 million</money> to <person>John  Smith</person>.</p></body></html>");
    ASSERT_TRUE(ConnectAndLogIn());

    CNewsTradeHeadLinesDlg* window = Open<CNewsTradeHeadLinesDlg>(452);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return window->List().GetItemCount() == 1; }));
    EXPECT_EQ(window->List().GetItemText(0, 4), "Acme wins contract");

    NMITEMACTIVATE click{};
    click.hdr.code = NM_DBLCLK;
    click.iItem = 0;
    window->List().SendNotify(click.hdr);
    auto* story = dynamic_cast<CNewsTradeStoryDlg*>(m_client->FindDialog(WT_NEWS_STORY));
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(WaitFor([&] { return story->HtmlView()->GetPlainText().find("5 million") != std::string::npos; }));
    EXPECT_EQ(story->HtmlView()->GetPlainText(), "Acme pays 5 million to John Smith.");
    const std::vector<std::string> links = story->HtmlView()->GetLinks();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0], std::string(kNewsQuoteAddress) + "ACME");
    EXPECT_EQ(links[1], std::string(kNewsSearchAddress) + "John++Smith");

    std::ifstream page(m_folder.Program() / kNewsStoryPageName);
    std::stringstream text;
    text << page.rdbuf();
    EXPECT_NE(text.str().find(std::string("<head>") + kNewsStylesheetLink), std::string::npos);

    // A second click raises the same story window.
    window->List().SendNotify(click.hdr);
    ASSERT_TRUE(m_server.WaitFor([&] { return m_server.ReceivedCount(CONNECTION_DATA, M_NEWS_STORY_REQUEST) == 2; }, 20000));
    EXPECT_EQ(m_client->FindLastDialog(WT_NEWS_STORY), story);
}

}  // namespace
}  // namespace newstest
