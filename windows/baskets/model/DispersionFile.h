#pragma once
// The strategy file (".aso"): the version text with its archive length prefix, the int32 row count, the
// int32 "Use time based dispersion" flag and the 16-byte rows, all little-endian.
//
// Length prefix: one byte n when n < 255; else 0xFF and a 16-bit n when n < 0xFFFE; else 0xFF, 0xFFFF and
// a 32-bit n. The reader also takes the wide form (0xFF, 0xFFFE, then a prefix as above counting 16-bit
// characters and that many UTF-16 characters); the writer never makes it.
//
// The reader trusts no count: a length or a row count larger than the bytes present reads what is
// there and reports the file as cut.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "windows/baskets/model/Dispersion.h"

inline constexpr const char* kAsoVersion = "<<ASO Version><0.1>>";
// The folder of the strategy files, in stored form.
inline constexpr const char* kAsoFolder = "c:\\Corvantis\\";

struct DISPERSION_FILE {
    std::string version = kAsoVersion;
    int32_t flag = 1;
    std::vector<Dispersion> rows;
};

struct DISPERSION_READ {
    bool complete = false;     // every count was met by the bytes present
    bool hasVersion = false;   // the version text was read
    bool hasFlag = false;      // the count and the flag were read
    DISPERSION_FILE file;      // rows: those read in full, in file order
};

std::string FormatDispersionFile(const DISPERSION_FILE& file);
DISPERSION_READ ParseDispersionFile(std::string_view bytes);

// Whether what was read is a strategy: the version text of a strategy file, its count and flag, and
// rows that are time slices of a day (times within 24 hours, each share above 0 and all of them at
// most 100). A file of any other kind read this way gives a version of its first bytes and rows of
// whatever follows: it never replaces the trader's rows. A strategy cut short still is one (its end is
// reported on its own).
bool IsStrategyRead(const DISPERSION_READ& read);

// The length prefix of a single-byte text of n bytes.
std::string DispersionLengthPrefix(uint32_t n);

// A strategy name names a file of the folder: not empty, no folder separator, no "..".
bool IsStrategyNameSafe(const std::string& name);
// The stored path of a strategy: the folder, "\", the name and ".aso".
std::string StrategyStoredPath(const std::string& name);
