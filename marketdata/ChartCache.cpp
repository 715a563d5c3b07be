// ChartCache: construction, the entry for received messages, the tick store and the live one-minute bar.

#include "marketdata/ChartCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "marketdata/CStockCache.h"
#include "marketdata/PrintRule.h"
#include "platform/core/CClock.h"
#include "platform/core/CSingleLock.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"

namespace {

// Turns messages from the feed into per-symbol tick lists and one-minute bars. OnMessage sorts
// frames by type; a trade that passes PrintCounts reaches OnTrade, which stores a tick and updates
// the live bar. When a trade opens a new minute, FinishBar moves the old bar into the intraday
// history and the current day's bar, and FillGaps then moves on symbols that have gone quiet. A
// live bar is built only for a symbol that already has an entry in currentBars, which a chart
// reply puts there. These methods call each other with the lock held, so they depend on it being
// re-entrant.
LOCAL_TIME Local(int64_t seconds) { return CClock::ToLocal(seconds * 1000); }

}  // namespace

ChartCache::ChartCache(IChartCacheHost& hostIn)
    : host(hostIn)
{
}

ChartCache::~ChartCache()
{
    ClearBarsAndTicks();
    if (inflateReady)
        inflateEnd(&inflateState);
}

double ChartCache::RoundPrice(double price) { return std::trunc((price + 0.0001) * 100.0) / 100.0; }

void ChartCache::Clear() { ClearBarsAndTicks(); }

void ChartCache::ForgetLastRequest()
{
    CSingleLock guard(lock);
    // With a blank request here, the comparison in SendForRequest no longer matches the old range,
    // so that range can be sent again.
    lastRequest = CMsgChartRequest();
}

void ChartCache::ForgetCurrentDaySales()
{
    CSingleLock guard(lock);
    currentDaySales.clear();
}

void ChartCache::FeedStopped()
{
    CSingleLock guard(lock);
    // A second stop keeps the first time, so the whole unfed spell counts. The lower limit of 1
    // keeps a clock reading of 0 from looking like "fed".
    if (unfedSince == 0)
        unfedSince = std::max<int64_t>(host.Now(), 1);
}

void ChartCache::FeedResumed()
{
    CSingleLock guard(lock);
    if (unfedSince == 0)
        return;
    const int64_t since = unfedSince;
    // Reset before the check for held data, so an empty cache is marked as fed again too.
    unfedSince = 0;
    const bool held = !intradayBars.empty() || !dailyBars.empty() || !weeklyBars.empty() || !monthlyBars.empty() ||
                      !tickMap.empty() || !currentBars.empty() || !currentDaySales.empty();
    if (!held)
        return;
    ClearBarsAndTicks();
    // Without this, SendForRequest would take the windows' next query for a repeat of the range
    // asked before the gap and send nothing.
    lastRequest = CMsgChartRequest();
    currentDaySales.clear();
    const LOCAL_TIME at = Local(since);
    char text[160];
    std::snprintf(text, sizeof(text),
                  "Chart data was not followed from %02d:%02d:%02d: its bars, ticks and today's time and sales are "
                  "asked of the server again",
                  at.hour, at.minute, at.second);
    host.WriteLog(text);
}

int64_t ChartCache::UnfedSince()
{
    CSingleLock guard(lock);
    return unfedSince;
}

void ChartCache::ClearBarsAndTicks()
{
    CSingleLock guard(lock);
    intradayBars.clear();
    dailyBars.clear();
    weeklyBars.clear();
    monthlyBars.clear();
    tickMap.clear();
    // Dropping the entries also stops live bars: UpdateCurrentBar ignores a symbol until a chart
    // reply adds its entry again.
    currentBars.clear();
}

