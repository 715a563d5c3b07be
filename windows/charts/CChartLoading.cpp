// CChart: loading bars (the request, its route through the cache or to the server, the reply notice),
// showing what the cache holds, extending history backwards, and the control's view events.

#include <algorithm>
#include <exception>

#include "marketdata/CStockCache.h"
#include "marketdata/ChartCache.h"
#include "marketdata/ChartRequestCounter.h"
#include "platform/core/CClock.h"
#include "platform/core/CSingleLock.h"
#include "protocol/ChartRecords.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/MessagePtr.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "windows/charts/CChart.h"
#include "windows/charts/model/ChartRules.h"

// Moves bars from the cache or the server onto the chart. SendChartRequest builds the request and
// either shows cached bars or sends it; OnSeriesData matches the reply to that request and calls
// ShowCachedBars, which loads the series, restores the view and subscribes to live trades. If the
// bars don't fill the view, or the user scrolls back far enough, the same path runs again for an
// older range with extendingHistory set. With overlays on, pendingSymbols lists the symbols still
// to come, and the view is settled only when it is empty. Range changes made here set positioning,
// so the control's reports don't start another load.
void CChart::RequestData(bool reset, const std::string& text)
{
    // Makes OnLiveTrade drop trades until bars are shown again. It comes before the overlay test,
    // so it also works on a chart without overlays.
    if (reset)
        liveReady.store(0);
    if (!overlayOn.load())
        return;
    std::string s = text;
    // A tick chart follows a single symbol: the one given, else the first overlay, else the
    // chart's own.
    if (kind == CHART_TICKS) {
        chart.RemoveAllSeries();
        chart.Update();
        LockIndicatorItems();
        if (s.empty())
            s = overlaySymbols.empty() ? chart.GetSymbol() : overlaySymbols.front();
        pendingSymbols.clear();
        pendingSymbols[s] = 1;
        newSymbolOnKey = true;
        SetChartSymbol(s);
        return;
    }
    if (overlaySymbols.empty()) {
        pendingSymbols.clear();
        // Without a list, the chart's own symbol becomes the first overlay.
        if (s.empty())
            s = chart.GetSymbol();
        if (!s.empty()) {
            overlaySymbols.push_back(s);
            PublishFilter();
            SetChartSymbol(s);
            newSymbolOnKey = true;
        }
    } else {
        if (s.empty()) {
            rangeFrom = request.fromTime;
            rangeTo = request.toTime;
        }
        rebuildOverlays = true;
        // The whole list is marked pending before the first request, because a cached answer
        // strikes its symbol at once. Filled one by one, the set would run empty after the first
        // symbol and the view would settle too early.
        pendingSymbols.clear();
        for (const std::string& o : overlaySymbols)
            pendingSymbols[o] = 1;
        forceReload = reset;
        newSymbolOnKey = true;
        // A copy, so that the loop holds even if a call below changes overlaySymbols.
        const std::list<std::string> listed = overlaySymbols;
        SetChartSymbol(listed.front());
        for (auto it = std::next(listed.begin()); it != listed.end(); ++it)
            Reload(*it);
    }
    awaitingReply = false;
}

// Loads the given symbol, or the one in the box when the text is empty. Without a symbol or a
// selected interval it only moves the focus to the control that needs input.
void CChart::Reload(const std::string& text)
{
    symbol = text.empty() ? SymbolBoxText() : text;
    if (symbol.empty()) {
        symbolEdit.SetFocus();
        return;
    }
    if (intervalCombo.GetCurSel() < 0) {
        intervalCombo.SetFocus();
        return;
    }
    kind = GetSelectedKind();
    // While history is being extended the range must survive, since the next request continues
    // from it; otherwise -1 means that no range is set.
    if (!extendingHistory)
        rangeFrom = rangeTo = -1;
    if (kind == CHART_TICKS) {
        chart.RemoveAllSeries();
        RequestTicks();
        return;
    }
    SendChartRequest();
}

