/*
 * Lets a test drive ChartCache with messages built in memory and see both its answers and its
 * calls on the host. The builders fill trades, requests and reply frames, Send hands them to
 * OnMessage, and the effects are read from RecordingHost's lists or through Current and History.
 * The host's plain fields are input: a test sets the time, the market phase or the stored trades
 * before the message whose handling depends on them. SetUp sets the time zone before it works out
 * the first time, and TearDown drops the cache before it puts the old zone back.
 */
#pragma once
// A chart data cache on a recording host: what it sent, subscribed and logged, with a pinned "now",
// a real market-data cache and New York time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>

#include "marketdata/CStockCache.h"
#include "marketdata/ChartCache.h"
#include "platform/core/CClock.h"
#include "protocol/ChartRecords.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"

namespace chartfixture {

// Callbacks append to the lists under the mutex. Sent and ClearSent take the same lock, so it must
// not be held when calling them.
class RecordingHost : public IChartCacheHost {
public:
    void SendChartMessage(MessagePtr message) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A null message or one shorter than a chart request is not recorded, since the cast and
        // copy would read past its end. The list holds copies, so it does not depend on the
        // message's lifetime.
        if (message && message->size >= static_cast<int32_t>(sizeof(CMsgChartRequest)))
            sent.push_back(*static_cast<CMsgChartRequest*>(message.get()));
    }
    void SubscribeLevel1(const std::string& symbol) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        subscribed.push_back(symbol);
    }
    void WriteLog(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(text);
    }
    std::shared_ptr<CStockCache> GetStockCache() override { return stocks; }
    // The set is keyed by std::string and cannot look up a string_view directly, hence the
    // temporary.
    bool IsTosExcluded(std::string_view exchange) override { return excluded.count(std::string(exchange)) != 0; }
    bool IsPreMarket() override { return preMarket; }
    bool IsAfterClose() override { return afterClose; }
    // An arbitrary number that the request test expects to find again as the user id.
    int32_t GetTraderId() override { return 77; }
    int64_t Now() override { return now; }
    void NotifyChartWindows(const CMsgChartReply& head) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Just the head is kept, not the bars that follow it in the frame.
        notices.push_back(head);
    }

    std::vector<CMsgChartRequest> Sent()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }
    void ClearSent()
    {
        std::lock_guard<std::mutex> lock(mutex);
        sent.clear();
    }

    std::mutex mutex;
    std::vector<CMsgChartRequest> sent;
    std::vector<std::string> subscribed;
    std::vector<std::string> log;
    std::vector<CMsgChartReply> notices;
    // Belongs to the host, so its contents survive when a test replaces the chart cache.
    std::shared_ptr<CStockCache> stocks = std::make_shared<CStockCache>();
    std::set<std::string> excluded;
    bool preMarket = false;
    bool afterClose = false;
    int64_t now = 0;
};

// Local (New York) time as seconds since 1970.
inline int64_t At(int year, int month, int day, int hour, int minute, int second = 0)
{
    return CClock::FromLocal(year, month, day, hour, minute, second);
}

// Wednesday 10 June 2026, New York.
inline int64_t Today(int hour, int minute, int second = 0) { return At(2026, 6, 10, hour, minute, second); }

inline void SetSymbolField(CMessage& m, const char* symbol)
{
    // The whole field is zeroed and at most its size less one is copied, so the symbol is always
    // terminated and a longer one is cut.
    std::memset(m.symbol, 0, sizeof m.symbol);
    std::memcpy(m.symbol, symbol, std::min(std::strlen(symbol), sizeof m.symbol - 1));
}

inline CMsgTrade Trade(const char* symbol, float price, int32_t size, int64_t time, int32_t market = 1,
                       const char* exchange = "NAS")
{
    CMsgTrade t;
    SetSymbolField(t, symbol);
    t.market = market;
    t.price = price;
    t.shares = size;
    // Message times are 32-bit seconds, which reach into January 2038.
    t.time = static_cast<int32_t>(time);
    std::memset(t.marketCenter, 0, sizeof t.marketCenter);
    // Unlike the symbol, the exchange may fill its field to the last byte and then has no
    // terminating zero.
    std::memcpy(t.marketCenter, exchange, std::min(std::strlen(exchange), sizeof t.marketCenter));
    return t;
}