void ChartCache::OnMessage(CMessage* message)
{
    if (!message)
        return;
    switch (message->type) {
    case M_TRADE: {
        // The size is checked before the cast, because a shorter frame would be read past its end.
        if (message->size < static_cast<int32_t>(sizeof(CMsgTrade)))
            return;
        // Runs before the print filter, so trades that build no bar are passed on too, and before
        // OnTrade overwrites the price in the record with the rounded one.
        OnTimeSalesUpdate(message);
        auto& trade = *static_cast<CMsgTrade*>(message);
        // The cache charts for every window: the primary-only setting and the hour are not its business.
        if (PrintCounts({false, FieldText(trade.marketCenter), trade.market, false, false}, kChartCachePrints))
            OnTrade(trade);
        return;
    }
    case M_LEVEL1:
        if (message->size >= static_cast<int32_t>(sizeof(CMsgLevel1)))
            OnTimeSalesUpdate(message);
        return;
    case M_SYMBOL_DATA:
        LoadTicks(std::string(message->Symbol()));
        return;
    case M_CHART_REQUEST: {
        if (message->size < static_cast<int32_t>(sizeof(CMsgChartRequest)))
            return;
        // A frame shorter than the head reads as a head without status text and without bars.
        CMsgChartReply head;
        // Copies no more than the frame holds. The size check above has ruled out negative sizes,
        // so the cast to size_t cannot turn one into a huge length.
        std::memcpy(static_cast<void*>(&head), message,
                    std::min<size_t>(sizeof(head), static_cast<size_t>(message->size)));
        if (message->size < kChartReplyHeadSize) {
            std::memset(head.statusText, 0, sizeof(head.statusText));
            head.count = 0;
        }
        OnChartReply(head, reinterpret_cast<const char*>(message), message->size);
        // The windows ask the cache when they get this: never with the cache's lock held here.
        host.NotifyChartWindows(head);
        return;
    }
    default:
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Ticks

void ChartCache::OnTrade(CMsgTrade& trade)
{
    // Held across both updates, so a query on another thread can't see the tick without its effect
    // on the live bar.
    CSingleLock guard(lock);
    const double price = RoundPrice(trade.price);
    trade.price = static_cast<float>(price);
    DTICK tick;
    tick.time = trade.time;
    tick.price = price;
    tick.size = trade.shares;
    std::memcpy(tick.exchange, trade.marketCenter, 8);
    const std::string_view symbol = trade.Symbol();
    AddTick(symbol, tick);
    UpdateCurrentBar(symbol, price, trade.shares, trade.time);
}

void ChartCache::AddTick(std::string_view symbol, const DTICK& tick)
{
    CSingleLock guard(lock);
    auto it = tickMap.find(symbol);
    if (it == tickMap.end())
        it = tickMap.emplace(std::string(symbol), std::make_unique<CTickData>()).first;
    std::deque<DTICK>& ticks = it->second->ticks;
    ticks.push_back(tick);
    // One tick is added per call, so dropping one from the front is enough to hold the limit and
    // keeps the newest.
    if (ticks.size() > CTickData::kMaxTicks)
        ticks.pop_front();
}

bool ChartCache::LoadTicks(const std::string& symbol)
{
    CSingleLock guard(lock);
    auto held = tickMap.find(symbol);
    // Stays 0 when the symbol has no entry; the heldCount test further down then keeps the end
    // iterator from being dereferenced.
    const size_t heldCount = held == tickMap.end() ? 0 : held->second->ticks.size();
    std::shared_ptr<CStockCache> stocks = host.GetStockCache();
    CMsgSymbolData record;
    if (!stocks || !stocks->GetSymbolData(symbol.c_str(), record)) {
        // Ticks already held stay as they are when the lookup fails.
        host.SubscribeLevel1(symbol);
        return false;
    }
    const int32_t feed = stocks->IsNasdaqListed(symbol.c_str())        ? FEED_NASDAQ
                         : host.IsPreMarket() || host.IsAfterClose() ? 31
                                                                     : FEED_HYPERFEED;
    std::vector<const CMsgTrade*> list;
    record.GetFeedList(list, feed);
    if (!list.empty() && list.size() > heldCount && heldCount > 0)
        held->second->ticks.clear();
    // The record keeps its trades newest first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const CMsgTrade& entry = **it;
        DTICK tick;
        tick.time = entry.time;
        tick.price = entry.price;
        tick.size = entry.shares;
        std::memcpy(tick.exchange, entry.marketCenter, 8);
        // Going from oldest to newest matters here: AddTick drops from the front, so a list longer
        // than kMaxTicks ends with its newest trades.
        AddTick(symbol, tick);
    }
    return true;
}

void ChartCache::GetTicks(const CMsgChartRequest& request, std::vector<DTICK>& out)
{
    if (request.kind != CHART_TICKS)
        return;
    const std::string symbol(request.Symbol());
    CSingleLock guard(lock);
    auto it = tickMap.find(symbol);
    if (it == tickMap.end() || it->second->ticks.size() < kMinTickCount) {
        LoadTicks(symbol);
        // LoadTicks may have created the symbol's entry, so the search is repeated. If the load
        // failed, the few ticks held are still handed out.
        it = tickMap.find(symbol);
    }
    if (it != tickMap.end())
        out.assign(it->second->ticks.begin(), it->second->ticks.end());
}

size_t ChartCache::GetTickCount(const std::string& symbol)
{
    CSingleLock guard(lock);
    auto it = tickMap.find(symbol);
    return it == tickMap.end() ? 0 : it->second->ticks.size();
}

// ---------------------------------------------------------------------------------------------------------
// The live one-minute bar

void ChartCache::UpdateCurrentBar(std::string_view symbol, double price, int32_t size, int32_t time)
{
    CSingleLock guard(lock);
    auto it = currentBars.find(symbol);
    if (it == currentBars.end())
        return;
    // Start of the trade's minute: a trade at 10:15:42 belongs to the bar stamped 10:15:00.
    const int32_t minute = time - Local(time).second;
    DBAR& current = it->second;
    if (minute > current.time) {
        const DBAR next(minute, price, price, price, price, size);
        // The placeholder left by a chart reply has no trades to store, so the first bar simply
        // takes its place.
        if (current.IsNoData()) {
            current = next;
        } else {
            // A copy, because FinishBar writes the next bar over the entry that current refers to.
            const DBAR finished = current;
            FinishBar(symbol, finished, next);
            FillGaps();
        }
        return;
    }
    // A trade stamped in an earlier minute lands here too: one from 10:14:59 arriving during the
    // 10:15 bar is folded into 10:15, and the finished bar is not reopened.
    if (price > current.high)
        current.high = price;
    if (price < current.low)
        current.low = price;
    current.close = price;
    current.volume += size;
}

void ChartCache::FinishBar(std::string_view symbol, const DBAR& finished, const DBAR& next)
{
    CSingleLock guard(lock);
    if (!finished.IsNoData()) {
        if (CBarData* intraday = FindHolder(CHART_INTRADAY, symbol)) {
            // The first live bar after a reply holds only the trades since: the reply's bar of that
            // minute holds those before, and the two are one minute.
            if (!intraday->bars.empty() && intraday->bars.back().time == finished.time) {
                // The open stays that of the held bar, whose trades came first.
                DBAR& held = intraday->bars.back();
                held.low = std::min(held.low, finished.low);
                held.high = std::max(held.high, finished.high);
                held.close = finished.close;
                held.volume += finished.volume;
            } else {
                intraday->bars.push_back(finished);
            }
        }
        CBarData* daily = FindHolder(CHART_DAILY, symbol);
        if (daily && !daily->bars.empty()) {
            DBAR& last = daily->bars.back();
            const int64_t now = host.Now();
            const LOCAL_TIME lastDay = Local(last.time);
            const LOCAL_TIME today = Local(now);
            // Compared as year, month, day in that order, so 31 January counts as earlier than 1
            // February.
            const bool earlier = std::tie(lastDay.year, lastDay.month, lastDay.day) <
                                 std::tie(today.year, today.month, today.day);
            if (earlier) {
                // The first finished minute of a new day becomes that day's bar, stamped at local
                // noon; later minutes take the other branch and add to it.
                DBAR day = finished;
                day.time = static_cast<int32_t>(CClock::FromLocal(today.year, today.month, today.day, 12, 0, 0));
                daily->bars.push_back(day);
            } else {
                // A zero low, high or open counts as not yet known and takes the minute's value;
                // otherwise a zero low would never be replaced.
                if (last.low == 0 || finished.low < last.low)
                    last.low = finished.low;
                if (last.high == 0 || finished.high > last.high)
                    last.high = finished.high;
                if (last.open == 0)
                    last.open = finished.open;
                last.close = finished.close;
                last.volume += finished.volume;
            }
        }
    }
    currentBars[std::string(symbol)] = next;
}

void ChartCache::FillGaps()
{
    CSingleLock guard(lock);
    const LOCAL_TIME now = Local(host.Now());
    const int64_t nowPart = int64_t(now.day) * 86400 + now.hour * 3600 + now.minute * 60;
    // FinishBar replaces the value of an existing key: the iteration stays valid.
    for (auto& [symbol, bar] : currentBars) {
        if (bar.IsNoData())
            continue;
        const LOCAL_TIME at = Local(bar.time);
        const int64_t difference = nowPart - (int64_t(at.day) * 86400 + at.hour * 3600 + at.minute * 60);
        const int64_t minutes = difference / 60 - 60 * (difference / 3600);
        // At 10:16 a 10:15 bar is left alone, since the minute has only just ended. At 10:18 the
        // difference is 180 seconds, or 3 minutes, so the bar is stored and a flat 10:16 bar at
        // its close, with volume 0, becomes the live one. One call moves a symbol on by one
        // minute.
        if (minutes > 1) {
            const int32_t start = bar.time - at.second;
            const DBAR gap(start + 60, bar.close, bar.close, bar.close, bar.close, 0);
            // Copied for the same reason as in UpdateCurrentBar: bar is the map entry being
            // replaced.
            const DBAR finished = bar;
            FinishBar(symbol, finished, gap);
        }
    }
}

bool ChartCache::GetCurrentBar(const std::string& symbol, DBAR& out)
{
    CSingleLock guard(lock);
    auto it = currentBars.find(symbol);
    if (it == currentBars.end())
        return false;
    // The copy can still be the no-data placeholder; true says only that the symbol has an entry.
    out = it->second;
    return true;
}
