// The Index Arbitrage window against the loopback server: basket orders acknowledged into working rows,
// partial and full fills into Done rows, wave rows and totals, a reject line, a replacement parked behind a
// cancel, a disconnect with fills still queued followed by the server's replay, and a restart on the same
// day that takes the wave's baskets from the history file; the four lists' texts and column heads.

#include "tests/windows/indexarb/IndexArbFixture.h"

#include "tests/session/LoopbackSession.h"

#include <algorithm>
#include <filesystem>

#include "marketdata/CBasketQtyHistory.h"
#include "tools/CLoopbackOrderDesk.h"
#include "windows/indexarb/model/IndexArbKeys.h"

namespace indexarbtest {
namespace indexarbendtoendtest {

namespace fs = std::filesystem;
using sessiontest::WaitFor;

// Column i of every row of a list, top to bottom.
std::vector<std::string> Column(CBaseIndexArbList& list, size_t i)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        const std::vector<std::string> cells = list.GetRowTexts(row);
        texts.push_back(i < cells.size() ? cells[i] : "<none>");
    }
    return texts;
}

// The tests and Send's default argument share this one id, so the wave entry a test adds and the
// orders it then sends meet in a single wave row.
const std::string kWave = "103000123B1";

// Orders go from the client to the loopback server, where the desk answers them by the rule set in
// SetUp; tests then wait on what the window's book, lists and boxes show. Since the answers come
// back by messages, results are polled with WaitFor instead of being read straight after a send.
class IndexArbEndToEnd : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        // The basket file is written before the base SetUp, so it is already on disk when the
        // session is set up over the same folder.
        const fs::path folder = m_folder.Root() / "Baskets";
        fs::create_directories(folder);
        std::ofstream(folder / "ABC.bsk", std::ios::binary)
            << "[Name]\r\nABC\r\n[Ratio]\r\n2\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n12/31/2099\r\n"
               "[ABPMV]\r\n0\r\n[Symbol\tShares]\r\nIBM\t10\r\nMSFT\t20\r\n";
        LoopbackSession::SetUp();
        RegisterIndexArbWindow();
        m_desk.Install(m_server);
        // The rule is asked for each order and reads m_firstFill at that moment, so a test can
        // change the fill between sends. With 0 an order is acknowledged and stays working whole;
        // symbol BAD is rejected without a fill.
        m_desk.SetRule([this](const CMsgOrder& o) {
            if (o.Symbol() == "BAD")
                return CLoopbackOrderDesk::Answer{0, true};
            return CLoopbackOrderDesk::Answer{m_firstFill, false};
        });
    }
    void EditProfile(PROFILE_SETTINGS& s) override { s.layout.trading.defaultAccount = "ACC1"; }
    bool LogIn()
    {
        if (!ConnectAndLogIn())
            return false;
        // Set again after the log in, on the settings the client holds by then, so the account is
        // in place before a test sends. The disconnect and restart tests depend on this, as they
        // log in on a new connection or a new client.
        m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
        return true;
    }
    void TearDown() override
    {
        // The log is printed while the session's folder still stands, ahead of the base TearDown,
        // and each line is cut to 240 characters to keep a failure readable.
        if (HasFailure())
            for (const std::string& line : m_folder.LogLines())
                std::cerr << "log: " << line.substr(0, 240) << "\n";
        LoopbackSession::TearDown();
    }
    // Orders differ just in symbol, side, shares, basket and wave. The fixed price of 10 keeps the
    // money easy to check (80 shares are 800 dollars), and the working list shows these type and
    // time values as "10.00" and "GTC".
    void Send(const std::string& symbol, int side, int shares, const std::string& basket = "ABC",
              const std::string& wave = kWave)
    {
        auto order = std::make_unique<CMsgOrder>();
        order->SetSymbol(symbol);
        order->side = side;
        order->market = 8;
        order->orderType = 2;
        order->price = 10;
        order->quantity = shares;
        order->displaySize = shares;
        order->timeInForce = 99999;
        SetField(order->basketId, basket);
        SetField(order->waveId, wave);
        m_client->SendOrder(std::move(order));
    }
    // Gives -1 when the key has no row, which tells "not there yet" from a row with 0 executed.
    // The lock is held until m_nExecuted has been read, because the pointer leads into the list's
    // own row.
    int DoneShares(CIndexArbDlg* w, const std::string& key)
    {
        std::lock_guard hold(w->GetOpenList()->m_Items.Lock());
        const CIndexArbListItem* row = w->GetOpenList()->FindItem(key);
        return row ? row->m_nExecuted : -1;
    }
    // Counts the lines that hold the text, not its occurrences: each comparison adds 0 or 1, so
    // two hits in one line count once.
    size_t LogCount(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : m_folder.LogLines())
            n += line.find(text) != std::string::npos;
        return n;
    }

    CLoopbackOrderDesk m_desk;
    // Atomic because the test writes it while the desk's rule may be reading it for an order on
    // its way.
    std::atomic<int32_t> m_firstFill{40};
};

