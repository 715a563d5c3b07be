/*
 * Times writes to one log shared by one or four threads. The library calls OpenLog and CloseLog
 * once around each run, not once per thread, so the threads can share g_log without creating it
 * themselves.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/CLog.h"
#include "platform/core/Paths.h"

namespace {

CLog* g_log = nullptr;
std::string g_dir;

void OpenLog(const benchmark::State&)
{
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/cp-bench-log-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    g_dir = pattern;
    SetDataRoot(g_dir);
    g_log = new CLog();
    g_log->SetKeepDays(0);
    if (!g_log->Open("C:\\Logs", "CorvantisPro", 1, "log"))
        std::abort();
}

void CloseLog(const benchmark::State&)
{
    // The log is destroyed before its folder is removed and the data root reset.
    delete g_log;
    g_log = nullptr;
    std::filesystem::remove_all(g_dir);
    SetDataRoot("");
}

// A message-log line of typical length, written with its time stamp and flushed, as the session does.
void BM_LogLines(benchmark::State& state)
{
    const std::string line =
        "<-- Order: MSFT BUY 100 at 412.3400 LIMIT DAY ARCA Account 12345678 Tag 093005123BMSFT";
    for (auto _ : state)
        benchmark::DoNotOptimize(g_log->Write(line));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLines)->Setup(OpenLog)->Teardown(CloseLog)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
