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

// The largest size word a received frame of this type may carry: its record's size for the records of a
// fixed size, 0 for the types whose length varies (the two serialised records, lists, chart and news
// replies, and the records the server may lengthen), which only the stream's own frame limit bounds. A
// larger frame is a stream out of step: reading on would swallow the records behind it.
uint32_t MaximumFrameSize(int32_t type);
