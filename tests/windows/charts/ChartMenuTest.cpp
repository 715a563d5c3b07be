// The chart's context menu with the real chart control: the marks and dynamic submenus of the built
// menu, every command group run through the menu as a scripted answer, and the object menus.

#include <string>
#include <vector>

#include "platform/ui/CDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "tests/windows/charts/ChartFixture.h"
#include "windows/charts/model/IndicatorTable.h"

using namespace chartstest;

namespace {

class ChartMenu : public ChartWindowTest {
protected:
    CChart* Charted(int count = 40)
    {
        CChart* w = Open();
        if (w) {
            w->SetVisibleBars(1);
            Load(w, kDaily, DailyBars(count, At(2008, 3, 7, 12), 20.0));
        }
        return w;
    }
    // The menu as it would be shown now.
    static void Built(CChart* w, CMenu& menu, CMenu*& popup)
    {
        ASSERT_TRUE(menu.LoadMenu(317));
        popup = menu.GetSubMenu(0);
        ASSERT_NE(popup, nullptr);
        w->BuildContextMenu(*popup);
    }
    static bool Checked(CMenu& m, UINT item, UINT by = MF_BYCOMMAND)
    {
        return (m.GetMenuState(item, by) & MF_CHECKED) != 0;
    }
    static bool Grayed(CMenu& m, UINT item, UINT by = MF_BYCOMMAND)
    {
        return (m.GetMenuState(item, by) & MF_GRAYED) != 0;
    }
    // Right click in the chart, the menu answered with a command (0: closed without a choice).
    void Choose(CChart* w, UINT command)
    {
        answers.PushResult(static_cast<int>(command));
        w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    }
    size_t Menus() const
    {
        size_t n = 0;
        for (const ModalQuestion& q : answers.Asked())
            n += q.kind == ModalKind::PopupMenu;
        return n;
    }
    std::string LastMenu() const
    {
        const std::vector<ModalQuestion> asked = answers.Asked();
        for (auto it = asked.rbegin(); it != asked.rend(); ++it)
            if (it->kind == ModalKind::PopupMenu)
                return it->text;
        return {};
    }

    CScriptedAnswerer answers;
};

}  // namespace

TEST_F(ChartMenu, MarksFollowMembersAndControlProperties)
{
    CChart* w = Charted();
    ASSERT_NE(w, nullptr);
    CChartCtrl& c = w->Chart();
    c.SetVolumeUpDownColors(TRUE);
    c.SetXGrid(FALSE);
    c.SetDaySeparators(FALSE);
    c.SetRealTimeLabel(TRUE);
    w->SetShowRegionalPrints(true);
    {
        CMenu menu;
        CMenu* popup = nullptr;
        Built(w, menu, popup);
        EXPECT_TRUE(Checked(*popup, 33180));
        EXPECT_FALSE(Checked(*popup, 33179));
        EXPECT_FALSE(Checked(*popup, 33310));
        EXPECT_TRUE(Checked(*popup, 33312));
        EXPECT_TRUE(Checked(*popup, 33297));
        EXPECT_TRUE(Checked(*popup, 33147));
        EXPECT_EQ(Checked(*popup, 33256), w->ShowsDisplayInfo());
        EXPECT_TRUE(Checked(*popup, 33051)) << "Daily";
        EXPECT_FALSE(Checked(*popup, 33055));
        EXPECT_TRUE(Checked(*popup, 33063)) << "SolidCandle";
        EXPECT_TRUE(Checked(*popup, 33061)) << "Standard";
        for (UINT id : {33063u, 33091u, 33178u, 33074u, 33101u})
            EXPECT_FALSE(Grayed(*popup, id)) << id;
    }
    // Overlay mode: one bar style, five indicators and every market time but "Standard" grey.
    w->SetOverlayMode(true, "OverLay Stocks");
    c.SetVolumeUpDownColors(FALSE);
    c.SetDaySeparators(TRUE);
    {
        CMenu menu;
        CMenu* popup = nullptr;
        Built(w, menu, popup);
        EXPECT_FALSE(Checked(*popup, 33180));
        EXPECT_TRUE(Checked(*popup, 33310));
        EXPECT_FALSE(Grayed(*popup, 33063));
        EXPECT_TRUE(Grayed(*popup, 33091));
        for (UINT id : {33178u, 33074u, 33077u, 33080u, 33078u})
            EXPECT_TRUE(Grayed(*popup, id)) << id;
        for (UINT id : {33065u, 33072u, 33073u, 33075u, 33076u, 33081u, 33079u, 33092u, 33107u})
            EXPECT_FALSE(Grayed(*popup, id)) << id;
        EXPECT_TRUE(Checked(*popup, 33061));
        EXPECT_FALSE(Grayed(*popup, 33061));
        for (UINT id : {33101u, 33099u, 33100u})
            EXPECT_TRUE(Grayed(*popup, id)) << id;
    }
}