bool CChart::SendChartRequest()
{
    CMsgChartRequest r;
    r.SetSymbol(symbol);
    charts::RangeInput in;
    in.kind = kind;
    in.now = ChartNow();
    in.rangeFrom = rangeFrom;
    in.forceReload = forceReload;
    in.pinned = pinned;
    in.sessionStart = sessionStart;
    in.sessionEnd = sessionEnd;
    const int position = intervalCombo.GetCurSel();
    in.selectedInterval = position >= 0 ? static_cast<int>(intervalCombo.GetItemData(position)) : 1;
    const charts::RangeResult range = charts::ComputeRequestRange(in);
    barSpan = range.barSpan;
    if (!range.send) {
        // Daily history before 1995 is never asked for: show what is held.
        ShowCachedBars();
        return true;
    }
    r.kind = range.kind;
    r.word204 = range.interval;
    r.fromTime = static_cast<int32_t>(range.from);
    r.toTime = static_cast<int32_t>(range.to);
    // While overlays page backwards, a symbol still pending leaves the range alone, so each one
    // computes from the same starting point. Storing it after the first symbol would send the next
    // one further back in time.
    if (!(overlayOn.load() && extendingHistory) || pendingSymbols.count(symbol) == 0) {
        rangeFrom = range.from;
        rangeTo = range.to;
    }
    r.word188 = NextChartRequestId();
    r.type = forceReload ? M_CHART_RELOAD : M_CHART_REQUEST;
    r.userId = SessionOrders() ? SessionOrders()->GetTraderId() : 0;
    std::shared_ptr<ChartCache> cache = SessionMarketData() ? SessionMarketData()->GetChartCache() : nullptr;
    if (!forceReload && cache) {
        // Stored before ShowCachedBars, which reads the symbol, kind and range from it.
        request = r;
        PublishFilter();
        // Bars not held yet: the chart waits, and OnSeriesData accepts the reply because of this
        // flag.
        if (!ShowCachedBars())
            awaitingReply = true;
        return true;
    }
    request = r;
    PublishFilter();
    awaitingReply = true;
    // A forced reload applies to one request; the next may use the cache again.
    forceReload = false;
    auto sent = std::make_unique<CMsgChartRequest>(r);
    // Only the sent copy gets the converted interval. The stored request keeps the chart's own,
    // which live trades use to build bars.
    sent->word204 = charts::SentInterval(sent->kind, sent->word204);
    if (SessionOrders())
        SessionOrders()->SendMsg(MakeMessagePtr(sent.release()), CONNECTION_CHART);
    return true;
}

// Accepts a reply only if it answers the current request. The result is 1 in every case, so it
// tells the caller nothing about success.
LRESULT CChart::OnSeriesData(WPARAM show, LPARAM replyPointer)
{
    CheckInterfaceThread();
    const auto* reply = reinterpret_cast<const CMsgChartReply*>(replyPointer);
    if (!reply)
        return 1;
    CSingleLock guard(lock);
    try {
        // A reply that starts later than asked doesn't cover the range: for a request from 1000,
        // one from 1200 is dropped and one from 900 is accepted.
        if (reply->kind != request.kind || reply->fromTime > request.fromTime)
            return 1;
        const std::string replySymbol(reply->Symbol());
        const bool overlay = overlayOn.load();
        if (overlay) {
            if (pendingSymbols.count(replySymbol) == 0)
                return 1;
        } else {
            // Logged once per window, so repeated foreign replies don't fill the log.
            if (replySymbol != request.Symbol() && awaitingReply && !loggedOtherSymbol && SessionLog()) {
                loggedOtherSymbol = true;
                SessionLog()->WriteLog("Chart " + std::string(request.Symbol()) + ": a reply for "
                                               + replySymbol +
                                 " is not for this chart and is dropped");
            }
            if (replySymbol != request.Symbol() || !awaitingReply)
                return 1;
            awaitingReply = false;
        }
        // A status text counts as a refusal only if no bars came with it.
        if (reply->StatusText().empty() || reply->count > 0) {
            if (show == 0)
                return 1;
            if (overlay) {
                pendingSymbols.erase(replySymbol);
                // ShowCachedBars takes its symbol from the request, so the request is pointed at
                // the one that arrived.
                request.SetSymbol(replySymbol);
            }
            ShowCachedBars();
        } else if (overlay) {
            pendingSymbols.erase(replySymbol);
            // A refused symbol must not hold up the others: once none is pending, those that did
            // arrive are shown.
            if (pendingSymbols.empty()) {
                request.SetSymbol(replySymbol);
                ShowCachedBars();
            }
        } else {
            // Refused: the wait ends and the chart stays as it was.
            extendingHistory = false;
            awaitingReply = false;
            EndWait();
        }
    } catch (const std::exception& e) {
        MessageBox(*e.what() ? e.what() : "No error message is available.", m_strCaption, MB_OK);
    }
    return 1;
}

