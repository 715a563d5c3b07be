#pragma once
// Small helpers of the server link: printf-style formatting into a string.

#include <cstdint>
#include <string>

// printf-style formatting; the result may be of any length.
std::string LinkFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
