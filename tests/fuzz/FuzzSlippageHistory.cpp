// Reads arbitrary bytes as the order slippage price history file, in memory: the reader stops at a
// record boundary within the bytes, every key it gives fits the length byte, and the records it read,
// written again as the file holds them, read back to the same records and to their end. (The file
// round trip through the store is a unit test: a real file with a sync per input is too slow here.)

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "marketdata/COrderSlippagePriceHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::pair<std::string, PRICE_HISTORY>> first;
    const size_t whole = COrderSlippagePriceHistory::ReadRecords(
        data, size, [&](std::string_view key, const PRICE_HISTORY& r) {
            if (key.size() > COrderSlippagePriceHistory::kMaxKeyLength)
                abort();
            first.emplace_back(std::string(key), r);
        });
    if (whole > size)
        abort();
    std::string written;
    for (const auto& [key, record] : first) {
        written.push_back(static_cast<char>(key.size()));
        written += key;
        written.append(reinterpret_cast<const char*>(&record), sizeof(record));
    }
    if (written.size() != whole || (whole != 0 && std::memcmp(written.data(), data, whole) != 0))
        abort();
    size_t at = 0;
    const size_t again = COrderSlippagePriceHistory::ReadRecords(
        reinterpret_cast<const unsigned char*>(written.data()), written.size(),
        [&](std::string_view key, const PRICE_HISTORY& r) {
            if (at >= first.size() || key != first[at].first ||
                std::memcmp(&r, &first[at].second, sizeof(r)) != 0)
                abort();
            ++at;
        });
    if (again != written.size() || at != first.size())
        abort();
    return 0;
}
