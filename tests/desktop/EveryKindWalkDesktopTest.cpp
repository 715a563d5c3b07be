// Every kind the program registers, walked by hand on a bare desktop. The kinds and the Windows menu come
// from the built program itself (BuiltKinds.h), so a kind added to the registry is walked at once, and
// one that drops out fails: each kind has its item on the Windows menu or is named among the kinds
// another window opens, and that list fails when one of them opens from the menu or leaves the registry.
// Each item of the Windows menu is chosen by a click on the Windows title and a click on the item; in
// the window it opened, each field its template holds (enabled, not read-only) is clicked and typed into
// with X keys, and the text the field then holds (copied out as a trader copies it) is what was typed or
// what the field keeps of it (a number field refuses letters); each command of its context menu is chosen
// by a click and shows or does something (a window or box, a message to the server, a line in the log, a
// change of the window). At the end the stored layout holds every kind the menu opened.

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/DesktopFixture.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TemplateScale.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/text/WindowStyles.h"
#include "protocol/MessageTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The kinds that have no item of their own on the Windows menu, by the window that opens them.
struct KIND_OFF_THE_MENU {
    int type;
    const char* openedBy;
};
const std::vector<KIND_OFF_THE_MENU>& KindsOffTheMenu()
{
    static const std::vector<KIND_OFF_THE_MENU> kinds = [] {
        std::vector<KIND_OFF_THE_MENU> out = {
            {164, "the index arbitrage window, on a basket"},
            {231, "the Level 2 window's click entry"},
        };
        for (const KIND_OPENED_BY_ANOTHER& k : KindsOpenedByAnotherWindow())
            out.push_back({k.type, k.openedBy});
        return out;
    }();
    return kinds;
}

// Fields a window opens folded away, behind a panel the trader unfolds first; the walk types into the
// fields the window shows as it opens.
struct FOLDED_FIELDS {
    int type;
    std::set<unsigned> fields;
    const char* panel;
};
const std::vector<FOLDED_FIELDS> kFolded = {
    {1030, {1056, 1411, 1055, 1059}, "Price Alerts' Order Details"},
};

bool Folded(int type, unsigned field)
{
    for (const FOLDED_FIELDS& f : kFolded)
        if (f.type == type && f.fields.count(field))
            return true;
    return false;
}

