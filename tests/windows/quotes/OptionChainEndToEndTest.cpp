// The option chain against the loopback server: the request and its deferral, the chain built from
// the reply, options filled from their symbol data and live quotes, a reorder through the server,
// the saved list, a reply for another underlying, a link that waits for the window's focus, and the
// options given up when the window closes.

#include "tests/session/LoopbackSession.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/ui/CScriptedAnswerer.h"
#include "tools/CLoopbackOptionDesk.h"
#include "windows/quotes/COptionChain.h"

// Runs the option chain window in a logged-in client against a loopback server, whose option desk
// supplies the chains and quotes listed in SetUp. The tests open or edit a window, then compare
// the requests sent, the grid's cells and the title. Replies arrive in their own time, so expected
// results are polled with WaitFor, while a WaitFor whose condition is always false simply lets
// time pass in which nothing should happen. Each test logs in before it opens a window.
void RegisterWindows_quotes();

namespace {

using sessiontest::WaitFor;

class OptionChainEndToEnd : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        RegisterWindows_quotes();
        m_desk.Install(m_server);
        // A call and a put of the same expiry and strike share a grid row, so these four options
        // give two rows, three with the header; ABC's single call gives two in all.
        m_desk.ListChain("XYZ", {"XYZ C0109 30", "XYZ P0109 30", "XYZ C0209 25", "XYZ P0209 25"});
        m_desk.ListChain("ABC", {"ABC C0309 5"});
        // The values run bid, ask, bid size, ask size, volume, last trade. Sizes are shown in
        // hundreds, so the 1000 and 2000 below appear as "10 x 20".
        m_desk.SetQuote("XYZ", {29.9f, 30.1f, 500, 700, 100000, 30.0f, 29.0f});
        m_desk.SetQuote("XYZ C0109 30", {1.1f, 1.2f, 1000, 2000, 40, 0, 0});
        m_desk.SetQuote("XYZ P0209 25", {0.4f, 0.5f, 300, 300, 7, 0, 0});
    }

    COptionChain* Open(const std::string& symbol, int link = 0)
    {
        WINDOW_SETTINGS s;
        s.windowId = WT_OPTION_CHAIN;
        s.linkId = link;
        SetField(s.symbol, symbol);
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE)) << m_client->GetLastError();
        return dynamic_cast<COptionChain*>(m_client->FindLastDialog(WT_OPTION_CHAIN));
    }
    // Returns the symbol's requests since the session began, oldest first. Counts therefore build
    // up through a test, and front() is the first request and back() the latest.
    std::vector<CMsgOptionRequest> Requests(const std::string& symbol) const
    {
        std::vector<CMsgOptionRequest> out;
        for (const CMsgOptionRequest& r : Sent<CMsgOptionRequest>(CONNECTION_DATA, M_OPTION_REQUEST))
            if (std::string(r.Symbol()) == symbol)
                out.push_back(r);
        return out;
    }
    // Looks the column up by its id, so the checks do not depend on where the column stands in the
    // grid.
    static std::string Cell(COptionChain* w, int row, int columnId)
    {
        return w->Grid().GetItemText(row, w->ColumnIndex(columnId));
    }

    CLoopbackOptionDesk m_desk;
};

