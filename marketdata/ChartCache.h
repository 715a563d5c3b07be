#pragma once

// The session's store of chart data, per symbol: the bar histories the chart server sent (one-minute
// intraday bars, daily, weekly and monthly bars), the one-minute bar being built from live trades, the
// recent trade ticks and the time-and-sales lists of the current and of earlier days.
//
// The session creates one at connect and drops it at disconnect; it feeds OnMessage on the network
// thread (symbol data, Level 1, trades, chart replies) while a chart or time and sales window is open.
// The chart window and the time and sales window query it on the interface thread.
//
// Locks: one re-entrant lock guards everything. Lock order: the cache's lock, then the market-data
// cache's lock; never the session's object lock while holding the cache's lock (the network thread
// holds the object lock when it feeds the cache). Chart windows are told of a reply after the lock is
// released. Queries hand out copies: nobody keeps a pointer into the cache.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <zlib.h>

#include "marketdata/ChartRecords.h"
#include "marketdata/IChartCacheHost.h"
#include "platform/core/CCriticalSection.h"
#include "protocol/ChartRecords.h"
#include "protocol/ServiceRecords.h"

struct CMsgTrade;
struct CMsgLevel1;

// The kind of a chart request.
enum CHART_KIND : int32_t {
    CHART_INTRADAY = 1,   // kept as one-minute bars; the request's interval is minutes per shown bar
    CHART_DAILY = 2,
    CHART_WEEKLY = 3,
    CHART_MONTHLY = 4,
    CHART_TICKS = 5,
};

class ChartCache {
public:
    static constexpr int64_t kDayStartOffset = 6 * 3600;
    static constexpr int64_t kDayEndOffset = 20 * 3600;
    static constexpr size_t kMinTickCount = 50;
    static constexpr size_t kInflateBufferSize = 4194304;
    static constexpr size_t kInflateFirstSize = 16384;
    // More than this many days in one time-and-sales map: one is dropped before another is added.
    static constexpr size_t kMaxTimeSalesDays = 5;

    explicit ChartCache(IChartCacheHost& host);
    ~ChartCache();
    ChartCache(const ChartCache&) = delete;
    ChartCache& operator=(const ChartCache&) = delete;

    // Deletes every bar history, tick list and current bar (the time-and-sales store and the last
    // request stay).
    void Clear();
    // The intraday range asked last is asked again when wanted: after a lost connection its answer may
    // never have come, and the bars held miss the outage.
    void ForgetLastRequest();
    // Drops the held time-and-sales lines of the current day (earlier days stay): after a lost connection
    // they miss the trades of the outage, so the day is asked of the server again.
    void ForgetCurrentDaySales();
    // The session stops feeding the cache when the last chart and time and sales window closes, and
    // feeds it again when one opens. What the cache built from the feed (bars, the live bar, ticks,
    // today's time and sales) misses the unfed spell, so the first feed after one drops it: the windows'
    // next queries ask the server again, and the live bar left part-way through a minute never becomes
    // a whole minute of the history.
    void FeedStopped();
    void FeedResumed();
    // When the feed stopped (server time), 0 while the cache is fed.
    int64_t UnfedSince();
    // Network thread: 108 trade, 104 Level 1, 102 symbol data, 501 chart reply; the frame's size word
    // is the frame's length. Live prices are rounded to cents in the record itself.
    void OnMessage(CMessage* message);

    // ---- ticks ----
    // Kind 5 only: the symbol's ticks, oldest first, reloaded from the market-data cache first when
    // fewer than kMinTickCount are held.
    void GetTicks(const CMsgChartRequest& request, std::vector<DTICK>& out);
    // Rebuilds the symbol's ticks from the market-data cache; false (and a Level 1 subscription) when
    // that cache does not hold the symbol.
    bool LoadTicks(const std::string& symbol);

    // ---- chart history ----
    // Asks the chart server for the symbol's one-minute bars of the last days (and today).
    void SendIntraDayRequest(const std::string& symbol, int days);
    // True when the cache covers the request; otherwise sends it and returns false.
    bool RequestBars(const CMsgChartRequest& request);
    // The bars of the request from its start on, oldest first, with the live bar or today's figures;
    // empty when nothing is held (the request has then been sent).
    CBarData GetBars(const CMsgChartRequest& request);
    // Keeps the bars with from <= time <= to, in order.
    static void FilterBars(std::vector<DBAR>& bars, int64_t from, int64_t to);
    DBAR BuildTodayBar(const std::string& symbol);
    // Whole days from now to t, truncated toward zero.
    int64_t DaysFrom(int64_t t);

