// CChart: the interval and bar-style lists and their commands, market time, the settings bar, keys,
// navigation buttons and view commands.

#include <cctype>
#include <exception>

#include "platform/core/KeyNames.h"
#include "platform/core/VirtualKeys.h"
#include "platform/core/CSingleLock.h"
#include "windows/charts/CChart.h"
#include "windows/charts/model/ChartRules.h"
#include "windows/charts/model/IndicatorTable.h"

namespace {
// Fills the chart window's lists, then turns the user's commands, keys and buttons into changes of
// interval, style, session or view. Handlers that need other data end in SetChartSymbol, Reload,
// RequestTicks, SendChartRequest or, while overlays are on, RequestData; a style change between
// two bar styles is applied to the series already loaded. Three flags tie the handlers together:
// newSymbolOnKey makes the next typed character start a new symbol, positioning marks range
// changes made by the window itself, and pinned switches the navigation controls off. InitControls
// has to run first, because the handlers read interval and style codes from the item data it
// stores.
constexpr COLORREF kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000;
constexpr UINT kLinkButton = 1709, kIntervalList = 1458;
}  // namespace

void CChart::InitControls()
{
    symbolEdit.SetFocus();
    for (int p = 0; p < charts::kIntervalCount; ++p) {
        // AddString returns the row the text landed in, and the data is attached to that row
        // instead of assuming it equals p.
        const int i = intervalCombo.AddString(charts::IntervalAt(p).text);
        intervalCombo.SetItemData(i, static_cast<std::uintptr_t>(charts::IntervalAt(p).data));
    }
    intervalCombo.SetCurSel(charts::kIntervalOneMinute);
    chart.OfferIndicatorNames();
    // These two entries follow whatever names the list already holds. LockIndicatorItems addresses
    // rows by number, so adding or reordering entries changes which ones it disables.
    indicatorCombo.AddString("OverLay Stocks%");
    indicatorCombo.AddString("OverLay Stocks");
    indicatorCombo.SetCurSel(0);
    for (int p = 0; p < charts::kStyleCount; ++p) {
        const int i = barStyleCombo.AddString(charts::BarStyleAt(p).text);
        barStyleCombo.SetItemData(i, static_cast<std::uintptr_t>(charts::BarStyleAt(p).code));
    }
    barStyleCombo.SetCurSel(1);
    barStyleCombo.SetCurSel(0);
    // Set directly so that live updates have a valid style before the user touches the list.
    barStyleCode = 501;
    chart.SetStoredProperty(2, 2);
    chart.SetStoredProperty(41, 2);
    chart.SetStoredProperty(15, TRUE);
    chart.SetStoredProperty(11, FALSE);
    // COLORREF keeps red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    chart.SetUpBodyColor(kGreen);
    chart.SetDownBodyColor(kRed);
    chart.SetStoredProperty(8, TRUE);
    chart.SetBackColor(backColor);
    chart.SetForeColor(foreColor);
    chart.SetBaseLineColor(MainLineColor());
    chart.SetRealTimeLabel(TRUE);
    chart.SetBarWidth(barWidth);
    chart.SetVolumeUpDownColors(FALSE);
    chart.SetXGrid(FALSE);
    chart.SetInfoPanel(TRUE);
    chart.SetDaySeparators(TRUE);
    chart.SetStoredProperty(32, FALSE);
    // Zero means that no zoom is known yet; OnShowLatest replaces it with 25.
    visibleBars = 0;
    clickedKind = 0;
    clickedName.clear();
}

// Names that the indicator table doesn't know are dropped, so the list offers only indicators the
// table can look up.
void CChart::OnIndicatorName(const std::string& name, int)
{
    if (charts::FindIndicatorByName(name))
        indicatorCombo.AddString(name);
}

// Disables four fixed rows while the chart is drawn as a line or from ticks. The count check skips
// rows that a shorter list doesn't have. UnlockIndicatorItems must name the same rows, or some
// would stay disabled.
void CChart::LockIndicatorItems()
{
    for (int p : {4, 5, 10, 11})
        if (p < indicatorCombo.GetCount())
            indicatorCombo.SetItemEnabled(p, FALSE);
}

void CChart::UnlockIndicatorItems()
{
    for (int p : {4, 5, 10, 11})
        if (p < indicatorCombo.GetCount())
            indicatorCombo.SetItemEnabled(p, TRUE);
}

int CChart::GetSelectedKind() const { return charts::KindOfPosition(intervalCombo.GetCurSel()); }

