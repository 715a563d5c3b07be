// A relogin after a lost connection: every kind of window that subscribes, links or requests a feed asks
// for it again, so a failover leaves no window on its last figures. The server here feeds a symbol only to
// the data connections that asked for it since they opened, as the real one does; it links traders and
// sends headlines per connection too.

#include "LoopbackSession.h"
#include "RealWindowMakers.h"

#include <mutex>
#include <set>

#include "marketdata/CStockCache.h"
#include "protocol/ServiceRecords.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tools/CLoopbackRiskDesk.h"
#include "windows/RegisterAllWindows.h"
#include "windows/charts/CChart.h"

namespace sessiontest {
namespace {

struct Kind {
    const char* name;
    uint32_t type;
    const char* symbol;    // the window's stored symbol (or a filter's id, or a linked trader's name)
    const char* dialogs;   // the kind's own template file (none: the kind registers its own)
    // What makes the kind subscribe when the server's answer it waits for is not part of this test.
    void (*start)(CBaseDlg* window) = nullptr;
    size_t asks = 1;            // the requests the kind sends once open (the risk monitor links later)
    int32_t linkedTrader = 0;   // a trader view's trader
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

// The chart subscribes its symbol once its bars have loaded from the chart server.
void ChartLoaded(CBaseDlg* window)
{
    if (auto* chart = dynamic_cast<CChart*>(window))
        chart->SubscribeSymbol("MSFT");
}

// One row per kind that subscribes something when it opens.
const Kind kKinds[] = {
    {"Level 2", 129, "MSFT", "129-level2.dlg"},
    {"ECN book", 137, "MSFT", "137-ecn-book.dlg"},
    {"NYSE open book", 254, "IBM", "254-open-book.dlg"},
    {"time and sales", 319, "MSFT", "319-time-sales.dlg"},
    {"prints", 292, "MSFT", "292-prints.dlg"},
    {"chart", 297, "MSFT", "297-chart.dlg", &ChartLoaded},
    {"option chain", 474, "MSFT", "474-option-chain.dlg"},
    {"crossed/locked", 141, "", "141-crossed-locked.dlg"},
    {"new highs and lows", 140, "", "140-new-highs-lows.dlg"},
    {"market filter", 139, "3", "139-market-filter.dlg"},
    {"ECN executions", 142, "", "142-ecn-executions.dlg"},
    // The trader list, then a link per trader.
    {"risk monitor", 1035, "", "1035-risk-monitor.dlg", nullptr, 3},
    {"news headlines", 452, "", "452-news-headlines.dlg"},
    {"linked trader view", 282, "ann", nullptr, nullptr, 1, 101},
};

class ReloginSubscriptions : public LoopbackSession, public ::testing::WithParamInterface<Kind> {
protected:
    std::vector<int> ListeningAddresses() const override { return {1, 2}; }

    void SetUp() override
    {
        LoopbackSession::SetUp();
        // The real kind under test; the session's other windows (the message center) stay test windows.
        m_makers = std::make_unique<RealWindowMakers>();
        for (uint32_t type : TestWindowTypes())
            if (type != GetParam().type)
                RegisterWindowMaker(type, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
                    return new CTestWindow(facets, settings, arg);
                });
        if (GetParam().dialogs) {
            ASSERT_TRUE(windowstest::LoadTemplateFile(GetParam().dialogs));
        }
        m_server.SetLoginEntitlements("1515776");   // every entitlement a window kind may need
        m_risk.Install(m_server);
        CLoopbackRiskDesk::TRADER ann, bob;
        ann.id = 101;
        ann.login = "ann";
        bob.id = 102;
        bob.login = "bob";
        m_risk.SetTraders({ann, bob});
        m_server.AnswerSubscriptions([this](CLoopbackServer&, int connection, const CMsgSubscribe& s) {
            std::lock_guard<std::mutex> lock(m_lock);
            if (s.kind == 0 && s.subscribe == 1)
                m_fed.insert({connection, std::string(s.Symbol())});
            return false;
        });
    }

