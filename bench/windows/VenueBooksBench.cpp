// Prints and venue books under a live feed, against the loopback server.
//
// Prints: the server writes a burst of 20,000 INET trades of one symbol, 100 to a write, to an open
// Prints window; each trade carries its number, and every repaint tick stamps the trades up to the top
// row it painted. Latency runs from the server's write to that tick (median, p99), the sustained rate
// from the first write to the last painted row. Baseline in the same run: the same burst into a bare
// window whose message entry adds a one-text row to a plain CQuickList.
//
// ECN book: 50,000 Level 2 quotes over six venues on a book of 100 rows a side, handed to the window's
// message entry on a thread as the session's dispatch does: cost per quote against the cache's update
// of the same quotes alone, and the paint time of a full book (both lists).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "controls/CQuickList.h"
#include "marketdata/CStockCache.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/MessageTypes.h"
#include "session/CBaseDlg.h"
#include "session/Client.h"
#include "session/WindowKinds.h"
#include "windows/common/WindowTypes.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackBookScript.h"
#include "tools/CLoopbackServer.h"
#include "windows/common/CTradeList.h"
#include "windows/quotes/CEcnBookDlg.h"
#include "windows/quotes/CPrintsDlg.h"

void RegisterWindows_quotes();

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTrades = 20000;
constexpr int kPerWrite = 100;
constexpr int kQuotes = 50000;
constexpr uint32_t kBareKind = WT_TIME_SALES;   // a kind this run opens nowhere else

// The trade's number rides in a field the session and the windows leave alone.
int32_t& Number(CMsgTrade& t) { return t.reserved5; }
int32_t Number(const CMsgTrade& t) { return t.reserved5; }

// A bare list of text rows, newest on top.
class CBareTextList : public CQuickList {
public:
    ~CBareTextList() override { DeleteAllItems(); }
    void RecalcColumnWidths(int) override {}
    void DrawItem(CDC* dc, CQuickItem* item, RECT* rect) override
    {
        dc->TextOut(rect->left + 1, rect->top, static_cast<Row*>(item->m_pData)->text);
    }
    void DeleteItemData(void* data) override { delete static_cast<Row*>(data); }
    struct Row {
        std::string text;
        int32_t number;
    };
    int32_t TopNumber()
    {
        std::lock_guard hold(m_Items.Lock());
        CQuickItem* top = GetItem(0);
        return top ? static_cast<Row*>(top->m_pData)->number : -1;
    }
};

// The baseline window: every trade of its symbol becomes one text row.
class CBareTradeWindow : public CBaseDlg {
public:
    CBareTradeWindow(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
        : CBaseDlg(session, settings, kStyleList) {}
    ~CBareTradeWindow() override
    {
        CSingleLock lock(m_lock);
        list.reset();
    }
    BOOL OnInitDialog() override
    {
        CBaseDlg::OnInitDialog();
        list = std::make_unique<CBareTextList>();
        list->Init(1, this, FALSE, FALSE, 100);
        SessionMarketData()->Subscribe("IBM", this, 0, kSubscribeLevel1);
        return TRUE;
    }
    bool AcceptsMessage(int32_t type) override { return type == M_TRADE; }
    void OnMessage(const CMessage* message) override
    {
        const auto* t = static_cast<const CMsgTrade*>(message);
        CSingleLock lock(m_lock);
        auto* item = new CQuickList::CQuickItem;
        char text[64];
        std::snprintf(text, sizeof(text), "%.2f %d", static_cast<double>(t->price), t->shares);
        item->m_pData = new CBareTextList::Row{text, Number(*t)};
        if (list->AddItem(item, TRUE, TRUE) < 0) {
            list->DeleteItemData(item->m_pData);
            delete item;
        }
    }
    std::unique_ptr<CBareTextList> list;

private:
    CCriticalSection m_lock;
};

// A logged-in session against the loopback server with a six-venue book of IBM; the login carries the
// entitlements the venue books need.
class BooksSession : public CBenchSession {
public:
    BooksSession() : CBenchSession("venue_books", Login::Plain)
    {
        RegisterWindows_quotes();
        // The bare window borrows a kind for this session; the kind's own maker and template come back
        // at the end, for the benchmarks that open it.
        m_savedMaker = FindWindowMaker(kBareKind);
        m_savedTemplate = FindDialogTemplate(kBareKind);
        RegisterDialogTemplates("DIALOG 319 \"Bare\" 0 0 120 200 POPUP CAPTION\nCONTROL CUSTOM 1 \"\" 0 0 120 200\nEND\n");
        RegisterWindowMaker(kBareKind, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int) -> CBaseDlg* {
            return new CBareTradeWindow(facets, s);
        });
        server.SetLoginEntitlements(std::to_string(0x100 | 0x10000 | 0x2000 | 0x20000 | 0x40000));
        script.UseVenues({8, 9, 31, 76, 55, 11}, 40, false);
        script.FillOrders(300);
        script.Install(server);
        messageLog = false;
        Connect([](PROFILE_SETTINGS& s) { s.layout.market.priceGroupSize = 0.01f; }, false, 10000);
    }
    ~BooksSession()
    {
        Stop();
        RegisterWindowMaker(kBareKind, m_savedMaker);
        if (m_savedTemplate)
            RegisterDialogTemplate(*m_savedTemplate);
    }
    // A window of IBM, tall enough for the whole book.
    CBaseDlg* Open(uint32_t type, const std::function<void(WINDOW_SETTINGS&)>& edit = nullptr)
    {
        return CBenchSession::Open(type, [&](WINDOW_SETTINGS& w) {
            w.windowRect = RECT{10, 10, 610, 2000};
            SetField(w.symbol, "IBM");
            if (edit)
                edit(w);
        });
    }
    void Close(CBaseDlg* w)
    {
        client->PostDeleteDialog(w);
        UiThread::PumpUntil([&] { return !CBaseDlg::IsLiveObject(w); }, 5000);
    }

