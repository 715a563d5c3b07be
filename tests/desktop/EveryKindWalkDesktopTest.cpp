// Every kind the program registers, walked by hand on a bare desktop. The kinds and the Windows menu come
// from the built program itself (BuiltKinds.h), so a kind added to the registry is walked at once, and
// one that drops out fails: each kind has its item on the Windows menu or is named among the kinds
// another window opens, and that list fails when one of them opens from the menu or leaves the registry.
// Each item of the Windows menu is chosen by a click on the Windows title and a click on the item; in
// the window it opened, each field its template holds (enabled, not read-only) is clicked and typed into
// with X keys, and the text the field then holds (copied out as a trader copies it) is what was typed or
// what the field keeps of it (a number field refuses letters); each command of its context menu is chosen
// by a click and shows or does something (a window or box, a message to the server, a line in the log, a
// change of the window); a command that holds a submenu has each of the submenu's items chosen the same
// way. At the end the stored layout holds every kind the menu opened. Fields a window opens folded away
// (Price Alerts' Order Details) are unfolded by the trader's click first. Nothing is passed over
// unsaid: a command or submenu item the walk could not come to fails, naming the window and the command,
// and what it leaves out on purpose (a window with no context menu, a submenu walked in an earlier window,
// a field its window does not show) is named in the output.
//
// The kinds another window opens are reached by the trader's path (a command of the opener's context
// menu, a double click on a headline, a button of the click sheet) and walked as the menu's kinds are;
// each named kind has its path, so none is passed over. The order windows are driven to a send (a size
// and a price typed, the send clicked or keyed) and the server reads the order; a number typed into the
// settings sheet and kept with OK is in the stored profile once the program has closed.

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopSettingsSheet.h"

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
#include <functional>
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
            {164, "the index arbitrage window's New Order command"},
            {231, "the Level 2 window's click entry"},
        };
        for (const KIND_OPENED_BY_ANOTHER& k : KindsOpenedByAnotherWindow())
            out.push_back({k.type, k.openedBy});
        return out;
    }();
    return kinds;
}

// A step of the trader's path to a kind off the menu, taken on the window the step before opened (the
// first on the opener, which its Windows menu item opens): a command of its context menu (a right click
// at the point, the command found by the Down keys and clicked), a double click at the point, or a click
// on a control of a page template the window shows, or a symbol typed at the point with Enter. The step
// is done when a new window whose title starts with `opens` shows.
enum class STEP_ACTION { ContextCommand, DoubleClick, PageControl, TypeSymbol };
struct PATH_STEP {
    STEP_ACTION action;
    int x, y;   // the point in the window, pixels (negative: from its right or bottom); PageControl: template, control
    int downs;  // ContextCommand: the command's place on the menu as its resource lists it
    // The title (its start) of the window the step opens; none: the step changes the window it is taken
    // on. TypeSymbol: the title the window takes, whose first word is the symbol typed.
    const char* opens;
};
struct KIND_PATH {
    int type;
    int openerType;
    std::vector<PATH_STEP> steps;
};
// The index arbitrage window's menu is right-clicked on its own background below the bottom row; the
// Level 2 window's in the gap between two rows of its quote fields (the book lists have menus of
// their own), where "&Click Entry" is the 19th command (the window adds one of its own before it); the
// first headline of the news list lies below its header.
const std::vector<KIND_PATH>& KindPaths()
{
    static const std::vector<KIND_PATH> paths = {
        {175, 170, {{STEP_ACTION::ContextCommand, -60, -20, 2, "Dummy Trades"}}},
        {164, 170, {{STEP_ACTION::ContextCommand, -60, -20, 4, "New Order"}}},
        {178, 170, {{STEP_ACTION::ContextCommand, -60, -20, 5, "Replace"}}},
        {176, 170, {{STEP_ACTION::ContextCommand, -60, -20, 9, "Go Flat"}}},
        {453, 452, {{STEP_ACTION::DoubleClick, 90, 33, 0, "News Trade Story"}}},
        {231, 129, {{STEP_ACTION::TypeSymbol, 40, 12, 0, "IBM - "},   // its symbol box: the sheet trades a symbol
                    {STEP_ACTION::ContextCommand, 200, 92, 19, "Click"},
                    {STEP_ACTION::PageControl, 219, 1555, 0, nullptr},   // the sheet's lower half shown
                    {STEP_ACTION::PageControl, 219, 1431, 0, "Advanced Smart Order"}}},
    };
    return paths;
}

std::vector<int> PathTypes()
{
    std::vector<int> types;
    for (const KIND_PATH& p : KindPaths())
        types.push_back(p.type);
    return types;
}

const KIND_PATH* PathTo(int type)
{
    for (const KIND_PATH& p : KindPaths())
        if (p.type == type)
            return &p;
    return nullptr;
}

// Fields a window opens folded away or shut, behind a control the trader clicks first: a panel's
// separator that unfolds it, a box that opens its field. The control is clicked once, before the first
// of its fields.
struct FOLDED_FIELDS {
    int type;
    std::set<unsigned> fields;
    unsigned unfold;   // the template's control the trader clicks
    const char* panel;
};
const std::vector<FOLDED_FIELDS> kFolded = {
    {1030, {1056, 1411, 1055, 1059}, 1745, "Price Alerts' Order Details"},
    {164, {1129}, 1128, "the New Order window's Ticker box"},
};

// The kinds whose window has no context menu at its centre (an empty blotter, an order window or box, the
// baskets' list, the message center): the walk chooses no command there, says so, and fails when one shows
// a menu after all. Any other kind that shows none fails.
const std::set<int> kNoContextMenu = {130, 131, 164, 165, 175, 176, 179, 210, 231, 237};