bool Subsequence(const std::string& part, const std::string& whole)
{
    size_t at = 0;
    for (char c : part) {
        at = whole.find(c, at);
        if (at == std::string::npos)
            return false;
        ++at;
    }
    return true;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class KindWalkLongDesktop : public DesktopFixture {
protected:
    // The menu items that open a kind, in the menu's order.
    static std::vector<PROGRAM_MENU_ITEM> KindItems()
    {
        std::vector<PROGRAM_MENU_ITEM> items;
        for (const PROGRAM_MENU_ITEM& item : WindowsMenu())
            if (item.type != 0)
                items.push_back(item);
        return items;
    }

    // Everything the program did that a trader or the server would see: frames it sent, its log, the
    // windows shown with their places, the files it keeps. Parts that change on their own while nobody
    // acts (a feed that the program logs, a request it repeats) are left out, as `m_noisy` says.
    std::vector<std::string> TraceParts()
    {
        std::vector<std::string> parts;
        for (int connection : {CONNECTION_ORDER, CONNECTION_DATA, CONNECTION_CHART})
            parts.push_back(std::to_string(m_run.Server().Received(connection).size()));
        parts.push_back(std::to_string(m_run.LogText().size()));
        std::string shown;
        for (DesktopWindow w : m_run.Windows("", true))
            shown += " " + std::to_string(w.id) + "@" + std::to_string(w.x) + "," + std::to_string(w.y) + " " +
                     std::to_string(w.width) + "x" + std::to_string(w.height);
        parts.push_back(shown);
        // The files it keeps (baskets, lists, the profile), by name, size and time.
        std::string files;
        std::error_code ec;
        for (const char* folder : {"/Baskets", "/Profile"})
            for (const auto& f : std::filesystem::recursive_directory_iterator(m_run.Folder() + folder, ec))
                if (f.is_regular_file(ec))
                    files += f.path().string() + " " + std::to_string(f.file_size(ec)) + " " +
                             std::to_string(f.last_write_time(ec).time_since_epoch().count()) + "\n";
        parts.push_back(files);
        return parts;
    }
    std::string Trace()
    {
        std::string t;
        const std::vector<std::string> parts = TraceParts();
        for (size_t i = 0; i < parts.size(); ++i)
            if (!m_noisy.count(i))
                t += parts[i] + "|";
        return t;
    }
    // Watches the trace while nobody acts, and leaves out the parts that moved.
    void LearnNoise()
    {
        m_noisy.clear();
        const std::vector<std::string> before = TraceParts();
        CDesktopRun::WaitUntil([] { return false; }, 2000);
        const std::vector<std::string> after = TraceParts();
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                m_noisy.insert(i);
    }
    std::set<size_t> m_noisy;

    // Closes windows not among `known`: by their close box, then Escape.
    void CloseNewWindows(const std::set<unsigned long>& known)
    {
        auto extra = [&] {
            std::vector<DesktopWindow> out;
            for (const DesktopWindow& w : m_run.Windows("", true))
                if (!known.count(w.id))
                    out.push_back(w);
            return out;
        };
        for (int round = 0; round < 3 && !extra().empty(); ++round) {
            for (const DesktopWindow& w : extra())
                m_run.CloseWindow(w);
            if (CDesktopRun::WaitUntil([&] { return extra().empty(); }, 3000))
                return;
            m_run.Keys("Escape");
            CDesktopRun::WaitUntil([&] { return extra().empty(); }, 2000);
        }
    }

    // Opens the item by clicks; the window it opened (the largest new one), or false.
    bool OpenItem(const PROGRAM_MENU_ITEM& item, DesktopWindow& out)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::set<unsigned long> before = Shown();
            if (!OpenFromWindowsMenuByClicks(item.position))
                continue;
            if (WaitNewWindow(before, out))
                return true;
        }
        return false;
    }

    // Whether a field's place in the window shows anything but the window's own background: a field the
    // window hides (a folded panel, a page not shown) leaves its place blank.
    bool FieldShows(const DesktopWindow& w, const RECT& field)
    {
        const std::vector<unsigned> window = m_run.Pixels(w.x, w.y, w.width, w.height);
        std::map<unsigned, size_t> counts;
        for (unsigned p : window)
            ++counts[p];
        if (counts.empty())
            return true;
        const unsigned back = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                  return a.second < b.second;
                              })->first;
        const int width = std::max(1, static_cast<int>(field.right - field.left) - 4);
        const int height = std::max(1, static_cast<int>(field.bottom - field.top) - 4);
        for (unsigned p : m_run.Pixels(w.x + field.left + 2, w.y + field.top + 2, width, height))
            if (p != back)
                return true;
        return false;
    }

    // Each enabled, writable field of the kind's template: clicked, typed into, copied out.
    void TypeIntoEveryField(int type, DesktopWindow& w, std::vector<std::string>& faults, int& typed)
    {
        const std::optional<DialogTemplate> t = FindDialogTemplate(static_cast<UINT>(type));
        if (!t)
            return;
        EnsureUiApplication();
        const TemplateScale scale = TemplateScaleForFont(t->fontPoints, t->fontFace);
        for (const ControlTemplate& c : t->controls) {
            if (c.kind != ControlKind::Edit || (c.style & (WS_DISABLED | ES_READONLY)) || !(c.style & WS_VISIBLE) ||
                Folded(type, c.id))
                continue;
            const RECT r = scale.ToPixels(c.rect);
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            if (!m_run.Geometry(w) || x >= w.width || y >= w.height || !FieldShows(w, r))
                continue;   // the window shows less than its template (details folded away): no field to click
            // Small letters and digits: a capital is Shift and a letter, which a montage takes as its trading
            // key. Every field keeps some of it: "b" is a side, the digits a number, the letters a symbol.
            const std::string token = "bk" + std::to_string(100 + (++m_token % 900));
            const std::set<unsigned long> known = Shown();
            m_run.ClickIn(w, x, y);
            m_run.Keys("ctrl+a BackSpace");
            m_run.Type(token);
            ++typed;
            // A field that refuses a key says so in a box: the refusal is what shows.
            m_run.WaitSettled(300, 3000);
            if (Shown() != known) {
                ++m_refusals;
                CloseNewWindows(known);
                continue;
            }
            const std::string copied = Upper(CopiedText());
            if (copied.empty() || !Subsequence(copied, Upper(token))) {
                m_run.SaveScreen("field-" + std::to_string(type) + "-" + std::to_string(c.id));
                faults.push_back(m_run.WindowName(w) + " (" + std::to_string(type) + ") field " + std::to_string(c.id) +
                                 ": typed \"" + token + "\", it holds \"" + copied + "\"");
            }
            CloseNewWindows(known);
        }
    }

    // Each command of the window's context menu (a right click at its centre) chosen by a click, the
    // window opened again when a command closed it. Commands that showed or did nothing are noted.
    void ClickEveryContextCommand(const PROGRAM_MENU_ITEM& item, DesktopWindow& w, std::vector<std::string>& idle,
                                  int& chosen)
    {
        int firstTop = -1;
        for (int k = 1; k <= 40; ++k) {
            if (!m_run.Geometry(w) && !OpenItem(item, w))
                return;
            const std::set<unsigned long> known = Shown();
            // A row or item chosen first, as a trader points at what the command is for.
            m_run.ClickIn(w, w.width / 2, w.height / 2);
            CloseNewWindows(known);
            m_run.RightClick(w.x + w.width / 2, w.y + w.height / 2);
            DesktopWindow menu;
            if (!CDesktopRun::WaitUntil([&] {
                    for (const DesktopWindow& s : m_run.Windows("", true))
                        if (!known.count(s.id))
                            return menu = s, true;
                    return false;
                }, 4000))
                return;   // no context menu here
            int litTop = -1;
            const std::string before = Trace();
            if (!ClickMenuItem(menu, k, &litTop) || (k > 1 && litTop == firstTop)) {
                CloseNewWindows(known);
                return;   // past the last command: the keys came round to the first
            }
            if (k == 1)
                firstTop = litTop;
            ++chosen;
            CDesktopRun::WaitUntil([&] { return !Shown().count(menu.id); }, 3000);
            const bool acted = CDesktopRun::WaitUntil([&] { return Trace() != before; }, 3000);
            if (!acted) {
                idle.push_back(m_run.WindowName(w) + " (" + std::to_string(item.type) + ") context command " +
                               std::to_string(k));
                // The menu again with that command lit, for the picture kept with the failure.
                CloseNewWindows(known);
                m_run.RightClick(w.x + w.width / 2, w.y + w.height / 2);
                m_run.WaitSettled(300, 3000);
                m_run.MovePointer(1599, 999);
                for (int down = 0; down < k; ++down)
                    m_run.Keys("Down");
                m_run.WaitSettled(300, 3000);
                m_run.SaveScreen("idle-" + std::to_string(item.type) + "-" + std::to_string(k));
                m_run.Keys("Escape");
            }
            CloseNewWindows(known);
        }
    }

    // What a command opened late (a program starved of time shows its box after the walk has moved on)
    // goes before the next window: the main window, the windows set aside and the one walked stay.
    void CloseStrayWindows(const DesktopWindow& walked)
    {
        m_run.WaitSettled(500, 5000);
        std::set<unsigned long> keep = m_kept;
        keep.insert(walked.id);
        CloseNewWindows(keep);
    }

    std::set<unsigned long> m_kept;   // the main window and the windows set aside
    int m_token = 0;
    int m_refusals = 0;   // fields that refused what was typed with a box
};

