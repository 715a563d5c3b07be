#pragma once
// One commodity row of the commodity sorter: the row map's key and the figures the quote rules keep
// between quotes. The row is renumbered under the window's lock by every add, delete, sort and move.

#include <cstdint>
#include <string>

class CCommoditySorterListItem {
public:
    CCommoditySorterListItem(std::string symbol, int gridRow) : name(std::move(symbol)), row(gridRow) {}

    std::string name;
    float bid = 0;
    float ask = 0;
    float last = 0;
    float high = 0;
    float low = 0;
    int32_t tick = 0;  // 1 up, 2 down, 0 none
    int32_t lastVolume = 0;
    float previousLast = 0;
    int row = 0;
};