TEST_F(OptionChainEndToEnd, BuildsOrdersUpdatesAndSaves)
{
    ASSERT_TRUE(ConnectAndLogIn());
    // The window's clock stands at the time before it opened: a loaded machine that brings the underlying's
    // data later than the wait for it allows would otherwise send the request with no centre price.
    const int64_t beforeOpen = m_client->Now();
    COptionChain* w = Open("XYZ");
    ASSERT_NE(w, nullptr);
    w->SetClock([beforeOpen] { return beforeOpen; });
    ASSERT_TRUE(WaitFor([&] { return !Requests("XYZ").empty(); }));
    const CMsgOptionRequest first = Requests("XYZ").front();
    EXPECT_EQ(first.size, 56);
    EXPECT_EQ(first.market, 15);
    EXPECT_FLOAT_EQ(first.centrePrice, 30.0f) << "the underlying's last trade";
    EXPECT_EQ(first.word36, 2);
    EXPECT_EQ(first.word40, 2);
    EXPECT_EQ(first.word52, 1);

    ASSERT_TRUE(WaitFor([&] { return w->Grid().GetRowCount() == 3 && Cell(w, 1, 0) == "1.10"; }))
        << w->Grid().GetRowCount() << " rows, call bid '" << Cell(w, 1, 0) << "', requests " << Requests("XYZ").size()
        << ", replies seen by the window " << w->GetSeriesCount();
    // The row's name is built from the option symbol: in "C0109 30", 01 is January, 09 the year
    // and 30 the strike.
    EXPECT_EQ(Cell(w, 1, 4), "XYZ JAN09 30");
    EXPECT_EQ(Cell(w, 1, 3), "10 x 20");
    EXPECT_EQ(Cell(w, 1, 2), "40");
    // Column 5 is the put's bid. Only the February put was given a quote, and before the sort it
    // is in row 2.
    ASSERT_TRUE(WaitFor([&] { return Cell(w, 2, 5) == "0.40"; }));
    ASSERT_TRUE(WaitFor([&] { return w->GetBoxText(COptionQuoteBoxes::BidAsk) == "29.90-30.10"; }));

    m_desk.SendLevel1("XYZ C0109 30", 1.3f, 1.4f, 100, 200);
    EXPECT_TRUE(WaitFor([&] { return Cell(w, 1, 0) == "1.30" && Cell(w, 1, 3) == "1 x 2"; }));
    // The trade's 10 shares are added to the volume of 40 from the symbol data.
    m_desk.SendTrade("XYZ C0109 30", 1.35f, 10);
    EXPECT_TRUE(WaitFor([&] { return Cell(w, 1, 2) == "50"; }));

    // The desk sends this chain unasked; the window still shows XYZ and must drop it.
    m_desk.SendChain("ABC");
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(w->Grid().GetRowCount(), 3) << "a reply for another underlying changes nothing";

    // Sorting is done by asking the server again, not by moving rows. The 25 strike then comes
    // before the 30, so the February row, with its put bid of 0.40, moves from row 2 to row 1.
    w->OnSortByStrike();
    ASSERT_TRUE(WaitFor([&] { return Requests("XYZ").size() == 2 && w->Grid().GetRowCount() == 3 &&
                                     Cell(w, 1, 4) == "XYZ FEB09 25"; }));
    EXPECT_TRUE(WaitFor([&] { return Cell(w, 1, 5) == "0.40"; })) << "cells refill from the cache";

    // This is a toggle and switches refresh on change off here. The range step then only marks the
    // title with an asterisk; the explicit refresh sends the new range, 3 in place of 2, and
    // clears the mark.
    w->OnRefreshOnChange();
    w->OnRangeUp(33419);
    EXPECT_EQ(w->GetTitle(), "Option Chain - XYZ *");
    EXPECT_EQ(Requests("XYZ").size(), 2u) << "without refresh on change nothing is asked";
    w->OnRefresh();
    ASSERT_TRUE(WaitFor([&] { return Requests("XYZ").size() == 3 && w->Grid().GetRowCount() == 3; }));
    EXPECT_EQ(Requests("XYZ").back().word36, 3);
    EXPECT_EQ(w->GetTitle(), "Option Chain - XYZ");

    const std::string path = (m_folder.Program() / "xyz.stk").string();
    // The answer must be queued before OnSaveCalls, which asks for the file's path while it runs.
    CScriptedAnswerer answers;
    ModalAnswer ok;
    ok.result = IDOK;
    ok.path = path;
    answers.Push(ok);
    w->OnSaveCalls();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Only calls are written, under their full option symbols, in the grid's present strike order
    // and with a carriage return and line feed after each.
    EXPECT_EQ(text.str(), "XYZ C0209 25\r\nXYZ C0109 30\r\n");
}

