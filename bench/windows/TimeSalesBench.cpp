// The time and sales window under a burst and under a large history reply.
//
// Burst: 20,000 trades and quotes for the shown symbol handed to the window's message entry from a
// feeder thread. Figures: the network-thread cost per message, the interface-thread cost per merged
// row (the posted rows handled and merged), and the time from the burst's last message to its row
// painted. Bare baseline of the same run: a window that copies, posts and appends the same messages
// to a vector.
// History: a 100,000-row reply unpacked, filtered and first painted, against zlib inflating the same
// block alone.
// Memory per row: the heap (all arenas) and resident memory a row costs, for a list of lines alone (as
// the window and the chart cache each keep one) and for the live window holding 250,000 or a million
// prints (its list, the list control's row states and the view's rows besides).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#include <zlib.h>

#include "bench/common/CBenchSession.h"
#include "platform/core/Paths.h"
#include "platform/ui/UiThread.h"
#include "marketdata/ChartRecords.h"
#include "protocol/ChartRecords.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "protocol/MessageTypes.h"
#include "session/Client.h"
#include "session/WindowKinds.h"
#include "windows/common/WindowTypes.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackServer.h"
#include "windows/quotes/CTimeSalesDlg.h"

void RegisterWindows_quotes();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBurst = 20000;
constexpr int kHistoryRows = 100000;
const char* const kSymbol = "MSFT";

// A logged-in session (data and chart connections) with one time and sales window on kSymbol, live.
class TimeSalesSession : public CBenchSession {
public:
    TimeSalesSession() : CBenchSession("tos")
    {
        RegisterWindows_quotes();
        Connect(nullptr, true);
        client->SetMessageLogging(false);
        window = Open<CTimeSalesDlg>(WT_TIME_SALES, [](WINDOW_SETTINGS& w) {
            w.windowRect = RECT{10, 10, 700, 900};
            SetField(w.symbol, kSymbol);
        });
        UiThread::PumpUntil([&] { return window && window->IsLive(); }, 10000);
    }

    CTimeSalesDlg* window = nullptr;
};

