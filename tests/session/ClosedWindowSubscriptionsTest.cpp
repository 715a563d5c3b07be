// What a window subscribed goes with it when it closes, against the demo market: one window of every kind
// the program builds opened through the session's factory and closed again leaves the Level 1 and Level 2
// subscriptions as they were, and a symbol another window, an alert, a position or a basket still watches
// stays subscribed.

#include "LoopbackSession.h"
#include "RealWindowMakers.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "DayOrder.h"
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
    void SetUp() override
    {
        // A basket of the trader's folder, for the basket that watches its symbols.
        const std::filesystem::path baskets = m_folder.Root() / "Baskets";
        std::filesystem::create_directories(baskets);
        std::ofstream(baskets / "WATCH.bsk", std::ios::binary)
            << "[Name]\r\nWATCH\r\n[Ratio]\r\n1\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n12/31/2099\r\n"
               "[ABPMV]\r\n0\r\n[Symbol\tShares]\r\nXOM\t10\r\n";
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
    // A Level 1 unsubscribe of the symbol reached the server.
    bool Unsubscribed(const std::string& symbol) const
    {
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.kind == 0 && s.subscribe == 0 && (s.flags & kSubscribeLevel2) == 0 && s.Symbol() == symbol)
                return true;
        return false;
    }

    std::unique_ptr<RealWindowMakers> m_makers;
    CLoopbackDemoMarket m_demo{1};
};

TEST_F(ClosedWindowSubscriptions, EveryKindOpenedAndClosedLeavesTheSubscriptionsAsTheyWere)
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
    // A junk text typed as a symbol is subscribed as any symbol, and released as one (a chart asks for its
    // history first, which the demo market does not answer for it).
    openings.push_back({WT_CHART, "BUY MSFT ABOVE", false});
    openings.push_back({WT_TIME_SALES, "BUY MSFT ABOVE", true});
    openings.push_back({WT_LEVEL2, "BUY MSFT ABOVE", true});

    std::vector<std::string> kept, silent;
    for (const OPENING& o : openings) {
        SCOPED_TRACE(std::to_string(o.kind) + " " + o.symbol);
        WINDOW_SETTINGS record = Record(o.kind, o.symbol);
        // The kinds that keep a list of symbols (sorters, tickers, alerts) take this one.
        record.symbolList = {"KO", "PFE", "T", "HD", "MRK"};
        CBaseDlg* window = Open(record);
        ASSERT_NE(window, nullptr) << m_client->GetLastError();
        if (o.subscribes && !WaitFor([&] { UiThread::Pump(50); return Subscribed() != before; }, 20000))
            silent.push_back(std::to_string(o.kind) + " (" + o.symbol + ")");
        Settled();
        ASSERT_TRUE(Close(window));
        SUBSCRIBED after;
        if (!WaitFor([&] { UiThread::Pump(50); after = Subscribed(); return after == before; }, 10000))
            kept.push_back(std::to_string(o.kind) + " (" + o.symbol + "): Level 1" + Listed(Beyond(after.level1, before.level1)) +
                           ", Level 2" + Listed(Beyond(after.level2, before.level2)));
    }
    // The walk means something only where windows subscribed.
    EXPECT_TRUE(silent.empty()) << "subscribed nothing:" << Listed({silent.begin(), silent.end()});
    std::string all;
    for (const std::string& k : kept)
        all += "\n  " + k;
    EXPECT_TRUE(kept.empty()) << kept.size() << " kinds kept subscriptions after closing:" << all;
    EXPECT_TRUE(WaitFor([&] { return Unsubscribed("BUY MSFT ABOVE"); })) << "no unsubscribe reached the server";
}

TEST_F(ClosedWindowSubscriptions, ASymbolStillWatchedStaysSubscribedWhenItsWindowCloses)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CBaseDlg* other = Open(Record(WT_TIME_SALES, "IBM"));
    ASSERT_NE(other, nullptr);
    PRICE_ALERT alert;
    alert.symbol = "GE";
    alert.above = 10000.0f;
    m_client->AddPriceAlerts({alert});
    ASSERT_TRUE(m_client->SendOrder(DayOrder("MSFT", 1, 100, 1000.0f)));
    ASSERT_TRUE(WaitFor([&] {
        CMsgPosition held;
        return m_client->GetPosition("MSFT", held) && held.shares == 100;
    }, 20000)) << "the demo market filled no order";
    m_client->SubscribeMissingSymbols("WATCH");

    struct WATCHER {
        const char* watcher;
        const char* symbol;
        bool kept;
    };
    const WATCHER table[] = {
        {"nothing", "CAT", false},
        {"another window", "IBM", true},
        {"a price alert", "GE", true},
        {"a position", "MSFT", true},
        {"a basket", "XOM", true},
    };
    for (const WATCHER& w : table) {
        SCOPED_TRACE(std::string(w.watcher) + " watches " + w.symbol);
        CBaseDlg* montage = Open(Record(WT_LEVEL2, w.symbol));
        ASSERT_NE(montage, nullptr);
        ASSERT_TRUE(WaitFor([&] {
            UiThread::Pump(50);
            return m_client->FindSubscription(w.symbol, montage, true) && m_client->FindSubscription(w.symbol, montage, false);
        }));
        // The release is done by the time the window is gone.
        ASSERT_TRUE(Close(montage));
        const SUBSCRIBED after = Subscribed();
        EXPECT_EQ(after.level1.count(w.symbol), w.kept ? 1u : 0u);
        if (w.kept)
            EXPECT_FALSE(Unsubscribed(w.symbol));
        else
            EXPECT_TRUE(WaitFor([&] { return Unsubscribed(w.symbol); })) << "no unsubscribe reached the server";
        // Level 2 is the books' own: no other window shows this book.
        EXPECT_EQ(after.level2.count(w.symbol), 0u);
    }

    // A book another window still shows keeps its Level 2.
    CBaseDlg* book = Open(Record(WT_ECN_BOOK, "INTC"));
    CBaseDlg* level2 = Open(Record(WT_LEVEL2, "INTC"));
    ASSERT_NE(book, nullptr);
    ASSERT_NE(level2, nullptr);
    ASSERT_TRUE(WaitFor([&] { UiThread::Pump(50); return m_client->FindSubscription("INTC", level2, false); }));
    ASSERT_TRUE(Close(level2));
    EXPECT_EQ(Subscribed().level2.count("INTC"), 1u) << "the book shows it";
    ASSERT_TRUE(Close(book));
    EXPECT_EQ(Subscribed().level2.count("INTC"), 0u) << "nothing shows it any more";
}

}  // namespace
}  // namespace sessiontest
