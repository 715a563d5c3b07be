// The stacking order changes only where the trader asked for it, read from the X server's order of the
// program's windows, on a bare display and under the window manager (tests/CMakeLists.txt runs these a
// second time under it): an item chosen in the New Order window's Side
// list leaves the New Order over the Index Arbitrage window that opened it; the modal settings sheet stays
// over the windows and pop-ups a Save Layout or a Load Layout made anew under it; the Level 2 window's
// click sheet comes back when the stop box opened on its Two Sided Trading page closes.

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopSettingsSheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

class StackingAskedDesktop : public DesktopFixture {
protected:
    // The Windows menu's item that opens `type`, by its place (from the program's own menu).
    static int MenuPosition(int type)
    {
        for (const PROGRAM_MENU_ITEM& item : WindowsMenu())
            if (item.type == type)
                return item.position;
        return -1;
    }
    DesktopWindow OpenFromMenu(int type)
    {
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(MenuPosition(type));
        DesktopWindow w;
        EXPECT_TRUE(WaitNewWindow(before, w)) << "the Windows menu opened no window of kind " << type;
        return w;
    }
    // `upper` lies above `lower` once the program has settled, and still after a second look (a window
    // that rises a moment later is caught).
    bool StaysAbove(const DesktopWindow& upper, const DesktopWindow& lower)
    {
        if (!CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(upper, lower); }, 10000))
            return false;
        m_run.WaitSettled(500, 5000);
        return m_run.LiesAbove(upper, lower);
    }
    static std::string Named(CDesktopRun& run, const DesktopWindow& w)
    {
        return "\"" + run.WindowName(w) + "\" (" + std::to_string(w.id) + ")";
    }
};

// New Order opened by the Index Arbitrage window's "New Order" button and by its menu's command, over it
// where it opens; each item of its Side list chosen by a click in the drop-down: the New Order stays over
// the Index Arbitrage window and keeps the keyboard.
TEST_F(StackingAskedDesktop, AnItemChosenInTheNewOrderSideListLeavesItOverTheIndexArbitrageWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow arb = OpenFromMenu(170);
    ASSERT_NE(arb.id, 0u);
    m_run.Move(arb, 200, 120);
    struct OPENER {
        const char* name;
        std::function<void()> open;
    } const openers[] = {
        {"its New Order button", [&] { m_run.Click(arb.x + DluX(523), arb.y + DluY(81)); }},
        // The fourth command of the window's menu, on its background below its bottom row.
        {"its menu's New Order", [&] {
             const std::set<unsigned long> before = Shown();
             m_run.RightClick(arb.x + arb.width - 60, arb.y + arb.height - 20);
             DesktopWindow menu;
             if (desktopsteps::WaitNewWindow(m_run, before, menu))
                 ClickMenuItem(menu, 4);
         }},
    };
    for (const OPENER& opener : openers) {
        SCOPED_TRACE(opener.name);
        DesktopWindow order;
        ASSERT_TRUE(m_run.Retry(std::string("New Order by ") + opener.name, [&] {
            m_run.Keys("Escape");
            m_run.Geometry(arb);
            m_run.Raise(arb);
            opener.open();
        }, [&] { return m_run.WaitWindow("New Order", order, false, 3000); })) << "no New Order window";
        ASSERT_TRUE(StaysAbove(order, arb)) << "the New Order window opened under the Index Arbitrage window";

        // The Side list (dialog units 44..104, 6..18), opened by a click; an item of its drop-down (four
        // sides, the list over the box) clicked.
        for (int item = 0; item < 4; ++item) {
            SCOPED_TRACE("item " + std::to_string(item + 1));
            ASSERT_TRUE(m_run.Geometry(order));
            const int boxX = order.x + DluX(74);
            const std::set<unsigned long> before = Shown();
            DesktopWindow list;
            auto dropped = [&] {
                for (const DesktopWindow& w : m_run.Windows("", true))
                    if (!before.count(w.id) && w.x <= boxX && w.x + w.width > boxX && w.height < 200)
                        return list = w, true;
                return false;
            };
            ASSERT_TRUE(m_run.Retry("the Side list's drop-down", [&] { m_run.Click(boxX, order.y + DluY(12)); },
                                    dropped, 4000))
                << "the Side list did not drop down";
            m_run.WaitPainted(list);
            // (A release soon after the list showed is taken as the end of the click that opened it.)
            EXPECT_TRUE(m_run.Retry("choosing a side", [&] {
                m_run.Click(list.x + list.width / 2, list.y + list.height * (2 * item + 1) / 8);
            }, [&] { return !m_run.Geometry(list); }, 1500, 5)) << "the drop-down stayed";
            ASSERT_TRUE(StaysAbove(order, arb)) << "choosing a side put the Index Arbitrage window over the New Order";
            EXPECT_EQ(m_run.Focus(), order.id) << "choosing a side left the keyboard elsewhere";
        }
        m_run.CloseWindow(order);
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !m_run.Geometry(order); })) << "the New Order did not close";
    }
}

