/*
 * Hands out request ids; fetch_sub returns the old value, hence the extra subtraction.
 */
#include "marketdata/ChartRequestCounter.h"

#include <atomic>

int32_t NextChartRequestId()
{
    static std::atomic<int32_t> counter{-1};
    return counter.fetch_sub(1) - 1;
}
