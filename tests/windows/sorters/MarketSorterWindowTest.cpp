// The market sorter window made from stand-in facets (no session), fed records through its own
// OnMessage: the selection that a replaced
// row keeps, clicks that select, link and unselect, the direction colour, expiry by the session clock,
// ageing and re-sorting, the exchange toggle, the maximize key and its repeats, the menu of each kind,
// the settings dialog's spin, Cancel and refused fields, a background change, and the painted age bars.

#include "SorterStandIns.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/windows/scanners/WildNumberTyping.h"

#include <sstream>

#include "controls/DrawHelpers.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/SysColors.h"
#include "hotkeys/CommandType.h"
#include "platform/ui/CStatic.h"
#include "settings/ColorScheme.h"
#include "session/SessionTime.h"
#include "tools/CLoopbackSorterDesk.h"
#include "windows/common/WindowTypes.h"
#include "windows/sorters/CMarketSorterDlg.h"
#include "windows/sorters/CSorterListBase.h"
#include "windows/sorters/CMarketSorterSettings.h"
#include "windows/sorters/model/SorterKinds.h"

namespace sorterstest {
namespace {

// Only its record builders: the records as the server sends them.
using Desk = CLoopbackSorterDesk;

// Fixture for windows built on m_facets: records go in through Feed, and whatever a window sends
// is read back from m_facets, so no server takes part.
class MarketSorterWindow : public SorterStandInTest {
protected:
    void SetUp() override
    {
        SorterStandInTest::SetUp();
        ASSERT_TRUE(windowstest::LoadTemplateFile("135-market-sorter.dlg"));
        ASSERT_TRUE(windowstest::LoadTemplateFile("1037-market-sorter-settings.dlg"));
        // The option is off by default here, so opening a window sends nothing; a test about the
        // opening request must switch it on before it calls Open.
        m_facets.profile.connection.showAllMarketMoves = 0;
    }

    // The kind overwrites whatever windowType the record held. A left edge of 0 counts as "no
    // position given" and gets the default rectangle, so a test that cares about placement must
    // pass a left edge other than 0.
    CMarketSorterDlg* Open(int kind, WINDOW_SETTINGS record = WINDOW_SETTINGS{})
    {
        record.windowType = kind;
        if (record.windowRect.left == 0)
            record.windowRect = RECT{100, 100, 300, 500};
        return Make<CMarketSorterDlg>(WT_MARKET_SORTER, record);
    }
    std::vector<CMsgSorterRequest> SentRequests() { return m_facets.Sent<CMsgSorterRequest>(M_SORTER_REQUEST); }
    static std::vector<std::string> Rows(CMarketSorterDlg* window) { return window->GetList()->Symbols(); }
    static std::string Caption(CMarketSorterDlg* window)
    {
        std::string text;
        window->GetWindowText(text);
        return text;
    }

