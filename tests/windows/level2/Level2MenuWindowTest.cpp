// The Level 2 window's menu, commands, dialogs and saved settings on a real window made from stand-ins for
// its facets (no session); menus and choosers are answered from a script.

#include "Level2StandIns.h"

#include <filesystem>

#include "platform/ui/CListBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/SysColors.h"
#include "settings/Profile.h"
#include "windows/level2/CLevel1PickerDlg.h"
#include "windows/level2/CLevel2ColOrderDlg.h"
#include "windows/level2/CMMSelectDlg.h"
#include "windows/level2/IMarketMakerDialogOwner.h"

namespace level2test {
namespace {

class Level2Menu : public Level2OnStandIns {
protected:
    CLevel2Dlg* OpenLoggedIn(const std::string& symbol = "IBM") { return Open(symbol); }
    // The condition never holds, so WaitFor can only end at its limit of 50. That gives a closing
    // dialog time to go before a test checks that the window has let go of it.
    void Pump() { WaitFor([] { return false; }, 50); }
    // Opens the context menu at a screen point, choosing 'command' (0 none); the menu as it was shown.
    std::string Menu(CLevel2Dlg* w, POINT at, UINT command)
    {
        ModalAnswer a;
        a.result = static_cast<int>(command);
        m_answers.Push(a);
        // Counted before the call, so that a menu that never opened gives an empty text instead of
        // the text of an earlier question.
        const size_t before = m_answers.Asked().size();
        w->OnContextMenu(w, at);
        Pump();
        const auto asked = m_answers.Asked();
        return asked.size() > before ? asked.back().text : std::string();
    }
    // Keeps what was asked as well as the answers to give. The record grows through a test, so
    // callers compare counts or look only at the last entry.
    CScriptedAnswerer m_answers;
};

// The point (-1, -1) is what Windows sends when a context menu is opened from the keyboard, so it
// lies over no pane.
TEST_F(Level2Menu, MenuStatesStockListAndTargets)
{
    CLevel2Dlg* w = OpenLoggedIn();
    ASSERT_NE(w, nullptr);
    // Outside the panes both book sides are targets; the Stock List holds the window symbol, checked.
    const std::string shown = Menu(w, POINT{-1, -1}, 0);
    EXPECT_NE(shown.find("33330"), std::string::npos) << shown;
    EXPECT_NE(shown.find("IBM"), std::string::npos);
    EXPECT_NE(shown.find("Change &Background Color..."), std::string::npos);
    EXPECT_EQ(shown.find("Stock List 0"), std::string::npos);
    EXPECT_TRUE(w->ColumnTargetBid());
    EXPECT_TRUE(w->ColumnTargetAsk());
    ASSERT_EQ(w->GetStockListShown().size(), 1u);
    EXPECT_TRUE(w->GetStockListShown()[0].checked);

    // Over the bid list only the bid side is a target.
    RECT bid;
    // Screen coordinates, the same kind OnContextMenu receives, so the corner can be passed on
    // without conversion.
    w->GetBidList()->GetWindowRect(&bid);
    Menu(w, POINT{bid.left + 2, bid.top + 2}, 0);
    EXPECT_TRUE(w->ColumnTargetBid());
    EXPECT_FALSE(w->ColumnTargetAsk());

    // A chosen command arrives as the window's command.
    const bool basis = w->IsGroupedByBasisPoints();
    Menu(w, POINT{-1, -1}, kCmdGroupByBasisPoints);
    // The command switches the state over, so the test compares with the value read before instead
    // of assuming a default. It waits because the command may arrive after the menu call has
    // returned.
    EXPECT_TRUE(WaitFor([&] { return w->IsGroupedByBasisPoints() != basis; }));
    // The list holds its own copy of the flag, which has to change together with the window's.
    EXPECT_EQ(w->GetBidList()->m_bGroupByBasisPoints, w->IsGroupedByBasisPoints() ? TRUE : FALSE);
}

TEST_F(Level2Menu, PrintsThirdColumnResizesTheWindow)
{
    CLevel2Dlg* w = OpenLoggedIn();
    ASSERT_NE(w, nullptr);
    // Start from no third column.
    if (w->ShowsPrintsExchange())
        w->OnLevel2Command(kCmdPrintsExchange);
    // Both commands are toggles, so each is sent only while its column is on; sent blindly, it
    // would switch the column on and spoil the starting width.
    if (w->ShowsPrintsTime())
        w->OnLevel2Command(kCmdPrintsTime);
    auto width = [&] {
        RECT r;
        w->GetWindowRect(&r);
        return r.right - r.left;
    };
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    const int w0 = width();
    w->OnLevel2Command(kCmdPrintsExchange);
    // The third column is four scroll bar arrows wide: with an arrow of 17 pixels the window grows
    // by 68.
    EXPECT_EQ(width(), w0 + 4 * arrow);
    EXPECT_EQ(w->GetBoxText(1113), "MMID");
    w->OnLevel2Command(kCmdPrintsTime);  // swaps: same width
    EXPECT_EQ(width(), w0 + 4 * arrow);
    EXPECT_TRUE(w->ShowsPrintsTime());
    EXPECT_FALSE(w->ShowsPrintsExchange());
    EXPECT_EQ(w->GetBoxText(1113), "Time");
    w->OnLevel2Command(kCmdPrintsTime);  // off: narrower
    // Exactly the starting width again, so switching on, swapping and switching off leave no
    // remainder that would add up with use.
    EXPECT_EQ(width(), w0);
}

TEST_F(Level2Menu, PrintsThirdColumnShowsExchangeOrTimeWhereItsPositionPutsIt)
{
    CLevel2Dlg* w = OpenLoggedIn();
    ASSERT_NE(w, nullptr);
    CTradeList* prints = w->GetTradeList();
    CMsgTrade trade;
    trade.SetSymbol("IBM");
    trade.price = 10.0f;
    trade.shares = 300;
    trade.time = 1700000000;
    SetField(trade.marketCenter, "NYS");
    // Asks for the row's texts anew at each call, so the same trade shows the effect of the last
    // command without any painting.
    auto third = [&] {
        std::string price, size, text;
        prints->RowTexts(trade, price, size, text);
        return text;
    };
    if (!w->ShowsPrintsExchange())
        w->OnLevel2Command(kCmdPrintsExchange);
    EXPECT_EQ(third(), "NYS");
    w->OnLevel2Command(kCmdPrintsTime);
    // Only the shape is checked because the text can depend on the time zone. 1700000000 is 800
    // seconds past a full hour UTC, which reads 13:20 in zones a whole number of hours away.
    ASSERT_EQ(third().size(), 5u);   // minute and second
    EXPECT_EQ(third()[2], ':');

    // Size left, time in the middle, price right: the list draws so and the titles follow.
    w->SetColumnOrder(IColumnOrderOwner::kPrints, {2, 0, 1});
    // An order holds a position for each column, not a column for each position. In {2, 0, 1} the
    // price goes to position 2, the size to 0 and the third column to 1.
    const TRADE_COLUMN_POSITIONS at = prints->ColumnPositions();
    EXPECT_EQ(at.price, 2);
    EXPECT_EQ(at.size, 0);
    EXPECT_EQ(at.third, 1);
    const TRADE_TEXT_X x = prints->TextPositions(0, 20, 10, 20);
    // Only the left to right order is compared, so the test does not depend on exact pixel
    // offsets.
    EXPECT_LT(x.size, x.third);
    EXPECT_LT(x.third, x.price);
    EXPECT_EQ(w->GetBoxText(1109), "Size");
    EXPECT_EQ(w->GetBoxText(1110), "Time");
    EXPECT_EQ(w->GetBoxText(1113), "Trade");
    // Switched off, the time's title goes and the price's stays.
    w->OnLevel2Command(kCmdPrintsTime);
    EXPECT_EQ(third(), "");
    // The third column stood in the middle, so it is the middle title that has to vanish. Hiding
    // the last title instead would take away the price's.
    EXPECT_FALSE(w->GetBox(1110)->IsWindowVisible());
    EXPECT_TRUE(w->GetBox(1113)->IsWindowVisible());
    EXPECT_TRUE(w->GetBox(1109)->IsWindowVisible());
}

TEST_F(Level2Menu, ColumnDialogOrdersAndTitles)
{
    CLevel2Dlg* w = OpenLoggedIn();
    ASSERT_NE(w, nullptr);
    // Bid side: "Size" to the top gives 1, 2, 0 and the titles "Size", "MMID", "Bid".
    w->SetMenuTargets(1, 0, 0);
    // The command takes its pane from the targets set just before, given as bid, ask and prints.
    w->OnLevel2Command(kCmdBidAskColumns);
    CLevel2ColOrderDlg* d = w->GetColumnDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetWindowText(), "Bid Columns");
    EXPECT_EQ(d->GetLines(), (std::vector<std::string>{"MMID", "Bid", "Size"}));
    // The selection moves with the line: "Size" goes from 2 to 1 to 0, and the third move changes
    // nothing. The lines then read Size, MMID, Bid, which is stored by column as MMID 1, Bid 2,
    // Size 0.
    d->GetList()->SetCurSel(2);
    d->MoveSelected(-1);
    d->MoveSelected(-1);
    d->MoveSelected(-1);  // already at the top
    d->OnOK();
    Pump();
    // The window has dropped its pointer by now, so d is stale and has to be fetched again before
    // its next use.
    EXPECT_EQ(w->GetColumnDialog(), nullptr);
    EXPECT_EQ(w->GetBidColumnOrder(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(w->GetBoxText(1103), "Size");
    EXPECT_EQ(w->GetBoxText(1264), "MMID");
    EXPECT_EQ(w->GetBoxText(1105), "Bid");
    EXPECT_EQ(w->GetBidList()->m_nSizeCol, 0);

    // Both sides: the ask order is shown and OK gives both sides that order.
    w->SetMenuTargets(1, 1, 0);
    w->OnLevel2Command(kCmdBidAskColumns);
    d = w->GetColumnDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetWindowText(), "Bid/Ask Columns");
    // The bid side already stands at 1, 2, 0, so these lines in default order can only come from
    // the ask side.
    EXPECT_EQ(d->GetLines(), (std::vector<std::string>{"MMID", "Price", "Size"}));
    // A second request keeps the open dialog and its pane.
    w->SetMenuTargets(0, 0, 1);
    w->OnLevel2Command(kCmdBidAskColumns);
    EXPECT_EQ(w->GetColumnDialog(), d);
    // The targets now name the prints pane, but the open dialog goes on editing both book sides;
    // otherwise OK would write to a pane the user did not choose.
    EXPECT_EQ(d->GetPane(), IColumnOrderOwner::kBoth);
    // Moving "MMID" down gives Price, MMID, Size, stored as 1, 0, 2. The bid side's earlier order
    // is overwritten.
    d->GetList()->SetCurSel(0);
    d->MoveSelected(1);
    d->OnOK();
    Pump();
    EXPECT_EQ(w->GetBidColumnOrder(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(w->GetAskColumnOrder(), (std::vector<int>{1, 0, 2}));

    // Cancel writes nothing.
    w->SetMenuTargets(0, 0, 1);
    w->OnLevel2Command(kCmdBidAskColumns);
    d = w->GetColumnDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetWindowText(), "Prints Columns");
    d->GetList()->SetCurSel(0);
    d->MoveSelected(1);
    d->OnCancel();
    Pump();
    EXPECT_EQ(w->GetColumnDialog(), nullptr);
    // The line was moved inside the dialog, but the window's order changes only on OK.
    EXPECT_EQ(w->GetPrintsColumnOrder(), (std::vector<int>{0, 1, 2}));
}

TEST_F(Level2Menu, Level1PickerRefusesBadRowsAndEmptyChoiceHidesEveryBox)
{
    CLevel2Dlg* w = OpenLoggedIn();
    ASSERT_NE(w, nullptr);
    w->OnLevel2Command(kCmdLevel1Fields);
    CLevel1PickerDlg* p = w->GetLevel1Picker();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Selected()->GetCount(), 12);
    EXPECT_EQ(p->Available()->GetCount(), 9);
    // The values just outside the allowed range of 1 to 6. Each must give one message, leave the
    // same dialog open and keep the four columns.
    for (const char* bad : {"0", "7"}) {
        p->SetDlgItemText(1615, bad);
        const size_t asked = m_answers.Asked().size();
        p->OnOK();
        ASSERT_EQ(m_answers.Asked().size(), asked + 1) << bad;
        EXPECT_EQ(m_answers.Asked().back().text, "Allowable Fields Per Row Between 1 and 6");
        EXPECT_EQ(w->GetLevel1Picker(), p);
        EXPECT_EQ(w->GetLevel1Columns(), 4);
    }
    // Everything back to the available list: no box stays visible.
    while (p->Selected()->GetCount() > 0) {
        // The list shrinks with every removal, so the first entry is taken each time until none is
        // left.
        p->Selected()->SetCurSel(0);
        p->OnRemoveField();
    }
    // The last refused value is still in the field, so a valid one is needed before OK can close
    // the dialog.
    p->SetDlgItemText(1615, "3");
    p->OnOK();
    Pump();
    EXPECT_EQ(w->GetLevel1Picker(), nullptr);
    EXPECT_TRUE(w->GetLevel1Ids().empty());
    EXPECT_EQ(w->GetLevel1Columns(), 3);
    for (int id : w->GetAllLevel1Ids()) {
        // Goes through every possible field id, not just the chosen ones, and passes over ids that
        // have no box in the window.
        if (CWnd* box = w->GetDlgItem(id)) {
            EXPECT_FALSE(box->IsWindowVisible()) << id;
        }
    }
}

// Stands in for a time and sales window as the dialog's owner. Open fills the dialog pointer, and
// the notice that the dialog is gone clears it, but only if it is the same dialog.
class TosOwner : public IMarketMakerDialogOwner {
public:
    CWnd* MarketMakerDialogWindow() override { return nullptr; }
    void OnMarketMakerListChanged(CMMSelectDlg*) override { ++changes; }
    void OnMarketMakerDialogGone(CMMSelectDlg* d) override
    {
        if (dialog == d)
            dialog = nullptr;
    }
    // This answer makes the hide dialog work on hiddenTosMMs instead of hiddenMMs.
    bool EditsTimeSalesHidden() const override { return true; }
    CMMSelectDlg* dialog = nullptr;
    int changes = 0;
};

TEST_F(Level2Menu, MarketMakerDialogsAddRemoveSaveAndCancel)
{
    CLevel2Dlg* w = OpenLoggedIn();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> beeps;
    // The listener writes into a local vector, so it is taken out again at the end of the test.
    SetSoundListener([&](const std::string& s) { beeps.push_back(s); });
    PROFILE_SETTINGS& s = m_settings.profile;
    s.layout.lowercaseMMs = {"NITE"};

    // Hotkey 646's dialog: Enter adds, a duplicate in another case beeps, OK replaces the list.
    w->OpenMarketMakerDialog(0);
    CMMSelectDlg* d = w->GetMarketMakerDialog(0);
    ASSERT_NE(d, nullptr);
    d->SetDlgItemText(1710, "GSCO");
    // OK adds the typed name and leaves the dialog open; OnSave is what writes the list and closes
    // it.
    d->OnOK();
    d->SetDlgItemText(1710, "nite");
    d->OnAdd();
    EXPECT_EQ(beeps, (std::vector<std::string>{"beep 800 200"}));
    EXPECT_EQ(d->GetEntries().size(), 2u);
    w->OpenMarketMakerDialog(0);  // a second request keeps the one dialog
    EXPECT_EQ(w->GetMarketMakerDialog(0), d);
    d->OnSave();
    Pump();
    EXPECT_EQ(w->GetMarketMakerDialog(0), nullptr);
    EXPECT_EQ(s.layout.lowercaseMMs, (STRING_LIST{"NITE", "GSCO"}));

    // The colour dialog compares exactly; twenty names fill the list; Cancel keeps the setting.
    s.layout.mmColors = {{"ARCA", 255}};
    w->OpenMarketMakerDialog(1);
    d = w->GetMarketMakerDialog(1);
    ASSERT_NE(d, nullptr);
    d->SetDlgItemText(1713, "arca");
    d->OnAdd();
    // The list already holds ARCA and arca, so M0 to M17 bring it to twenty.
    for (int i = 0; d->GetEntries().size() < 20; ++i) {
        d->SetDlgItemText(1713, "M" + std::to_string(i));
        d->OnAdd();
    }
    // Cleared so that the one beep counted below can only come from the twenty-first name.
    beeps.clear();
    d->SetDlgItemText(1713, "MORE");
    d->OnAdd();
    EXPECT_EQ(beeps.size(), 1u);
    EXPECT_EQ(d->GetEntries().size(), 20u);
    d->OnCancel();
    Pump();
    EXPECT_EQ(w->GetMarketMakerDialog(1), nullptr);
    EXPECT_EQ(s.layout.mmColors, (INT_MAP{{"ARCA", 255}}));

    // The hide dialog of a time and sales owner edits "Hide TOS MM", not the book's list.
    s.layout.hiddenMMs = {"NITE"};
    s.layout.hiddenTosMMs = {"P"};
    TosOwner tos;
    CMMSelectDlg::Open(CMMSelectDlg::kHide, s, &tos, tos.dialog);
    ASSERT_NE(tos.dialog, nullptr);
    EXPECT_EQ(tos.dialog->GetEntries().size(), 1u);
    tos.dialog->SetDlgItemText(1776, "Q");
    tos.dialog->OnAdd();
    // "P" was there first and "Q" was added after it, so removing entry 0 leaves just "Q".
    tos.dialog->SelectEntry(0);
    tos.dialog->OnRemove();
    tos.dialog->OnSave();
    Pump();
    EXPECT_EQ(tos.dialog, nullptr);
    // One add, one remove and a save make a single notice to the owner.
    EXPECT_EQ(tos.changes, 1);
    EXPECT_EQ(s.layout.hiddenTosMMs, (STRING_LIST{"Q"}));
    EXPECT_EQ(s.layout.hiddenMMs, (STRING_LIST{"NITE"}));
    SetSoundListener(nullptr);
}

TEST_F(Level2Menu, SettingsSurviveSaveAndReopenAndDefaults)
{
    CLevel2Dlg* w = OpenLoggedIn();
    ASSERT_NE(w, nullptr);
    w->SetMenuTargets(1, 0, 0);
    w->SetColumnOrder(IColumnOrderOwner::kBid, {2, 0, 1});
    w->SetLevel1Fields({1089, 1001, 1092, 1002, 1095, 1003, 1100, 1004, 1090, 1005, 1093, 1006}, 3);
    w->OnLevel2Command(kCmdShowHeaders);
    w->OnLevel2Command(kCmdOrderBoxAbove);
    w->OnLevel2Command(kCmdPrimaryOnly);
    // The prints pane with the time, first from the left.
    w->SetColumnOrder(IColumnOrderOwner::kPrints, {1, 2, 0});
    if (!w->ShowsPrintsTime())
        w->OnLevel2Command(kCmdPrintsTime);
    WINDOW_SETTINGS record = *w->GetSettings();
    w->SaveWindowSettings(record, TRUE);
    // The twelve field ids come first, then the column count 3, then the bid order 2,0,1, the
    // untouched ask order 0,1,2 and the prints order 1,2,0. Each number is followed by a comma,
    // the last one too.
    EXPECT_EQ(record.columnSettings, "1089,1001,1092,1002,1095,1003,1100,1004,1090,1005,1093,1006,3,2,0,1,0,1,2,1,2,0,");
    EXPECT_EQ(record.windowType, 2);
    EXPECT_EQ(record.showLevel2Headers, 0);
    EXPECT_EQ(record.autoAddSymbols, 1);

    // Through the profile file and back into a new window.
    PROFILE_SETTINGS& s = m_settings.profile;
    s.layout.windows = {record};
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "level2-layout-test.ini").string();
    ASSERT_TRUE(SaveProfile(s, path, false, nullptr));
    PROFILE_SETTINGS loaded;
    ASSERT_TRUE(LoadProfile(loaded, path, nullptr));
    ASSERT_EQ(loaded.layout.windows.size(), 1u);
    // The settings are already in memory, so the file can go before the checks.
    std::filesystem::remove(path);
    WINDOW_SETTINGS back = loaded.layout.windows[0];
    CLevel2Dlg* w2 = Open(back);
    ASSERT_NE(w2, nullptr);
    ASSERT_NE(w2, w);
    EXPECT_EQ(w2->GetLevel1Columns(), 3);
    EXPECT_EQ(w2->GetLevel1Ids().size(), 12u);
    EXPECT_EQ(w2->GetBidColumnOrder(), (std::vector<int>{2, 0, 1}));
    EXPECT_FALSE(w2->ShowsHeaders());
    EXPECT_TRUE(w2->IsPrimaryOnly());
    EXPECT_EQ(w2->m_nOrderBoxPos, 2);
    EXPECT_EQ(w2->GetLevel2Symbol(), "IBM");
    EXPECT_TRUE(w2->GetTradeList()->IsTimeShown());
    EXPECT_FALSE(w2->GetTradeList()->IsExchangeShown());
    EXPECT_EQ(w2->GetTradeList()->ColumnPositions().third, 0);
    EXPECT_EQ(w2->GetTradeList()->ColumnPositions().price, 1);
    // The third column was saved at position 0, so its title stands in the leftmost box.
    EXPECT_EQ(w2->GetBoxText(1109), "Time");

