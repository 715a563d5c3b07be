#pragma once

// Everything known about one symbol: information block, Level 1, day summary, last sale, the Level 2
// books of every feed and the recent trades of every feed. The same class is wire message 102 (the
// symbol snapshot, packed and parsed by Pack/Unpack) and the live record the market-data cache keeps
// per symbol, kept current by Update.
//
// Every operation that reads or changes books, lists or embedded records takes the record's own
// (re-entrant) lock, except Pack, GetDataSize, GetBestPrice and GetLevel2ForMM, which are called on a
// record the caller already protects. CopyFrom reads its source without locking it.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/CCriticalSection.h"
#include "protocol/CMessage.h"
#include "protocol/DataRecords.h"

// Size filter of the book queries: market-maker id (exact) to minimum size; 0 leaves the id out.
struct MMIdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using MMSizeFilter = std::unordered_map<std::string, int32_t, MMIdHash, std::equal_to<>>;

// Venue exclusion switches of the book queries (nonzero excludes). They apply to market-maker books only.
struct LEVEL2_EXCLUSIONS {
    int32_t shortIds = 0;  // ids of at most 3 characters on feed 2
    int32_t arcx = 0;      // "ARCX", "PSE"
    int32_t bats = 0;      // "BATS"
    int32_t nsdq = 0;      // "CIN", "NSDQ"
    int32_t edga = 0;      // "EDGA"
    int32_t edgx = 0;      // "EDGX"
};

// The record keeps no activity history; kept for the callers that ask.
struct RecentActivity {
    int32_t quoteActivity = 0;
    int32_t tradeActivity = 0;
};

// Which books a packed snapshot carries. Every packer in the program includes everything.
struct SYMBOL_PACK_SWITCHES {
    bool books = true;
    bool arca = true;
    bool bats = true;
    bool inet = true;
    bool nyob = true;
    bool edga = true;
    bool edgx = true;
};

// Aligned to a cache line, with the fields every update touches laid out right after the header: the lock
// shares the header's line, the part of Level 1 an update writes fills the next one, and the book lists
// the third. An update then touches two or three lines of the record instead of four or five.
class alignas(64) CMsgSymbolData : public CMessage {
private:
    mutable CCriticalSection lock;

public:
    CMsgLevel1 level1;
    // Running sum of price x size of the counted trades. Double: a day's sum of a liquid symbol reaches
    // 1e10 and more, far beyond the 24 bits a float keeps exactly.
    double vwapValue = 0.0;

    // Key of a market-maker book: the 8 bytes of the id up to its terminating zero, zero-filled.
    using MMKey = uint64_t;
    using MarketMakerBook = std::unordered_map<MMKey, CMsgLevel2>;
    using OrderBook = std::unordered_map<uint32_t, CMsgLevel2>;
    using CombinedBook = std::unordered_map<float, CMsgLevel2>;
    using TradeList = std::deque<CMsgTrade>;  // newest first

    template <typename Book>
    using FeedBooks = std::vector<std::pair<int32_t, std::unique_ptr<Book>>>;

    static constexpr std::size_t kMaxTradesPerFeed = 100;
    static constexpr int32_t kFixedPackedSize = 472;
    static constexpr int32_t kEmptyPackedSize = 488;

    explicit CMsgSymbolData(const char* symbol = nullptr);
    ~CMsgSymbolData();
    CMsgSymbolData(const CMsgSymbolData&) = delete;
    CMsgSymbolData& operator=(const CMsgSymbolData&) = delete;

    // Applies one incoming message; the message may be completed in place (Level 1 fill-in, Level 2
    // unchanged fields, trade classification and VWAP). A message shorter than its record is refused.
    bool Update(CMessage* message, int* quoteActivity = nullptr, int* tradeActivity = nullptr,
                int* deleted = nullptr, int suppressActivity = 1);

    // Merge-copy (see the cpp); locks this record only.
    CMsgSymbolData& CopyFrom(const CMsgSymbolData& source);

    void ClearQuote();
    void ClearFeed(int32_t feed);
    void RemoveMarketMaker(int32_t feed, std::string_view mmid);
    void RemoveLevel2Price(int32_t feed, float price);

    // Pointers into the record, valid until it next changes: use them on a private copy.
    bool GetFeedList(std::vector<const CMsgTrade*>& out, int32_t feed);
    bool GetFeedBook(std::vector<const CMsgLevel2*>& out, int32_t feed);
    bool GetOrderBookEntry(int32_t feed, uint32_t reference, const CMsgLevel2** out);
    bool GetRecentActivity(RecentActivity* out, bool onlyIfChanged);

    // Book queries.
    bool GetBestLevel2(float* bid, float* ask, const MMSizeFilter* filter, const LEVEL2_EXCLUSIONS& exclude);
    bool GetBestECNBidAsk(float* bid, float* ask);
    bool GetTop(bool bidSide, std::vector<CMsgLevel2>& out, float* price, const MMSizeFilter* filter,
                float limitPrice, const LEVEL2_EXCLUSIONS& exclude);
    bool GetBestTopSizes(int32_t* bidSize, int32_t* askSize);
    void GetBookInside(CMsgLevel1* out);
    float GetBestPrice(int32_t feed, bool bidSide) const;
    bool GetLevel2ForMM(std::string_view name, CMsgLevel2* out) const;

    // Serialised form (type 102).
    int32_t GetDataSize(const SYMBOL_PACK_SWITCHES& switches = {}) const;
    bool Pack(char* buffer, int32_t bufferSize, int32_t* dataSize, const SYMBOL_PACK_SWITCHES& switches = {});
    bool Unpack(const char* buffer, int32_t bufferSize);

    // Read access for owners that hold the lock (or own a private copy).
    const FeedBooks<MarketMakerBook>& MarketMakerBooks() const { return marketMakerBooks; }
    const FeedBooks<OrderBook>& OrderBooks() const { return orderBooks; }
    const FeedBooks<CombinedBook>& CombinedEcnBooks() const { return combinedEcnBooks; }
    const FeedBooks<TradeList>& TradeLists() const { return tradeLists; }
    CCriticalSection& GetLock() const { return lock; }

    static MMKey MakeMMKey(std::string_view mmid);
    static std::string_view MMKeyText(const MMKey& key);

    // Called with the lock held.
    void ClearLevel2();
    void ClearTrades();
    void ListAllLevel2(std::vector<const CMsgLevel2*>& out) const;

private:
    FeedBooks<OrderBook> orderBooks;
    FeedBooks<MarketMakerBook> marketMakerBooks;
    FeedBooks<TradeList> tradeLists;
    FeedBooks<CombinedBook> combinedEcnBooks;

public:
    CMsgLevel1Summary summary;
    CMsgTrade lastTrade;
    CMsgInfo info;
    int32_t symbolCount = 0;
    std::string errorText;

private:
    void ApplyInfo(CMsgInfo& message);
    void ApplyLevel2(CMsgLevel2& entry, int* deleted);
    void ApplyMarketMakerQuote(MarketMakerBook& book, CMsgLevel2& entry, int* deleted);
    void ApplyOrderBookEntry(OrderBook& book, CMsgLevel2& entry, int* deleted);
    void AddTrade(CMsgTrade& trade, bool vwap);
    void FillFromSymbol(const char* symbol);
};
