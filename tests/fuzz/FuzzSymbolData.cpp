// Parses arbitrary bytes as a symbol snapshot (type 102), then exercises everything a receiver does with
// a parsed record: queries, merge-copy, packing and parsing again, the log line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "protocol/CMessageBuffer.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/MessageLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // A private copy of exactly the received bytes, so that any read past them is caught.
    std::vector<char> frame(data, data + size);
    CMsgSymbolData record;
    if (!record.Unpack(frame.data(), static_cast<int32_t>(frame.size()))) return 0;

    float bid = 0, ask = 0;
    record.GetBestLevel2(&bid, &ask, nullptr, {});
    record.GetBestECNBidAsk(&bid, &ask);
    std::vector<CMsgLevel2> top;
    record.GetTop(true, top, &bid, nullptr, 0, {});
    record.GetTop(false, top, &ask, nullptr, 0, {1, 1, 1, 1, 1, 1});
    int32_t bidSize = 0, askSize = 0;
    record.GetBestTopSizes(&bidSize, &askSize);
    CMsgLevel1 inside;
    record.GetBookInside(&inside);
    CMsgLevel2 venue;
    record.GetLevel2ForMM("INET", &venue);
    std::string line;
    FormatMessageLogLine(&record, kLogDirectionReceived, line, true);

    CMsgSymbolData copy;
    copy.CopyFrom(record);
    CMessageBuffer codec;
    int32_t packedSize = 0;
    std::unique_ptr<char[]> packed = codec.Pack(&copy, &packedSize);
    if (!packed) abort();  // a parsed record always packs
    CMessage* again = codec.GetFromBuffer(packed.get(), packedSize);
    if (again == nullptr) abort();  // and what it packs always parses
    if (static_cast<CMsgSymbolData*>(again)->GetDataSize() != packedSize) abort();
    ReleaseDecodedMessage(again, packed.get());
    return 0;
}
