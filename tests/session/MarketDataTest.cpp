// A logged-in session receiving market data from the loopback server: subscriptions out, symbol data
// and quotes into the cache and a subscribed window, the release of Level 2 subscriptions no window
// needs, the bulk subscription worker, and a shutdown that leaves no thread behind.

#include "LoopbackSession.h"

#include <dirent.h>

#include <algorithm>
#include <string>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "marketdata/CStockCache.h"
#include "protocol/CMsgSymbolData.h"

using namespace sessiontest;

namespace {

std::set<std::string> ThreadIds()
{
    std::set<std::string> ids;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.')
                ids.insert(e->d_name);
        ::closedir(dir);
    }
    return ids;
}

class MarketDataTest : public LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        // The data server answers a symbol subscription with the symbol's data, except for "SLOW..."
        // (only the tests' own quotes change those).
        m_server.On(M_SUBSCRIBE, [answer = m_server.HandlerOf(M_SUBSCRIBE)](CLoopbackServer& s, int connection,
                                                                            const CMessage& message) {
            if (reinterpret_cast<const CMsgSubscribe&>(message).Symbol().rfind("SLOW", 0) != 0)
                answer(s, connection, message);
        });
        ASSERT_TRUE(ConnectAndLogIn());
    }

    CTestWindow* Open(uint32_t type)
    {
        WINDOW_SETTINGS s;
        s.windowId = type;
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE));
        return static_cast<CTestWindow*>(m_client->FindLastDialog(type));
    }
    // Symbol subscriptions the server saw, as "SYMBOL:subscribe:flags".
    std::vector<std::string> Subscriptions()
    {
        std::vector<std::string> out;
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.kind == 0)
                out.push_back(std::string(s.Symbol()) + ":" + std::to_string(s.subscribe) + ":" + std::to_string(s.flags));
        return out;
    }
    void SendTime(int64_t seconds)
    {
        CMsgTime time{};
        time.size = sizeof(time);
        time.type = M_TIME;
        time.serverTime = static_cast<int32_t>(seconds);
        m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(time));
    }
};

}  // namespace

TEST_F(MarketDataTest, SymbolDataAndQuotesReachTheCacheAndTheSubscribedWindow)
{
    CTestWindow* window = Open(WT_LEVEL2);
    ASSERT_NE(window, nullptr);
    m_client->Subscribe("IBM", window, 0, kSubscribeLevel1);
    m_client->Subscribe("IBM", window, 0, kSubscribeLevel2);
    ASSERT_TRUE(WaitFor([&] { return window->Count(M_SYMBOL_DATA) >= 2; }));
    EXPECT_EQ(Subscriptions(), (std::vector<std::string>{"IBM:1:1", "IBM:1:16"}));

    m_server.SendMarketData(CONNECTION_DATA, 1);   // Level 1, Level 2 and a trade for each symbol
    ASSERT_TRUE(WaitFor([&] { return window->Count(M_TRADE) == 1; }));
    EXPECT_EQ(window->Count(M_LEVEL1), 1u);
    EXPECT_EQ(window->Count(M_LEVEL2), 1u);
    CMsgLevel1 quote;
    ASSERT_TRUE(m_client->GetStockCache()->GetLevel1("IBM", &quote));
    EXPECT_FLOAT_EQ(quote.bidPrice, 10.0f);
    // Symbols nobody subscribed are cached only when their data came; they reach no window.
    EXPECT_FALSE(m_client->GetStockCache()->GetLevel1("MSFT", &quote));
}

