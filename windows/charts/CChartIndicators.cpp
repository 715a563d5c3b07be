// CChart: indicators. Adding one from the indicator list or its context-menu command, recording what
// the control reports (event 30) in the registry, the list's check marks, removal of one, of a kind
// or of all, re-creating the registry's indicators after every load, and the set-up text.

#include <strings.h>

#include "platform/core/CSingleLock.h"
#include "platform/ui/ModalService.h"
#include "windows/charts/CChart.h"
#include "windows/charts/model/ChartMenuRules.h"
#include "windows/charts/model/ChartRules.h"
#include "windows/charts/model/IndicatorTable.h"
#include "windows/charts/model/IndicatorText.h"

namespace {

constexpr int kMinRebuildRecords = 10;

bool SameNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because strncasecmp stops after a.size() characters: without
    // that test "ABC" would match "ABCD".
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace

int CChart::IndicatorKindFromName(const std::string& name) { return charts::IndicatorKindFromName(name); }
std::string CChart::IndicatorDisplayName(int k) { return charts::IndicatorDisplayName(k); }
std::string CChart::IndicatorKey(int k) { return charts::IndicatorKey(k); }

// An entry with the right text but no check mark also gives -1, so callers can use the result only
// to clear a mark, not to find an entry to set.
int CChart::FindCheckedEntry(const std::string& text) const
{
    for (int i = 0; i < indicatorCombo.GetCount(); ++i)
        if (indicatorCombo.GetCheck(i) && indicatorCombo.GetLBText(i) == text)
            return i;
    return -1;
}

// ---- adding ----

void CChart::OnSelChangeIndicator()
{
    const std::string symbol = chart.GetSymbol();
    // A tick chart names its price series by the bare symbol, a bar chart by symbol and field:
    // "ABC" against "ABC.close".
    const std::string source = kind == CHART_TICKS ? symbol : symbol + ".close";
    const int position = indicatorCombo.GetCurSel();
    const std::string entry = position >= 0 ? indicatorCombo.GetLBText(position) : std::string();
    // Handled ahead of the record test, so the overlay entry works on a chart that has no bars
    // yet.
    if (entry == "OverLay Stocks%" || entry == "OverLay Stocks") {
        OnOverlay();
        return;
    }
    if (chart.GetSeriesRecordCount(source) <= 0)
        return;
    if (!indicatorCombo.IsItemEnabled(position))
        return;
    const int indicatorKind = IndicatorKindFromName(entry);
    const std::string key = IndicatorKey(indicatorKind);
    const charts::IndicatorRow* row = charts::FindIndicatorByName(entry);
    // Indicators drawn on the price scale share the price series' panel; others, and entries not
    // in the table, get a new one.
    const int panel = row && row->pricePanel ? chart.GetSeriesPanel(source) : chart.AddPanel();
    // With its own dialog: the control reports the indicator (event 30) before it answers.
    if (!chart.AddIndicator(indicatorKind, key, panel, TRUE)) {
        AfxMessageBox("Can't add indicator - may have been added already.\nUse a different key", MB_OK);
        return;
    }
    chart.SetSeriesLineWidth(key, lineWidth);
    chart.Update();
}

void CChart::OnIndicatorMenuItem(UINT command)
{
    const charts::IndicatorRow* row = charts::FindIndicatorByCommand(static_cast<int>(command));
    if (!row)
        return;
    // Selecting the list entry first lets the menu command run through the same checks as a choice
    // made in the list, which reads its input from the current selection.
    indicatorCombo.SetCurSel(row->position);
    OnSelChangeIndicator();
}

// ---- what the control reports ----

void CChart::RecordIndicator(int indicatorKind, const std::string& name)
{
    chart.Update();
    const int position = indicatorCombo.FindStringExact(IndicatorDisplayName(indicatorKind));
    if (position >= 0)
        indicatorCombo.SetCheck(position, 1);
    const int colour = static_cast<int>(chart.GetObjectColor(charts::kIndicatorObject, name));
    const int symbolPanel = chart.GetSeriesPanel(chart.GetSymbol());
    const int panel = chart.GetSeriesPanel(name);
    IndParam p(name, panel, indicatorKind, colour);
    // Panel edges are recorded only for an indicator outside the symbol's own panel;
    // RebuildIndicators uses them to give a restored panel its old height.
    if (symbolPanel != panel) {
        p.panelTop = chart.GetPanelTop(panel);
        p.panelBottom = chart.GetPanelBottom(panel);
    }
    // The arrays must have their full size before the indexed writes below, starting with slot 0
    // for the source series.
    p.Resize(charts::IndicatorParamCount(indicatorKind));
    p.stringParams[0] = chart.GetIndicatorText(name, 1);
    const auto& types = charts::IndicatorParamTypes(indicatorKind);
    for (size_t k = 0; k < types.size(); ++k) {
        // The control numbers parameters from 1 and the arrays from 0, and the type table starts
        // after the source. So k = 0 is control parameter 2, kept in slot 1 of the array for its
        // type.
        const int n = static_cast<int>(k) + 2;
        switch (types[k]) {
        case charts::IndParamType::Int:
            p.intParams[k + 1] = static_cast<int16_t>(chart.GetIndicatorShort(name, n));
            break;
        case charts::IndParamType::Real:
            p.doubleParams[k + 1] = chart.GetIndicatorReal(name, n);
            break;
        case charts::IndParamType::Text:
            p.stringParams[k + 1] = chart.GetIndicatorText(name, n);
            break;
        }
    }
    // The second colour belongs to a companion series, found by adding a suffix to the indicator's
    // name.
    if (charts::CarriesColour2(indicatorKind))
        p.colour2 = static_cast<int>(
            chart.GetObjectColor(charts::kIndicatorObject, name + charts::Colour2SourceCompanion(indicatorKind)));
    indicators.Add(name, std::move(p));
}

void CChart::RefreshIndicatorCheck(int indicatorKind, const std::string&)
{
    const int position = FindCheckedEntry(IndicatorDisplayName(indicatorKind));
    // The mark goes only when the registry holds no indicator of this kind, so one of two removed
    // leaves the entry checked. The registry has to be up to date before this runs.
    if (position >= 0 && indicators.GetKindCount(indicatorKind) == 0)
        indicatorCombo.SetCheck(position, 0);
    chart.Update();
}

// ---- removing ----

void CChart::RemoveIndicatorSeries(const std::string& name, const std::vector<std::string>& companions)
{
    chart.RemoveSeries(name);
    for (const std::string& suffix : companions)
        chart.RemoveSeries(name + suffix);
}

void CChart::RemoveIndicator(const std::string& name)
{
    // The kind and its count are read while the entry is still registered: a count of 1 means this
    // is the last of its kind, and the kind also selects the companion series to remove.
    const int indicatorKind = indicators.GetKind(name);
    if (indicators.GetKindCount(indicatorKind) == 1) {
        const int position = FindCheckedEntry(IndicatorDisplayName(indicatorKind));
        if (position >= 0)
            indicatorCombo.SetCheck(position, 0);
    }
    indicators.Remove(name);
    RemoveIndicatorSeries(name, charts::RemovalCompanions(indicatorKind));
    chart.Update();
}

void CChart::RemoveIndicatorsOfKind(int indicatorKind)
{
    rebuilding = true;
    // The count is taken once and the entries stay registered until RemoveKind, so the registry's
    // cursor walks an unchanged list. MoveFirst has to come before the first GetNextOfKind.
    const int n = indicators.GetKindCount(indicatorKind);
    indicators.MoveFirst();
    for (int i = 0; i < n; ++i)
        RemoveIndicatorSeries(indicators.GetNextOfKind(indicatorKind).name,
                              charts::KindRemovalCompanions(indicatorKind));
    indicators.RemoveKind(indicatorKind);
    const int position = indicatorCombo.FindStringExact(IndicatorDisplayName(indicatorKind));
    if (position >= 0)
        indicatorCombo.SetCheck(position, 0);
    rebuilding = false;
    chart.Update();
}

void CChart::RemoveAllIndicators()
{
    const int n = indicators.GetCount();
    indicators.MoveFirst();
    for (int i = 0; i < n; ++i) {
        const IndParam p = indicators.GetNext();
        RemoveIndicatorSeries(p.name, charts::KindRemovalCompanions(p.kind));
    }
    indicators.RemoveAll();
    // While overlays are on, the list entry that names the overlay mode keeps its check mark,
    // because removing the indicators does not turn the overlay off.
    const bool overlay = overlayOn.load();
    for (int i = 0; i < indicatorCombo.GetCount(); ++i)
        if (!overlay || !SameNoCase(indicatorCombo.GetLBText(i), overlayKind))
            indicatorCombo.SetCheck(i, 0);
    chart.Update();
}

void CChart::OnRemoveMenuItem(const std::string& text)
{
    if (text == "RemoveAll") {
        if (overlayOn.load() && !overlaySymbols.empty()) {
            // Only the first symbol, the base of the overlay, is kept. The test for an empty list
            // matters: resize(1) would otherwise add an empty symbol.
            overlaySymbols.resize(1);
            // The network thread filters against a published copy of the symbol list, so the
            // shortened list has to be published before it takes effect there.
            PublishFilter();
            chart.RemoveAllSeries();
            chart.Update();
            RequestData(false, std::string());
        }
        RemoveAllIndicators();
        return;
    }
    if (overlayOn.load())
        for (const std::string& s : overlaySymbols)
            if (SameNoCase(s, text)) {
                RemoveSymbolSeries(s + ".close");
                // Leaving at the first match also keeps the loop from stepping on through a list
                // that the removal may have changed.
                break;
            }
    // An entry such as "Name{2}" stands for a whole kind: the text before the brace gives the
    // kind, and the count is ignored.
    const size_t brace = text.find('{');
    if (brace != std::string::npos)
        RemoveIndicatorsOfKind(IndicatorKindFromName(text.substr(0, brace)));
}

// These texts come back unchanged to OnRemoveMenuItem, which parses them, so a change of format
// has to be made in both places.
std::vector<std::string> CChart::RemoveMenuTexts() const
{
    return charts::RemoveMenuTexts(overlayOn.load(), overlaySymbols, indicators.KindCounts());
}

// ---- re-creating after a load ----

void CChart::RebuildIndicators()
{
    // The lock is held for the whole run so that a live update cannot meet half-built series. The
    // flag's guard is declared later and so is destroyed first: the flag drops on each way out
    // while the lock is still held.
    CSingleLock guard(lock);
    rebuilding = true;
    struct ClearOnExit {
        bool& flag;
        ~ClearOnExit() { flag = false; }
    } clear{rebuilding};

    const std::string symbol = chart.GetSymbol();
    int pricePanel = 0;
    const int n = indicators.GetCount();
    const int selected = barStyleCombo.GetCurSel();
    const int style = selected >= 0 ? static_cast<int>(barStyleCombo.GetItemData(selected)) : 0;
    const std::string shown = kind == CHART_TICKS ? symbol : symbol + ".close";
    if (!symbol.empty())
        pricePanel = chart.GetSeriesPanel(shown);
    const int records = chart.GetSeriesRecordCount(shown);
    // With fewer than 10 records nothing is created, but the registry is untouched and a later
    // load can still bring the indicators back.
    if (records < kMinRebuildRecords)
        return;
    const bool lineOrOverlay = overlayOn.load() || style == charts::kStyleLine;

    indicators.MoveFirst();
    for (int i = 0; i < n; ++i) {
        const IndParam p = indicators.GetNext();
        // An indicator whose series already has records is still on the chart, so a repeated run
        // does not add it twice.
        if (chart.GetSeriesRecordCount(p.name) > 0)
            continue;
        // The source is moved to the symbol now shown: "ABC.high" on a chart of XYZ becomes
        // "XYZ.high", and a source without a field falls back to ".close". On a tick chart the
        // field is left off.
        const std::string source = p.GetString(1);
        std::string base = source, suffix;
        const size_t dot = source.find('.');
        if (dot == std::string::npos || dot == 0) {
            suffix = ".close";
        } else {
            suffix = source.substr(dot);
            // On a line or overlay chart an indicator built on another field than the close is
            // passed over, but stays registered.
            if (lineOrOverlay && !SameNoCase(suffix, ".close"))
                continue;
            base = source.substr(0, dot);
        }
        if (!SameNoCase(base, symbol))
            base = symbol;
        if (kind != CHART_TICKS)
            base += suffix;

        const charts::RebuildRule rule = charts::IndicatorRebuildRule(p.kind);
        if (rule.skipInLineOrOverlay && lineOrOverlay)
            continue;
        int panel = pricePanel;
        bool newPanel = false;
        if (rule.newPanel && rule.panelBeforeTest) {
            panel = chart.AddPanel();
            newPanel = true;
        }
        // A period longer than half the records stops the run here: what is left waits for more bars.
        if (rule.lengthTest == charts::LengthTest::Int) {
            // The half is an integer division: with 41 records a period of 20 still runs and 21
            // stops. A missing parameter counts as -1 and passes.
            const int period = p.intParams.size() > 1 ? p.intParams[1] : -1;
            if (records / 2 < period)
                break;
        } else if (rule.lengthTest == charts::LengthTest::Real) {
            const double step = p.doubleParams.size() > 1 ? p.doubleParams[1] : -1.0;
            if (records / 2 < step)
                break;
        }
        if (rule.symbolOnly) {
            const size_t cut = base.find('.');
            if (cut != std::string::npos)
                base.resize(cut);
        }
        if (rule.newPanel && !newPanel) {
            panel = chart.AddPanel();
            newPanel = true;
        }
        // A refused indicator is left out of this run; the registry keeps it for the next one.
        if (!chart.AddIndicator(p.kind, p.name, panel, FALSE))
            continue;
        if (rule.colourBeforeSource)
            chart.SetObjectColor(charts::kIndicatorObject, p.name, static_cast<COLORREF>(p.colour));
        chart.SetIndicatorText(p.name, 1, base);
        const auto& types = charts::IndicatorParamTypes(p.kind);
        for (size_t k = 0; k < types.size(); ++k) {
            const int number = static_cast<int>(k) + 2;
            const size_t e = k + 1;
            switch (types[k]) {
            case charts::IndParamType::Int:
                chart.SetIndicatorShort(p.name, number, e < p.intParams.size() ? p.intParams[e] : -1);
                break;
            case charts::IndParamType::Real:
                chart.SetIndicatorReal(p.name, number, e < p.doubleParams.size() ? p.doubleParams[e] : -1.0);
                break;
            case charts::IndParamType::Text:
                // When the second source is retargeted, parameter 2 is written further down with
                // the current symbol, so the stored text is not set here.
                if (!rule.retargetSecondSource)
                    chart.SetIndicatorText(p.name, number, p.GetString(static_cast<int16_t>(number)));
                break;
            }
        }
        if (!rule.colourBeforeSource)
            chart.SetObjectColor(charts::kIndicatorObject, p.name, static_cast<COLORREF>(p.colour));
        for (const std::string& companion : charts::Colour2Companions(p.kind))
            chart.SetObjectColor(charts::kIndicatorObject, p.name + companion, static_cast<COLORREF>(p.colour2));
        chart.SetSeriesLineWidth(p.name, lineWidth);
        if (rule.retargetSecondSource) {
            const std::string second = p.GetString(2);
            const size_t d = second.find('.');
            // Only the field of the stored second source is kept: "ABC.high" on a chart of XYZ
            // becomes "XYZ.high".
            const std::string secondSuffix = d == std::string::npos || d == 0 ? second : second.substr(d);
            chart.SetIndicatorText(p.name, 2, symbol + secondSuffix);
        }
        // The stored edges are applied to the panel just added, whose number may differ from the
        // stored one. Indicators in a shared panel leave its size alone, and a negative edge means
        // none was recorded.
        if (newPanel && p.restored && p.panel > 0) {
            if (p.panelTop >= 0)
                chart.SetPanelTop(panel, static_cast<int>(p.panelTop));
            if (p.panelBottom >= 0)
                chart.SetPanelBottom(panel, static_cast<int>(p.panelBottom));
        }
    }
}

// ---- the set-up text ----

std::string CChart::GetIndicatorsText() { return charts::WriteIndicatorsText(indicators); }

void CChart::LoadIndicatorsText(const std::string& text)
{
    // This fills the registry and checks the list entries but creates nothing in the control;
    // RebuildIndicators does that once enough bars are loaded.
    for (int indicatorKind : charts::ReadIndicatorsText(text, indicators)) {
        const int position = indicatorCombo.FindStringExact(IndicatorDisplayName(indicatorKind));
        if (position >= 0)
            indicatorCombo.SetCheck(position, 1);
    }
}
