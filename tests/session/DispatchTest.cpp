// The handler of received messages and the dispatch to windows, fed directly (no connection): which
// window gets which message, what is filtered, and that short frames are never read past their end.

#include "SessionTestSupport.h"

#include "platform/core/CNamedEvent.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ServiceRecords.h"

using namespace sessiontest;

namespace {

// A received frame: exactly `size` bytes on the heap (so a read past it is caught by the sanitizer).
class Frame {
public:
    template <class T>
    explicit Frame(const T& record, int32_t size = static_cast<int32_t>(sizeof(T)))
        : m_bytes(static_cast<size_t>(size))
    {
        std::memcpy(m_bytes.data(), &record, std::min(sizeof(T), m_bytes.size()));
        Message()->size = size;
    }
    CMessage* Message() { return reinterpret_cast<CMessage*>(m_bytes.data()); }

private:
    std::vector<char> m_bytes;
};

// A symbol-data message as the server thread hands it over (the parsed snapshot, with a quote).
std::unique_ptr<CMsgSymbolData> SymbolData(const char* symbol)
{
    auto data = std::make_unique<CMsgSymbolData>(symbol);
    CMsgLevel1 quote;
    quote.SetSymbol(symbol);
    quote.bidPrice = 10.0f;
    quote.askPrice = 10.01f;
    data->Update(&quote);
    data->size = data->GetDataSize();   // as parsed from its frame
    return data;
}

template <class T>
T Record(int32_t type, const char* symbol)
{
    T r;
    r.size = sizeof(T);
    r.type = type;
    r.SetSymbol(symbol);
    return r;
}

class DispatchTest : public OfflineClientTest {
protected:
    void SetUp() override { StartClientWithTestWindows(); }

    CTestWindow* Open(uint32_t type)
    {
        WINDOW_SETTINGS s;
        s.windowId = type;
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE));
        return static_cast<CTestWindow*>(m_client->FindLastDialog(type));
    }
    template <class T>
    void Receive(const T& record, int kind = CONNECTION_DATA, int32_t size = static_cast<int32_t>(sizeof(T)))
    {
        Frame f(record, size);
        m_client->OnServerMessage(f.Message(), kind);
    }
};

}  // namespace

TEST_F(DispatchTest, MarketDataGoesOnlyToTheSymbolsSubscribers)
{
    CTestWindow* level2 = Open(WT_LEVEL2);
    CTestWindow* book = Open(WT_ECN_BOOK);
    CTestWindow* other = Open(WT_TRADER_VIEW);
    m_client->Subscribe("ibm", level2, 0, kSubscribeLevel1);
    m_client->Subscribe("IBM", level2, 0, kSubscribeLevel2);
    m_client->Subscribe("IBM", book, 0, kSubscribeLevel2);

    Receive(Record<CMsgLevel1>(M_LEVEL1, "IBM"));
    Receive(Record<CMsgLevel1>(M_LEVEL1, "MSFT"));   // nobody's symbol
    Receive(Record<CMsgLevel2>(M_LEVEL2, "IBM"));
    Receive(Record<CMsgTrade>(M_TRADE, "IBM"));
    Receive(Record<CMsgInfo>(M_INFO, "IBM"));

    // The Level 2 window: each once; the book: Level 2 and the trade (books get trades through
    // their Level 2 subscription); the unsubscribed window: nothing, though it accepts every type.
    EXPECT_EQ(level2->Types(), (std::vector<int32_t>{M_LEVEL1, M_LEVEL2, M_TRADE, M_INFO}));
    EXPECT_EQ(book->Types(), (std::vector<int32_t>{M_LEVEL2, M_TRADE}));
    EXPECT_TRUE(other->Types().empty());

    // A Level 2 subscriber that is not a book gets trades only through a Level 1 subscription.
    CTestWindow* level2Only = Open(WT_LEVEL2);
    m_client->Subscribe("IBM", level2Only, 0, kSubscribeLevel2);
    Receive(Record<CMsgTrade>(M_TRADE, "IBM"));
    EXPECT_EQ(level2Only->Count(M_TRADE), 0u);
    // A window that does not accept a type does not get it.
    level2->ClearReceived();
    level2->Accept({M_LEVEL2});
    Receive(Record<CMsgLevel1>(M_LEVEL1, "IBM"));
    EXPECT_TRUE(level2->Types().empty());
}

