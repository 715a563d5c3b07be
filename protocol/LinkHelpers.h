#pragma once
// Small helpers of the server link: printf-style formatting into a string, and the smallest frame each
// message type may arrive in.

#include <cstdint>
#include <string>

// printf-style formatting; the result may be of any length.
std::string LinkFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The smallest size word a received frame of this type may carry: its fixed record, or the header for
// types of variable length. A shorter frame would be read past its end by whoever handles it.
int32_t MinimumFrameSize(int32_t type);
