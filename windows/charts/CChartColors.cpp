// CChart: the chart's colour scheme (23 line colour slots, bar and line widths, background and
// foreground), its settings text, the colour of an overlaid symbol's line, and new settings from
// the "Chart Settings" dialog.

#include <cstdlib>

#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/charts/CChart.h"
#include "windows/charts/model/OverlayTexts.h"

namespace {

charts::ColorScheme SchemeOf(const std::vector<std::string>& slots, int barWidth, int lineWidth, COLORREF back,
                             COLORREF fore)
{
    charts::ColorScheme s;
    s.slots = slots;
    s.barWidth = barWidth;
    s.lineWidth = lineWidth;
    s.backColor = back;
    s.foreColor = fore;
    return s;
}

}  // namespace

// Besides this window's fields, the reset overwrites the profile's default chart settings text. It
// leaves the control alone, so lines already drawn keep their colours until a caller recolours or
// reloads.
void CChart::ResetColorSettings()
{
    charts::ColorScheme s = charts::DefaultColorScheme();
    colorSlots = s.slots;
    barWidth = s.barWidth;
    lineWidth = s.lineWidth;
    backColor = s.backColor;
    foreColor = s.foreColor;
    colorText = charts::BuildColorListText(colorSlots);
    if (PROFILE_SETTINGS* profile = SessionSettings() ? SessionSettings()->GetSettings() : nullptr)
        profile->layout.chartDefaultSettings = charts::BuildColorSettingsText(s);
}

std::string CChart::BuildColorListText()
{
    colorText = charts::BuildColorListText(colorSlots);
    return colorText;
}

std::string CChart::GetColorListText() { return BuildColorListText(); }

std::string CChart::GetColorSettingsText()
{
    // A short slot list, say 22 of the 23, is not padded: the whole scheme goes back to the
    // defaults, widths and background included, so this getter can also write to the profile.
    if (static_cast<int>(colorSlots.size()) < colorSlotCount)
        ResetColorSettings();
    charts::ColorScheme s = SchemeOf(colorSlots, barWidth, lineWidth, backColor, foreColor);
    colorText = charts::BuildColorSettingsText(s);
    return colorText;
}

void CChart::ApplyColorSettingsText(const std::string& text)
{
    charts::ColorScheme s = SchemeOf(colorSlots, barWidth, lineWidth, backColor, foreColor);
    const charts::ColorApplyResult r = charts::ApplyColorSettingsText(text, s);
    // The slots are taken even when the helper reports Stopped; the widths, the two colours and
    // the settings record then stay as they were.
    colorSlots = s.slots;
    if (r.slotsRead)
        colorText = text;
    if (r.outcome == charts::ColorApply::Stopped)
        return;
    barWidth = s.barWidth;
    lineWidth = s.lineWidth;
    backColor = s.backColor;
    foreColor = s.foreColor;
    if (r.barWidthSet)
        chart.SetBarWidth(barWidth);
    // Cleared drops the values just copied in favour of the defaults and empties the record's
    // text, so no custom scheme stays stored there.
    if (r.outcome == charts::ColorApply::Cleared) {
        ResetColorSettings();
        if (WINDOW_SETTINGS* own = GetSettings())
            own->chart.property.clear();
    } else if (WINDOW_SETTINGS* own = GetSettings()) {
        own->chart.property = text;
    }
}

COLORREF CChart::OverlayColor(const std::string& s)
{
    return static_cast<COLORREF>(charts::OverlayColorOf(s, indexSymbols, overlaySymbols, colorSlots));
}

COLORREF CChart::MainLineColor() const
{
    // Slots hold a COLORREF as decimal text with red in the low byte: "255" gives 0xFF, pure red,
    // the same as the fallback for an empty list.
    return colorSlots.empty() ? 0xFF : static_cast<COLORREF>(std::strtol(colorSlots[0].c_str(), nullptr, 10));
}

void CChart::OnColorSettingsChanged(const std::string& text)
{
    // A non-empty text is a new scheme and is followed by a load; an empty one only repaints
    // existing lines from the slots already held.
    if (!text.empty()) {
        ApplyColorSettingsText(text);
        if (overlayOn.load())
            RequestData(false, std::string());
        else
            Reload(std::string());
        return;
    }
    if (overlayOn.load()) {
        // Only the lines of listed symbols take their slot colours; indicator lines keep theirs.
        for (int i = 0; i < chart.GetSeriesCount(); ++i) {
            const std::string name = chart.GetSeriesName(i);
            const std::string owner = name.substr(0, name.find('.'));
            bool listed = false;
            for (const std::string& o : overlaySymbols)
                listed = listed || o == owner;
            if (!listed)
                continue;
            // Zero counts as no colour here, so a line whose slot comes out as 0 keeps the colour
            // it has.
            if (const COLORREF c = OverlayColor(owner)) {
                chart.SetSeriesColor(name, c);
                chart.Update();
            }
        }
        return;
    }
    chart.SetBaseLineColor(MainLineColor());
    chart.Update();
}