TEST_F(DispatchTest, OtherTypesGoToEveryWindowThatAcceptsThem)
{
    CTestWindow* a = Open(WT_LEVEL2);
    CTestWindow* b = Open(WT_TRADER_VIEW);
    CTestWindow* refusing = Open(WT_TICKER);
    refusing->Accept({M_LEVEL1});
    auto execution = Record<CMsgExecution>(M_EXECUTION, "ORCL");
    execution.executionId = 11;
    execution.quantity = 100;
    Receive(execution, CONNECTION_ORDER);
    EXPECT_EQ(a->Count(M_EXECUTION), 1u);
    EXPECT_EQ(b->Count(M_EXECUTION), 1u);
    EXPECT_EQ(refusing->Count(M_EXECUTION), 0u);
    // Symbol data is offered to every window that accepts it, subscribed or not.
    m_client->OnServerMessage(SymbolData("CSCO").get(), CONNECTION_DATA);
    EXPECT_EQ(a->Count(M_SYMBOL_DATA), 1u);
}

TEST_F(DispatchTest, OtherTypesFollowTheWindowsThroughClosesAndChanges)
{
    CTestWindow* a = Open(WT_LEVEL2);
    CTestWindow* b = Open(WT_TRADER_VIEW);
    CTestWindow* c = Open(WT_TICKER);
    a->Accept({M_NEW_HIGH_LOW});
    b->Accept({M_NEW_HIGH_LOW, M_CROSSED});
    c->Accept({M_CROSSED});
    const auto send = [&](int32_t type) {
        CMessage m;
        m.type = type;
        m.size = kMessageHeaderSize;
        m.SetSymbol("IBM");
        Receive(m);
    };
    send(M_NEW_HIGH_LOW);
    send(M_CROSSED);
    EXPECT_EQ(a->Types(), (std::vector<int32_t>{M_NEW_HIGH_LOW}));
    EXPECT_EQ(b->Types(), (std::vector<int32_t>{M_NEW_HIGH_LOW, M_CROSSED}));
    EXPECT_EQ(c->Types(), (std::vector<int32_t>{M_CROSSED}));

    // b closes, c changes what it takes: the next messages follow.
    const size_t before = m_client->GetOpenWindowCount();
    m_client->PostDeleteDialog(b);
    ASSERT_TRUE(WaitFor([&] { return m_client->GetOpenWindowCount() == before - 1; }));
    a->ClearReceived();
    c->ClearReceived();
    c->Accept({M_NEW_HIGH_LOW});
    send(M_NEW_HIGH_LOW);
    send(M_CROSSED);
    EXPECT_EQ(a->Types(), (std::vector<int32_t>{M_NEW_HIGH_LOW}));
    EXPECT_EQ(c->Types(), (std::vector<int32_t>{M_NEW_HIGH_LOW}));
}