// The program's kinds against its menu: every kind the factory makes opens from an item of the Windows
// menu or is named by the window that opens it; a named one that came onto the menu or left the registry
// fails, so the list never hides a kind.
TEST_F(KindWalkLongDesktop, EveryKindHasItsMenuItemOrIsNamedByTheWindowThatOpensIt)
{
    std::set<int> onMenu;
    for (const PROGRAM_MENU_ITEM& item : WindowsMenu())
        if (item.type != 0)
            onMenu.insert(item.type);
    std::set<int> named;
    for (const KIND_OFF_THE_MENU& k : KindsOffTheMenu()) {
        named.insert(k.type);
        EXPECT_FALSE(onMenu.count(k.type)) << "kind " << k.type << " opens from the Windows menu now: walk it there "
                                           << "instead of naming it as opened by " << k.openedBy;
    }
    std::set<int> made;
    for (const BUILT_KIND& k : RegisteredKinds())
        if (k.made) {
            made.insert(k.type);
            EXPECT_TRUE(onMenu.count(k.type) || named.count(k.type))
                << "kind " << k.type << " (" << k.className << ") opens neither from the Windows menu nor is it named";
        }
    for (int type : named)
        EXPECT_TRUE(made.count(type)) << "kind " << type << " is named as opened by another window, but the "
                                      << "program no longer makes it";
    EXPECT_TRUE(LostKindsOpenedByAnotherWindow().empty());
    for (int type : onMenu)
        EXPECT_TRUE(made.count(type)) << "a Windows menu item opens kind " << type << ", which the program does not make";
}

