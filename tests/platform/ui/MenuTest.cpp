// Menus: resource tables, item state by command id through nested popups, tracked popups answered
// by the script, and a menu bar that leaves the client area as it was.

#include "platform/ui/CMenu.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/UiThread.h"

#include <gtest/gtest.h>

namespace {

// The tests parse one small menu table, change it through command ids and positions, and read the
// results back from the same or a nested CMenu. Tracked popups take their choice from a scripted
// answerer, so a result has to be queued before the call that uses it, and a posted command shows
// up only after the UI thread is pumped. The last two tests attach the menu to real windows and
// compare rectangles. Expected ids, positions and grey states all depend on this table.
const char* kMenu = R"(
MENU 128
POPUP "&File"
  ITEM 100 "&Settings..."
  SEPARATOR
  ITEM 101 "E&xit"
END
POPUP "&Windows"
  ITEM 200 "Level 2" CHECKED
  POPUP "Sorters"
    ITEM 210 "Market Sorter" GRAYED
  END
END
END
)";

TEST(Menu, ItemsAreFoundByCommandThroughNestedPopups)
{
    CMenu menu;
    std::string error;
    ASSERT_TRUE(menu.LoadFromText(kMenu, &error)) << error;
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    CMenu* windows = menu.GetSubMenu(1);
    ASSERT_NE(windows, nullptr);
    // Positions count every entry of a popup, so "Level 2" is 0 and the nested "Sorters" is 1.
    EXPECT_EQ(windows->GetMenuItemID(0), 200u);
    EXPECT_EQ(windows->GetMenuItemID(1), static_cast<UINT>(-1)) << "a popup";
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(1), 0u) << "a separator";

    // The return value is the state before the call: 200 is declared CHECKED, so unchecking it
    // returns MF_CHECKED and only the next query shows the new state.
    EXPECT_EQ(menu.CheckMenuItem(200, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(menu.GetMenuState(200, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.EnableMenuItem(210, MF_ENABLED), MF_GRAYED) << "found inside Windows > Sorters";
    EXPECT_EQ(menu.CheckMenuItem(999, MF_CHECKED), kMenuStateError);

    // Inserting before a command lands in that command's popup; removing by position.
    EXPECT_TRUE(menu.InsertMenu(210, MF_BYCOMMAND | MF_STRING, 209, "Stock Sorter"));
    CMenu* sorters = windows->GetSubMenu(1);
    ASSERT_EQ(sorters->GetMenuItemCount(), 2);
    EXPECT_EQ(sorters->GetMenuString(0, MF_BYPOSITION), "Stock Sorter");
    // Position 0 is the item just inserted, 209. Its removal leaves only 210, so position 5 is out
    // of range and the call must fail without touching that item.
    EXPECT_TRUE(sorters->RemoveMenu(0, MF_BYPOSITION));
    EXPECT_FALSE(sorters->RemoveMenu(5, MF_BYPOSITION));
    EXPECT_EQ(menu.GetMenuString(210, MF_BYCOMMAND), "Market Sorter");

    // A popup appended by code shares its items with the menu it came from.
    CMenu extra;
    extra.CreatePopupMenu();
    // With MF_POPUP the id argument carries the address of the CMenu instead of a command id.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&extra), "Extra");
    extra.AppendMenu(MF_STRING, 300, "Later");
    EXPECT_EQ(menu.GetSubMenu(2)->GetMenuItemID(0), 300u);

    std::vector<std::pair<const char*, const char*>> bad = {
        {"MENU 1\nITEM x \"a\"\nEND\n", "line 2: expected ITEM <id> \"<text>\""},
        {"MENU 1\nPOPUP \"a\"\nEND\n", "line 3: missing END"},
        {"ITEM 1 \"a\"\n", "line 1: expected MENU"},
    };
    for (auto [text, message] : bad) {
        CMenu m;
        EXPECT_FALSE(m.LoadFromText(text, &error));
        EXPECT_EQ(error, message);
    }
}

class CommandWnd : public CWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wp, LPARAM) override
    {
        // The command id is in the low word of wParam.
        commands.push_back(LOWORD(wp));
        return TRUE;
    }
};