// Reads the new kind first, forgets the old view and paging state, then loads data for the new
// interval. With overlays on, RequestData does the loading and the style list is left alone.
void CChart::OnIntervalChange()
{
    kind = GetSelectedKind();
    // Cleared before loading, because Reload keeps the old time range for as long as history is
    // being extended.
    extendingHistory = false;
    firstVisible = 0;
    shownRecords = 0;
    if (overlayOn.load()) {
        RequestData(false, std::string());
        barStyleCode = static_cast<int>(barStyleCombo.GetItemData(barStyleCombo.GetCurSel()));
        return;
    }
    if (kind == CHART_TICKS) {
        // Remembered before the list is forced to the line row, so that returning to a bar
        // interval can restore the user's style.
        savedStylePos = barStyleCombo.GetCurSel();
        LockIndicatorItems();
        if (static_cast<int>(barStyleCombo.GetItemData(barStyleCombo.GetCurSel())) != charts::kStyleLine)
            barStyleCombo.SetCurSel(1);
    } else {
        barStyleCombo.SetCurSel(savedStylePos);
        // Going back to a saved line style leaves the indicator rows locked.
        if (static_cast<int>(barStyleCombo.GetItemData(savedStylePos)) != charts::kStyleLine)
            UnlockIndicatorItems();
    }
    barStyleCode = static_cast<int>(barStyleCombo.GetItemData(barStyleCombo.GetCurSel()));
    SetChartSymbol(SymbolBoxText());
    newSymbolOnKey = true;
}

// The list is found by its control id, and a control of another type is left alone. Overlay series
// are removed before the request, so bars of the old interval don't mix with the new ones.
void CChart::SetInterval(int position)
{
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(kIntervalList)))
        list->SetCurSel(position);
    if (overlayOn.load()) {
        chart.RemoveAllSeries();
        RequestData(false, std::string());
    } else {
        SetChartSymbol(SymbolBoxText());
    }
}

void CChart::OnIntervalCommand(UINT command)
{
    const int position = charts::PositionOfIntervalCommand(static_cast<int>(command));
    if (position < 0)
        return;
    intervalCombo.SetCurSel(position);
    // Ticks have their own request and don't pass through SetInterval.
    if (position == charts::kIntervalTick) {
        RequestTicks();
        return;
    }
    SetInterval(position);
}

// Changes the style from a menu command. Moving into or out of the line style reloads the symbol;
// a change between two bar styles only recolours and retypes the four price series.
void CChart::OnBarStyleCommand(UINT command)
{
    const int position = charts::PositionOfStyleCommand(static_cast<int>(command));
    if (position < 0)
        return;
    barStyleCombo.SetCurSel(position);
    const std::string base = chart.GetSymbol();
    const int code = charts::BarStyleAt(position).code;
    auto reloadAsLine = [&] {
        SetChartSymbol(SymbolBoxText());
        newSymbolOnKey = true;
    };
    if (code == charts::kStyleLine) {
        reloadAsLine();
        return;
    }
    // The type of the close series tells how the chart is drawn now, whatever the list shows.
    if (chart.GetSeriesType(base + ".close") == charts::kStyleLine) {
        reloadAsLine();
    } else {
        if (code == charts::kStyleHollow) {
            chart.SetBackColor(backColor);
            chart.SetForeColor(foreColor);
        }
        chart.SetUpBodyColor(kGreen);
        chart.SetDownBodyColor(kRed);
        chart.SetBackColor(backColor);
        chart.SetForeColor(foreColor);
        chart.SetUpColor(code == charts::kStyleHollow ? kBlue : kGreen);
        chart.SetDownColor(kRed);
        for (const char* part : {".open", ".high", ".low", ".close"})
            chart.SetSeriesType(base + part, charts::DrawingTypeOfStyle(code));
    }
    barStyleCode = static_cast<int>(barStyleCombo.GetItemData(barStyleCombo.GetCurSel()));
}

void CChart::OnBarStyleChange()
{
    const int p = barStyleCombo.GetCurSel();
    const int code = static_cast<int>(barStyleCombo.GetItemData(p));
    const std::string base = chart.GetSymbol();
    // Kept for OnIntervalChange, which restores this row when the user leaves a tick chart.
    savedStylePos = p;
    // Overlays don't take a bar style, so the list goes back to row 0 and the code is read again
    // from there.
    if (overlayOn.load()) {
        barStyleCombo.SetCurSel(0);
        barStyleCode = static_cast<int>(barStyleCombo.GetItemData(0));
        return;
    }
    if (code == charts::kStyleLine)
        LockIndicatorItems();
    else
        UnlockIndicatorItems();
    const int t = chart.GetSeriesType(base + ".close");
    if (t == charts::kStyleLine || code == charts::kStyleLine) {
        SetChartSymbol(SymbolBoxText());
        newSymbolOnKey = true;
    } else if (code == charts::kStyleHollow) {
        chart.SetBackColor(backColor);
        chart.SetForeColor(foreColor);
        // The hollow style differs by colour: bodies turn black and the outlines blue or red. Its
        // series get type 501, while the other bar styles pass their own code.
        chart.SetUpBodyColor(0);
        chart.SetDownBodyColor(0);
        chart.SetUpColor(kBlue);
        chart.SetDownColor(kRed);
        for (const char* part : {".open", ".high", ".low", ".close"})
            chart.SetSeriesType(base + part, 501);
    } else {
        chart.SetUpBodyColor(kGreen);
        chart.SetDownBodyColor(kRed);
        chart.SetBackColor(backColor);
        chart.SetForeColor(foreColor);
        chart.SetUpColor(kGreen);
        chart.SetDownColor(kRed);
        for (const char* part : {".open", ".high", ".low", ".close"})
            chart.SetSeriesType(base + part, code);
    }
    barStyleCode = static_cast<int>(barStyleCombo.GetItemData(barStyleCombo.GetCurSel()));
}

