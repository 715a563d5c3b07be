// CChart: overlays. Further symbols drawn as lines (plain or percentage) over the main symbol: the
// mode switches and the list locking that goes with them, the overlay and index texts, putting a
// symbol's bars on the base chart's grid and loading its series, and the two dialogs' entry points.

#include <memory>

#include "platform/core/CClock.h"
#include "platform/core/CSingleLock.h"
#include "windows/charts/CChart.h"
#include "windows/charts/CChartOverLaySettings.h"
#include "windows/charts/CChartSettingDlg.h"
#include "windows/charts/model/COverlayAligner.h"
#include "windows/charts/model/ChartLiveRules.h"
#include "windows/charts/model/ChartRules.h"
#include "windows/charts/model/OverlayTexts.h"

namespace {

constexpr UINT kChartSettingsTemplate = 327;

// The alignment's view of the chart control.
class ControlGrid : public IOverlayChart {
public:
    explicit ControlGrid(CChartCtrl& c) : chart(c) {}
    std::string BaseSymbol() const override { return chart.GetSymbol(); }
    void SetPeriodCode(int code) override { chart.SetBarInterval(code); }
    int RecordCount(const std::string& series) override { return chart.GetSeriesRecordCount(series); }
    double RecordTime(const std::string& series, int record) override { return chart.GetTime(series, record); }
    int RecordAt(double value) override { return chart.GetRecordByTime(value); }

private:
    CChartCtrl& chart;
};

// Symbols with "$", "#" or "/" get no volume series: "ABC" passes, "EUR/USD" does not.
bool HasVolumeText(const std::string& s) { return s.find_first_of("$#/") == std::string::npos; }

}  // namespace

// ---- loading ----

void CChart::AddOverlaySymbol(const std::vector<DBAR>& bars, const std::string& s)
{
    // Bars can still come in after overlay mode was switched off; they are dropped here.
    if (!overlayOn.load() || bars.empty())
        return;
    int panel = 0;
    double first = 0.0;
    const bool isBase = PrepareOverlayBase(s, panel, first);
    // Cleared before the alignment, so that it stays 0 if the base symbol yields no bars;
    // otherwise LoadOverlayBars sets the new count.
    if (isBase)
        alignedRecords = 0;
    ControlGrid grid(chart);
    COverlayAligner aligner(grid);
    OverlayAlignInput in;
    // Kind and interval come from the request, not from the current selection, which may have
    // changed since the bars were asked for.
    in.kind = request.kind;
    in.interval = request.word204;
    in.isBase = isBase;
    in.firstTime = first;
    in.today = ChartNow();
    // The first entry of overlaySymbols is the main symbol; the others are drawn over it.
    in.mainSymbol = overlaySymbols.empty() ? std::string() : overlaySymbols.front();
    aligner.Align(bars, s, in);
    overlayBars = std::move(aligner.overlayBars);
    overlayLastTime = aligner.overlayLastTime;
    LoadOverlayBars(s, isBase, panel);
}