const FOLDED_FIELDS* Folded(int type, unsigned field)
{
    for (const FOLDED_FIELDS& f : kFolded)
        if (f.type == type && f.fields.count(field))
            return &f;
    return nullptr;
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
        std::string shown;   // the windows shown: part kShownPart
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
    // Whether a part of the trace not left out moved since `before`.
    bool Moved(const std::vector<std::string>& before)
    {
        const std::vector<std::string> now = TraceParts();
        for (size_t i = 0; i < now.size() && i < before.size(); ++i)
            if (!m_noisy.count(i) && now[i] != before[i])
                return true;
        return false;
    }
    // Watches the trace while nobody acts, and leaves out the parts that moved; once for each window
    // walked, and only when a look at the trace needs it: a command that closes its menu is told by the
    // windows shown alone, which are always watched.
    void LearnNoise()
    {
        if (m_noiseLearned)
            return;
        m_noiseLearned = true;
        m_noisy.clear();
        const std::vector<std::string> before = TraceParts();
        CDesktopRun::WaitUntil([] { return false; }, 2000);
        const std::vector<std::string> after = TraceParts();
        // The windows shown are always watched: a command that closed its menu and did nothing else is
        // told from one whose menu stayed up by them alone, whatever moved on a slow machine meanwhile.
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i] && i != kShownPart)
                m_noisy.insert(i);
    }
    // The next window walked learns its own.
    void ForgetNoise()
    {
        m_noisy.clear();
        m_noiseLearned = false;
    }
    static constexpr size_t kShownPart = 4;   // the windows shown, after the three connections and the log
    std::set<size_t> m_noisy;
    bool m_noiseLearned = false;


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
        std::set<const FOLDED_FIELDS*> unfolded;
        for (const ControlTemplate& c : t->controls) {
            if (c.kind != ControlKind::Edit || (c.style & (WS_DISABLED | ES_READONLY)) || !(c.style & WS_VISIBLE))
                continue;
            if (const FOLDED_FIELDS* folded = Folded(type, c.id); folded && !unfolded.count(folded)) {
                unfolded.insert(folded);
                for (const ControlTemplate& u : t->controls)
                    if (u.id == folded->unfold) {
                        const RECT ur = scale.ToPixels(u.rect);
                        m_run.ClickIn(w, (ur.left + ur.right) / 2, (ur.top + ur.bottom) / 2);
                        m_run.WaitSettled(500, 5000);
                    }
                const RECT r = scale.ToPixels(c.rect);
                if (!m_run.Geometry(w) || (r.left + r.right) / 2 >= w.width || (r.top + r.bottom) / 2 >= w.height ||
                    !FieldShows(w, r)) {
                    m_run.SaveScreen("folded-" + std::to_string(type) + "-" + std::to_string(c.id));
                    faults.push_back(m_run.WindowName(w) + " (" + std::to_string(type) + ") field " +
                                     std::to_string(c.id) + " does not show after a click on " + folded->panel);
                    continue;
                }
            }
            const RECT r = scale.ToPixels(c.rect);
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            if (!m_run.Geometry(w) || x >= w.width || y >= w.height || !FieldShows(w, r)) {
                // The window shows less than its template (details folded away): no field to click.
                std::printf("field not shown: %s (%d) field %u\n", m_run.WindowName(w).c_str(), type, c.id);
                continue;
            }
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

    // The rows of one menu as the keys lit them, found again only when the menu looks otherwise (a
    // command greyed or checked since) than by the mark a menu keeps on the row chosen last: each choice
    // after the first is a click on its row, not the keys down to it again.
    struct MENU_ROWS {
        std::vector<unsigned> look;
        std::vector<MenuRow> rows;
        int chosen = -1;                          // the row clicked last
        std::pair<int, int> marked{0, -1};        // the band of the row marked when `look` was taken
        std::pair<int, int> Band(int row) const
        {
            if (row < 0 || row >= static_cast<int>(rows.size()))
                return {0, -1};
            const MenuRow& r = rows[static_cast<size_t>(row)];
            return {r.top, 2 * r.y - r.top};
        }
    };
    // Whether the menu looks as it did when its rows were found, but for the marks on the rows chosen
    // last then and now.
    bool LooksAsFound(const DesktopWindow& menu, const MENU_ROWS& cache)
    {
        const std::vector<unsigned> look = UnlitMenu(menu);
        if (cache.rows.empty() || look.size() != cache.look.size() || menu.width <= 0)
            return false;
        const std::pair<int, int> now = cache.Band(cache.chosen);
        for (size_t i = 0; i < look.size(); ++i)
            if (look[i] != cache.look[i]) {
                const int y = static_cast<int>(i / static_cast<size_t>(menu.width));
                if ((y < now.first || y > now.second) && (y < cache.marked.first || y > cache.marked.second))
                    return false;
            }
        return true;
    }
    // Clicks row `k` (1: the first the Down key lights) of a showing menu; false past its last row.
    bool ClickRow(const DesktopWindow& menu, int k, MENU_ROWS& cache)
    {
        DesktopWindow m = menu;
        if (!m_run.Geometry(m))
            return false;
        if (!LooksAsFound(m, cache)) {
            cache.marked = cache.Band(cache.chosen);
            cache.rows = MenuRows(m, 40, true, &cache.look);
            cache.chosen = -1;
        }
        if (k < 1 || k > static_cast<int>(cache.rows.size()))
            return false;
        cache.chosen = k - 1;
        m_run.Click(m.x + cache.rows[static_cast<size_t>(k - 1)].x, m.y + cache.rows[static_cast<size_t>(k - 1)].y);
        return true;
    }

    // Each command of the window's context menu (a right click at its centre) chosen by a click, the
    // window opened again when a command closed it. Commands that showed or did nothing are noted.
    void ClickEveryContextCommand(const PROGRAM_MENU_ITEM& item, DesktopWindow& w, std::vector<std::string>& idle,
                                  int& chosen)
    {
        ClickEveryContextCommand(item.type, [&](DesktopWindow& again) { return OpenItem(item, again); }, w, idle,
                                 chosen);
    }
    // The same for a window `reopen` opens again by the trader's path to it.
    void ClickEveryContextCommand(int type, const std::function<bool(DesktopWindow&)>& reopen, DesktopWindow& w,
                                  std::vector<std::string>& idle, int& chosen)
    {
        MENU_ROWS rows;
        const std::string name = m_run.WindowName(w) + " (" + std::to_string(type) + ")";
        // The windows up before the first command: the main window, those set aside, the one walked and
        // the sheets it keeps.
        std::set<unsigned long> home = Shown();
        for (int k = 1; k <= 40; ++k) {
            const std::string command = name + " context command " + std::to_string(k);
            if (!m_run.Geometry(w)) {
                if (!reopen(w)) {
                    m_unwalked.push_back(command + ": the window closed and did not open again for it");
                    return;
                }
                home = Shown();
            }
            PutAwayLate(home);
            const std::set<unsigned long> known = Shown();
            // A row or item chosen first, as a trader points at what the command is for.
            m_run.ClickIn(w, w.width / 2, w.height / 2);
            CloseNewWindows(known);
            DesktopWindow menu;
            if (k == 1 && kNoContextMenu.count(type)) {
                // A menu that did come would show within moments of the click, as the others do.
                if (OpenContextMenu(w, known, menu, 3000))
                    m_unwalked.push_back(name + ": it shows a context menu now, which the walk should choose from");
                else
                    std::printf("no context menu: %s, as named\n", name.c_str());
                CloseNewWindows(known);
                return;
            }
            if (!OpenContextMenuAfter(k > 1, name + ", its menu for command " + std::to_string(k), w, home, known,
                                      menu)) {
                m_run.SaveScreen("nomenu-" + std::to_string(type) + "-" + std::to_string(k));
                m_unwalked.push_back(k == 1 ? name + ": a right click at its centre showed no context menu"
                                            : command + ": the context menu did not show again for it");
                return;
            }
            const std::vector<std::string> before = TraceParts();
            if (!ClickRow(menu, k, rows)) {
                CloseNewWindows(known);
                return;   // past the last command
            }
            ++chosen;
            // A command that holds a submenu leaves its menu up with the submenu beside it: each of its
            // items is chosen in turn.
            DesktopWindow sub;
            const ROW_CLICKED clicked = AfterRowClick(known, menu, sub);
            if (clicked == ROW_CLICKED::Submenu) {
                CloseNewWindows(known);
                ClickEverySubmenuItem(type, reopen, w, k, rows, chosen);
                continue;
            }
            // A menu that stayed up has had its wait; a command's closed menu is the change the trace
            // shows at once (the windows shown are always watched).
            if (clicked == ROW_CLICKED::Stayed)
                LearnNoise();
            const bool acted = clicked == ROW_CLICKED::Stayed
                                   ? Moved(before)
                                   : CDesktopRun::WaitUntil([&] { return Moved(before); }, 8000);
            if (!acted) {
                idle.push_back(m_run.WindowName(w) + " (" + std::to_string(type) + ") context command " +
                               std::to_string(k));
                // The menu again with that command lit, for the picture kept with the failure.
                CloseNewWindows(known);
                m_run.RightClick(w.x + w.width / 2, w.y + w.height / 2);
                m_run.WaitSettled(300, 3000);
                m_run.MovePointer(1599, 999);
                for (int down = 0; down < k; ++down)
                    m_run.Keys("Down");
                m_run.WaitSettled(300, 3000);
                m_run.SaveScreen("idle-" + std::to_string(type) + "-" + std::to_string(k));
                m_run.Keys("Escape");
            }
            NoteStacking(w, known, type, k);
            CloseNewWindows(known);
        }
    }

    // What a command showed keeps the order of the windows: a pop-up (a window naming an owner to the
    // window system) above its owner, a window the window system holds "above" over the window walked. So
    // every pop-up and topmost window a context command of a kind opens is found and placed here.
    void NoteStacking(const DesktopWindow& walked, const std::set<unsigned long>& known, int type, int k)
    {
        for (const DesktopWindow& shown : m_run.Windows("", true)) {
            if (known.count(shown.id))
                continue;
            const std::string what = m_run.WindowName(walked) + " (" + std::to_string(type) + ") context command " +
                                     std::to_string(k) + " showed \"" + m_run.WindowName(shown) + "\"";
            DesktopWindow owner;
            owner.id = m_run.TransientFor(shown);
            const bool popup = owner.id && m_run.Geometry(owner);
            if (popup) {
                ++m_popupsShown;
                if (!CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(shown, owner); }, 3000))
                    m_stackingFaults.push_back(what + ", which lies under its owner \"" + m_run.WindowName(owner) + "\"");
            }
            const std::vector<std::string> states = m_run.WindowStates(shown);
            const bool topmost = std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
            if (topmost) {
                ++m_topmostShown;
                if (!CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(shown, walked); }, 3000))
                    m_stackingFaults.push_back(what + ", topmost, which lies under the window walked");
            }
            // A modal box holds the program until it goes: nothing else is clicked up over it.
            const bool modal = std::find(states.begin(), states.end(), "_NET_WM_STATE_MODAL") != states.end();
            if (popup && !modal && owner.id == walked.id)
                ClickAroundPopUp(what, owner, shown, topmost);
        }
    }

    // The rest of a pop-up's row of the stacking table: its owner clicked where the pop-up leaves it clear
    // (the point the walk clicked before the command, when clear), the pop-up stays above it; the main
    // window clicked up lies above the owner and, but for a topmost pop-up, above the pop-up. A box that
    // closes on such a click is gone, which leaves nothing to lie under anything.
    void ClickAroundPopUp(const std::string& what, DesktopWindow owner, DesktopWindow shown, bool topmost)
    {
        if (!m_run.Geometry(owner) || !m_run.Geometry(shown))
            return;
        const auto inside = [](const DesktopWindow& w, int x, int y) {
            return x >= w.x && x < w.x + w.width && y >= w.y && y < w.y + w.height;
        };
        const int points[][2] = {{owner.width / 2, owner.height / 2}, {8, owner.height - 8}, {owner.width - 8, owner.height - 8}};
        for (const auto& p : points) {
            const int x = owner.x + p[0], y = owner.y + p[1];
            if (inside(shown, x, y))
                continue;
            m_run.Click(x, y);
            m_run.WaitSettled(200, 3000);
            if (m_run.Geometry(shown) && !CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(shown, owner); }, 3000))
                m_stackingFaults.push_back(what + ", which lies under its owner after a click on the owner");
            break;
        }
        // The main window by a point of its message list (a click selects a line there) that neither the
        // owner nor the pop-up covers: a window opened from the menu may lie over the main window.
        DesktopWindow main = m_main;
        if (!m_run.Geometry(main) || !m_run.Geometry(owner))
            return;
        const int mainPoints[][2] = {{8, main.height - 30}, {main.width - 12, main.height - 30}, {8, main.height / 2}};
        bool clicked = false;
        for (const auto& p : mainPoints) {
            const int x = main.x + p[0], y = main.y + p[1];
            if (inside(owner, x, y) || inside(shown, x, y))
                continue;
            m_run.Click(x, y);
            clicked = true;
            break;
        }
        if (!clicked)
            return;
        m_run.WaitSettled(200, 3000);
        if (!CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(main, owner); }, 3000))
            m_stackingFaults.push_back(what + ": the main window clicked lies under the owner");
        else if (m_run.Geometry(shown) && !topmost && !CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(main, shown); }, 3000)) {
            m_stackingFaults.push_back(what + ": the main window clicked lies under the pop-up");
            m_run.SaveScreen("stacking-" + std::to_string(m_stackingFaults.size()));
        }
    }

    // The submenus walked in this run, by their look when first opened.
    static std::set<std::vector<unsigned>>& WalkedSubmenus()
    {
        static std::set<std::vector<unsigned>> walked;
        return walked;
    }

    // A box the command before showed late goes before the next command (see PutAwayLateBoxes); each
    // is tried once in the walk.
    void PutAwayLate(const std::set<unsigned long>& home) { PutAwayLateBoxes(home, true, &m_putAway); }

    // OpenContextMenu after a command (`after`): a right click lost while the program was still busy
    // with the command before (a chooser or file box it builds for seconds on a loaded machine, then
    // shows as a box that holds the program) is made again once what showed late is put away, as a
    // trader would; said, for it is the program's slowness.
    bool OpenContextMenuAfter(bool after, const std::string& what, const DesktopWindow& w,
                              const std::set<unsigned long>& home, const std::set<unsigned long>& known,
                              DesktopWindow& menu)
    {
        bool opened = OpenContextMenu(w, known, menu);
        for (int again = 1; !opened && after && again <= 3; ++again) {
            std::printf("right click made again: %s\n", what.c_str());
            // Against the windows up before the first command: the box can have come as `known` was taken.
            PutAwayLate(home);
            m_run.ClickIn(w, w.width / 2, w.height / 2);
            PutAwayLate(home);
            opened = OpenContextMenu(w, known, menu);
        }
        return opened;
    }

    // The context menu of `w` by a right click at its centre: the new window with a corner at the point
    // clicked. A box the command before showed late (a starved program) is no menu: it is put away and
    // the click made again.
    bool OpenContextMenu(const DesktopWindow& w, const std::set<unsigned long>& known, DesktopWindow& menu,
                         int ms = 10000)
    {
        const int x = w.x + w.width / 2, y = w.y + w.height / 2;
        auto near = [](int a, int b) { return a - b <= 4 && b - a <= 4; };
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_run.RightClick(x, y);
            bool stray = false;
            if (CDesktopRun::WaitUntil([&] {
                    for (const DesktopWindow& s : m_run.Windows("", true)) {
                        if (known.count(s.id))
                            continue;
                        if ((near(s.x, x) || near(s.x + s.width, x)) && (near(s.y, y) || near(s.y + s.height, y)))
                            return menu = s, true;
                        stray = true;
                    }
                    return false;
                }, ms))
                return true;
            if (!stray)
                return false;
            CloseNewWindows(known);
        }
        return false;
    }

    // What a click on a row of `menu` did: the menu went (a command), or a pop-up showed beside it while
    // it stays up (the row's submenu). Neither (the menu up alone) is waited for only to the bound: a
    // program that takes the click closes the menu or opens the submenu.
    enum class ROW_CLICKED { Command, Submenu, Stayed };
    ROW_CLICKED AfterRowClick(const std::set<unsigned long>& known, const DesktopWindow& menu, DesktopWindow& sub)
    {
        ROW_CLICKED clicked = ROW_CLICKED::Stayed;
        CDesktopRun::WaitUntil([&] {
            const std::set<unsigned long> shown = Shown();
            if (!shown.count(menu.id))
                return clicked = ROW_CLICKED::Command, true;
            for (unsigned long id : shown)
                if (!known.count(id) && id != menu.id) {
                    // A command's menu goes before what the command shows comes; a look taken across both
                    // is told by the menu gone at the next.
                    if (!Shown().count(menu.id))
                        return clicked = ROW_CLICKED::Command, true;
                    sub.id = id;
                    return clicked = ROW_CLICKED::Submenu, m_run.Geometry(sub);
                }
            return false;
        }, 10000);
        return clicked;
    }

    // Each item of the submenu under context command `k`, chosen by clicks: the menu, the command and the
    // item. None of the program's context submenus holds an item that ends it, so none is passed over; a
    // submenu longer than 30 items is walked to its 30th. What an item did shows in the trace, in the
    // window's look (a view or column switched on or off), or in the submenu itself the next time it
    // opens: a choice that is kept only with the window (a link group, a setting) moves the submenu's
    // check mark, which the submenu after this item and after the one before it tell apart.
    void ClickEverySubmenuItem(int type, const std::function<bool(DesktopWindow&)>& reopen, DesktopWindow& w, int k,
                               MENU_ROWS& rows, int& chosen)
    {
        MENU_ROWS subRows;
        std::vector<std::vector<unsigned>> looks(1);   // the submenu as round j opened it: after item j - 1
        std::vector<bool> silent(1);                   // item j showed nothing in the trace or the window
        const std::string name = m_run.WindowName(w) + " (" + std::to_string(type) + ")";
        std::set<unsigned long> home = Shown();
        for (int j = 1; j <= 31; ++j) {
            const std::string item =
                name + " context command " + std::to_string(k) + ", submenu item " + std::to_string(j);
            if (!m_run.Geometry(w)) {
                if (!reopen(w)) {
                    m_unwalked.push_back(item + ": the window closed and did not open again for it");
                    break;
                }
                home = Shown();
            }
            PutAwayLate(home);
            const std::set<unsigned long> known = Shown();
            m_run.ClickIn(w, w.width / 2, w.height / 2);
            CloseNewWindows(known);
            m_run.WaitSettled(200, 3000);
            const std::vector<std::string> before = TraceParts();
            const std::vector<unsigned> look = m_run.Pixels(w.x, w.y, w.width, w.height);
            DesktopWindow menu, sub;
            const char* missed = nullptr;
            if (!OpenContextMenuAfter(true, item + "'s menu", w, home, known, menu))
                missed = "the context menu did not show";
            else if (!ClickRow(menu, k, rows))
                missed = "the menu lost its command";
            else if (AfterRowClick(known, menu, sub) != ROW_CLICKED::Submenu)
                missed = "the command showed no submenu";
            if (missed) {
                m_run.SaveScreen("submenu-" + std::to_string(type) + "-" + std::to_string(k) + "-" + std::to_string(j));
                m_unwalked.push_back(item + ": " + missed);
                CloseNewWindows(known);
                break;
            }
            m_run.MovePointer(1599, 999);
            m_run.WaitPainted(sub);
            m_run.WaitSettled(200, 3000);
            looks.push_back(m_run.Pixels(sub.x, sub.y, sub.width, sub.height));
            // A submenu every kind shares (the link group's, drawn the same in each) is walked once: its
            // items are the base window's, and walking it in every kind tripled the walk's time.
            if (j == 1 && !WalkedSubmenus().insert(looks.back()).second) {
                std::printf("walked before: %s context command %d, its submenu as an earlier window's\n",
                            name.c_str(), k);
                CloseNewWindows(known);
                return;
            }
            if (j == 31)
                std::printf("walked to its 30th item: %s context command %d, its submenu\n", name.c_str(), k);
            // What moves on its own is learnt before the first item is chosen, with the submenu up.
            LearnNoise();
            if (j == 31 || !ClickRow(sub, j, subRows)) {
                CloseNewWindows(known);
                break;   // past the last item
            }
            ++chosen;
            CDesktopRun::WaitUntil([&] { return !Shown().count(menu.id) && !Shown().count(sub.id); }, 3000);
            // Silence is only reported: a short look keeps the many items that change nothing on screen
            // (a chart's periodicity with no symbol loaded) from costing the walk most of its time.
            silent.push_back(!CDesktopRun::WaitUntil([&] {
                return Moved(before) || !m_run.Geometry(w) || m_run.Pixels(w.x, w.y, w.width, w.height) != look;
            }, 1000));
            CloseNewWindows(known);
        }
        // looks[j + 1] is the submenu after item j; the item before the first is the last.
        const size_t n = silent.size() - 1;
        for (size_t j = 1; j <= n && j + 1 < looks.size(); ++j) {
            const std::vector<unsigned>& earlier = j == 1 ? looks.back() : looks[j];
            // Reported, not failed: the item a submenu already has checked (a chart's periodicity, a
            // window's link group) is chosen again to no effect, and which item that is depends on what the
            // window held when the walk came to it.
            if (silent[j] && (n < 2 || looks[j + 1] == earlier))
                std::printf("silent: %s (%d) context command %d, submenu item %zu\n", m_run.WindowName(w).c_str(),
                            type, k, j);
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

    // A new window whose title starts with `title`, not among `before`.
    bool WaitTitled(const std::set<unsigned long>& before, const std::string& title, DesktopWindow& out, int ms)
    {
        return CDesktopRun::WaitUntil([&] {
            for (const DesktopWindow& w : m_run.Windows(title, true))
                if (!before.count(w.id))
                    return out = w, true;
            return false;
        }, ms);
    }

    // One step of a path on `on`; the window it opened. A context command is looked for at its place and
    // a few places past it (a window adds commands of its own as it opens its menu); a page control at the
    // page's likely tops below the sheet's tabs. What a try opened besides is closed again.
    bool TakeStep(const PATH_STEP& step, DesktopWindow& on, DesktopWindow& out)
    {
        std::set<unsigned long> keep = Shown();
        auto at = [&](int v, int size) { return v < 0 ? size + v : v; };
        std::vector<std::pair<int, int>> tries;   // (downs, page top)
        if (step.action == STEP_ACTION::ContextCommand)
            for (int d : {0, 1, -1, 2, 3})
                tries.push_back({step.downs + d, 0});
        else if (step.action == STEP_ACTION::PageControl && step.opens)
            for (int border : {6, 2, 10})
                tries.push_back({0, border});
        else if (step.action == STEP_ACTION::PageControl)
            tries = {{0, 6}};
        else
            tries = {{0, 0}, {0, 0}};
        for (const auto& [downs, border] : tries) {
            if (downs < 1 && step.action == STEP_ACTION::ContextCommand)
                continue;
            if (!m_run.Geometry(on))
                return false;
            m_run.Raise(on);
            const std::set<unsigned long> before = Shown();
            // A window that shows by growing out of its owner (a sheet folded to nothing) or by coming on
            // top of it was there before: its size or what the screen shows at its place changes.
            std::map<unsigned long, std::pair<int, int>> sizes;
            std::map<unsigned long, std::vector<unsigned>> screens;
            if (step.opens)
                for (const DesktopWindow& s : m_run.Windows(step.opens, true)) {
                    sizes[s.id] = {s.width, s.height};
                    screens[s.id] = m_run.Pixels(s.x, s.y, s.width, s.height);
                }
            if (step.action == STEP_ACTION::ContextCommand) {
                m_run.RightClick(on.x + at(step.x, on.width), on.y + at(step.y, on.height));
                DesktopWindow menu;
                if (!WaitTitled(before, "", menu, 4000))
                    continue;
                if (!ClickMenuItem(menu, downs)) {
                    CloseNewWindows(keep);
                    continue;
                }
            } else if (step.action == STEP_ACTION::TypeSymbol) {
                // The symbol the title starts with, typed in small letters: a capital is Shift and a letter,
                // which a montage takes as its trading key.
                std::string symbol = std::string(step.opens).substr(0, std::string(step.opens).find(' '));
                for (char& c : symbol)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                m_run.EnterText(on, at(step.x, on.width), at(step.y, on.height), symbol,
                                [&] { return m_run.WindowName(on).rfind(step.opens, 0) == 0; });
                m_run.WaitSettled(500, 5000);
                out = on;
                return m_run.WindowName(on).rfind(step.opens, 0) == 0 && m_run.Geometry(out);
            } else if (step.action == STEP_ACTION::DoubleClick) {
                const int x = on.x + at(step.x, on.width), y = on.y + at(step.y, on.height);
                m_run.Click(x, y);
                m_run.Click(x, y);
            } else {
                const std::optional<DialogTemplate> t = FindDialogTemplate(static_cast<UINT>(step.x));
                if (!t)
                    return false;
                EnsureUiApplication();
                const TemplateScale scale = TemplateScaleForFont(t->fontPoints, t->fontFace);
                // The page lies inside the sheet's margin, below its row of tabs, within the tabs' border.
                const RECT page = scale.ToPixels(RECT{7, 7 + 14, 7, 7 + 14});
                // The page spreads its template across the room it has.
                const RECT whole = scale.ToPixels(t->rect);
                const int room = on.width - 2 * (page.left + 2);
                const double across = room > 0 && whole.right > whole.left
                                          ? static_cast<double>(room) / static_cast<double>(whole.right - whole.left)
                                          : 1.0;
                for (const ControlTemplate& c : t->controls)
                    if (c.id == static_cast<unsigned>(step.y)) {
                        const RECT r = scale.ToPixels(c.rect);
                        m_run.ClickIn(on, page.left + 2 + static_cast<int>((r.left + r.right) / 2 * across),
                                      page.top + border + (r.top + r.bottom) / 2);
                    }
                if (!step.opens) {
                    m_run.WaitSettled(500, 5000);
                    out = on;
                    return m_run.Geometry(out);
                }
            }
            if (CDesktopRun::WaitUntil([&] {
                    for (const DesktopWindow& s : m_run.Windows(step.opens, true)) {
                        const auto was = sizes.find(s.id);
                        if (!before.count(s.id) || (was != sizes.end() && was->second != std::make_pair(s.width, s.height)) ||
                            (screens.count(s.id) && screens[s.id] != m_run.Pixels(s.x, s.y, s.width, s.height)))
                            return out = s, true;
                    }
                    return false;
                }, 8000)) {
                m_run.WaitSettled(500, 5000);
                keep.insert(out.id);
                CloseNewWindows(keep);
                return m_run.Geometry(out);
            }
            CloseNewWindows(keep);
        }
        return false;
    }

    // Follows the path from the opener (opened from its Windows menu item when it is not open); the
    // window of the last step. The opener and the windows on the way stay open.
    bool Reach(const KIND_PATH& path, DesktopWindow& opener, DesktopWindow& out)
    {
        if (!m_run.Geometry(opener)) {
            const std::vector<PROGRAM_MENU_ITEM>& menu = WindowsMenu();
            const auto item = std::find_if(menu.begin(), menu.end(),
                                           [&](const PROGRAM_MENU_ITEM& i) { return i.type == path.openerType; });
            if (item == menu.end() || !OpenItem(*item, opener))
                return false;
            m_run.Move(opener, 0, std::min(m_main.y + m_main.height + 10, 300));
            m_kept.insert(opener.id);
        }
        DesktopWindow on = opener;
        for (size_t i = 0; i < path.steps.size(); ++i) {
            DesktopWindow next;
            if (!TakeStep(path.steps[i], on, next)) {
                std::fprintf(stderr, "kind %d: step %zu (to \"%s\") did not take\n", path.type, i + 1,
                             path.steps[i].opens);
                m_run.SaveScreen("reach-" + std::to_string(path.type) + "-" + std::to_string(i + 1));
                return false;
            }
            if (i + 1 < path.steps.size())
                m_kept.insert(next.id);
            on = next;
        }
        out = on;
        return true;
    }

    std::set<unsigned long> m_kept;   // the main window and the windows set aside
    int m_token = 0;
    int m_refusals = 0;   // fields that refused what was typed with a box
    std::vector<std::string> m_stackingFaults;   // what NoteStacking found out of order
    std::vector<std::string> m_unwalked;         // commands and items the walk could not come to, and why
    std::set<unsigned long> m_putAway;           // the boxes PutAwayLate gave Escape
    int m_popupsShown = 0, m_topmostShown = 0;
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
    for (const KIND_OFF_THE_MENU& k : KindsOffTheMenu())
        EXPECT_TRUE(PathTo(k.type)) << "kind " << k.type << " is named as opened by " << k.openedBy
                                    << ", but the walk has no path to it";
    for (const KIND_PATH& p : KindPaths())
        EXPECT_TRUE(named.count(p.type)) << "the walk has a path to kind " << p.type << ", which is not named";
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
        ForgetNoise();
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
    EXPECT_TRUE(m_stackingFaults.empty()) << "windows context commands showed out of order:\n" << lines(m_stackingFaults);
    EXPECT_TRUE(m_unwalked.empty()) << "context commands the walk could not choose:\n" << lines(m_unwalked);
    std::printf("share %d: %zu items opened, %d fields typed into (%d refused it in a box), %d context commands "
                "chosen, showing %d pop-ups and %d topmost windows\n", GetParam(), opened.size(), typed, m_refusals,
                chosen, m_popupsShown, m_topmostShown);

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

// Each kind off the menu, reached by the trader's path from the window that opens it and walked as the
// menu's kinds are: its fields typed into, its context commands chosen, each reached again by the same
// path when a command closed it.
class KindWalkReachedLongDesktop : public KindWalkLongDesktop, public ::testing::WithParamInterface<int> {};

TEST_P(KindWalkReachedLongDesktop, ReachedByTheTradersPathTypesIntoEveryFieldAndChoosesEveryContextCommand)
{
    const KIND_PATH* path = PathTo(GetParam());
    ASSERT_TRUE(path) << "no path to kind " << GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_run.Geometry(m_main));
    m_kept = {m_main.id};
    CloseNewWindows(m_kept);

    DesktopWindow opener, w;
    ASSERT_TRUE(Reach(*path, opener, w)) << "kind " << path->type << " was not reached from kind " << path->openerType
                                         << " (\"" << path->steps.back().opens << "\" did not show)";
    // Clear of the opener, at the desktop's right.
    m_run.Move(w, std::max(0, 1590 - w.width), 300);
    const auto reopen = [&](DesktopWindow& again) {
        CloseStrayWindows(again);
        return Reach(*path, opener, again);
    };
    std::vector<std::string> fieldFaults, idle;
    int typed = 0, chosen = 0;
    TypeIntoEveryField(path->type, w, fieldFaults, typed);
    CloseStrayWindows(w);
    ForgetNoise();
    ClickEveryContextCommand(path->type, reopen, w, idle, chosen);
    CloseStrayWindows(w);
    ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended";
    auto lines = [](const std::vector<std::string>& v) {
        std::string out;
        for (const std::string& s : v)
            out += "  " + s + "\n";
        return out;
    };
    EXPECT_TRUE(fieldFaults.empty()) << "fields that did not hold what was typed:\n" << lines(fieldFaults);
    EXPECT_TRUE(idle.empty()) << "context commands that showed and did nothing:\n" << lines(idle);
    EXPECT_TRUE(m_stackingFaults.empty()) << "windows context commands showed out of order:\n" << lines(m_stackingFaults);
    EXPECT_TRUE(m_unwalked.empty()) << "context commands the walk could not choose:\n" << lines(m_unwalked);
    std::printf("kind %d: %d fields typed into (%d refused it in a box), %d context commands chosen, showing %d "
                "pop-ups and %d topmost windows\n", path->type, typed, m_refusals, chosen, m_popupsShown, m_topmostShown);
}

INSTANTIATE_TEST_SUITE_P(KindWalk, KindWalkReachedLongDesktop, ::testing::ValuesIn(PathTypes()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Kind" + std::to_string(info.param); });

}  // namespace

namespace {

// The order windows, each driven as a trader sends from it: a symbol, a size and a price typed with X keys
// into the fields its template names, then its send (a click or a key); the order the server then reads
// carries what was typed. A case that sends nothing fails.
class KindWalkSendLongDesktop : public KindWalkLongDesktop, public ::testing::WithParamInterface<int> {
protected:
    void SetUpServer() override
    {
        // Listed symbols go to ARCA as limit orders, so the price typed is the order's.
        m_run.AddProfileLines({"[Prymex Pro]Use Default Listed Feed=1", "[Prymex Pro]Default Listed Feed=8",
                               "[Prymex Pro]Default Listed Order=2", "[Prymex Pro]Use Default Duration=1",
                               "[Prymex Pro]Default Duration=99999"});
    }

    // The centre of a control of a template laid out at (left, top) of the window.
    // `pageWidth`: a page laid out across the room it has (the click sheet's pages spread their template
    // over the sheet's width), so a control's x is its share of the template's width; 0: at the template's.
    bool ControlAt(int templateId, unsigned id, int& x, int& y, int left = 0, int top = 0, int pageWidth = 0)
    {
        const std::optional<DialogTemplate> t = FindDialogTemplate(static_cast<UINT>(templateId));
        if (!t)
            return false;
        EnsureUiApplication();
        const TemplateScale scale = TemplateScaleForFont(t->fontPoints, t->fontFace);
        const RECT whole = scale.ToPixels(t->rect);
        const double across = pageWidth > 0 && whole.right > whole.left
                                  ? static_cast<double>(pageWidth) / static_cast<double>(whole.right - whole.left)
                                  : 1.0;
        for (const ControlTemplate& c : t->controls)
            if (c.id == id) {
                const RECT r = scale.ToPixels(c.rect);
                x = left + static_cast<int>((r.left + r.right) / 2 * across), y = top + (r.top + r.bottom) / 2;
                return true;
            }
        return false;
    }
    // Clicks into a field and types over what it holds; what it then holds, as copied out.
    std::string TypeInto(DesktopWindow& w, int templateId, unsigned id, const std::string& text, int left = 0,
                         int top = 0, int pageWidth = 0)
    {
        int x = 0, y = 0;
        if (!ControlAt(templateId, id, x, y, left, top, pageWidth))
            return "";
        m_run.Raise(w);
        m_run.ClickIn(w, x, y);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type(text);
        return Upper(CopiedText());
    }
    bool ClickControl(DesktopWindow& w, int templateId, unsigned id, int left = 0, int top = 0, int pageWidth = 0)
    {
        int x = 0, y = 0;
        if (!ControlAt(templateId, id, x, y, left, top, pageWidth))
            return false;
        m_run.Raise(w);
        m_run.ClickIn(w, x, y);
        return true;
    }
    bool OpenKind(int type, DesktopWindow& w)
    {
        for (const PROGRAM_MENU_ITEM& item : WindowsMenu())
            if (item.type == type && OpenItem(item, w)) {
                m_run.Move(w, 0, std::min(m_main.y + m_main.height + 10, 300));
                return true;
            }
        return false;
    }
    // The Level 2 window from its menu item, with a symbol typed into its symbol box.
    bool Level2On(const std::string& symbol, DesktopWindow& level2)
    {
        return OpenKind(129, level2) &&
               m_run.EnterText(level2, 40, 12, symbol,
                               [&] { return m_run.WindowName(level2).rfind(Upper(symbol) + " - ", 0) == 0; }) &&
               CDesktopRun::WaitUntil([&] { return Subscriptions(Upper(symbol)) > 0; });
    }

public:
    struct SEND_CASE {
        const char* name;
        // Opens the window, types the order and sends it; false (with why) when a step did not take.
        std::function<bool(KindWalkSendLongDesktop&, std::string&)> send;
        const char* symbol;
        int shares;
        float price;   // 0: the window prices the order itself
    };
    static const std::vector<SEND_CASE>& Cases();
};

const std::vector<KindWalkSendLongDesktop::SEND_CASE>& KindWalkSendLongDesktop::Cases()
{
    static const std::vector<SEND_CASE> cases = {
        {"Order Entry: Size and Limit Price typed, Submit clicked",
         [](KindWalkSendLongDesktop& f, std::string& why) {
             DesktopWindow w;
             if (!f.OpenKind(271, w))
                 return why = "no Order Entry window", false;
             if (!f.m_run.Retry("loading IBM", [&] {
                     f.TypeInto(w, 271, 1000, "ibm");
                     f.m_run.Keys("Return");
                 }, [&] { return f.Subscriptions("IBM") > 0; }))
                 return why = "the symbol did not load", false;
             f.m_run.WaitSettled(500, 5000);
             if (f.TypeInto(w, 271, 1056, "200") != "200")
                 return why = "Size does not hold 200", false;
             if (f.TypeInto(w, 271, 1055, "21.5") != "21.5")
                 return why = "Limit Price does not hold 21.5", false;
             return f.ClickControl(w, 271, 1054);
         },
         "IBM", 200, 21.5f},
        {"Single Order Entry: side, shares, ticker and limit typed, Send clicked",
         [](KindWalkSendLongDesktop& f, std::string& why) {
             DesktopWindow w;
             if (!f.OpenKind(210, w))
                 return why = "no Single Order Entry window", false;
             f.TypeInto(w, 210, 1332, "b");
             if (f.TypeInto(w, 210, 1056, "300") != "300")
                 return why = "Shares does not hold 300", false;
             f.TypeInto(w, 210, 1000, "msft");
             if (f.TypeInto(w, 210, 1333, "22.25") != "22.25")
                 return why = "Limit/M/G does not hold 22.25", false;
             return f.ClickControl(w, 210, 1);
         },
         "MSFT", 300, 22.25f},
        {"Level 2: a share count typed into its share field, Enter, then Shift+B",
         [](KindWalkSendLongDesktop& f, std::string& why) {
             DesktopWindow w;
             if (!f.Level2On("ibm", w))
                 return why = "the Level 2 window did not load IBM", false;
             f.m_run.WaitSettled(500, 5000);
             f.m_run.ClickIn(w, w.width * 6 / 10, 12);
             f.m_run.Type("400");
             f.m_run.Keys("Return");
             f.m_run.WaitSettled(500, 5000);
             f.m_run.Keys("shift+b");
             return true;
         },
         "IBM", 400, 0},
        {"the click sheet: Size and Price typed on its Click Entry page, Buy clicked",
         [](KindWalkSendLongDesktop& f, std::string& why) {
             DesktopWindow level2, sheet;
             if (!f.Level2On("ibm", level2))
                 return why = "the Level 2 window did not load IBM", false;
             if (!f.TakeStep({STEP_ACTION::ContextCommand, 200, 92, 19, "Click"}, level2, sheet))
                 return why = "the Level 2 window's Click Entry showed no click sheet", false;
             // The page lies inside the sheet's margin, below its tabs, within their border: its top is
             // where its Size field holds what is typed.
             const int left = DluX(7) + 2;
             const int width = sheet.width - 2 * left;
             for (int border : {6, 2, 10}) {
                 const int top = DluY(7 + 14) + border;
                 if (f.TypeInto(sheet, 219, 1056, "500", left, top, width) == "500") {
                     const std::string price = f.TypeInto(sheet, 219, 1055, "23.75", left, top, width);
                     if (price != "23.75")
                         return why = "Price holds \"" + price + "\" after 23.75 was typed", false;
                     return f.ClickControl(sheet, 219, 1118, left, top, width);
                 }
             }
             return why = "no Size field on the click sheet took 500", false;
         },
         "IBM", 500, 23.75f},
        {"Basket Order Entry: a symbol entered as a row, its Size typed, Submit All clicked",
         [](KindWalkSendLongDesktop& f, std::string& why) {
             DesktopWindow w;
             if (!f.OpenKind(280, w))
                 return why = "no Basket Order Entry window", false;
             if (!f.m_run.Retry("adding IBM", [&] {
                     f.TypeInto(w, 280, 1000, "ibm");
                     f.m_run.Keys("Return");
                 }, [&] { return f.Subscriptions("IBM") > 0; }))
                 return why = "the symbol made no row", false;
             f.m_run.WaitSettled(1000, 5000);
             // The size of the row just added.
             if (f.TypeInto(w, 280, 1056, "600") != "600")
                 return why = "Size does not hold 600", false;
             f.m_run.Keys("Tab");
             f.m_run.WaitSettled(500, 5000);
             return f.ClickControl(w, 280, 1057);
         },
         "IBM", 600, 0},
    };
    return cases;
}

TEST_P(KindWalkSendLongDesktop, WhatIsTypedIntoAnOrderWindowReachesTheServerOnItsSend)
{
    const SEND_CASE& c = Cases().at(static_cast<size_t>(GetParam()));
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_run.Geometry(m_main));
    m_kept = {m_main.id};
    CloseNewWindows(m_kept);
    const size_t before = Orders().size();
    std::string why;
    ASSERT_TRUE(c.send(*this, why)) << c.name << ": " << why;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() > before; }))
        << c.name << ": the send reached the server with no order";
    const CMsgOrder order = Orders().back();
    EXPECT_EQ(order.Symbol(), c.symbol) << c.name;
    EXPECT_EQ(order.quantity, c.shares) << c.name;
    EXPECT_EQ(order.side, 1) << c.name;
    if (c.price != 0) {
        EXPECT_FLOAT_EQ(order.price, c.price) << c.name;
    }
    EXPECT_EQ(Orders().size(), before + 1) << c.name << ": one send, one order";
}