TEST_F(MarketDataTest, RepeatedAndWindowlessSubscriptionsCountAndSendEachTime)
{
    CTestWindow* window = Open(WT_LEVEL2);
    m_client->Subscribe("IBM", window, 0, kSubscribeLevel1);
    m_client->Subscribe("IBM", window, 0, kSubscribeLevel1);
    m_client->Subscribe("ORCL", nullptr, 0, kSubscribeLevel1);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions().size() == 3; }));
    std::map<std::string, int32_t> counts;
    m_client->CopyL1SubscriptionMap(counts);
    EXPECT_EQ(counts, (std::map<std::string, int32_t>{{"IBM", 2}, {"ORCL", 1}}));
    EXPECT_TRUE(m_client->FindSubscription("IBM", window, true));
    EXPECT_FALSE(m_client->FindSubscription("ORCL", window, true));
    // One registry entry: a quote reaches the window once.
    m_server.SendMarketData(CONNECTION_DATA, 1);
    ASSERT_TRUE(WaitFor([&] { return window->Count(M_TRADE) == 1; }));
    EXPECT_EQ(window->Count(M_LEVEL1), 1u);
}

TEST_F(MarketDataTest, ALevel2SubscriptionNoWindowNeedsIsReleasedAtTheNextSweep)
{
    CTestWindow* level2 = Open(WT_LEVEL2);
    CTestWindow* book = Open(WT_ECN_BOOK);
    book->SetLevel2Symbols({"MSFT"});
    m_client->Subscribe("IBM", level2, 0, kSubscribeLevel2);
    m_client->Subscribe("MSFT", book, 0, kSubscribeLevel2);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions().size() == 2; }));

    // "Unsubscriptions Expiration Time" is 60 s: a Time message 30 s on does nothing yet.
    const int64_t now = CClock::Now();
    SendTime(now + 30);
    SendTime(now + 120);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions().size() == 3; }));
    EXPECT_EQ(Subscriptions().back(), "IBM:0:16");
    EXPECT_FALSE(m_client->FindSubscription("IBM", level2, false));
    EXPECT_TRUE(m_client->FindSubscription("MSFT", book, false));
    std::map<std::string, int32_t> counts;
    m_client->CopyL2SubscriptionMap(counts);
    EXPECT_EQ(counts, (std::map<std::string, int32_t>{{"MSFT", 1}}));
    EXPECT_TRUE(WaitFor([&] { return m_folder.LogHas("L2 Unsubscribed Symbol IBM (1)."); }));
    // The next sweep comes only 60 s after this one; the sweep never releases a Level 1 subscription.
    SendTime(now + 150);
    m_server.SendMarketData(CONNECTION_DATA, 1);
    ASSERT_TRUE(WaitFor([&] { return book->Count(M_TRADE) >= 1; }));
    EXPECT_EQ(Subscriptions().size(), 3u);
}

TEST_F(MarketDataTest, BulkSubscriptionPacesByTheRepliesAndSkipsAWindowClosedMeanwhile)
{
    CTestWindow* window = Open(WT_TICKER);
    m_client->SubscribeSymbols({"CSCO", "INTC", "ORCL"}, window);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions().size() == 3; }));
    EXPECT_EQ(Subscriptions(), (std::vector<std::string>{"CSCO:1:1", "INTC:1:1", "ORCL:1:1"}));
    ASSERT_TRUE(WaitFor([&] { return m_client->FindSubscription("ORCL", window, true); }));
    // All three replies are in: none of them can wake the next worker early.
    ASSERT_TRUE(WaitFor([&] { return m_client->GetSymbolDataCount() == 3; }));

    // "SLOW" gets no reply: the worker waits on it while the window closes; the rest is not
    // subscribed for the closed window.
    CTestWindow* closing = Open(WT_TICKER);
    m_client->SubscribeSymbols({"SLOW", "ZZZA", "ZZZB"}, closing);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions().size() == 4; }));
    m_client->PostDeleteDialog(closing);
    ASSERT_TRUE(WaitFor([&] { return !m_client->IsDialogRegistered(WT_TICKER, closing); }));
    UiThread::Pump(1500);   // past the worker's one-second wait
    for (const std::string& s : Subscriptions())
        EXPECT_EQ(s.find("ZZZ"), std::string::npos) << s;
}

