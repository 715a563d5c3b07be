// The pop-ups the keys and menus open, found from the program's own key table and menus rather than named:
// one window of every kind a default key is bound in opens from a stored layout, and in each every default
// key of its kind (in the Level 2 window also the keys every window takes) is pressed by its place on the
// keyboard, as the table names it; then each command of each one's context menu is chosen by a click.
// Whatever a key or command shows is read from the X server: a pop-up (transient for an owner) lies
// above its owner, and stays above it when the owner is clicked; a window the trader then clicks lies above
// the owner and above the pop-up, unless the pop-up is topmost; a window held "above" lies above the window
// the key was pressed in. A key that changes its window's frame (maximize, the caption) is pressed again.
// The suite runs on a bare display and again under the window manager (tests/CMakeLists.txt).

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/DesktopFixture.h"

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/ui/KeyTranslation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The kinds a default key is bound in (a key context is a window kind), that the program makes.
std::vector<int> KeyKinds()
{
    std::set<int> contexts;
    for (const DEFAULT_KEY& k : GetDefaultKeys())
        if (const unsigned long c = GetCommandContext(k.command))
            contexts.insert(static_cast<int>(c));
    std::vector<int> kinds;
    for (const BUILT_KIND& b : RegisteredKinds())
        if (b.made && b.restored && contexts.count(b.type))
            kinds.push_back(b.type);
    return kinds;
}

// The X key code of a key table's key code (scan code, extended bit), 0 when the keyboard has none.
unsigned XKeyCodeOf(std::uint16_t keyCode)
{
    const UINT scan = keyCode & 0xFF;
    const bool extended = (keyCode & 0x100) != 0;
    for (unsigned x = 8; x < 256; ++x) {
        UINT s = 0;
        bool e = false;
        if (ScanCodeFromX11KeyCode(x, &s, &e) && s == scan && e == extended)
            return x;
    }
    return 0;
}

std::vector<std::string> ModifiersOf(const DEFAULT_KEY& k)
{
    std::vector<std::string> m;
    if (k.flags & (KEYFLAG_SHIFT | KEYFLAG_LSHIFT | KEYFLAG_RSHIFT))
        m.push_back("shift");
    if (k.flags & (KEYFLAG_CTRL | KEYFLAG_LCTRL | KEYFLAG_RCTRL))
        m.push_back("ctrl");
    if (k.flags & KEYFLAG_RALT)
        m.push_back("ralt");
    else if ((k.flags & (KEYFLAG_ALT | KEYFLAG_LALT)) || (k.keyCode & 0x2000))
        m.push_back("alt");
    return m;
}

// A grid right of the main window (which the steps click as the other window), clear of it.
constexpr int kColumns = 3, kWidth = 380, kHeight = 240;

class StackingKeysLongDesktop : public DesktopFixture {
protected:
    void SetUpServer() override
    {
        // The Level 2 window's click sheet (a pop-up at open, in the stacking table) would lie over the
        // windows below it, where the steps click.
        std::vector<std::string> lines{"[Market]Show Click Entry on MM start=0"};
        int n = 0;
        for (int type : KeyKinds()) {
            char section[64];
            std::snprintf(section, sizeof section, "[Window settings\\Window %02d]", n + 1);
            const std::string s = section;
            lines.push_back(s + "Window ID=" + std::to_string(type));
            if (type == 129)
                lines.push_back(s + "Window's symbol=IBM");
            const int left = 320 + (n % kColumns) * (kWidth + 15), top = 40 + (n / kColumns) * (kHeight + 15);
            lines.push_back(s + "Window rectangle=" + std::to_string(top + kHeight) + "," + std::to_string(left) + "," +
                            std::to_string(left + kWidth) + "," + std::to_string(top));
            m_places[type] = {left, top};
            ++n;
        }
        m_run.AddProfileLines(lines);
    }

    bool Above(const DesktopWindow& w)
    {
        const std::vector<std::string> states = m_run.WindowStates(w);
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
    }

    // A point of `owner` that `popup` does not cover, on the screen; false when the pop-up covers it all.
    bool ClearPoint(const DesktopWindow& owner, const DesktopWindow& popup, int& x, int& y)
    {
        const int points[][2] = {{8, owner.height - 8}, {owner.width - 8, owner.height - 8}, {8, 30},
                                 {owner.width - 8, 30}, {owner.width / 2, owner.height - 8}};
        for (const auto& p : points) {
            x = owner.x + p[0], y = owner.y + p[1];
            if (x < popup.x || x >= popup.x + popup.width || y < popup.y || y >= popup.y + popup.height)
                return true;
        }
        return false;
    }