// Draws the bars that AddOverlaySymbol has left in overlayBars as one line series. The base symbol
// alone may also bring a volume series.
void CChart::LoadOverlayBars(const std::string& s, bool isBase, int basePanel)
{
    // Relies on the daily to monthly kinds being neighbours in the enum.
    const bool daily = request.kind >= CHART_DAILY && request.kind <= CHART_MONTHLY;
    const bool withVolume = HasVolumeText(s) && showVolume && isBase;
    int n = static_cast<int>(overlayBars.size());
    if (n == 0)
        return;
    // Taken before the padding below raises n, so it counts real bars only.
    if (isBase)
        alignedRecords = n;
    chart.SetUpBodyColor(0);
    chart.SetDownBodyColor(0);
    chart.SetBackColor(backColor);
    chart.SetForeColor(foreColor);
    const COLORREF colour = OverlayColor(s);
    const std::string closeSeries = s + ".close";
    // The line goes into the panel that already holds the main close series, so all symbols share
    // it; basePanel serves while there is no such series.
    const int panel = chart.GetSeriesPanel(chart.GetSymbol() + ".close");
    chart.AddSeries(closeSeries, overlayKind == charts::kOverlayPercent ? 512 : 511, panel >= 0 ? panel : basePanel);
    // Colour 0 means none is set for this symbol, and the control keeps its own choice.
    if (colour != 0)
        chart.SetSeriesColor(closeSeries, colour);
    chart.SetSeriesLineWidth(closeSeries, lineWidth);
    const std::string volumeSeries = s + ".volume";
    if (withVolume)
        AddVolumeSeries(volumeSeries);
    const double empty = CChartCtrl::kEmptyValue;
    const long front = static_cast<long>(overlayBars.front().time);
    // Empty records go in front of the data, all with the first bar's time. A pinned intraday
    // chart gets 5; otherwise they fill up to visibleBars, so 20 bars with visibleBars at 25 also
    // get 5, and 30 bars get none.
    if (!daily && pinned) {
        for (int i = 0; i < 5; ++i)
            chart.AppendBar(s, front, empty, empty, empty, empty, 0.0);
    } else {
        for (; visibleBars > n; ++n)
            chart.AppendBar(s, front, empty, empty, empty, empty, 0.0);
    }
    const LOCAL_TIME today = CClock::ToLocal(ChartNow() * 1000);
    double maxVolume = 0.0;
    int maxRecord = 0;
    for (const DBAR& e : overlayBars) {
        // Bar times are in seconds and CClock wants milliseconds; widening first keeps the product
        // from overflowing 32 bits.
        const LOCAL_TIME l = CClock::ToLocal(int64_t(e.time) * 1000);
        // Seconds are passed as 0, so each bar lies on a whole minute.
        const double v = ValueFromDate(l.year, l.month, l.day, l.hour, l.minute, 0);
        chart.AppendValue(closeSeries, v, e.close);
        if (!withVolume)
            continue;
        // Read as unsigned, so a volume above 2147483647 does not turn negative.
        const double volume = static_cast<double>(static_cast<uint32_t>(e.volume));
        if (!daily && l.month == today.month && l.day == today.day && (maxVolume == 0.0 || volume > maxVolume)) {
            maxVolume = volume;
            // The value is appended just below and records count from 1: with 10 records so far
            // this bar becomes record 11.
            maxRecord = chart.GetSeriesRecordCount(volumeSeries) + 1;
        }
        chart.AppendValue(volumeSeries, v, volume);
    }
    // Today's largest intraday volume bar is shown empty.
    if (withVolume && maxRecord > 0)
        chart.SetValue(volumeSeries, maxRecord, 0.0);
    // A pinned chart shows everything. Otherwise the view goes to the latest bars, except while
    // history is being extended, when it stays where the trader has it.
    if (pinned) {
        chart.SetLastVisible(chart.GetRecordCount());
        chart.SetFirstVisible(0);
    } else if (!extendingHistory) {
        if (visibleBars == 0)
            visibleBars = 25;
        // Raised just while the code itself moves the view, so that this can be told from
        // scrolling by the trader.
        positioning = true;
        const int r = chart.GetRecordCount();
        chart.SetLastVisible(r);
        // With 100 records and 25 visible bars the view starts at 75. firstVisible is then read
        // back from the control, which has the last word.
        chart.SetFirstVisible(r - visibleBars);
        positioning = false;
        firstVisible = chart.GetFirstVisible();
    }
}

// ---- mode ----

void CChart::ReloadMainSymbol()
{
    // The first overlay symbol is the main one; with an empty list the control's symbol is used,
    // and if that is empty too nothing is loaded.
    if (!overlaySymbols.empty()) {
        SetChartSymbol(overlaySymbols.front());
        return;
    }
    const std::string s = chart.GetSymbol();
    if (!s.empty())
        SetChartSymbol(s);
}

