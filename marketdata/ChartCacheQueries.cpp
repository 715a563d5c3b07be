// ChartCache: the chart window's bar queries, and the requests sent when the cache lacks the bars.

#include <cstring>

#include "marketdata/CStockCache.h"
#include "marketdata/ChartCache.h"
#include "platform/core/CClock.h"
#include "platform/core/CSingleLock.h"
#include "protocol/CMsgSymbolData.h"

namespace {

// Answers bar queries from the held histories and sends a request when they fall short.
// RequestBars only checks coverage, while GetBars builds the copy: intraday bars are copied or
// grouped into wider ones and joined by the live bar, and the longer kinds take in today's figures
// from BuildTodayBar. An empty result goes to SendForRequest, which drops a repeat of the latest
// intraday range, so a window may ask again while the answer is still on its way. The private
// helpers that read the maps without locking rely on GetBars holding the lock.
int DayOfMonth(int64_t t) { return CClock::ToLocal(t * 1000).day; }

// Seconds since local midnight, so 09:30 gives 34200 on a day without a clock change before then.
int64_t TimeOfDay(int64_t t) { return t - CClock::LocalMidnight(t); }

// Folds a later bar into an earlier one: extremes, the close and the volume.
void Fold(DBAR& into, const DBAR& bar)
{
    // The open and the time of the earlier bar are left alone; BuildMinuteBars sets the time
    // itself.
    if (bar.low < into.low)
        into.low = bar.low;
    if (bar.high > into.high)
        into.high = bar.high;
    into.close = bar.close;
    into.volume += bar.volume;
}

// Only the start is compared; the request's end plays no part.
bool Covers(const CBarData& holder, const CMsgChartRequest& request) { return request.fromTime >= holder.coveredFrom; }

}  // namespace

void ChartCache::SendCopy(const CMsgChartRequest& request)
{
    host.SendChartMessage(MakeMessagePtr(new CMsgChartRequest(request)));
}

void ChartCache::SendForRequest(const CMsgChartRequest& request)
{
    if (request.kind != CHART_INTRADAY) {
        // Other kinds are sent on every call, with no check for repeats.
        SendCopy(request);
        return;
    }
    CSingleLock guard(lock);
    // The same intraday range is asked once; the cache keeps one-minute bars only.
    if (request.Symbol() == lastRequest.Symbol() && request.fromTime == lastRequest.fromTime)
        return;
    // Only the latest range is remembered, so asking for A, then B, then A again sends three
    // requests.
    lastRequest = request;
    // The unsigned comparison also catches negative values, which become 1 as well; 0 is left as
    // it is.
    if (static_cast<uint32_t>(lastRequest.word204) > 1)
        lastRequest.word204 = 1;
    SendCopy(lastRequest);
}

bool ChartCache::RequestBars(const CMsgChartRequest& request)
{
    {
        CSingleLock guard(lock);
        const CBarData* holder = FindHolder(request.kind, request.Symbol());
        // Coverage alone is enough here, even if the holder has no bars; GetBars tests for that
        // separately.
        if (holder && Covers(*holder, request))
            return true;
        if (holder && request.kind == CHART_INTRADAY) {
            SendForRequest(request);
            return false;
        }
    }
    // Sent as it stands, without touching lastRequest. If an intraday reply then comes back with
    // word204 above 1, OnChartReply discards its bars and asks for one-minute bars.
    SendCopy(request);
    return false;
}

CBarData ChartCache::GetBars(const CMsgChartRequest& request)
{
    CSingleLock guard(lock);
    CBarData result;
    // The pointer stays good because the lock is held until the copy is complete.
    const CBarData* holder = FindHolder(request.kind, request.Symbol());
    if (holder && !holder->bars.empty() && Covers(*holder, request)) {
        if (request.kind == CHART_INTRADAY) {
            if (static_cast<uint32_t>(request.word204) > 1) {
                BuildMinuteBars(request, *holder, result.bars);
            } else {
                for (const DBAR& bar : holder->bars)
                    if (bar.time >= request.fromTime)
                        result.bars.push_back(bar);
                FoldCurrentBar(request.Symbol(), result.bars);
            }
        } else {
            CopyHistory(request, *holder, result.bars);
        }
    }
    // Also reached when bars are held but none is at or after the start, or no wider bar is
    // complete yet.
    if (result.bars.empty())
        SendForRequest(request);
    result.name.assign(request.Symbol());
    return result;
}

