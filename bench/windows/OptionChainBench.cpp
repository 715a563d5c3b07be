// The option chain: building a 1,000-option chain from one reply (read, order, rows, the interface
// thread's part and the first paint of the grid) in each order, against a bare baseline in the same
// run: std::sort of the same series keys as plain text plus the same cell texts written into a bare
// CGridModel. Live: 50,000 option Level 1 updates into the open chain, cost per update against a
// bare grid cell write of the same text.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/grid/CGridModel.h"
#include "protocol/DataRecords.h"
#include "session/Client.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackOptionDesk.h"
#include "windows/quotes/COptionChain.h"
#include "windows/quotes/model/OptionChainText.h"

void RegisterWindows_quotes();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each benchmark function builds its own session: a private folder tree, a saved profile and a
// Client, all torn down again when the function returns.
class ChainSession {
public:
    // The process id in the folder name keeps two bench processes running at once out of each
    // other's files. Anything left under the same name is removed before the tree is created.
    ChainSession() : m_root(fs::temp_directory_path() / ("chain_bench_" + std::to_string(::getpid())))
    {
        EnsureUiApplication();
        RegisterWindows_quotes();
        fs::remove_all(m_root);
        fs::create_directories(m_root / "program");
        SetProgramFolder((m_root / "program").string() + "/");
        SetDataRoot(m_root.string());
        PROFILE_SETTINGS s;
        s.logDirectory = "C:\\Logs";
        s.basketDirectory = "C:\\Baskets";
        s.profileDirectory = "C:\\Profiles";
        SaveProfile(s, (m_root / "program" / "Profile.ini").string(), false);
        client = std::make_unique<Client>(nullptr);
        client->Init();
        client->SetMessageLogging(false);
    }
    // The client goes first, while the program folder and data root are still set and the files
    // still exist. Only then are the paths cleared and the tree deleted.
    ~ChainSession()
    {
        client.reset();
        SetProgramFolder(std::string());
        SetDataRoot(std::string());
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the process.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    // Opens the chain window for "XYZ" and returns it, or null when no window of that type is
    // found. The order travels in two flags: 1 sets hasArca, 2 sets hasBats, and 0 leaves both
    // clear. The client must still be alive while the pointer is used.
    COptionChain* Open(int order)
    {
        WINDOW_SETTINGS s;
        s.windowId = WT_OPTION_CHAIN;
        s.windowRect = RECT{10, 10, 810, 610};
        SetField(s.symbol, "XYZ");
        s.hasArca = order == 1;
        s.hasBats = order == 2;
        client->CreateDialog(s, TRUE);
        UiThread::PumpUntil([] { return false; }, 50);   // the load the window posts at start
        return dynamic_cast<COptionChain*>(client->FindLastDialog(WT_OPTION_CHAIN));
    }
    std::unique_ptr<Client> client;

private:
    fs::path m_root;
};

// 1,000 options: 500 series of two roots, twelve months, two years and eleven strikes from 5 to 30
// (some with a half), calls and puts, in an order the server might use (neither by month nor by strike).
std::vector<std::string> ThousandOptions()
{
    std::vector<std::string> out;
    for (int n = 0; n < 500; ++n) {
        // Each n gives a different i from 0 to 499, and the divisors below split i so that no two
        // values give the same series. For n = 1, i is 419: root XYZ, month 6, year 10, strike 5 +
        // 8 * 2.5 = 25, so the texts are "XYZ C0610 25" and "XYZ P0610 25".
        const int i = (n * 7919) % 500;   // a fixed shuffle: 7919 and 500 share no factor
        const char* root = i % 2 ? "XYZ" : "XYQ";
        const int month = 1 + (i / 2) % 12;
        const int year = 9 + (i / 24) % 2;
        const double strike = 5 + (i / 48) * 2.5;
        char text[32];
        for (char side : {'C', 'P'}) {
            // Multiples of 2.5 are exact in a double, so this comparison reliably tells 10 from
            // 7.5. Whole strikes are written without a decimal point.
            if (strike == static_cast<int>(strike))
                std::snprintf(text, sizeof(text), "%s %c%02d%02d %d", root, side, month, year,
                              static_cast<int>(strike));
            else
                std::snprintf(text, sizeof(text), "%s %c%02d%02d %.1f", root, side, month, year, strike);
            out.push_back(text);
        }
    }
    return out;
}

void BM_OptionChainBuild(benchmark::State& state)
{
    ChainSession session;
    COptionChain* w = session.Open(static_cast<int>(state.range(0)));
    if (!w) {
        state.SkipWithError("no option chain");
        return;
    }
    const std::vector<std::string> options = ThousandOptions();
    const std::vector<uint8_t> frame = CLoopbackOptionDesk::ChainFrame("XYZ", options);
    // One key per series for the baseline, in order of first appearance. The linear search is slow
    // but runs before any timing starts.
    std::vector<std::string> keys;
    for (const std::string& o : options) {
        const std::string key = SeriesKey(o);
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
    double chainNs = 0, bareNs = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w->OnMessage(reinterpret_cast<const CMessage*>(frame.data()));
        // The condition is never true, so the pump ends on its limit. It sits inside the timed
        // span so that the interface thread's share of the build is counted.
        UiThread::PumpUntil([] { return false; }, 0);
        // Reading a pixel brings the painted grid into the measurement, and DoNotOptimize keeps
        // the compiler from dropping the read.
        benchmark::DoNotOptimize(w->Grid().RenderedPixel(5, 5));
        const auto t1 = Clock::now();
        // A fresh copy each round, so that the sort never starts from already sorted keys. The
        // copy counts towards the baseline time.
        std::vector<std::string> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        CGridModel bare;
        bare.SetColumnCount(9);
        bare.SetFixedRowCount(1);
        bare.SetRowCount(static_cast<int>(sorted.size()) + 1);
        for (size_t r = 0; r < sorted.size(); ++r)
            bare.SetItemText(static_cast<int>(r) + 1, 4, SeriesText(sorted[r]));
        benchmark::DoNotOptimize(bare.GetItemText(1, 4));
        const auto t2 = Clock::now();
        // The two halves are summed by hand because the framework's own time for an iteration
        // covers both together.
        chainNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++rounds;
    }
    const double chainMs = chainNs / static_cast<double>(rounds) / 1e6;
    const double bareMs = bareNs / static_cast<double>(rounds) / 1e6;
    state.counters["rows"] = w->Grid().GetRowCount() - 1;
    state.counters["build_ms"] = chainMs;
    state.counters["bare_sort_and_write_ms"] = bareMs;
    state.counters["ratio_vs_bare"] = bareMs > 0 ? chainMs / bareMs : 0;
}
BENCHMARK(BM_OptionChainBuild)->Arg(0)->Arg(1)->Arg(2)->ArgName("order")->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_OptionChainLevel1(benchmark::State& state)
{
    ChainSession session;
    COptionChain* w = session.Open(0);
    if (!w) {
        state.SkipWithError("no option chain");
        return;
    }
    const std::vector<std::string> options = ThousandOptions();
    const std::vector<uint8_t> frame = CLoopbackOptionDesk::ChainFrame("XYZ", options);
    w->OnMessage(reinterpret_cast<const CMessage*>(frame.data()));
    UiThread::PumpUntil([] { return false; }, 0);
    // A chain without its 500 series (1,000 options, a call and a put each) would make the update
    // figures meaningless, so the run stops here.
    if (w->GetSeriesCount() != options.size() / 2) {
        state.SkipWithError("the chain was not built");
        return;
    }
    constexpr int kUpdates = 50000;
    // The messages and their symbols are prepared once. The timed loop changes only the prices.
    std::vector<CMsgLevel1> quotes(options.size());
    for (size_t i = 0; i < options.size(); ++i) {
        quotes[i].SetSymbol(options[i]);
        quotes[i].bidSize = 100;
        quotes[i].askSize = 200;
    }
    CGridModel bare;
    bare.SetColumnCount(9);
    bare.SetRowCount(static_cast<int>(options.size()) / 2 + 1);
    double chainNs = 0, bareNs = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kUpdates; ++i) {
            // The 1,000 options take turns, so each receives 50 of the 50,000 updates in a round.
            // Bids run from 1.00 to 1.99: i = 250 gives 1.50 bid and about 1.55 ask.
            CMsgLevel1& q = quotes[static_cast<size_t>(i) % quotes.size()];
            q.bidPrice = 1.0f + static_cast<float>(i % 100) * 0.01f;
            q.askPrice = q.bidPrice + 0.05f;
            w->OnMessage(&q);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kUpdates; ++i) {
            const float bid = 1.0f + static_cast<float>(i % 100) * 0.01f;
            // Writes cycle through rows 1 to 500 and all nine columns, leaving the fixed row 0
            // alone: i = 1234 lands in row 235, column 1. Formatting the price is part of the
            // baseline cost.
            bare.SetItemText(1 + (i % (bare.GetRowCount() - 1)), i % 9, OptionPriceText(bid, 2));
        }
        const auto t2 = Clock::now();
        chainNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++rounds;
        // Work still waiting for the interface thread is drained after the last clock reading, so
        // it enters neither figure and does not pile up into the next round.
        UiThread::PumpUntil([] { return false; }, 0);
    }
    // Nanoseconds per single update: three rounds divide the total by 150,000.
    const double perUpdate = chainNs / static_cast<double>(rounds * kUpdates);
    const double perBare = bareNs / static_cast<double>(rounds * kUpdates);
    state.counters["level1_ns"] = perUpdate;
    state.counters["bare_cell_write_ns"] = perBare;
    state.counters["ratio_vs_bare"] = perBare > 0 ? perUpdate / perBare : 0;
}
BENCHMARK(BM_OptionChainLevel1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
