// CChart: building the price and volume series, loading a bar history into them, and the tick chart.

#include "marketdata/CStockCache.h"
#include "marketdata/ChartCache.h"
#include "marketdata/ChartRequestCounter.h"
#include "platform/core/CClock.h"
#include "platform/core/CSingleLock.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "session/ISessionMarketData.h"
#include "windows/charts/CChart.h"
#include "windows/charts/model/ChartLiveRules.h"
#include "windows/charts/model/ChartRules.h"

namespace {
// A COLORREF keeps red in its low byte, green in the next and blue in the third: 255 is 0x0000FF,
// 65280 is 0x00FF00 and 16711680 is 0xFF0000.
constexpr COLORREF kGreen = 65280, kRed = 255, kBlue = 16711680;
}  // namespace

// Clears the control and builds empty series for s in a new price panel, whose index it returns.
// Series are named by symbol plus suffix, and LoadBars and OnPanelResized find the volume series
// by that name. With no style selected, 501 is used.
int CChart::SetupPriceSeries(const std::string& s, int barKind)
{
    chart.RemoveAllSeries();
    const int pricePanel = chart.AddPanel();
    chart.SetSymbol(s);
    const int position = barStyleCombo.GetCurSel();
    const int style = position >= 0 ? static_cast<int>(barStyleCombo.GetItemData(position)) : 501;
    // Kinds 2, 3 and 4 become 100, 101 and 102. Any other kind gives 1, whatever interval the
    // request carries.
    chart.SetBarInterval(barKind == 2 ? 100 : barKind == 3 ? 101 : barKind == 4 ? 102 : 1);
    auto addPrices = [&](int type) {
        for (const char* part : {".open", ".high", ".low", ".close"})
            chart.AddSeries(s + part, type, pricePanel);
    };
    // Hollow is not a series type of its own: the series are added as 501, and bodies painted in
    // the background colour leave blue and red to tell up from down.
    if (style == charts::kStyleHollow) {
        chart.SetBackColor(backColor);
        chart.SetForeColor(foreColor);
        chart.SetUpBodyColor(backColor);
        chart.SetDownBodyColor(backColor);
        chart.SetUpColor(kBlue);
        chart.SetDownColor(kRed);
        chart.SetBarWidth(barWidth);
        addPrices(501);
    } else if (style == charts::kStyleLine) {
        // The line style gets a close series alone; no open, high or low series is made for it.
        chart.SetBackColor(backColor);
        chart.SetUpBodyColor(backColor);
        chart.SetDownBodyColor(backColor);
        chart.SetForeColor(foreColor);
        chart.AddSeries(s + ".close", 502, pricePanel);
        chart.SetSeriesLineWidth(s + ".close", lineWidth);
    } else {
        chart.SetUpBodyColor(kGreen);
        chart.SetDownBodyColor(kRed);
        chart.SetBackColor(backColor);
        chart.SetForeColor(foreColor);
        chart.SetUpColor(kGreen);
        chart.SetDownColor(kRed);
        chart.SetBarWidth(barWidth);
        addPrices(style);
    }
    if (!charts::HasNoVolume(s) && showVolume) {
        AddVolumeSeries(s + ".volume");
    }
    // Placed after the branches, because the close series must exist by now and each branch has
    // added it.
    chart.SetSeriesColor(s + ".close", MainLineColor());
    return pricePanel;
}

void CChart::AddVolumeSeries(const std::string& series)
{
    const int volumePanel = chart.AddPanel();
    chart.AddSeries(series, 503, volumePanel);
    if (volumeUpDownColors)
        chart.SetSeriesUpDownColors(series, kGreen, kRed);
    else
        chart.SetSeriesColor(series, kBlue);
    chart.SetSeriesLineWidth(series, 3);
    // The stored panel extents apply to the first volume panel made after a load only.
    if (restoreVolumePanel) {
        // An extent of 0 means none is stored, and the panel keeps the control's own layout on
        // that side.
        if (volumePanelTop > 0)
            chart.SetPanelTop(volumePanel, volumePanelTop);
        if (volumePanelBottom > 0)
            chart.SetPanelBottom(volumePanel, volumePanelBottom);
        // Cleared even when both extents were 0, so a later rebuild does not apply them again.
        restoreVolumePanel = false;
    }
}