    // The window's own entry point, as the session hands a record over.
    void Feed(const CMessage& record)
    {
        // The record goes to all open windows, not just the one under test, so a window has to
        // pick out by itself what belongs to its kind and span.
        for (CBaseDlg* w : m_facets.open)
            w->OnMessage(&record);
    }
    // The same change fills all three figures, so the record ranks alike whichever of them a kind
    // sorts by. The stamp is hours and minutes written as one number: 930 is 09:30.
    static CMsgTopMover Mover(const char* symbol, float change, int32_t direction = 0, int32_t span = 61,
                              int32_t stamp = 930)
    {
        CMsgTopMover m = Desk::TopMover(symbol, 2, change, change, change);
        m.direction = direction;
        m.timeSpan = span;
        m.time = stamp;
        return m;
    }
    // A link id of 1 puts the window in a link group, which the click test needs in order to see
    // symbols passed on.
    CMarketSorterDlg* OpenLinked(int kind)
    {
        WINDOW_SETTINGS record;
        record.linkId = 1;
        return Open(kind, record);
    }
    // A click at a height of the list: it passes through the list to the window, which takes it in its
    // own coordinates.
    static void ClickAt(CMarketSorterDlg* window, int y)
    {
        // The list's rectangle comes in screen coordinates and is turned into the window's own; y
        // is then counted from the top of the list, whatever lies above it.
        RECT list{};
        window->GetList()->GetWindowRect(&list);
        window->ScreenToClient(&list);
        window->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(list.left + 10, static_cast<WORD>(list.top + y)));
    }
    // Needs at least one row, since it measures row 0. The lock is held while the item is read and
    // released on return.
    static int RowHeight(CSorterListBase* list)
    {
        std::lock_guard hold(list->m_Items.Lock());
        return list->GetItem(0)->m_nHeight;
    }
};

// A moves kind subscribes the sorter feed and says market moves are wanted; a top movers kind sends its
// request; neither asks anything while "Show All Market Moves" is off.
TEST_F(MarketSorterWindow, AsksForItsRowsOnlyWhileMarketMovesAreOn)
{
    ASSERT_NE(Open(kUpMoves), nullptr);
    ASSERT_NE(Open(kTopGainers), nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(m_facets.sent.empty());
    EXPECT_FALSE(m_facets.marketMovesWanted);

    m_facets.profile.connection.showAllMarketMoves = 1;
    ASSERT_NE(Open(kUpMoves), nullptr);
    // The opening request is posted, not made inside Open, so it has to be waited for.
    ASSERT_TRUE(WaitFor([&] { return !m_facets.Subscriptions().empty(); }));
    EXPECT_EQ(m_facets.Subscriptions(), std::vector<std::string>{"+1"});
    EXPECT_TRUE(m_facets.marketMovesWanted);
    // The Top Gainers window opened while the option was off is still there; switching the option
    // on does not make it ask after all.
    EXPECT_TRUE(SentRequests().empty());
    ASSERT_NE(Open(kTopGainers), nullptr);
    ASSERT_TRUE(WaitFor([&] { return SentRequests().size() == 1; }));
    EXPECT_EQ(m_facets.Subscriptions().size(), 1u);
}

// A window closed before its first request ran (a layout loaded over it, a close right after the open)
// asks for nothing; and the test's end runs its posted destroy while the stand-ins it reads exist, so
// nothing of it reaches the next test.
TEST_F(MarketSorterWindow, AWindowClosedBeforeItsFirstRequestAsksForNothing)
{
    m_facets.profile.connection.showAllMarketMoves = 1;
    for (int kind : {kUpMoves, kTopGainers}) {
        // No messages are handled between Open and the close, so the first request is still
        // waiting when WM_CLOSE comes in. That is the order this test is about.
        CMarketSorterDlg* window = Open(kind);
        ASSERT_NE(window, nullptr);
        window->SendMessage(WM_CLOSE);
        ASSERT_TRUE(CBaseDlg::IsLiveObject(window)) << "its first request and its destroy are still posted";
        // End runs what is still posted: the first request, which must do nothing for a closed
        // window, and then the destroy. After it the pointer may be compared but no longer
        // followed.
        m_testWindows.End();
        EXPECT_FALSE(CBaseDlg::IsLiveObject(window)) << kind;
        EXPECT_TRUE(m_facets.sent.empty()) << kind;
        EXPECT_FALSE(m_facets.marketMovesWanted) << kind;
    }
}

TEST_F(MarketSorterWindow, ClicksSelectAndLinkAndAReplacedRowStaysSelected)
{
    // A reference and not a copy, so the later checks see links added after this point.
    const std::vector<std::string>& linked = m_facets.linked;
    CMarketSorterDlg* window = OpenLinked(kTopGainers);
    ASSERT_NE(window, nullptr);
    CSorterListBase* list = window->GetList();
    Feed(Mover("UPA", 0.25f, 1));
    Feed(Mover("UPD", 0.75f));
    ASSERT_EQ(Rows(window), (std::vector<std::string>{"UPD", "UPA"}));
    const int h = RowHeight(list);
    ASSERT_GT(h, 0);

    // Rows fill h pixels from the top of the list, so the second one covers h to 2h-1: with a
    // height of 24 the click lands at 47, its last pixel line.
    ClickAt(window, 2 * h - 1);   // the lower edge of the second row
    EXPECT_EQ(window->SelectedSymbol(), "UPA");
    EXPECT_EQ(linked, std::vector<std::string>{"UPA"});
    {
        // The items are read under their lock in a block of their own, so the lock is released
        // before the next Feed or click changes the list.
        std::lock_guard hold(list->m_Items.Lock());
        EXPECT_TRUE(list->GetItem(1)->m_bSelected);
        // Selection shows in the background while the text keeps the direction colour: the
        // record's direction of 1 gave green.
        EXPECT_EQ(list->GetItem(1)->m_crBack, kSorterSelected);
        EXPECT_EQ(list->GetItem(1)->m_crText, kSorterGreen) << "the last direction";
    }

    // At 0.90 UPA passes UPD's 0.75 and its row is replaced one place higher. The selection must
    // follow the symbol, not the row number, and direction -1 turns the text red.
    Feed(Mover("UPA", 0.90f, -1));
    ASSERT_EQ(Rows(window), (std::vector<std::string>{"UPA", "UPD"}));
    EXPECT_EQ(window->SelectedSymbol(), "UPA") << "the new row of the selected symbol is selected";
    {
        std::lock_guard hold(list->m_Items.Lock());
        EXPECT_TRUE(list->GetItem(0)->m_bSelected);
        EXPECT_EQ(list->GetItem(0)->m_crText, kSorterRed);
        EXPECT_NE(list->GetItem(1)->m_crText, kSorterGreen);
    }
    // 0.80 stays below UPA's 0.90, so the order holds and just the colours change: UPD becomes
    // green and UPA loses its red.
    Feed(Mover("UPD", 0.80f, 1));
    {
        std::lock_guard hold(list->m_Items.Lock());
        EXPECT_EQ(list->GetItem(1)->m_crText, kSorterGreen);
        EXPECT_NE(list->GetItem(0)->m_crText, kSorterRed) << "only one row shows a direction";
    }

    // Three pixels under the second row there is no item; such a click leaves the selection as it
    // was instead of clearing it.
    ClickAt(window, 2 * h + 3);   // below the last row
    EXPECT_EQ(window->SelectedSymbol(), "UPA");
    ClickAt(window, 1);            // the selected row again: unselected, nothing linked
    EXPECT_EQ(window->SelectedSymbol(), "");
    EXPECT_EQ(linked, std::vector<std::string>{"UPA"});

    window->SendMessage(WM_COMMAND, 33230);   // No Symbol Link: clicks do nothing
    ClickAt(window, 1);
    EXPECT_EQ(window->SelectedSymbol(), "");
    EXPECT_EQ(linked.size(), 1u);
}

// Ages must be reckoned in minutes and not by subtracting stamps: at 10:00 the stamp 958 is 2
// minutes old, though 1000 - 958 gives 42. A row goes once its age reaches the span, so with 5
// minutes OLD goes at 10:03 and NEW at 10:05.
TEST_F(MarketSorterWindow, RowsExpireByMinutesOfTheSessionClock)
{
    WINDOW_SETTINGS record;
    record.sorterFilter.timeSpan = 5;
    CMarketSorterDlg* window = Open(kTopRanges, record);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(window), "Top Ranges - 5 min");
    Feed(Mover("OLD", 3, 0, 5, 958));
    Feed(Mover("NEW", 2, 0, 5, 1000));
    Feed(Mover("LATE", 1, 0, 5, 1010));
    // Its span of 61 differs from the window's 5, so it is turned away on arrival and does not
    // wait for expiry.
    Feed(Mover("DAY", 0.5f, 0, 61, 800));   // another span: not this window's
    ASSERT_EQ(Rows(window), (std::vector<std::string>{"OLD", "NEW", "LATE"}));

    // The clock is set before the first Tick because the expiry is measured against it.
    g_serverTime.store(LocalTimeToday(9, 59));
    window->Tick();
    g_serverTime.store(LocalTimeToday(10, 0));
    window->Tick();
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"OLD", "NEW", "LATE"})) << "09:58 is two minutes old at 10:00";
    g_serverTime.store(LocalTimeToday(10, 3));
    window->Tick();
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"NEW", "LATE"})) << "five minutes old at 10:03";
    // LATE, stamped 10:10, is five minutes ahead of the clock; the difference must keep its sign,
    // or it would count as five minutes old and go.
    g_serverTime.store(LocalTimeToday(10, 5));
    window->Tick();
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"LATE"})) << "a stamp later than the clock stays";
    // The clock is a global that later tests share. Nothing after the first store can leave the
    // test early, as the checks in between are EXPECTs, so this reset is reached even when one
    // fails.
    g_serverTime.store(0);
}