    // The rows of the table for what the key or command `what` showed over `owner`.
    void CheckShown(const std::string& what, DesktopWindow& owner, const std::set<unsigned long>& known)
    {
        for (DesktopWindow shown : m_run.Windows("", true)) {
            if (known.count(shown.id) || !m_run.Geometry(shown))
                continue;
            const std::string name = what + " showed \"" + m_run.WindowName(shown) + "\"";
            const bool popup = m_run.TransientFor(shown) == owner.id;
            const bool topmost = Above(shown);
            std::printf("key pop-up: %s%s%s\n", name.c_str(), popup ? ", owned by the window" : "",
                        topmost ? ", topmost" : "");
            if (popup) {
                ++m_popups;
                if (!CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(shown, owner); }, 5000))
                    m_faults.push_back(name + ", which lies under its owner");
            }
            if (topmost && !CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(shown, owner); }, 5000))
                m_faults.push_back(name + ", topmost, which lies under the window it came from");
            // A modal box holds the program until it goes: nothing else is clicked up over it.
            const std::vector<std::string> states = m_run.WindowStates(shown);
            if (!popup || std::find(states.begin(), states.end(), "_NET_WM_STATE_MODAL") != states.end())
                continue;
            // The owner clicked where the pop-up leaves it clear (a box that closes on such a click is gone).
            int x = 0, y = 0;
            if (ClearPoint(owner, shown, x, y)) {
                m_run.Click(x, y);
                m_run.WaitSettled(200, 3000);
                if (m_run.Geometry(shown) && !CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(shown, owner); }, 5000))
                    m_faults.push_back(name + ", which lies under its owner after a click on the owner");
            }
            // Another window clicked up: over the owner and over the owner's pop-up.
            m_run.Click(m_other.x + 12, m_other.y + m_other.height / 2);
            m_run.WaitSettled(200, 3000);
            if (!CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(m_other, owner); }, 5000))
                m_faults.push_back(name + ": the window clicked lies under the owner");
            if (m_run.Geometry(shown) && !topmost &&
                !CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(m_other, shown); }, 5000))
                m_faults.push_back(name + ": the window clicked lies under the pop-up");
            if (m_run.Geometry(shown) && !CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(shown, owner); }, 5000))
                m_faults.push_back(name + ", which lies under its owner after a click on another window");
        }
    }

    // Each command of the window's context menu (a right click at the point), chosen by a click on its row
    // (the rows found once by the keys, again when the menu's size changes), and what it showed checked as a
    // key's. A command that holds a submenu is passed over (the link groups, the columns: they open no
    // window); one that changed the window's frame is chosen again, which gives it back; one that closed
    // the window ends its menu's walk.
    void ChooseEveryContextCommand(int type, DesktopWindow& w, int atX, int atY)
    {
        std::vector<MenuRow> rows;
        DesktopWindow first;
        const std::set<unsigned long> home = Shown();
        for (size_t k = 0; k < 40; ++k) {
            if (!m_run.Geometry(w)) {
                std::printf("window closed: %d window, context command %zu closed it; its menu's walk ends there\n",
                            type, k);
                return;
            }
            // A box the command before showed late goes now: up, it would hold the window and keep its
            // menu away.
            PutAwayLateBoxes(home, false);
            const std::set<unsigned long> known = Shown();
            const int x = w.x + atX, y = w.y + atY;
            m_run.ClickIn(w, atX, atY);
            CloseNewWindows(known);
            DesktopWindow menu;
            m_run.RightClick(x, y);
            if (!CDesktopRun::WaitUntil([&] {
                    for (const DesktopWindow& s : m_run.Windows("", true))
                        if (!known.count(s.id))
                            return menu = s, true;
                    return false;
                }, 4000)) {
                std::printf("no context menu: %d window at %d,%d\n", type, atX, atY);
                return;
            }
            if (rows.empty() || menu.width != first.width || menu.height != first.height) {
                // The same menu from another point of the window (a list's menu is its window's) is walked once.
                if (rows.empty() && !m_menusWalked.insert({type, menu.width, menu.height}).second) {
                    std::printf("walked before: %d window's menu at %d,%d\n", type, atX, atY);
                    CloseNewWindows(known);
                    return;
                }
                first = menu;
                rows = MenuRows(menu, 40);
            }
            if (k >= rows.size()) {
                CloseNewWindows(known);
                return;
            }
            const DesktopWindow was = w;
            m_run.Click(menu.x + rows[k].x, menu.y + rows[k].y);
            m_run.WaitSettled(250, 3000);
            if (m_run.Geometry(menu)) {   // a submenu beside it, or a greyed command: the menu stays
                std::printf("passed over: %d window, context command %zu (%s)\n", type, k + 1,
                            Shown().size() > known.size() + 1 ? "a submenu" : "the menu stayed up");
                CloseNewWindows(known);
                continue;
            }
            ++m_commands;
            CheckShown(std::to_string(type) + " window, context command " + std::to_string(k + 1), w, known);
            CloseNewWindows(known);
            if (m_run.Geometry(w) && (w.width != was.width || w.height != was.height)) {
                m_run.RightClick(x, y);
                m_run.WaitSettled(250, 3000);
                for (const DesktopWindow& s : m_run.Windows("", true))
                    if (!known.count(s.id) && m_run.Geometry(menu = s)) {
                        m_run.Click(menu.x + rows[k].x, menu.y + rows[k].y);
                        break;
                    }
                CDesktopRun::WaitUntil([&] { return m_run.Geometry(w) && w.width == was.width && w.height == was.height; },
                                       5000);
                CloseNewWindows(known);
            }
        }
    }

    std::map<int, std::pair<int, int>> m_places;
    std::set<std::tuple<int, int, int>> m_menusWalked;   // kind, menu width and height
    int m_commands = 0;
    DesktopWindow m_other;
    std::vector<std::string> m_faults;
    int m_popups = 0;
};

