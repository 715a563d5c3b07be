#include "marketdata/ChartRecords.h"

#include <atomic>

#include "platform/core/CClock.h"

namespace {

int64_t LocalClock() { return CClock::Now(); }

std::atomic<ChartClockFn> g_chartClock{&LocalClock};

}  // namespace

void SetChartClock(ChartClockFn clock) { g_chartClock.store(clock ? clock : &LocalClock); }

int64_t ChartNow() { return g_chartClock.load()(); }

DBAR::DBAR() : time(static_cast<int32_t>(ChartNow())) {}