// Switches overlay mode on, off, or from one kind to the other, depending on the selected combo
// entry and the present state. With percentage on, choosing plain switches to plain; choosing
// percentage again switches overlays off.
void CChart::OnOverlay()
{
    const int selected = indicatorCombo.GetCurSel();
    const std::string entry = selected >= 0 ? indicatorCombo.GetLBText(selected) : std::string();
    std::string other;
    if (entry == charts::kOverlayPercent) {
        overlayKind = charts::kOverlayPercent;
        other = charts::kOverlayPlain;
    } else if (entry == charts::kOverlayPlain) {
        overlayKind = charts::kOverlayPlain;
        other = charts::kOverlayPercent;
    }
    const int style = static_cast<int>(barStyleCombo.GetItemData(barStyleCombo.GetCurSel()));
    const int otherEntry = other.empty() ? -1 : indicatorCombo.FindStringExact(other);
    const bool otherChecked = otherEntry >= 0 && indicatorCombo.GetCheck(otherEntry) != 0;
    // Saved only while overlays are off. Once they are on the combo shows the line style, and
    // saving that would lose the style to return to.
    if (!overlayOn.load())
        savedStylePos = barStyleCombo.GetCurSel();
    if (overlayOn.load() && otherChecked) {
        // A change of kind: off here, on again below with the chosen kind.
        indicatorCombo.SetCheck(otherEntry, 0);
        overlayOn.store(false);
    }
    if (!overlayOn.load()) {
        // Overlays are drawn as lines; entry 1 of the style combo is taken as the line style.
        if (style != charts::kStyleLine)
            barStyleCombo.SetCurSel(1);
        LockIndicatorItems();
        // Must be on before the request, since AddOverlaySymbol ignores bars while it is off.
        overlayOn.store(true);
        const int own = indicatorCombo.FindStringExact(overlayKind);
        if (own >= 0)
            indicatorCombo.SetCheck(own, 1);
        PublishFilter();
        RequestData(false, std::string());
    } else {
        barStyleCombo.SetCurSel(savedStylePos);
        // If the style being restored is itself the line style, the indicator entries stay locked.
        if (static_cast<int>(barStyleCombo.GetItemData(savedStylePos)) != charts::kStyleLine)
            UnlockIndicatorItems();
        overlayOn.store(false);
        const int own = indicatorCombo.FindStringExact(overlayKind);
        if (own >= 0)
            indicatorCombo.SetCheck(own, 0);
        PublishFilter();
        ReloadMainSymbol();
        newSymbolOnKey = true;
    }
    // Read again at the end because both branches may have moved the combo's selection.
    barStyleCode = static_cast<int>(barStyleCombo.GetItemData(barStyleCombo.GetCurSel()));
}

// Like OnOverlay but for the plain kind alone and without looking at the indicator combo's
// selection, so OnOverlayIndex can call it directly. If percentage is on, it changes to plain
// instead of switching off.
void CChart::TogglePlainOverlay()
{
    overlayKind = charts::kOverlayPlain;
    const int style = static_cast<int>(barStyleCombo.GetItemData(barStyleCombo.GetCurSel()));
    const int percent = indicatorCombo.FindStringExact(charts::kOverlayPercent);
    if (percent >= 0 && indicatorCombo.GetCheck(percent) && overlayOn.load()) {
        indicatorCombo.SetCheck(percent, 0);
        overlayOn.store(false);
    }
    const int plain = indicatorCombo.FindStringExact(charts::kOverlayPlain);
    if (!overlayOn.load()) {
        savedStylePos = barStyleCombo.GetCurSel();
        if (style != charts::kStyleLine)
            barStyleCombo.SetCurSel(1);
        LockIndicatorItems();
        overlayOn.store(true);
        if (plain >= 0)
            indicatorCombo.SetCheck(plain, 1);
        PublishFilter();
        RequestData(false, std::string());
    } else {
        UnlockIndicatorItems();
        // Symbols still waiting are forgotten, as their overlays are no longer wanted.
        pendingSymbols.clear();
        overlayOn.store(false);
        if (plain >= 0)
            indicatorCombo.SetCheck(plain, 0);
        barStyleCombo.SetCurSel(savedStylePos);
        PublishFilter();
        ReloadMainSymbol();
        newSymbolOnKey = true;
    }
    chart.Update();
    chart.SetFocus();
    barStyleCode = static_cast<int>(barStyleCombo.GetItemData(barStyleCombo.GetCurSel()));
}

