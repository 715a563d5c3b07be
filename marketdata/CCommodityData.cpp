/*
 * Builds a commodity record whose three message fields share one symbol and market, and copies one
 * record into another; a null name becomes an empty string.
 */
#include "marketdata/CCommodityData.h"

#include <cstring>

CCommodityData::CCommodityData(const char* name, int market) : name(name ? name : "")
{
    // Symbol fields: the name cut to 15 characters, trimmed and upper-cased (SetSymbol).
    info.SetSymbol(this->name);
    info.market = market;
    level1.SetSymbol(this->name);
    level1.market = market;
    lastTrade.SetSymbol(this->name);
    lastTrade.market = market;
    lastTrade.time = 0;
}

CCommodityData::~CCommodityData()
{
    std::lock_guard guard(lock);
    level2Book.clear();
}

void CCommodityData::CopyFrom(const CCommodityData& source)
{
    if (&source == this)
        return;
    // One record's lock is taken, never two, so copies in opposite directions cannot deadlock.
    std::lock_guard guard(lock);
    name = source.name;
    for (const auto& [mm, entry] : source.level2Book)
        level2Book[mm] = entry;
    level1 = source.level1;
    info = source.info;
    lastTrade = source.lastTrade;
    volume = source.volume;
}