// The walk in shares of the menu's items, each share a scenario of its own within the long limit.
constexpr int kShares = 6;

class KindWalkShareLongDesktop : public KindWalkLongDesktop, public ::testing::WithParamInterface<int> {};

TEST_P(KindWalkShareLongDesktop, OpensFromTheMenuTypesIntoEveryFieldAndChoosesEveryContextCommand)
{
    std::vector<PROGRAM_MENU_ITEM> items;
    const std::vector<PROGRAM_MENU_ITEM> all = KindItems();
    for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kShares)
        items.push_back(all[i]);
    ASSERT_FALSE(items.empty());
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_run.Geometry(m_main));
    // The windows the login opened go: the menu's windows open on a bare desktop.
    m_kept = {m_main.id};
    CloseNewWindows(m_kept);

    std::vector<std::string> unopened, fieldFaults, idle;
    std::multiset<int> opened;
    int typed = 0, chosen = 0;
    for (const PROGRAM_MENU_ITEM& item : items) {
        SCOPED_TRACE("\"" + item.text + "\" (kind " + std::to_string(item.type) + ")");
        DesktopWindow w;
        if (!OpenItem(item, w)) {
            unopened.push_back(item.text + " (kind " + std::to_string(item.type) + ")");
            continue;
        }
        opened.insert(item.type);
        // Clear of the main window's menu bar, at the desktop's left.
        m_run.Move(w, 0, std::min(m_main.y + m_main.height + 10, 300));
        TypeIntoEveryField(item.type, w, fieldFaults, typed);
        CloseStrayWindows(w);
        LearnNoise();
        ClickEveryContextCommand(item, w, idle, chosen);
        CloseStrayWindows(w);
        EXPECT_TRUE(m_run.ProgramRunning()) << "the program ended";
        if (!m_run.ProgramRunning())
            return;
        // Set aside off the screen, still open, for the stored layout at the end.
        if (m_run.Geometry(w)) {
            m_run.Move(w, 1700, 50);
            m_kept.insert(w.id);
        }
    }
    auto lines = [](const std::vector<std::string>& v) {
        std::string out;
        for (const std::string& s : v)
            out += "  " + s + "\n";
        return out;
    };
    EXPECT_TRUE(unopened.empty()) << "items of the Windows menu that opened no window:\n" << lines(unopened);
    EXPECT_TRUE(fieldFaults.empty()) << "fields that did not hold what was typed:\n" << lines(fieldFaults);
    EXPECT_TRUE(idle.empty()) << "context commands that showed and did nothing:\n" << lines(idle);
    std::printf("share %d: %zu items opened, %d fields typed into (%d refused it in a box), %d context commands "
                "chosen\n", GetParam(), opened.size(), typed, m_refusals, chosen);

    // The stored layout holds each kind the menu opened: the item opened the kind it names.
    ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
    std::multiset<int> stored;
    const std::string profile = m_run.ProfileText();
    for (size_t at = profile.find("]Window ID="); at != std::string::npos; at = profile.find("]Window ID=", at + 1))
        stored.insert(std::atoi(profile.c_str() + at + 11));
    for (int type : std::set<int>(opened.begin(), opened.end()))
        EXPECT_GE(stored.count(type), std::min<size_t>(opened.count(type), 1))
            << "kind " << type << " opened from the menu is not in the stored layout";
}

INSTANTIATE_TEST_SUITE_P(KindWalk, KindWalkShareLongDesktop, ::testing::Range(0, kShares));

}  // namespace
