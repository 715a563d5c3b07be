#pragma once
// Filter ids of market filter windows. An id names a scan at the data server and its entry in the
// settings block's filter list, so a new one must be in use by neither: one above the largest id the
// list and the open market filter windows hold.

#include <cstdint>
#include <vector>

#include "protocol/ScannerRecords.h"

int32_t NextFilterId(const std::vector<CMsgMarketFilter>& stored, const std::vector<int32_t>& open);
