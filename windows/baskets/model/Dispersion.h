#pragma once
// One time slice of a dispersion strategy: the same 16-byte layout as the entries of the custom-order
// record's list and as the rows of a strategy file.

#include <cstdint>

struct Dispersion {
    int32_t start = 0;        // seconds after midnight; 0 when the start was entered as "NOW"
    int32_t end = 0;          // seconds after midnight
    double percentage = 0;    // share of the order in this slice
};
static_assert(sizeof(Dispersion) == 16, "a dispersion row is 16 bytes on the wire and in files");
