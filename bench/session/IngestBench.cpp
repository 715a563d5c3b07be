// Ingest of a full feed on one thread, in memory: compressed frames of a recorded-style feed (60 % Level 1,
// 30 % Level 2, 10 % trades over 1000 symbols) through the frame cutter and inflate, the session's message
// handler, the market-data cache and one subscribed window that keeps a row per symbol. The bare baseline,
// timed in the same run, is zlib inflating the same bytes and nothing else.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/CBenchSession.h"
#include "bench/common/InflateBlock.h"
#include "controls/model/CListRows.h"
#include "marketdata/CStockCache.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/CWebSocket.h"
#include "protocol/DataRecords.h"
#include "session/CBaseDlg.h"
#include "session/Client.h"
#include "session/WindowKinds.h"
#include "windows/common/WindowTypes.h"
#include "tools/CLoopbackServer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// The feed draws its symbols from this range, and the benchmark seeds the cache and subscribes the
// window for the same range, so a frame cannot name a symbol the session was not given first.
constexpr int kSymbols = 1000;
constexpr int kFrames = 200000;
// 200,000 frames at 1,000 a block make 200 zlib blocks.
constexpr int kFramesPerBlock = 1000;
// Bytes handed to the socket per call. Block ends do not line up with this size, so a block can be
// split between two calls.
constexpr size_t kReadSize = 65536;

std::string SymbolName(int i)
{
    char buf[16];
    // Zero padding keeps text order and number order the same for the symbols used here: S0002
    // sorts before S0010.
    std::snprintf(buf, sizeof buf, "S%04d", i);
    return buf;
}

// The feed as the server sends it: frames in zlib blocks of kFramesPerBlock.
struct Feed {
    std::vector<Bytes> blocks;
    Bytes stream;   // the blocks back to back
};

Feed MakeFeed()
{
    Bytes plain;
    // A fixed seed gives the same frames on each run, so figures from different runs compare.
    unsigned x = 2654435761u;
    // A linear congruential generator that wraps at 32 bits. Its lowest bits repeat after very few
    // steps, so they are shifted out before the callers take small remainders such as % 2 or % 10.
    auto next = [&x] { x = x * 1664525u + 1013904223u; return x >> 8; };
    std::vector<size_t> frameEnds;
    for (int i = 0; i < kFrames; ++i) {
        const std::string symbol = SymbolName(static_cast<int>(next() % kSymbols));
        const float price = 10.0f + static_cast<float>(next() % 100) * 0.01f;
        // One draw in 0..9 sets the mix: 0 to 5 is Level 1, 6 to 8 is Level 2 and 9 is a trade,
        // which gives 60/30/10.
        const unsigned kind = next() % 10;
        Bytes f;
        if (kind < 6) {
            CMsgLevel1 m;
            m.SetSymbol(symbol);
            m.bidPrice = price;
            m.bidSize = 100;
            m.askPrice = price + 0.01f;
            m.askSize = 200;
            f = CLoopbackServer::Frame(m);
        } else if (kind < 9) {
            CMsgLevel2 m;
            m.SetSymbol(symbol);
            // A third of the Level 2 frames name one of two market makers; the rest carry an order
            // reference instead.
            if (kind == 6) {
                m.market = 1;
                m.SetMMID(next() % 2 ? "GSCO" : "NITE");
            } else {
                m.market = 8;
                m.SetMMID("ARCA");
                // With only 64 possible references, the same ones come back for a symbol as the
                // feed is replayed.
                m.reference = next() % 64;
            }
            m.bidPrice = price;
            // Sizes are 0, 100, 200 or 300, so about a quarter of the Level 2 frames carry size
            // zero.
            m.bidSize = static_cast<int32_t>(next() % 4) * 100;
            f = CLoopbackServer::Frame(m);
        } else {
            CMsgTrade m;
            m.SetSymbol(symbol);
            m.market = 1;
            m.price = price;
            m.shares = 100;
            f = CLoopbackServer::Frame(m);
        }
        plain.insert(plain.end(), f.begin(), f.end());
        // End offset of each frame in the plain bytes, so that blocks can be cut between frames
        // and not inside one.
        frameEnds.push_back(plain.size());
    }
    Feed feed;
    size_t offset = 0;
    // Starts at index 999, the end of the first block's last frame. A short last block runs to the
    // end of the data: 2,500 frames would give blocks of 1,000, 1,000 and 500.
    for (size_t i = kFramesPerBlock - 1; offset < plain.size(); i += kFramesPerBlock) {
        const size_t end = i < frameEnds.size() ? frameEnds[i] : plain.size();
        feed.blocks.push_back(CLoopbackServer::Compressed(Bytes(plain.begin() + static_cast<std::ptrdiff_t>(offset),
                                                                plain.begin() + static_cast<std::ptrdiff_t>(end))));
        // The same compressed bytes are kept twice: joined for the socket, and block by block for
        // the zlib baseline.
        feed.stream.insert(feed.stream.end(), feed.blocks.back().begin(), feed.blocks.back().end());
        offset = end;
    }
    return feed;
}