    // Save Default Settings adds one default for type 129 once; Load applies it to another window.
    EXPECT_FALSE(w2->HasDefaultSettings());
    w->OnLevel2Command(kCmdSaveDefaults);
    // The second save must replace the first entry, not add another. The default belongs to the
    // window type, which is why w2 finds what w saved.
    w->OnLevel2Command(kCmdSaveDefaults);
    EXPECT_TRUE(w2->HasDefaultSettings());
    EXPECT_EQ(std::count(s.layout.defaultsWinIds.begin(), s.layout.defaultsWinIds.end(), "129"), 1);
    CLevel2Dlg* w3 = Open("MSFT");
    ASSERT_NE(w3, nullptr);
    // A new window still opens with four columns although a default exists; the default applies
    // only when it is loaded by command.
    EXPECT_EQ(w3->GetLevel1Columns(), 4);
    w3->OnLevel2Command(kCmdLoadDefaults);
    EXPECT_EQ(w3->GetLevel1Columns(), 3);
    EXPECT_FALSE(w3->ShowsHeaders());
}

TEST_F(Level2Menu, EmptyOrDamagedTextsKeepDefaultsAndAreNotTopmost)
{
    // An empty text, one without a comma, and one with two fields, the column count 2 and the bid
    // order 0,0,0. That order puts three columns in one place, so it is refused and 0, 1, 2 stays,
    // while the count of 2 is still used.
    for (const char* text : {"", "1089", "1089,1001,2,0,0,0,"}) {
        WINDOW_SETTINGS s;
        s.windowId = WT_LEVEL2;
        s.windowRect = RECT{0, 0, 600, 420};
        SetField(s.symbol, "IBM");
        s.columnSettings = text;
        s.showAmex = 1;
        CLevel2Dlg* w = Open(s);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetBidColumnOrder(), (std::vector<int>{0, 1, 2})) << text;
        if (std::string(text).find(',') == std::string::npos) {
            EXPECT_FALSE(w->IsTopMost()) << text;
            EXPECT_EQ(w->GetLevel1Columns(), 4);
        } else {
            EXPECT_EQ(w->GetLevel1Columns(), 2);
        }
    }
}