// The fields a window opens folded away are typed into once the trader's click has unfolded them: every
// field of such a window's template is typed into, the folded ones too.
TEST_F(KindWalkLongDesktop, FoldedFieldsAreUnfoldedByAClickAndTypedInto)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_run.Geometry(m_main));
    m_kept = {m_main.id};
    CloseNewWindows(m_kept);
    for (const FOLDED_FIELDS& folded : kFolded) {
        SCOPED_TRACE(folded.panel);
        const auto item = std::find_if(WindowsMenu().begin(), WindowsMenu().end(),
                                       [&](const PROGRAM_MENU_ITEM& i) { return i.type == folded.type; });
        const KIND_PATH* path = PathTo(folded.type);
        DesktopWindow opener, w;
        if (item != WindowsMenu().end())
            ASSERT_TRUE(OpenItem(*item, w));
        else
            ASSERT_TRUE(path && Reach(*path, opener, w)) << "kind " << folded.type << " was not reached";
        m_run.Move(w, std::max(0, 1590 - w.width), 200);
        std::vector<std::string> faults;
        int typed = 0;
        const int before = m_token;
        TypeIntoEveryField(folded.type, w, faults, typed);
        EXPECT_TRUE(faults.empty()) << faults.front();
        // Every field was typed into: the folded ones were reached.
        const std::optional<DialogTemplate> t = FindDialogTemplate(static_cast<UINT>(folded.type));
        ASSERT_TRUE(t);
        int fields = 0;
        for (const ControlTemplate& c : t->controls)
            fields += c.kind == ControlKind::Edit && !(c.style & (WS_DISABLED | ES_READONLY)) && (c.style & WS_VISIBLE);
        EXPECT_EQ(m_token - before, fields) << "kind " << folded.type << ": fields typed into";
        CloseNewWindows(m_kept);
    }
}