TEST_F(MarketSorterWindow, MovesAgeAndResortAndTheExchangeToggleEmptiesTheList)
{
    CMarketSorterDlg* window = Open(kUpMoves);
    ASSERT_NE(window, nullptr);
    CMsgMarketSorter fading = Desk::Moves("FADE", 1, 2, 0, 0, 0);
    // 8 is the last age that still counts, so one ageing step takes both moves out of the count.
    fading.upAges[0] = fading.upAges[1] = 8;
    Feed(fading);
    Feed(Desk::Moves("KEEP", 2, 1, 0, 0, 0));
    ASSERT_EQ(Rows(window), (std::vector<std::string>{"FADE", "KEEP"}));
    window->Tick();   // counts 2 and 1, then the ages of FADE pass 8
    window->Tick();   // FADE counts 0 now
    // The window's ticks do the counting and ageing; the list's own tick is run by hand too before
    // the order is read, so no timer has to be waited for.
    window->GetList()->TickRepaint();
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"KEEP", "FADE"}));

    // After this toggle exchange 33 is hidden. Exchange 49 was off from the start, so of the three
    // records that follow just ARC on exchange 7 gets a row.
    window->SendMessage(WM_COMMAND, kCmdShowAmex);
    EXPECT_TRUE(Rows(window).empty());
    EXPECT_FALSE(window->ShownExchanges().amex);
    Feed(Desk::Moves("AMX", 33, 3, 0, 0, 0));
    Feed(Desk::Moves("OTC", 49, 3, 0, 0, 0));
    Feed(Desk::Moves("ARC", 7, 3, 0, 0, 0));
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"ARC"}));
    // The toggle switches OTC on, yet the record refused earlier does not come back: the list
    // starts empty and fills from new records.
    window->SendMessage(WM_COMMAND, kCmdShowOtc);
    EXPECT_TRUE(Rows(window).empty()) << "every toggle empties the list";
    Feed(Desk::Moves("OTC", 49, 3, 0, 0, 0));
    EXPECT_EQ(Rows(window), (std::vector<std::string>{"OTC"}));
}