// ---- texts ----

std::string CChart::GetOverlayText() { return charts::BuildOverlayText(overlayOn.load(), overlayKind, overlaySymbols); }

// Replaces the list and publishes it but calls neither RequestData nor Reload; loading is left to
// the caller.
void CChart::ApplyOverlayText(const std::string& text)
{
    charts::ReadOverlayText(text, overlaySymbols);
    PublishFilter();
}

std::string CChart::GetIndexNamesText() { return charts::BuildIndexNamesText(indexSymbols); }

// Each name is followed by a flag for whether it is overlaid, which is why overlaySymbols is
// passed too; the settings dialog skips that flag.
std::string CChart::GetIndexListText() { return charts::BuildIndexListText(indexSymbols, overlaySymbols); }

// One text updates both lists, the known indexes and which of them are overlaid.
void CChart::ApplyIndexListText(const std::string& text)
{
    charts::ReadIndexListText(text, indexSymbols, overlaySymbols);
    PublishFilter();
}

std::string CChart::GetOverlayStockLabelsText()
{
    return charts::BuildOverlayStockLabelsText(overlayOn.load(), overlayKind, overlaySymbols, indexSymbols);
}

// ---- the two dialogs ----

void CChart::ShowOverlaySymbolsDialog(const std::string& typed)
{
    if (kind == CHART_TICKS)
        return;
    auto dialog = std::make_unique<CChartSettingDlg>(this, intervalCombo.GetCurSel(), typed);
    // DoModal keeps handling messages while it waits, so other code of the window can run
    // meanwhile and see this flag.
    symbolsDialogOpen = true;
    dialog->DoModal();
    symbolsDialogOpen = false;
}

std::string CChart::GetOverlaySymbolAt(int n) const
{
    if (n < 0 || n >= static_cast<int>(overlaySymbols.size()))
        return {};
    const std::string& s = *std::next(overlaySymbols.begin(), n);
    // Overlaid indexes come back empty, except in first place: with ABC, XYZ and an index,
    // positions 0 and 1 give their symbols and 2 gives an empty text. Position 0 is the main
    // symbol and is returned even if it is an index.
    if (n > 0 && indexSymbols.count(s))
        return {};
    return s;
}

void CChart::ApplyOverlaySymbols(int intervalPosition, const std::vector<std::string>& symbols)
{
    // The first symbol becomes the main one, so a list without it is refused and the old list
    // stays.
    if (symbols.empty() || symbols.front().empty())
        return;
    overlaySymbols.assign(symbols.begin(), symbols.end());
    // The interval is selected before GetSelectedKind is asked, so that kind matches the new
    // position when the data is requested.
    intervalCombo.SetCurSel(intervalPosition);
    kind = GetSelectedKind();
    PublishFilter();
    RequestData(false, std::string());
}

void CChart::OnChartSettings()
{
    if (!overlayDialog) {
        // Owned here until the window exists, so a failed Create frees the dialog and leaves
        // overlayDialog null.
        auto dialog = std::make_unique<CChartOverLaySettings>(GetColorSettingsText(), this);
        if (!dialog->Create(kChartSettingsTemplate, nullptr))
            return;
        overlayDialog = dialog.release();  // frees itself when its window goes
    }
    // Also brings an already open dialog to the front; its position and size are left alone.
    overlayDialog->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CChart::OnColors() { OnChartSettings(); }