// Replaces the chart's contents with bars, then sets the visible range. Runs on the interface
// thread and holds the lock throughout. An empty history on an unpinned chart returns before
// SetupPriceSeries, so the old series stay; a pinned chart is set up all the same.
void CChart::LoadBars(const std::vector<DBAR>& bars, const std::string& s)
{
    CheckInterfaceThread();
    CSingleLock guard(lock);
    rebuilding = true;
    const int n = static_cast<int>(bars.size());
    if (!pinned && n == 0)
        return;
    const int barKind = request.kind;
    SetupPriceSeries(s, barKind);
    const bool daily = barKind >= 2 && barKind <= 4;
    const int64_t now = ChartNow();
    const LOCAL_TIME today = CClock::ToLocal(now * 1000);
    const double empty = CChartCtrl::kEmptyValue;
    if (pinned && !daily) {
        // A pinned intraday chart opens with six empty records, stamped 21600 seconds after local
        // midnight, ahead of the first real bar.
        const long at6 = static_cast<long>(CClock::LocalMidnight(now) + 6 * 3600);
        for (int i = 0; i < 6; ++i)
            chart.AppendBar(s, at6, empty, empty, empty, empty, empty);
    } else {
        // Needed before bars.front(): a pinned chart of kind 2 to 4 can get here with no bars.
        if (n == 0)
            return;
        const long front = static_cast<long>(charts::AtHalfPastNoon(bars.front().time));
        for (int i = charts::FillerCount(n, visibleBars); i > 0; --i)
            chart.AppendBar(s, front, empty, empty, empty, empty, empty);
    }
    // Finds today's largest volume among intraday bars. Of 500, 900, 900 the second is held, since
    // a tie does not replace it. Today is matched by month and day, without the year.
    int64_t markVolume = 0;
    int markRecord = -1;
    const std::string volumeSeries = s + ".volume";
    for (const DBAR& bar : bars) {
        long t;
        if (daily) {
            t = static_cast<long>(charts::AtHalfPastNoon(bar.time));
        } else {
            // Bars outside the session window are dropped, so the record count is later asked of
            // the control instead of being taken from n.
            if (!charts::InDayWindow(bar.time, sessionStart, sessionEnd))
                continue;
            t = static_cast<long>(ValueOf(bar.time));
            const LOCAL_TIME l = CClock::ToLocal(int64_t(bar.time) * 1000);
            if (l.month == today.month && l.day == today.day && (markVolume == 0 || bar.volume > markVolume)) {
                markVolume = bar.volume;
                // Taken before AppendBar, so the count plus 1 is the number this bar is about to
                // get: with 10 records present, 11.
                markRecord = chart.GetSeriesRecordCount(volumeSeries) + 1;
            }
        }
        // Close goes before high and low here, unlike the order in which SetupPriceSeries adds the
        // series.
        chart.AppendBar(s, t, bar.open, bar.close, bar.high, bar.low, static_cast<double>(bar.volume));
    }
    if (markRecord > 0)
        chart.SetValue(volumeSeries, markRecord, 0.0);
    ++pendingRedraws;
    const int r = chart.GetRecordCount();
    if (pinned) {
        chart.SetLastVisible(r);
        chart.SetFirstVisible(0);
        return;
    }
    positioning = true;
    if (!extendingHistory) {
        if (visibleBars == 0)
            visibleBars = 25;
        chart.SetLastVisible(r);
        chart.SetFirstVisible(r - visibleBars);
        // Read back from the control because r - visibleBars can be negative: 20 records and 25
        // visible bars give -5.
        firstVisible = chart.GetFirstVisible();
    } else if (visibleBars > n) {
        firstVisible = std::max(r - visibleBars, 0);
        chart.SetLastVisible(r);
        chart.SetFirstVisible(firstVisible);
    } else {
        // Keeps the same bars in view when older ones came in front: with firstVisible 40,
        // shownRecords 300 and r 500, the view starts at 240.
        firstVisible += r - shownRecords;
        chart.SetLastVisible(firstVisible + visibleBars);
        chart.SetFirstVisible(firstVisible);
    }
    positioning = false;
    shownRecords = r;
    rebuilding = false;
}

// Decides whether s becomes the base symbol of the overlay chart (true) or joins an existing one
// (false). firstTime is written only when a base symbol is found, so the caller must give it a
// starting value.
bool CChart::PrepareOverlayBase(const std::string& s, int& panel, double& firstTime)
{
    bool base = false;
    panel = 0;
    if (rebuildOverlays) {
        chart.RemoveAllSeries();
        panel = chart.AddPanel();
        chart.SetSymbol(s);
        base = true;
        rebuildOverlays = false;
    }
    // Counted after the rebuild step, so a panel just added there is included.
    const int a = chart.GetPanelCount();
    const int b = chart.GetSeriesCount();
    if (a == 0) {
        chart.RemoveAllSeries();
        panel = chart.AddPanel();
        chart.SetSymbol(s);
        base = true;
    }
    if (b >= 1) {
        const std::string baseSymbol = chart.GetSymbol();
        if (!baseSymbol.empty()) {
            panel = chart.GetSeriesPanel(baseSymbol + ".close");
            // Records are numbered from 1 here: this is the time of the base's first record.
            firstTime = chart.GetTime(baseSymbol + ".close", 1);
        }
    }
    if (a >= 1 && b == 0) {
        chart.SetSymbol(s);
        base = true;
    }
    chart.SetSeriesStored(s + ".close", base ? TRUE : FALSE);
    return base;
}

// ---- tick chart ----