TEST_F(MarketDataTest, ABulkListTellsTheMessageCenterWhatTimedOutWhenItIsDoneAndWhatItAddedInOneLine)
{
    CTestWindow* center = Open(WT_MESSAGE_CENTER);
    ASSERT_NE(center, nullptr);
    CTestWindow* window = Open(WT_TICKER);
    // In list order: IBM answers, SLOWA does not, ZION (the last) answers and ends the tail wait.
    m_client->SubscribeSymbols({"ZION", "SLOWA", "IBM"}, window);
    ASSERT_TRUE(WaitFor([&] { return center->HasText("Done receiving symbol data (2 received)."); }));
    std::vector<std::string> lines;
    for (const std::string& text : center->Texts())
        if (text.rfind("Subscrib", 0) == 0 || text.rfind("Done receiving", 0) == 0)
            lines.push_back(text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Subscribing to 3 symbols...", "Subscribe timed out for symbol SLOWA.",
                                               "Done receiving symbol data (2 received)."}));
    EXPECT_EQ(Subscriptions(), (std::vector<std::string>{"IBM:1:1", "SLOWA:1:1", "ZION:1:1"}));
    // The list's new subscriptions in one line, not a subscription line and a reply line each.
    ASSERT_TRUE(WaitFor([&] { return center->HasText("L1 Subscribed Symbols: 3 new of a list of 3 (3)."); }));
    for (const std::string& text : center->Texts()) {
        EXPECT_NE(text.rfind("L1 Subscribed Symbol \"", 0), 0u) << text;
        EXPECT_NE(text.rfind("Received symbol data", 0), 0u) << text;
    }
    // A symbol subscribed on its own is still told by itself.
    m_client->Subscribe("CSCO", window, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return center->HasText("L1 Subscribed Symbol \"CSCO\" (4)."); }));
}

TEST_F(MarketDataTest, TenThousandBulkListsShareOneWorkerThread)
{
    CTestWindow* a = Open(WT_TICKER);
    CTestWindow* b = Open(WT_LEVEL2);
    // Nothing answers these: the worker waits a second on each symbol of the list it runs.
    m_client->SubscribeSymbols({"SLOW0", "SLOW1"}, a);
    ASSERT_TRUE(WaitFor([&] { return !Subscriptions().empty(); }));
    const size_t before = ThreadIds().size();
    size_t most = before;
    for (int i = 0; i < 10000; ++i) {
        m_client->SubscribeSymbols({"SLOW" + std::to_string(i % 300), "SLOWX"}, i % 2 ? a : b);
        if (i % 100 == 0)
            most = std::max(most, ThreadIds().size());
    }
    most = std::max(most, ThreadIds().size());
    // A thread or two of the platform's own may come and go meanwhile; one per list would be thousands.
    EXPECT_LE(most, before + 2);
    EXPECT_LE(m_client->GetWaitingBulkSubscriptions(), 2u) << "each window's lists merge into one";
    // A window that closes takes its waiting list along.
    m_client->PostDeleteDialog(a);
    ASSERT_TRUE(WaitFor([&] { return !m_client->IsDialogRegistered(WT_TICKER, a); }));
    EXPECT_LE(m_client->GetWaitingBulkSubscriptions(), 1u);
    m_client->PostDeleteDialog(b);
    ASSERT_TRUE(WaitFor([&] { return m_client->GetWaitingBulkSubscriptions() == 0; }));
}

