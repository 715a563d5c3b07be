/*
 * Counts, for each symbol and reason, how many times it was asked for, so that a symbol stays
 * watched until its last reason is gone. Symbols are spread over shards with a lock each; changes
 * lock a shard exclusively, while lookups share it. An entry whose counts are all zero is erased.
 */
#include "session/CSymbolWatch.h"

#include <mutex>

void CSymbolWatch::Add(std::string_view symbol, Reason reason)
{
    Shard& shard = ShardOf(symbol);
    std::unique_lock guard(shard.lock);
    auto it = shard.symbols.find(symbol);
    if (it == shard.symbols.end())
        it = shard.symbols.emplace(std::string(symbol), Counts{}).first;
    ++it->second.count[reason];
}

void CSymbolWatch::Remove(std::string_view symbol, Reason reason, int count)
{
    if (count <= 0)
        return;
    Shard& shard = ShardOf(symbol);
    std::unique_lock guard(shard.lock);
    auto it = shard.symbols.find(symbol);
    if (it == shard.symbols.end())
        return;
    int& n = it->second.count[reason];
    // Stops at zero: taking 3 from a count of 2 leaves 0, not -1, which would read as still
    // watched.
    n = n > count ? n - count : 0;
    bool any = false;
    for (int c : it->second.count)
        any = any || c != 0;
    if (!any)
        shard.symbols.erase(it);
}

void CSymbolWatch::Clear(Reason reason)
{
    // Locks one shard at a time, so an Add running alongside can survive in a shard already
    // passed.
    for (Shard& shard : shards) {
        std::unique_lock guard(shard.lock);
        for (auto it = shard.symbols.begin(); it != shard.symbols.end();) {
            it->second.count[reason] = 0;
            bool any = false;
            for (int c : it->second.count)
                any = any || c != 0;
            it = any ? std::next(it) : shard.symbols.erase(it);
        }
    }
}

bool CSymbolWatch::IsWatched(std::string_view symbol) const
{
    const Shard& shard = ShardOf(symbol);
    std::shared_lock guard(shard.lock);
    return WatchedLocked(shard, symbol, kAllReasons);
}

// The caller must hold the shard's lock, and the shard must be the symbol's own. One non-zero
// count among the reasons in the mask is enough.
bool CSymbolWatch::WatchedLocked(const Shard& shard, std::string_view symbol, uint32_t reasons)
{
    const auto it = shard.symbols.find(symbol);
    if (it == shard.symbols.end())
        return false;
    for (int r = 0; r < kReasons; ++r)
        if ((reasons & Mask(static_cast<Reason>(r))) != 0 && it->second.count[r] != 0)
            return true;
    return false;
}
