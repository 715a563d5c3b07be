// Which window lies above which, as the trader meets it: a Level 2 window with its click sheet (from its
// menu), its Level1 Picker (a topmost dialog, from its menu) and another window beside it, through the
// steps that change the order: the owner clicked, the other window clicked over the owner, Always on Top
// set (then a window opened after it) and cleared. The same steps run on a bare display and under the
// window manager (tests/CMakeLists.txt runs this suite a second time under it); the X server's stacking
// order and the sheet's own pixels are read at each step.

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

class WindowStackingDesktopTest : public DesktopFixture {
protected:
    void SetUpServer() override { m_run.AddProfileLines({"[Market]Show Click Entry on MM start=0"}); }

    // A window from the Windows menu, moved to x, y.
    DesktopWindow Open(int item, int x, int y)
    {
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(item);
        DesktopWindow w;
        EXPECT_TRUE(WaitNewWindow(before, w)) << "Windows menu item " << item << " opened no window";
        if (w.id)
            m_run.Move(w, x, y);
        return w;
    }
    // The Level 2 window's context menu, then keys in it (a right click in the gap between two rows of its
    // quote fields; the book lists have menus of their own).
    void Level2Menu(DesktopWindow& level2, const std::string& keys)
    {
        m_run.Keys("Escape");  // a menu a try before left open
        desktopsteps::ContextMenu(m_run, level2, 200, 92, keys);
    }
    // The sheet's inside shows its page (texts, fields, buttons), not one flat colour or another window.
    bool SheetShows(DesktopWindow& sheet)
    {
        if (!m_run.Geometry(sheet) || sheet.width < 40 || sheet.height < 40)
            return false;
        const std::vector<unsigned> pixels = m_run.Pixels(sheet.x + 10, sheet.y + 30, sheet.width - 20, sheet.height - 40);
        return std::set<unsigned>(pixels.begin(), pixels.end()).size() > 4;
    }
    // Each pair (upper, lower) holds within a bounded wait; a failure names the step and the pair.
    struct ORDER {
        const char* upper;
        const DesktopWindow* upperWindow;
        const char* lower;
        const DesktopWindow* lowerWindow;
    };
    void ExpectOrder(const std::string& step, const std::vector<ORDER>& pairs)
    {
        for (const ORDER& p : pairs)
            EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(*p.upperWindow, *p.lowerWindow); }, 10000))
                << step << ": the " << p.upper << " lies below the " << p.lower;
    }
};

TEST_F(WindowStackingDesktopTest, OwnedPopUpsAndTopmostWindowsStayWhereTheirOwnersAndTheTraderPutThem)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2 = Open(0, 300, 60);  // Market Maker
    ASSERT_NE(level2.id, 0u);
    ASSERT_TRUE(m_run.EnterText(level2, 40, 12, "msft", [&] { return m_run.WindowName(level2).rfind("MSFT", 0) == 0; }))
        << "the Level 2 window took no symbol";
    DesktopWindow sheet;
    ASSERT_TRUE(m_run.Retry("the click sheet from the Level 2 menu", [&] { Level2Menu(level2, "c"); }, [&] {
        return m_run.WaitWindow("Click", sheet, false, 100);
    })) << "the menu showed no click sheet";
    // Another window overlapping the Level 2 window's right side, clicked where the Level 2 window is not.
    ASSERT_TRUE(m_run.Geometry(level2));
    DesktopWindow other = Open(6, level2.x + level2.width - 60, level2.y + 40);  // Order Entry
    ASSERT_NE(other.id, 0u);
    auto clickOther = [&] {
        m_run.Geometry(other);
        m_run.ClickIn(other, other.width - 15, other.height / 2);
    };

    m_run.ClickIn(level2, 60, 12);
    ExpectOrder("the owner clicked", {{"Level 2 window", &level2, "other window", &other},
                                      {"click sheet", &sheet, "Level 2 window", &level2}});
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return SheetShows(sheet); })) << "the sheet's area shows no page";

    clickOther();
    ExpectOrder("the other window clicked", {{"other window", &other, "Level 2 window", &level2},
                                             {"other window", &other, "click sheet", &sheet},
                                             {"click sheet", &sheet, "Level 2 window", &level2}});

    // The topmost picker opens above the sheet and stays above whatever is clicked.
    DesktopWindow picker;
    ASSERT_TRUE(m_run.Retry("the Level1 Picker from the Level 2 menu",
                            [&] { Level2Menu(level2, "Down Down Down Down Down Down Down Return"); },
                            [&] { return m_run.WaitWindow("Level1 Picker", picker, false, 100); }))
        << "the menu opened no Level1 Picker";
    ExpectOrder("the Level1 Picker opened", {{"Level1 Picker", &picker, "click sheet", &sheet},
                                             {"Level1 Picker", &picker, "Level 2 window", &level2},
                                             {"click sheet", &sheet, "Level 2 window", &level2}});
    m_run.ClickIn(level2, 60, 12);
    clickOther();
    ExpectOrder("the Level 2 and the other window clicked under the picker",
                {{"Level1 Picker", &picker, "click sheet", &sheet}, {"Level1 Picker", &picker, "other window", &other}});
    m_run.CloseWindow(picker);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !m_run.Geometry(picker); })) << "the Level1 Picker did not close";

    // Always on Top: the Level 2 window and its sheet over the other window clicked, and over a window
    // opened after it.
    Level2Menu(level2, "Up Return");
    clickOther();
    ExpectOrder("Always on Top set, the other window clicked", {{"Level 2 window", &level2, "other window", &other},
                                                                {"click sheet", &sheet, "Level 2 window", &level2},
                                                                {"click sheet", &sheet, "other window", &other}});
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return SheetShows(sheet); }))
        << "with Always on Top the sheet's area shows no page";
    DesktopWindow later = Open(6, level2.x + 40, level2.y + 40);  // a second Order Entry
    ASSERT_NE(later.id, 0u);
    ExpectOrder("Always on Top set, a window opened", {{"Level 2 window", &level2, "window opened", &later},
                                                        {"click sheet", &sheet, "window opened", &later}});
    m_run.CloseWindow(later);

    // Cleared: the sheet stays over its window, and the other window comes over both again.
    Level2Menu(level2, "Up Return");
    ExpectOrder("Always on Top cleared", {{"click sheet", &sheet, "Level 2 window", &level2}});
    clickOther();
    ExpectOrder("Always on Top cleared, the other window clicked", {{"other window", &other, "Level 2 window", &level2},
                                                                    {"other window", &other, "click sheet", &sheet},
                                                                    {"click sheet", &sheet, "Level 2 window", &level2}});
    m_run.ClickIn(level2, 60, 12);
    ExpectOrder("Always on Top cleared, the owner clicked", {{"click sheet", &sheet, "Level 2 window", &level2},
                                                             {"click sheet", &sheet, "other window", &other}});
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return SheetShows(sheet); })) << "the sheet's area shows no page at the end";
}

}  // namespace
