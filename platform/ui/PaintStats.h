#pragma once
// How many paint events the program's windows have handled since start: the soak benchmark reports
// repaints per second from it.

#include <cstdint>

std::uint64_t PaintEventCount();