class StackingAskedLayoutDesktop : public StackingAskedDesktop {
protected:
    // A Level 2 window with its click sheet and a Trader View with its sheet of pages, both under the
    // middle of the screen where the settings sheet shows.
    void SetUpServer() override
    {
        m_run.AddProfileLines({"[Market]Show Click Entry on MM start=1", "[Window settings\\Window 01]Window ID=129",
                               "[Window settings\\Window 01]Window's symbol=IBM",
                               "[Window settings\\Window 01]Window rectangle=760,300,760,160",
                               "[Window settings\\Window 02]Window ID=282",
                               "[Window settings\\Window 02]Window rectangle=860,700,1400,300"});
    }
    // The pop-ups of the program's windows (the click sheet, the Trader View's sheet) that lie above the
    // settings sheet, by name; empty when none does.
    std::string OverTheSheet(const DesktopWindow& sheet)
    {
        std::string over;
        for (const DesktopWindow& w : m_run.Windows("", true))
            if (w.id != sheet.id && m_run.TransientFor(w) != 0 && m_run.TransientFor(w) != sheet.id &&
                m_run.LiesAbove(w, sheet))
                over += " " + Named(m_run, w);
        return over;
    }
    // The windows of the layout and their pop-ups, made anew, have settled: their sheets are shown.
    bool LayoutBack(const std::set<unsigned long>& old)
    {
        return CDesktopRun::WaitUntil([&] {
            size_t fresh = 0;
            for (const char* caption : {"Click", "Trader View"})
                for (const DesktopWindow& w : m_run.Windows(caption, true))
                    fresh += old.count(w.id) ? 0 : 1;
            return fresh >= 3;  // the click sheet, the Trader View and its sheet
        }, 30000);
    }
};

// Save Layout, then Load Layout, from the settings sheet's Layout page: the windows made anew come up
// under the modal sheet, which keeps its buttons uncovered.
TEST_F(StackingAskedLayoutDesktop, SaveAndLoadLayoutLeaveTheSettingsSheetOverTheWindowsMadeAnew)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2, click;
    ASSERT_TRUE(m_run.WaitWindow("IBM - ", level2, true)) << "the stored Level 2 window did not load IBM";
    ASSERT_TRUE(m_run.WaitWindow("Click", click)) << "the click sheet did not open with the Level 2 window";
    DesktopWindow sheet;
    int layoutTab = 0;
    const std::string failed = desktopsteps::OpenLayoutPage(m_run, m_main, sheet, DluY(7) + 6, layoutTab);
    ASSERT_TRUE(failed.empty()) << failed;
    const std::string layout = m_run.Folder() + "/asked.ini";
    for (const char* step : {"Save Layout", "Load Layout"}) {
        SCOPED_TRACE(step);
        const std::set<unsigned long> old = desktopsteps::WindowIds(m_run);
        const bool save = std::string(step) == "Save Layout";
        ASSERT_TRUE(m_run.Retry(std::string(step) + "'s chooser", [&] {
            m_run.FocusWindow(sheet);
            m_run.Keys(save ? "alt+s" : "alt+o");
        }, [&] { return !m_run.Windows(save ? "Save As" : "Open").empty(); }, 8000));
        ASSERT_TRUE(desktopsteps::ChooseFile(m_run, save ? "Save As" : "Open", layout)) << "the chooser took no path";
        ASSERT_TRUE(LayoutBack(old)) << "the layout's windows did not come back";
        m_run.WaitSettled(1000, 15000);
        std::string over;
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return (over = OverTheSheet(sheet)).empty(); }, 10000))
            << "over the modal settings sheet:" << over;
        m_run.WaitSettled(1000, 10000);
        EXPECT_EQ(OverTheSheet(sheet), "") << "a moment later";
    }
    m_run.Keys("Escape");
}

class StackingAskedStopBoxDesktop : public StackingAskedDesktop {
protected:
    void SetUpServer() override { m_run.AddProfileLines({"[Market]Show Click Entry on MM start=0"}); }
};

// The click sheet on its Two Sided Trading page (from the Level 2 window's menu); the stop box opened by
// its key and closed by Escape, then by its close box: each time the sheet comes back over its window.
TEST_F(StackingAskedStopBoxDesktop, TheClickSheetOnItsTwoSidedPageComesBackWhenTheStopBoxCloses)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2 = OpenFromMenu(129);
    ASSERT_NE(level2.id, 0u);
    m_run.Move(level2, 420, 60);
    ASSERT_TRUE(m_run.EnterText(level2, 40, 12, "msft", [&] { return m_run.WindowName(level2).rfind("MSFT", 0) == 0; }))
        << "the Level 2 window took no symbol";
    DesktopWindow sheet;
    ASSERT_TRUE(m_run.Retry("Two Sided Trade Entry from the Level 2 menu", [&] {
        m_run.Keys("Escape");
        desktopsteps::ContextMenu(m_run, level2, 200, 92, "t");
    }, [&] { return m_run.WaitWindow("Click", sheet, false, 3000); })) << "the menu showed no click sheet";
    ASSERT_TRUE(StaysAbove(sheet, level2)) << "the sheet lies under its window";

    for (const char* closing : {"Escape", "its close box"}) {
        SCOPED_TRACE(closing);
        const std::set<unsigned long> before = Shown();
        DesktopWindow box;
        ASSERT_TRUE(m_run.Retry("the stop box by Shift+N", [&] {
            m_run.ClickIn(level2, 200, 92);
            m_run.Keys("shift+n");
        }, [&] { return WaitNewWindow(before, box); })) << "Shift+N opened no stop box";
        if (std::string(closing) == "Escape")
            m_run.Keys("Escape");
        else
            m_run.CloseWindow(box);
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !m_run.Geometry(box); })) << closing << " left the stop box up";
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Geometry(sheet); }, 10000))
            << "the click sheet did not come back";
        EXPECT_TRUE(StaysAbove(sheet, level2)) << "the click sheet came back under its window";
    }
}

}  // namespace
