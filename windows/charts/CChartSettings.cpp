// CChart: the chart's stored set-up. Written into the window's own record when the window is destroyed
// and into the profile's default chart by "Sa&ve As Default"; applied from the window's record at
// start-up and from the profile's default by "&Load From Default"; the panel extents the control
// reports (event 33) are kept for the next write.

#include <exception>
#include <vector>

#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/charts/CChart.h"
#include "windows/charts/model/ChartRules.h"
#include "windows/charts/model/ChartSettingsText.h"

namespace {

// Both texts are compared with the stored entry and looked up in the indicator list, so they must
// match those strings to the letter.
constexpr const char* kPercentOverlay = "OverLay Stocks%";
constexpr const char* kPlainOverlay = "OverLay Stocks";

}  // namespace

int CChart::IntervalListPosition(int kind, int interval) { return charts::IntervalListPosition(kind, interval); }

// ---- writing ----

void CChart::WriteChartSettings(WINDOW_CHART_SETTINGS& record)
{
    // In overlay mode the first symbol of the list stands for the window; the symbol box serves
    // when the list is empty.
    record.symbol = overlaySymbols.empty() ? SymbolBoxText() : overlaySymbols.front();
    // Cut as the window record's fixed symbol field holds it.
    if (record.symbol.size() > 31)
        record.symbol.resize(31);

    charts::PeriodicityFields f;
    f.kind = request.kind;
    f.interval = request.word204;
    f.from = request.fromTime;
    f.to = request.toTime;
    // The style is stored as a list position, not as its code, so changing the order of the style
    // list changes what stored records mean.
    f.stylePosition = barStyleCombo.GetCurSel();
    f.marketTimeMode = marketTimeMode;
    f.volumeTop = volumePanelTop;
    f.volumeBottom = volumePanelBottom;
    record.basicSettings = charts::WritePeriodicityText(f);

    record.indicators = GetIndicatorsText();
    record.indices = GetIndexNamesText();
    record.overlay = GetOverlayText();
    record.property = GetColorSettingsText();

    // Flags are written as 1 or 0, and ApplyChartSettings takes exactly 1 as on.
    record.showMenuBar = settingsBarShown ? 1 : 0;
    record.showVolume = showVolume ? 1 : 0;
    record.showVolumeColors = volumeUpDownColors ? 1 : 0;
    record.showXGrid = showXGrid ? 1 : 0;
    record.displayInfo = displayInfo ? 1 : 0;
    record.showRegionalPrints = showRegionalPrints.load() ? 1 : 0;
    record.showPriceView = priceView ? 1 : 0;
    record.pinChart = pinned ? 1 : 0;
    record.showDaySeparator = daySeparator ? 1 : 0;
    record.showRealtimeLabel = realTimeLabel ? 1 : 0;
    record.previousBarCount = visibleBars;
    record.displayInfoRect = infoPanelPos;
    record.priceViewRect = priceViewPos;
}

void CChart::OnSaveAsDefault()
{
    PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!profile)
        return;
    WINDOW_CHART_SETTINGS& defaults = profile->layout.chartDefaults;
    // Marks the defaults as filled; OnLoadFromDefault does nothing until this is 1.
    defaults.setAsDefault = 1;
    WriteChartSettings(defaults);
}

void CChart::OnLoadFromDefault()
{
    PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!profile || profile->layout.chartDefaults.setAsDefault != 1)
        return;
    // The settings go in before any data is requested, so the load uses the new kind, style and
    // overlay mode. An empty result means a failure or a default without a symbol, and both end
    // here.
    const std::string s = ApplyDefaultSettings();
    if (s.empty())
        return;
    if (SessionMarketData() && SessionMarketData()->IsChartLoggedIn()) {
        // Read after the defaults were applied, because they may just have switched overlay mode
        // on.
        if (overlayOn.load())
            RequestData(false, std::string());
        else
            SetChartSymbol(s);
        return;
    }
    // Loaded when the chart connection comes up (500).
    m_strSymbol = s;
    SetSymbolCaption(s);
    symbolEdit.SetWindowText(s);
}

// ---- applying ----

void CChart::ApplyWindowSettings()
{
    // A stored text that cannot be read must not stop the window from starting, so the error is
    // logged and dropped. Steps finished before the exception stay applied.
    try {
        ApplyChartSettings(m_pSettings->chart, false);
    } catch (const std::exception& e) {
        if (SessionLog())
            SessionLog()->WriteLog(e.what());
    }
}

