#pragma once
// What the trader chose in the Go Flat dialog the last time: the next flattening starts from it.

#include <cstdint>
#include <string>

struct GO_FLAT_CHOICES {
    std::string basket;
    int32_t type = 0;       // 0 long positions, 1 short positions, 2 all
    int32_t roundLot = 1;   // 1: no rounding
    int32_t net = 0;        // 1 by net exposure, 0 by traded (absolute) position
};