TEST_F(DispatchTest, FilteredMessagesReachNoWindow)
{
    CTestWindow* level2 = Open(WT_LEVEL2);
    CTestWindow* view = Open(WT_TRADER_VIEW);
    m_client->Subscribe("IBM", level2, 0, kSubscribeLevel2);

    struct Case {
        const char* what;
        std::function<void()> receive;
        size_t level2Gets;   // messages the Level 2 window gets
        size_t viewGets;     // messages the trader view gets
    } cases[] = {
        {"INET book without the entitlement",
         [&] { auto m = Record<CMsgLevel2>(M_LEVEL2, "IBM"); m.market = 31; Receive(m); }, 0, 0},
        {"ARCA book (entitled unless the login says otherwise)",
         [&] { auto m = Record<CMsgLevel2>(M_LEVEL2, "IBM"); m.market = 8; Receive(m); }, 1, 0},
        {"another trader's execution: trader views only",
         [&] { auto m = Record<CMsgExecution>(M_EXECUTION, "IBM"); m.userId = 5; m.executionId = 1; m.quantity = 10; Receive(m); }, 0, 1},
        {"an execution without shares",
         [&] { auto m = Record<CMsgExecution>(M_EXECUTION, "IBM"); m.executionId = 2; m.quantity = 0; Receive(m); }, 0, 0},
        {"the same execution twice: once",
         [&] { auto m = Record<CMsgExecution>(M_EXECUTION, "IBM"); m.executionId = 3; m.quantity = 5; Receive(m); Receive(m); }, 1, 1},
        {"a cancel that is not done",
         [&] { auto m = Record<CMsgCancel>(M_CANCEL, "IBM"); m.serverId = 9; m.status = 0; Receive(m); }, 0, 0},
        {"a done cancel, twice: once",
         [&] { auto m = Record<CMsgCancel>(M_CANCEL, "IBM"); m.serverId = 9; m.status = 3; Receive(m); Receive(m); }, 1, 1},
        {"locate traffic",
         [&] { auto m = Record<CMsgOrder>(M_ORDER, "IBM"); m.market = 44; Receive(m); }, 0, 0},
        {"the server's time",
         [&] { auto m = Record<CMsgTime>(M_TIME, ""); m.serverTime = 100; Receive(m); }, 0, 0},
        {"a headline of source 12",
         [&] { auto m = Record<CMsgNewsRequest>(M_NEWS_HEADLINE, "IBM"); m.traderId = 12; Receive(m); }, 0, 0},
        {"a headline of source 1",
         [&] { auto m = Record<CMsgNewsRequest>(M_NEWS_HEADLINE, "IBM"); m.traderId = 1; Receive(m); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level2->ClearReceived();
        view->ClearReceived();
        c.receive();
        EXPECT_EQ(level2->Types().size(), c.level2Gets);
        EXPECT_EQ(view->Types().size(), c.viewGets);
    }
}

TEST_F(DispatchTest, ShortFramesAreNotReadPastTheirEnd)
{
    CTestWindow* window = Open(WT_TRADER_VIEW);
    // Each frame says a type whose record is longer than the frame.
    const int32_t types[] = {M_LOGIN, M_EXECUTION, M_CANCEL, M_RISK, M_ORDER_STATUS, M_RECORD_LIST, M_IMBALANCE,
                             M_IMBALANCE_DETAIL, M_INDICATION, M_SECURITY_STATUS, M_TIME, M_NEWS_HEADLINE, M_LEVEL2};
    for (int32_t type : types) {
        CMsgLogin big;   // large enough for every type above
        big.type = type;
        big.SetSymbol("IBM");
        Receive(big, CONNECTION_ORDER, 36);
    }
    // Records that need their body were dropped, and nothing crashed (the sanitizer build checks reads).
    EXPECT_EQ(window->Count(M_EXECUTION), 0u);
    EXPECT_EQ(window->Count(M_LOGIN), 0u);
    EXPECT_FALSE(m_client->IsLoggedIn());
}

TEST_F(DispatchTest, RecordListCountIsBoundedByTheFrame)
{
    // Two entries travel; the count claims a thousand.
    std::vector<char> bytes(sizeof(CMsgRecordList) + 2 * sizeof(LIST_ENTRY_RECORD));
    CMsgRecordList head;
    head.size = static_cast<int32_t>(bytes.size());
    head.type = M_RECORD_LIST;
    head.count = 1000;
    std::memcpy(bytes.data(), &head, sizeof(head));
    m_client->OnServerMessage(reinterpret_cast<CMessage*>(bytes.data()), CONNECTION_ORDER);
    EXPECT_EQ(m_client->GetAdminTraders().size(), 2u);
    // A second list adds to the first.
    m_client->OnServerMessage(reinterpret_cast<CMessage*>(bytes.data()), CONNECTION_ORDER);
    EXPECT_EQ(m_client->GetAdminTraders().size(), 4u);
}

TEST_F(DispatchTest, SymbolDataOfAnySymbolWakesTheBulkSubscriptionWait)
{
    CNamedEvent bulk("SymbolSubscribeEvent");
    auto receive = [&](const char* symbol) {
        m_client->OnServerMessage(SymbolData(symbol).get(), CONNECTION_DATA);
    };
    for (const char* symbol : {"IBM", "MSFT"}) {
        bulk.Reset();
        receive(symbol);
        EXPECT_TRUE(bulk.IsSet()) << symbol;
    }
    EXPECT_EQ(m_client->GetSymbolDataCount(), 2u);
}

TEST_F(DispatchTest, ScannerRecordsAreKeptPerSymbol)
{
    auto imbalance = Record<CMsgImbalance>(M_IMBALANCE, "IBM");
    imbalance.imbalance = 500;
    Receive(imbalance);
    auto compact = Record<CMsgImbalanceRec>(M_IMBALANCE_REC, "IBM");
    compact.imbalance = 700;
    Receive(compact);
    CMsgImbalanceRec out;
    ASSERT_TRUE(m_client->FindImbalance("IBM", out));
    EXPECT_EQ(out.imbalance, 700);   // the newer record replaced the older
    EXPECT_FALSE(m_client->FindImbalance("MSFT", out));
    Receive(Record<CMsgIndication>(M_INDICATION, "A"));
    Receive(Record<CMsgIndicationRec>(M_INDICATION_REC, "B"));
    std::vector<CMsgIndicationRec> indications = m_client->GetIndications();
    ASSERT_EQ(indications.size(), 2u);
    EXPECT_EQ(indications[0].Symbol(), "A");
    EXPECT_EQ(indications[1].Symbol(), "B");
}

namespace {

// A window that notes any message that reaches it once the session has let it go.
class CWatchWindow : public CTestWindow {
public:
    using CTestWindow::CTestWindow;
    void OnMessage(const CMessage* message) override
    {
        if (IsClosing() || !IsAlive())
            lateMessages.fetch_add(1);
        CTestWindow::OnMessage(message);
    }
    static std::atomic<int> lateMessages;
};
std::atomic<int> CWatchWindow::lateMessages{0};

}  // namespace

TEST_F(DispatchTest, WindowsOpenAndCloseWhileFourThreadsDispatch)
{
    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CWatchWindow(facets, s, arg);
    });
    CWatchWindow::lateMessages.store(0);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> fed{0};
    std::vector<std::thread> feeders;
    for (int f = 0; f < 4; ++f)
        feeders.emplace_back([&, f] {
            auto quote = Record<CMsgLevel1>(M_LEVEL1, f % 2 ? "IBM" : "MSFT");
            auto execution = Record<CMsgExecution>(M_EXECUTION, "IBM");
            while (!stop.load()) {
                Receive(quote, f == 0 ? CONNECTION_DATA : CONNECTION_MULTICAST);
                execution.executionId = static_cast<int32_t>(fed.fetch_add(1)) + 1;
                execution.quantity = 1;
                Receive(execution, CONNECTION_ORDER);
            }
        });
    // The interface thread opens, subscribes and closes windows meanwhile: for 400 ms and until both
    // sides have done enough, however slow a loaded machine is (given up after 30 s).
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    auto busy = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (now > start + std::chrono::seconds(30))
            return false;
        return now < start + std::chrono::milliseconds(400) || rounds <= 10 || fed.load() <= 100;
    };
    while (busy()) {
        WINDOW_SETTINGS s;
        s.windowId = WT_TIME_SALES;
        ASSERT_TRUE(m_client->CreateDialog(s, TRUE));
        CBaseDlg* w = m_client->FindLastDialog(WT_TIME_SALES);
        m_client->Subscribe("IBM", w, 0, kSubscribeLevel1);
        m_client->Subscribe("MSFT", w, 0, kSubscribeLevel1);
        UiThread::Pump(1);
        m_client->PostDeleteDialog(w);
        UiThread::Pump(1);
        ++rounds;
    }
    stop.store(true);
    for (std::thread& t : feeders)
        t.join();
    EXPECT_TRUE(WaitFor([&] { return m_client->GetOpenWindowCount() == 0; }));
    EXPECT_GT(rounds, 10);
    EXPECT_GT(fed.load(), 100u);
    EXPECT_EQ(CWatchWindow::lateMessages.load(), 0);
    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CTestWindow(facets, s, arg);
    });
}