TEST_F(IndexArbEndToEnd, AWaveIsFollowedFromAcknowledgementToItsLastFill)
{
    ASSERT_TRUE(LogIn());
    CIndexArbDlg* w = OpenIndexArb(*m_client);
    ASSERT_NE(w, nullptr);
    // The basket order window records the wave as it sends: 2 baskets.
    ASSERT_TRUE(w->AddWaveEntry("ABC", kWave, 1, 2));
    // With no first fill the full 100 shares stay working, so the two fills below are made by hand
    // and the partial state can be seen between them.
    m_firstFill = 0;
    Send("IBM", 1, 100);
    ASSERT_TRUE(WaitFor([&] { return w->Book().Pending().Count() == 1; })) << "the acknowledgement makes a working row";
    EXPECT_EQ(w->GetBoxText(kBoxOpenShares), "100");
    const int32_t smId = m_desk.OpenOrders().at(0).serverId;
    m_desk.Fill(smId, 40);
    // The wait between the fills proves the partial state: 40 first, then 40 + 60 = 100 in the
    // same Done row. Sending both fills at once could skip past the 40.
    ASSERT_TRUE(WaitFor([&] { return DoneShares(w, DoneKey("ABC", "IBM", 1)) == 40; }));
    m_desk.Fill(smId, 60);
    ASSERT_TRUE(WaitFor([&] { return DoneShares(w, DoneKey("ABC", "IBM", 1)) == 100; }));
    ASSERT_TRUE(WaitFor([&] { return w->Book().Pending().Count() == 0; })) << "a done order leaves the working list";
    EXPECT_TRUE(WaitFor([&] { return w->GetBoxText(kBoxDoneShares) == "100"; }));
    // Taken after the last wait, so the lock is not held while the window still has fills to work
    // through; it then covers the reads through the wave pointer.
    std::lock_guard hold(w->GetWaveViewList()->m_Items.Lock());
    const CWaveViewListItem* wave = w->GetWaveViewList()->FindItem(WaveKey("ABC", kWave));
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->m_nExecShares, 100);
    // 100 shares at 10 are 1000 dollars, and over the wave's 2 baskets that makes 500 a basket.
    EXPECT_NEAR(wave->m_dDollarsPerBasket, 500.0, 1e-9);
    // The wave entry also reached the session's quantity history, which is the source the restart
    // test reads its baskets from.
    EXPECT_EQ(m_client->GetBasketQtyHistory()->GetQty(kWave), 2);
}

// The texts of the shown column heads, left to right.
std::vector<std::string> ShownHeads(CIndexArbDlg& w, const CBaseIndexArbList& list)
{
    // Each head is paired with its left edge, so sorting the pairs gives the order on screen
    // whatever the order of the table. Columns without a label or with a hidden one are passed
    // over.
    std::vector<std::pair<LONG, std::string>> heads;
    for (const INDEX_ARB_COLUMN& c : list.Table())
        if (CWnd* label = w.GetDlgItem(c.headerLabel); label && label->IsWindowVisible())
            heads.emplace_back(ClientRectOf(w, static_cast<UINT>(c.headerLabel)).left, w.GetDlgItemText(c.headerLabel));
    std::sort(heads.begin(), heads.end());
    // Columns that share a label give equal pairs, which the sort has put side by side, so the
    // head is listed once.
    heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
    std::vector<std::string> texts;
    for (const auto& h : heads)
        texts.push_back(h.second);
    return texts;
}