TEST_F(MarketSorterWindow, TheMaximizeKeyStretchesAndRestoresAndRepeatsAreInert)
{
    // The window starts 140 pixels down and 300 high, so both the stretch and the way back show in
    // its rectangle, and a restored top of 0 would mean that the old place was lost.
    CMarketSorterDlg* window = Open(kTopLosers, [] {
        WINDOW_SETTINGS r;
        r.windowRect = RECT{120, 140, 320, 440};
        return r;
    }());
    ASSERT_NE(window, nullptr);
    RECT before{};
    window->GetWindowRect(&before);
    PressCommand(window, CMD_MAXIMIZE_RESTORE_WINDOW);   // binds the key to the command and presses it
    RECT stretched{};
    window->GetWindowRect(&stretched);
    const RECT work = GetWorkArea();
    // The stretch is vertical: the height becomes that of the work area while the left edge and
    // the width stay.
    EXPECT_EQ(stretched.bottom - stretched.top, work.bottom - work.top);
    EXPECT_EQ(stretched.left, before.left);
    EXPECT_EQ(stretched.right - stretched.left, before.right - before.left);

    // The same key held down: auto-repeats find no command.
    const UINT code = 0x40 + CMD_MAXIMIZE_RESTORE_WINDOW % 40;
    MSG repeat;
    repeat.message = WM_KEYDOWN;
    repeat.wParam = 0;
    // Bits 16 to 23 of lParam hold the scan code, and bit 30 says that the key was already down,
    // which marks an auto-repeat. The low 1 is the repeat count. With wParam at 0 the key is known
    // by its scan code alone.
    repeat.lParam = static_cast<LPARAM>((code << 16) | 0x40000000u | 1);
    window->PreTranslateMessage(&repeat);
    RECT still{};
    window->GetWindowRect(&still);
    EXPECT_EQ(still, stretched);

    MSG press = repeat;
    // The same message without bit 30 is a fresh press, and this one does run the command and
    // restores the window.
    press.lParam = static_cast<LPARAM>((code << 16) | 1);
    window->PreTranslateMessage(&press);
    RECT restored{};
    window->GetWindowRect(&restored);
    EXPECT_EQ(restored.right - restored.left, before.right - before.left);
    EXPECT_EQ(restored.bottom - restored.top, before.bottom - before.top);
    EXPECT_NE(restored.top, 0);
}