namespace {

// Keeps the number (bid size) of every quote per symbol, in the order the window got them.
class CNumberWindow : public CTestWindow {
public:
    using CTestWindow::CTestWindow;
    void OnMessage(const CMessage* message) override
    {
        if (message->type == M_LEVEL1) {
            std::lock_guard<std::mutex> lock(m_numbersLock);
            m_numbers[std::string(message->Symbol())].push_back(static_cast<const CMsgLevel1*>(message)->bidSize);
        }
    }
    std::vector<int32_t> Numbers(const std::string& symbol)
    {
        std::lock_guard<std::mutex> lock(m_numbersLock);
        return m_numbers[symbol];
    }

private:
    std::mutex m_numbersLock;
    std::map<std::string, std::vector<int32_t>> m_numbers;
};

}  // namespace

// Feeders of watched symbols meet at the session's lock; one that finds it taken leaves its quote for
// the holder. Every quote still reaches the window once, each feed's in the order it was received,
// while the interface thread keeps taking the lock.
TEST_F(DispatchTest, FeedersMeetingAtTheLockKeepEachFeedsOrderAndLoseNothing)
{
    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CNumberWindow(facets, s, arg);
    });
    constexpr int kFeeders = 4;
    constexpr int32_t kEach = 5000;
    const std::vector<std::string> symbols = {"FEDA", "FEDB", "FEDC", "FEDD"};
    auto* window = static_cast<CNumberWindow*>(Open(WT_TIME_SALES));
    ASSERT_NE(window, nullptr);
    for (const std::string& symbol : symbols)
        m_client->Subscribe(symbol, window, 0, kSubscribeLevel1);

    std::atomic<int> done{0};
    std::vector<std::thread> feeders;
    for (int f = 0; f < kFeeders; ++f)
        feeders.emplace_back([&, f] {
            auto quote = Record<CMsgLevel1>(M_LEVEL1, symbols[static_cast<size_t>(f)].c_str());
            for (int32_t n = 1; n <= kEach; ++n) {
                quote.bidSize = n;
                Receive(quote, f == 0 ? CONNECTION_DATA : CONNECTION_MULTICAST);
            }
            done.fetch_add(1);
        });
    // A holder that does not drain: the feeders must not leave quotes behind it. It lets go between
    // takes, as the interface thread does (a lock taken back at once would starve the feeders).
    while (done.load() < kFeeders) {
        m_client->FindSubscription(symbols[0], window, true);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    for (std::thread& t : feeders)
        t.join();

    std::vector<int32_t> expected(kEach);
    for (int32_t n = 0; n < kEach; ++n)
        expected[static_cast<size_t>(n)] = n + 1;
    for (const std::string& symbol : symbols) {
        const std::vector<int32_t> numbers = window->Numbers(symbol);
        EXPECT_TRUE(numbers == expected) << symbol << ": " << numbers.size() << " quotes";
    }
    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CTestWindow(facets, s, arg);
    });
}