// The worker walks windows' lists (the server answers at once, but for one symbol at the head of each
// later list) while windows close, and then while the session ends and deletes the rest. The window pointers it
// holds are only touched while the windows exist; ThreadSanitizer watches the rest.
TEST_F(MarketDataTest, WindowsClosedWhileTheirBulkListsRunAndAtShutdown)
{
    const std::set<std::string> before = ThreadIds();
    // "W<window>S<n>", built by appending (GCC 12 misreads a chain of + on temporaries at -O2).
    auto symbolOf = [](int w, int i) {
        std::string s = "W";
        s += std::to_string(w);
        s += 'S';
        s += std::to_string(i);
        return s;
    };
    std::vector<CTestWindow*> windows;
    for (int w = 0; w < 8; ++w) {
        windows.push_back(Open(WT_LEVEL2));
        ASSERT_NE(windows.back(), nullptr);
        std::vector<std::string> symbols;
        for (int i = 0; i < 200; ++i)
            symbols.push_back(symbolOf(w, i));
        // The open windows' lists start with a symbol nobody answers, so the session ends while the
        // worker waits in one of them.
        if (w >= 4) {
            symbols.emplace_back("SLOWW");
            symbols.back() += std::to_string(w);
        }
        m_client->SubscribeSymbols(symbols, windows.back());
    }
    ASSERT_TRUE(WaitFor([&] { return Subscriptions().size() >= 20; }));
    // The first four close, their lists running or done: none of them is subscribed afterwards.
    for (int w = 0; w < 4; ++w)
        m_client->PostDeleteDialog(windows[static_cast<size_t>(w)]);
    ASSERT_TRUE(WaitFor([&] {
        return std::none_of(windows.begin(), windows.begin() + 4,
                            [&](CTestWindow* w) { return m_client->IsDialogRegistered(WT_LEVEL2, w); });
    }));
    // The worker goes on with the open windows' lists.
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> sent = Subscriptions();
        return std::find(sent.begin(), sent.end(), "SLOWW4:1:1") != sent.end();
    }));
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 200; ++i)
            EXPECT_FALSE(m_client->FindSubscription(symbolOf(w, i), windows[static_cast<size_t>(w)], true));
    // The rest go with the session, their lists still running.
    m_client.reset();
    for (const std::string& id : ThreadIds())
        EXPECT_TRUE(before.count(id)) << "thread " << id << " still runs";
}

TEST_F(MarketDataTest, ShutdownClosesWindowsAndLeavesNoThreadRunning)
{
    const std::set<std::string> before = ThreadIds();
    Open(WT_LEVEL2);
    m_client->SubscribeSymbols({"SLOW", "IBM"}, nullptr);   // a worker waiting on a reply
    ASSERT_TRUE(m_client->IsServerThreadRunning());
    const auto start = std::chrono::steady_clock::now();
    m_client.reset();
    // A hang guard, not a timing: the worker's wait for "SLOW" must end with the session.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(m_folder.LogHas("Client::Terminate() wait for server to exit"));
    // The server thread was started before `before` was taken; every thread the session made has ended.
    std::set<std::string> after = ThreadIds();
    for (const std::string& id : after)
        EXPECT_TRUE(before.count(id)) << "thread " << id << " still runs";
    EXPECT_LT(after.size(), before.size()) << "the server thread ended";
}

namespace {

// A window that keeps one symbol's quote number (the bid size): a snapshot copied at subscription,
// then each update it is sent. Any number out of sequence is a missed or a twice-applied update.
class CSequenceWindow : public CTestWindow {
public:
    using CTestWindow::CTestWindow;
    void OnMessage(const CMessage* message) override
    {
        if (message->type != M_LEVEL1)
            return;
        std::lock_guard<std::mutex> lock(m_seqLock);
        const int32_t n = static_cast<const CMsgLevel1*>(message)->bidSize;
        if (!m_copied)
            early.fetch_add(1);
        else if (n <= m_last)
            twice.fetch_add(1);
        else if (n != m_last + 1)
            missed.fetch_add(1);
        m_last = n;
    }
    void CopySnapshot(CStockCache& cache, const char* symbol)
    {
        std::lock_guard<std::mutex> lock(m_seqLock);
        CMsgLevel1 quote;
        if (cache.GetLevel1(symbol, &quote))
            m_last = quote.bidSize;
        m_copied = true;
    }
    int32_t Last()
    {
        std::lock_guard<std::mutex> lock(m_seqLock);
        return m_last;
    }
    static std::atomic<int> early, twice, missed;

private:
    std::mutex m_seqLock;
    bool m_copied = false;
    int32_t m_last = 0;
};
std::atomic<int> CSequenceWindow::early{0}, CSequenceWindow::twice{0}, CSequenceWindow::missed{0};

}  // namespace