TEST_F(MarketSorterWindow, TheMenuOfEachKind)
{
    struct Case {
        int kind;
        std::vector<UINT> commands;   // in menu order, link items left out
    };
    // The last three commands are common to both menus. The moves kind has four more of its own in
    // front of them, the top-movers kind one.
    const std::vector<Case> cases = {
        {kTotalMoves, {33025, 33026, 33213, 33226, 33222, 33223, 33224}},
        {kTopGainers, {33274, 33222, 33223, 33224}},
    };
    for (const Case& c : cases) {
        CMarketSorterDlg* window = Open(c.kind);
        ASSERT_NE(window, nullptr);
        // An empty answer must be queued before the menu opens: it closes the menu without a
        // choice, and the menu's text stays on record for the checks.
        ModalAnswer none;
        m_answers.Push(none);
        const size_t asked = m_answers.Asked().size();
        window->ShowContextMenu(POINT{150, 150});
        ASSERT_EQ(m_answers.Asked().size(), asked + 1);
        const std::string text = m_answers.Asked().back().text;
        std::vector<UINT> commands;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // An item's line starts with its command id after any indent; lines that start
            // otherwise, or are blank, hold no command and are passed over.
            const size_t start = line.find_first_not_of(' ');
            if (start == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[start])))
                continue;
            const UINT id = static_cast<UINT>(std::stoul(line.substr(start)));
            // Ids 33230 to 33240 belong to the symbol link items, which are checked separately
            // through the text.
            if (id < 33230 || id > 33240)
                commands.push_back(id);
        }
        EXPECT_EQ(commands, c.commands) << text;
        EXPECT_NE(text.find("33231"), std::string::npos) << "the link submenu";

        // Fixed Font from the menu flips the list's flag.
        const bool fixed = window->GetList()->IsFixedFont();
        ModalAnswer choose;
        choose.result = CMarketSorterDlg::kCmdFixedFont;
        m_answers.Push(choose);
        window->ShowContextMenu(POINT{150, 150});
        // The chosen command takes effect after ShowContextMenu has returned, so the flag is
        // waited for.
        ASSERT_TRUE(WaitFor([&] { return window->GetList()->IsFixedFont() != fixed; }));
        window->SendMessage(WM_CLOSE);
        ASSERT_EQ(m_facets.FindDialog(WT_MARKET_SORTER, 0), nullptr);
    }
}

