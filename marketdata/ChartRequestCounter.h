#pragma once
// The process-wide number of chart and time-and-sales requests: every chart window and time and sales
// window takes the next one for each request it builds. It starts at -1 and counts down atomically, so
// the first request carries -2, the next -3, and so on.

#include <cstdint>

int32_t NextChartRequestId();