TEST_F(ChartMenu, AnEmptyChartGreysTheIndicatorSubmenu)
{
    CChart* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    CMenu menu;
    CMenu* popup = nullptr;
    Built(w, menu, popup);
    CMenu* indicators = popup->GetSubMenu(2);
    ASSERT_NE(indicators, nullptr);
    ASSERT_EQ(indicators->GetMenuItemCount(), 14);
    for (int p = 0; p < 14; ++p)
        EXPECT_TRUE(Grayed(*indicators, static_cast<UINT>(p), MF_BYPOSITION)) << p;
    EXPECT_FALSE(Grayed(*popup, 33051));
}

TEST_F(ChartMenu, IndexEntriesInSetOrderWithChecksAndIdsAndRemoveEntriesCapped)
{
    CChart* w = Charted();
    ASSERT_NE(w, nullptr);
    w->SetOverlayMode(true, "OverLay Stocks");
    ASSERT_TRUE(w->OverlaySymbols().empty());
    w->AppendOverlaySymbol("MSFT");
    w->AppendOverlaySymbol("$SPX");
    w->AppendOverlaySymbol("$BKX");
    {
        CMenu menu;
        CMenu* popup = nullptr;
        Built(w, menu, popup);
        CMenu* index = popup->GetSubMenu(5);
        ASSERT_NE(index, nullptr);
        const std::vector<std::string> order(w->IndexSymbolSet().begin(), w->IndexSymbolSet().end());
        ASSERT_EQ(index->GetMenuItemCount(), 18);
        for (int p = 0; p < 18; ++p) {
            const UINT at = static_cast<UINT>(p);
            EXPECT_EQ(index->GetMenuString(at, MF_BYPOSITION), order[static_cast<size_t>(p)]);
            EXPECT_EQ(index->GetMenuItemID(p), p < 15 ? 33130u + at : 33208u + (at - 15)) << p;
            const bool overlaid = order[static_cast<size_t>(p)] == "$SPX" || order[static_cast<size_t>(p)] == "$BKX";
            EXPECT_EQ(Checked(*index, at, MF_BYPOSITION), overlaid) << order[static_cast<size_t>(p)];
        }
        CMenu* remove = popup->GetSubMenu(23);
        ASSERT_NE(remove, nullptr);
        ASSERT_EQ(remove->GetMenuItemCount(), 3);
        EXPECT_EQ(remove->GetMenuString(33181, MF_BYCOMMAND), "RemoveAll");
        EXPECT_EQ(remove->GetMenuString(33182, MF_BYCOMMAND), "$SPX");
        EXPECT_EQ(remove->GetMenuString(33183, MF_BYCOMMAND), "$BKX");
    }
    // Fourteen overlaid symbols: "RemoveAll" and ten, never reaching 33194 ("Tick").
    for (int i = 0; i < 12; ++i)
        w->AppendOverlaySymbol("S" + std::to_string(i));
    CMenu menu;
    CMenu* popup = nullptr;
    Built(w, menu, popup);
    CMenu* remove = popup->GetSubMenu(23);
    ASSERT_NE(remove, nullptr);
    ASSERT_EQ(remove->GetMenuItemCount(), 11);
    EXPECT_EQ(remove->GetMenuItemID(10), 33191u);
    EXPECT_EQ(popup->GetMenuString(33194, MF_BYCOMMAND), "Tick");
}

