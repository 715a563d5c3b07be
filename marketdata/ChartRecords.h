#pragma once

// The chart data records: a price bar, a trade tick, the bar history and the tick list of one symbol,
// and one line of a time-and-sales list. Plain values; ChartCache fills them and hands out copies.
//
// Times are 32-bit seconds since 1970 (UTC); splits into date and time of day are local.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The chart code's "now": the session's server time once a Time message came, else the local clock.
// The session installs its clock at start; until then (and in tests that install none) the local clock.
using ChartClockFn = int64_t (*)();
void SetChartClock(ChartClockFn clock);
int64_t ChartNow();

struct DBAR {
    int32_t time;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    int32_t volume = 0;

    DBAR();   // time = now (low 32 bits), everything else 0
    DBAR(int32_t t, double o, double h, double l, double c, int32_t v)
        : time(t), open(o), high(h), low(l), close(c), volume(v) {}
    DBAR(const DBAR&) = default;
    DBAR& operator=(const DBAR&) = default;

    // The no-data marker of the current-bar map: a symbol whose history came but no trade yet.
    static DBAR NoData() { return DBAR(-1, -1.0, -1.0, -1.0, -1.0, 0); }
    bool IsNoData() const { return time == -1 || high == -1.0; }
};

struct DTICK {
    int32_t kind = 1;        // always 1: a trade
    int32_t time = 0;
    double price = 0;
    int32_t size = 0;
    char exchange[12] = {};  // the trade's exchange code (its first 8 bytes), zero-filled
    char mark = 0;           // not set by the cache
};

// The bar history of one symbol for one kind of bar, oldest first, with the range it is known to cover.
struct CBarData {
    std::string name;        // the symbol, once a reply was merged in
    std::vector<DBAR> bars;
    int64_t coveredFrom;
    int64_t coveredTo;

    CBarData() : coveredFrom(ChartNow()), coveredTo(coveredFrom) {}
};

// The recent trades of one symbol, oldest first.
struct CTickData {
    static constexpr size_t kMaxTicks = 1000;
    std::string name;        // stays empty
    std::deque<DTICK> ticks;
};

// Classification bits of a time-and-sales line (combined by OR).
constexpr uint8_t kTosBelowBid = 0x20;
constexpr uint8_t kTosAtAsk = 0x10;
constexpr uint8_t kTosAboveAsk = 0x30;
constexpr uint8_t kTosInside = 0x40;
constexpr uint8_t kTosBidLower = 0x60;
constexpr uint8_t kTosBidHigher = 0x50;
constexpr uint8_t kTosAskLower = 0x7F;
constexpr uint8_t kTosAskHigher = 0x70;

// One line of a time-and-sales list. kind: 1 trade, 2 ask-only quote, 3 bid-only quote, 4 two-sided
// quote, 0 a live Level 1 update with neither side. Quote sizes are round lots.
//
// A busy symbol's day is millions of lines, so a line holds the record's values only, in 32 bytes: the
// exchange code is a number in a table of the codes met (texts are made when a line is painted).
struct CLabelItem {
    int32_t time = 0;
    float price = 0;         // trade price, or the bid of a quote
    int32_t size = 0;        // trade shares, or the bid size of a quote
    float askPrice = 0;
    int32_t askSize = 0;
    float bid = 0;           // the bid in force for the line
    float ask = 0;           // the ask in force for the line
    uint8_t exchangeId = 0;  // see Exchange(); 0 is no code
    int8_t kind = 0;
    char mark = 0;
    char quoteMark = 0;      // the quote classification in force for the line

    // The exchange code ("NYS", "ADF", a history record's four characters).
    std::string_view Exchange() const;
    // Codes beyond the table's kExchangeCodeLimit (far more than the markets have) are kept as no code.
    void SetExchange(std::string_view code);
    static constexpr size_t kExchangeCodeLimit = 255;
    static constexpr size_t kExchangeCodeLength = 11;   // longer codes are cut
};
static_assert(sizeof(CLabelItem) == 32);

// A time-and-sales list holds at most this many lines (6 M lines, 183 MiB: more than the busiest symbol's
// day of prints); past it the oldest lines go, and the holder says so once in the log.
constexpr size_t kTimeSalesLineLimit = 6000000;

using CLabelList = std::deque<CLabelItem>;