TEST_F(MarketSorterWindow, SettingsSpinCancelAndARefusedField)
{
    CMarketSorterDlg* window = Open(kTopGainers);
    ASSERT_NE(window, nullptr);
    Feed(Mover("UPA", 0.25f));
    window->SendMessage(WM_COMMAND, CMarketSorterDlg::kCmdSettings);
    CMarketSorterSettings* dialog = window->GetSettingsDialog();
    ASSERT_NE(dialog, nullptr);
    auto* spin = static_cast<CScrollBar*>(dialog->GetDlgItem(CMarketSorterSettings::kStockSpin));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(dialog->GetDlgItemText(CMarketSorterSettings::kStockCount), "30");
    // A line up adds 10: two steps take 30 to 50. Eight more would reach 130 and twelve down from
    // 100 would reach -20, which is how the limits of 100 and 10 are met.
    dialog->OnVScroll(SB_LINEUP, 0, spin);
    dialog->OnVScroll(SB_LINEUP, 0, spin);
    EXPECT_EQ(dialog->GetDlgItemText(CMarketSorterSettings::kStockCount), "50");
    for (int i = 0; i < 8; ++i)
        dialog->OnVScroll(SB_LINEUP, 0, spin);
    EXPECT_EQ(dialog->GetDlgItemText(CMarketSorterSettings::kStockCount), "100") << "stops at 100";
    for (int i = 0; i < 12; ++i)
        dialog->OnVScroll(SB_LINEDOWN, 0, spin);
    EXPECT_EQ(dialog->GetDlgItemText(CMarketSorterSettings::kStockCount), "10") << "stops at 10";
    // Leaves 20 in the field, a value that is neither the stored 30 nor a limit; the reopened
    // dialog and the final OK both look for it.
    dialog->OnVScroll(SB_LINEUP, 0, spin);

    dialog->SetDlgItemText(2013, "1.5");
    // Cancel hides the dialog and keeps it, so what was typed is there again at the next opening,
    // although the settings still hold the old values.
    dialog->OnCancel();
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_EQ(window->GetSettings()->sorterFilter.stockCount, 30u) << "Cancel stores nothing";
    window->SendMessage(WM_COMMAND, CMarketSorterDlg::kCmdSettings);
    ASSERT_EQ(window->GetSettingsDialog(), dialog) << "the same dialog again";
    EXPECT_EQ(dialog->GetDlgItemText(2013), "1.5");
    EXPECT_EQ(dialog->GetDlgItemText(CMarketSorterSettings::kStockCount), "20");

    const size_t sent = SentRequests().size();
    // The minimum price still holds a valid 1.5 while the maximum is refused. OK must check the
    // fields before it stores one of them, so minPrice stays 0 and the row stays in the list.
    dialog->SetDlgItemText(2014, "lots");
    dialog->OnOK();
    ASSERT_EQ(window->GetSettingsDialog(), dialog) << "a refused field keeps the dialog";
    EXPECT_EQ(Rows(window).size(), 1u);
    EXPECT_EQ(window->GetSettings()->sorterFilter.minPrice, 0.0f);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SentRequests().size(), sent) << "and sends nothing";

    dialog->SetDlgItemText(2014, "");
    dialog->SetDlgItemText(2014, "0");
    dialog->CheckDlgButton(1471, BST_UNCHECKED);   // NYSE off
    dialog->CheckDlgButton(1474, BST_CHECKED);     // OTC on
    dialog->OnOK();
    EXPECT_EQ(window->GetSettingsDialog(), nullptr);
    const WINDOW_SORTER_FILTER& c = window->GetSettings()->sorterFilter;
    // With NYSE unchecked and OTC checked, the exchange mask comes down to 8 alone.
    EXPECT_EQ(c.exchange, 8);
    EXPECT_EQ(c.stockCount, 20u);
    EXPECT_EQ(c.minPrice, 1.5f);
    // The stock count also caps the list: the 20 set with the spin becomes its greatest number of
    // rows.
    EXPECT_EQ(window->GetList()->m_nMaxItems, 20);
    EXPECT_TRUE(Rows(window).empty());
    // This request goes out although the show-all option is off in this fixture; the option holds
    // back the request at opening, not the one that follows OK.
    ASSERT_TRUE(WaitFor([&] { return SentRequests().size() == sent + 1; }));
    EXPECT_EQ(SentRequests().back().exchange, 8);
    EXPECT_EQ(SentRequests().back().minPrice, 1.5f);
}

TEST_F(MarketSorterWindow, ABackgroundChangeEmptiesTheList)
{
    CMarketSorterDlg* window = Open(kTopGainers);
    ASSERT_NE(window, nullptr);
    Feed(Mover("UPA", 0.25f));
    ASSERT_EQ(Rows(window).size(), 1u);
    // The colour dialog is modal, so its answer has to be queued before the command is sent.
    ModalAnswer colour;
    colour.result = IDOK;
    colour.color = RGB(1, 2, 3);
    m_answers.Push(colour);
    window->SendMessage(WM_COMMAND, CMarketSorterDlg::kCmdBackground);
    EXPECT_TRUE(Rows(window).empty());
    // The new colour must reach both the settings record and the list, which keeps a copy of its
    // own to paint with.
    EXPECT_EQ(window->GetSettings()->backgroundColor, RGB(1, 2, 3));
    EXPECT_EQ(window->GetList()->m_crBackground, RGB(1, 2, 3));
}