// Sets the session window used both by SendChartRequest for the range and by OnLiveTrade to filter
// trades, then reloads the symbol in the box. Overlay charts ignore it.
void CChart::OnMarketTime(UINT command)
{
    if (overlayOn.load())
        return;
    const charts::MarketTime* m = charts::FindMarketTime(static_cast<int>(command));
    if (!m)
        return;
    marketTimeMode = m->mode;
    sessionStart = m->start;
    sessionEnd = m->end;
    Reload(std::string());
}

void CChart::OnShowSettingsBar()
{
    settingsBarShown = !settingsBarShown;
    settingsBar.ShowWindow(settingsBarShown ? SW_SHOW : SW_HIDE);
    if (CWnd* link = GetDlgItem(kLinkButton))
        link->ShowWindow(settingsBarShown ? SW_SHOW : SW_HIDE);
    // The chart gives up the bar's height: in a client area 400 high it starts at 32 and is 368
    // high, and with the bar hidden it takes all 400.
    chartTop = settingsBarShown ? 32 : 0;
    RECT client{};
    GetClientRect(&client);
    chart.MoveWindow(0, chartTop, client.right, client.bottom - chartTop, TRUE);
    chart.ShowWindow(SW_SHOW);
}

// ---- keys ----

BOOL CChart::PreTranslateMessage(MSG* msg)
{
    // Keys typed into a dialog opened over the chart (the overlay symbols, an indicator's parameters)
    // pass through here, its parent: they are the dialog's own.
    if (symbolsDialogOpen || IsKeyForDialogOver(msg))
        return FALSE;
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_CHAR))
        return CBaseDlg::PreTranslateMessage(msg);
    // The low byte is a virtual key code for WM_KEYDOWN but a character code for WM_CHAR, so later
    // tests must also look at isChar.
    const UINT key = static_cast<UINT>(msg->wParam & 0xFF);
    const bool isChar = msg->message == WM_CHAR;
    if (msg->hwnd && msg->hwnd == symbolEdit.GetSafeHwnd()) {
        // The box is emptied before the character is passed on, so the typed character becomes the
        // first of the new symbol.
        if (isChar && newSymbolOnKey) {
            symbolEdit.SetWindowText("");
            newSymbolOnKey = false;
            return CBaseDlg::PreTranslateMessage(msg);
        }
        // A space skips the CBaseDlg handling and goes straight to CDialog.
        if (key == 0x20)
            return CDialog::PreTranslateMessage(msg);
        return CBaseDlg::PreTranslateMessage(msg);
    }
    if (!GetKeyNameText(static_cast<long>(msg->lParam)).empty() || isChar) {
        // With overlays on, typing opens the symbols dialog with the typed character as its first
        // input, and the message ends here.
        if (overlayOn.load() && isChar) {
            ShowOverlaySymbolsDialog(std::string(1, static_cast<char>(key)));
            return TRUE;
        }
        // Typing while another control has the focus starts a new symbol: the character replaces
        // the box text in upper case, and the caret goes behind it so that the next one is
        // appended.
        if (isChar && newSymbolOnKey) {
            newSymbolOnKey = false;
            symbolEdit.SetWindowText(std::string(1, static_cast<char>(std::toupper(static_cast<int>(key)))));
            symbolEdit.SetFocus();
            symbolEdit.SetSel(1, 1);
        }
        if (key == 0x2E) {
            chart.SetFocus();
            // Only an item marked by OnItemClick is deleted. The mark is cleared afterwards, so a
            // second press deletes nothing.
            if (objectSelected)
                OnDeleteSeries();
            objectSelected = false;
            clickedName.clear();
            newSymbolOnKey = false;
            return TRUE;
        }
        // Arrow codes equal printable characters: VK_LEFT is 0x25, which is '%' as a character,
        // and VK_DOWN is 0x28, which is '('. Without this test, typing those would move or zoom
        // the chart.
        if (!isChar) {
            switch (key) {
            case VK_LEFT:
            case VK_RIGHT:
                chart.SetFocus();
                return TRUE;
            case VK_UP:
                chart.SetFocus();
                OnZoomOut();
                return TRUE;
            case VK_DOWN:
                chart.SetFocus();
                OnZoomIn();
                return TRUE;
            default:
                break;
            }
        }
    }
    return CBaseDlg::PreTranslateMessage(msg);
}