TEST_F(IndexArbEndToEnd, TheListsShowTheWavesWorkingOrdersExecutedLegsAndWaves)
{
    ASSERT_TRUE(LogIn());
    CIndexArbDlg* w = OpenIndexArb(*m_client);
    ASSERT_NE(w, nullptr);
    // The basket order window records the wave of 3 baskets as it sends its legs; the desk fills 40
    // shares of each leg at once and leaves the rest working.
    ASSERT_TRUE(w->AddWaveEntry("ABC", kWave, 1, 3));
    m_firstFill = 40;
    Send("IBM", 1, 100);
    Send("MSFT", 1, 200);
    CIndexArbPendingList& pending = *w->GetPendingList();
    // MSFT was sent last and so leads: 200 - 40 = 160, then IBM with 100 - 40 = 60. Waiting for
    // both values also waits for both first fills.
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> remaining = Column(pending, 3);
        return remaining.size() == 2 && remaining[0] == "160" && remaining[1] == "60";
    })) << "the working rows show what is left, the newest order first";
    // Brings the working list to the front; its heads are placed and shown some time afterwards,
    // hence the wait on them.
    w->SendMessage(WM_COMMAND, kBtnOpen, 0);
    EXPECT_TRUE(WaitFor([&] {
        return ShownHeads(*w, pending) == std::vector<std::string>{"Order", "Time", "Side", "Shares", "Ticker", "Price",
                                                                    "Bid", "Ask", "TIF", "Cancel", "Stop", "Basket",
                                                                    "Wave"};
    })) << ::testing::PrintToString(ShownHeads(*w, pending));
    const std::vector<std::string> msft = pending.GetRowTexts(0);
    ASSERT_EQ(msft.size(), 13u);
    // Row 0 is the second order sent, so its number is that of the desk's open order at place 1.
    EXPECT_EQ(msft[0], std::to_string(m_desk.OpenOrders().at(1).serverId));
    // The time depends on the clock, so just its length is checked; the remaining cells are
    // compared whole from Side onwards.
    EXPECT_EQ(msft[1].size(), 8u) << msft[1];
    const std::vector<std::string> rest(msft.begin() + 2, msft.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"BUY", "160", "MSFT", "10.00", "0", "0", "GTC", "", "", "ABC", kWave}));
    pending.SendMessage(WM_COMMAND, CIndexArbPendingList::kCmdSelectAll, 0);
    std::vector<void*> selected;
    pending.GetSelectedItems(&selected);
    EXPECT_EQ(selected.size(), 2u) << "Select All takes every working row";

    // Executed legs: BUY rows of one basket in symbol order.
    w->SendMessage(WM_COMMAND, kBtnDone, 0);
    CIndexArbOpenList& open = *w->GetOpenList();
    // Each leg makes one Done row although part of it is still working, so two rows are awaited,
    // with a longer limit than the other waits.
    ASSERT_TRUE(WaitFor([&] { return open.GetItemCount() == 2; }, 10000));
    EXPECT_TRUE(WaitFor([&] {
        return ShownHeads(*w, open) == std::vector<std::string>{"Branch", "Order", "Time", "Side", "Shares", "% To Go",
                                                                 "Ticker", "Exec. Price", "Slippage", "Basket"};
    })) << ::testing::PrintToString(ShownHeads(*w, open));
    EXPECT_EQ(Column(open, 6), (std::vector<std::string>{"IBM", "MSFT"}));
    EXPECT_EQ(Column(open, 3), (std::vector<std::string>{"BUY", "BUY"}));
    EXPECT_EQ(Column(open, 4), (std::vector<std::string>{"40", "40"}));
    EXPECT_EQ(Column(open, 7), (std::vector<std::string>{"10.00", "10.00"}));
    EXPECT_EQ(Column(open, 9), (std::vector<std::string>{"ABC", "ABC"}));

    // The wave: 80 shares for 800 dollars over 3 baskets (266.67 a basket, rounded).
    CWaveViewList& waves = *w->GetWaveViewList();
    ASSERT_EQ(waves.GetItemCount(), 1);
    std::vector<std::string> wave = waves.GetRowTexts(0);
    ASSERT_EQ(wave.size(), 9u);
    wave.pop_back();   // the P&L follows the legs' marks on the pricing tick
    EXPECT_EQ(wave, (std::vector<std::string>{"ABC", kWave, "3", "BUY", "80", "800.0", "266.7", "0"}));
}

TEST_F(IndexArbEndToEnd, ARejectIsReportedAndAReplacementWaitsForTheCancel)
{
    ASSERT_TRUE(LogIn());
    CIndexArbDlg* w = OpenIndexArb(*m_client);
    ASSERT_NE(w, nullptr);
    Send("BAD", 1, 100);
    ASSERT_TRUE(WaitFor([&] { return LogCount("REJ ORDER BAD reason = Rejected by the desk") == 1; }));

    m_firstFill = 0;
    Send("MSFT", 2, 300);
    ASSERT_TRUE(WaitFor([&] { return w->Book().Pending().Count() == 1; }));
    const int32_t smId = m_desk.OpenOrders().at(0).serverId;
    // The session must count the order as open before the cancel further down can be asked for by
    // its server id; the working row alone shows just the window's side.
    ASSERT_TRUE(WaitFor([&] { return m_client->IsOrderOpen(smId); }));
    auto replacement = std::make_unique<CMsgOrder>();
    replacement->SetSymbol("MSFT");
    replacement->side = 2;
    replacement->market = 8;
    replacement->orderType = 2;
    replacement->price = 9.5f;
    replacement->quantity = 300;
    replacement->displaySize = 300;
    replacement->timeInForce = 99999;
    // The window takes the replacement over and keeps it under the id of the order it replaces,
    // until that order's cancel is confirmed.
    w->ParkReplacement(smId, std::move(replacement));
    // Counts the MSFT orders that went out on the order connection, the original included: 1 while
    // the replacement is parked, 2 once it has gone.
    const auto msftOrders = [&] {
        size_t n = 0;
        for (const CMsgOrder& o : Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER))
            n += o.Symbol() == "MSFT";
        return n;
    };
    // That nothing is sent cannot be waited for, so messages are pumped for a while to give an
    // early send the time to show.
    PumpMessages(200);
    EXPECT_EQ(msftOrders(), 1u) << "never sent without the cancel's confirmation";
    ASSERT_TRUE(m_client->CancelOrderUsingSmartIDKey(smId));
    ASSERT_TRUE(WaitFor([&] { return msftOrders() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return w->Book().GetParkedCount() == 0; }));
    // Pumped again after the parked count reached 0, so a second send of the same replacement
    // would be seen.
    PumpMessages(200);
    EXPECT_EQ(msftOrders(), 2u) << "sent once";
    EXPECT_EQ(LogCount("SendReplaceIfApplicable() - Send Order: SELL 300 of MSFT at 9.5000"), 1u);
}

