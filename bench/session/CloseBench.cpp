// The close of a session with the demo layout open: logged in to the loopback server running the demo
// market, one window of every kind the program builds (each on a demo symbol where it takes one), the
// market moving for the benchmark's argument in seconds (a short day and a longer one: a close that grew with
// the day would show here); then the time the session takes to close (Client::Terminate: the
// windows closed, the server thread stopped and joined, the profile saved, the workers joined, the
// stores freed). Each iteration logs in anew.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/common/CBenchSession.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "session/CMainDlg.h"
#include "session/Client.h"
#include "session/WindowKinds.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettings.h"
#include "tools/CLoopbackDemoMarket.h"
#include "windows/common/WindowTypes.h"
#include "windows/RegisterAllWindows.h"

namespace {

using Clock = std::chrono::steady_clock;

void Pump(double seconds)
{
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    UiThread::PumpUntil([&] { return Clock::now() >= until; }, static_cast<int>(seconds * 1000) + 1000);
}

void BM_CloseWithTheDemoLayoutOpen(benchmark::State& state)
{
    RegisterAllWindows();
    CScriptedAnswerer answers;   // a box a window or the close shows is answered at once
    int opened = 0;
    for (auto _ : state) {
        CLoopbackDemoMarket demo(1);
        CBenchSession session("close");
        session.messageLog = true;   // the close writes its lines, as the program's does
        // Entitled to every kind: the books of both markets, charts, options and commodities.
        session.server.SetLoginEntitlements("1122560");
        demo.Install(session.server);
        if (!session.Connect(nullptr, true)) {
            state.SkipWithError("no login");
            return;
        }
        demo.Start();
        opened = 0;
        for (uint32_t type = 1; type < 2048; ++type) {
            if (!FindWindowKind(type) || !FindWindowMaker(type) || type == CMainDlg::kWindowType)
                continue;
            const char* symbol = type == WT_NYSE_OPEN_BOOK ? "IBM" : "MSFT";
            if (session.Open(type, [symbol](WINDOW_SETTINGS& s) {
                    s.windowRect = RECT{20, 20, 620, 520};
                    SetField(s.symbol, symbol);
                }))
                ++opened;
        }
        Pump(static_cast<double>(state.range(0)));   // snapshots, histories and the market's moves arrive
        const auto start = Clock::now();
        session.client.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        demo.Stop();
        session.Stop();
    }
    state.counters["windows"] = opened;
}

}  // namespace

BENCHMARK(BM_CloseWithTheDemoLayoutOpen)->Arg(2)->Arg(30)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