// The bare window: copies each message, posts it to itself and appends it to a vector.
class BareWindow : public CWnd {
public:
    static constexpr UINT kRow = WM_APP + 1;
    void OnMessage(const CMessage* message)
    {
        auto copy = std::make_unique<CMsgTrade>();
        std::memcpy(static_cast<void*>(copy.get()), message, sizeof(CMsgTrade));
        PostMessage(kRow, 0, std::move(copy));
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRow) {
            rows.push_back(*reinterpret_cast<const CMsgTrade*>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<CMsgTrade> rows;
};

std::vector<std::vector<char>> BurstMessages()
{
    std::vector<std::vector<char>> out;
    for (int i = 0; i < kBurst; ++i) {
        if (i % 2 == 0) {
            CMsgTrade t;
            t.SetSymbol(kSymbol);
            t.size = sizeof t;
            t.type = M_TRADE;
            t.market = FEED_NASDAQ;
            t.price = 10.0f + static_cast<float>(i % 50) * 0.01f;
            t.shares = 100;
            SetField(t.marketCenter, std::string_view("NAS"));
            out.emplace_back(reinterpret_cast<const char*>(&t), reinterpret_cast<const char*>(&t) + sizeof t);
        } else {
            CMsgLevel1 q;
            q.SetSymbol(kSymbol);
            q.size = sizeof q;
            q.type = M_LEVEL1;
            q.market = FEED_NASDAQ;
            q.bidPrice = 10.0f + static_cast<float>(i % 40) * 0.01f;
            q.bidSize = 500;
            q.askPrice = q.bidPrice + 0.02f;
            q.askSize = 700;
            q.askCode = 'T';
            out.emplace_back(reinterpret_cast<const char*>(&q), reinterpret_cast<const char*>(&q) + sizeof q);
        }
    }
    return out;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_TimeSalesBurst(benchmark::State& state)
{
    TimeSalesSession session;
    if (!session.window || !session.window->IsLive()) {
        state.SkipWithError("no live window");
        return;
    }
    CTimeSalesDlg* w = session.window;
    const auto messages = BurstMessages();
    BareWindow bare;
    bare.Create("", 0, RECT{0, 0, 10, 10}, nullptr, 0);
    double netNs = 0, bareNetNs = 0, uiNsPerRow = 0, bareUiNsPerRow = 0, latencyMs = 0, bareLatencyMs = 0;
    for (auto _ : state) {
        // Window: feeder thread into the message entry; the interface thread handles posts and merges.
        const size_t base = w->ShownRows().size() + w->PendingCount();
        Clock::time_point last;
        Clock::duration net{};
        std::thread feeder([&] {
            const auto t0 = Clock::now();
            for (const auto& m : messages)
                w->OnMessage(reinterpret_cast<const CMessage*>(m.data()));
            last = Clock::now();
            net = last - t0;
        });
        feeder.join();
        const auto ui0 = Clock::now();
        UiThread::PumpUntil([&] { return w->ShownRows().size() + w->PendingCount() >= base + kBurst; }, 20000);
        const auto handled = Clock::now() - ui0;
        UiThread::PumpUntil([&] { return w->PendingCount() == 0; }, 20000);
        w->List().UpdateWindow();
        latencyMs = Ms(Clock::now() - last);
        netNs = std::chrono::duration<double, std::nano>(net).count() / kBurst;
        // Interface-thread cost: the posted rows handled plus one merge of them all.
        const auto m0 = Clock::now();
        w->SendMessage(WM_TIMER, 1, 0);
        uiNsPerRow = (std::chrono::duration<double, std::nano>(handled + (Clock::now() - m0)).count()) / kBurst;

        // Bare: the same messages copied, posted and appended.
        bare.rows.clear();
        std::thread bareFeeder([&] {
            const auto t0 = Clock::now();
            for (const auto& m : messages)
                bare.OnMessage(reinterpret_cast<const CMessage*>(m.data()));
            last = Clock::now();
            net = last - t0;
        });
        bareFeeder.join();
        const auto b0 = Clock::now();
        UiThread::PumpUntil([&] { return bare.rows.size() >= static_cast<size_t>(kBurst); }, 20000);
        bareUiNsPerRow = std::chrono::duration<double, std::nano>(Clock::now() - b0).count() / kBurst;
        bareLatencyMs = Ms(Clock::now() - last);
        bareNetNs = std::chrono::duration<double, std::nano>(net).count() / kBurst;
    }
    bare.DestroyWindow();
    state.counters["net_ns_per_msg"] = netNs;
    state.counters["bare_net_ns_per_msg"] = bareNetNs;
    state.counters["ratio_net"] = bareNetNs > 0 ? netNs / bareNetNs : 0;
    state.counters["ui_ns_per_row"] = uiNsPerRow;
    state.counters["bare_ui_ns_per_row"] = bareUiNsPerRow;
    state.counters["ratio_ui"] = bareUiNsPerRow > 0 ? uiNsPerRow / bareUiNsPerRow : 0;
    state.counters["last_to_painted_ms"] = latencyMs;
    state.counters["bare_last_to_appended_ms"] = bareLatencyMs;
    state.counters["rows_shown"] = static_cast<double>(w->ShownRows().size());
}
BENCHMARK(BM_TimeSalesBurst)->Iterations(1)->Unit(benchmark::kMillisecond);

std::vector<char> HistoryReply(std::vector<char>& rowsOut)
{
    rowsOut.clear();
    for (int i = 0; i < kHistoryRows; ++i) {
        if (i % 3 == 0) {
            TOS_QUOTE_RECORD q{};
            q.time = 1000000 + i;
            q.type = 'Q';
            q.bidPrice = 10.0f;
            q.askPrice = 10.02f;
            q.bidSize = 500;
            q.askSize = 700;
            std::memcpy(q.exchange, "NAS", 3);
            rowsOut.insert(rowsOut.end(), reinterpret_cast<char*>(&q), reinterpret_cast<char*>(&q) + sizeof q);
        } else {
            TOS_TRADE_RECORD t{};
            t.time = 1000000 + i;
            t.type = 'T';
            t.price = 10.01f;
            t.size = 100;
            std::memcpy(t.exchange, i % 2 ? "NAS" : "PSE", 3);
            rowsOut.insert(rowsOut.end(), reinterpret_cast<char*>(&t), reinterpret_cast<char*>(&t) + sizeof t);
        }
    }
    uLongf size = compressBound(rowsOut.size());
    std::vector<char> packed(size);
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rowsOut.data()),
             rowsOut.size());
    packed.resize(size);
    CMsgChartReply head;
    head.SetSymbol(kSymbol);
    head.type = M_TIME_SALES_HISTORY;
    head.count = kHistoryRows;
    head.size = static_cast<int32_t>(sizeof head + packed.size());
    std::vector<char> frame(sizeof head + packed.size());
    std::memcpy(frame.data(), &head, sizeof head);
    std::memcpy(frame.data() + sizeof head, packed.data(), packed.size());
    return frame;
}

void BM_TimeSalesHistory(benchmark::State& state)
{
    TimeSalesSession session;
    if (!session.window) {
        state.SkipWithError("no window");
        return;
    }
    CTimeSalesDlg* w = session.window;
    std::vector<char> rows;
    std::vector<char> reply = HistoryReply(rows);
    double windowMs = 0, inflateMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w->SendMessage(WM_TOS_HISTORY, 0, reinterpret_cast<LPARAM>(&reply));
        w->List().UpdateWindow();
        windowMs = Ms(Clock::now() - t0);

        std::vector<char> out(rows.size());
        uLongf outSize = out.size();
        const auto z0 = Clock::now();
        uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                   reinterpret_cast<const Bytef*>(reply.data() + sizeof(CMsgChartReply)),
                   reply.size() - sizeof(CMsgChartReply));
        inflateMs = Ms(Clock::now() - z0);
    }
    state.counters["unpack_filter_paint_ms"] = windowMs;
    state.counters["bare_inflate_ms"] = inflateMs;
    state.counters["ratio"] = inflateMs > 0 ? windowMs / inflateMs : 0;
    state.counters["rows_shown"] = static_cast<double>(w->ShownRows().size());
}
BENCHMARK(BM_TimeSalesHistory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Heap bytes in use (every arena) and resident bytes of the process.
uint64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

uint64_t Resident()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

void BM_TimeSalesMemoryPerRow(benchmark::State& state)
{
    const auto rows = static_cast<size_t>(state.range(0));
    double listHeap = 0, windowHeap = 0, windowResident = 0;
    size_t shown = 0;
    for (auto _ : state) {
        // The list alone, newest first as the window merges its rows.
        {
            malloc_trim(0);
            const uint64_t heap0 = HeapInUse();
            CLabelList lines;
            CLabelItem line;
            line.kind = 1;
            for (size_t i = 0; i < rows; ++i) {
                line.time = static_cast<int32_t>(i);
                lines.push_front(line);
            }
            listHeap = static_cast<double>(HeapInUse() - heap0) / static_cast<double>(rows);
        }
        // The live window: prints fed from a network thread in bursts, each merged before the next.
        TimeSalesSession session;
        if (!session.window || !session.window->IsLive()) {
            state.SkipWithError("no live window");
            return;
        }
        CTimeSalesDlg* w = session.window;
        UiThread::PumpUntil([&] { return false; }, 200);
        malloc_trim(0);
        const uint64_t heap0 = HeapInUse(), resident0 = Resident();
        CMsgTrade t;
        t.SetSymbol(kSymbol);
        t.size = sizeof t;
        t.type = M_TRADE;
        t.market = FEED_NASDAQ;
        t.shares = 100;
        SetField(t.marketCenter, std::string_view("NAS"));
        for (size_t sent = 0; sent < rows;) {
            const size_t burst = std::min<size_t>(kBurst, rows - sent);
            std::thread feeder([&] {
                for (size_t i = 0; i < burst; ++i) {
                    t.price = 10.0f + static_cast<float>((sent + i) % 50) * 0.01f;
                    w->OnMessage(&t);
                }
            });
            feeder.join();
            sent += burst;
            // Rows the window's rules drop never show: wait for the burst to be handled and merged.
            const size_t before = w->ShownRows().size();
            UiThread::PumpUntil([&] { return w->ShownRows().size() > before && w->PendingCount() == 0; }, 60000);
        }
        w->List().UpdateWindow();
        shown = w->ShownRows().size();
        windowHeap = static_cast<double>(HeapInUse() - heap0) / static_cast<double>(std::max<size_t>(shown, 1));
        windowResident = static_cast<double>(Resident() - resident0) / static_cast<double>(std::max<size_t>(shown, 1));
    }
    state.counters["line_bytes"] = sizeof(CLabelItem);
    state.counters["list_heap_bytes_per_row"] = listHeap;
    state.counters["window_heap_bytes_per_row"] = windowHeap;
    state.counters["window_resident_bytes_per_row"] = windowResident;
    state.counters["rows_shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_TimeSalesMemoryPerRow)->Arg(250000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
