// Owned pop-ups stay above their owners, on a bare display and under a window manager: the Level 2 window's
// click sheet (its Click Entry and Two Sided Trading pages from the window's menu, and the sheet shown as a
// stored Level 2 window opens) and the Trader View's sheet, each then with its owner clicked. The X
// server's stacking order says which window is above, and the pop-up's own pixels show where it lies
// (not the grey of the empty area its owner leaves for it).

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

class PopupStackingDesktopTest : public DesktopFixture {
protected:
    bool LiesAbove(const DesktopWindow& popup, const DesktopWindow& owner) { return m_run.LiesAbove(popup, owner); }
    // The pop-up's inside shows a page (its texts, fields and buttons), not one flat colour.
    bool PixelsShow(DesktopWindow& popup)
    {
        if (!m_run.Geometry(popup) || popup.width < 40 || popup.height < 40)
            return false;
        const std::vector<unsigned> pixels =
            m_run.Pixels(popup.x + 10, popup.y + 30, popup.width - 20, popup.height - 40);
        return std::set<unsigned>(pixels.begin(), pixels.end()).size() > 4;
    }
    // The pop-up is above its owner with its pixels showing; then again once the owner was clicked
    // (at a spot of the owner the pop-up does not cover).
    void ExpectAboveAndShown(DesktopWindow& popup, DesktopWindow& owner, int clickX, int clickY)
    {
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return LiesAbove(popup, owner); }, 10000))
            << "the pop-up lies below its owner";
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return PixelsShow(popup); }, 10000))
            << "the pop-up's area shows no page";
        // Written as the window maps, which the pop-up's place and pixels need not wait for.
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.TransientFor(popup) == owner.id; }, 10000))
            << "the pop-up does not name its owner to the window system (it names " << m_run.TransientFor(popup)
            << ", its owner is " << owner.id << ")";
        m_run.ClickIn(owner, clickX, clickY);
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return LiesAbove(popup, owner); }, 10000))
            << "a click on the owner left the pop-up below it";
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return PixelsShow(popup); }, 10000))
            << "after a click on the owner the pop-up's area shows no page";
    }
    // A Level 2 window from the Windows menu, on MSFT, placed clear of the main window.
    DesktopWindow OpenLevel2()
    {
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(0);  // Market Maker
        DesktopWindow level2;
        EXPECT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
        if (!level2.id)
            return level2;
        m_run.Move(level2, 420, 60);
        EXPECT_TRUE(m_run.EnterText(level2, 40, 12, "msft", [&] {
            return m_run.WindowName(level2).rfind("MSFT", 0) == 0;
        })) << "the Level 2 window took no symbol";
        return level2;
    }
    // A context menu command of the Level 2 window, by its letter: a right click on the window itself (in
    // the gap between two rows of its quote fields; the book lists have menus of their own). The sheet is
    // a "Click" window, not one of `before`, lying over that Level 2 window.
    bool Level2Command(DesktopWindow& level2, const std::string& key, const std::set<unsigned long>& before,
                       DesktopWindow& sheet)
    {
        return m_run.Retry("the Level 2 window's " + key, [&] {
            m_run.Keys("Escape");  // a menu left open by the try before
            desktopsteps::ContextMenu(m_run, level2, 200, 92, key);
        }, [&] { return SheetOver(level2, before, sheet); });
    }
    bool SheetOver(DesktopWindow& level2, const std::set<unsigned long>& before, DesktopWindow& sheet)
    {
        m_run.Geometry(level2);
        for (const DesktopWindow& w : m_run.Windows("Click"))
            if (!before.count(w.id) && w.x >= level2.x && w.x + w.width <= level2.x + level2.width &&
                w.y > level2.y && w.y + w.height <= level2.y + level2.height + 2) {
                sheet = w;
                return true;
            }
        return false;
    }
    std::set<unsigned long> ClickWindows()
    {
        std::set<unsigned long> ids;
        for (const DesktopWindow& w : m_run.Windows("Click"))
            ids.insert(w.id);
        return ids;
    }
    // The share of the pixels of `area` (a part of `whole`, grabbed as `pixels`) that differ now.
    double ChangedShare(const DesktopWindow& whole, const std::vector<unsigned>& pixels, const DesktopWindow& area)
    {
        const std::vector<unsigned> now = m_run.Pixels(area.x, area.y, area.width, area.height);
        if (now.size() != static_cast<size_t>(area.width) * static_cast<size_t>(area.height) || now.empty())
            return 0;
        size_t changed = 0;
        for (int row = 0; row < area.height; ++row)
            for (int col = 0; col < area.width; ++col) {
                const int x = area.x - whole.x + col, y = area.y - whole.y + row;
                const bool inside = x >= 0 && y >= 0 && x < whole.width && y < whole.height;
                if (!inside || pixels[static_cast<size_t>(y) * whole.width + x] != now[static_cast<size_t>(row) * area.width + col])
                    ++changed;
            }
        return static_cast<double>(changed) / static_cast<double>(now.size());
    }
};

class PopupStackingFromMenuDesktopTest : public PopupStackingDesktopTest {
protected:
    // The sheet stays hidden as a Level 2 window opens: the menu command is what shows it.
    void SetUpServer() override { m_run.AddProfileLines({"[Market]Show Click Entry on MM start=0"}); }
};

