// Which window lies above which, as the trader meets it, for the windows the program itself makes owned
// or topmost rather than for a list of them: one window of every kind the registry describes opens from
// a stored layout, each stored "Always on Top", and the X server says which came up topmost (the "above"
// state) and which are pop-ups (transient for an owner). Over that whole table, and again once a window
// outside the topmost layer was clicked up, every pop-up lies above its owner and every window of the
// topmost layer (a topmost window and its pop-ups) above every other. Then, on the windows named by their
// trader's complaints: Always on Top cleared and set again from each one's context menu (the other window
// clicked over it, then under it; the next window opened stays under it), and the Level 2 window's own
// pop-ups through the steps that change the order: its click sheet shown as it opened, with the owner
// clicked and another window clicked over the owner; the stop box opened by its key and closed by Escape
// (the sheet comes back by the key) and by a click on another window; the Level1 Picker (a topmost
// dialog) from its menu. The main window's settings sheet, from its menu, is its pop-up in the table. The same steps run on a bare display and under the window manager
// (tests/CMakeLists.txt runs this suite a second time under it). One program start serves it all, and
// the X stacking order, not pictures, is read at each step (the sheet's pixels at three).

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopSettingsSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Kinds placed where the steps find them (rectangles are stored as bottom, left, right top): apart from
// each other and from the main window, beside the gap where the other window goes.
struct PLACED_KIND {
    int type;
    const char* name;
    int left, top, right, bottom;
};
constexpr PLACED_KIND kPlaced[] = {
    {129, "Level 2", 300, 60, 700, 560},         {137, "ECN Book", 1000, 40, 1300, 330},
    {139, "Market Filter", 1000, 370, 1500, 650}, {452, "News Trade", 1000, 690, 1500, 960},
    {282, "Trader View", 20, 600, 700, 960},
};

// A window of the table: its place in the X stacking order (0 the lowest), its owner (0: none shown) and
// whether the window system holds it "above".
struct SHOWN {
    DesktopWindow w;
    std::string name;
    unsigned long owner = 0;
    bool above = false;
    bool skipsTaskbar = false;
    size_t order = 0;
};

class StackingTableDesktopTest : public DesktopFixture {
protected:
    void SetUpServer() override
    {
        std::vector<std::string> lines{"[Market]Show Click Entry on MM start=1"};
        int n = 0;
        for (int type : BuiltKinds()) {
            char section[64];
            std::snprintf(section, sizeof section, "[Window settings\\Window %02d]", ++n);
            const std::string s = section;
            lines.push_back(s + "Window ID=" + std::to_string(type));
            // Always on Top as every kind stores it (the Level 2 window keeps it in a field of its own).
            lines.push_back(s + "Window always on top=1");
            if (type == 129) {
                lines.push_back(s + "Show AMEX=1");
                lines.push_back(s + "Window's symbol=IBM");
            }
            for (const PLACED_KIND& p : kPlaced)
                if (p.type == type)
                    lines.push_back(s + "Window rectangle=" + std::to_string(p.bottom) + "," + std::to_string(p.left) +
                                    "," + std::to_string(p.right) + "," + std::to_string(p.top));
        }
        m_run.AddProfileLines(lines);
    }