    CLoopbackBookScript script{"IBM", 5, 300, 60};

private:
    WindowMaker m_savedMaker;
    std::optional<DialogTemplate> m_savedTemplate;
};

struct BurstRun {
    std::vector<double> latencyMs;
    double seconds = 0;
};

// The server writes the burst from a thread while this thread repaints the list every millisecond and
// stamps every trade up to the top row's number.
BurstRun ServerBurst(CLoopbackServer& server, CQuickList* list, const std::function<int32_t()>& topNumber)
{
    std::vector<Clock::time_point> written(kTrades);
    list->SetRefreshInterval(1000000);
    const auto start = Clock::now();
    std::thread writer([&] {
        CLoopbackServer::Bytes frames;
        for (int i = 0; i < kTrades; i += kPerWrite) {
            frames.clear();
            for (int k = i; k < i + kPerWrite; ++k) {
                CMsgTrade t;
                t.SetSymbol("IBM");
                t.market = 31;
                t.price = 50.0f + 0.01f * static_cast<float>(k % 50);
                t.shares = 100 * (1 + k % 9);
                Number(t) = k;
                const CLoopbackServer::Bytes f = CLoopbackServer::Frame(t);
                frames.insert(frames.end(), f.begin(), f.end());
            }
            const auto now = Clock::now();
            for (int k = i; k < i + kPerWrite; ++k)
                written[static_cast<size_t>(k)] = now;
            server.SendToKind(CONNECTION_DATA, frames);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    BurstRun run;
    int stamped = 0;
    const auto limit = start + std::chrono::seconds(60);
    while (stamped < kTrades && Clock::now() < limit) {
        UiThread::Pump(0);
        list->TickRepaint();
        const auto end = Clock::now();
        const int top = topNumber();
        for (; stamped <= top && stamped < kTrades; ++stamped)
            run.latencyMs.push_back(std::chrono::duration<double, std::milli>(end - written[static_cast<size_t>(stamped)]).count());
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    writer.join();
    list->SetRefreshInterval(40);
    return run;
}

void BM_PrintsServerBurstToPaintedRow(benchmark::State& state)
{
    BooksSession session;
    if (!session.client->IsLoggedIn()) {
        state.SkipWithError("no session");
        return;
    }
    BurstRun window, bare;
    for (auto _ : state) {
        auto* prints = dynamic_cast<CPrintsDlg*>(session.Open(292));
        if (!prints || !UiThread::PumpUntil([&] { return prints->HasData(); }, 5000)) {
            state.SkipWithError("no prints window");
            return;
        }
        CTradeList* list = prints->GetTradeList();
        window = ServerBurst(session.server, list, [list] {
            std::lock_guard hold(list->m_Items.Lock());
            CQuickList::CQuickItem* top = list->GetItem(0);
            return top ? Number(*static_cast<const CMsgTrade*>(top->m_pData)) : -1;
        });
        session.Close(prints);
        auto* plain = dynamic_cast<CBareTradeWindow*>(session.Open(kBareKind));
        if (!plain) {
            state.SkipWithError("no bare window");
            return;
        }
        UiThread::Pump(50);
        bare = ServerBurst(session.server, plain->list.get(), [plain] { return plain->list->TopNumber(); });
        session.Close(plain);
    }
    const double p50 = Percentile(window.latencyMs, 0.5), bareP50 = Percentile(bare.latencyMs, 0.5);
    state.counters["painted"] = static_cast<double>(window.latencyMs.size());
    state.counters["latency_p50_ms"] = p50;
    state.counters["latency_p99_ms"] = Percentile(window.latencyMs, 0.99);
    state.counters["trades_per_s"] = static_cast<double>(window.latencyMs.size()) / window.seconds;
    state.counters["bare_latency_p50_ms"] = bareP50;
    state.counters["bare_latency_p99_ms"] = Percentile(bare.latencyMs, 0.99);
    state.counters["bare_trades_per_s"] = static_cast<double>(bare.latencyMs.size()) / bare.seconds;
    state.counters["ratio_p50_vs_bare"] = bareP50 > 0 ? p50 / bareP50 : 0;
    state.counters["ratio_rate_vs_bare"] =
        bare.seconds > 0 && window.seconds > 0
            ? (static_cast<double>(window.latencyMs.size()) / window.seconds) /
                  (static_cast<double>(bare.latencyMs.size()) / bare.seconds)
            : 0;
}
BENCHMARK(BM_PrintsServerBurstToPaintedRow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EcnBookLevel2Quotes(benchmark::State& state)
{
    BooksSession session;
    if (!session.client->IsLoggedIn()) {
        state.SkipWithError("no session");
        return;
    }
    auto* book = dynamic_cast<CEcnBookDlg*>(session.Open(137, [](WINDOW_SETTINGS& w) {
        w.hasArca = w.hasBats = w.changeColors = w.hasEdga = w.hasEdgx = 1;
    }));
    if (!book || !UiThread::PumpUntil([&] { return book->IsLoaded() && book->GetAskList()->GetItemCount() >= 100; }, 5000)) {
        state.SkipWithError("no full book");
        return;
    }
    // The stream: adds, resizes and moves of orders of every venue (five shown, NYOB not).
    session.script.UseVenues({8, 9, 31, 76, 55, 11}, 0, true);
    std::vector<std::vector<uint8_t>> quotes;
    quotes.reserve(kQuotes);
    while (static_cast<int>(quotes.size()) < kQuotes) {
        std::vector<uint8_t> m = session.script.Next();
        const auto* message = reinterpret_cast<const CMessage*>(m.data());
        const int32_t code = message->type == M_LEVEL2 ? static_cast<int32_t>(reinterpret_cast<const CMsgLevel2*>(m.data())->reference) : 0;
        // Quotes only: the withdrawal markers refill the book and are measured apart.
        if (message->type == M_LEVEL2 && code >= 0)
            quotes.push_back(std::move(m));
    }
    std::shared_ptr<CStockCache> cache = session.client->GetStockCacheRef();
    std::vector<double> windowNs(kQuotes), cacheNs(kQuotes);
    std::vector<double> paintMs;
    for (auto _ : state) {
        // The window's entry on a thread, as the session's dispatch calls it.
        std::thread feeder([&] {
            for (int i = 0; i < kQuotes; ++i) {
                const auto t0 = Clock::now();
                book->OnMessage(reinterpret_cast<const CMessage*>(quotes[static_cast<size_t>(i)].data()));
                windowNs[static_cast<size_t>(i)] = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            }
        });
        feeder.join();
        // The cache's update of the same quotes alone.
        std::thread alone([&] {
            for (int i = 0; i < kQuotes; ++i) {
                std::vector<uint8_t> copy = quotes[static_cast<size_t>(i)];
                const auto t0 = Clock::now();
                cache->UpdateFromMessage(reinterpret_cast<CMessage*>(copy.data()), FALSE);
                cacheNs[static_cast<size_t>(i)] = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            }
        });
        alone.join();
        // A full book repainted: every row of both lists.
        book->RefreshBook();
        for (int i = 0; i < 20; ++i) {
            book->GetBidList()->MarkAllRowsDirty();
            book->GetAskList()->MarkAllRowsDirty();
            book->GetBidList()->RequestRecount(0, 0);
            book->GetAskList()->RequestRecount(0, 0);
            const auto t0 = Clock::now();
            book->GetBidList()->TickRepaint();
            book->GetAskList()->TickRepaint();
            paintMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    const double perQuote = Percentile(windowNs, 0.5), perCache = Percentile(cacheNs, 0.5);
    state.counters["quote_median_ns"] = perQuote;
    state.counters["quote_p99_ns"] = Percentile(windowNs, 0.99);
    state.counters["cache_alone_median_ns"] = perCache;
    state.counters["ratio_vs_cache_alone"] = perCache > 0 ? perQuote / perCache : 0;
    state.counters["full_book_paint_median_ms"] = Percentile(paintMs, 0.5);
    state.counters["full_book_paint_p99_ms"] = Percentile(paintMs, 0.99);
    state.counters["rows_bid"] = book->GetBidList()->GetItemCount();
    state.counters["rows_ask"] = book->GetAskList()->GetItemCount();
}
BENCHMARK(BM_EcnBookLevel2Quotes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