void ChartCache::FoldCurrentBar(std::string_view symbol, std::vector<DBAR>& out)
{
    // A live bar alone is not shown: the result stays empty, which makes GetBars ask for the
    // history.
    if (out.empty())
        return;
    auto it = currentBars.find(symbol);
    if (it == currentBars.end() || !(it->second.close > 0))
        return;
    const DBAR& current = it->second;
    // The history may hold the first part of the live minute. If both are stamped 10:15, with
    // volumes 900 and 200, they become one bar of 1100; a later live bar is appended.
    if (out.back().time < current.time)
        out.push_back(current);
    else
        Fold(out.back(), current);
}

void ChartCache::CopyHistory(const CMsgChartRequest& request, const CBarData& holder, std::vector<DBAR>& out)
{
    for (const DBAR& bar : holder.bars)
        if (bar.time >= request.fromTime)
            out.push_back(bar);
    if (out.empty())
        return;
    const DBAR today = BuildTodayBar(std::string(request.Symbol()));
    DBAR last = out.back();
    last.time = static_cast<int32_t>(CClock::LocalMidnight(last.time));
    // Without a high there are no usable figures for today, so the history is returned as held.
    if (!(today.high > 0 && today.time > 0))
        return;
    if (request.kind == CHART_DAILY) {
        // With a last bar from the 14th, today's figures replace it on the 14th and are added as a
        // new bar on the 15th.
        if (DayOfMonth(today.time) == DayOfMonth(last.time))
            out.back() = today;
        else
            out.push_back(today);
        return;
    }
    // A week or month keeps its open and takes today's extremes, close and volume.
    if (today.low != 0 && today.low < last.low)
        last.low = today.low;
    if (today.high != 0 && today.high > last.high)
        last.high = today.high;
    last.close = today.close;
    last.volume += today.volume;
    out.back() = last;
}

DBAR ChartCache::BuildTodayBar(const std::string& symbol)
{
    const int64_t now = host.Now();
    DBAR today(static_cast<int32_t>(now), 0, 0, 0, 0, 0);
    std::shared_ptr<CStockCache> stocks = host.GetStockCache();
    bool known = false;
    if (stocks) {
        CMsgSymbolData record;
        if (stocks->GetSymbolData(symbol.c_str(), record)) {
            known = true;
            today.open = record.info.price1;
            today.high = record.info.high;
            today.low = record.info.low;
            today.close = record.lastTrade.price;
            today.volume = static_cast<int32_t>(record.summary.volume);
        }
    }
    CSingleLock guard(lock);
    const CBarData* daily = FindHolder(CHART_DAILY, symbol);
    if (daily && daily->bars.size() > 1) {
        const DBAR& last = daily->bars.back();
        if (!known) {
            // The last daily bar stands in with its own time, so for a daily request CopyHistory
            // finds the same day and replaces the bar with itself instead of adding a second one.
            today = last;
        } else if (DayOfMonth(today.time) == DayOfMonth(last.time)) {
            // On the same day, the daily bar fills in only those prices the symbol record still
            // has at zero.
            if (today.open == 0 && last.open != 0)
                today.open = last.open;
            if (today.low == 0 && last.low != 0)
                today.low = last.low;
            if (today.high == 0 && last.high != 0)
                today.high = last.high;
            // The larger of the two counts is kept: 1,150,000 in the record and 1,200,000 in the
            // daily bar gives 1,200,000.
            if (static_cast<uint32_t>(last.volume) > static_cast<uint32_t>(today.volume))
                today.volume = last.volume;
        }
    }
    return today;
}

