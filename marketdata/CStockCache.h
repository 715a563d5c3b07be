#pragma once
// The process-wide store of the latest market data per symbol: one CMsgSymbolData per symbol, kept
// current from every received market-data message (types 100..199). Readers copy what they want into
// their own storage; nobody outside holds a record.
//
// Threads: updates come from the server thread and the multicast workers at once, readers run on the
// interface thread and the network threads. A reader of one symbol must never hold up the writers of
// the others, so the locks are split:
// - indexLock: adding a record, the creation-order list, the waiting list and clearing.
// - a shard's lock (shared_mutex, one of kShards by symbol hash): finding a record. Held only for the
//   lookup or insertion itself; nothing else is taken while it is held.
// - a record's own lock: applying a message to it and copying out of it.
// - errorLock: the last error text.
// Lock order: indexLock, then a record's lock, then a shard's lock, then errorLock. Never take
// indexLock while holding a record's lock. A caller must not hold a record's lock while calling in.
//
// Records are shared: a clear empties the index, and a record another thread is applying to or copying
// from stays alive until that thread lets it go.
//
// Each thread also keeps its own small table of the records it found lately (no lock, no shared write),
// tagged with the cache's generation; a clear changes the generation after emptying the index, so a
// thread never keeps using a record the index no longer holds. A thread's table may keep cleared
// records alive until that thread next looks the same place up, or calls ReleaseThreadLookups. The table owns what it points to, so a caller
// that looks nothing else up while it works on a record uses the table's pointer and never touches the
// record's shared count (a line other threads would then have to fetch back); a caller that looks up
// again meanwhile takes a shared owner of its own.

#include <atomic>
#include <cstdint>
#include <array>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/CCriticalSection.h"
#include "platform/core/WinTypes.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"

class CStockCache {
public:
    // Waiting copies kept per symbol that has no record yet; older copies of that symbol make room.
    static constexpr std::size_t kMaxWaitingPerSymbol = 101;
    // All waiting copies together; the oldest of all makes room.
    static constexpr std::size_t kMaxWaitingTotal = 20000;

    CStockCache();
    ~CStockCache();
    CStockCache(const CStockCache&) = delete;
    CStockCache& operator=(const CStockCache&) = delete;

    // Applies one received message. The message may be completed in place (a snapshot also takes the
    // updates that waited for it). FALSE only when the record refused the message.
    BOOL UpdateFromMessage(CMessage* message, BOOL queueIfMissing);

    // ---- copy-out readers (symbol looked up exactly as passed; a symbol without a record sets errorText) ----
    BOOL GetSymbolData(const char* symbol, CMsgSymbolData& out);
    BOOL GetLevel1(const char* symbol, CMsgLevel1* out, int* dayVolume = nullptr, CMsgTrade* lastTrade = nullptr);
    BOOL GetSymbolInfo(const char* symbol, CMsgInfo* out);
    BOOL GetRecentActivity(const char* symbol, RecentActivity* out, BOOL onlyIfChanged);
    BOOL IsNasdaqListed(const char* symbol);

    // ---- price readers ----
    // The five exclusion flags: ARCX and PSE, BATS, CIN and NSDQ, EDGA, EDGX.
    BOOL GetLevel2(const char* symbol, const char* marketMaker, CMsgLevel2* out);
    BOOL GetBestLevel2(const char* symbol, float* bid, float* ask, BOOL excludeShort, BOOL arcx, BOOL bats,
                       BOOL nsdq, BOOL edga, BOOL edgx);
    BOOL GetBestECNBidAsk(const char* symbol, float* bid, float* ask);
    // Entries at the top of one side (side nonzero: bid); copies owned by the caller.
    BOOL GetTop(const char* symbol, int side, std::vector<CMsgLevel2>& out, float* price,
                const MMSizeFilter* sizeFilter, float limit, BOOL excludeShort, BOOL arcx, BOOL bats, BOOL nsdq,
                BOOL edga, BOOL edgx);
    BOOL GetTopSizes(const char* symbol, int* bidSize, int* askSize);
    // The price a new order starts from: Level 1, else the books without the ECN aliases.
    BOOL GetInsidePrice(const char* symbol, BOOL bid, float* out);
    // 0 when nothing is known.
    float GetListedBestQuote(const char* symbol, BOOL ask);
    // One increment inside the best price of the side when INET is among the best entries.
    BOOL GetShavePrice(const char* symbol, int side, float* price, BOOL* found, float increment, BOOL arcx,
                       BOOL bats, BOOL nsdq, BOOL edga, BOOL edgx);