inline CMsgChartRequest Request(const char* symbol, int32_t kind, int64_t from, int64_t to, int32_t interval = 0)
{
    CMsgChartRequest r;
    r.SetSymbol(symbol);
    r.kind = kind;
    r.fromTime = static_cast<int32_t>(from);
    r.toTime = static_cast<int32_t>(to);
    // This word carries the bar interval in minutes.
    r.word204 = interval;
    return r;
}

// A chart reply frame: the head, then the bars (count may differ from the bars given).
inline std::vector<char> Reply(const char* symbol, int32_t kind, int64_t from, int64_t to, const std::vector<DBAR>& bars,
                               const char* status = "", int32_t interval = 1,
                               std::optional<int32_t> count = std::nullopt)
{
    CMsgChartReply head;
    head.SetSymbol(symbol);
    head.type = M_CHART_REQUEST;
    head.kind = kind;
    head.fromTime = static_cast<int32_t>(from);
    head.toTime = static_cast<int32_t>(to);
    head.word204 = interval;
    std::strncpy(head.statusText, status, sizeof head.statusText - 1);
    // A count passed in goes into the head as it is, while the frame is sized by the bars really
    // given. That is how a test builds a reply whose count is wrong.
    head.count = count ? *count : static_cast<int32_t>(bars.size());
    std::vector<char> frame(sizeof head + bars.size() * sizeof(CHART_BAR_RECORD));
    // The size is known once the frame is laid out, and it must be set before the head is copied
    // in.
    head.size = static_cast<int32_t>(frame.size());
    std::memcpy(frame.data(), &head, sizeof head);
    for (size_t i = 0; i < bars.size(); ++i) {
        // The wire order is open, close, high, low, but DBAR's is open, high, low, close. Swapping
        // them here would hide a reader's mistake.
        CHART_BAR_RECORD r{bars[i].time, bars[i].open, bars[i].close, bars[i].high, bars[i].low, bars[i].volume};
        std::memcpy(frame.data() + sizeof head + i * sizeof r, &r, sizeof r);
    }
    return frame;
}

// OnMessage works on the caller's buffer itself, which must stay alive during the call.
inline void Feed(ChartCache& cache, std::vector<char>& frame) { cache.OnMessage(reinterpret_cast<CMessage*>(frame.data())); }

// One-minute bars from a time on, count of them, prices rising by a cent, volume 100 each.
inline std::vector<DBAR> Minutes(int64_t first, int count, double open = 10.0)
{
    std::vector<DBAR> bars;
    for (int i = 0; i < count; ++i) {
        // The third bar from 09:30 is stamped 09:32 with open 10.02, high 10.07, low 9.97 and
        // close 10.03.
        const double p = open + i * 0.01;
        bars.emplace_back(static_cast<int32_t>(first + i * 60), p, p + 0.05, p - 0.05, p + 0.01, 100);
    }
    return bars;
}

class ChartCacheTest : public ::testing::Test {
public:   // the scenario tables' lambdas reach in through a reference
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        // The text is copied before setenv, which may invalidate the pointer from getenv. hadTz
        // tells an unset variable from an empty one.
        oldTz = old ? old : "";
        hadTz = old != nullptr;
        // The daylight saving rule is spelled out, so no zone database is needed. In June the
        // offset is four hours behind UTC.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
        host.now = Today(10, 0);
        cache = std::make_unique<ChartCache>(host);
    }
protected:
    void TearDown() override
    {
        cache.reset();
        if (hadTz)
            setenv("TZ", oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

public:
    void Send(CMessage& message) { cache->OnMessage(&message); }
    // Takes the frame by value, so temporaries can be passed and the caller's own frame stays
    // unchanged.
    void Send(std::vector<char> frame) { Feed(*cache, frame); }
    // A no-data current bar for the symbol (what a refused intraday reply leaves).
    void Watch(const char* symbol) { Send(Reply(symbol, CHART_INTRADAY, Today(6, 0), Today(20, 0), {}, "No data")); }
    DBAR Current(const char* symbol)
    {
        DBAR bar(0, 0, 0, 0, 0, 0);
        // An ASSERT cannot be used in a function that returns a value, so after a failure the
        // all-zero bar is returned.
        EXPECT_TRUE(cache->GetCurrentBar(symbol, bar)) << symbol;
        return bar;
    }
    CBarData History(int32_t kind, const char* symbol)
    {
        CBarData out;
        cache->GetHistory(kind, symbol, out);
        return out;
    }

    // Declared before the cache, which is built on it, and therefore destroyed after it.
    RecordingHost host;
    std::unique_ptr<ChartCache> cache;
    std::string oldTz;
    bool hadTz = false;
};

}  // namespace chartfixture
