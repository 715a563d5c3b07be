// The news windows against the loopback server's news desk: a session logged in, headlines asked for and
// a story formatted from what the desk sends.

#include "NewsTestSupport.h"

#include <fstream>
#include <sstream>

#include "windows/news/model/NewsStoryFormatter.h"

namespace newstest {
namespace {

using HeadlinesEndToEnd = NewsSession;

// The desk is stocked and the entitlements set before the login that delivers them; a double click
// on the one headline listed then leads to the story's text, links and saved page.
TEST_F(HeadlinesEndToEnd, NewsFlowsFromRequestToFormattedStory)
{
    // The login clears the entitlement of news source 1.
    m_server.SetLoginEntitlements("128");
    CLoopbackNewsDesk::Headline entitled;
    entitled.source = 2;
    entitled.storyId = "ST-2";
    entitled.headline = "Acme wins contract";
    entitled.synopsis = "Acme signs a deal";
    // Differs in source, id and headline, so its source is what must keep it off the list.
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
    // Two headlines are on the desk; a count of 1 means the one from source 1 was left out.
    ASSERT_TRUE(WaitFor([&] { return window->List().GetItemCount() == 1; }));
    EXPECT_EQ(window->List().GetItemText(0, 4), "Acme wins contract");

    NMITEMACTIVATE click{};
    click.hdr.code = NM_DBLCLK;
    click.iItem = 0;
    window->List().SendNotify(click.hdr);
    // The window must exist once the notification returns; its text arrives later, hence the wait.
    auto* story = dynamic_cast<CNewsTradeStoryDlg*>(m_client->FindDialog(WT_NEWS_STORY));
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(WaitFor([&] { return story->HtmlView()->GetPlainText().find("5 million") != std::string::npos; }));
    // The two spaces in the name shrink to one here, while the search link keeps both as "++"; the
    // quote link drops "NYSE: ".
    EXPECT_EQ(story->HtmlView()->GetPlainText(), "Acme pays 5 million to John Smith.");
    const std::vector<std::string> links = story->HtmlView()->GetLinks();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0], std::string(kNewsQuoteAddress) + "ACME");
    EXPECT_EQ(links[1], std::string(kNewsSearchAddress) + "John++Smith");

    // The fixture made this folder current before the story window was built, so the page lands
    // here.
    std::ifstream page(m_folder.Program() / kNewsStoryPageName);
    std::stringstream text;
    text << page.rdbuf();
    EXPECT_NE(text.str().find(std::string("<head>") + kNewsStylesheetLink), std::string::npos);

    // A second click raises the same story window.
    window->List().SendNotify(click.hdr);
    // Two requests, one for each double click: the story is asked for again though its window is
    // open.
    ASSERT_TRUE(m_server.WaitFor([&] { return m_server.ReceivedCount(CONNECTION_DATA, M_NEWS_STORY_REQUEST) == 2; }, 20000));
    EXPECT_EQ(m_client->FindLastDialog(WT_NEWS_STORY), story);
}

}  // namespace
}  // namespace newstest