// Returns the default symbol, or an empty string when there is no profile or applying failed.
// Passing true makes the display flags count even if the stored periodicity is empty.
std::string CChart::ApplyDefaultSettings()
{
    PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr;
    if (!profile)
        return {};
    try {
        ApplyChartSettings(profile->layout.chartDefaults, true);
    } catch (const std::exception& e) {
        if (SessionLog())
            SessionLog()->WriteLog(e.what());
        return {};
    }
    return profile->layout.chartDefaults.symbol;
}

// Applies a record in numbered steps whose order counts, since later ones read state set by
// earlier ones. For periodicity, indicators, overlay and indices, an empty text leaves the chart's
// present state alone. Throws on to the two callers, which log.
void CChart::ApplyChartSettings(const WINDOW_CHART_SETTINGS& record, bool defaults)
{
    // 1. Periodicity.
    const bool periodicity = !record.basicSettings.empty();
    if (periodicity) {
        const charts::PeriodicityRead p = charts::ReadPeriodicityText(record.basicSettings);
        if (p.kind)
            request.kind = *p.kind;
        // A lone interval is combined with the kind already in the request; a lone kind is looked
        // up with interval 0.
        if (p.kind || p.interval) {
            const int position = IntervalListPosition(request.kind, p.interval.value_or(0));
            // A combination that is not in the list clears the selection with -1 instead of
            // picking a wrong entry.
            intervalCombo.SetCurSel(position < charts::kIntervalCount ? position : -1);
            kind = GetSelectedKind();
        }
        if (p.from)
            request.fromTime = static_cast<int32_t>(*p.from);
        if (p.to)
            request.toTime = static_cast<int32_t>(*p.to);
        const int style = charts::StyleListPosition(p.stylePosition, barStyleCombo.GetCount());
        if (style >= 0)
            barStyleCombo.SetCurSel(style);
        // Asked again from the list, so the saved position and code match the real selection even
        // when the stored position was not usable.
        const int selected = barStyleCombo.GetCurSel();
        if (selected >= 0) {
            savedStylePos = selected;
            barStyleCode = static_cast<int>(barStyleCombo.GetItemData(selected));
        }
        if (p.marketTimeMode)
            marketTimeMode = *p.marketTimeMode;
        // A command of 0 means there is nothing to run for this mode.
        if (const int command = charts::MarketTimeCommand(marketTimeMode))
            OnMarketTime(static_cast<UINT>(command));
        const int styleAt = p.stylePosition.value_or(0);
        // The range is tested first, because GetItemData needs an existing item. A missing
        // position counts as 0, the first style.
        const bool line = styleAt >= 0 && styleAt < barStyleCombo.GetCount() &&
                          static_cast<int>(barStyleCombo.GetItemData(styleAt)) == charts::kStyleLine;
        if (line || overlayOn.load())
            LockIndicatorItems();
        else
            UnlockIndicatorItems();
        if (p.volumeTop)
            volumePanelTop = *p.volumeTop;
        if (p.volumeBottom)
            volumePanelBottom = *p.volumeBottom;
    }

    // 2. Indicators.
    if (!record.indicators.empty())
        LoadIndicatorsText(record.indicators);

    // 3. Overlays: the kind switches overlay mode on, never off.
    if (!record.overlay.empty()) {
        // The kind is the text before the first comma: "OverLay Stocks%,x" gives "OverLay
        // Stocks%". Without a comma the whole text is taken.
        const std::string overlayEntry = record.overlay.substr(0, record.overlay.find(','));
        ApplyOverlayText(record.overlay);
        if (overlayEntry == kPercentOverlay || overlayEntry == kPlainOverlay) {
            const int position = indicatorCombo.FindStringExact(overlayEntry);
            if (position >= 0)
                indicatorCombo.SetCheck(position, 1);
            // Switched on even if the indicator list has no such item to check.
            overlayOn.store(true);
            overlayKind = overlayEntry;
        }
        // Needed again although step 1 made this choice: overlay mode may have come on only just
        // now, after the items were unlocked there.
        if (overlayOn.load())
            LockIndicatorItems();
        PublishFilter();
    }

    // 4. Index list.
    if (!record.indices.empty())
        ApplyIndexListText(record.indices);

    // 5. Colours.
    if (!record.property.empty())
        ApplyColorSettingsText(record.property);
    else if (SessionSettings() && SessionSettings()->GetSettings() &&
             !SessionSettings()->GetSettings()->layout.chartDefaultSettings.empty())
        ResetColorSettings();

    // 6. Display flags: a window without stored settings starts from the new-window defaults.
    if (periodicity || defaults) {
        // OnShowSettingsBar flips the state, so the opposite of the wanted value is set first: a
        // stored 1 sets false, and the call then shows the bar.
        settingsBarShown = record.showMenuBar != 1;
        OnShowSettingsBar();
        showVolume = record.showVolume == 1;
        volumeUpDownColors = record.showVolumeColors == 1;
        chart.SetVolumeUpDownColors(volumeUpDownColors ? TRUE : FALSE);
        showXGrid = record.showXGrid == 1;
        chart.SetXGrid(showXGrid ? TRUE : FALSE);
        displayInfo = record.displayInfo == 1;
        chart.SetInfoPanel(displayInfo ? TRUE : FALSE);
        showRegionalPrints.store(record.showRegionalPrints == 1);
        priceView = record.showPriceView == 1;
        chart.SetPriceView(priceView ? TRUE : FALSE);
        pinned = record.pinChart == 1;
        chart.SetStoredProperty(32, pinned ? 1 : 0);
        daySeparator = record.showDaySeparator == 1;
        chart.SetDaySeparators(daySeparator ? TRUE : FALSE);
        realTimeLabel = record.showRealtimeLabel == 1;
        chart.SetRealTimeLabel(realTimeLabel ? TRUE : FALSE);
    } else {
        // Grid, pin, day separator and real-time label are not touched in this branch and keep the
        // values the chart already has.
        if (!settingsBarShown)
            OnShowSettingsBar();
        showVolume = true;
        volumeUpDownColors = false;
        chart.SetVolumeUpDownColors(FALSE);
        displayInfo = false;
        chart.SetInfoPanel(FALSE);
        priceView = true;
        chart.SetPriceView(TRUE);
        showRegionalPrints.store(false);
    }

    // 7. Panel positions: y below 0 is none. A record that never took a reported position (all four
    // zero: the control reports x, y, -1, -1) leaves the control's own placement.
    if (record.priceViewRect.top >= 0 && (record.priceViewRect.top != 0 || record.priceViewRect.left != 0 ||
                                          record.priceViewRect.right != 0 || record.priceViewRect.bottom != 0)) {
        // Only left and top are used; -1 for the other two is the form in which the control
        // reports a position, so the next write stores the same shape.
        priceViewPos = RECT{record.priceViewRect.left, record.priceViewRect.top, -1, -1};
        chart.SetPriceViewPosition(priceViewPos.left, priceViewPos.top);
    }
    if (record.displayInfoRect.top >= 0 && (record.displayInfoRect.top != 0 || record.displayInfoRect.left != 0 ||
                                            record.displayInfoRect.right != 0 || record.displayInfoRect.bottom != 0)) {
        infoPanelPos = RECT{record.displayInfoRect.left, record.displayInfoRect.top, -1, -1};
        chart.SetInfoPanelPosition(infoPanelPos.left, infoPanelPos.top);
    }

    // 8. Visible bars.
    if (record.previousBarCount > 0)
        visibleBars = record.previousBarCount;
}

