// The market sorter against the loopback server's sorter desk: the five moves kinds subscribe the feed and
// rank its records, the five top-movers kinds ask for their ranking and rank the answers; a reconnection
// asks again; the settings dialog's OK asks again with the new span; short frames change nothing.

#include "SortersTestSupport.h"

#include "windows/sorters/CMarketSorterSettings.h"
#include "windows/sorters/model/SorterKinds.h"

namespace sorterstest {
namespace {

class MarketSorterEndToEnd : public SortersSession {};

// One batch of six records serves five windows opened one after another, so the kind alone decides
// the order. A window is closed before the next opens, which keeps the subscriber count at one in
// each pass.
TEST_F(MarketSorterEndToEnd, MovesKindsSubscribeTheFeedAndRankItsRecords)
{
    struct Case {
        int kind;
        std::vector<std::string> rows;
    };
    // up, down, prints, volume per symbol
    const std::vector<CMsgMarketSorter> moves = {
        Desk::Moves("CCC", 1, 3, 1, 2, 500),          Desk::Moves("AAA", 2, 3, 0, 5, 3000000000u),
        Desk::Moves("BBB", 33, 1, 4, 1, 500),         Desk::Moves("$SPX", 1, 9, 9, 9, 9),
        Desk::Moves("DDD", 0, 9, 9, 9, 9),            Desk::Moves("EEE", 49, 9, 9, 9, 9),
    };
    // CCC, AAA and BBB are the rows expected. $SPX, DDD and EEE carry nines in every count and
    // would lead kinds 1 to 4 if let in; $SPX shares exchange 1 with CCC, so its symbol keeps it
    // out, while the other two differ by exchange, 0 and 49.
    const std::vector<Case> cases = {
        {1, {"BBB", "CCC", "AAA"}},   // 5, 4, 3
        {2, {"AAA", "CCC", "BBB"}},   // ties alphabetical
        {3, {"BBB", "CCC", "AAA"}},
        {4, {"AAA", "CCC", "BBB"}},
        {5, {"AAA", "BBB", "CCC"}},   // above 2^31 first; the newer of two equal volumes first
    };
    for (const Case& c : cases) {
        CMarketSorterDlg* window = Open(c.kind);
        ASSERT_NE(window, nullptr);
        // Both ends are awaited before sending: the desk must have its subscriber and the client
        // must have noted that moves are wanted, or the records could go out with no window to
        // rank them.
        ASSERT_TRUE(WaitFor([&] { return m_desk.SubscriberCount() == 1 && m_client->IsMarketMovesWanted(); }));
        m_desk.SendMoves(moves);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Rows(window), c.rows) << "kind " << c.kind;
        window->SendMessage(WM_CLOSE);
        // FindDialog looks by window type, which the five kinds share, so the old window must be
        // gone before the next pass opens its own.
        ASSERT_TRUE(WaitFor([&] { return m_client->FindDialog(WT_MARKET_SORTER) == nullptr; }));
    }
    EXPECT_TRUE(SentRequests().empty()) << "moves windows send no ranking request";
}

// The first figure of a record ranks kinds 6 and 7, the second kinds 8 and 9, the third kind 10.
// For kind 8, DNB at -3.0 stands above DNC at -0.5: the losers' lists put the lowest figure first.
TEST_F(MarketSorterEndToEnd, TopMoverKindsRequestTheirRankingAndRankTheAnswers)
{
    // NAS has the greatest value in all three figures but lies on exchange 1, so it would head
    // kinds 6, 9 and 10 if the exchange choice were ignored.
    m_desk.SetTopMovers({Desk::TopMover("UPA", 2, 0.25f, 1.0f, 2.0f), Desk::TopMover("DNB", 2, -0.50f, -3.0f, 0.5f),
                         Desk::TopMover("DNC", 2, -0.25f, -0.5f, 3.0f), Desk::TopMover("UPD", 2, 0.75f, 0.5f, 1.0f),
                         Desk::TopMover("NAS", 1, 5.0f, 9.0f, 9.0f)});
    struct Case {
        int kind;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {6, {"UPD", "UPA"}},
        {7, {"DNB", "DNC"}},           // -0.50 above -0.25
        {8, {"DNB", "DNC"}},
        {9, {"UPA", "UPD"}},
        {10, {"DNC", "UPA", "UPD", "DNB"}},
    };
    for (const Case& c : cases) {
        // The recorded requests pile up over the passes, so the wait is for one more than before
        // and not for a fixed count.
        const size_t before = SentRequests().size();
        CMarketSorterDlg* window = Open(c.kind);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitFor([&] { return SentRequests().size() == before + 1; }));
        EXPECT_EQ(SentRequests().back().timeSpan, 61);
        EXPECT_EQ(SentRequests().back().exchange, 2) << "NASDAQ is not in the factory mask";
        ASSERT_TRUE(WaitFor([&] { return Rows(window) == c.rows; })) << "kind " << c.kind << " "
                                                                    << ::testing::PrintToString(Rows(window));
        EXPECT_EQ(Caption(window), SorterCaption(c.kind, 61));
        window->SendMessage(WM_CLOSE);
        ASSERT_TRUE(WaitFor([&] { return m_client->FindDialog(WT_MARKET_SORTER) == nullptr; }));
    }
    EXPECT_TRUE(SentFeedSwitches().empty()) << "no feed subscription";
}

