// Reads arbitrary bytes as a basket quantity history file; what it read, written and read again,
// must give the same quantities.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "marketdata/CBasketQtyHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::map<std::string, int32_t> first;
    CBasketQtyHistory::ParseRecords(bytes, [&first](const std::string& key, int32_t quantity) {
        if (key.size() > CBasketQtyHistory::kMaxKeyBytes)
            abort();
        first[key] = quantity;
    });
    size_t skipped = 1;
    const std::string written = CBasketQtyHistory::FormatRecords(first, &skipped);
    if (skipped != 0)
        abort();
    std::map<std::string, int32_t> second;
    if (CBasketQtyHistory::ParseRecords(written, [&second](const std::string& key, int32_t quantity) {
            second[key] = quantity;
        }) != CBasketQtyHistory::PARSE::kWhole)
        abort();
    if (first != second)
        abort();
    return 0;
}