void ChartCache::BuildMinuteBars(const CMsgChartRequest& request, const CBarData& holder, std::vector<DBAR>& out)
{
    const std::vector<DBAR>& bars = holder.bars;
    if (bars.empty())
        return;
    // Seconds per shown bar: a word204 of 5 gives 300.
    const int64_t span = int64_t(static_cast<uint32_t>(request.word204)) * 60;
    const int64_t start = request.fromTime;
    const int64_t startOfDay = TimeOfDay(start);
    const LOCAL_TIME end = CClock::ToLocal(int64_t(request.toTime) * 1000);
    DBAR current = bars[0];
    int64_t lo, hi;
    if (start < bars[0].time) {
        // The buckets line up with the start's time of day on the first held day. With a start at
        // 09:30 some days earlier, the first bucket there is 09:30 to 09:35 for five-minute bars.
        lo = CClock::LocalMidnight(bars[0].time) + startOfDay;
        hi = lo + span;
    } else {
        // This bucket ends at the start, so the first bar from there on opens the one running from
        // start to start + span.
        lo = start - span;
        hi = start;
    }
    // After the session's end the next bucket starts on the following day at the start's time of day.
    auto endOfDay = [&] {
        const LOCAL_TIME h = CClock::ToLocal(hi * 1000);
        if (h.hour >= end.hour && h.minute > end.minute) {
            // Midnight plus 36 hours falls around noon of the next day even when a clock change
            // makes the day 23 or 25 hours long, so taking its midnight can't land on the wrong
            // day. For an end of 20:00, a bucket ending at 20:05 is moved there, while one ending
            // at 20:00 stays.
            const int64_t nextDay = CClock::LocalMidnight(CClock::LocalMidnight(hi) + 36 * 3600);
            lo = nextDay + startOfDay;
            hi = lo + span;
        }
    };
    for (size_t i = 1; i < bars.size(); ++i) {
        const DBAR& bar = bars[i];
        if (bar.time < start || bar.time < lo)
            continue;
        if (bar.time < hi) {
            Fold(current, bar);
            // Keeps the time of the last bar folded in, which the day comparison below needs.
            current.time = bar.time;
            continue;
        }
        // A bucket whose last bar lies on another day than its end is dropped, not emitted.
        if (DayOfMonth(current.time) == DayOfMonth(hi)) {
            DBAR done = current;
            // Bars are stamped with the end of their bucket: 09:30 to 09:35 is shown as 09:35.
            done.time = static_cast<int32_t>(hi);
            out.push_back(done);
        }
        current = bar;
        lo = hi;
        hi += span;
        endOfDay();
        // Steps over buckets without trades; nothing is emitted for them.
        while (hi < bar.time) {
            if (bar.time - hi > 30 * 86400) {
                // A stamp a month or more ahead (damaged, or a long halt): whole spans at once rather than
                // one local-time split per empty bucket; the last two days follow the rule.
                hi += (bar.time - 2 * 86400 - hi) / span * span;
                // The jump skips the stepping below, so lo is set again to stay one span behind
                // hi. Moving by whole spans keeps the buckets on the same grid.
                lo = hi - span;
                continue;
            }
            lo = hi;
            hi += span;
            endOfDay();
        }
    }
    // The bucket still filling is not emitted; the live bar joins the last emitted one or follows it.
    if (out.empty())
        return;
    auto it = currentBars.find(request.Symbol());
    if (it == currentBars.end() || !(it->second.close > 0))
        return;
    DBAR& last = out.back();
    const int64_t h = int64_t(last.time) + span;
    // With five-minute bars and a last bar at 10:35, a live bar at 10:38 is folded into it, while
    // one at 10:42 is added, stamped 10:40.
    if (it->second.time >= last.time && it->second.time <= h) {
        Fold(last, it->second);
    } else {
        DBAR live = it->second;
        live.time = static_cast<int32_t>(h);
        out.push_back(live);
    }
}

void ChartCache::FilterBars(std::vector<DBAR>& bars, int64_t from, int64_t to)
{
    if (bars.empty())
        return;
    std::vector<DBAR> kept;
    // If from lies after to, no bar matches and the list ends up empty.
    for (const DBAR& bar : bars)
        if (bar.time >= from && bar.time <= to)
            kept.push_back(bar);
    bars = std::move(kept);
}
