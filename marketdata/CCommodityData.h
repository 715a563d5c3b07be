#pragma once
// What the store knows of one commodity symbol: its name and market. It is created from the first
// commodity-data message of the symbol and keeps its constructed quote, info, trade and book, which
// no message changes; it is copied out as the commodity's identity.

#include <map>
#include <mutex>
#include <string>

#include "protocol/DataRecords.h"

class CCommodityData {
public:
    CCommodityData(const char* name, int market);
    ~CCommodityData();
    CCommodityData(const CCommodityData&) = delete;
    CCommodityData& operator=(const CCommodityData&) = delete;

    // Takes this record's lock; the source is protected by its owner.
    void CopyFrom(const CCommodityData& source);

    std::string name;
    CMsgInfo info;
    CMsgLevel1 level1;
    int volume = 0;
    CMsgTrade lastTrade;
    std::map<std::string, CMsgLevel2> level2Book;  // market-maker id to its quote

private:
    mutable std::recursive_mutex lock;
};
