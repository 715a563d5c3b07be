#pragma once
// What the record-feeding harnesses share: the input as steps of [op][length lo][length hi][length bytes]
// (the length cut to what is left, a tail shorter than a step's head ignored), and a received frame
// built from a step's bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Calls step(op, bytes, length) for each step of the input, in order.
template <class Step>
void ForEachRecordStep(const uint8_t* data, std::size_t size, Step step)
{
    while (size >= 3) {
        const unsigned op = data[0];
        std::size_t length = data[1] | (static_cast<std::size_t>(data[2]) << 8);
        data += 3;
        size -= 3;
        length = std::min(length, size);
        step(op, data, length);
        data += length;
        size -= length;
    }
}

// A frame of exactly the step's bytes (at least `minimum`, zeros after them) in word-aligned storage, as
// the socket hands frames over, with the size word (offset 4) and the type (offset 8) as the cutter and
// the server set them. Returns the frame; `bytes` is its size.
inline uint8_t* BuildRecordFrame(std::vector<uint32_t>& storage, const uint8_t* data, std::size_t length,
                                 std::size_t minimum, int32_t type, std::size_t& bytes)
{
    bytes = std::max(length, minimum);
    storage.assign((bytes + 3) / 4, 0);
    auto* frame = reinterpret_cast<uint8_t*>(storage.data());
    std::memcpy(frame, data, length);
    const int32_t sizeWord = static_cast<int32_t>(bytes);
    std::memcpy(frame + 4, &sizeWord, 4);
    std::memcpy(frame + 8, &type, 4);
    return frame;
}
