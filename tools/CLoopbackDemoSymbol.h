#pragma once
// One symbol of the demo market: a price that walks at random (seeded, so a run repeats) within sane
// bounds of the previous close, and the records an exchange feed sends for it as it moves: the inside
// quote (104), market makers' quotes and venue orders (105, feeds 1/2 and the book feeds), prints (108)
// and a new day high or low (103). The symbol keeps its own record (102) updated with every record it
// sends, so a subscription gets the book exactly as the stream has built it.
//
// A symbol has a behaviour: most just walk; a crosser now and then locks or crosses its market (a
// market maker bids the ask or above it), a riser or faller drifts to new highs or lows, a halter stops
// quoting and printing while halted. Not thread-safe: the demo market steps and reads it under its lock.

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "protocol/ChartRecords.h"
#include "protocol/DataRecords.h"
#include "tools/CLoopbackServer.h"

class CMsgSymbolData;

class CLoopbackDemoSymbol
{
public:
    enum BEHAVIOUR { WALKER, CROSSER, RISER, FALLER, HALTER };

    // What one step did, for the scanner and sorter feeds.
    struct EVENTS {
        int moved = 0;          // +1 up, -1 down, 0 unchanged (the last price)
        bool traded = false;
        bool newHigh = false;
        bool newLow = false;
        bool crossed = false;   // the inside is locked (bid == ask) or crossed (bid > ask) after the step
    };

    // close: the previous close in cents; nasdaq: listed on NASDAQ (else NYSE).
    CLoopbackDemoSymbol(std::string symbol, std::string name, bool nasdaq, int close, BEHAVIOUR behaviour,
                        uint32_t seed);
    ~CLoopbackDemoSymbol();
    CLoopbackDemoSymbol(const CLoopbackDemoSymbol&) = delete;
    CLoopbackDemoSymbol& operator=(const CLoopbackDemoSymbol&) = delete;

    // One step of the market: the records it sends (frames back to back), applied to the symbol's record.
    CLoopbackServer::Bytes Step(EVENTS& events);
    // The symbol's record (102) as a frame, packed at its exact size.
    CLoopbackServer::Bytes Snapshot() const;
    // Stops (or lets go) quoting and printing; the book stays as it stood.
    void SetHalted(bool halted) { m_halted = halted; }
    bool Halted() const { return m_halted; }

    // Bars of a chart request (kind 1 intraday with `interval` minutes per bar, 2 daily, 3 weekly,
    // 4 monthly, 5 ticks as one-minute bars) between two times, oldest first, at most `limit` of them (the
    // newest). Before the start the bars are the walk's past (the same times give the same bars in every
    // run); from the start on they are the symbol's own prints, so the history ends where the live
    // prices begin and a chart loaded later shows what traded.
    std::vector<CHART_BAR_RECORD> Bars(int32_t kind, int32_t from, int32_t to, int32_t interval, size_t limit,
                                       int64_t now) const;
    // The prints and quotes of the last half hour, oldest first, as a time-and-sales history holds them.
    void History(int64_t now, std::vector<TOS_TRADE_RECORD>& trades, std::vector<TOS_QUOTE_RECORD>& quotes) const;

    const std::string& Symbol() const { return m_symbol; }
    // The listing market of the record headers: 1 NASDAQ, 2 NYSE.
    int32_t Market() const { return m_nasdaq ? 1 : 2; }
    bool Nasdaq() const { return m_nasdaq; }
    BEHAVIOUR Behaviour() const { return m_behaviour; }
    // The inside as quoted: a locked or crossed market's bid is at or above its ask.
    float Bid() const;
    float Ask() const { return Price(m_ask); }
    int32_t BidSize() const { return m_bidSize; }
    int32_t AskSize() const { return m_askSize; }
    float Last() const { return Price(m_last); }
    int32_t LastSize() const { return m_lastSize; }
    float Close() const { return Price(m_close); }
    float Open() const { return Price(m_open); }
    float High() const { return Price(m_high); }
    float Low() const { return Price(m_low); }
    uint32_t Volume() const { return m_volume; }
    // Last less the previous close.
    float Change() const { return Price(m_last - m_close); }

    static float Price(int cents) { return static_cast<float>(cents) / 100.0f; }

private:
    struct ORDER {
        int32_t feed = 0;
        uint32_t key = 0;
        bool bid = true;
        int price = 0;   // cents
        int32_t shares = 0;
    };
    struct MAKER {
        int32_t feed = 0;
        std::string mmid;
        int bid = 0, ask = 0;   // cents
        int32_t bidSize = 0, askSize = 0;
    };

    void Walk();
    void Requote(CLoopbackServer::Bytes& out, bool all);
    void Orders(CLoopbackServer::Bytes& out);
    void Print(CLoopbackServer::Bytes& out, EVENTS& events);
    void Quote(CLoopbackServer::Bytes& out);
    void Apply(CMessage& record, CLoopbackServer::Bytes& out);
    CMsgLevel2 Entry(const MAKER& maker) const;
    CMsgLevel2 Entry(const ORDER& order) const;
    int Pick(int n);
    int Lower() const;
    int Upper() const;
    // The walk's deterministic price at a time of the past (cents), for chart bars and history.
    int PriceAt(int64_t time) const;

    std::string m_symbol;
    bool m_nasdaq;
    BEHAVIOUR m_behaviour;
    uint32_t m_seed;
    int64_t m_epoch;    // the start: the history is told back from it
    std::mt19937 m_random;
    std::unique_ptr<CMsgSymbolData> m_data;
    int m_level;        // cents: the level the history swings around
    int m_close, m_open, m_high, m_low, m_last;
    int m_mid;          // cents: the inside is built around it
    int m_spread = 1;
    int m_bid = 0, m_ask = 0;
    int32_t m_bidSize = 0, m_askSize = 0;
    int32_t m_lastSize = 0;
    uint32_t m_volume = 0;
    int m_crossSteps = 0;    // steps left of a locked or crossed market
    bool m_halted = false;
    // The prints since the start as one-minute bars (cents), by minute; the oldest go past kKeptMinutes.
    struct MINUTE {
        int open = 0, high = 0, low = 0, close = 0;
        int64_t volume = 0;
    };
    static constexpr size_t kKeptMinutes = 3 * 24 * 60;
    std::map<int64_t, MINUTE> m_minutes;
    std::vector<MAKER> m_makers;
    std::vector<ORDER> m_orders;
    uint32_t m_nextKey = 1;
};