namespace {

// Keeps numbers as above and, on the quote numbered `at` of any of its symbols, subscribes `other` to
// that symbol from its own handler, on the thread that handles the feed.
class CSubscribingWindow : public CNumberWindow {
public:
    using CNumberWindow::CNumberWindow;
    void OnMessage(const CMessage* message) override
    {
        CNumberWindow::OnMessage(message);
        if (other && message->type == M_LEVEL1 && static_cast<const CMsgLevel1*>(message)->bidSize == at)
            SessionMarketData()->Subscribe(std::string(message->Symbol()), other, 0, kSubscribeLevel1);
    }
    CBaseDlg* other = nullptr;
    int32_t at = 0;
};

}  // namespace

// Feeders of many symbols queue their quotes behind a holder, which handles them in batches; a window
// that a handler subscribes in the middle of a batch gets every later quote of the symbol, from the
// very next one, and the rest of the feed is neither lost nor reordered.
TEST_F(DispatchTest, AWindowSubscribedInsideABatchGetsTheBatchesRest)
{
    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CSubscribingWindow(facets, s, arg);
    });
    constexpr int kFeeders = 4;
    constexpr int kSymbolsEach = 3;   // more symbols than a batch keeps apart
    constexpr int32_t kEach = 4000;
    constexpr int32_t kAt = 2500;
    auto* watcher = static_cast<CSubscribingWindow*>(Open(WT_TIME_SALES));
    auto* late = static_cast<CSubscribingWindow*>(Open(WT_TIME_SALES));
    ASSERT_NE(watcher, nullptr);
    ASSERT_NE(late, nullptr);
    std::vector<std::string> symbols;
    for (int i = 0; i < kFeeders * kSymbolsEach; ++i) {
        symbols.push_back("BAT" + std::to_string(i));
        m_client->Subscribe(symbols.back(), watcher, 0, kSubscribeLevel1);
    }
    watcher->other = late;
    watcher->at = kAt;

    std::atomic<int> done{0};
    std::vector<std::thread> feeders;
    for (int f = 0; f < kFeeders; ++f)
        feeders.emplace_back([&, f] {
            for (int32_t n = 1; n <= kEach; ++n)
                for (int k = 0; k < kSymbolsEach; ++k) {
                    auto quote = Record<CMsgLevel1>(M_LEVEL1, symbols[static_cast<size_t>(f * kSymbolsEach + k)].c_str());
                    quote.bidSize = n;
                    Receive(quote, f == 0 ? CONNECTION_DATA : CONNECTION_MULTICAST);
                }
            done.fetch_add(1);
        });
    // The interface thread takes the lock now and then, so that quotes wait for it in the queue and
    // are handled in batches.
    while (done.load() < kFeeders) {
        m_client->FindSubscription(symbols[0], watcher, true);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    for (std::thread& t : feeders)
        t.join();

    std::vector<int32_t> all(kEach);
    for (int32_t n = 0; n < kEach; ++n)
        all[static_cast<size_t>(n)] = n + 1;
    const std::vector<int32_t> rest(all.begin() + kAt, all.end());
    for (const std::string& symbol : symbols) {
        const std::vector<int32_t> seen = watcher->Numbers(symbol);
        EXPECT_TRUE(seen == all) << symbol << ": " << seen.size() << " quotes";
        const std::vector<int32_t> after = late->Numbers(symbol);
        EXPECT_TRUE(after == rest) << symbol << ": " << after.size() << " quotes from "
                                   << (after.empty() ? 0 : after.front());
    }
    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CTestWindow(facets, s, arg);
    });
}