    // ---- time and sales ----
    // Unpacks a history reply (506) into the store; appends the lines passing the filter to out.
    // False when the reply's rows did not unpack whole (damaged block, rows cut short); the whole rows
    // before the damage are kept.
    bool LoadTimeSalesReply(const CMessage* reply, CLabelList& out, bool useExclusions, bool addTrades,
                            bool addQuotes);
    // Replaces out with the stored lines of the request's day that pass the filter; false (out
    // untouched) when that day has not been loaded.
    bool FillTimeSales(const CMsgChartRequest& request, CLabelList& out, bool useExclusions, bool addTrades,
                       bool addQuotes);

    // ---- readers (copies) ----
    bool GetCurrentBar(const std::string& symbol, DBAR& out);
    // The held history of a kind (1 to 4); false when there is none.
    bool GetHistory(int32_t kind, const std::string& symbol, CBarData& out);
    size_t GetTickCount(const std::string& symbol);
    const CMsgChartRequest& LastRequestForTest() const { return lastRequest; }

    static double RoundPrice(double price);
    // The most lines a stored time-and-sales list keeps (kTimeSalesLineLimit; tests lower it).
    void SetTimeSalesLineLimit(size_t limit) { timeSalesLineLimit = limit; }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using SymbolMap = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;
    using BarMap = SymbolMap<std::unique_ptr<CBarData>>;
    // A time-and-sales map: at most a handful of days, kept in insertion order (oldest first).
    using TimeSalesMap = std::list<std::pair<std::string, CLabelList>>;

    void ClearBarsAndTicks();
    void OnTrade(CMsgTrade& trade);
    void AddTick(std::string_view symbol, const DTICK& tick);
    void UpdateCurrentBar(std::string_view symbol, double price, int32_t size, int32_t time);
    void FinishBar(std::string_view symbol, const DBAR& finished, const DBAR& next);
    void FillGaps();
    void OnChartReply(const CMsgChartReply& head, const char* frame, int32_t frameSize);
    // What a reply holds that the cache cannot use goes to the log once per kind, not once per reply.
    enum DroppedReplyPart : uint32_t { kRaggedBars = 1, kNonFinitePrice = 2 };
    void LogDroppedOnce(DroppedReplyPart kind, const std::string& text);
    CBarData* FindBarData(const CMsgChartReply& head);
    BarMap* MapOfKind(int32_t kind);
    CBarData* FindHolder(int32_t kind, std::string_view symbol);
    CBarData* NewHolder(BarMap& map, std::string_view symbol);
    void SendForRequest(const CMsgChartRequest& request);
    void SendCopy(const CMsgChartRequest& request);
    void CopyHistory(const CMsgChartRequest& request, const CBarData& holder, std::vector<DBAR>& out);
    void BuildMinuteBars(const CMsgChartRequest& request, const CBarData& holder, std::vector<DBAR>& out);
    void FoldCurrentBar(std::string_view symbol, std::vector<DBAR>& out);

    void OnTimeSalesUpdate(CMessage* message);
    // Drops the oldest lines of a stored list past kTimeSalesLineLimit; logged once per cache.
    void KeepTimeSalesLimit(CLabelList& lines, std::string_view symbol);
    // Inflates a reply's records into inflateBuffer; the bytes produced.
    size_t Uncompress(const char* source, size_t length);
    bool GetTimeSalesKey(const CMsgChartRequest& record, std::string& key);
    CLabelList& GetTimeSalesEntry(const CMsgChartRequest& record);
    CLabelList* FindTimeSales(const CMsgChartRequest& record);
    bool PassesFilter(const CLabelItem& line, bool useExclusions, bool nasdaqForm);

    IChartCacheHost& host;
    CCriticalSection lock;
    CMsgChartRequest lastRequest;
    BarMap intradayBars, dailyBars, weeklyBars, monthlyBars;
    SymbolMap<DBAR> currentBars;
    SymbolMap<std::unique_ptr<CTickData>> tickMap;
    TimeSalesMap currentDaySales;
    TimeSalesMap earlierDaySales;
    std::vector<char> inflateBuffer;   // grows with the replies, up to kInflateBufferSize
    z_stream inflateState{};
    bool inflateReady = false;
    uint32_t droppedPartsLogged = 0;   // DroppedReplyPart bits already logged
    bool timeSalesTrimLogged = false;
    int64_t unfedSince = 0;
    size_t timeSalesLineLimit = kTimeSalesLineLimit;
};