TEST_F(IndexArbEndToEnd, FillsQueuedAcrossADisconnectAndTheReplayCountOnce)
{
    ASSERT_TRUE(LogIn());
    CIndexArbDlg* w = OpenIndexArb(*m_client);
    ASSERT_NE(w, nullptr);
    // More than MSFT's 50 shares and ORCL's 10, yet the totals below are 50 and 10: an order is
    // filled up to its own size.
    m_firstFill = 100;
    Send("IBM", 1, 100);
    Send("MSFT", 2, 50);
    // The fills reach the session and the window's queue; the session goes before the tick drains them.
    ASSERT_TRUE(WaitFor([&] { return m_client->GetExecutionCount() == 2; }));
    ASSERT_TRUE(m_client->Disconnect());
    ASSERT_TRUE(WaitFor([&] { return !m_client->IsLoggedIn(); }));
    ASSERT_TRUE(LogIn());
    // An order on the new connection, then the server replays the day's fills there.
    Send("ORCL", 1, 10, "_NAB_", "000000000-00000000");
    ASSERT_TRUE(WaitFor([&] { return DoneShares(w, DoneKey("_NAB_", "ORCL", 1)) == 10; }));
    m_desk.ReplayExecutions();
    // Three is IBM, MSFT and ORCL: the replayed fills do not raise the session's count a second
    // time.
    ASSERT_TRUE(WaitFor([&] { return m_client->GetExecutionCount() == 3; }));
    ASSERT_TRUE(WaitFor([&] { return DoneShares(w, DoneKey("ABC", "MSFT", 2)) == 50; }));
    // Leaves time for further ticks, so that a fill counted both from the queue and from the
    // replay would show as 200 or 100 instead of 100 or 50.
    PumpMessages(1500);
    EXPECT_EQ(DoneShares(w, DoneKey("_NAB_", "ORCL", 1)), 10);
    EXPECT_EQ(DoneShares(w, DoneKey("ABC", "IBM", 1)), 100);
    EXPECT_EQ(DoneShares(w, DoneKey("ABC", "MSFT", 2)), 50);
    // 100 IBM + 50 MSFT + 10 ORCL, each counted once although the first two came twice.
    EXPECT_EQ(w->GetBoxText(kBoxDoneShares), "160");
}

TEST_F(IndexArbEndToEnd, ASameDayRestartTakesTheWavesBasketsFromTheHistory)
{
    m_client->GetBasketQtyHistory()->SetQty(kWave, 5, TRUE);
    // Saved to disk before the client goes, because the new client can know the 5 baskets from the
    // file alone; this test adds no wave entry of its own.
    ASSERT_EQ(m_client->GetBasketQtyHistory()->Save(), 0);
    // The old client is destroyed before the new one is made, so the two do not hold the same
    // folder at once.
    m_client.reset();
    m_client = std::make_unique<Client>(nullptr);
    ASSERT_TRUE(m_client->Init());
    ASSERT_TRUE(LogIn());
    CIndexArbDlg* w = OpenIndexArb(*m_client);
    ASSERT_NE(w, nullptr);
    m_firstFill = 0;
    // Two orders of the same wave: adding the history's quantity for each would give 10 baskets.
    Send("IBM", 1, 100);
    Send("MSFT", 1, 100);
    ASSERT_TRUE(WaitFor([&] { return w->Book().Pending().Count() == 2; }));
    std::lock_guard hold(w->GetWaveViewList()->m_Items.Lock());
    const CWaveViewListItem* wave = w->GetWaveViewList()->FindItem(WaveKey("ABC", kWave));
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->m_nBasketQty, 5) << "taken once, not once per order";
}

}  // namespace
}  // namespace indexarbtest