TEST(Menu, TrackedPopupIsAnsweredAndTheChoiceArrivesAsACommand)
{
    EnsureUiApplication();
    CommandWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "w", WS_OVERLAPPED, RECT{0, 0, 100, 100}, nullptr, 0));
    CMenu menu;
    ASSERT_TRUE(menu.LoadFromText(kMenu));
    CScriptedAnswerer answers;
    answers.PushResult(101);
    EXPECT_TRUE(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 20, &wnd));
    EXPECT_TRUE(wnd.commands.empty()) << "posted, not sent";
    UiThread::Pump();
    EXPECT_EQ(wnd.commands, std::vector<UINT>{101});
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].kind, ModalKind::PopupMenu);
    // The answerer records one line per entry: id, tab and label, or a lone dash for a separator.
    EXPECT_EQ(answers.Asked()[0].text, "100\t&Settings...\n-\n101\tE&xit\n");

    answers.PushResult(200);
    EXPECT_EQ(menu.GetSubMenu(1)->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &wnd), 200);
    UiThread::Pump();
    EXPECT_EQ(wnd.commands.size(), 1u) << "returned, not sent";
    ASSERT_EQ(answers.Asked().size(), 2u);
    EXPECT_TRUE(answers.Asked()[0].greyed.empty());
    EXPECT_EQ(answers.Asked()[1].greyed, std::vector<UINT>{210}) << "the greyed item inside Sorters";
    CMenu* windows = menu.GetSubMenu(1);
    windows->EnableMenuItem(210, MF_BYCOMMAND | MF_ENABLED);
    // Position 1 is the Sorters popup itself. Item 210 was just enabled, so it can be listed as
    // greyed below only because of its parent.
    windows->EnableMenuItem(1, MF_BYPOSITION | MF_GRAYED);
    // No result is queued any more, which counts as dismissal: 0 with TPM_RETURNCMD, FALSE without
    // it.
    EXPECT_EQ(windows->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &wnd), 0);
    EXPECT_EQ(answers.Asked().back().greyed, std::vector<UINT>{210}) << "an item of a greyed popup";
    EXPECT_FALSE(menu.TrackPopupMenu(0, 0, 0, &wnd)) << "dismissed";
}

TEST(Menu, MenuBarLeavesTheClientAreaAndItsControlsInPlace)
{
    EnsureUiApplication();
    CommandWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "w", WS_OVERLAPPED | WS_CAPTION, RECT{0, 0, 200, 150}, nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{10, 20, 60, 40}, &wnd, 7));
    CMenu menu;
    ASSERT_TRUE(menu.LoadFromText(kMenu));
    wnd.SetMenu(&menu);
    RECT client, r;
    wnd.GetClientRect(&client);
    // The client area keeps the full 200 by 150 given to CreateEx, despite the caption and the
    // menu bar.
    EXPECT_EQ(client, (RECT{0, 0, 200, 150}));
    child.GetWindowRect(&r);
    wnd.ScreenToClient(&r);
    EXPECT_EQ(r, (RECT{10, 20, 60, 40}));
    child.MoveWindow(5, 5, 10, 10);
    child.GetWindowRect(&r);
    wnd.ScreenToClient(&r);
    // MoveWindow takes a width and height while RECT holds edges, so 5 + 10 gives 15.
    EXPECT_EQ(r, (RECT{5, 5, 15, 15}));
}

TEST(Menu, StoredWindowRectanglesComeBackTheSameSize)
{
    // Layouts store GetWindowRect and put it back with MoveWindow: a round trip must not grow the
    // window, with or without a menu bar.
    EnsureUiApplication();
    for (bool withMenu : {false, true}) {
        CommandWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, "w", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, RECT{40, 50, 240, 200}, nullptr, 0));
        CMenu menu;
        if (withMenu) {
            ASSERT_TRUE(menu.LoadFromText(kMenu));
            wnd.SetMenu(&menu);
        }
        RECT stored;
        wnd.GetWindowRect(&stored);
        // The shift makes the move a real one, so the comparison covers position as well as size.
        stored.OffsetRect(10, 20);
        wnd.MoveWindow(stored);
        RECT again;
        wnd.GetWindowRect(&again);
        EXPECT_EQ(again, stored) << (withMenu ? "with a menu bar" : "plain");
    }
}

}  // namespace
