/*
 * Formats into a 256-byte stack buffer first and, only when the text does not fit, formats again
 * into a string sized from the first pass.
 */
#include "protocol/LinkHelpers.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>


std::string LinkFormat(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof(small), format, args);
    va_end(args);
    std::string text;
    if (n < 0) {
        va_end(copy);
        return text;
    }
    if (static_cast<size_t>(n) < sizeof(small)) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        // A 256-character result already lands here, since its zero needs a 257th byte.
        text.resize(static_cast<size_t>(n));
        std::vsnprintf(text.data(), text.size() + 1, format, copy);
    }
    va_end(copy);
    return text;
}