TEST_F(ChartMenu, EveryCommandGroupReachesItsAction)
{
    CChart* w = Charted();
    ASSERT_NE(w, nullptr);
    CChartCtrl& c = w->Chart();

    Choose(w, 33055);  // "5M"
    EXPECT_EQ(w->IntervalList().GetCurSel(), kFiveMinutes);
    Choose(w, 33051);
    EXPECT_EQ(w->IntervalList().GetCurSel(), kDaily);
    w->LoadBars(DailyBars(40, At(2008, 3, 7, 12), 20.0), "MSFT");

    Choose(w, 33070);  // "StockBar"
    EXPECT_EQ(w->BarStyleList().GetCurSel(), 3);
    EXPECT_EQ(w->BarStyleCode(), 500);

    answers.PushResult(33178);  // "Weighted Moving Average", then its parameter dialog
    answers.PushResult(IDOK);
    w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    EXPECT_NE(w->Indicators().Find("WMA"), nullptr);

    // Line studies are named by the order they are started in, whatever their kind.
    const UINT studies[] = {33165, 33162, 33171};
    for (UINT s : studies) {
        Choose(w, s);
        ASSERT_TRUE(c.Model().HasPendingObject()) << s;
        ASSERT_TRUE(c.Model().PlacePendingObject(0, 2, 20, 10, 21));
    }
    const auto& objects = c.Model().Objects();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].name, "1");
    EXPECT_EQ(objects[0].code, 3);
    EXPECT_EQ(objects[1].name, "2");
    EXPECT_EQ(objects[1].kind, chart::kObjTrendLine);
    EXPECT_EQ(objects[2].name, "3");
    EXPECT_EQ(objects[2].code, 9);

    Choose(w, 33101);  // "All"
    EXPECT_EQ(w->MarketTimeMode(), 1);
    Choose(w, 33061);
    EXPECT_EQ(w->MarketTimeMode(), 0);
    w->LoadBars(DailyBars(40, At(2008, 3, 7, 12), 20.0), "MSFT");

    Choose(w, 33066);
    EXPECT_TRUE(c.IsZoomArmed());
    c.Model().CancelPendingObject();

    // Refresh while older history is asked for does nothing; otherwise it sends a forced request.
    const int32_t id = w->Request().word188;
    w->SetExtendingHistory(true);
    Choose(w, 33116);
    EXPECT_EQ(w->Request().word188, id);
    w->SetExtendingHistory(false);
    Choose(w, 33116);
    EXPECT_NE(w->Request().word188, id);
    w->LoadBars(DailyBars(40, At(2008, 3, 7, 12), 20.0), "MSFT");
    // A pinned chart is refreshed from the menu; its Refresh button, a navigation control, does nothing.
    w->OnPinChart();
    ASSERT_TRUE(w->IsPinned());
    const int32_t pinnedId = w->Request().word188;
    w->SendMessage(WM_COMMAND, 1682, 0);
    EXPECT_EQ(w->Request().word188, pinnedId);
    Choose(w, 33116);
    EXPECT_NE(w->Request().word188, pinnedId);
    w->OnPinChart();
    ASSERT_FALSE(w->IsPinned());
    w->LoadBars(DailyBars(40, At(2008, 3, 7, 12), 20.0), "MSFT");

    // Volume off removes the series; on asks for the chart again, which brings it back.
    ASSERT_GT(c.GetSeriesPanel("MSFT.volume"), 0);
    Choose(w, 33147);
    EXPECT_FALSE(w->ShowsVolume());
    EXPECT_EQ(c.GetSeriesPanel("MSFT.volume"), -1);
    const int32_t before = w->Request().word188;
    Choose(w, 33147);
    EXPECT_TRUE(w->ShowsVolume());
    EXPECT_NE(w->Request().word188, before);
    w->LoadBars(DailyBars(40, At(2008, 3, 7, 12), 20.0), "MSFT");
    EXPECT_GT(c.GetSeriesPanel("MSFT.volume"), 0);

    // The X grid twice is where it started.
    const BOOL grid = c.GetXGrid();
    Choose(w, 33179);
    EXPECT_NE(c.GetXGrid(), grid);
    EXPECT_EQ(w->ShowsXGrid(), c.GetXGrid() != FALSE);
    Choose(w, 33179);
    EXPECT_EQ(c.GetXGrid(), grid);

    Choose(w, 33180);
    EXPECT_TRUE(w->ShowsVolumeUpDownColors());
    EXPECT_TRUE(c.GetVolumeUpDownColors());

    // Regional prints changes its flag and nothing else.
    const int series = c.GetSeriesCount();
    const int32_t lastRequest = w->Request().word188;
    const bool regional = w->ShowsRegionalPrints();
    Choose(w, 33297);
    EXPECT_NE(w->ShowsRegionalPrints(), regional);
    EXPECT_EQ(c.GetSeriesCount(), series);
    EXPECT_EQ(w->Request().word188, lastRequest);

    const bool view = w->ShowsPriceView();
    Choose(w, 33298);
    EXPECT_NE(w->ShowsPriceView(), view);
    EXPECT_EQ(c.GetPriceView() != FALSE, w->ShowsPriceView());

    const BOOL separators = c.GetDaySeparators();
    Choose(w, 33310);
    EXPECT_NE(c.GetDaySeparators(), separators);
    const BOOL label = c.GetRealTimeLabel();
    Choose(w, 33312);
    EXPECT_NE(c.GetRealTimeLabel(), label);

    const bool bar = w->SettingsBarShown();
    Choose(w, 33069);
    EXPECT_NE(w->SettingsBarShown(), bar);

    // "Remove" -> "RemoveAll" takes the indicator away.
    Choose(w, 33181);
    EXPECT_EQ(w->Indicators().GetCount(), 0);

    // Closed without a choice: nothing runs, and the next menu still shows.
    const size_t shown = Menus();
    Choose(w, 0);
    EXPECT_EQ(Menus(), shown + 1);
}

