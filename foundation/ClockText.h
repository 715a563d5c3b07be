#pragma once
// The local clock text of a wire time word, as every blotter and scanner column shows it.

#include <cstdint>
#include <string>

// Local time "%H:%M:%S" of seconds since 1970; "" when the time cannot be converted.
std::string TraderClockText(int32_t seconds);
// The same for any seconds since 1970.
std::string LocalClockText(int64_t seconds);