namespace {

// Subscribes and copies the session's position of its symbol while it starts, then keeps the number
// (shares) of every position record it is sent.
class CSnapshotWindow : public CTestWindow {
public:
    using CTestWindow::CTestWindow;
    BOOL OnInitDialog() override
    {
        CTestWindow::OnInitDialog();
        SessionMarketData()->Subscribe("SNAP", this, 0, kSubscribeLevel1);
        std::lock_guard<std::mutex> lock(m_numbersLock);
        for (const CMsgPosition& p : SessionRecords()->GetPositions())
            if (p.Symbol() == "SNAP")
                m_numbers.push_back(p.shares);
        return TRUE;
    }
    void OnMessage(const CMessage* message) override
    {
        if (message->type != M_POSITION || message->Symbol() != "SNAP")
            return;
        std::lock_guard<std::mutex> lock(m_numbersLock);
        m_numbers.push_back(static_cast<const CMsgPosition*>(message)->shares);
    }
    std::vector<int32_t> Numbers()
    {
        std::lock_guard<std::mutex> lock(m_numbersLock);
        return m_numbers;
    }

private:
    std::mutex m_numbersLock;
    std::vector<int32_t> m_numbers;
};

}  // namespace

// Windows that subscribe and copy their snapshot while they start, opened while a feeder streams
// numbered records: each one's numbers run on from its snapshot without a gap or a repeat, up to the
// session's last.
TEST_F(DispatchTest, AWindowStartingWhileRecordsStreamMissesNoneAndTakesNoneTwice)
{
    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CSnapshotWindow(facets, s, arg);
    });
    std::atomic<bool> stop{false};
    std::atomic<int32_t> last{0};
    std::thread feeder([&] {
        auto position = Record<CMsgPosition>(M_POSITION, "SNAP");
        for (int32_t n = 1; !stop.load(); ++n) {
            position.shares = n;
            Receive(position, CONNECTION_ORDER);
            last.store(n);
        }
    });
    std::vector<CSnapshotWindow*> windows;
    for (int i = 0; i < 30; ++i) {
        const int32_t before = last.load();
        windows.push_back(static_cast<CSnapshotWindow*>(Open(WT_TIME_SALES)));
        ASSERT_NE(windows.back(), nullptr);
        // Each window starts while records flow: some arrive before it and some after.
        ASSERT_TRUE(WaitFor([&] { return last.load() > before + 20; }));
    }
    stop.store(true);
    feeder.join();
    for (size_t i = 0; i < windows.size(); ++i) {
        const std::vector<int32_t> numbers = windows[i]->Numbers();
        ASSERT_FALSE(numbers.empty()) << i;
        for (size_t k = 1; k < numbers.size(); ++k)
            ASSERT_EQ(numbers[k], numbers[k - 1] + 1) << "window " << i << ", record " << k;
        EXPECT_EQ(numbers.back(), last.load()) << i;
    }
    RegisterWindowMaker(WT_TIME_SALES, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int arg) -> CBaseDlg* {
        return new CTestWindow(facets, s, arg);
    });
}

