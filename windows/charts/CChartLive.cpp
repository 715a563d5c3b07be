// CChart: live trades on bar charts (the newest bar updated, or a new one appended) and on the tick
// chart (a point appended), with the view following the newest record.

#include <cmath>
#include <strings.h>

#include "platform/core/CClock.h"
#include "platform/core/CSingleLock.h"
#include "protocol/DataRecords.h"
#include "session/ISessionMarketData.h"
#include "windows/charts/CChart.h"
#include "windows/charts/model/ChartLiveRules.h"
#include "windows/charts/model/ChartRules.h"

// Takes a trade from its window message to the chart: the price is rounded under the lock, then
// the trade is dropped, added to the newest bar, appended as a new bar or appended as a tick. What
// happens depends on the kind and interval of the last request, not on the lists, so trades match
// the data on screen. Trades are accepted only while liveReady is set, which the loading code does
// after showing bars. Redraws are mostly counted in pendingRedraws instead of being made at once,
// and range changes that follow new records are bracketed by positioning.
LRESULT CChart::OnTickData(WPARAM, LPARAM tradePointer)
{
    CheckInterfaceThread();
    if (auto* trade = reinterpret_cast<CMsgTrade*>(tradePointer))
        ApplyTrade(*trade);
    return 0;
}

void CChart::ApplyTrade(CMsgTrade& trade)
{
    CSingleLock guard(lock);
    // Rounded in the window's own copy: the record other windows read is left as it came.
    trade.price = charts::RoundTradePrice(trade.price);
    OnLiveTrade(std::string(trade.Symbol()), trade.time, trade.price, trade.shares);
}

// Order matters here: ticks branch off before the session and overlay checks, so those apply to
// bar charts only. Bar charts then drop trades that arrive while overlays load or history is
// extended, since the series are incomplete at that time.
void CChart::OnLiveTrade(const std::string& s, int32_t time, float price, int32_t size)
{
    CheckInterfaceThread();
    if (liveReady.load() == 0)
        return;  // a reset or reload came between the filter and here
    if (request.kind == CHART_TICKS) {
        LiveTick(s, time, price, size);
        return;
    }
    if ((overlayOn.load() && SessionMarketData() && SessionMarketData()->IsAfterClose()) || loadingOverlays ||
        extendingHistory)
        return;
    if (!charts::InSession(time, sessionStart, sessionEnd))
        return;
    const std::string close = s + ".close";
    const int n = chart.GetSeriesRecordCount(close);
    const double last = chart.GetTime(close, n);
    // With no bar to build on, an intraday chart shows what the cache holds and doesn't start a
    // series from one trade.
    if (request.kind == CHART_INTRADAY && n < 1 && !loadingOverlays) {
        if (overlayOn.load()) {
            LoadOverlaySeries();
        } else {
            request.SetSymbol(s);
            ShowCachedBars();
        }
        return;
    }
    // Written as a negation so that a NaN time is rejected along with zero and negative ones.
    if (!(last > 0))
        return;
    const int64_t lastBar = CTimeFromValue(last);
    if (request.kind == CHART_INTRADAY) {
        // An interval of zero or less counts as one minute.
        const charts::LiveStep step = charts::MinuteStep(time, lastBar, request.word204 > 0 ? request.word204 : 1);
        if (step.append)
            AppendLiveBar(s, step.barTime, ValueOf(step.barTime), price, size);
        else
            UpdateLastBar(s, last, price, size);
        return;
    }
    const charts::LiveStep step = charts::DayStep(time, lastBar);
    if (!step.append) {
        UpdateLastBar(s, last, price, size);
        return;
    }
    if (overlayOn.load()) {
        // Flat records at the previous close for the periods without trades.
        const double p = static_cast<float>(chart.GetValue(close, n));
        // With a span of one day, a last bar on Monday and a trade on Thursday, Tuesday and
        // Wednesday get flat records with zero volume. The test of barSpan keeps the loop from
        // running forever on a zero span.
        for (int64_t l = lastBar + barSpan; barSpan > 0 && l < step.barTime; l += barSpan)
            chart.AppendBar(s, static_cast<long>(charts::AtHalfPastNoon(l)), p, p, p, p, 0);
    }
    AppendLiveBar(s, step.barTime, ValueOf(step.barTime), price, size);
}

// Adds the trade to the newest record. A trade at an unchanged price adds its volume but asks for
// no redraw.
void CChart::UpdateLastBar(const std::string& s, double, float price, int32_t size)
{
    int changed = 0;
    const std::string volume = s + ".volume", close = s + ".close";
    int r;
    if (overlayOn.load()) {
        // Overlay series can differ in length, so the symbol's own count is used there.
        r = chart.GetSeriesRecordCount(close);
        if (r < 1)
            return;
    } else {
        r = chart.GetRecordCount();
    }
    const double v = std::trunc(chart.GetValue(volume, r));
    const float c = static_cast<float>(chart.GetValue(close, r));
    // A negative volume is left as it is, and the trade's size isn't added to it.
    if (v >= 0)
        chart.SetValue(volume, r, v + size);
    // Both sides are floats. Compared as a double, a stored 10.1 would differ from the trade's
    // 10.1f and each trade would look like a change.
    if (price != c) {
        if (!overlayOn.load() && barStyleCode != charts::kStyleLine) {
            const float low = static_cast<float>(chart.GetValue(s + ".low", r));
            const float high = static_cast<float>(chart.GetValue(s + ".high", r));
            // With a low of 10.00 and a high of 10.50, a trade at 10.60 raises the high and leaves
            // the low alone.
            if (price < low)
                chart.SetValue(s + ".low", r, price);
            if (price > high)
                chart.SetValue(s + ".high", r, price);
        }
        chart.SetValue(close, r, price);
        changed = 1;
    }
    pendingRedraws += changed;
}