    // Where the session's frames stand now on the data and the order connection.
    std::pair<size_t, size_t> Mark() const
    {
        return {m_server.Received(CONNECTION_DATA).size(), m_server.Received(CONNECTION_ORDER).size()};
    }
    // What asks the server for a feed since the mark, by its type and what it asks for.
    std::set<std::string> Asks(std::pair<size_t, size_t> mark) const
    {
        std::set<std::string> out;
        AddAsks(m_server.Received(CONNECTION_DATA), mark.first, out);
        AddAsks(m_server.Received(CONNECTION_ORDER), mark.second, out);
        return out;
    }
    template <class T>
    static T As(const CLoopbackServer::Bytes& frame)
    {
        T record;
        std::memcpy(static_cast<void*>(&record), frame.data(), sizeof(T));
        return record;
    }
    static void AddAsks(const std::vector<CLoopbackServer::Bytes>& frames, size_t from, std::set<std::string>& out)
    {
        for (size_t i = from; i < frames.size(); ++i) {
            const CLoopbackServer::Bytes& f = frames[i];
            if (f.size() < sizeof(CMessage))
                continue;
            const CMessage head = As<CMessage>(f);
            std::string key = std::to_string(head.type) + "/" + std::string(head.Symbol());
            if (head.type == M_SUBSCRIBE && f.size() >= sizeof(CMsgSubscribe)) {
                const CMsgSubscribe s = As<CMsgSubscribe>(f);
                if (s.subscribe != 1)
                    continue;
                // The market-moves switch of every login is the session's, not a window's.
                if (s.kind == 1)
                    continue;
                key += "/" + std::to_string(s.kind) + "/" + std::to_string(s.flags & (kSubscribeLevel1 | kSubscribeLevel2));
            } else if (head.type == M_NEWS_REQUEST && f.size() >= sizeof(CMsgNewsRequest)) {
                if (As<CMsgNewsRequest>(f).start != 1)
                    continue;
            } else if (head.type == M_LINK_TRADER && f.size() >= sizeof(CMsgLinkTrader)) {
                const CMsgLinkTrader link = As<CMsgLinkTrader>(f);
                if (link.start != 1)
                    continue;
                key += "/" + std::to_string(link.traderId);
            } else if (head.type == M_REQUEST && f.size() >= sizeof(CMsgRequest)) {
                // The executions request of every login is the session's; the trader list is the monitor's.
                if (As<CMsgRequest>(f).kind != 7)
                    continue;
            } else if (head.type != M_MARKET_FILTER && head.type != M_SORTER_REQUEST) {
                continue;
            }
            out.insert(key);
        }
    }
    // The executions requests of the logins so far.
    size_t Logins() const
    {
        size_t n = 0;
        for (const CMsgRequest& r : Sent<CMsgRequest>(CONNECTION_ORDER, M_REQUEST))
            n += r.kind != 7 ? 1 : 0;
        return n;
    }

    // A quote only to the data connections that asked for the symbol.
    size_t Feed(const std::string& symbol, float bid)
    {
        std::set<int> connections;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (const auto& [connection, s] : m_fed)
                if (s == symbol)
                    connections.insert(connection);
        }
        CMsgLevel1 quote;
        quote.SetSymbol(symbol);
        quote.bidPrice = bid;
        quote.askPrice = bid + 0.01f;
        for (int connection : connections)
            m_server.SendTo(connection, &quote, sizeof(quote));
        return connections.size();
    }

    void TearDown() override
    {
        LoopbackSession::TearDown();
        m_makers.reset();
    }

