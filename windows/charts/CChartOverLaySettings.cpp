/*
 * Turns the chart's colour settings text into dialog controls and back again. The text holds a
 * count and that many colours, each followed by "-", then bar width, line width, background and
 * foreground, each followed by ",". LoadSettingsText fills the controls from it, and OnOK builds
 * the same form from them and hands it to the chart. Edits stay in the dialog until then, but
 * falling back to the defaults can reset the chart's settings at once. Both OK and Cancel destroy
 * the window, and PostNcDestroy then deletes the object.
 */
#include "windows/charts/CChartOverLaySettings.h"

#include "foundation/CParser.h"
#include "platform/core/NumberRead.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/CMessageMap.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/charts/CChart.h"

namespace {

constexpr UINT kTemplate = 327;
constexpr UINT kColorList = 1668, kChangeColor = 1669, kDefaults = 1487, kBarWidth = 1716, kLineWidth = 1719,
               kBackground = 1458, kForeground = 1726;
constexpr COLORREF kWhite = 16777215;

// Turns the null of a missing field into an empty string, which is what the callers test for.
std::string Next(CParser& parser, const char* delimiters)
{
    const char* f = parser.NextToken(delimiters);
    return f ? std::string(f) : std::string();
}

}  // namespace

// The text is only kept here; it can be shown no earlier than OnInitDialog, when the controls
// exist.
CChartOverLaySettings::CChartOverLaySettings(const std::string& text, CChart* owner)
    : CDialog(kTemplate, owner), settingsText(text), chart(owner)
{
}

CChartOverLaySettings::~CChartOverLaySettings() = default;

const CMessageMap* CChartOverLaySettings::GetMessageMap() const
{
    // Built once and shared by all instances; starting from the base class's map keeps its
    // commands working.
    static const CMessageMap map =
        CMessageMap(CDialog::GetMessageMap())
            .OnCommand(kChangeColor, &CChartOverLaySettings::OnChangeColor)
            .OnCommand(kDefaults, &CChartOverLaySettings::OnDefaults)
            .OnCommand(kForeground, &CChartOverLaySettings::OnChangeForeground)
            .OnControl(CBN_SELCHANGE, kBackground, &CChartOverLaySettings::OnBackgroundChange);
    return &map;
}

