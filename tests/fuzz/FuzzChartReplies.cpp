// Feeds arbitrary bytes to the chart data cache's two reply decoders: the chart reply (501, bars by
// count) and the time-and-sales history (506, a zlib stream of packed records). The first byte picks
// the decoder: 0 chart reply, 1 history whose records the harness compresses, 2 history as given.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "marketdata/ChartCache.h"
#include "protocol/MessageTypes.h"

namespace {

class QuietHost : public IChartCacheHost {
public:
    void SendChartMessage(MessagePtr) override {}
    void SubscribeLevel1(const std::string&) override {}
    void WriteLog(const std::string&) override {}
    std::shared_ptr<CStockCache> GetStockCache() override { return nullptr; }
    bool IsTosExcluded(std::string_view) override { return false; }
    bool IsPreMarket() override { return false; }
    bool IsAfterClose() override { return false; }
    int32_t GetTraderId() override { return 1; }
    int64_t Now() override { return 1'781'000'000; }
    void NotifyChartWindows(const CMsgChartReply&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static QuietHost host;
    ChartCache cache(host);
    const int mode = data[0] % 3;
    std::vector<char> frame(data + 1, data + size);
    if (mode == 1 && frame.size() > kChartReplyHeadSize) {
        std::vector<char> packed(compressBound(frame.size() - kChartReplyHeadSize));
        uLongf packedSize = packed.size();
        compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                 reinterpret_cast<const Bytef*>(frame.data() + kChartReplyHeadSize), frame.size() - kChartReplyHeadSize);
        frame.resize(kChartReplyHeadSize);
        frame.insert(frame.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
    }
    if (frame.size() < sizeof(CMessage))
        return 0;
    // The link cuts frames by their size word: it is the frame's length here too.
    const int32_t length = static_cast<int32_t>(frame.size());
    std::memcpy(frame.data() + 4, &length, 4);
    const int32_t type = mode == 0 ? M_CHART_REQUEST : M_TIME_SALES_HISTORY;
    std::memcpy(frame.data() + 8, &type, 4);
    auto* message = reinterpret_cast<CMessage*>(frame.data());
    if (mode == 0) {
        cache.OnMessage(message);
        if (frame.size() >= sizeof(CMsgChartRequest)) {
            CMsgChartRequest request;
            std::memcpy(static_cast<void*>(&request), frame.data(), sizeof request);
            request.word204 = static_cast<int32_t>(static_cast<uint32_t>(request.word204) % 240);
            cache.GetBars(request);
        }
    } else {
        CLabelList out;
        cache.LoadTimeSalesReply(message, out, mode == 1, true, true);
    }
    return 0;
}
