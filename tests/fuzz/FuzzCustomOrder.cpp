// Parses arbitrary bytes as a custom order (type 225), then packs it and parses it again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "protocol/CMessageBuffer.h"
#include "protocol/CMsgCustomOrder.h"
#include "protocol/MessageLog.h"

// Input that Unpack refuses ends the run quietly; an accepted order is formatted as a log line,
// then must come through packing and unpacking with its dispersions unchanged byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The 1 MiB cap also keeps the frame size within int32_t for the cast below.
    if (size > (1u << 20)) return 0;
    std::vector<char> frame(data, data + size);
    CMsgCustomOrder order;
    if (!order.Unpack(frame.data(), static_cast<int32_t>(frame.size()))) return 0;

    std::string line;
    FormatMessageLogLine(static_cast<CMsgOrder*>(&order), kLogDirectionReceived, line, true);

    CMessageBuffer codec;
    int32_t packedSize = 0;
    std::unique_ptr<char[]> packed = codec.Pack(static_cast<CMsgOrder*>(&order), &packedSize);
    if (!packed || packedSize != order.GetPackedSize()) abort();
    CMsgCustomOrder back;
    if (!back.Unpack(packed.get(), packedSize)) abort();
    // Equal counts are required first, because the loop runs to back's count and indexes order's
    // list with it.
    if (back.dispersions.GetCount() != order.dispersions.GetCount()) abort();
    for (std::size_t i = 0; i < back.dispersions.GetCount(); ++i) {
        if (std::memcmp(&back.dispersions.GetAt(i), &order.dispersions.GetAt(i), sizeof(Dispersion)) != 0) abort();
    }
    return 0;
}
