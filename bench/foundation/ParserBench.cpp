#include <benchmark/benchmark.h>

#include <string>

#include "foundation/CParser.h"

namespace {

// A column-settings style line: 24 comma-separated fields of typical lengths.
const std::string kLine =
    "Symbol,60,Bid,55,Ask,55,Last,55,Change,60,Volume,70,High,55,Low,55,Open,55,Close,55,Exchange,40,Time,70";

void BM_ParserField(benchmark::State& state)
{
    int64_t fields = 0;
    for (auto _ : state) {
        CParser parser(kLine.c_str(), 1);
        while (const char* field = parser.NextToken(",")) {
            benchmark::DoNotOptimize(field);
            ++fields;
        }
    }
    state.SetItemsProcessed(fields);
    // Shown with its unit, e.g. "7.1ns" per field.
    state.counters["time/field"] =
        benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParserField);

}  // namespace
