// CChart: the context menu (menu 317) with its marks and its two dynamic submenus, the dispatch of its
// commands, the object menus of series and drawn objects (139, 140), line studies and the view toggles
// that belong to no other part of the window.

#include <algorithm>

#include "foundation/CParser.h"
#include "windows/charts/CChart.h"
#include "windows/charts/model/ChartMenuRules.h"
#include "windows/charts/model/ChartRules.h"
#include "windows/charts/model/IndicatorTable.h"
#include "windows/common/ContextMenuPoint.h"

namespace {

constexpr UINT kChartMenu = 317, kIndexMenu = 341, kSeriesMenu = 139, kObjectMenu = 140;

// Together with IsDrawnObject this picks the menu that OnItemRightClick shows; a kind that neither
// accepts gets no menu at all.
bool IsSeriesObject(int kind) { return kind == charts::kIndicatorObject || (kind >= 500 && kind <= 503); }
bool IsDrawnObject(int kind) { return kind == 504 || kind == 505 || kind == 601 || kind == 604; }

}  // namespace

// ---- building and showing ----

void CChart::OnContextMenu(CWnd*, POINT point)
{
    // An object menu was shown for this click.
    if (skipContextMenu) {
        // The flag works for one click only: it is cleared as it is used, so the next right click
        // gets the chart's menu again.
        skipContextMenu = false;
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(kChartMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The marks and the two dynamic submenus have to be in place before the menu is shown. The
    // menu is loaded anew for each click, so no marks from an earlier one need undoing.
    BuildContextMenu(*popup);
    point = ContextMenuPoint(*this, point);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND; 0 means the
    // menu was closed without a choice.
    const UINT chosen = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    // The text goes along with the id because overlay index and remove entries are recognised by
    // their text. It has to be read while the menu still exists.
    if (chosen != 0)
        DispatchMenuCommand(chosen, popup->GetMenuString(chosen, MF_BYCOMMAND));
    skipContextMenu = false;
}

// Copies the state of the window, the combos and the control into a plain ChartMenuInput first.
// The rules in charts:: then decide each mark from that alone, and this method only carries the
// marks over to the menu.
void CChart::BuildContextMenu(CMenu& popup)
{
    charts::ChartMenuInput in;
    in.settingsBarShown = settingsBarShown;
    in.showVolume = showVolume;
    in.volumeColorsProperty = chart.GetVolumeUpDownColors() != FALSE;
    in.xGridProperty = chart.GetXGrid() != FALSE;
    in.displayInfo = displayInfo;
    in.priceView = priceView;
    in.regionalPrints = showRegionalPrints.load();
    in.pinned = pinned;
    in.daySeparatorProperty = chart.GetDaySeparators() != FALSE;
    in.realTimeLabelProperty = chart.GetRealTimeLabel() != FALSE;
    // GetCurSel is negative when nothing is selected; the text then stays empty instead of being
    // read from an entry that does not exist.
    const int interval = intervalCombo.GetCurSel();
    in.intervalText = interval >= 0 ? intervalCombo.GetLBText(interval) : std::string();
    const int style = barStyleCombo.GetCurSel();
    in.styleText = style >= 0 ? barStyleCombo.GetLBText(style) : std::string();
    // One check per combo entry, in combo order, so an index into indicatorChecks is a position in
    // indicatorCombo.
    for (int i = 0; i < indicatorCombo.GetCount(); ++i)
        in.indicatorChecks.push_back(indicatorCombo.GetCheck(i) != 0);
    in.marketTimeMode = marketTimeMode;
    in.overlayOn = overlayOn.load();
    in.hasBars = chart.GetSeriesRecordCount(chart.GetSymbol() + ".close") >= 1;

    for (const auto& [id, checked] : charts::PlainItemChecks(in))
        popup.CheckMenuItem(static_cast<UINT>(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    // The value of each ChartSubmenu is also its position in the popup, so reordering the menu
    // resource means changing the enum with it.
    for (charts::ChartSubmenu which : {charts::ChartSubmenu::Interval, charts::ChartSubmenu::BarStyle,
                                       charts::ChartSubmenu::Indicator, charts::ChartSubmenu::MarketTime}) {
        CMenu* sub = popup.GetSubMenu(static_cast<int>(which));
        if (!sub)
            continue;
        // Entries are addressed by position here, unlike the plain items above, and
        // SubmenuItemMark gets both the position and the text to decide from.
        for (int p = 0; p < sub->GetMenuItemCount(); ++p) {
            const UINT at = static_cast<UINT>(p);
            const charts::MenuMark m =
                charts::SubmenuItemMark(which, p, sub->GetMenuString(at, MF_BYPOSITION), in);
            sub->CheckMenuItem(at, MF_BYPOSITION | (m.checked ? MF_CHECKED : MF_UNCHECKED));
            sub->EnableMenuItem(at, MF_BYPOSITION | (m.enabled ? MF_ENABLED : MF_GRAYED));
        }
    }
    if (CMenu* sub = popup.GetSubMenu(static_cast<int>(charts::ChartSubmenu::OverlayIndexes)))
        FillOverlayIndexMenu(*sub);
    if (CMenu* sub = popup.GetSubMenu(static_cast<int>(charts::ChartSubmenu::Remove)))
        FillRemoveMenu(*sub);
}

void CChart::FillOverlayIndexMenu(CMenu& submenu)
{
    // Entry 0 is removed each time because the remaining entries move up; counting upwards would
    // skip every second one.
    while (submenu.GetMenuItemCount() > 0)
        submenu.RemoveMenu(0, MF_BYPOSITION);
    // Menu 341 lends its ids by position; symbols past its last id get no entry.
    CMenu ids;
    if (!ids.LoadMenu(kIndexMenu))
        return;
    const CMenu* idList = ids.GetSubMenu(0);
    if (!idList)
        return;
    int position = 0;
    // The list index and the menu position advance together: the third symbol gets the third id of
    // menu 341. The id only tells DispatchMenuCommand that an index was chosen; which one follows
    // from the entry's text, the symbol itself.
    for (const std::string& s : indexSymbols) {
        if (position >= idList->GetMenuItemCount())
            break;
        const bool overlaid = std::find(overlaySymbols.begin(), overlaySymbols.end(), s) != overlaySymbols.end();
        submenu.InsertMenu(static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | (overlaid ? MF_CHECKED : MF_UNCHECKED),
                           idList->GetMenuItemID(position), s);
        ++position;
    }
}

void CChart::FillRemoveMenu(CMenu& submenu)
{
    while (submenu.GetMenuItemCount() > 0)
        submenu.RemoveMenu(0, MF_BYPOSITION);
    const std::vector<std::string> texts = RemoveMenuTexts();
    // Ids run on from kCmdRemoveAll in the order of the texts: the first text gets kCmdRemoveAll,
    // the third kCmdRemoveAll + 2. Reordering RemoveMenuTexts therefore shifts the ids.
    for (size_t i = 0; i < texts.size(); ++i)
        submenu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(charts::kCmdRemoveAll) + i, texts[i]);
}

// ---- dispatch ----
// The control repaints only when asked (Update), so the view toggles ask after changing a property.

void CChart::DispatchMenuCommand(UINT command, const std::string& text)
{
    const int id = static_cast<int>(command);
    // Only needed to call LineStudyOfCommand as a test; OnAddLineStudy works the values out again
    // from the command.
    bool trendLine = false;
    int studyCode = 0;
    // The first group that claims the id wins, so the order of these tests matters. The two
    // overlay commands are tested before the indicator table, and the switch sees only ids that no
    // group claimed.
    if (charts::PositionOfIntervalCommand(id) >= 0) {
        OnIntervalCommand(command);
    } else if (charts::PositionOfStyleCommand(id) >= 0) {
        OnBarStyleCommand(command);
    } else if (id == 33092 || id == 33107) {
        // OnOverlay learns the wanted kind from the combo's selection, so the entry is selected
        // before it is called.
        const int entry = indicatorCombo.FindStringExact(id == 33092 ? "OverLay Stocks%" : "OverLay Stocks");
        indicatorCombo.SetCurSel(entry);
        OnOverlay();
    } else if (charts::FindIndicatorByCommand(id)) {
        OnIndicatorMenuItem(command);
    } else if (charts::LineStudyOfCommand(id, trendLine, studyCode)) {
        OnAddLineStudy(command);
    } else if (charts::FindMarketTime(id)) {
        OnMarketTime(command);
    } else if (charts::IsIndexCommand(id)) {
        OnOverlayIndex(text);
    } else if (charts::IsRemoveCommand(id)) {
        OnRemoveMenuItem(text);
    } else {
        switch (id) {
        case 33066: OnZoom(); break;
        case 33067: OnResetZoom(); break;
        case 33116: OnRefresh(); break;
        case 33147: OnVolume(); break;
        case 33179: OnShowXGrid(); break;
        case 33180: OnVolumeUpDownColors(); break;
        case 33256: OnDisplayInfo(); break;
        case 33298:
            priceView = !priceView;
            chart.SetPriceView(priceView ? TRUE : FALSE);
            chart.Update();
            break;
        case 33297: showRegionalPrints.store(!showRegionalPrints.load()); break;
        case 33307: OnPinChart(); break;
        case 33310:
            daySeparator = !daySeparator;
            chart.SetDaySeparators(chart.GetDaySeparators() ? FALSE : TRUE);
            chart.Update();
            break;
        case 33312:
            realTimeLabel = !realTimeLabel;
            chart.SetRealTimeLabel(chart.GetRealTimeLabel() ? FALSE : TRUE);
            chart.Update();
            break;
        case 33203: OnLoadFromDefault(); break;
        case 33204: OnSaveAsDefault(); break;
        case 33097: OnChartSettings(); break;
        case 33069: OnShowSettingsBar(); break;
        default: break;
        }
    }
}

// ---- the menu's own actions ----

void CChart::OnAddLineStudy(UINT command)
{
    // Both values are filled by LineStudyOfCommand; a command it does not know starts nothing and
    // uses up no number.
    bool trendLine = false;
    int code = 0;
    if (!charts::LineStudyOfCommand(static_cast<int>(command), trendLine, code))
        return;
    // Named by the order they are started in, whatever their kind.
    const std::string name = std::to_string(++lineStudyCount);
    if (trendLine)
        chart.StartTrendLine(name);
    else
        chart.StartLineStudy(code, name);
}

void CChart::OnVolume()
{
    // Hiding takes the series off the chart in place. Showing needs the data loaded again, because
    // the series went with its values.
    if (showVolume) {
        showVolume = false;
        const std::string volume = chart.GetSymbol() + ".volume";
        // A volume series in panel 0 is left where it is; only one in a lower panel is removed.
        if (chart.GetSeriesPanel(volume) > 0)
            chart.RemoveSeries(volume);
        chart.Update();
        return;
    }
    // The loading code creates the series again.
    showVolume = true;
    if (overlayOn.load())
        RequestData(forceReload, std::string());
    else
        Reload(std::string());
}

void CChart::OnShowXGrid()
{
    // The new state is taken from the control's property, not from showXGrid, so the member ends
    // up equal to what the control shows.
    const BOOL on = chart.GetXGrid() ? FALSE : TRUE;
    chart.SetXGrid(on);
    // Kept with the window too, so that the grid comes back with the chart.
    showXGrid = on != FALSE;
    chart.Update();
}

void CChart::OnVolumeUpDownColors()
{
    const BOOL on = chart.GetVolumeUpDownColors() ? FALSE : TRUE;
    chart.SetVolumeUpDownColors(on);
    volumeUpDownColors = on != FALSE;
    chart.Update();
}

// Works as a toggle: a symbol not yet in overlaySymbols is added and its data requested, one
// already there is removed. Tick charts take no overlays.
void CChart::OnOverlayIndex(const std::string& symbol)
{
    if (kind == CHART_TICKS)
        return;
    // Overlay mode has to be on before data for the symbol is requested, as AddOverlaySymbol drops
    // bars while it is off.
    if (!overlayOn.load())
        TogglePlainOverlay();
    if (std::find(overlaySymbols.begin(), overlaySymbols.end(), symbol) == overlaySymbols.end()) {
        overlaySymbols.push_back(symbol);
        PublishFilter();
        // With this flag set LoadOverlayBars would leave the view where it is; a new overlay
        // should bring the view to the latest bars.
        extendingHistory = false;
        RequestData(false, std::string());
        return;
    }
    // RemoveSymbolSeries expects a series name and cuts it at the dot, hence the suffix.
    RemoveSymbolSeries(symbol + ".close");
}

// ---- object menus ----

void CChart::OnItemRightClick(int objectKind, const std::string& name, int x, int y)
{
    // Set before the kind is looked at, so a click on an object without a menu also keeps the
    // chart's own menu away.
    skipContextMenu = true;
    // The menu's commands arrive without arguments, so OnDeleteSeries and OnDeleteObject find the
    // clicked object in these two members.
    clickedKind = objectKind;
    clickedName = name;
    const UINT id = IsSeriesObject(objectKind) ? kSeriesMenu : IsDrawnObject(objectKind) ? kObjectMenu : 0;
    if (id == 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(id))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The click is relative to the window's top left corner while TrackPopupMenu wants screen
    // coordinates: with the window at 100 and x at 40 the menu opens at 140.
    RECT r{};
    GetWindowRect(&r);
    // Without TPM_RETURNCMD the choice comes back to this window as a command message.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, r.left + x, r.top + y, this);
}

void CChart::OnDeleteSeries()
{
    if (clickedKind == charts::kIndicatorObject)
        RemoveIndicator(clickedName);
    else
        RemoveSymbolSeries(clickedName);
}

void CChart::OnDeleteObject()
{
    chart.RemoveObject(clickedKind, clickedName);
    chart.Update();
}

// Takes a series name, such as "ABC.close", and removes the symbol before the first dot, here
// "ABC". A symbol that is not in overlaySymbols changes nothing.
void CChart::RemoveSymbolSeries(const std::string& name)
{
    CParser parser(name.c_str(), 1);
    const char* first = parser.NextToken(".");
    const std::string s = first ? first : "";
    const auto it = std::find(overlaySymbols.begin(), overlaySymbols.end(), s);
    if (it == overlaySymbols.end())
        return;
    overlaySymbols.erase(it);
    PublishFilter();
    // All series go, not just this one, and the symbols left in the list are loaded afresh. If the
    // first symbol was erased, the next one becomes the main symbol.
    chart.RemoveAllSeries();
    chart.Update();
    if (overlayOn.load())
        RequestData(false, std::string());
    else
        Reload(std::string());
}
