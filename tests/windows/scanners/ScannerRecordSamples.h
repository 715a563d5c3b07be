#pragma once
// Imbalance records as the server sends them, in New York time.

#include <cstring>
#include <string>

#include "protocol/ScannerRecords.h"

namespace scannertest {

// 2008-12-31 in New York (EST, UTC-5).
constexpr int32_t kAt0930 = 1230733800;
constexpr int32_t kAt1545 = 1230756300;

// A compact basic (306) or detail (317) record; `close` goes to the header's first word.
inline CMsgImbalanceDetailRec Detail(const std::string& symbol, int32_t imbalance, int32_t volume,
                                     int32_t time = kAt0930, int32_t initial = 0, float close = 0)
{
    CMsgImbalanceDetailRec r;
    r.SetSymbol(symbol);
    r.market = 2;
    r.time = time;
    r.imbalance = imbalance;
    r.volume = volume;
    r.pairedVolume = 1000;
    r.estimatedPrice = 10.5f;
    r.currentTime = time;
    r.currentImbalance = initial;
    std::memcpy(&r.reserved, &close, sizeof close);
    return r;
}
inline CMsgImbalanceRec Basic(const std::string& symbol, int32_t imbalance, int32_t volume, int32_t time = kAt0930)
{
    CMsgImbalanceRec r;
    r.SetSymbol(symbol);
    r.market = 2;
    r.time = time;
    r.imbalance = imbalance;
    r.volume = volume;
    return r;
}

}  // namespace scannertest