TEST_F(ChartMenu, IndexItemsAddAndRemoveAndTickChartsIgnoreThem)
{
    CChart* w = Charted();
    ASSERT_NE(w, nullptr);
    w->SetOverlayMode(true, "OverLay Stocks");
    w->AppendOverlaySymbol("MSFT");
    w->AppendOverlaySymbol("$SPX");
    // "$SPX" sits at its set position; choosing it again removes it.
    w->OnOverlayIndex("$INDU");
    EXPECT_EQ(w->OverlaySymbols(), (std::list<std::string>{"MSFT", "$SPX", "$INDU"}));
    w->OnOverlayIndex("$SPX");
    EXPECT_EQ(w->OverlaySymbols(), (std::list<std::string>{"MSFT", "$INDU"}));
    w->OnOverlayIndex("$SPX");
    EXPECT_EQ(w->OverlaySymbols(), (std::list<std::string>{"MSFT", "$INDU", "$SPX"}));

    // Through the menu: the entry's own text is the symbol.
    int position = 0;
    for (const std::string& s : w->IndexSymbolSet()) {
        if (s == "$INDU")
            break;
        ++position;
    }
    const UINT induId = position < 15 ? 33130u + static_cast<UINT>(position) : 33208u + static_cast<UINT>(position - 15);
    Choose(w, induId);
    EXPECT_EQ(w->OverlaySymbols(), (std::list<std::string>{"MSFT", "$SPX"}));

    // A tick chart does nothing with them.
    CChart* t = Open("IBM");
    ASSERT_NE(t, nullptr);
    t->SetOverlayMode(true, "OverLay Stocks");
    t->IntervalList().SetCurSel(kTick);
    t->SymbolBox().SetWindowText("IBM");
    t->Reload(std::string());
    ASSERT_EQ(t->Kind(), 5);
    const auto symbols = t->OverlaySymbols();
    t->OnOverlayIndex("$SPX");
    EXPECT_EQ(t->OverlaySymbols(), symbols);
    // Nor with "Re&fresh": it has no bar request to repeat.
    const int32_t tickId = t->Request().word188;
    Choose(t, 33116);
    EXPECT_EQ(t->Request().word188, tickId);
}

TEST_F(ChartMenu, ObjectMenusDeleteAndSkipTheChartMenuOnce)
{
    CChart* w = Charted();
    ASSERT_NE(w, nullptr);
    answers.PushResult(33178);
    answers.PushResult(IDOK);
    w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    ASSERT_NE(w->Indicators().Find("WMA"), nullptr);

    // A right click on the indicator: only "&Delete Series"; the chart menu does not follow for it.
    const size_t before = Menus();
    answers.PushResult(32823);
    w->OnItemRightClick(497, "WMA", 30, 40);
    ASSERT_EQ(Menus(), before + 1);
    EXPECT_EQ(LastMenu(), "32823\t&Delete Series\n");
    RECT r{};
    w->GetWindowRect(&r);
    EXPECT_EQ(answers.Asked().back().path, std::to_string(r.left + 30) + "," + std::to_string(r.top + 40));
    w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(Menus(), before + 1);
    EXPECT_TRUE(sessiontest::WaitFor([&] { return w->Indicators().Find("WMA") == nullptr; }));
    EXPECT_EQ(w->Chart().GetSeriesPanel("WMA"), -1);
    // The next right click on empty chart space shows the chart menu.
    Choose(w, 0);
    EXPECT_EQ(Menus(), before + 2);
    EXPECT_NE(LastMenu().find("&Interval"), std::string::npos);

    // "&Delete Object" removes a placed trend line.
    Choose(w, 33162);
    ASSERT_TRUE(w->Chart().Model().PlacePendingObject(0, 2, 20, 10, 21));
    ASSERT_EQ(w->Chart().Model().Objects().size(), 1u);
    answers.PushResult(32824);
    w->OnItemRightClick(w->Chart().Model().Objects()[0].kind, "1", 5, 5);
    EXPECT_EQ(LastMenu(), "32824\t&Delete Object\n");
    EXPECT_TRUE(sessiontest::WaitFor([&] { return w->Chart().Model().Objects().empty(); }));

    // Another kind: no menu, but the chart menu is still skipped once.
    const size_t shown = Menus();
    w->OnItemRightClick(12345, "x", 5, 5);
    w->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(Menus(), shown);
}