// Shows the bars held for the current request and returns false when there are none to show, which
// makes SendChartRequest wait for a reply.
bool CChart::ShowCachedBars()
{
    // Copied first, because paging further down can replace the request before the symbol is used
    // again.
    const std::string s(request.Symbol());
    std::shared_ptr<ChartCache> cache = SessionMarketData() ? SessionMarketData()->GetChartCache() : nullptr;
    const int64_t now = ChartNow();
    const int64_t midnight = CClock::LocalMidnight(now);
    if (overlayOn.load()) {
        if (cache && !cache->RequestBars(request)) {
            if (pendingSymbols.empty())
                extendingHistory = false;
            return false;
        }
        pendingSymbols.erase(s);
        // The first symbol must have arrived before any overlay is loaded; LoadOverlaySeries stops
        // on the same condition.
        if (!overlaySymbols.empty() && pendingSymbols.count(overlaySymbols.front()) == 0)
            LoadOverlaySeries();
        if (pendingSymbols.empty() && !pinned) {
            const int r = chart.GetRecordCount();
            if (extendingHistory && r > visibleBars)
                firstVisible = firstVisible == 0 ? r - visibleBars : firstVisible + (r - shownRecords);
            extendingHistory = false;
            positioning = true;
            shownRecords = alignedRecords;
            EndWait();
            if (alignedRecords < visibleBars) {
                chart.SetLastVisible(r);
                chart.SetFirstVisible(r - visibleBars);
                if (CanLoadOlderHistory()) {
                    BeginWait();
                    // Must be set before RequestData, or Reload would clear the range and ask for
                    // the newest bars again. CanLoadOlderHistory ends this repetition.
                    extendingHistory = true;
                    RequestData(false, std::string());
                }
            } else {
                // With 800 records, firstVisible at 310 and 50 visible bars, records 311 to 360
                // are shown.
                chart.SetLastVisible(r < firstVisible + visibleBars ? r : firstVisible + visibleBars);
                chart.SetFirstVisible(firstVisible + 1);
            }
            positioning = false;
        }
    } else {
        if (!cache)
            return false;
        CBarData held = cache->GetBars(request);
        if (held.bars.empty())
            return false;
        if (pinned) {
            // A pinned intraday chart keeps only today's bars from 6:00 to 20:00 local time.
            if (request.kind == CHART_INTRADAY)
                ChartCache::FilterBars(held.bars, midnight + 6 * 3600, midnight + 20 * 3600);
            LoadBars(held.bars, s);
        } else {
            LoadBars(held.bars, s);
            extendingHistory = false;
            awaitingReply = false;
            EndWait();
            // Too few bars to fill the view, so an older range is requested straight away. Calling
            // SendChartRequest directly keeps rangeFrom, from which that range is computed.
            if (CanLoadOlderHistory() && static_cast<int>(held.bars.size()) < visibleBars) {
                extendingHistory = true;
                BeginWait();
                SendChartRequest();
            }
        }
        if (chart.GetSeriesCount() > 0)
            RebuildIndicators();
        chart.Update();
        liveReady.store(1);
    }
    SubscribeSymbol(s);
    // Live trades are let in only now, when there are bars for them to update.
    liveReady.store(1);
    chart.SetFocus();
    return true;
}

// Adds the series of the overlay symbols whose bars have arrived. While loadingOverlays is set
// OnLiveTrade drops trades on bar charts; the flag is cleared after the catch, so an exception
// can't leave them blocked.
void CChart::LoadOverlaySeries()
{
    loadingOverlays = true;
    try {
        std::shared_ptr<ChartCache> cache = SessionMarketData() ? SessionMarketData()->GetChartCache() : nullptr;
        if (overlayOn.load() && !overlaySymbols.empty()) {
            const int64_t midnight = CClock::LocalMidnight(ChartNow());
            bool first = true;
            for (const std::string& t : overlaySymbols) {
                if (first && pendingSymbols.count(t)) {
                    break;
                }
                first = false;
                // A rebuild treats each series as empty and loads it again from the cache;
                // otherwise those with records are skipped.
                const int n = rebuildOverlays ? 0 : chart.GetSeriesRecordCount(t + ".close");
                if (n < 1 && pendingSymbols.count(t) == 0 && cache) {
                    // Each symbol is looked up with a copy, so the chart's own request keeps its
                    // symbol.
                    CMsgChartRequest copy = request;
                    copy.SetSymbol(t);
                    CBarData held = cache->GetBars(copy);
                    if (pinned && request.kind == CHART_INTRADAY)
                        ChartCache::FilterBars(held.bars, midnight + 6 * 3600, midnight + 20 * 3600);
                    if (!held.bars.empty())
                        AddOverlaySymbol(held.bars, t);
                }
            }
        }
        if (chart.GetSeriesCount() > 0) {
            RebuildIndicators();
            chart.Update();
        }
    } catch (...) {
    }
    loadingOverlays = false;
}

