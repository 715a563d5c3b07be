#pragma once
// What the trader chose in the Go Flat dialog the last time: the next flattening starts from it.

#include <string>

// Also what the Go Flat dialog returns; its defaults are the dialog's.
struct GO_FLAT_CHOICES {
    std::string basket;
    int type = 2;          // 0 long positions, 1 short positions, 2 all
    int roundLots = 1;     // 1: no rounding
    int netExposure = 0;   // 1 by net exposure, 0 by traded (absolute) position
};