// A desktop with one chart window of another program under every point.
class OneChartDesktop : public IOutsideWindowSource {
public:
    // 42 is an arbitrary handle, and 0 means no window. Clearing alive makes the chart vanish both
    // from under the pointer and from the check of a known handle.
    OUTSIDE_WINDOW WindowAt(int, int) const override { return alive ? 42 : 0; }
    bool IsWindow(OUTSIDE_WINDOW w) const override { return alive && w == 42; }
    OUTSIDE_WINDOW Parent(OUTSIDE_WINDOW) const override { return 0; }
    std::string ClassName(OUTSIDE_WINDOW) const override { return "Qt6Window"; }
    std::string Text(OUTSIDE_WINDOW) const override { return "Chart IBM"; }
    bool IsOwn(OUTSIDE_WINDOW) const override { return false; }
    void SendKeys(OUTSIDE_WINDOW, const std::string& symbol) override { typed.push_back(symbol); }
    void PostKeys(OUTSIDE_WINDOW, const std::string& symbol) override { posted.push_back(symbol); }
    bool alive = true;
    // Kept apart so a test can tell keys that were sent from keys that were posted.
    std::vector<std::string> typed, posted;
};

TEST_F(Level2Menu, DragAndDropLinksAnOutsideChartOnce)
{
    CLevel2Dlg* w = OpenLoggedIn();
    ASSERT_NE(w, nullptr);
    OneChartDesktop desktop;
    // The source is set for the class, not for one window, and points to a local object, so it is
    // reset before the test ends.
    CLevel2Dlg::SetOutsideWindowSource(&desktop);
    for (int i = 0; i < 2; ++i) {
        w->OnLButtonDown(0, POINT{3, 3});
        w->OnLButtonUp(0, POINT{3, 3});
    }
    // Two drags onto the same chart must leave one link, or the chart would get each symbol twice.
    EXPECT_EQ(w->GetLinkedChartWindows(), (std::vector<OUTSIDE_WINDOW>{42}));
    EXPECT_FALSE(desktop.typed.empty());
    EXPECT_EQ(desktop.typed.back(), "IBM");
    // A closed chart is dropped at the next sending.
    desktop.alive = false;
    // With the chart gone this drag finds no window to link, but it still starts a sending, and
    // that is when the dead handle is removed.
    w->OnLButtonDown(0, POINT{3, 3});
    w->OnLButtonUp(0, POINT{3, 3});
    EXPECT_TRUE(w->GetLinkedChartWindows().empty());
    CLevel2Dlg::SetOutsideWindowSource(nullptr);
}

}  // namespace
}  // namespace level2test