// Applies the held snapshot before subscribing, so known symbol data is in place when updates
// begin.
bool CChart::SubscribeSymbol(const std::string& s)
{
    if (SessionMarketData()) {
        if (std::shared_ptr<CStockCache> stocks = SessionMarketData()->GetStockCacheRef()) {
            auto snapshot = std::make_unique<CMsgSymbolData>();
            if (stocks->GetSymbolData(s.c_str(), *snapshot))
                OnSymbolDataMessage(*snapshot);
        }
        SessionMarketData()->Subscribe(s, this, 0, 1);
    }
    liveReady.store(1);
    return true;
}

// ---- the control's view events and history paging ----

bool CChart::CanLoadOlderHistory() const
{
    return charts::CanLoadOlderHistory(rangeFrom, rangeTo, kind, ChartNow());
}

void CChart::LoadOlderHistory()
{
    switch (charts::DecideOlderHistory(awaitingReply, rangeFrom, kind, ChartNow(), firstVisible)) {
    case charts::OlderHistory::Nothing:
        return;
    case charts::OlderHistory::Stop:
        extendingHistory = false;
        return;
    case charts::OlderHistory::Ask:
        extendingHistory = true;
        if (overlayOn.load()) {
            // The length before paging, from which ShowCachedBars works out how far to shift the
            // view.
            shownRecords = chart.GetSeriesRecordCount(std::string(request.Symbol()) + ".close");
            RequestData(false, std::string());
            BeginWait();
        } else {
            // Comes before the request, because the cache may answer inside that call and end the
            // wait there.
            BeginWait();
            SendChartRequest();
        }
        return;
    }
}

// Stores the user's new range and checks whether older history is needed. Reports caused by the
// window's own moves are ignored, or loading would overwrite the zoom and trigger itself.
void CChart::OnVisibleRangeChanged()
{
    if (pinned || rebuilding || chart.GetSeriesCount() <= 0 || chart.GetFirstVisible() < 0 || positioning)
        return;
    // Stored as at least 1, because ShowCachedBars reads 0 as no position and would jump to the
    // newest bars.
    firstVisible = chart.GetFirstVisible() == 0 ? 1 : chart.GetFirstVisible();
    // Both ends count: records 276 to 300 make 25 bars.
    const int n = chart.GetLastVisible() - chart.GetFirstVisible() + 1;
    if (n > 0 && n != visibleBars)
        visibleBars = n;
    if (!extendingHistory && kind != CHART_TICKS)
        LoadOlderHistory();
    positioning = false;
}

void CChart::OnScrollChanged() { SyncScrollBar(); }

void CChart::SyncScrollBar()
{
    if (chart.GetFirstVisible() < 2)
        return;
    // During the window's own move the control reports a half-moved range: the bar follows, the
    // zoom the window keeps does not.
    const bool own = positioning;
    if (!own)
        visibleBars = chart.GetVisibleCount();
    // Set while the bar is updated and then put back to its earlier value instead of false, since
    // this can run inside one of the window's own moves.
    positioning = true;
    const int count = chart.GetRecordCount();
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Records count from 1, so the bar runs from 1 to the record count and its position is the
    // first visible record.
    info.nMin = 1;
    info.nMax = count;
    info.nPage = static_cast<UINT>(charts::ScrollPage(count, visibleBars));
    info.nPos = chart.GetFirstVisible();
    scrollBar.SetScrollInfo(&info, TRUE);
    positioning = own;
}

// Marks the clicked item for the Delete key, which PreTranslateMessage handles.
void CChart::OnItemClick(int objectKind, const std::string& name, int, int)
{
    objectSelected = true;
    clickedKind = objectKind;
    clickedName = name;
}

