#pragma once
// Counts heap allocations of the whole benchmark program (operator new is replaced in
// AllocationCounter.cpp), so a benchmark can report allocations per call.

#include <atomic>
#include <cstdint>

extern std::atomic<uint64_t> g_allocations;