void CChart::AppendLiveBar(const std::string& s, int64_t barTime, double, float price, int32_t size)
{
    const std::string close = s + ".close";
    const int n = chart.GetSeriesRecordCount(close);
    // Read again here, because OnLiveTrade may just have appended flat records.
    const double last = chart.GetTime(close, n);
    if (!(last > 0))
        return;
    int added = 0;
    if (!overlayOn.load()) {
        chart.AppendBar(s, static_cast<long>(barTime), price, price, price, price, size);
    } else {
        const int interval = request.word204 > 0 ? request.word204 : 1;
        int64_t c = CTimeFromValue(last);
        if (request.kind == CHART_INTRADAY) {
            // The first bar of a new day counts from 9:30, not from yesterday's last bar. At five
            // minutes, a bar at 9:40 gives slots at 9:35 and 9:40; on the same day, a last bar at
            // 10:00 and a new one at 10:15 give 10:05, 10:10 and 10:15.
            if (CClock::LocalMidnight(c) < CClock::LocalMidnight(barTime))
                c = CClock::LocalMidnight(barTime) + 9 * 3600 + 30 * 60;
            c += int64_t(interval) * 60;
        } else {
            c += 86400;
        }
        const std::string base = chart.GetSymbol();
        for (int64_t e = c; e <= barTime; e += request.kind == CHART_INTRADAY ? int64_t(interval) * 60 : 86400) {
            // Drops the seconds so that slots fall on whole minutes and line up across symbols.
            const double x = ValueOf(e - CClock::ToLocal(e * 1000).second);
            for (const std::string& u : overlaySymbols) {
                const std::string uClose = u + ".close";
                const int k = chart.GetSeriesRecordCount(uClose);
                if (k < 1)
                    continue;
                const bool traded = strcasecmp(u.c_str(), s.c_str()) == 0;
                // Symbols that didn't trade repeat their last close, which keeps the overlay
                // series aligned row by row.
                const double value = traded ? price : static_cast<float>(chart.GetValue(uClose, k));
                // Skips a symbol that already has a record for this slot or a later one, so none
                // is added twice.
                if (x > chart.GetTime(uClose, k)) {
                    chart.AppendValue(uClose, x, value);
                    if (u.find_first_of("$#/") == std::string::npos && showVolume &&
                        strcasecmp(u.c_str(), base.c_str()) == 0)
                        chart.AppendValue(u + ".volume", x, size);
                }
            }
            ++added;
        }
    }
    const int count = chart.GetRecordCount();
    // A pinned chart moves only its last visible record and redraws at once.
    if (pinned) {
        chart.SetLastVisible(count);
        chart.Update();
        return;
    }
    if (extendingHistory)
        return;
    const charts::FollowView view =
        charts::FollowAppendedBar(chart.GetFirstVisible(), chart.GetVisibleCount(), added, count, visibleBars);
    // In this case the range stays put and only a redraw is counted.
    if (view.countRedraw) {
        ++pendingRedraws;
        return;
    }
    positioning = true;
    chart.SetLastVisible(view.last);
    chart.SetFirstVisible(view.first);
    positioning = false;
}

// Appends one point per trade, with no merging into bars. The first trade of a symbol sets up its
// series, and the time goes in as raw seconds without ValueOf.
void CChart::LiveTick(const std::string& s, int32_t time, float price, int32_t size)
{
    if (chart.GetSeriesRecordCount(s) < 1)
        SetupTickSeries(s);
    chart.AppendValue(s, static_cast<double>(time), price);
    chart.AppendValue(s + ".volume", static_cast<double>(time), size);
    // Counted before the input is filled, so FollowTick sees this trade among the pending redraws.
    ++pendingRedraws;
    charts::TickFollowInput in;
    in.followOption = m_pSettings->showSmallTicket != 0;
    in.pinned = pinned;
    in.timerIdle = timerIdle;
    in.pendingRedraws = pendingRedraws;
    in.firstVisible = chart.GetFirstVisible();
    in.inView = chart.GetVisibleCount();
    in.count = chart.GetRecordCount();
    in.visibleBars = visibleBars;
    in.lastFollowCount = lastFollowCount;
    const charts::TickFollow f = charts::FollowTick(in);
    // Keeps OnVisibleRangeChanged from storing these moves as the user's zoom.
    positioning = true;
    if (f.setLast)
        chart.SetLastVisible(f.last);
    if (f.setFirst)
        chart.SetFirstVisible(f.first);
    positioning = false;
    if (f.setFollowCount)
        lastFollowCount = in.count;
    if (f.clearIdle)
        timerIdle = false;
}