// A quote list as a window keeps it: a row per symbol, sorted by symbol, changed under the window's own
// lock on the network thread and marked for the next repaint.
struct QuoteRow {
    std::string symbol;
    float bid = 0, ask = 0, last = 0;
    int32_t volume = 0, bookUpdates = 0;
};

class CQuoteListWindow : public CBaseDlg, public CListRowHooks {
public:
    CQuoteListWindow(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
        : CBaseDlg(session, settings, kStyleList), m_rows(*this)
    {
    }
    ~CQuoteListWindow() override
    {
        // The lock OnMessage takes, so the rows are not removed while a message is being applied
        // to one.
        std::lock_guard<std::mutex> lock(m_lock);
        m_rows.DeleteAll();
    }
    bool AcceptsMessage(int32_t type) override { return type == M_LEVEL1 || type == M_LEVEL2 || type == M_TRADE; }
    void OnMessage(const CMessage* message) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Finds or creates the row. The reference points at the row's own heap object, not into
        // the list, so a later insert that shifts the order does not move it.
        QuoteRow& row = Row(message->Symbol());
        switch (message->type) {
        case M_LEVEL1: {
            const auto* q = static_cast<const CMsgLevel1*>(message);
            row.bid = q->bidPrice;
            row.ask = q->askPrice;
            break;
        }
        case M_TRADE: {
            const auto* t = static_cast<const CMsgTrade*>(message);
            row.last = t->price;
            row.volume += t->shares;
            break;
        }
        // Of the types AcceptsMessage lets through, only Level 2 is left for this branch; it is
        // counted and its prices are not kept.
        default:
            ++row.bookUpdates;
            break;
        }
        ++delivered;
    }
    int CompareRows(void* a, void* b, int) override
    {
        return static_cast<QuoteRow*>(a)->symbol.compare(static_cast<QuoteRow*>(b)->symbol);
    }
    // The list holds the row as void*, so the cast back is needed for the symbol string's
    // destructor to run.
    void DeleteRowData(void* data) override { delete static_cast<QuoteRow*>(data); }
    int RowCount() const { return m_rows.Count(); }
    int64_t delivered = 0;

private:
    QuoteRow& Row(std::string_view symbol)
    {
        // The caller must hold m_lock: both the map and the list may change here. The map's key
        // type needs a std::string, so each lookup builds one.
        auto it = m_bySymbol.find(std::string(symbol));
        if (it == m_bySymbol.end()) {
            auto* data = new QuoteRow;
            // CompareRows reads the symbol through m_pData, so both are set before Add can compare
            // the new item with others.
            data->symbol = std::string(symbol);
            auto* item = new CListItem;
            item->m_pData = data;
            m_rows.Add(item, ListInsertRule{true, true, false, 0, DropEnd::Tail});
            it = m_bySymbol.emplace(data->symbol, item).first;
        }
        // Marked for new and existing rows alike, since the caller is about to change the row.
        it->second->m_bDirty = 1;
        return *static_cast<QuoteRow*>(it->second->m_pData);
    }

    std::mutex m_lock;
    CListRows m_rows;
    // Index into m_rows by symbol, which spares a search of the list for each message.
    std::unordered_map<std::string, CListItem*> m_bySymbol;
};

// Set by the window maker below, so the benchmark can reach the concrete type and its counters. It
// does not own the window.
CQuoteListWindow* g_window = nullptr;

// The connection's reader, delivering into the session as the server thread does.
class IngestSocket : public CWebSocket {
public:
    IngestSocket(asio::io_context& io, Client& client) : CWebSocket(io, 0x500000, 1), m_client(client) {}
    // Counts frames whether or not they are delivered, so it covers the breakdown pass as well.
    int64_t frames = 0;
    bool deliver = true;   // off: frame cutting and inflate alone, for the breakdown

protected:
    void OnSend(int) override {}
    void ProcessMessage(CMessage* message) override
    {
        ++frames;
        if (deliver)
            m_client.OnServerMessage(message, CONNECTION_DATA);
        else
            benchmark::DoNotOptimize(message->type);
    }
    void OnError(const char*, int) override {}
    void OnLog(const char*) override {}

private:
    Client& m_client;
};

double ThreadCpuSeconds()
{
    timespec t{};
    // Counts the calling thread only, so both readings of an interval must be taken on the same
    // thread, and work done on other threads is left out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall seconds; cpuSeconds gets this thread's processor time, which a loaded machine disturbs less.
double ZlibAloneSeconds(const Feed& feed, int rounds, double& cpuSeconds)
{
    const double cpuStart = ThreadCpuSeconds();
    Bytes out(0x200000);
    z_stream z{};
    // One zlib stream and one output buffer serve all blocks and rounds, so the timed loop has no
    // setup of its own.
    inflateInit(&z);
    const auto start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const Bytes& b : feed.blocks) {
            InflateBlock(z, b, out);
            benchmark::DoNotOptimize(out.data());
        }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    cpuSeconds = ThreadCpuSeconds() - cpuStart;
    inflateEnd(&z);
    return seconds;
}

