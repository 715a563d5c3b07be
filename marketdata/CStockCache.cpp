/*
 * Routes incoming market-data messages to per-symbol records and copies values back out for
 * readers. A message's symbol field becomes a key, which is looked up in the calling thread's
 * table, then in a hashed shard, and the record found takes the message. When there is no record,
 * a snapshot creates one, while other updates can wait in a bounded list that the snapshot later
 * replays oldest first. Readers take the same lookup path, lock the record, copy out, and leave a
 * text behind when something fails. Clearing changes the generation number, which makes what the
 * threads' tables remember stale.
 */
#include "marketdata/CStockCache.h"

#include <strings.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "protocol/NameTables.h"
#include "protocol/SymbolText.h"

namespace {

// The result is a view into the message's own symbol field, so it must not outlive the message. A
// field of blanks alone gives an empty view.
std::string_view TrimmedSymbol(const CMessage& message)
{
    std::string_view s = FieldText(message.symbol);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    // A longer text is cut to 511 characters plus the terminator, so a long symbol or record error
    // shortens the message instead of overrunning the buffer.
    char buf[512];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

// Bytes of the record a waiting copy must hold: only the types a symbol record applies are worth
// holding (the rest leave a record unchanged), and each is copied by its fixed record size.
std::size_t WaitingRecordSize(int32_t type)
{
    // Zero means the type is not held. QueueWaitingMessage relies on that to turn such messages
    // away before it allocates anything.
    switch (type) {
    case M_INFO: return sizeof(CMsgInfo);
    case M_LEVEL1: return sizeof(CMsgLevel1);
    case M_LEVEL2: return sizeof(CMsgLevel2);
    case M_TRADE: return sizeof(CMsgTrade);
    default: return 0;
    }
}

// Generations are unique in the process, so an entry of a thread's table never passes for one of a later
// cache built at the same address.
std::atomic<uint64_t> g_nextGeneration{1};

uint64_t NextGeneration()
{
    // Relaxed order is enough because only the uniqueness of the number matters here. Counting
    // starts at 1, so a zeroed slot, whose generation is 0, matches no cache.
    return g_nextGeneration.fetch_add(1, std::memory_order_relaxed);
}

// A thread's table of found records: pairs of slots chosen by the symbol's 16 bytes, one pair per cache
// line, so a lookup reads one line. The slots hold plain pointers; the shared owners that keep the records
// alive sit in a parallel array that only an insertion touches.
constexpr std::size_t kLookupPairs = 2048;

// A slot counts only if its generation equals the cache's current one; until then its record
// pointer may be dangling or belong to another cache and must not be followed.
struct LookupSlot {
    uint64_t key[2];
    uint64_t generation;
    CMsgSymbolData* record;
};
struct alignas(64) LookupPair {
    LookupSlot slot[2] = {};
};
// Two slots of 32 bytes fill the line exactly. Another field in LookupSlot would break the
// one-line lookup, and this check stops the build.
static_assert(sizeof(LookupPair) == 64);

struct LookupTable {
    std::unique_ptr<LookupPair[]> pairs = std::make_unique<LookupPair[]>(kLookupPairs);
    // Slot s of pair p has its owner at index p * 2 + s. The two arrays must change together, or a
    // slot would point to a record that nothing keeps alive.
    std::unique_ptr<std::shared_ptr<CMsgSymbolData>[]> owners =
        std::make_unique<std::shared_ptr<CMsgSymbolData>[]>(kLookupPairs * 2);
    std::shared_ptr<CMsgSymbolData> unpacked;  // the last key too long for a slot
};

std::size_t PairOf(const uint64_t (&packed)[2])
{
    uint64_t h = packed[0] * 0x9E3779B97F4A7C15ull ^ packed[1] * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
    // The shift keeps the top 11 bits, 0 to 2047, which already matches kLookupPairs; the
    // remainder keeps the index in range should that constant shrink. A larger table would also
    // need a smaller shift to use its added pairs.
    return static_cast<std::size_t>(h * 0x9E3779B97F4A7C15ull >> 53) % kLookupPairs;
}

// Nonzero where a byte of v is zero; the lowest set bit marks the first zero byte exactly.
constexpr uint64_t ZeroBytes(uint64_t v)
{
    // Bits above the lowest one can be false: a zero byte borrows from the next, so a byte of 1
    // right after a zero is flagged too. Callers must therefore count from the low end.
    return (v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull;
}

uint64_t LowBytes(uint64_t v, std::size_t n)
{
    // A shift by 64 bits is undefined, so n of 8 or more returns the word whole. For n = 3 the
    // mask is 0xFFFFFF, and for n = 0 the result is 0.
    return n >= 8 ? v : v & ((uint64_t{1} << (8 * n)) - 1);
}

}  // namespace

// The symbol field read as two words: its text ends at the first zero byte (or fills the field). When the
// text has no blank at either end it is the key as it stands, and the words (cut at that zero) are the
// packed key, with no scan and no copy; anything else goes the long way.
inline CStockCache::Key CStockCache::KeyOf(const CMessage& message)
{
    static_assert(std::endian::native == std::endian::little, "the packed key is the field's bytes in order");
    Key key;
    uint64_t words[2];
    std::memcpy(words, message.symbol, sizeof words);
    // Sixteen stands when neither word has a zero byte. For the text "A" the lowest flag is bit 15
    // of the first word, and 15 / 8 gives a length of 1.
    std::size_t n = 16;
    if (const uint64_t zero = ZeroBytes(words[0]))
        n = static_cast<std::size_t>(std::countr_zero(zero)) / 8;
    else if (const uint64_t zero = ZeroBytes(words[1]))
        n = 8 + static_cast<std::size_t>(std::countr_zero(zero)) / 8;
    const char* text = message.symbol;
    // The test for n keeps text[n - 1] inside the field when the text is empty.
    if (n != 0 && text[0] != ' ' && text[n - 1] != ' ') {
        key.text = std::string_view(text, n);
        // Bytes after the terminating zero may hold leftovers. Masking them off gives equal texts
        // equal words, which the slot comparison depends on.
        key.packed[0] = LowBytes(words[0], n);
        // Up to 8 characters the second word must be zero; without that case n - 8 would wrap
        // around to a huge length and let leftovers through.
        key.packed[1] = n <= 8 ? 0 : LowBytes(words[1], n - 8);
        key.isPacked = true;
        return key;
    }
    key.text = TrimmedSymbol(message);
    key.isPacked = PackSymbolKey(key.text, key.packed);
    return key;
}

namespace {

const char* Text(const std::string& s)
{
    return s.c_str();
}

}  // namespace

CStockCache::CStockCache() : generation(NextGeneration())
{
    // Each shard starts with at least 30017 / 64 = 469 buckets, so roughly 30,000 evenly spread
    // symbols fit before a shard has to rehash under its exclusive lock.
    for (Shard& shard : shards)
        shard.map.rehash(30017 / kShards);
}

CStockCache::~CStockCache()
{
    RemoveAll();
}

void CStockCache::RemoveAll()
{
    // Held to the end, so no record can be created between the clearing of one shard and the next,
    // or between the shards and the lists.
    std::lock_guard guard(indexLock);
    for (Shard& shard : shards) {
        std::unique_lock shardGuard(shard.lock);
        shard.map.clear();
    }
    symbolList.clear();
    // This map holds iterators into waitingMessages, so the two must be emptied under the same
    // lock.
    waitingBySymbol.clear();
    waitingMessages.clear();
    // After the index is empty: a thread that still sees the old generation found its records before.
    generation.store(NextGeneration(), std::memory_order_release);
}

CStockCache::Record CStockCache::Find(std::string_view key)
{
    Key packed;
    packed.text = key;
    packed.isPacked = PackSymbolKey(key, packed.packed);
    const Found found = FindForThisThread(packed);
    // Copying the owner adds a reference, so the record survives even if a later lookup on this
    // thread pushes it out of the table.
    return found.owner ? *found.owner : nullptr;
}

CMsgSymbolData* CStockCache::FindRecord(const char* symbol)
{
    if (!symbol)
        return nullptr;
    Key key;
    key.text = symbol;
    key.isPacked = PackSymbolKey(key.text, key.packed);
    return FindForThisThread(key).record;
}

namespace {

LookupTable& ThreadLookups()
{
    // One table serves every cache the thread uses and is built at the thread's first lookup. The
    // slots alone take 2048 * 64 bytes, or 128 KB, per thread.
    thread_local LookupTable table;
    return table;
}

}  // namespace

void CStockCache::ReleaseThreadLookups()
{
    LookupTable& table = ThreadLookups();
    // Zeroed slots have generation 0 and can no longer match, so no pointer is followed once its
    // owner has been let go below.
    for (std::size_t i = 0; i < kLookupPairs; ++i)
        table.pairs[i] = LookupPair{};
    for (std::size_t i = 0; i < kLookupPairs * 2; ++i)
        table.owners[i].reset();
    table.unpacked.reset();
}

CStockCache::Found CStockCache::FindForThisThread(const Key& key)
{
    LookupTable& table = ThreadLookups();
    if (!key.isPacked) {
        // A key that cannot be packed goes to the index at every lookup. This single place keeps
        // the result alive, so the next such lookup on the thread replaces it.
        table.unpacked = FindInIndex(key.text);
        return {table.unpacked.get(), table.unpacked ? &table.unpacked : nullptr};
    }
    // Read before the index: a clear that empties the index after this still finds the slot stale.
    const uint64_t current = generation.load(std::memory_order_acquire);
    const std::size_t pairIndex = PairOf(key.packed);
    LookupSlot* const pair = table.pairs[pairIndex].slot;
    std::shared_ptr<CMsgSymbolData>* const owners = &table.owners[pairIndex * 2];
    // A hit takes no lock and does not reorder the pair, so the pair is ordered by insertion and
    // not by last use.
    for (int i = 0; i < 2; ++i) {
        const LookupSlot& slot = pair[i];
        if (slot.generation == current && slot.key[0] == key.packed[0] && slot.key[1] == key.packed[1])
            return {slot.record, &owners[i]};
    }
    // A symbol that is not found is not remembered, so a record created later is seen at the next
    // lookup.
    Record found = FindInIndex(key.text);
    if (!found)
        return {};
    // The newer entry goes first; the older one makes room.
    if (pair[0].generation == current) {
        // With A and B in the pair, a lookup of C leaves C and A, and B's owner is released. If
        // the first slot is stale it is simply overwritten and the second stays as it is.
        pair[1] = pair[0];
        owners[1] = std::move(owners[0]);
    }
    // The slot carries the generation read before the index was searched. If a clear ran in
    // between, the entry is already stale and the next lookup asks the index again.
    pair[0] = LookupSlot{{key.packed[0], key.packed[1]}, current, found.get()};
    owners[0] = std::move(found);
    return {pair[0].record, &owners[0]};
}

CStockCache::Record CStockCache::FindInIndex(std::string_view key)
{
    Shard& shard = ShardOf(key);
    std::shared_lock guard(shard.lock);
    // KeyHash is transparent, so the search takes the view directly and builds no string.
    const auto it = shard.map.find(key);
    // The shared pointer is copied before the guard lets go, so a clear right afterwards cannot
    // free the record under the caller.
    return it == shard.map.end() ? nullptr : it->second;
}

CStockCache::Record CStockCache::Find(const char* symbol)
{
    return symbol ? Find(std::string_view(symbol)) : nullptr;
}

std::vector<CStockCache::Record> CStockCache::AllRecords()
{
    // Callers get a copy of the list and work on the records without indexLock, which keeps the
    // lock order. std::mutex is not recursive, so calling this with indexLock held would deadlock.
    std::lock_guard guard(indexLock);
    return symbolList;
}

BOOL CStockCache::ApplyToRecord(CMsgSymbolData& record, CMessage* message)
{
    int quoteActivity = 0;
    int tradeActivity = 0;
    return record.Update(message, &quoteActivity, &tradeActivity, nullptr, regularSession.load()) ? TRUE : FALSE;
}

BOOL CStockCache::UpdateFromMessage(CMessage* message, BOOL queueIfMissing)
{
    // Ignored input returns TRUE, because FALSE is reserved for a record that refused its message.
    if (!message || message->type < 100 || message->type > 199)
        return TRUE;

    // The size is checked before the cast, so the fields of CMsgLevel2 are read only from a
    // message that claims to hold them all.
    if (message->type == M_LEVEL2 && message->size >= static_cast<int32_t>(sizeof(CMsgLevel2))) {
        const auto& level2 = *static_cast<const CMsgLevel2*>(message);
        if (level2.symbol[0] == '\0') {
            ClearFeedAllSymbols(level2.market);
            return TRUE;
        }
        // A control code acts first, and the message then goes on through the ordinary update
        // below as well. This must come before indexLock is taken, since a '*' removal takes that
        // lock itself.
        ApplyLevel2Control(level2, nullptr);
    }

    // The common case: the record exists and only its own lock is needed.
    const Key found = KeyOf(*message);
    if (CMsgSymbolData* record = FindForThisThread(found).record)
        return ApplyToRecord(*record, message);
    const std::string_view key = found.text;

    // Missing: deciding to wait or to create happens under indexLock, which every creation holds.
    std::unique_lock guard(indexLock);
    // Another thread may have created the record since the first search. Without this second look
    // two records could be made for one symbol.
    if (Record record = FindInIndex(key)) {
        // Let go before applying, so that a slow update of one record does not hold up creations
        // elsewhere.
        guard.unlock();
        return ApplyToRecord(*record, message);
    }
    // Only a symbol snapshot creates a record. Other types wait or are dropped, and both outcomes
    // return TRUE.
    if (message->type != M_SYMBOL_DATA) {
        if (queueIfMissing)
            QueueWaitingMessage(*message);
        return TRUE;
    }
    // The new record takes the snapshot and the updates that waited for it before any other thread
    // can find it: a later update of the symbol waits on indexLock and lands after them.
    auto record = std::make_shared<CMsgSymbolData>(std::string(key).c_str());
    const BOOL applied = ApplyToRecord(*record, message);
    if (applied && queueIfMissing)
        ReplayWaitingMessages(*record, *static_cast<CMsgSymbolData*>(message));
    // The list takes its own reference here, before the pointer is moved into the shard's map
    // below.
    symbolList.push_back(record);
    {
        Shard& shard = ShardOf(key);
        std::unique_lock shardGuard(shard.lock);
        shard.map.emplace(std::string(key), std::move(record));
    }
    return applied;
}

void CStockCache::ApplyLevel2Control(const CMsgLevel2& message, const std::vector<Record>* all)
{
    const int32_t feed = message.market;
    // The code travels in the reference field: -2 clears a feed, -3 removes a market maker and -4
    // removes one price. Other values mean an ordinary quote.
    const int32_t code = static_cast<int32_t>(message.reference);
    if (code != -2 && code != -3 && code != -4)
        return;
    if (code == -3 && message.symbol[0] == '*') {
        // A replay runs with indexLock held and passes its list in, because AllRecords would try
        // to take that lock again. With no list given, a copy is fetched.
        const std::vector<Record> records = all ? std::vector<Record>() : AllRecords();
        for (const Record& record : all ? *all : records)
            record->RemoveMarketMaker(feed, message.MMID());
        return;
    }
    const Record record = Find(TrimmedSymbol(message));
    if (!record)
        return;
    if (code == -2)
        record->ClearFeed(feed);
    else if (code == -3)
        record->RemoveMarketMaker(feed, message.MMID());
    else
        record->RemoveLevel2Price(feed, message.askPrice);
}

void CStockCache::ClearFeedAllSymbols(int32_t feed)
{
    // This works on a copy of the list, so a record created during the loop is not cleared by it.
    for (const Record& record : AllRecords())
        record->ClearFeed(feed);
}

void CStockCache::QueueWaitingMessage(const CMessage& message)
{
    // Must be called with indexLock held, as the list and the map change together.
    const std::size_t bytes = WaitingRecordSize(message.type);
    // A message whose stated size is below its record size is dropped, as the copy below would
    // read past its end.
    if (bytes == 0 || message.size < static_cast<int32_t>(bytes))
        return;

    WaitingMessage copy;
    copy.symbolField.assign(FieldText(message.symbol));
    copy.bytes = std::make_unique<char[]>(bytes);
    std::memcpy(copy.bytes.get(), &message, bytes);
    // The entry is looked up before the copy is moved away, because its symbolField is the map
    // key. Adding other symbols does not invalidate this reference.
    auto& mine = waitingBySymbol[copy.symbolField];
    waitingMessages.push_back(std::move(copy));
    // List iterators stay valid while other copies are added or erased, which is what lets the
    // deque store them.
    mine.push_back(std::prev(waitingMessages.end()));

    // Orphans of one symbol must not crowd out every other symbol: each symbol keeps its newest copies,
    // and the whole list stays bounded.
    if (mine.size() > kMaxWaitingPerSymbol)
        DropWaiting(mine.front());
    // Both containers are in arrival order, so the front of the whole list is also the oldest of
    // its symbol, as DropWaiting requires.
    if (waitingMessages.size() > kMaxWaitingTotal)
        DropWaiting(waitingMessages.begin());
}

// Removes one copy that is the oldest of its symbol.
void CStockCache::DropWaiting(WaitingList::iterator it)
{
    // The iterator is passed by value on purpose: a caller may hand in the deque's front element,
    // which pop_front destroys before the list entry is erased.
    const auto bySymbol = waitingBySymbol.find(it->symbolField);
    bySymbol->second.pop_front();
    // Empty entries are removed, so the map holds only symbols that still have copies waiting.
    if (bySymbol->second.empty())
        waitingBySymbol.erase(bySymbol);
    waitingMessages.erase(it);
}

// indexLock held; the record is not yet in the index.
void CStockCache::ReplayWaitingMessages(CMsgSymbolData& record, CMsgSymbolData& snapshot)
{
    const auto bySymbol = waitingBySymbol.find(FieldText(snapshot.symbol));
    if (bySymbol == waitingBySymbol.end())
        return;
    // The copies are taken out of the map first, so the entry can go at once and the loop then
    // erases from the list alone, oldest first.
    const std::deque<WaitingList::iterator> held = std::move(bySymbol->second);
    waitingBySymbol.erase(bySymbol);
    for (const auto it : held) {
        auto* copy = reinterpret_cast<CMessage*>(it->bytes.get());
        if (copy->type == M_LEVEL2) {
            const auto& level2 = *static_cast<const CMsgLevel2*>(copy);
            const int32_t code = static_cast<int32_t>(level2.reference);
            // The record is not in the index yet: its own control codes apply to it here.
            if (code == -3 && level2.symbol[0] == '*')
                ApplyLevel2Control(level2, &symbolList);
            if (code == -2)
                record.ClearFeed(level2.market);
            else if (code == -3)
                record.RemoveMarketMaker(level2.market, level2.MMID());
            else if (code == -4)
                record.RemoveLevel2Price(level2.market, level2.askPrice);
        }
        // As in UpdateFromMessage, a control message is applied as an ordinary update too. The
        // result is not checked, so a refused copy does not stop the rest.
        ApplyToRecord(record, copy);
        // The snapshot handed on to the windows carries the held updates too.
        snapshot.Update(copy, nullptr, nullptr, nullptr, 1);
        // This frees the bytes that copy and level2 refer to, so it has to be the last step of the
        // round.
        waitingMessages.erase(it);
    }
}

void CStockCache::SetErrorText(std::string text)
{
    std::lock_guard guard(errorLock);
    errorText = std::move(text);
}

CMsgSymbolData* CStockCache::RecordOrSay(const char* symbol, const char* missing)
{
    CMsgSymbolData* const record = symbol ? FindRecord(symbol) : nullptr;
    // A null symbol returns null and leaves errorText as it was.
    if (!record && symbol)
        SetErrorText(Format(missing, symbol));
    return record;
}

BOOL CStockCache::SayReadFailed(const char* failed, const char* symbol, const CMsgSymbolData& record)
{
    // Callers hold the record's lock here, which covers the read of its errorText; errorLock comes
    // after it in the lock order.
    SetErrorText(Format(failed, symbol, Text(record.errorText)));
    return FALSE;
}

BOOL CStockCache::GetSymbolData(const char* symbol, CMsgSymbolData& out)
{
    if (!symbol || !*symbol)
        return FALSE;
    CMsgSymbolData* const record = RecordOrSay(symbol, "Can't find %s in symbol map");
    if (!record)
        return FALSE;
    // The lookup is over before the lock is taken, and nothing else is looked up until the return,
    // so the table's plain pointer stays good.
    std::lock_guard recordGuard(record->GetLock());
    out.CopyFrom(*record);
    return TRUE;
}

BOOL CStockCache::GetLevel1(const char* symbol, CMsgLevel1* out, int* dayVolume, CMsgTrade* lastTrade)
{
    CMsgSymbolData* const record = RecordOrSay(symbol, "Can't find %s in symbol map");
    if (!record)
        return FALSE;
    std::lock_guard recordGuard(record->GetLock());
    if (out)
        *out = record->level1;
    if (dayVolume)
        *dayVolume = static_cast<int>(record->summary.volume);
    if (lastTrade)
        *lastTrade = record->lastTrade;
    return TRUE;
}

BOOL CStockCache::GetSymbolInfo(const char* symbol, CMsgInfo* out)
{
    CMsgSymbolData* const record = RecordOrSay(symbol, "Can't find %s in symbol map");
    if (!record)
        return FALSE;
    std::lock_guard recordGuard(record->GetLock());
    if (out)
        *out = record->info;
    return TRUE;
}

BOOL CStockCache::GetRecentActivity(const char* symbol, RecentActivity* out, BOOL onlyIfChanged)
{
    CMsgSymbolData* const record = RecordOrSay(symbol, "Can't find %s in symbol map");
    if (!record)
        return FALSE;
    std::lock_guard recordGuard(record->GetLock());
    return record->GetRecentActivity(out, onlyIfChanged) ? TRUE : FALSE;
}

BOOL CStockCache::IsNasdaqListed(const char* symbol)
{
    if (!symbol || !*symbol)
        return FALSE;
    // FindRecord is used instead of RecordOrSay, so asking about an unknown symbol leaves no error
    // text.
    CMsgSymbolData* const record = FindRecord(symbol);
    if (!record)
        return FALSE;
    std::lock_guard recordGuard(record->GetLock());
    return record->info.codes[0] == 1;
}

BOOL CStockCache::GetLevel2(const char* symbol, const char* marketMaker, CMsgLevel2* out)
{
    CMsgSymbolData* const record = RecordOrSay(symbol, "Can't find %s");
    if (!record)
        return FALSE;
    std::lock_guard recordGuard(record->GetLock());
    // A null market maker is treated as an empty name, which also keeps the %s in the error text
    // valid.
    const char* mm = marketMaker ? marketMaker : "";
    if (!record->GetLevel2ForMM(mm, out)) {
        SetErrorText(Format("Can't get level 2 for stock '%s' and market maker '%s': %s", symbol, mm,
                            Text(record->errorText)));
        return FALSE;
    }
    return TRUE;
}

BOOL CStockCache::GetBestLevel2(const char* symbol, float* bid, float* ask, BOOL excludeShort, BOOL arcx, BOOL bats,
                                BOOL nsdq, BOOL edga, BOOL edgx)
{
    CMsgSymbolData* const record = RecordOrSay(symbol, "Can't find %s");
    if (!record)
        return FALSE;
    std::lock_guard recordGuard(record->GetLock());
    // The flags are matched by position and share one type, so swapping two of them would still
    // compile; keep this order in step with LEVEL2_EXCLUSIONS.
    const LEVEL2_EXCLUSIONS exclude{excludeShort, arcx, bats, nsdq, edga, edgx};
    if (!record->GetBestLevel2(bid, ask, nullptr, exclude)) {
        return SayReadFailed("Can't get best level 2 from stock '%s' data: %s", symbol, *record);
    }
    return TRUE;
}

BOOL CStockCache::GetBestECNBidAsk(const char* symbol, float* bid, float* ask)
{
    CMsgSymbolData* const record = RecordOrSay(symbol, "GetBestECNBidAsk - Can't find %s");
    if (!record)
        return FALSE;
    std::lock_guard recordGuard(record->GetLock());
    if (!record->GetBestECNBidAsk(bid, ask)) {
        return SayReadFailed("Can't get best ECN level 2 from stock '%s' data: %s", symbol, *record);
    }
    return TRUE;
}

BOOL CStockCache::GetTop(const char* symbol, int side, std::vector<CMsgLevel2>& out, float* price,
                         const MMSizeFilter* sizeFilter, float limit, BOOL excludeShort, BOOL arcx, BOOL bats,
                         BOOL nsdq, BOOL edga, BOOL edgx)
{
    CMsgSymbolData* const record = RecordOrSay(symbol, "Can't find stock '%s'");
    if (!record)
        return FALSE;
    std::lock_guard recordGuard(record->GetLock());
    const LEVEL2_EXCLUSIONS exclude{excludeShort, arcx, bats, nsdq, edga, edgx};
    if (!record->GetTop(side != 0, out, price, sizeFilter, limit, exclude)) {
        return SayReadFailed("Can't get top for stock '%s': %s", symbol, *record);
    }
    return TRUE;
}

BOOL CStockCache::GetTopSizes(const char* symbol, int* bidSize, int* askSize)
{
    CMsgSymbolData* const record = RecordOrSay(symbol, "Can't find stock '%s'");
    if (!record)
        return FALSE;
    std::lock_guard recordGuard(record->GetLock());
    // Reading into locals lets either output be null and leaves the caller's values alone on
    // failure.
    int32_t bid = 0;
    int32_t ask = 0;
    if (!record->GetBestTopSizes(&bid, &ask)) {
        return SayReadFailed("Can't get top sizes for '%s': %s", symbol, *record);
    }
    if (bidSize)
        *bidSize = bid;
    if (askSize)
        *askSize = ask;
    return TRUE;
}

BOOL CStockCache::GetInsidePrice(const char* symbol, BOOL bid, float* out)
{
    if (!symbol)
        return FALSE;
    // One record lock across both reads, so they see one state.
    const Record held = Find(symbol);
    std::unique_lock<CCriticalSection> heldGuard;
    // GetLevel1 and GetBestLevel2 lock the same record again on this thread, so the lock must be
    // re-entrant.
    if (held)
        heldGuard = std::unique_lock<CCriticalSection>(held->GetLock());
    CMsgLevel1 level1;
    float price = 0.0f;
    if (GetLevel1(symbol, &level1))
        price = bid ? level1.bidPrice : level1.askPrice;
    // Zero stands for no price. A Level 1 bid of 0 with a best book bid of 10.25 gives 10.25; if
    // the book has nothing either, the call fails and out is untouched.
    if (price == 0.0f) {
        float bestBid = 0.0f;
        float bestAsk = 0.0f;
        if (!GetBestLevel2(symbol, &bestBid, &bestAsk, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE))
            return FALSE;
        price = bid ? bestBid : bestAsk;
        if (price == 0.0f)
            return FALSE;
    }
    if (out)
        *out = price;
    return TRUE;
}

float CStockCache::GetListedBestQuote(const char* symbol, BOOL ask)
{
    if (!symbol || !*symbol)
        return 0.0f;
    const Record record = Find(symbol);
    if (!record)
        return 0.0f;
    std::lock_guard recordGuard(record->GetLock());

    float result = 0.0f;
    const float level1Price = ask ? record->level1.askPrice : record->level1.bidPrice;
    if (IsNasdaqSymbol(symbol)) {
        result = level1Price;
    } else {
        static const char* const kListedMarketMakers[] = {"PSE", "CIN", "PHL", "CHI", "NYS", "AMX", "BOS", "NAQS"};
        // Zero means nothing kept yet, so the first positive quote is always taken. Asks of 10.05,
        // 0 and 10.02 end with 10.02, and for bids the highest wins.
        float kept = 0.0f;
        for (const char* mm : kListedMarketMakers) {
            CMsgLevel2 quote;
            quote.bidPrice = quote.askPrice = 0.0f;
            quote.bidSize = quote.askSize = 0;
            // A market maker without a quote is skipped, though GetLevel2 still leaves its text in
            // errorText.
            if (!GetLevel2(symbol, mm, &quote))
                continue;
            const float value = ask ? quote.askPrice : quote.bidPrice;
            if (value <= 0.0f)
                continue;
            if (kept == 0.0f || (ask ? value < kept : value > kept))
                kept = value;
        }
        result = kept != 0.0f ? kept : level1Price;
    }
    if (result != 0.0f)
        return result;

    float bestBid = 0.0f;
    float bestAsk = 0.0f;
    // The last resort, reached when neither the market makers nor Level 1 gave a price.
    if (GetBestECNBidAsk(symbol, &bestBid, &bestAsk))
        return ask ? bestAsk : bestBid;
    return 0.0f;
}

BOOL CStockCache::GetShavePrice(const char* symbol, int side, float* price, BOOL* found, float increment, BOOL arcx,
                                BOOL bats, BOOL nsdq, BOOL edga, BOOL edgx)
{
    static const MMSizeFilter kInetFilter = {{"INET", 100}};
    if (!symbol)
        return FALSE;
    const Record held = Find(symbol);
    std::unique_lock<CCriticalSection> heldGuard;
    if (held)
        heldGuard = std::unique_lock<CCriticalSection>(held->GetLock());
    float best = 0.0f;
    std::vector<CMsgLevel2> top;
    if (!GetTop(symbol, side, top, &best, &kInetFilter, 0.0f, FALSE, arcx, bats, nsdq, edga, edgx)) {
        // Replaces the more general text that GetTop has just set.
        SetErrorText(Format(" Empty %s list for %s", side ? "Bid" : "Ask", symbol));
        return FALSE;
    }
    // Points into top, which must not change while this is in use.
    const CMsgLevel2* inet = nullptr;
    for (const auto& entry : top)
        if (entry.market == 31 || strncasecmp(entry.mmid, "INET", 4) == 0) {
            inet = &entry;
            break;
        }
    if (!inet) {
        // Without an INET entry the call still succeeds, and price receives the best price
        // unshaved.
        if (found)
            *found = FALSE;
    } else {
        if (found)
            *found = TRUE;
        const std::string mm(inet->MMID());
        // Written on success too, so a text in errorText does not by itself mean that a call
        // failed.
        SetErrorText(Format("GetShavePrice() : Found INET @ %f  - bid price=%f, ask price=%f, MM = %s, feed = %s",
                            static_cast<double>(best), static_cast<double>(inet->bidPrice),
                            static_cast<double>(inet->askPrice), mm.c_str(), GetFeedName(inet->market)));
        const float step = increment == 0.0f ? 0.01f : increment;
        // With the default step of 0.01, a best bid of 10.00 becomes 10.01 and a best ask of 10.05
        // becomes 10.04.
        best = side ? best + step : best - step;
    }
    if (price)
        *price = best;
    return TRUE;
}

std::string CStockCache::GetErrorText()
{
    std::lock_guard guard(errorLock);
    return errorText;
}

std::size_t CStockCache::GetSymbolCount()
{
    std::lock_guard guard(indexLock);
    return symbolList.size();
}

std::size_t CStockCache::GetWaitingCount()
{
    std::lock_guard guard(indexLock);
    return waitingMessages.size();
}