// One order's history found by key equals what a walk of the session's copies finds: several fills of
// one SmID, a duplicate fill, an order gone and come back, a cancel, SmID 0 and an unknown SmID.
TEST_F(DispatchTest, OrderHistoryByKeyEqualsTheWalk)
{
    auto order = [&](int32_t id, int32_t status, int32_t shares) {
        auto o = Record<CMsgOrder>(M_ORDER, "HIST");
        o.serverId = id;
        o.status = status;
        o.quantity = shares;
        Receive(o, CONNECTION_ORDER);
    };
    auto fill = [&](int32_t id, int32_t executionId) {
        auto e = Record<CMsgExecution>(M_EXECUTION, "HIST");
        e.serverId = id;
        e.executionId = executionId;
        e.quantity = 10 + executionId;
        Receive(e, CONNECTION_ORDER);
    };
    auto cancel = [&](int32_t id) {
        auto c = Record<CMsgCancel>(M_CANCEL, "HIST");
        c.serverId = id;
        c.status = 3;
        Receive(c, CONNECTION_ORDER);
    };
    order(1, 1, 100);
    order(2, 1, 200);
    order(3, 1, 300);
    fill(1, 15);
    fill(2, 11);
    fill(1, 12);
    fill(1, 12);  // the same fill again
    fill(0, 13);
    fill(4, 14);  // an order this session never saw
    order(2, 3, 200);
    cancel(2);
    order(3, 3, 300);
    order(3, 1, 350);  // back again
    cancel(0);
    for (const int32_t id : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(id);
        std::vector<CMsgOrder> orders;
        std::vector<CMsgExecution> executions;
        std::vector<CMsgCancel> cancels;
        m_client->GetOrderHistory(id, orders, executions, cancels);
        std::vector<int32_t> walkedOrders, foundOrders, walkedFills, foundFills, walkedCancels, foundCancels;
        // The day's orders: a done order (2) keeps its history's order, with its price.
        for (const CMsgOrder& o : m_client->GetDayOrders())
            if (o.serverId == id)
                walkedOrders.push_back(o.quantity);
        for (const CMsgExecution& e : m_client->GetExecutions())
            if (e.serverId == id)
                walkedFills.push_back(e.executionId);
        for (const CMsgCancel& c : m_client->GetCancels())
            if (c.serverId == id)
                walkedCancels.push_back(c.serverId);
        for (const CMsgOrder& o : orders)
            foundOrders.push_back(o.quantity);
        for (const CMsgExecution& e : executions)
            foundFills.push_back(e.executionId);
        for (const CMsgCancel& c : cancels)
            foundCancels.push_back(c.serverId);
        EXPECT_EQ(foundOrders, walkedOrders);
        EXPECT_EQ(foundFills, walkedFills);
        EXPECT_EQ(foundCancels, walkedCancels);
    }
    std::vector<CMsgOrder> orders;
    std::vector<CMsgExecution> executions;
    std::vector<CMsgCancel> cancels;
    m_client->GetOrderHistory(1, orders, executions, cancels);
    EXPECT_EQ(executions.size(), 2u);  // the walk itself is checked too: fills 12 and 15
    m_client->GetOrderHistory(2, orders, executions, cancels);
    ASSERT_EQ(orders.size(), 1u) << "a done order is still the day's";
    EXPECT_EQ(orders[0].status, 3);
    m_client->GetOrderHistory(3, orders, executions, cancels);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].quantity, 350);
}