    std::unique_ptr<RealWindowMakers> m_makers;
    CLoopbackRiskDesk m_risk;
    std::mutex m_lock;
    std::set<std::pair<int, std::string>> m_fed;
};

TEST_P(ReloginSubscriptions, ARelogInAsksForEveryFeedOfTheWindowAgain)
{
    const Kind& kind = GetParam();
    ASSERT_TRUE(ConnectAndLogIn());
    const auto before = Mark();
    WINDOW_SETTINGS record;
    record.windowId = kind.type;
    record.windowType = kind.linkedTrader;
    std::snprintf(record.symbol, sizeof(record.symbol), "%s", kind.symbol);
    ASSERT_TRUE(m_client->CreateDialog(record, TRUE)) << m_client->GetLastError();
    CBaseDlg* window = m_client->FindLastDialog(kind.type);
    ASSERT_NE(window, nullptr);
    if (kind.start)
        kind.start(window);

    // What the window asked for at open, once it has stopped asking.
    std::set<std::string> asked;
    ASSERT_TRUE(WaitFor([&] {
        const std::set<std::string> now = Asks(before);
        const bool settled = now.size() >= kind.asks && now == asked;
        asked = now;
        UiThread::Pump(100);
        return settled;
    }, 30000)) << kind.name << ": asked for " << asked.size() << " of " << kind.asks << " at open";

    const auto atDrop = Mark();
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return Logins() == 2; }, 30000)) << "no relogin";
    std::set<std::string> again;
    const bool all = WaitFor([&] {
        again = Asks(atDrop);
        return std::includes(again.begin(), again.end(), asked.begin(), asked.end());
    }, 30000);
    std::string missing;
    for (const std::string& a : asked)
        if (!again.count(a))
            missing += " " + a;
    EXPECT_TRUE(all) << kind.name << " not asked again:" << missing;

    // The updates come back: the new connection carries the symbol's quotes to the window again.
    if (kind.symbol[0] != '\0' && std::string(kind.symbol) != "3" && kind.linkedTrader == 0) {
        ASSERT_GE(Feed(kind.symbol, 42.5f), 1u) << kind.name;
        ASSERT_TRUE(WaitFor([&] {
            CMsgLevel1 l1;
            CStockCache* cache = m_client->GetStockCache();
            return cache && cache->GetLevel1(kind.symbol, &l1) && l1.bidPrice == 42.5f;
        })) << kind.name;
        EXPECT_TRUE(m_client->FindSubscription(kind.symbol, window, true) ||
                    m_client->FindSubscription(kind.symbol, window, false))
            << kind.name;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ReloginSubscriptions, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

}  // namespace
}  // namespace sessiontest

namespace sessiontest {
namespace {

// At exit the windows close before the connections do: the ends of their scans and feeds reach the server.
class ExitUnsubscriptions : public LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        m_makers = std::make_unique<RealWindowMakers>();
        RegisterTestWindows();
        for (const char* file : {"139-market-filter.dlg", "141-crossed-locked.dlg", "142-ecn-executions.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(file));
        m_server.SetLoginEntitlements("1515776");   // every entitlement a window kind may need
    }
    // The subscription words the server saw for a feed kind, in order.
    std::vector<int32_t> FeedSwitches(int32_t kind) const
    {
        std::vector<int32_t> out;
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.kind == kind)
                out.push_back(s.subscribe);
        return out;
    }
    void TearDown() override
    {
        LoopbackSession::TearDown();
        m_makers.reset();
    }
    std::vector<int32_t> FilterSwitches() const
    {
        std::vector<int32_t> out;
        for (const CLoopbackServer::Bytes& f : m_server.Received(CONNECTION_DATA)) {
            if (f.size() < sizeof(CMsgMarketFilter))
                continue;
            CMsgMarketFilter filter;
            std::memcpy(static_cast<void*>(&filter), f.data(), sizeof(filter));
            if (filter.type == M_MARKET_FILTER)
                out.push_back(filter.subscribe);
        }
        return out;
    }

    std::unique_ptr<RealWindowMakers> m_makers;
};

TEST_F(ExitUnsubscriptions, TheWindowsEndTheirFeedsBeforeTheConnectionsClose)
{
    ASSERT_TRUE(ConnectAndLogIn());
    for (uint32_t type : {139u, 141u, 142u}) {
        WINDOW_SETTINGS record;
        record.windowId = type;
        if (type == 139)
            std::snprintf(record.symbol, sizeof(record.symbol), "3");
        ASSERT_TRUE(m_client->CreateDialog(record, TRUE)) << type;
    }
    constexpr int32_t kCrossed = 4;
    constexpr int32_t kTape = 5;
    ASSERT_TRUE(WaitFor([&] {
        return FeedSwitches(kCrossed) == std::vector<int32_t>{1} && FeedSwitches(kTape) == std::vector<int32_t>{1} &&
               FilterSwitches().size() == 1;
    }));

    m_client.reset();
    ASSERT_TRUE(WaitFor([&] {
        return FeedSwitches(kCrossed).size() == 2 && FeedSwitches(kTape).size() == 2 && FilterSwitches().size() == 2;
    }, 10000)) << "the windows' last messages did not reach the server";
    EXPECT_EQ(FeedSwitches(kCrossed), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(FeedSwitches(kTape), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(FilterSwitches(), (std::vector<int32_t>{1, 0}));
}

}  // namespace
}  // namespace sessiontest