// From the Level 2 window's menu, each in a Level 2 window of its own: "Click Entry" and "Two Sided Trade
// Entry". Where the sheet lies, the screen shows it, not the owner's picture from before it opened.
TEST_F(PopupStackingFromMenuDesktopTest, TheClickSheetFromTheLevel2MenuIsAboveItsWindowAndStaysAboveAClick)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    struct CASE {
        const char* name;
        const char* key;
    } cases[] = {{"Click Entry", "c"}, {"Two Sided Trade Entry", "t"}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<unsigned long> before = ClickWindows();
        DesktopWindow level2 = OpenLevel2();
        ASSERT_NE(level2.id, 0u);
        DesktopWindow sheet;
        ASSERT_TRUE(m_run.Geometry(level2));
        m_run.WaitPainted(level2);
        EXPECT_FALSE(SheetOver(level2, before, sheet)) << "the sheet showed before the menu asked for it";
        const std::vector<unsigned> ownerOnly = m_run.Pixels(level2.x, level2.y, level2.width, level2.height);
        ASSERT_TRUE(Level2Command(level2, c.key, before, sheet)) << "the menu command showed no click sheet";
        ASSERT_NO_FATAL_FAILURE(ExpectAboveAndShown(sheet, level2, 60, 12));
        // The sheet's face is the window's own grey in places: a good part of its area, not most of it,
        // differs once it has painted (a slow machine paints it late).
        double share = 0;
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return (share = ChangedShare(level2, ownerOnly, sheet)) > 0.3; }, 5000))
            << "the sheet's area still shows its window (" << share << " of it changed)";
    }
}

class PopupStackingAtOpenDesktopTest : public PopupStackingDesktopTest {
protected:
    void SetUpServer() override
    {
        m_run.AddProfileLines({"[Market]Show Click Entry on MM start=1", "[Window settings\\Window 01]Window ID=129",
                               "[Window settings\\Window 01]Window's symbol=IBM"});
    }
};

// A stored Level 2 window opening with the sheet shown: the sheet, made before its window was shown,
// is above it from the start.
TEST_F(PopupStackingAtOpenDesktopTest, TheClickSheetShownAsItsWindowOpensIsAboveIt)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2, sheet;
    ASSERT_TRUE(m_run.WaitWindow("IBM - ", level2, true)) << "the stored Level 2 window did not load IBM";
    ASSERT_TRUE(m_run.WaitWindow("Click", sheet)) << "the click sheet did not open with the Level 2 window";
    ASSERT_NO_FATAL_FAILURE(ExpectAboveAndShown(sheet, level2, 60, 12));
    // A click on the window's own body (a press there starts its symbol drag), then at once a click into
    // the sheet's Size field and a digit: the sheet has the keyboard and its field shows the digit.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        m_run.ClickIn(level2, 200, 92);
        ASSERT_TRUE(m_run.WaitFocus(level2)) << "the click on the Level 2 window left the keyboard elsewhere";
        ASSERT_TRUE(m_run.Geometry(sheet));
        const DesktopWindow field{0, sheet.x + 70, sheet.y + 40, 36, 12};
        const std::vector<unsigned> before = m_run.Pixels(field.x, field.y, field.width, field.height);
        m_run.Click(sheet.x + 85, sheet.y + 45);
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Focus() == sheet.id; }, 10000))
            << "the click into the sheet left the keyboard with " << m_run.Focus() << " (Level 2 " << level2.id
            << ", sheet " << sheet.id << ")";
        m_run.Keys("7");
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
            return m_run.Pixels(field.x, field.y, field.width, field.height) != before;
        }, 10000)) << "the digit typed did not show in the sheet's Size field";
    }
}

// A Level 2 window made Always on Top from its menu, the program closed and started again: the stored
// window opens topmost with its sheet above it (a manager puts the window in its layer of topmost windows,
// and the sheet, its transient, goes with it), and both stay over the main window clicked.
TEST_F(PopupStackingAtOpenDesktopTest, TheClickSheetOfAWindowStoredAlwaysOnTopIsAboveItAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2, sheet;
    ASSERT_TRUE(m_run.WaitWindow("IBM - ", level2, true)) << "the stored Level 2 window did not load IBM";
    ASSERT_TRUE(m_run.WaitWindow("Click", sheet)) << "the click sheet did not open with the Level 2 window";
    desktopsteps::ContextMenu(m_run, level2, 200, 92, "Up Return");  // its last item, "Always on Top"
    m_run.WaitSettled(500);
    ASSERT_TRUE(m_run.CloseProgram()) << "the program did not close";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_run.WaitWindow("IBM - ", level2, true)) << "the stored Level 2 window did not come back";
    ASSERT_TRUE(m_run.WaitWindow("Click", sheet)) << "the click sheet did not come back with its window";
    ASSERT_NO_FATAL_FAILURE(ExpectAboveAndShown(sheet, level2, 60, 12));
    m_run.ClickIn(m_main, m_main.width - 8, m_main.height / 2);  // its body, clear of its menu and buttons
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return LiesAbove(level2, m_main); }, 10000))
        << "a click on the main window put it over the Always on Top window";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return LiesAbove(sheet, level2); }, 10000))
        << "a click on the main window put the sheet under its Always on Top window";
}

// The Trader View's sheet, shown as the window opens.
TEST_F(PopupStackingDesktopTest, TheTraderViewSheetIsAboveItsWindowAndStaysAboveAClick)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    const std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(4);  // Trader View
    DesktopWindow view, sheet;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        const std::vector<DesktopWindow> both = m_run.Windows("Trader View");
        if (both.size() < 2)
            return false;
        // The sheet lies inside its window.
        const bool firstInside = both[0].width * both[0].height < both[1].width * both[1].height;
        sheet = firstInside ? both[0] : both[1];
        view = firstInside ? both[1] : both[0];
        return true;
    }, 20000)) << "the Windows menu opened no Trader View with its sheet";
    ASSERT_NO_FATAL_FAILURE(ExpectAboveAndShown(sheet, view, 6, 6));
}

}  // namespace
