// A closing window unsubscribes nothing, against the demo market: one window of every kind the program
// builds opened through the session's factory and closed again sends no unsubscribe of a symbol's Level 1
// or Level 2 and keeps every Level 1 subscription it made (they stay for the session); the Level 2
// books no window shows any more go at the next sweep, and those a window still shows stay.

#include "LoopbackSession.h"
#include "RealWindowMakers.h"

#include <set>

#include "session/BulkSubscriptionLines.h"
#include "tests/desktop/BuiltKinds.h"
#include "tests/windows/EveryKindEntitled.h"
#include "tools/CLoopbackDemoMarket.h"
#include "windows/common/WindowTypes.h"

namespace sessiontest {
namespace {

struct SUBSCRIBED {
    std::set<std::string> level1, level2;
    bool operator==(const SUBSCRIBED&) const = default;
};

std::string Listed(const std::set<std::string>& symbols)
{
    std::string out;
    for (const std::string& s : symbols)
        out += " \"" + s + "\"";
    return out;
}

// What `after` holds that `before` does not.
std::set<std::string> Beyond(const std::set<std::string>& after, const std::set<std::string>& before)
{
    std::set<std::string> out;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(out, out.end()));
    return out;
}

class ClosedWindowSubscriptions : public LoopbackSession {
protected:
    // No sweep while the windows come and go (the demo market's Time messages would run it): the test
    // runs it when it means to.
    void EditProfile(PROFILE_SETTINGS& s) override { s.unsubscribeExpiration = 1 << 30; }
    void SetUp() override
    {
        LoopbackSession::SetUp();
        m_makers = std::make_unique<RealWindowMakers>();
        // The session's test windows bring bare templates: every kind gets its own again.
        RegisterProgramTemplates();
        m_demo.Install(m_server);
    }
    void TearDown() override
    {
        LoopbackSession::TearDown();
        m_makers.reset();
    }

    SUBSCRIBED Subscribed() const
    {
        SUBSCRIBED now;
        std::map<std::string, int32_t> counts;
        m_client->CopyL1SubscriptionMap(counts);
        for (const auto& [symbol, n] : counts)
            now.level1.insert(symbol);
        m_client->CopyL2SubscriptionMap(counts);
        for (const auto& [symbol, n] : counts)
            now.level2.insert(symbol);
        return now;
    }
    // The subscriptions once they stop changing: the bulk worker idle and three looks in a row alike.
    SUBSCRIBED Settled()
    {
        SUBSCRIBED last = Subscribed();
        int alike = 0;
        WaitFor([&] {
            UiThread::Pump(200);
            const SUBSCRIBED now = Subscribed();
            const bool idle = !BulkSubscriptionLines::Running() && m_client->GetWaitingBulkSubscriptions() == 0;
            alike = now == last && idle ? alike + 1 : 0;
            last = now;
            return alike >= 3;
        }, 30000);
        return last;
    }
    CBaseDlg* Open(WINDOW_SETTINGS record)
    {
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return m_client->FindLastDialog(record.windowId);
    }
    bool Close(CBaseDlg* window)
    {
        m_client->PostDeleteDialog(window);
        return WaitFor([&] { UiThread::Pump(50); return !CBaseDlg::IsLiveObject(window); });
    }
    static WINDOW_SETTINGS Record(int kind, const char* symbol)
    {
        WINDOW_SETTINGS w;
        w.windowId = static_cast<uint32_t>(kind);
        std::snprintf(w.symbol, sizeof(w.symbol), "%s", symbol);
        return w;
    }
    // The symbol unsubscribes (Level 1 or Level 2) that reached the server, as "SYMBOL:L1" / "SYMBOL:L2".
    std::set<std::string> Unsubscribes() const
    {
        std::set<std::string> out;
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.kind == 0 && s.subscribe == 0)
                out.insert(std::string(s.Symbol()) + ((s.flags & kSubscribeLevel2) ? ":L2" : ":L1"));
        return out;
    }

    std::unique_ptr<RealWindowMakers> m_makers;
    CLoopbackDemoMarket m_demo{1};
};