    // errorText read under its lock (another thread's reader may be writing it).
    std::string GetErrorText();
    std::size_t GetSymbolCount();
    std::size_t GetWaitingCount();

    // Empties the cache: every record and every waiting copy. Records in use elsewhere stay valid
    // until released; updates applied to them meanwhile are lost with them.
    void RemoveAll();

    // Lets go of the records the calling thread's lookup table keeps (of every cache). A thread that
    // cleared or dropped a cache calls it so the old records are freed now, not one by one as its
    // later lookups happen to reuse their places.
    static void ReleaseThreadLookups();

    // 1 from 09:30 until 16:00 local time, else 0; written by the session's clock.
    std::atomic<int> regularSession{1};
    // The last failure (or notice) of a reader; never cleared.
    std::string errorText;

private:
    using Record = std::shared_ptr<CMsgSymbolData>;
    static constexpr std::size_t kShards = 64;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using SymbolMap = std::unordered_map<std::string, Record, KeyHash, std::equal_to<>>;
    // A shard per cache line: lookups of different shards never write the same line.
    struct alignas(64) Shard {
        mutable std::shared_mutex lock;
        SymbolMap map;
    };

    struct WaitingMessage {
        std::string symbolField;  // the raw 16-byte symbol field up to its zero
        std::unique_ptr<char[]> bytes;
    };
    using WaitingList = std::list<WaitingMessage>;

    // A symbol as looked up: its text and, when it fits a symbol field, its bytes as two zero-padded words.
    struct Key {
        std::string_view text;
        uint64_t packed[2] = {};
        bool isPacked = false;
    };
    struct Found {
        CMsgSymbolData* record = nullptr;
        const Record* owner = nullptr;  // the shared owner this thread keeps
    };

    Shard& ShardOf(std::string_view key) { return shards[KeyHash{}(key) % kShards]; }
    static Key KeyOf(const CMessage& message);
    // Shared owners, for callers that look up again while they use the record.
    Record Find(std::string_view key);
    Record Find(const char* symbol);
    // The record, kept alive by this thread's table until this thread's next lookup: for callers that
    // look nothing else up meanwhile.
    CMsgSymbolData* FindRecord(const char* symbol);
    // The record by this thread's table, else by the index; valid until this thread's next lookup.
    Found FindForThisThread(const Key& key);
    // A reader's record; a missing one is told in errorText by `missing` (one %s: the symbol).
    CMsgSymbolData* RecordOrSay(const char* symbol, const char* missing);
    // A record's reader failed: `failed` (two %s: the symbol, the record's own error) goes to errorText.
    BOOL SayReadFailed(const char* failed, const char* symbol, const CMsgSymbolData& record);
    Record FindInIndex(std::string_view key);
    std::vector<Record> AllRecords();
    BOOL ApplyToRecord(CMsgSymbolData& record, CMessage* message);
    void ApplyLevel2Control(const CMsgLevel2& message, const std::vector<Record>* all);
    void ClearFeedAllSymbols(int32_t feed);
    void QueueWaitingMessage(const CMessage& message);
    void DropWaiting(WaitingList::iterator it);
    void ReplayWaitingMessages(CMsgSymbolData& record, CMsgSymbolData& snapshot);
    void SetErrorText(std::string text);

    std::atomic<uint64_t> generation;   // unique in the process; changes at every clear
    std::mutex indexLock;
    std::array<Shard, kShards> shards;
    std::vector<Record> symbolList;  // creation order (indexLock)
    WaitingList waitingMessages;     // oldest first (indexLock)
    std::unordered_map<std::string, std::deque<WaitingList::iterator>, KeyHash, std::equal_to<>> waitingBySymbol;
    std::mutex errorLock;
};
