// Key stroke to command, and key stroke to trader key, per key press.
#include "hotkeys/CKeyMap.h"
#include "hotkeys/CTraderKeyIndex.h"
#include "hotkeys/KeyText.h"
#include "hotkeys/TraderKeyShortcuts.h"
#include "hotkeys/TraderKeys.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <vector>
#include <map>
#include <string>

namespace {

CKeyMap& DefaultMap()
{
    static CKeyMap map = [] {
        CKeyMap m;
        m.SetDefaultKeys(true);
        return m;
    }();
    return map;
}

// A bound key pressed with its exact flags (one lookup).
void BM_GetCommand_Exact(benchmark::State& state)
{
    const CKeyMap& map = DefaultMap();
    for (auto _ : state)
        benchmark::DoNotOptimize(map.GetCommand(0x45, 0, 129));
}
BENCHMARK(BM_GetCommand_Exact);

// Left Shift+U: no left-Shift binding, folded to the generic Shift binding (two lookups).
void BM_GetCommand_Folded(benchmark::State& state)
{
    const CKeyMap& map = DefaultMap();
    for (auto _ : state)
        benchmark::DoNotOptimize(map.GetCommand(0x16, KEYFLAG_LSHIFT, 129));
}
BENCHMARK(BM_GetCommand_Folded);

// A key nothing is bound to, in a window whose context carries no commands.
void BM_GetCommand_Unbound(benchmark::State& state)
{
    const CKeyMap& map = DefaultMap();
    for (auto _ : state)
        benchmark::DoNotOptimize(map.GetCommand(0x1E, KEYFLAG_RCTRL, 474));
}
BENCHMARK(BM_GetCommand_Unbound);

// Distinct shortcuts: every modifier prefix (generic and side) with forty keys.
std::map<std::string, std::string> MakeTraderKeys(int count)
{
    static const char* const kKeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
                                        "A",  "B",  "C",  "D",  "E",  "G",  "H",  "J",  "K",  "L",  "M",  "N",
                                        "P",  "Q",  "R",  "S",  "T",  "V",  "W",  "X",  "Z",  "NUM 1", "NUM 2",
                                        "NUM 3", "HOME", "END", "PAGE UP", "PAGE DOWN"};
    std::vector<std::uint16_t> flags;
    for (int f = 1; f < 512; ++f)
        if (*CKeyMap::GetModifierPrefix(static_cast<std::uint16_t>(f)) != '\0')
            flags.push_back(static_cast<std::uint16_t>(f));
    std::map<std::string, std::string> keys;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Key %04d", i);
        std::string shortcut = std::string(CKeyMap::GetModifierPrefix(flags[i % flags.size()])) +
                               kKeys[(i / flags.size()) % 40];
        for (char& c : shortcut)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        keys[name] = MakeTraderKeyRecord("TRADER_KEY_ARCA_LIMIT_BUY_ASK_DAY_" + std::to_string(100 + i), shortcut,
                                         "benchmark key");
    }
    return keys;
}

// The shortcut of the last key in map order: a full first walk that ends in a match.
void BM_MatchTraderKey_LastKey(benchmark::State& state)
{
    const auto keys = MakeTraderKeys(static_cast<int>(state.range(0)));
    const std::string text = SplitTraderKeyRecord(keys.rbegin()->second).shortcut;
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchTraderKey(keys, text));
}
BENCHMARK(BM_MatchTraderKey_LastKey)->Arg(10)->Arg(100)->Arg(1000);

// The common case of a hotkey that is no trader key, pressed with a side modifier: two full walks.
void BM_MatchTraderKey_NoMatch(benchmark::State& state)
{
    const auto keys = MakeTraderKeys(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchTraderKey(keys, "L SHIFT+U"));
}
BENCHMARK(BM_MatchTraderKey_NoMatch)->Arg(10)->Arg(100)->Arg(1000);

// Everything the Level 2 window does for a key press: key text, its trader-key index, then the key map.
void BM_KeyPress_ToCommand(benchmark::State& state)
{
    const auto keys = MakeTraderKeys(static_cast<int>(state.range(0)));
    const CTraderKeyIndex index(keys);
    const CKeyMap& map = DefaultMap();
    for (auto _ : state) {
        const std::string text = KeyPressText(0x16, KEYFLAG_LSHIFT);
        const TRADER_KEY_MATCH m = index.Match(text);
        benchmark::DoNotOptimize(m);
        if (!m)
            benchmark::DoNotOptimize(map.GetCommand(0x16, KEYFLAG_LSHIFT, 129));
    }
}
BENCHMARK(BM_KeyPress_ToCommand)->Arg(10)->Arg(100)->Arg(1000);

// The indexed lookup, both cases above alternating (a match on the second walk, then no match). The
// counter is the cost per press against the same work on a 10-key index measured in the same run.
double IndexedNsPerPress(const CTraderKeyIndex& index, const std::string& hit, int presses)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < presses; ++i) {
        benchmark::DoNotOptimize(index.Match(i % 2 ? std::string_view(hit) : std::string_view("L SHIFT+U")));
    }
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
           presses;
}

void BM_TraderKeyIndex_Match(benchmark::State& state)
{
    const auto keys = MakeTraderKeys(static_cast<int>(state.range(0)));
    const CTraderKeyIndex index(keys);
    const std::string hit = "L " + SplitTraderKeyRecord(keys.rbegin()->second).shortcut;
    const auto small = MakeTraderKeys(10);
    const CTraderKeyIndex smallIndex(small);
    const std::string smallHit = "L " + SplitTraderKeyRecord(small.rbegin()->second).shortcut;
    const double tenKeysNs = IndexedNsPerPress(smallIndex, smallHit, 200000);
    const auto start = std::chrono::steady_clock::now();
    int64_t presses = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.Match(presses % 2 ? std::string_view(hit) : std::string_view("L SHIFT+U")));
        ++presses;
    }
    const double ns = static_cast<double>(
                          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                              .count()) /
                      static_cast<double>(presses ? presses : 1);
    state.counters["ns_10_keys"] = tenKeysNs;
    state.counters["ratio_to_10_keys"] = ns / tenKeysNs;
}
BENCHMARK(BM_TraderKeyIndex_Match)->Arg(10)->Arg(100)->Arg(1000);

// Reading the fired key's code into order terms.
void BM_ParseTraderKeyOrder(benchmark::State& state)
{
    const std::string code = NormalizeKeyOrderText("TRADER_KEY_ARCA_LIMIT_BUY_DAY_HIDDEN_BIG_12000_CUST=0.05");
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseTraderKeyOrder(code));
}
BENCHMARK(BM_ParseTraderKeyOrder);

}  // namespace