// ---- navigation ----

void CChart::OnZoomOut()
{
    if (pinned)
        return;
    // Cleared so that the range change which follows counts as the user's zoom and
    // OnVisibleRangeChanged stores it.
    positioning = false;
    if (charts::CanZoomOut(chart.GetVisibleCount(), maxVisibleRecords, extendingHistory, pinned))
        chart.ZoomOut();
}

void CChart::OnZoomIn()
{
    if (pinned)
        return;
    positioning = false;
    if (charts::CanZoomIn(chart.GetVisibleCount(), minVisibleRecords, extendingHistory, pinned))
        chart.ZoomIn();
}

void CChart::OnShowLatest()
{
    if (pinned)
        return;
    positioning = false;
    if (visibleBars == 0)
        visibleBars = 25;
    // The window's own move: the control reports it at once, and the report must not take the
    // half-moved range for the user's zoom.
    const int count = chart.GetRecordCount();
    // With 300 records and 25 visible bars, the first visible record becomes 275.
    const int first = count - visibleBars;
    positioning = true;
    chart.SetLastVisible(count);
    chart.SetFirstVisible(first);
    positioning = false;
    chart.Update();
}

void CChart::OnZoom()
{
    if (pinned)
        return;
    positioning = false;
    chart.SetFocus();
    chart.StartZoom();
}

// Takes the same lock as ApplyTrade and OnSeriesData, so no live trade moves the range while it is
// being computed and set.
void CChart::OnResetZoom()
{
    if (pinned)
        return;
    CSingleLock guard(lock);
    liveReady.store(0);
    const charts::ResetView v = charts::ComputeReset(chart.GetFirstVisible(), chart.GetLastVisible(),
                                                     chart.GetVisibleCount(), chart.GetRecordCount(),
                                                     maxVisibleRecords);
    if (v.changed) {
        chart.SetLastVisible(v.last);
        chart.SetFirstVisible(v.first);
        chart.Update();
        // The window's own copies follow the control, because later appended bars are positioned
        // from visibleBars.
        visibleBars = v.visibleBars;
        firstVisible = v.first;
    }
    newSymbolOnKey = true;
}

void CChart::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (reinterpret_cast<CWnd*>(bar) == &scrollSpin)
        OnSpinScroll(code, pos);
    CBaseDlg::OnHScroll(code, pos, bar);
}

// Turns spin positions into single scroll steps. A higher position than the last one scrolls to
// newer bars, a lower one to older: from 50 to 51, d is -1 and the chart moves newer.
void CChart::OnSpinScroll(UINT code, UINT pos)
{
    if (pinned)
        return;
    positioning = false;
    if (rebuilding || code != SB_THUMBPOSITION)
        return;
    try {
        // The position arrives unsigned; the cast to short brings back negative values.
        const int p = static_cast<int>(static_cast<short>(pos));
        const int d = spinPos - p;
        // At the ends the position can't change any more, so 100 and 0 count as a step even when d
        // is 0.
        if (d < 0 || p == 100)
            chart.ScrollNewer();
        else if (d > 0 || p == 0)
            chart.ScrollOlder();
        spinPos = p;
    } catch (const std::exception&) {
        MessageBox("Error Received BarData!!", m_strCaption);
    }
}

void CChart::OnRefreshButton()
{
    // The button is one of the navigation controls, which a pinned chart ignores.
    if (pinned)
        return;
    OnRefresh();
}

void CChart::OnRefresh()
{
    // Older history is on its way: a reload now would cut it off. A tick chart has no request to
    // repeat: the one built from its interval entry would ask for five-minute bars in its place.
    if (kind == CHART_TICKS || extendingHistory)
        return;
    // Makes SendChartRequest bypass the cache; it clears the flag once the request is built.
    forceReload = true;
    if (overlayOn.load())
        RequestData(true, std::string());
    else
        SendChartRequest();
}

void CChart::OnDisplayInfo()
{
    displayInfo = !displayInfo;
    chart.SetInfoPanel(displayInfo ? TRUE : FALSE);
}

// Pinning changes both the requested range and the hours kept from intraday bars, so the data is
// loaded again and not just redrawn.
void CChart::OnPinChart()
{
    pinned = !pinned;
    chart.SetStoredProperty(32, chart.GetStoredProperty(32) ? 0 : 1);
    if (overlayOn.load()) {
        chart.RemoveAllSeries();
        RequestData(false, std::string());
    } else {
        SetChartSymbol(SymbolBoxText());
    }
}