bool CChart::RequestTicks()
{
    // Shows cached ticks if there are some, otherwise subscribes and waits for a reply. It works
    // on a local copy, so without a cache the current request stays as it was.
    CMsgChartRequest r;
    r.SetSymbol(SymbolBoxText());
    r.type = M_TIME_SALES_HISTORY;
    r.kind = CHART_TICKS;
    r.fromTime = r.toTime = static_cast<int32_t>(ChartNow());
    r.word188 = NextChartRequestId();
    std::shared_ptr<ChartCache> cache = SessionMarketData() ? SessionMarketData()->GetChartCache() : nullptr;
    if (!cache)
        return true;
    request = r;
    PublishFilter();
    // Held at 0 while cached ticks are drawn; ShowTicks sets it to 1 when it has finished.
    liveReady.store(0);
    awaitingReply = false;
    std::vector<DTICK> ticks;
    cache->GetTicks(request, ticks);
    if (!ticks.empty()) {
        ShowTicks(ticks, SymbolBoxText());
        return true;
    }
    request = r;
    liveReady.store(1);
    awaitingReply = true;
    SubscribeSymbol(SymbolBoxText());
    return true;
}

// The price series carries the bare symbol as its name, without the ".close" suffix of the bar
// charts, so lookups must use s itself.
void CChart::SetupTickSeries(const std::string& s)
{
    lastFollowCount = 0;
    chart.RemoveAllSeries();
    const int panel = chart.AddPanel();
    chart.SetSymbol(s);
    chart.AddSeries(s, 502, panel);
    chart.SetSeriesColor(s, MainLineColor());
    chart.SetBackColor(backColor);
    chart.SetForeColor(foreColor);
    chart.SetSeriesLineWidth(s, lineWidth);
    if (!charts::HasNoVolume(s) && showVolume) {
        const int volumePanel = chart.AddPanel();
        chart.AddSeries(s + ".volume", 503, volumePanel);
        chart.SetSeriesColor(s + ".volume", kBlue);
        chart.SetSeriesLineWidth(s + ".volume", 3);
    }
    chart.SetRealTimeLabel(TRUE);
    chart.Update();
}

void CChart::ShowTicks(const std::vector<DTICK>& ticks, const std::string& s)
{
    CheckInterfaceThread();
    SetupTickSeries(s);
    for (const DTICK& tick : ticks) {
        const double x = ValueOf(tick.time);
        chart.AppendValue(s, x, tick.price);
        chart.AppendValue(s + ".volume", x, tick.size);
    }
    const int r = chart.GetRecordCount();
    const int n = static_cast<int>(ticks.size());
    // With 300 ticks and 100 visible bars the view starts at record 200; with 40 ticks it starts
    // at 0, as it does when pinned.
    const int first = pinned || n < visibleBars ? r - n : r - visibleBars;
    chart.SetLastVisible(r);
    chart.SetFirstVisible(first);
    firstVisible = chart.GetFirstVisible();
    // SetupTickSeries removed every series, so the indicators have to be built again on the new
    // data.
    if (chart.GetSeriesCount() > 0)
        RebuildIndicators();
    // Subscribed always: live ticks come only to a subscriber, snapshot cached or not.
    SubscribeSymbol(s);
    liveReady.store(1);
    ++pendingRedraws;
}

bool CChart::FillTicksFromSymbolData(CMsgSymbolData& snapshot)
{
    CheckInterfaceThread();
    const std::string s(snapshot.Symbol());
    int32_t feed = 2;
    std::shared_ptr<CStockCache> stocks = SessionMarketData() ? SessionMarketData()->GetStockCacheRef() : nullptr;
    // The listing is tested first, so a Nasdaq-listed symbol keeps feed 1 before and after market
    // hours too; others use 31 then and 2 otherwise.
    if (stocks && stocks->IsNasdaqListed(s.c_str()))
        feed = 1;
    else if (SessionMarketData() && (SessionMarketData()->IsPreMarket() || SessionMarketData()->IsAfterClose()))
        feed = 31;
    std::vector<const CMsgTrade*> trades;
    snapshot.GetFeedList(trades, feed);
    // Ticks already on the chart win: a snapshot never replaces or doubles them.
    if (chart.GetSeriesRecordCount(s) > 0)
        return true;
    SetupTickSeries(s);
    // The list is walked from its end, so its last trade becomes the first record.
    for (auto it = trades.rbegin(); it != trades.rend(); ++it) {
        const double x = ValueOf((*it)->time);
        chart.AppendValue(s, x, static_cast<double>((*it)->price));
        chart.AppendValue(s + ".volume", x, (*it)->shares);
    }
    const int r = chart.GetRecordCount();
    if (r > 0) {
        // Pinned with 30 records and 50 visible bars gives -20, which is below 1, so the view
        // starts at 0.
        const int first = pinned && r - visibleBars < 1 ? 0 : r - visibleBars;
        chart.SetLastVisible(r);
        chart.SetFirstVisible(first);
    }
    ++pendingRedraws;
    if (chart.GetSeriesCount() > 0)
        RebuildIndicators();
    return true;
}