TEST_F(MarketDataTest, AWindowSubscribingWhileQuotesStreamGetsEachLaterUpdateOnce)
{
    // "SLOW" gets no symbol data from the server: only this test's quotes change it.
    const char* symbol = "SLOW";
    auto data = std::make_unique<CMsgSymbolData>(symbol);
    data->size = data->GetDataSize();
    m_client->OnServerMessage(data.get(), CONNECTION_DATA);
    CStockCache* cache = m_client->GetStockCache();
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(cache->GetLevel1(symbol, nullptr));

    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CSequenceWindow(facets, s, arg);
    });
    CSequenceWindow::early = CSequenceWindow::twice = CSequenceWindow::missed = 0;
    std::atomic<bool> stop{false};
    std::atomic<int32_t> fed{0};
    std::thread feeder([&] {
        for (int32_t n = 1; !stop.load(); ++n) {
            CMsgLevel1 quote;
            quote.SetSymbol(symbol);
            quote.bidPrice = 10.0f;
            quote.askPrice = 10.01f;
            quote.bidSize = n;
            quote.askSize = n;
            m_client->OnServerMessage(&quote, CONNECTION_MULTICAST);
            fed.store(n);
        }
    });
    // Windows subscribe one after another, each closed before the next (so the symbol goes from
    // watched to unwatched and back); the last stays open.
    constexpr int kRounds = 40;
    CSequenceWindow* last = nullptr;
    for (int round = 0; round < kRounds; ++round) {
        WINDOW_SETTINGS s;
        s.windowId = WT_TIME_SALES;
        ASSERT_TRUE(m_client->CreateDialog(s, TRUE));
        auto* window = static_cast<CSequenceWindow*>(m_client->FindLastDialog(WT_TIME_SALES));
        m_client->Subscribe(symbol, window, 0, kSubscribeLevel1, [&] { window->CopySnapshot(*cache, symbol); });
        const int32_t seen = fed.load();
        UiThread::PumpUntil([&] { return fed.load() > seen + 50; }, 2000);
        if (round + 1 == kRounds) {
            last = window;
            break;
        }
        m_client->PostDeleteDialog(window);
        UiThread::PumpUntil([&] { return !m_client->IsDialogRegistered(WT_TIME_SALES, window); }, 5000);
    }
    stop.store(true);
    feeder.join();

    CMsgLevel1 final;
    ASSERT_TRUE(cache->GetLevel1(symbol, &final));
    EXPECT_EQ(final.bidSize, fed.load());
    EXPECT_EQ(last->Last(), final.bidSize);
    EXPECT_EQ(CSequenceWindow::early.load(), 0);
    EXPECT_EQ(CSequenceWindow::twice.load(), 0);
    EXPECT_EQ(CSequenceWindow::missed.load(), 0);
    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CTestWindow(facets, s, arg);
    });
}

