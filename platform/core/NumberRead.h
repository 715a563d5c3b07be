#pragma once
// Reading numbers from stored and typed text with the C library's rules - leading white space and a
// sign are accepted, reading stops at the first character that does not fit ("12abc" reads 12, "abc"
// reads 0) - but always with "." as the decimal point, whatever locale the process runs in.
// `end`, when given, receives where reading stopped (the text itself when nothing was read).

#include <cstdint>
#include <string>

double ReadDouble(const char* text, const char** end = nullptr);   // strtod
float ReadFloat(const char* text, const char** end = nullptr);     // strtof
long ReadLong(const char* text, const char** end = nullptr, int base = 10);            // strtol
unsigned long ReadULong(const char* text, const char** end = nullptr, int base = 10);  // strtoul
int64_t ReadInt64(const char* text, const char** end = nullptr, int base = 10);        // strtoll
// atoi, except that a value outside the 32-bit range is clamped instead of undefined.
int ReadInt(const char* text);

inline double ReadDouble(const std::string& text) { return ReadDouble(text.c_str()); }
inline float ReadFloat(const std::string& text) { return ReadFloat(text.c_str()); }
inline long ReadLong(const std::string& text) { return ReadLong(text.c_str()); }
inline int ReadInt(const std::string& text) { return ReadInt(text.c_str()); }

// Sets LC_NUMERIC to "C" for the process. The program calls it first thing and again right after
// the user-interface framework has set the user's locale.
void PinNumericLocale();
