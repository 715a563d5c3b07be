// ChartCache: the intraday request it sends itself, and the chart replies merged into the bar maps.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>

#include "marketdata/ChartCache.h"
#include "platform/core/CClock.h"
#include "platform/core/CSingleLock.h"
#include "protocol/MessageTypes.h"

// Asks the server for intraday history and merges chart replies into the map of their kind.
// OnChartReply works out how many whole bars the frame holds, FindBarData picks the holder and
// decides whether the answer replaces, extends or repeats what is held, and the new bars then go
// in at the front. A reply can also set up the live bar's placeholder, without which trades build
// no bar. A daily, weekly or monthly reply may set off an intraday request of its own, and
// lastRequest, written when that is sent, keeps the next such reply for the symbol from asking
// again.
void ChartCache::SendIntraDayRequest(const std::string& symbol, int days)
{
    auto request = std::make_unique<CMsgChartRequest>();
    try {
        CSingleLock guard(lock);
        request->SetSymbol(symbol);
        request->kind = CHART_INTRADAY;
        request->word204 = 1;
        const int64_t midnight = CClock::LocalMidnight(host.Now());
        int64_t start = midnight - int64_t(days) * 86400 + kDayStartOffset;
        // Days past the fourth count twice: for 6 days the start lies 8 days before today, at the
        // day start offset.
        if (days > 4)
            start -= int64_t(days - 4) * 86400;
        const int64_t end = midnight + kDayEndOffset;
        // Ordered so that fromTime never exceeds toTime, even if a negative day count puts the
        // start after today's end.
        request->fromTime = static_cast<int32_t>(std::min(start, end));
        request->toTime = static_cast<int32_t>(std::max(start, end));
        request->type = M_CHART_REQUEST;
        request->userId = host.GetTraderId();
        // Recorded so that SendForRequest recognises the same range and doesn't send it a second
        // time.
        lastRequest = *request;
    } catch (const std::exception&) {
        host.WriteLog("Exception in ChartCache:SendIntraDayRequest()");
    }
    host.SendChartMessage(MakeMessagePtr(request.release()));
}

// The division gives 0 within a day on either side of now: 23 hours ago is -82800 / 86400, which
// is 0. FindBarData uses this to recognise an answer that reaches the present.
int64_t ChartCache::DaysFrom(int64_t t) { return (t - host.Now()) / 86400; }

ChartCache::BarMap* ChartCache::MapOfKind(int32_t kind)
{
    switch (kind) {
    case CHART_INTRADAY: return &intradayBars;
    case CHART_DAILY: return &dailyBars;
    case CHART_WEEKLY: return &weeklyBars;
    case CHART_MONTHLY: return &monthlyBars;
    // Ticks and unknown kinds have no bar map, so callers must be ready for null.
    default: return nullptr;
    }
}

CBarData* ChartCache::FindHolder(int32_t kind, std::string_view symbol)
{
    BarMap* map = MapOfKind(kind);
    if (!map)
        return nullptr;
    auto it = map->find(symbol);
    return it == map->end() ? nullptr : it->second.get();
}

CBarData* ChartCache::NewHolder(BarMap& map, std::string_view symbol)
{
    auto holder = std::make_unique<CBarData>();
    // Both ends at the present mean nothing is covered yet: a request starting earlier fails the
    // coverage test until FindBarData records a reply's range.
    holder->coveredFrom = holder->coveredTo = host.Now();
    // The map owns the holder through a unique_ptr, so the returned pointer survives a rehash and
    // stays good until the entry is erased.
    return map.emplace(std::string(symbol), std::move(holder)).first->second.get();
}