TEST_F(ClosedWindowSubscriptions, ClosingAWindowOfEveryKindUnsubscribesNothingAndTheSweepTakesItsBooks)
{
    ASSERT_TRUE(ConnectAndLogIn());
    const SUBSCRIBED before = Settled();

    struct OPENING {
        int kind;
        const char* symbol;
        bool subscribes;   // subscribes something of its own at open
    };
    const std::set<int> subscribing = {WT_LEVEL2,    WT_TICKER,      WT_ECN_BOOK, WT_STOCK_SORTER,   WT_NYSE_OPEN_BOOK,
                                       WT_ORDER_ENTRY, WT_BASKET_ENTRY, WT_PRINTS, WT_CHART,         WT_TIME_SALES,
                                       WT_OPTION_CHAIN, WT_INDICES,   WT_PERSONAL_TICKER, WT_TRAILING_STOPS};
    std::vector<OPENING> openings;
    for (int kind : BuiltKinds()) {
        // The market filter keeps a filter id where the others keep a symbol; the trader view a trader.
        const char* symbol = kind == WT_MARKET_FILTER ? "3" : kind == WT_TRADER_VIEW ? "" : "KO";
        openings.push_back({kind, symbol, subscribing.count(kind) != 0});
    }
    // A junk text typed as a symbol is subscribed as any symbol, and kept as one.
    openings.push_back({WT_TIME_SALES, "BUY MSFT ABOVE", true});
    openings.push_back({WT_LEVEL2, "BUY MSFT ABOVE", true});

    std::vector<std::string> silent, dropped, unsubscribed;
    std::set<std::string> level2Made;
    for (const OPENING& o : openings) {
        SCOPED_TRACE(std::to_string(o.kind) + " " + o.symbol);
        WINDOW_SETTINGS record = Record(o.kind, o.symbol);
        // The kinds that keep a list of symbols (sorters, tickers, alerts) take this one.
        record.symbolList = {"KO", "PFE", "T", "HD", "MRK"};
        CBaseDlg* window = Open(record);
        ASSERT_NE(window, nullptr) << m_client->GetLastError();
        if (o.subscribes && !WaitFor([&] { UiThread::Pump(50); return Subscribed() != before; }, 20000))
            silent.push_back(std::to_string(o.kind) + " (" + o.symbol + ")");
        const SUBSCRIBED open = Settled();
        level2Made.insert(open.level2.begin(), open.level2.end());
        ASSERT_TRUE(Close(window));
        const SUBSCRIBED after = Settled();
        if (const std::set<std::string> gone = Beyond(open.level1, after.level1); !gone.empty())
            dropped.push_back(std::to_string(o.kind) + " (" + o.symbol + "): Level 1" + Listed(gone));
        if (const std::set<std::string> sent = Unsubscribes(); !sent.empty())
            unsubscribed.push_back(std::to_string(o.kind) + " (" + o.symbol + "):" + Listed(sent));
    }
    // The walk means something only where windows subscribed.
    EXPECT_TRUE(silent.empty()) << "subscribed nothing:" << Listed({silent.begin(), silent.end()});
    std::string all;
    for (const std::string& d : dropped)
        all += "\n  " + d;
    EXPECT_TRUE(dropped.empty()) << dropped.size() << " kinds dropped Level 1 subscriptions at closing:" << all;
    all.clear();
    for (const std::string& u : unsubscribed)
        all += "\n  " + u;
    EXPECT_TRUE(unsubscribed.empty()) << "unsubscribes sent at closing:" << all;
    ASSERT_FALSE(Beyond(level2Made, before.level2).empty()) << "no window subscribed a book";

    // The sweep (as at a Time message) takes the books no window shows, and only them; Level 1 stays.
    const SUBSCRIBED closed = Subscribed();
    m_client->SweepLevel2Subscriptions(0);
    const SUBSCRIBED swept = Subscribed();
    EXPECT_TRUE(swept.level2.empty()) << "still subscribed:" << Listed(swept.level2);
    EXPECT_EQ(swept.level1, closed.level1);
    for (const std::string& symbol : closed.level2)
        EXPECT_TRUE(WaitFor([&] { return Unsubscribes().count(symbol + ":L2") == 1; })) << symbol;
    EXPECT_EQ(Unsubscribes().count("KO:L1"), 0u);
}

TEST_F(ClosedWindowSubscriptions, ABookAnotherWindowShowsOutlivesTheSweep)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CBaseDlg* book = Open(Record(WT_ECN_BOOK, "INTC"));
    CBaseDlg* level2 = Open(Record(WT_LEVEL2, "CAT"));
    ASSERT_NE(book, nullptr);
    ASSERT_NE(level2, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        UiThread::Pump(50);
        return m_client->FindSubscription("CAT", level2, true) && m_client->FindSubscription("CAT", level2, false);
    }));
    ASSERT_TRUE(WaitFor([&] { UiThread::Pump(50); return Subscribed().level2.count("INTC") == 1; }));
    ASSERT_TRUE(Close(level2));
    // Closed: both levels still subscribed, nothing sent.
    EXPECT_EQ(Subscribed().level1.count("CAT"), 1u);
    EXPECT_EQ(Subscribed().level2.count("CAT"), 1u);
    EXPECT_TRUE(Unsubscribes().empty()) << Listed(Unsubscribes());
    m_client->SweepLevel2Subscriptions(0);
    EXPECT_EQ(Subscribed().level2.count("CAT"), 0u) << "no window shows it";
    EXPECT_EQ(Subscribed().level2.count("INTC"), 1u) << "the book shows it";
    EXPECT_EQ(Subscribed().level1.count("CAT"), 1u);
    EXPECT_TRUE(WaitFor([&] { return Unsubscribes() == std::set<std::string>{"CAT:L2"}; })) << Listed(Unsubscribes());
    ASSERT_TRUE(Close(book));
}

}  // namespace
}  // namespace sessiontest