TEST_F(StackingKeysLongDesktop, EveryPopUpAKeyOrAContextCommandOpensLiesAboveItsOwner)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    std::map<int, DesktopWindow> placed;
    for (const auto& [type, at] : m_places)
        ASSERT_TRUE(WindowAt(at.first, at.second, placed[type])) << "no window of kind " << type << " at its stored place";
    m_run.WaitSettled(1000, 20000);
    // The window the trader clicks over an owner: the main window, clear of the kinds' grid.
    m_other = m_main;
    ASSERT_TRUE(m_run.Geometry(m_other));

    int pressed = 0;
    for (int type : KeyKinds()) {
        DesktopWindow& w = placed[type];
        for (const DEFAULT_KEY& k : GetDefaultKeys()) {
            const unsigned long context = GetCommandContext(k.command);
            if (!(context == static_cast<unsigned long>(type) || (context == 0 && type == 129)))
                continue;
            const unsigned code = XKeyCodeOf(k.keyCode);
            const std::string what = std::to_string(type) + " window, key of " + GetCommandName(k.command);
            if (!code) {
                std::printf("no such key on this keyboard: %s (key code %#x)\n", what.c_str(), static_cast<unsigned>(k.keyCode));
                continue;
            }
            SCOPED_TRACE(what);
            ASSERT_TRUE(m_run.Geometry(w)) << "the window is gone";
            const DesktopWindow was = w;
            const std::set<unsigned long> known = Shown();
            m_run.ClickIn(w, w.width / 2, w.height / 2);
            CloseNewWindows(known);
            m_run.PressKeyCode(code, ModifiersOf(k));
            ++pressed;
            m_run.WaitSettled(250, 3000);
            CheckShown(what, w, known);
            CloseNewWindows(known);
            // A key that changed the window's frame is pressed again, which gives it back.
            if (m_run.Geometry(w) && (w.width != was.width || w.height != was.height)) {
                m_run.ClickIn(w, w.width / 2, w.height / 2);
                m_run.PressKeyCode(code, ModifiersOf(k));
                CDesktopRun::WaitUntil([&] { return m_run.Geometry(w) && w.width == was.width && w.height == was.height; },
                                       5000);
            }
        }
    }
    std::printf("keys pressed: %d, pop-ups they opened: %d\n", pressed, m_popups);
    EXPECT_GT(m_popups, 0) << "no key opened a pop-up (the Level 2 window's stop and order boxes)";
    const int byKeys = m_popups;
    // The Level 2 window last: its menu shows its click sheet, which stays (it goes with its window) and
    // lies over the windows below it.
    std::vector<int> kinds = KeyKinds();
    std::stable_partition(kinds.begin(), kinds.end(), [](int type) { return type != 129; });
    for (int type : kinds) {
        SCOPED_TRACE(std::to_string(type) + " window's context menu");
        // At its centre (a list's own menu, where it has one) and between the Level 2 window's quote rows,
        // where the window's own menu is.
        DesktopWindow& w = placed[type];
        ChooseEveryContextCommand(type, w, w.width / 2, w.height / 2);
        ChooseEveryContextCommand(type, w, 200, 92);
        m_run.Keys("Escape");   // a menu past its last row, still up
    }
    std::printf("context commands chosen: %d, pop-ups they opened: %d\n", m_commands, m_popups - byKeys);
    EXPECT_GT(m_popups, byKeys) << "no context command opened a pop-up (the Level 2 window's Level1 Picker)";
    std::string faults;
    for (const std::string& f : m_faults)
        faults += "\n  " + f;
    EXPECT_EQ(faults, "");
}

}  // namespace
