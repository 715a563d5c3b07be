/*
 * Reads numbers by passing the text to the C library's *_l functions with a private "C" locale, so
 * the process locale cannot change the decimal point. Each reader hands its conversion to
 * ReadWith, which deals with null text and the end pointer.
 */
#include "platform/core/NumberRead.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

// A "C" locale object of our own: the *_l functions use it whatever the process locale is.
locale_t CLocale()
{
    // Created on the first call and kept for the rest of the run; initialisation of a local static
    // is thread-safe.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

template <class F>
auto ReadWith(const char* text, const char** end, F convert) -> decltype(convert(text, nullptr))
{
    // Null text reads as 0, and end then receives null too.
    if (!text) {
        if (end)
            *end = text;
        return 0;
    }
    char* stop = nullptr;
    auto value = convert(text, &stop);
    if (end)
        *end = stop;
    return value;
}

}  // namespace

double ReadDouble(const char* text, const char** end)
{
    return ReadWith(text, end, [](const char* t, char** e) { return strtod_l(t, e, CLocale()); });
}

float ReadFloat(const char* text, const char** end)
{
    return ReadWith(text, end, [](const char* t, char** e) { return strtof_l(t, e, CLocale()); });
}

long ReadLong(const char* text, const char** end, int base)
{
    return ReadWith(text, end, [base](const char* t, char** e) { return strtol_l(t, e, base, CLocale()); });
}

unsigned long ReadULong(const char* text, const char** end, int base)
{
    return ReadWith(text, end, [base](const char* t, char** e) { return strtoul_l(t, e, base, CLocale()); });
}

int64_t ReadInt64(const char* text, const char** end, int base)
{
    return ReadWith(text, end, [base](const char* t, char** e) {
        return static_cast<int64_t>(strtoll_l(t, e, base, CLocale()));
    });
}

int ReadInt(const char* text)
{
    // Where long has 64 bits, "3000000000" arrives intact and is clamped to 2147483647 below.
    long v = ReadLong(text);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

void PinNumericLocale()
{
    // This changes the whole process, so call it while no other thread is using locale-dependent
    // functions.
    std::setlocale(LC_NUMERIC, "C");
}