    std::vector<SHOWN> Table()
    {
        std::vector<SHOWN> table;
        const std::vector<unsigned long> order = m_run.Stacking();
        for (size_t i = 0; i < order.size(); ++i) {
            SHOWN s;
            s.w.id = order[i];
            if (!m_run.Geometry(s.w))
                continue;
            s.name = m_run.WindowName(s.w);
            s.owner = m_run.TransientFor(s.w);
            const std::vector<std::string> states = m_run.WindowStates(s.w);
            s.above = std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
            s.skipsTaskbar = std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR") != states.end();
            s.order = i;
            table.push_back(s);
        }
        // An owner that is not shown (the toolkit's own leader window of a box) owns nothing here.
        for (SHOWN& s : table)
            if (std::none_of(table.begin(), table.end(), [&](const SHOWN& o) { return o.w.id == s.owner; }))
                s.owner = 0;
        return table;
    }
    static const SHOWN* Find(const std::vector<SHOWN>& table, unsigned long id)
    {
        for (const SHOWN& s : table)
            if (s.w.id == id)
                return &s;
        return nullptr;
    }
    // Topmost itself, or owned (at any depth) by a topmost window.
    static bool InTopmostLayer(const std::vector<SHOWN>& table, const SHOWN& s)
    {
        const SHOWN* at = &s;
        for (int depth = 0; at && depth < 16; ++depth, at = Find(table, at->owner))
            if (at->above)
                return true;
        return false;
    }
    static std::string Named(const SHOWN& s) { return "\"" + s.name + "\" (" + std::to_string(s.w.id) + ")"; }
    // What the table breaks: a pop-up under its owner or with a taskbar button of its own (an owned window
    // has none), a window of the topmost layer under one outside it.
    static std::vector<std::string> Faults(const std::vector<SHOWN>& table)
    {
        std::vector<std::string> faults;
        for (const SHOWN& s : table) {
            if (const SHOWN* owner = Find(table, s.owner); owner && s.order < owner->order)
                faults.push_back("the pop-up " + Named(s) + " lies under its owner " + Named(*owner));
            if (s.owner && !s.skipsTaskbar)
                faults.push_back("the pop-up " + Named(s) + " has a taskbar button");
            if (!InTopmostLayer(table, s))
                continue;
            for (const SHOWN& other : table)
                if (!InTopmostLayer(table, other) && s.order < other.order)
                    faults.push_back("the topmost " + Named(s) + " lies under " + Named(other));
        }
        return faults;
    }
    // Waits (bounded) for a table without faults; the faults of the last look otherwise.
    std::string TableFaults()
    {
        std::vector<std::string> faults;
        CDesktopRun::WaitUntil([&] { return (faults = Faults(Table())).empty(); }, 10000);
        std::string text;
        for (const std::string& f : faults)
            text += "\n  " + f;
        return text;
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
    // The sheet's inside shows its page (texts, fields, buttons), not one flat colour or another window.
    bool SheetShows(DesktopWindow& sheet)
    {
        if (!m_run.Geometry(sheet) || sheet.width < 40 || sheet.height < 40)
            return false;
        const std::vector<unsigned> pixels = m_run.Pixels(sheet.x + 10, sheet.y + 30, sheet.width - 20, sheet.height - 40);
        return std::set<unsigned>(pixels.begin(), pixels.end()).size() > 4;
    }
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
    void Menu(DesktopWindow& w, int x, int y, const std::string& keys)
    {
        m_run.Keys("Escape");  // a menu a try before left open
        desktopsteps::ContextMenu(m_run, w, x, y, keys);
        m_run.WaitSettled(300, 5000);
    }
};

TEST_F(StackingTableDesktopTest, EveryPopUpLiesAboveItsOwnerAndEveryTopmostWindowAboveTheRest)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    std::map<int, DesktopWindow> placed;
    for (const PLACED_KIND& p : kPlaced)
        ASSERT_TRUE(WindowAt(p.left, p.top, placed[p.type])) << "no " << p.name << " window at its stored place";
    DesktopWindow& level2 = placed[129];
    DesktopWindow sheet;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        for (const DesktopWindow& w : m_run.Windows("Click"))
            if (m_run.TransientFor(w) == level2.id)
                return sheet = w, true;
        return false;
    })) << "the Level 2 window opened without its click sheet";
    m_run.WaitSettled(1000, 20000);

    // The table at open: which windows the program made topmost and which own pop-ups.
    {
        const std::vector<SHOWN> table = Table();
        std::set<unsigned long> above;
        for (const SHOWN& s : table) {
            if (s.above)
                above.insert(s.w.id);
            if (s.above || s.owner)
                std::printf("stacking table: %s%s%s\n", Named(s).c_str(), s.above ? " topmost" : "",
                            s.owner ? (" owned by " + Named(*Find(table, s.owner))).c_str() : "");
        }
        for (const PLACED_KIND& p : kPlaced) {
            if (p.type != 282 && p.type != 129) {  // the Level 2 window's flag is set from its menu below
                EXPECT_TRUE(above.count(placed[p.type].id)) << "the " << p.name << " window stored Always on Top opened "
                                                              << "without the \"above\" state";
            }
        }
        EXPECT_EQ(TableFaults(), "") << "at open";
    }
    // A window outside the topmost layer clicked up: the table holds.
    // (Where the program's windows at their first places leave it clear: a topmost one may cover the rest.)
    m_run.Click(m_main.x + 8, m_main.y + m_main.height - 30);
    EXPECT_EQ(TableFaults(), "") << "after a click on the main window";

    // The windows the steps use stay (with their pop-ups); the rest go, and another window comes beside
    // the Level 2 window, in the gap before the others.
    std::set<unsigned long> keep{m_main.id};
    for (const auto& [type, w] : placed)
        keep.insert(w.id);
    for (const SHOWN& s : Table())
        if (keep.count(s.owner))
            keep.insert(s.w.id);
    CloseNewWindows(keep);
    DesktopWindow other = OpenFromMenu(271);  // Order Entry
    ASSERT_NE(other.id, 0u);
    m_run.Move(other, 790, 60);
    // A click takes the keyboard to the window clicked, on a bare display as under a manager.
    auto clickOther = [&] {
        m_run.Geometry(other);
        m_run.ClickIn(other, 12, other.height / 2);  // by its labels, clear of the windows to its right
        EXPECT_EQ(m_run.Focus(), other.id) << "a click on the other window left the keyboard elsewhere";
    };
    auto clickLevel2 = [&] {
        m_run.ClickIn(level2, 60, 12);
        EXPECT_EQ(m_run.Focus(), level2.id) << "a click on the Level 2 window left the keyboard elsewhere";
    };

    // Always on Top from each window's own menu (among its last commands), cleared and set again.
    struct TOGGLE {
        int type;
        const char* keys;
    } const toggles[] = {{137, "Up Return"}, {139, "Up Return"}, {452, "Up Up Return"}};
    for (const TOGGLE& t : toggles) {
        DesktopWindow& w = placed[t.type];
        const std::string name = std::to_string(t.type) + " window";
        SCOPED_TRACE(name);
        ASSERT_TRUE(m_run.Geometry(w));
        // The window system is told, bare as under a manager: a pager or a test reads the "above" state.
        auto above = [&] {
            const std::vector<std::string> states = m_run.WindowStates(w);
            return std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
        };
        Menu(w, w.width / 2, w.height / 2, t.keys);
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !above(); }, 10000)) << "Always on Top cleared, still \"above\"";
        clickOther();
        ExpectOrder("Always on Top cleared, the other window clicked", {{"other window", &other, name.c_str(), &w}});
        Menu(w, w.width / 2, w.height / 2, t.keys);
        EXPECT_TRUE(CDesktopRun::WaitUntil(above, 10000)) << "Always on Top set, not \"above\"";
        ExpectOrder("Always on Top set", {{name.c_str(), &w, "other window", &other}});
        clickOther();
        ExpectOrder("Always on Top set, the other window clicked", {{name.c_str(), &w, "other window", &other}});
    }
    {
        DesktopWindow later = OpenFromMenu(271);
        ASSERT_NE(later.id, 0u);
        for (const TOGGLE& t : toggles)
            ExpectOrder("Always on Top set, a window opened",
                        {{(std::to_string(t.type) + " window").c_str(), &placed[t.type], "window opened", &later}});
        m_run.CloseWindow(later);
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !m_run.Geometry(later); })) << "the window opened did not close";
    }

    // The settings sheet from the main window's menu: the main window's pop-up, under the topmost windows.
    {
        DesktopWindow settings;
        ASSERT_TRUE(desktopsteps::OpenSettingsSheet(m_run, m_main, settings)) << "the Settings item opened no sheet";
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.TransientFor(settings) == m_main.id; }))
            << "the settings sheet does not name the main window to the window system";
        EXPECT_EQ(TableFaults(), "") << "with the settings sheet open";
        m_run.Keys("Escape");
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !m_run.Geometry(settings); })) << "Escape left the settings sheet up";
    }

    // The Level 2 window's pop-ups (the window opened without Always on Top: it keeps the flag with
    // settings of its own, which this layout does not hold).
    auto level2Menu = [&](const std::string& keys) { Menu(level2, 200, 92, keys); };  // between its quote rows
    clickLevel2();
    ExpectOrder("the owner clicked", {{"Level 2 window", &level2, "other window", &other},
                                      {"click sheet", &sheet, "Level 2 window", &level2}});
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return SheetShows(sheet); })) << "the sheet's area shows no page";
    clickOther();
    ExpectOrder("the other window clicked", {{"other window", &other, "Level 2 window", &level2},
                                             {"other window", &other, "click sheet", &sheet},
                                             {"click sheet", &sheet, "Level 2 window", &level2}});

    // The stop box by its key (Shift+N, in the Level 2 window): above its window, named its owner; the
    // sheet hides while it is up and comes back above its window when the box goes, by Escape and by a
    // click on another window.
    for (const char* closing : {"Escape", "a click on the other window"}) {
        SCOPED_TRACE(closing);
        m_run.ClickIn(level2, 200, 92);
        const std::set<unsigned long> before = Shown();
        DesktopWindow box;
        ASSERT_TRUE(m_run.Retry("the stop box by Shift+N", [&] { m_run.Keys("shift+n"); }, [&] {
            return WaitNewWindow(before, box);
        })) << "Shift+N opened no stop box";
        ExpectOrder("the stop box opened", {{"stop box", &box, "Level 2 window", &level2}});
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.TransientFor(box) == level2.id; }))
            << "the stop box does not name its window to the window system";
        // (Closed by the other window's activation, the box gives its window the keyboard back.)
        if (std::string(closing) == "Escape")
            m_run.Keys("Escape");
        else
            m_run.Click(other.x + 12, other.y + other.height / 2);
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !m_run.Geometry(box); })) << closing << " left the stop box up";
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Geometry(sheet); })) << "the sheet did not come back";
        ExpectOrder("the stop box closed", {{"click sheet", &sheet, "Level 2 window", &level2}});
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.TransientFor(sheet) == level2.id; }))
            << "the sheet shown again does not name its window to the window system";
    }

    // The topmost picker opens above the sheet and stays above whatever is clicked.
    DesktopWindow picker;
    ASSERT_TRUE(m_run.Retry("the Level1 Picker from the Level 2 menu",
                            [&] { level2Menu("Down Down Down Down Down Down Down Return"); },
                            [&] { return m_run.WaitWindow("Level1 Picker", picker, false, 100); }))
        << "the menu opened no Level1 Picker";
    ExpectOrder("the Level1 Picker opened", {{"Level1 Picker", &picker, "click sheet", &sheet},
                                             {"Level1 Picker", &picker, "Level 2 window", &level2},
                                             {"click sheet", &sheet, "Level 2 window", &level2}});
    clickLevel2();
    clickOther();
    ExpectOrder("the Level 2 and the other window clicked under the picker",
                {{"Level1 Picker", &picker, "click sheet", &sheet}, {"Level1 Picker", &picker, "other window", &other}});
    m_run.CloseWindow(picker);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !m_run.Geometry(picker); })) << "the Level1 Picker did not close";

    // Always on Top set (its menu's last command): the Level 2 window and its sheet over the other window
    // clicked, and over a window opened after it.
    level2Menu("Up Return");
    clickOther();
    ExpectOrder("Always on Top set, the other window clicked", {{"Level 2 window", &level2, "other window", &other},
                                                                {"click sheet", &sheet, "Level 2 window", &level2},
                                                                {"click sheet", &sheet, "other window", &other}});
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return SheetShows(sheet); }))
        << "with Always on Top the sheet's area shows no page";
    DesktopWindow later = OpenFromMenu(271);
    ASSERT_NE(later.id, 0u);
    ExpectOrder("Always on Top set, a window opened", {{"Level 2 window", &level2, "window opened", &later},
                                                        {"click sheet", &sheet, "window opened", &later}});
    m_run.CloseWindow(later);

    // Cleared: the sheet stays over its window, and the other window comes over both again.
    level2Menu("Up Return");
    ExpectOrder("Always on Top cleared", {{"click sheet", &sheet, "Level 2 window", &level2}});
    clickOther();
    ExpectOrder("Always on Top cleared, the other window clicked", {{"other window", &other, "Level 2 window", &level2},
                                                                    {"other window", &other, "click sheet", &sheet},
                                                                    {"click sheet", &sheet, "Level 2 window", &level2}});
    clickLevel2();
    ExpectOrder("Always on Top cleared, the owner clicked", {{"click sheet", &sheet, "Level 2 window", &level2},
                                                             {"click sheet", &sheet, "other window", &other}});
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return SheetShows(sheet); })) << "the sheet's area shows no page at the end";
    EXPECT_EQ(TableFaults(), "") << "at the end";
}

}  // namespace