TEST_F(MarketSorterWindow, FontsByKindAndTheStoredFixedFontFlag)
{
    struct Case {
        int kind;
        bool storedFace;
        int32_t storedHeight, storedFixed;
        bool fixed;
        int32_t height;   // 0: fitted to the symbol column
    };
    // Without a stored face the font is fixed even though the stored flag is 0, and the height
    // comes from the kind: 24, 18 or 20. With a stored face the flag decides; when it is 0 the
    // stored height of 15 is not promised, as the size is fitted to the column.
    const std::vector<Case> cases = {
        {kTopGainers, false, 0, 0, true, 24},
        {kTopVolumes, false, 0, 0, true, 18},
        {kDownMoves, false, 0, 0, true, 20},
        {kTopVolumes, true, 0, 1, true, 18},   // a stored face with no height takes the kind's
        {kUpMoves, true, 15, 1, true, 15},
        {kUpMoves, true, 15, 0, false, 0},
    };
    for (const Case& c : cases) {
        WINDOW_SETTINGS record;
        if (c.storedFace) {
            record.font.SetFaceName("Arial");
            record.font.lfHeight = c.storedHeight;
            record.font.lfWeight = FW_BOLD;
        }
        // The fixed-font flag of a sorter window travels in the record's showLinkButton field,
        // whatever that field is called.
        record.showLinkButton = c.storedFixed;
        CMarketSorterDlg* window = Open(c.kind, record);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetList()->IsFixedFont(), c.fixed) << c.kind;
        EXPECT_EQ(window->GetSettings()->font.FaceName(), "Arial");
        if (c.height != 0)
            EXPECT_EQ(window->GetSettings()->font.lfHeight, c.height) << c.kind;
        else
            EXPECT_GT(window->GetSettings()->font.lfHeight, 5) << "fitted";
        // The row height follows the font height, including a fitted one that was not known
        // beforehand.
        EXPECT_EQ(window->GetList()->m_nItemHeight, window->GetSettings()->font.lfHeight);
        window->SendMessage(WM_CLOSE);
        ASSERT_EQ(m_facets.FindDialog(WT_MARKET_SORTER, 0), nullptr);
    }
}

TEST_F(MarketSorterWindow, AgeBarsStartAtTheMiddleInTheStrongestColour)
{
    // The background gets a colour of its own before the window opens, so an unpainted spot can be
    // told from a bar.
    m_facets.colors.SetAt(COLOR_DEFAULT_BACKGROUND, RGB(10, 20, 30));
    CMarketSorterDlg* window = Open(kUpMoves);
    ASSERT_NE(window, nullptr);
    CSorterListBase* list = window->GetList();
    CMsgMarketSorter moves = Desk::Moves("BARS", 1, 0, 0, 0, 0);
    moves.upAges[0] = 0;
    moves.upAges[1] = 1;
    moves.upAges[2] = 2;
    // The ages were written by hand after Moves had been given a count of 0, so the counts must be
    // worked out again or the record would claim no up moves.
    moves.CountMoves();
    Feed(moves);
    // No event is handled in between, so the window's timer cannot age the row first.
    list->TickRepaint();
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(list));
    RECT row;
    list->GetItemRect(&row, 0);
    const int y = (row.top + row.bottom) / 2;
    // The bars lie in the second column, inset by 2 pixels on both sides. Up moves run from its
    // middle to the right and down moves to the left.
    const int left = list->m_pColWidths[0] + 2;
    const int right = list->m_pColWidths[0] + list->m_pColWidths[1] - 2;
    const int middle = (left + right) / 2;
    // A half holds 16 slots, one per move. The samples at 1.5, 2.5 and 5.5 slots hit the middle of
    // the second, third and sixth: with a half of 80 pixels a slot is 5 wide and they fall 7, 12
    // and 27 pixels from the middle.
    const float slot = static_cast<float>(right - middle) / 16.0f;
    // A higher palette index is a stronger colour: ages 0, 1 and 2 take entries 15, 14 and 12.
    const COLORREF* green = GetLevelPalette(2);
    EXPECT_EQ(shot.GetPixel(middle + 1, y), green[15]) << "age 0 next to the middle";
    EXPECT_EQ(shot.GetPixel(middle + static_cast<int>(slot * 1.5f), y), green[14]);
    EXPECT_EQ(shot.GetPixel(middle + static_cast<int>(slot * 2.5f), y), green[12]);
    EXPECT_EQ(shot.GetPixel(middle + static_cast<int>(slot * 5.5f), y), RGB(10, 20, 30)) << "no more moves";
    EXPECT_EQ(shot.GetPixel(middle - 3, y), RGB(10, 20, 30)) << "no down moves";
}

}  // namespace
}  // namespace sorterstest