BOOL CChartOverLaySettings::OnInitDialog()
{
    CDialog::OnInitDialog();
    backgroundList.SubclassDlgItem(kBackground, this);
    lineWidthEdit.SubclassDlgItem(kLineWidth, this);
    barWidthEdit.SubclassDlgItem(kBarWidth, this);
    colorList.Attach(kColorList, this);
    foreButton.SubclassDlgItem(kForeground, this);
    if (chart) {
        RECT r{}, own{};
        chart->GetWindowRect(&r);
        GetWindowRect(&own);
        // Centred across the chart and level with its top: for a chart from 100 to 900 and a
        // dialog 300 wide, left is 100 + 400 - 150 = 350.
        const int left = r.left + (r.right - r.left) / 2 - (own.right - own.left) / 2;
        SetWindowPos(nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    if (settingsText.empty())
        return TRUE;
    // Black has to be entry 0 and White entry 1, since LoadSettingsText and OnBackgroundChange go
    // by these positions. Both must be there before LoadSettingsText selects one.
    const int black = backgroundList.AddString("Black");
    backgroundList.SetItemData(black, 0);
    const int white = backgroundList.AddString("White");
    backgroundList.SetItemData(white, kWhite);
    LoadSettingsText(settingsText);
    return TRUE;
}

// The profile's default scheme comes first, even when it is empty; without a profile the chart's
// current text is used, and without a chart nothing.
std::string CChartOverLaySettings::DefaultColorText() const
{
    ISessionSettings* settings = chart ? chart->SessionSettings() : nullptr;
    PROFILE_SETTINGS* profile = settings ? settings->GetSettings() : nullptr;
    if (profile)
        return profile->layout.chartDefaultSettings;
    return chart ? chart->GetColorSettingsText() : std::string();
}

void CChartOverLaySettings::LoadSettingsText(const std::string& given)
{
    std::string text = given;
    bool broken = false;
    bool retried = false;
    // Declared outside the loop because the widths and colours after the list are read on from
    // where the last pass stopped.
    CParser parser(text.c_str(), 1);
    for (;;) {
        // A second pass must not add to the entries that a failed first pass left behind.
        while (colorList.GetCount() > 0)
            colorList.DeleteString(0);
        parser = CParser(text.c_str(), 1);
        const long n = ReadLong(Next(parser, "-"));
        const std::string s1 = chart ? chart->GetOverlayStockLabelsText() : std::string();
        const std::string s2 = chart ? chart->GetIndexListText() : std::string();
        CParser labels(s1.c_str(), 1), names(s2.c_str(), 1);
        long k1 = 0, k2 = 0;
        if (!s1.empty()) {
            // The labels text has a field ending in "," before its count, which is skipped here;
            // the index text begins with the count.
            Next(labels, ",");
            k1 = ReadLong(Next(labels, "-"));
        }
        if (!s2.empty())
            k2 = ReadLong(Next(names, "-"));
        bool ended = false;
        for (long i = 0; i < n; ++i) {
            const std::string value = Next(parser, "-");
            // The text promised more colours than it holds: in "3-255-128-" the third value is
            // missing.
            if (value.empty()) {
                ended = true;
                break;
            }
            const std::string stock = "Stock" + std::to_string(i + 1);
            std::string label;
            // Overlay labels name the first entries, and index names are used only from the sixth
            // on. With 2 labels, 3 index names and 8 colours the entries are the two labels,
            // Stock3 to Stock5, then the three index names.
            if (k1 > 0) {
                label = Next(labels, "-");
                --k1;
            } else if (i >= 5 && k2 > 0) {
                label = Next(names, "-");
                Next(names, "-");  // its overlay flag
                --k2;
            }
            colorList.AddStringWithData(label.empty() ? stock : label, static_cast<DWORD>(ReadLong(value)));
        }
        if (!ended)
            break;
        broken = true;
        // If the default text ends early too, the entries read so far stay, and the loop cannot
        // run for ever.
        if (retried)
            break;
        // Colour values that end early: the default scheme instead, once.
        retried = true;
        // Reset first, because DefaultColorText may read the text back from the chart.
        if (chart)
            chart->ResetColorSettings();
        text = DefaultColorText();
    }
    const std::string bar = Next(parser, ",");
    const std::string line = Next(parser, ",");
    const std::string back = Next(parser, ",");
    const std::string fore = Next(parser, ",");
    broken = broken || bar.empty() || line.empty() || back.empty() || fore.empty();
    barWidth = bar.empty() ? 5 : ReadInt(bar);
    barWidthEdit.SetWindowText(std::to_string(barWidth));
    lineWidth = line.empty() ? 1 : ReadInt(line);
    lineWidthEdit.SetWindowText(std::to_string(lineWidth));
    backColor = back.empty() ? 0 : static_cast<COLORREF>(ReadLong(back));
    // The list knows two backgrounds, so any colour but 0 is shown as White.
    backgroundList.SetCurSel(backColor == 0 ? 0 : 1);
    // Without a stored foreground the one that contrasts is taken: white on black, otherwise
    // black.
    if (fore.empty())
        foreColor = backColor == 0 ? kWhite : 0;
    else
        foreColor = static_cast<COLORREF>(ReadLong(fore));
    foreButton.SetColors(backColor, foreColor);
    if (broken && chart)
        chart->ResetColorSettings();
}

std::string CChartOverLaySettings::GetColorListText() const
{
    // Colours 255 and 65280 give "2-255-65280-", the form LoadSettingsText reads.
    std::string text = std::to_string(colorList.GetCount()) + "-";
    for (int i = 0; i < colorList.GetCount(); ++i)
        text += std::to_string(static_cast<long>(colorList.GetItemData(i))) + "-";
    return text;
}

void CChartOverLaySettings::OnChangeColor()
{
    const COLORREF c = colorList.GetCurSel() >= 0 ? colorList.GetCurSelData() : 0;
    if (c == 0) {
        MessageBox("Select stock to change Color!");
        return;
    }
    CColorDialog dialog(c, CC_FULLOPEN, this);
    if (dialog.DoModal() == IDOK)
        colorList.SetCurSelData(dialog.GetColor());
    colorList.SetFocus();
}

void CChartOverLaySettings::OnChangeForeground()
{
    CColorDialog dialog(foreColor, CC_FULLOPEN, this);
    if (dialog.DoModal() == IDOK)
        foreColor = dialog.GetColor();
    foreButton.SetColors(backColor, foreColor);
}

void CChartOverLaySettings::OnBackgroundChange()
{
    backColor = backgroundList.GetCurSel() == 0 ? 0 : kWhite;
    foreButton.SetColors(backColor, foreColor);
}

void CChartOverLaySettings::OnDefaults()
{
    std::string text = DefaultColorText();
    // An empty default text is tried once more after the chart has reset its own settings.
    if (text.empty() && chart) {
        chart->ResetColorSettings();
        text = DefaultColorText();
    }
    LoadSettingsText(text);
}

void CChartOverLaySettings::OnOK()
{
    // The widths go to the chart as the trader typed them; an empty one leaves the chart's width as it
    // is, and one the field does not take stops the OK with the field's refusal.
    std::string widths[2];
    // Same order as in the text, bar width before line width. Both are checked before anything
    // reaches the chart.
    CEdit* edits[2] = {&barWidthEdit, &lineWidthEdit};
    for (int i = 0; i < 2; ++i) {
        const FIELD_READING read = edits[i]->ReadNumber();
        if (read.Refused()) {
            MessageBox(read.refusal);
            edits[i]->SetFocus();
            return;
        }
        if (read.Taken())
            widths[i] = std::to_string(static_cast<int>(read.value));
    }
    const int background = backgroundList.GetCurSel();
    // With no background selected, 0 is written.
    const long backCode = background >= 0 ? static_cast<long>(backgroundList.GetItemData(background)) : 0;
    // Entries 255 and 65280, bar width 5, an empty line width, White and foreground 0 give
    // "2-255-65280-5,,16777215,0,".
    const std::string text = GetColorListText() + widths[0] + "," + widths[1] + "," + std::to_string(backCode) +
                             "," + std::to_string(static_cast<long>(foreColor)) + ",";
    if (chart)
        chart->OnColorSettingsChanged(text);
    // The dialog is modeless, so its window is destroyed rather than a modal loop ended.
    // PostNcDestroy deletes the object, so no member may be used after this.
    DestroyWindow();
}

void CChartOverLaySettings::OnCancel() { DestroyWindow(); }

void CChartOverLaySettings::PostNcDestroy()
{
    // The chart must not keep a pointer to the deleted dialog; with it cleared, OnChartSettings
    // creates a new one next time.
    if (chart && chart->overlayDialog == this)
        chart->overlayDialog = nullptr;
    delete this;
}
