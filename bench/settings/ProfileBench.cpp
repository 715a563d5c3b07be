// Load and save of a profile with 100 window sections, the size of a busy trader's layout.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "settings/CIniStore.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"

namespace {

std::string ScratchPath(const char* name)
{
    // The process id keeps two runs at the same time off each other's files, and the name keeps
    // the benchmarks apart.
    return (std::filesystem::temp_directory_path() / ("cp-settings-bench-" + std::to_string(::getpid()) + name))
        .string();
}

void FillLayout(PROFILE_SETTINGS& settings)
{
    settings.layout.windows.resize(100);
    for (size_t i = 0; i < settings.layout.windows.size(); ++i) {
        WINDOW_SETTINGS& w = settings.layout.windows[i];
        // Ids run from 129 to 138, ten windows on each.
        w.windowId = 129 + static_cast<uint32_t>(i % 10);
        // Each window sits 10 further right and is 400 wide: window 3 gets left 30 and right 430.
        w.windowRect = {static_cast<LONG>(i * 10), 20, static_cast<LONG>(i * 10 + 400), 300};
        std::snprintf(w.symbol, sizeof w.symbol, "SYM%zu", i);
        w.symbolList = {"AAPL", "MSFT", "GOOG", "AMZN", "IBM"};
        w.columnSettings = "Symbol,60,Last,50,Bid,45,Ask,45,Volume,70;Time,40,Price,50;";
        w.font.lfHeight = -13;
        w.font.SetFaceName("Arial");
        w.sorterFilter.maxPrice = 150.5f;
    }
}

void BM_LoadProfile100Windows(benchmark::State& state)
{
    const std::string path = ScratchPath("-load.ini");
    {
        // The settings that write the file go out of scope here, so the timed loads fill a
        // separate object.
        PROFILE_SETTINGS settings;
        FillLayout(settings);
        SaveProfile(settings, path, false);
    }
    PROFILE_SETTINGS settings;
    for (auto _ : state) {
        // Loads into the same object each time, so from the second iteration on it already holds
        // 100 windows.
        LoadProfile(settings, path);
        benchmark::DoNotOptimize(settings.layout.windows.data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadProfile100Windows)->Unit(benchmark::kMillisecond);

// Writes to one path throughout, so only the first save meets no earlier file.
void BM_SaveProfile100Windows(benchmark::State& state)
{
    const std::string path = ScratchPath("-save.ini");
    PROFILE_SETTINGS settings;
    FillLayout(settings);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveProfile(settings, path, false));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveProfile100Windows)->Unit(benchmark::kMillisecond);

// The same save without the file system: building the store and its text.
void BM_ProfileText100Windows(benchmark::State& state)
{
    const std::string path = ScratchPath("-text.ini");
    PROFILE_SETTINGS settings;
    FillLayout(settings);
    // The file is only a way to get a filled store: it is written, loaded and removed before
    // timing starts.
    SaveProfile(settings, path, false);
    CIniStore store;
    store.Load(path);
    std::filesystem::remove(path);
    for (auto _ : state) {
        std::string text = store.SaveText();
        // A new store each time, so parsing starts from empty and does not merge into the last
        // result.
        CIniStore parsed;
        parsed.LoadText(text);
        benchmark::DoNotOptimize(parsed.SectionNames().size());
    }
}
BENCHMARK(BM_ProfileText100Windows)->Unit(benchmark::kMillisecond);

}  // namespace