// ---- panel extents (event 33) ----

void CChart::OnPanelResized(int panel)
{
    // Moving the border between two panels changes both, so the reported panel and the one below
    // it are matched: for panel 1, panels 1 and 2.
    auto matches = [panel](int p) { return p == panel || p == panel + 1; };
    // While series are being rebuilt the indicator extents are left alone, so passing layouts do
    // not overwrite the stored ones.
    if (!rebuilding) {
        // Collected first: replacing a descriptor must not disturb the walk.
        std::vector<IndParam> changed;
        const int n = indicators.GetCount();
        indicators.MoveFirst();
        for (int i = 0; i < n; ++i) {
            IndParam p = indicators.GetNext();
            // Panels are looked up by series name; a negative index means the indicator is not on
            // the chart, and its old extents stay.
            const int at = chart.GetSeriesPanel(p.name);
            if (at < 0 || !matches(at))
                continue;
            p.panelTop = static_cast<double>(chart.GetPanelTop(at));
            p.panelBottom = static_cast<double>(chart.GetPanelBottom(at));
            changed.push_back(std::move(p));
        }
        for (IndParam& p : changed) {
            // Copied first, because p is moved from in the same call that needs its name as the
            // key.
            const std::string name = p.name;
            indicators.Update(name, std::move(p));
        }
    }
    // Outside the rebuilding test, so the volume extents follow each matching report.
    // WriteChartSettings stores them, and AddVolumeSeries applies them when they are above 0.
    const int at = chart.GetSeriesPanel(chart.GetSymbol() + ".volume");
    if (at >= 0 && matches(at)) {
        volumePanelTop = chart.GetPanelTop(at);
        volumePanelBottom = chart.GetPanelBottom(at);
    }
}
