#pragma once
// Small text helpers of the server link: printf-style formatting into a string, and the name of a socket
// error code for log lines.

#include <string>

// printf-style formatting; the result may be of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The name of a system socket error code ("ECONNREFUSED"), or its number as text when it has no name.
const char* SocketErrorName(int code);