void BM_IngestFullPath(benchmark::State& state)
{
    // Logged in without entitlements, as the ingest path has always been measured.
    CBenchSession session("ingest", CBenchSession::Login::Plain);
    DialogTemplate t;
    t.id = WT_LEVEL2;
    t.caption = "Ingest";
    t.rect = RECT{0, 0, 80, 40};
    RegisterDialogTemplate(t);
    // Must be registered before session.Open asks for this type, which then builds the quote list
    // window.
    RegisterWindowKind({.type = WT_LEVEL2, .className = "CQuoteListWindow"}, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int) -> CBaseDlg* {
        g_window = new CQuoteListWindow(facets, s);
        return g_window;
    });
    // Subscriptions go unanswered: only the feed below changes the cache.
    session.server.On(M_SUBSCRIBE, [](CLoopbackServer&, int, const CMessage&) {});

    const Feed feed = MakeFeed();
    {
        if (!session.Connect(nullptr, false, 5000)) {
            state.SkipWithError("no session");
            return;
        }
        Client* client = session.client.get();
        client->SetMessageLogging(true);
        for (int i = 0; i < kSymbols; ++i) {
            // Each symbol gets its data record before the window subscribes to it.
            CMsgSymbolData data(SymbolName(i).c_str());
            data.size = data.GetDataSize();
            client->OnServerMessage(&data, CONNECTION_DATA);
        }
        // Hidden, with no stored position.
        session.Open(WT_LEVEL2, [](WINDOW_SETTINGS& w) { w.windowRect = RECT{}; }, FALSE);
        CQuoteListWindow* window = g_window;
        for (int i = 0; i < kSymbols; ++i) {
            client->Subscribe(SymbolName(i), window, 0, kSubscribeLevel1);
            client->Subscribe(SymbolName(i), window, 0, kSubscribeLevel2);
        }
        // Lets the interface thread work off what opening and subscribing queued, outside the
        // timing.
        UiThread::Pump(50);

        // Needed only to construct the socket; it is not run here, as the bytes come in through
        // Feed.
        asio::io_context io;
        IngestSocket socket(io, *client);
        int64_t rounds = 0;
        double ingestSeconds = 0;
        double ingestCpu = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            const double cpuStart = ThreadCpuSeconds();
            // Hands over the stream in reads of 65,536 bytes and a shorter last one: 200,000 bytes
            // would go as three full reads and one of 3,392. The stream ends with a whole block,
            // so the next round starts on a block boundary.
            for (size_t offset = 0; offset < feed.stream.size(); offset += kReadSize)
                socket.Feed(feed.stream.data() + offset, std::min(kReadSize, feed.stream.size() - offset));
            ingestCpu += ThreadCpuSeconds() - cpuStart;
            ingestSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            ++rounds;
        }
        // Breakdown: the same bytes through the socket's reader with nothing delivered.
        socket.deliver = false;
        const double readerCpuStart = ThreadCpuSeconds();
        // As many rounds as the timed loop ran, so the processor times divide by the same frame
        // count.
        for (int64_t r = 0; r < rounds; ++r)
            for (size_t offset = 0; offset < feed.stream.size(); offset += kReadSize)
                socket.Feed(feed.stream.data() + offset, std::min(kReadSize, feed.stream.size() - offset));
        const double readerCpu = ThreadCpuSeconds() - readerCpuStart;
        double zlibCpu = 0;
        const double zlibSeconds = ZlibAloneSeconds(feed, static_cast<int>(rounds), zlibCpu);
        const double ingestRate = static_cast<double>(rounds) * kFrames / ingestSeconds;
        const double zlibRate = static_cast<double>(rounds) * kFrames / zlibSeconds;
        state.SetItemsProcessed(rounds * kFrames);
        state.counters["frames_per_s"] = ingestRate;
        state.counters["zlib_alone_frames_per_s"] = zlibRate;
        // 0.25 means the full path takes four times as long as bare inflate.
        state.counters["ratio_to_zlib"] = ingestRate / zlibRate;
        // 0.2 s of processor time for one round of 200,000 frames comes to 1,000 ns a frame.
        state.counters["cpu_ns_per_frame"] = ingestCpu * 1e9 / (static_cast<double>(rounds) * kFrames);
        state.counters["zlib_cpu_ns_per_frame"] = zlibCpu * 1e9 / (static_cast<double>(rounds) * kFrames);
        // These are times and not rates, so zlib goes on top; a higher figure is better here too.
        // 2 s against 8 s gives 0.25.
        state.counters["cpu_ratio_to_zlib"] = zlibCpu / ingestCpu;
        state.counters["reader_alone_cpu_ns_per_frame"] = readerCpu * 1e9 / (static_cast<double>(rounds) * kFrames);
        // Ingest and breakdown together: three rounds come to 1,200,000 if every frame is cut.
        state.counters["frames_cut"] = static_cast<double>(socket.frames);
        state.counters["window_rows"] = window->RowCount();
        state.counters["window_messages"] = static_cast<double>(window->delivered);
        // The window's counters are read above this, and neither the window nor the socket, which
        // refers to the client, is used afterwards.
        session.client.reset();
    }
}
BENCHMARK(BM_IngestFullPath)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
