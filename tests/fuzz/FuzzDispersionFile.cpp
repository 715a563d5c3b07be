// Reads arbitrary bytes as a dispersion strategy file. Whatever was read is written and read again: the
// second read must be whole and give the same version, flag and rows (bit for bit).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "windows/baskets/model/CDispersionRows.h"
#include "windows/baskets/model/DispersionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const DISPERSION_READ read = ParseDispersionFile(bytes);
    // Every row read took 16 bytes of the input.
    if (read.file.rows.size() * sizeof(Dispersion) > size)
        abort();
    if (read.complete && (!read.hasVersion || !read.hasFlag))
        abort();
    CDispersionRows rows;
    for (const Dispersion& d : read.file.rows)
        rows.Add(d);
    if (rows.Count() > CDispersionRows::kMaxRows)
        abort();
    for (size_t i = 1; i < rows.Count(); ++i)
        if (rows.Rows()[i - 1].start >= rows.Rows()[i].start)
            abort();

    const DISPERSION_READ again = ParseDispersionFile(FormatDispersionFile(read.file));
    if (!again.complete || again.file.version != read.file.version || again.file.flag != read.file.flag ||
        again.file.rows.size() != read.file.rows.size())
        abort();
    for (size_t i = 0; i < read.file.rows.size(); ++i)
        if (std::memcmp(&again.file.rows[i], &read.file.rows[i], sizeof(Dispersion)) != 0)
            abort();
    return 0;
}
