#pragma once
// Builders of wire frames and compressed blocks for the link tests.

#include <zlib.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/CMessage.h"

namespace linktest {

using Bytes = std::vector<uint8_t>;

// A frame of the given type and total size whose body bytes count up from seed, so any cut or shift shows.
inline Bytes MakeFrame(int32_t type, uint32_t size, uint8_t seed = 0, const char* symbol = "TEST")
{
    Bytes frame(size, 0);
    int32_t words[2] = {static_cast<int32_t>(size), type};
    std::memcpy(frame.data() + 4, words, std::min<size_t>(8, size > 4 ? size - 4 : 0));
    if (size >= 28)
        std::strncpy(reinterpret_cast<char*>(frame.data() + 12), symbol, 15);
    for (uint32_t i = kMessageHeaderSize; i < size; ++i)
        frame[i] = static_cast<uint8_t>(seed + i);
    return frame;
}

// A type-118 message switching compression on or off.
inline Bytes MakeCompressionSwitch(bool on)
{
    Bytes frame = MakeFrame(M_COMPRESSION, 36);
    uint32_t word = on ? 1 : 0;
    std::memcpy(frame.data() + 32, &word, 4);
    return frame;
}

// One complete zlib stream holding the given bytes.
inline Bytes Deflate(const Bytes& plain)
{
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(size);
    compress2(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

inline void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

}  // namespace linktest