void ChartCache::OnChartReply(const CMsgChartReply& head, const char* frame, int32_t frameSize)
{
    CSingleLock guard(lock);
    const std::string symbol(head.Symbol());
    // Only the bars the frame holds: the count alone is not trusted.
    int32_t usable = 0;
    if (head.count > 0 && frameSize >= kChartReplyHeadSize)
        usable = std::min<int32_t>(head.count, (frameSize - kChartReplyHeadSize) / int32_t(sizeof(CHART_BAR_RECORD)));
    if (frameSize > kChartReplyHeadSize && (frameSize - kChartReplyHeadSize) % int32_t(sizeof(CHART_BAR_RECORD)) != 0)
        LogDroppedOnce(kRaggedBars, "Chart reply for " + symbol + ": " + std::to_string(frameSize - kChartReplyHeadSize) +
                                        " bytes of bars are not a whole number of bars; the part bar is dropped");
    if (head.StatusText().empty() && usable > 0) {
        if (head.kind == CHART_INTRADAY && static_cast<uint32_t>(head.word204) > 1) {
            // Intraday history is kept as one-minute bars only.
            SendIntraDayRequest(symbol, 4);
            return;
        }
        // Must come before the bars are inserted, since it may empty the holder. It returns null
        // for a range already merged, which keeps those bars from going in twice.
        CBarData* holder = FindBarData(head);
        if (!holder)
            return;
        std::vector<DBAR> bars;
        bars.reserve(static_cast<size_t>(usable));
        for (int32_t i = 0; i < usable; ++i) {
            CHART_BAR_RECORD r;
            // Copied out byte by byte because a record inside the frame need not be aligned for
            // direct access.
            std::memcpy(&r, frame + kChartReplyHeadSize + size_t(i) * sizeof(r), sizeof(r));
            if (!std::isfinite(r.open) || !std::isfinite(r.high) || !std::isfinite(r.low) || !std::isfinite(r.close)) {
                // A bar without a price would stretch the chart's scale to nothing.
                LogDroppedOnce(kNonFinitePrice, "Chart reply for " + symbol +
                                                    ": a bar whose price is not a number is dropped");
                continue;
            }
            bars.emplace_back(r.time, RoundPrice(r.open), RoundPrice(r.high), RoundPrice(r.low), RoundPrice(r.close),
                              r.volume);
        }
        // Earlier ranges go in front of what is held.
        holder->bars.insert(holder->bars.begin(), bars.begin(), bars.end());
        // Only added when missing, so a live bar already being built is not reset by a later
        // reply.
        if (head.kind == CHART_INTRADAY && currentBars.find(symbol) == currentBars.end())
            currentBars.emplace(symbol, DBAR::NoData());
        return;
    }
    // Live bars can start even when the server had no history to send, except before the market
    // opens.
    if (!host.IsPreMarket() && currentBars.find(symbol) == currentBars.end())
        currentBars.emplace(symbol, DBAR::NoData());
    // Called only for its effect on the holder: recording the range as covered lets RequestBars
    // treat it as answered although no bars came.
    FindBarData(head);
}

void ChartCache::LogDroppedOnce(DroppedReplyPart kind, const std::string& text)
{
    CSingleLock guard(lock);
    // Each kind is its own bit, so one kind being logged doesn't silence the other.
    if (droppedPartsLogged & kind)
        return;
    droppedPartsLogged |= kind;
    host.WriteLog(text);
}

CBarData* ChartCache::FindBarData(const CMsgChartReply& head)
{
    CSingleLock guard(lock);
    const std::string_view symbol = head.Symbol();
    CBarData* holder = nullptr;
    if (head.kind == CHART_INTRADAY) {
        holder = FindHolder(CHART_INTRADAY, symbol);
        if (!holder)
            holder = NewHolder(intradayBars, symbol);
    } else {
        // Live bars need an intraday history to join.
        if (!FindHolder(CHART_INTRADAY, symbol) && symbol != lastRequest.Symbol())
            SendIntraDayRequest(std::string(symbol), 4);
        // Checked before any holder is created, so a kind outside daily to monthly leaves no entry
        // behind.
        BarMap* map = head.kind >= CHART_DAILY && head.kind <= CHART_MONTHLY ? MapOfKind(head.kind) : nullptr;
        if (!map)
            return nullptr;
        holder = FindHolder(head.kind, symbol);
        if (!holder)
            holder = NewHolder(*map, symbol);
    }
    if (DaysFrom(head.toTime) == 0) {
        // An answer reaching up to the present replaces what is held.
        holder->bars.clear();
        holder->coveredTo = head.toTime;
    } else if (holder->coveredFrom == head.fromTime) {
        return nullptr;   // this earlier range is merged already
    }
    // This is the value Covers compares with a request's start, so an earlier range widens what
    // counts as held.
    holder->coveredFrom = head.fromTime;
    holder->name = std::string(symbol);
    return holder;
}

bool ChartCache::GetHistory(int32_t kind, const std::string& symbol, CBarData& out)
{
    CSingleLock guard(lock);
    // A holder without bars is still found, so true doesn't promise any bars.
    const CBarData* holder = FindHolder(kind, symbol);
    if (!holder)
        return false;
    out = *holder;
    return true;
}