// Feeders stream numbered quotes flat out into watched symbols while the interface thread opens
// windows, subscribes them with their snapshot and closes them again. Its calls complete while the
// feed goes on (the feeders give up after a generous bound, and that fails the test), and at the end
// every window's last number is the cache's, none missed and none taken twice.
TEST_F(MarketDataTest, TheInterfaceThreadSubscribesWhileFeedersRunFlatOut)
{
    CStockCache* cache = m_client->GetStockCache();
    ASSERT_NE(cache, nullptr);
    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CSequenceWindow(facets, s, arg);
    });
    auto subscribed = [&](const std::string& symbol) {
        WINDOW_SETTINGS s;
        s.windowId = WT_TIME_SALES;
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE));
        auto* window = static_cast<CSequenceWindow*>(m_client->FindLastDialog(WT_TIME_SALES));
        m_client->Subscribe(symbol, window, 0, kSubscribeLevel1,
                            [&, window] { window->CopySnapshot(*cache, symbol.c_str()); });
        return window;
    };
    struct Case {
        int feeders;
        const char* prefix;
    };
    for (const Case& c : {Case{1, "SLOWA"}, Case{4, "SLOWB"}}) {
        SCOPED_TRACE(std::to_string(c.feeders) + " feeders");
        CSequenceWindow::early = CSequenceWindow::twice = CSequenceWindow::missed = 0;
        std::vector<std::string> symbols;
        std::vector<CSequenceWindow*> watchers;
        for (int f = 0; f < c.feeders; ++f) {
            symbols.push_back(c.prefix + std::to_string(f));
            auto data = std::make_unique<CMsgSymbolData>(symbols.back().c_str());
            data->size = data->GetDataSize();
            m_client->OnServerMessage(data.get(), CONNECTION_DATA);
            // Watched from the start, so every quote takes the session's lock.
            watchers.push_back(subscribed(symbols.back()));
        }
        std::atomic<bool> stop{false};
        std::atomic<bool> gaveUp{false};
        std::vector<std::atomic<int32_t>> fed(static_cast<size_t>(c.feeders));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::vector<std::thread> feeders;
        for (int f = 0; f < c.feeders; ++f)
            feeders.emplace_back([&, f] {
                CMsgLevel1 quote;
                quote.SetSymbol(symbols[static_cast<size_t>(f)]);
                quote.bidPrice = 10.0f;
                quote.askPrice = 10.01f;
                for (int32_t n = 1; !stop.load(); ++n) {
                    quote.bidSize = n;
                    m_client->OnServerMessage(&quote, f == 0 ? CONNECTION_DATA : CONNECTION_MULTICAST);
                    fed[static_cast<size_t>(f)].store(n);
                    if ((n & 255) == 0 && std::chrono::steady_clock::now() > deadline) {
                        gaveUp.store(true);
                        break;
                    }
                }
            });
        auto fedTotal = [&] {
            int64_t total = 0;
            for (const auto& n : fed)
                total += n.load();
            return total;
        };
        for (int round = 0; round < 20 && !gaveUp.load(); ++round) {
            std::vector<CSequenceWindow*> windows;
            for (const std::string& symbol : symbols)
                windows.push_back(subscribed(symbol));
            const int64_t seen = fedTotal();
            UiThread::PumpUntil([&] { return gaveUp.load() || fedTotal() > seen + 100; }, 5000);
            for (CSequenceWindow* window : windows)
                m_client->PostDeleteDialog(window);
            UiThread::PumpUntil([&] {
                return std::none_of(windows.begin(), windows.end(), [&](CSequenceWindow* w) {
                    return m_client->IsDialogRegistered(WT_TIME_SALES, w);
                });
            }, 5000);
        }
        EXPECT_FALSE(gaveUp.load()) << "the interface thread waited for the feed to stop";
        stop.store(true);
        for (std::thread& t : feeders)
            t.join();

        for (size_t f = 0; f < symbols.size(); ++f) {
            CMsgLevel1 final;
            ASSERT_TRUE(cache->GetLevel1(symbols[f].c_str(), &final));
            EXPECT_EQ(final.bidSize, fed[f].load()) << symbols[f];
            EXPECT_EQ(watchers[f]->Last(), final.bidSize) << symbols[f];
        }
        EXPECT_EQ(CSequenceWindow::early.load(), 0);
        EXPECT_EQ(CSequenceWindow::twice.load(), 0);
        EXPECT_EQ(CSequenceWindow::missed.load(), 0);
        for (CSequenceWindow* window : watchers)
            m_client->PostDeleteDialog(window);
        UiThread::PumpUntil([&] { return m_client->GetOpenWindowCount() == 0; }, 5000);
    }
    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CTestWindow(facets, s, arg);
    });
}
