// Applies arbitrary sequences of received market-data records to the symbol cache, as the session does
// with every frame (snapshots decoded first, updates raw), mixed with the readers the windows call and
// with clears. Symbols come from a small table so updates, waiting copies and snapshots meet.
//
// Input: steps of [op][length lo][length hi][length bytes]. op bits 0-3: what (a record type, a reader
// or a clear), bits 4-5: the symbol, bit 6: hold updates of unknown symbols (multicast) or not.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "marketdata/CStockCache.h"
#include "protocol/CMessageBuffer.h"
#include "protocol/MessageTypes.h"
#include "tests/fuzz/FuzzRecordSteps.h"

namespace {

constexpr int32_t kTypes[] = {M_SYMBOL_DATA, M_INFO, M_LEVEL1, M_LEVEL2, M_TRADE, M_LEVEL1_SUMMARY,
                              M_IMBALANCE, M_SECURITY_STATUS, M_RECOVERED_LEVEL2};
constexpr std::size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);
const char* const kSymbols[] = {"IBM", "MSFT ", "", "*"};

void Read(CStockCache& cache, const char* symbol, unsigned flags)
{
    const BOOL a = flags & 1, b = (flags >> 1) & 1;
    float bid = 0, ask = 0, price = 0;
    CMsgSymbolData copy;
    cache.GetSymbolData(symbol, copy);
    CMsgLevel1 level1;
    int volume = 0;
    CMsgTrade trade;
    cache.GetLevel1(symbol, &level1, &volume, &trade);
    CMsgLevel2 entry;
    cache.GetLevel2(symbol, "INET", &entry);
    cache.GetBestLevel2(symbol, &bid, &ask, a, b, a, b, a, b);
    cache.GetBestECNBidAsk(symbol, &bid, &ask);
    std::vector<CMsgLevel2> top;
    MMSizeFilter filter{{"ARCA", 100}};
    cache.GetTop(symbol, a, top, &price, b ? &filter : nullptr, b ? 10.0f : 0.0f, a, b, a, b, a, b);
    int bidSize = 0, askSize = 0;
    cache.GetTopSizes(symbol, &bidSize, &askSize);
    cache.GetInsidePrice(symbol, a, &price);
    cache.GetListedBestQuote(symbol, b);
    BOOL found = FALSE;
    cache.GetShavePrice(symbol, a, &price, &found, 0.01f, b, a, b, a, b);
    RecentActivity activity;
    cache.GetRecentActivity(symbol, &activity, b);
    cache.IsNasdaqListed(symbol);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static CStockCache cache;
    cache.RemoveAll();
    CMessageBuffer codec;
    std::vector<uint32_t> storage;
    ForEachRecordStep(data, size, [&](unsigned op, const uint8_t* bytes, std::size_t length) {
        const char* symbol = kSymbols[(op >> 4) & 3];
        const BOOL hold = (op >> 6) & 1;
        const unsigned what = op & 15;
        if (what < kTypeCount) {
            // A frame of the step's bytes (at least the header), symbol from the table.
            std::size_t frameBytes = 0;
            auto* frame = reinterpret_cast<char*>(
                BuildRecordFrame(storage, bytes, length, kMessageHeaderSize, kTypes[what], frameBytes));
            std::memset(frame + 12, 0, 16);
            std::memcpy(frame + 12, symbol, std::strlen(symbol));
            CMessage* message = codec.GetFromBuffer(frame, static_cast<int32_t>(frameBytes));
            if (message) {
                cache.UpdateFromMessage(message, hold);
                ReleaseDecodedMessage(message, frame);
            }
        } else if (what == 15) {
            cache.RemoveAll();
        } else {
            Read(cache, symbol, what);
        }
    });
    cache.GetSymbolCount();
    cache.GetWaitingCount();
    cache.GetErrorText();
    return 0;
}