namespace sorterstest {
namespace {

// The line a sorter shows over its list while it can get nothing (none when it is not shown).
std::string WhyEmpty(CMarketSorterDlg* window)
{
    // The line is found by how its text begins, as rfind with position 0 matches at the start
    // alone. A hidden label counts as no line, since it may keep its text while out of sight.
    for (CWnd* child : window->Children())
        if (dynamic_cast<CStatic*>(child) && child->IsWindowVisible() &&
            child->GetWindowText().rfind("Market moves are off", 0) == 0)
            return child->GetWindowText();
    return std::string();
}

// While "Show All Market Moves" is off nothing reaches a sorter: its empty list says why and where to
// switch it on; the line goes once rows are in.
TEST_F(MarketSorterWindow, AnEmptySorterSaysWhyWhileMarketMovesAreOff)
{
    CMarketSorterDlg* window = Open(kTopGainers);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(WhyEmpty(window).find("\"Show All Market Moves\""), std::string::npos);
    // Feed hands the record straight to the window, so a row can arrive even with the option off.
    Feed(Mover("UPA", 0.25f));
    ASSERT_EQ(Rows(window).size(), 1u);
    // The line is looked for again after a Tick run by hand, so the check does not depend on the
    // window's timer.
    window->Tick();
    EXPECT_EQ(WhyEmpty(window), "");
}

// Every bound of the settings typed with texts fields may not take, key by key: OK stores and sends the
// number typed ("1,000" in a price is a thousand) or nothing, with the field's refusal on screen.
TEST_F(MarketSorterWindow, SettingsTypedWildStoreAndSendOnlyTheNumberTyped)
{
    CMarketSorterDlg* window = Open(kTopGainers);
    ASSERT_NE(window, nullptr);
    const WINDOW_SORTER_FILTER before = window->GetSettings()->sorterFilter;
    // Reads the settings afresh on each call, so it shows what the latest OK stored. Field 2023,
    // the maximum change, falls to the default case.
    const auto stored = [&](int id) -> double {
        const WINDOW_SORTER_FILTER& c = window->GetSettings()->sorterFilter;
        switch (id) {
        case 2013: return c.minPrice;
        case 2014: return c.maxPrice;
        case 2018: return c.minAvgVolume;
        case 2019: return c.maxAvgVolume;
        case 2020: return c.minVolumeRate;
        case 2021: return c.maxVolumeRate;
        case 2015: return c.minRange;
        case 2017: return c.maxRange;
        case 2022: return c.minChange;
        default: return c.maxChange;
        }
    };
    for (int id : {2013, 2014, 2018, 2019, 2020, 2021, 2015, 2017, 2022, 2023})
        for (const char* typed : wildtyping::kWildTexts) {
            SCOPED_TRACE(std::to_string(id) + " typed " + typed);
            // Puts back the starting settings, so a number stored in one pass cannot pass for the
            // result of the next.
            window->GetSettings()->sorterFilter = before;
            window->SendMessage(WM_COMMAND, CMarketSorterDlg::kCmdSettings);
            CMarketSorterSettings* dialog = window->GetSettingsDialog();
            ASSERT_NE(dialog, nullptr);
            // The other bounds are set to 0 as well: a refused text left in one of them from an
            // earlier pass would make OK fail for the wrong field.
            for (int other : {2013, 2014, 2018, 2019, 2020, 2021, 2015, 2017, 2022, 2023})
                dialog->SetDlgItemText(other, "0");   // a reopened dialog shows what was last typed
            wildtyping::TypeAfresh(dialog, id, typed);
            const TYPED_NUMBER taken = wildtyping::TakenAsTyped(dialog, id, typed);
            // Lets earlier requests arrive before they are counted, so that the one more expected
            // after OK is the one OK sent.
            ASSERT_TRUE(Settle());
            const size_t sent = SentRequests().size();
            dialog->OnOK();
            // A text that counts as a number must close the dialog, be stored at that value and go
            // out in one request.
            if (taken.Taken()) {
                EXPECT_EQ(window->GetSettingsDialog(), nullptr);
                EXPECT_EQ(stored(id), taken.value);
                ASSERT_TRUE(WaitFor([&] { return SentRequests().size() == sent + 1; }));
                continue;
            }
            EXPECT_EQ(window->GetSettingsDialog(), dialog) << "a refused field keeps the dialog";
            EXPECT_TRUE(wildtyping::LastBoxRefuses(m_answers, dialog, id));
            // The bound was 0 in the starting settings, so 0 here means that the refused text
            // changed nothing.
            EXPECT_EQ(stored(id), 0.0);
            ASSERT_TRUE(Settle());
            EXPECT_EQ(SentRequests().size(), sent) << "and sends nothing";
            // A refused dialog is still open, so it is cancelled before the next pass sends the
            // settings command again.
            dialog->OnCancel();
        }
}

}  // namespace
}  // namespace sorterstest