// The settings sheet from the main window's Settings item: a number typed into the Trading page's Hunt
// Expiration Time, OK clicked; once the program has closed, the stored profile holds it.
TEST_F(KindWalkLongDesktop, ANumberTypedOnTheSettingsSheetIsInTheStoredProfileAfterOK)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(m_run.Geometry(m_main));
    m_kept = {m_main.id};
    CloseNewWindows(m_kept);
    DesktopWindow sheet;
    ASSERT_TRUE(desktopsteps::OpenSettingsSheet(m_run, m_main, sheet)) << "the Settings item opened no sheet";
    const std::optional<DialogTemplate> page = FindDialogTemplate(136);
    ASSERT_TRUE(page);
    EnsureUiApplication();
    const TemplateScale scale = TemplateScaleForFont(page->fontPoints, page->fontFace);
    RECT field{};
    for (const ControlTemplate& c : page->controls)
        if (c.id == 1596)
            field = scale.ToPixels(c.rect);
    ASSERT_GT(field.right, 0) << "the Trading page has no Expiration Time field";
    // The page lies inside the sheet's margin, below its tabs: its top is where the field holds what is typed.
    const int left = scale.ToPixels(RECT{7, 7, 7, 7}).left + 2;
    bool typed = false;
    for (int top : {20, 24, 28, 16, 32}) {
        const int y = scale.ToPixels(RECT{7, 7, 7, 7}).top + top;
        m_run.ClickIn(sheet, left + (field.left + field.right) / 2, y + (field.top + field.bottom) / 2);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("1234");
        if ((typed = CopiedText() == "1234"))
            break;
    }
    ASSERT_TRUE(typed) << "the Trading page's Expiration Time did not take 1234";
    // OK: left of Cancel and Apply along the sheet's bottom row.
    const RECT ok = scale.ToPixels(RECT{0, 0, 7 + 50 + 4 + 50 + 4 + 25, 7 + 7});
    m_run.ClickIn(sheet, sheet.width - ok.right, sheet.height - ok.bottom);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Shown().count(sheet.id); })) << "OK left the sheet up";
    ASSERT_TRUE(m_run.CloseProgram()) << "the close request did not end the program";
    EXPECT_NE(m_run.ProfileText().find("[Trading]Hunt Timeout=1234"), std::string::npos)
        << "the stored profile does not hold the Expiration Time typed";
}

INSTANTIATE_TEST_SUITE_P(KindWalk, KindWalkSendLongDesktop,
                         ::testing::Range(0, static_cast<int>(KindWalkSendLongDesktop::Cases().size())));

}  // namespace
