#pragma once
// Which symbols something in the session watches (a subscribed window, a price alert, a held
// position), so that the message handler can apply market data for everything else without the
// session's object lock.
//
// The promise a subscribing window relies on: its registration (Add, with the object lock held) and
// the handler's "nobody watches, apply and leave" (RunIfUnwatched) exclude each other per symbol. An
// update is therefore either in the cache before the window copies its snapshot, or it finds the
// symbol watched and goes the locked way, reaching the window after its snapshot.
//
// Sharded by symbol: feeders of different symbols never meet on one lock. A shard's lock is held for
// the check and the caller's work only; the work must not take the session's locks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

class CSymbolWatch {
public:
    enum Reason { kWindow = 0, kAlert = 1, kPosition = 2, kReasons = 3 };
    static constexpr uint32_t Mask(Reason reason) { return 1u << reason; }
    static constexpr uint32_t kAllReasons = (1u << kReasons) - 1;

    void Add(std::string_view symbol, Reason reason);
    void Remove(std::string_view symbol, Reason reason, int count = 1);
    // Forgets every watcher of one reason.
    void Clear(Reason reason);
    bool IsWatched(std::string_view symbol) const;

    // Runs work() and returns true when nothing watches the symbol for one of `reasons` (a mask of
    // Mask(reason)); false, without running it, when something does. No watcher is added for the
    // symbol while work() runs.
    template <class Work>
    bool RunIfUnwatched(std::string_view symbol, uint32_t reasons, Work&& work)
    {
        const Shard& shard = ShardOf(symbol);
        std::shared_lock guard(shard.lock);
        if (WatchedLocked(shard, symbol, reasons))
            return false;
        work();
        return true;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    struct Counts {
        int count[kReasons] = {};
    };
    // A shard per cache line: feeders of different shards never write the same line.
    struct alignas(64) Shard {
        mutable std::shared_mutex lock;
        std::unordered_map<std::string, Counts, Hash, std::equal_to<>> symbols;
    };
    static constexpr std::size_t kShards = 64;

    Shard& ShardOf(std::string_view symbol) { return shards[Hash{}(symbol) % kShards]; }
    const Shard& ShardOf(std::string_view symbol) const { return shards[Hash{}(symbol) % kShards]; }
    static bool WatchedLocked(const Shard& shard, std::string_view symbol, uint32_t reasons);

    std::array<Shard, kShards> shards;
};
