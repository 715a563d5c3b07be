// End to end: a session logged in to the loopback server, a Level 2 window opened through the window
// factory, the server playing the scripted book over the data connection.

#include "Level2Fixture.h"

#include <ctime>

namespace level2test {
namespace {

using sessiontest::WaitFor;

class Level2EndToEnd : public Level2Session {
protected:
    // A last info record whose day high no script step uses: once the window shows it, everything the
    // server sent before has been applied (a later snapshot carries the same high).
    void SendMarker(CLevel2Dlg* w, float high)
    {
        const std::vector<uint8_t> info = m_script.InfoWithHigh(high);
        m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Bytes(info.begin(), info.end()));
        char text[16];
        std::snprintf(text, sizeof(text), "%.2f", high);
        ASSERT_TRUE(WaitFor([&] { return w->GetBoxText(1008) == text; })) << w->GetBoxText(1008);
        Tick(w);
    }
    void ExpectBook(CLevel2Dlg* w)
    {
        EXPECT_EQ(Shown(w->GetBidList()), Expected(true));
        EXPECT_EQ(Shown(w->GetAskList()), Expected(false));
    }
    size_t Level2Subscriptions(const std::string& symbol) const
    {
        size_t n = 0;
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.subscribe == 1 && (s.flags & kSubscribeLevel2) && std::string(s.Symbol()) == symbol)
                ++n;
        return n;
    }
};

TEST_F(Level2EndToEnd, TheWindowKeepsTheScriptedBookQuotesAndPrints)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CLevel2Dlg* w = Open("IBM");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->HasSnapshot() && w->GetAskList()->GetItemCount() > 0; }));
    m_script.Play(m_server, 2000, 20000);
    SendMarker(w, 77.77f);
    ExpectBook(w);
    ExpectPrints(w);
    const CMsgLevel1& l1 = m_script.LastLevel1();
    char bid[16];
    std::snprintf(bid, sizeof(bid), "%.2f", l1.bidPrice);
    EXPECT_EQ(w->GetBoxText(1009), bid);
    EXPECT_EQ(w->GetBoxText(1012), std::to_string(l1.askSize / 100));
    EXPECT_EQ(w->GetBoxText(1005), "49.50");
    EXPECT_EQ(w->GetBoxText(1006), "49.80");
    EXPECT_EQ(w->GetBoxText(1904), "+0.30");
    // The last listed print sets the last price unless it came from "ADF".
    for (const CMsgTrade& t : m_script.Prints()) {
        if (std::string(FieldText(t.marketCenter)) == "ADF")
            continue;
        char last[16];
        std::snprintf(last, sizeof(last), "%.2f", t.price);
        EXPECT_EQ(w->GetBoxText(1001), last);
        break;
    }
}

TEST_F(Level2EndToEnd, HoursReloadReloginAndLinkedSymbolsSubscribeAgain)
{
    // Before the open from the start: the first timer tick of the session, the session's own or the
    // test's, reloads the window once; 16:00 once more.
    auto eightOClock = [] {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 11;
        t.tm_hour = 8;
        t.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&t));
    };
    m_client->SetLocalClock(eightOClock);
    ASSERT_TRUE(ConnectAndLogIn());
    CLevel2Dlg* w = Open("IBM", 11);
    ASSERT_TRUE(WaitFor([&] { return w->HasSnapshot() && w->GetAskList()->GetItemCount() > 0; }));
    ASSERT_TRUE(WaitFor([&] { return Level2Subscriptions("IBM") >= 1; }));

    m_client->OnTimerWork();
    m_client->OnTimerWork();
    ASSERT_TRUE(WaitFor([&] { return Level2Subscriptions("IBM") == 2; }));
    m_client->SetLocalClock([] {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 11;
        t.tm_hour = 16;
        t.tm_min = 1;
        t.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&t));
    });
    m_client->OnTimerWork();
    m_client->OnTimerWork();
    ASSERT_TRUE(WaitFor([&] { return Level2Subscriptions("IBM") == 3; }));

    m_script.Play(m_server, 300, 0);
    SendMarker(w, 71.11f);
    ExpectBook(w);

    // The connection drops: the next login subscribes the window's symbol again, and the book follows.
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return Level2Subscriptions("IBM") == 4; }));
    m_script.Play(m_server, 300, 0);
    SendMarker(w, 72.22f);
    ExpectBook(w);

    // A Level 2 window of group 3 sends its symbols to its links: the window of the all group loads
    // them, the opening symbol first.
    CLevel2Dlg* other = Open("MSFT", 3);
    EXPECT_EQ(w->GetLevel2Symbol(), "MSFT");
    m_client->LinkSymbol("ORCL", other, false);
    EXPECT_EQ(w->GetLevel2Symbol(), "ORCL");
    EXPECT_EQ(other->GetLevel2Symbol(), "MSFT");
    EXPECT_EQ(w->GetRecentSymbols(2), (std::vector<std::string>{"ORCL", "MSFT"}));
    ASSERT_TRUE(WaitFor([&] { return Level2Subscriptions("ORCL") == 1; }));
    std::vector<std::string> wanted;
    w->CollectLevel2Symbols(wanted);
    EXPECT_EQ(wanted, (std::vector<std::string>{"ORCL", "MSFT", "IBM"}));
}

}  // namespace
}  // namespace level2test