TEST_F(OptionChainEndToEnd, RequestWaitsForTheUnderlyingsDataThenGoesWithoutPrice)
{
    ASSERT_TRUE(ConnectAndLogIn());
    // With its symbol data held back, the underlying has no last trade to serve as the centre
    // price.
    m_desk.HoldSymbolData("XYZ");
    COptionChain* w = Open("");
    ASSERT_NE(w, nullptr);
    std::atomic<int64_t> now{1000};
    w->SetClock([&] { return now.load(); });
    w->SetDlgItemText(2227, "XYZ");
    w->OnOK();
    // Real time passes here while the window's clock stands at 1000, which shows that the wait is
    // measured on that clock. Moving it to 1002 ends the wait, and the request goes out with a
    // centre price of 0.
    WaitFor([] { return false; }, 1500);
    EXPECT_TRUE(Requests("XYZ").empty()) << "no market data yet: the request waits";
    now = 1002;
    ASSERT_TRUE(WaitFor([&] { return !Requests("XYZ").empty(); }));
    EXPECT_FLOAT_EQ(Requests("XYZ").front().centrePrice, 0.0f);
    EXPECT_TRUE(WaitFor([&] { return w->Grid().GetRowCount() == 3; }));
    m_desk.Release("XYZ");
}

TEST_F(OptionChainEndToEnd, LinkFromAnotherWindowLoadsOnFocus)
{
    ASSERT_TRUE(ConnectAndLogIn());
    COptionChain* w = Open("XYZ", 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->Grid().GetRowCount() == 3; }))
        << w->Grid().GetRowCount() << " rows, requests " << Requests("XYZ").size();
    WINDOW_SETTINGS other;
    // Any window with the same link number will do as the source of the link.
    other.windowId = 129;
    other.linkId = 1;
    ASSERT_TRUE(m_client->CreateDialog(other, TRUE));
    CBaseDlg* source = m_client->FindLastDialog(129);
    ASSERT_NE(source, nullptr);
    m_client->LinkSymbol("ABC", source, false);
    // The link changes the underlying and empties the grid to its header at once; only the request
    // is put off.
    EXPECT_EQ(w->GetUnderlying(), "ABC");
    EXPECT_EQ(w->Grid().GetRowCount(), 1);
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(Requests("ABC").empty()) << "the load waits for the window's focus";
    w->SendMessage(WM_SETFOCUS, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !Requests("ABC").empty(); }));
    EXPECT_TRUE(WaitFor([&] { return w->Grid().GetRowCount() == 2 && Cell(w, 1, 4) == "ABC MAR09 5"; }));
}

// Level 1 subscriptions stay for the session: closing the chain unsubscribes none of its options, nor
// its underlying.
TEST_F(OptionChainEndToEnd, ClosingKeepsItsOptionsSubscribed)
{
    ASSERT_TRUE(ConnectAndLogIn());
    COptionChain* w = Open("XYZ");
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> options{"XYZ C0109 30", "XYZ P0109 30", "XYZ C0209 25", "XYZ P0209 25"};
    auto subscribed = [&] {
        std::map<std::string, int32_t> level1;
        m_client->CopyL1SubscriptionMap(level1);
        return level1;
    };
    // All four options must be subscribed before the window closes, or the checks afterwards would
    // prove nothing about closing.
    ASSERT_TRUE(WaitFor([&] {
        const auto level1 = subscribed();
        return std::all_of(options.begin(), options.end(), [&](const std::string& o) { return level1.count(o) > 0; });
    }));
    m_client->PostDeleteDialog(w);
    ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
    const auto level1 = subscribed();
    for (const std::string& option : options)
        EXPECT_EQ(level1.count(option), 1u) << option;
    EXPECT_EQ(level1.count("XYZ"), 1u);
    // The map alone would miss an option dropped and taken again, so every symbol subscription
    // sent in the session is checked for a zero flag, which would be a withdrawal.
    for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
        if (s.kind == 0) {   // a symbol's subscription (the market-moves feed has its own kinds)
            EXPECT_NE(s.subscribe, 0) << s.Symbol();
        }
}

}  // namespace