// Open sends the first request and OK the second. What the window does itself (closing the dialog,
// emptying the list, changing the caption) is checked straight after OnOK; the request has to
// travel and is waited for.
TEST_F(MarketSorterEndToEnd, SettingsOkAsksAgainWithTheNewSpanAndEmptiesTheList)
{
    m_desk.SetTopMovers({Desk::TopMover("UPA", 2, 0.25f, 1.0f, 2.0f)});
    CMarketSorterDlg* window = Open(6);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Rows(window).size() == 1; }));
    // The desk's ranking is emptied before OK, so the second answer cannot bring UPA back into the
    // list.
    m_desk.SetTopMovers({});
    window->SendMessage(WM_COMMAND, CMarketSorterDlg::kCmdSettings);
    CMarketSorterSettings* dialog = window->GetSettingsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->IsDlgButtonChecked(2012), BST_CHECKED) << "Day";
    dialog->SendMessage(WM_COMMAND, 2007);   // 15 Minutes
    dialog->OnOK();
    EXPECT_EQ(window->GetSettingsDialog(), nullptr);
    EXPECT_TRUE(Rows(window).empty());
    EXPECT_EQ(Caption(window), "Top Gainers - 15 min");
    ASSERT_TRUE(WaitFor([&] { return SentRequests().size() == 2; }));
    EXPECT_EQ(SentRequests().back().timeSpan, 15);
    EXPECT_EQ(window->GetSettings()->sorterFilter.timeSpan, 15);
}

// A moves window and a top-movers window are both open, so a damaged record of either sort would
// have a list to show up in.
TEST_F(MarketSorterEndToEnd, ShortFramesChangeNothing)
{
    CMarketSorterDlg* moves = Open(1);
    CMarketSorterDlg* top = Open(10);
    ASSERT_NE(moves, nullptr);
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_desk.SubscriberCount() == 1 && SentRequests().size() == 1; }));
    // A frame shorter than its record is a stream out of step: the data connection fails over with a
    // line naming it.
    m_desk.SendShortFrames();
    // The log line proves that the short frame was read and refused. Without this wait the two
    // lists might be empty merely because nothing had arrived yet.
    ASSERT_TRUE(WaitFor([&] { return LogHas("a frame of type 301 claims 40 bytes, its record needs 108"); }));
    EXPECT_TRUE(Rows(moves).empty());
    EXPECT_TRUE(Rows(top).empty());
}

// Sessions with the show-all option off, where opening a sorter asks for nothing.
class MarketSorterWithoutShowAll : public SortersSession {
protected:
    bool ShowAllMarketMoves() const override { return false; }
    std::vector<int> ListeningAddresses() const override { return {1}; }
};

TEST_F(MarketSorterWithoutShowAll, NothingGoesAtOpenButAReconnectionSendsTheRequestOnly)
{
    CMarketSorterDlg* moves = Open(2);
    CMarketSorterDlg* top = Open(7);
    ASSERT_NE(moves, nullptr);
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(SentRequests().empty());
    // The login's unsubscribe follows the login's other requests on the data connection.
    ASSERT_TRUE(WaitFor([&] { return SentFeedSwitches() == std::vector<int32_t>{0}; }))
        << ::testing::PrintToString(SentFeedSwitches());
    EXPECT_FALSE(m_client->IsMarketMovesWanted());

    // With the option off no window raises this flag, so it is raised by hand; otherwise the last
    // check would find it down without the second login having done anything.
    m_client->SetMarketMovesWanted(true);
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return SentRequests().size() == 1; }, 30000));
    EXPECT_EQ(SentRequests()[0].timeSpan, 61);
    // The request count is read again after the order connection has carried its second M_REQUEST,
    // which gives a duplicate from the moves window time to show.
    ASSERT_TRUE(WaitFor([&] { return Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST).size() == 2; }, 30000));
    EXPECT_EQ(SentRequests().size(), 1u) << "one request, from the top-movers window only";
    // The unsubscribe may be recorded once per login, so the values are checked and not their
    // number.
    for (int32_t s : SentFeedSwitches())
        EXPECT_EQ(s, 0) << "the moves window subscribes nothing on its own";
    EXPECT_TRUE(WaitFor([&] { return !m_client->IsMarketMovesWanted(); })) << "the login's unsubscribe clears the flag";
}

}  // namespace
}  // namespace sorterstest
