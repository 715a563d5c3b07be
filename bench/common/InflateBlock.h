#pragma once
// zlib alone, the bare baseline of the frame readers: one compressed block inflated into a buffer.

#include <zlib.h>

#include <cstdint>
#include <vector>

// Inflates `block` into `out` (large enough for it) and resets the stream for the next block.
inline void InflateBlock(z_stream& z, const std::vector<uint8_t>& block, std::vector<uint8_t>& out)
{
    z.next_in = const_cast<Bytef*>(block.data());
    z.avail_in = static_cast<uInt>(block.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_FINISH);
    inflateReset(&z);
}
