#include "tests/desktop/DesktopFixture.h"

#include "platform/ui/TemplateScale.h"
#include "platform/ui/UiThread.h"

#include "tests/session/AcceptedLogin.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

namespace {

// Below the tier's 120 s limit (tests/CMakeLists.txt) by the watchdog's 30 s for its evidence and a margin:
// a scenario that stopped moving ends with its evidence instead of being killed without any.
constexpr int kWatchdogSeconds = 80;
// The same below the long scenarios' 900 s limit.
constexpr int kLongWatchdogSeconds = 840;

}  // namespace

bool DesktopFixture::WindowManager() const
{
    const char* manager = std::getenv("CP_DESKTOP_WINDOW_MANAGER");
    return manager && *manager && std::string(manager) != "0";
}

void DesktopFixture::SetUp()
{
    const std::string missing = CDesktopRun::MissingTools(WindowManager());
    if (!missing.empty())
        GTEST_SKIP() << "desktop tier skipped: " << missing << " not installed (scripts/setup installs them)";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_watchdog.Start(std::string(test->test_suite_name()) + "." + test->name(),
                     LongScenario() ? kLongWatchdogSeconds : kWatchdogSeconds);
    if (BareServer())
        m_run.UseBareServer();
    if (WindowManager())
        m_run.UseWindowManager();
    ASSERT_TRUE(m_run.Start()) << m_run.Error();
    SetUpServer();
}

void DesktopFixture::TearDown()
{
    if (HasFailure() && !m_run.Folder().empty()) {
        m_run.SaveScreen("failure");
        std::cerr << "windows shown:";
        for (const DesktopWindow& w : m_run.Windows("", true))
            std::cerr << " [" << w.id << " \"" << m_run.WindowName(w) << "\" " << w.x << "," << w.y << " " << w.width
                      << "x" << w.height << "]";
        std::cerr << "\nthe last step: " << m_run.Step()
                  << (m_run.WindowManager() ? " (under the window manager)" : " (bare display)") << "\n";
        std::cerr << "program log:\n" << m_run.LogText().substr(0, 20000) << "\n"
                  << "(CP_DESKTOP_KEEP=1 keeps " << m_run.Folder() << " with the profile, logs and failure.ppm)\n";
    }
    // Every key the display gave a window of the program acted in that window, unless it was typed ahead
    // of a move of the keyboard the program made (a box coming up, a window it opened): the program's key
    // trace names, for each key, the window holding the display's focus as it was typed and the window the
    // key went to.
    if (!m_run.Folder().empty())
        if (const std::string wrong = KeysActedElsewhere(m_run.ProgramOutput()); !wrong.empty())
            ADD_FAILURE() << "keys acted in another window than the one the display showed holding the keyboard:\n"
                          << wrong;
    // Here, while the watchdog still watches and before a scenario's own members (the scripts whose
    // handlers the server thread runs) are destroyed: a frame arriving after them ran freed memory.
    m_run.End();
    // A sanitizer build's reports in the program fail the scenario: nothing else reads the program's output.
    if (!m_run.SanitizerReports().empty())
        ADD_FAILURE() << "the program's sanitizer reports:\n" << m_run.SanitizerReports().substr(0, 60000);
}

std::string DesktopFixture::KeysActedElsewhere(const std::string& programOutput)
{
    static const std::string kTag = "key-trace: typed in ";
    std::string wrong;
    std::istringstream lines(programOutput);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(kTag);
        if (at == std::string::npos)
            continue;
        unsigned long long typed = 0, acts = 0;
        char rest[32] = {};
        if (std::sscanf(line.c_str() + at + kTag.size(), "0x%llx, acts in 0x%llx%31s", &typed, &acts, rest) < 2)
            continue;
        if (typed != acts && std::string(rest) != "ahead")
            wrong += "  " + line.substr(at) + "\n";
    }
    return wrong;
}

void DesktopFixture::OpenLevel2OnIbm(DesktopWindow& level2)
{
    m_run.AddProfileLines({"[Trading]Order Confirms=0", "[Window settings\\Window 01]Window ID=129",
                           "[Window settings\\Window 01]Window rectangle=520,1150,1550,40"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(WindowAt(1150, 40, level2)) << "no Level 2 window";
    ASSERT_TRUE(m_run.EnterText(level2, 40, 12, "ibm", [&] {
        return m_run.WindowName(level2).rfind("IBM - ", 0) == 0;
    })) << "the Level 2 window took no symbol: " << m_run.WindowName(level2);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("IBM") > 0; }));
    m_run.WaitSettled(500, 5000);
}

void DesktopFixture::OpenStopBoxByKey(DesktopWindow& box)
{
    const std::set<unsigned long> before = Shown();
    ASSERT_TRUE(m_run.Retry("the stop box by Shift+N", [&] { m_run.Keys("shift+n"); },
                            [&] { return WaitNewWindow(before, box); }))
        << "Shift+N opened no stop box";
    m_run.WaitPainted(box);
}

void DesktopFixture::AcceptLogins(const char* accounts)
{
    const std::string names = accounts ? accounts : "";
    const bool named = accounts != nullptr;
    m_run.Server().On(M_LOGIN, [names, named](CLoopbackServer& s, int connection, const CMessage& message) {
        CMsgLogin reply = AcceptedLogin(message);
        if (named)
            SetField(reply.accounts, names.c_str());
        s.SendTo(connection, &reply, sizeof(reply));
    });
}

void DesktopFixture::StartAndLogIn()
{
    ASSERT_TRUE(m_run.StartAndLogIn(m_main)) << m_run.Error();
}

std::set<unsigned long> DesktopFixture::Shown()
{
    std::set<unsigned long> ids;
    for (const DesktopWindow& w : m_run.Windows("", true))
        ids.insert(w.id);
    return ids;
}

// The largest is taken once the windows have settled: a window can come with others that show moments
// later (the trader view's sheet of pages shows before the view itself), and the first one seen on a
// loaded machine would be the wrong one.
bool DesktopFixture::WaitNewWindow(const std::set<unsigned long>& before, DesktopWindow& out)
{
    auto largest = [&] {
        bool found = false;
        for (const DesktopWindow& w : m_run.Windows("", true))
            if (!before.count(w.id) && (!found || w.width * w.height > out.width * out.height))
                out = w, found = true;
        return found;
    };
    if (!m_run.Await("a new window", largest))
        return false;
    m_run.WaitSettled(500);
    return largest();
}

// A negative index counts from the menu's end (-1 its last item). The keys that walk the menu go once it shows and has painted, and the menu is gone again before this
// returns: a test looking for the window the item opens would otherwise find the menu. A window opened
// just before can take the focus back from the main window late, and Alt+W with it: the menu is asked for
// again then; a menu still open after its keys lost some of them and is walked again. The main window is
// raised first: a window that opened late can lie over the spot clicked.
void DesktopFixture::OpenFromWindowsMenu(int index)
{
    std::string keys;
    for (int i = 0; i < index; ++i)
        keys += " Down";
    for (int i = 0; i < -index; ++i)
        keys += " Up";  // from the end: the walk wraps round to the last item
    for (int walk = 0; walk < 2; ++walk) {
        unsigned long menu = 0;
        for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
            m_run.Raise(m_main);
            m_run.ClickIn(m_main, 8, m_main.height - 30);  // focus the main window on a blank spot
            const std::set<unsigned long> before = Shown();
            m_run.Keys("alt+w");
            DesktopWindow shown;
            m_run.Await("the Windows menu after Alt+W", [&] {
                for (const DesktopWindow& w : m_run.Windows("", true))
                    if (!before.count(w.id))
                        shown = w, menu = w.id;
                return menu != 0;
            }, 8000);  // a starved program shows its menu late; asking again too soon would close it
            if (menu)
                m_run.WaitPainted(shown);
        }
        if (!menu) {
            std::cerr << "desktop fixture: Alt+W showed no Windows menu" << std::endl;
            return;
        }
        m_run.Keys(keys + " Return");
        if (CDesktopRun::WaitUntil([&] { return !Shown().count(menu); }, 10000))
            return;
        std::cerr << "desktop fixture: the Windows menu stayed open after its keys; walked again" << std::endl;
        m_run.Keys("Escape");
        CDesktopRun::WaitUntil([&] { return !Shown().count(menu); }, 5000);
    }
}

std::vector<std::pair<int, int>> DesktopFixture::MenuBarTitles()
{
    const int height = 16, top = m_main.y + 3, width = std::min(m_main.width, 400);
    const std::vector<unsigned> pixels = m_run.Pixels(m_main.x, top, width, height);
    std::vector<std::pair<int, int>> words;
    if (pixels.size() != static_cast<size_t>(width) * height)
        return words;
    std::map<unsigned, int> counts;
    for (unsigned p : pixels)
        ++counts[p];
    const unsigned back =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    auto far = [&](unsigned p) {
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((back >> shift) & 0xFF));
        return d > 200;
    };
    int blank = 1000;
    for (int x = 0; x < width; ++x) {
        bool ink = false;
        for (int y = 0; y < height && !ink; ++y)
            ink = far(pixels[static_cast<size_t>(y) * width + x]);
        if (ink) {
            if (blank >= 6)
                words.push_back({x, x});
            words.back().second = x;
            blank = 0;
        } else {
            ++blank;
        }
    }
    return words;
}

bool DesktopFixture::ClickMenuBarTitle(size_t n, DesktopWindow& menu)
{
    const std::vector<std::pair<int, int>> titles = MenuBarTitles();
    if (titles.size() <= n)
        return false;
    const std::set<unsigned long> before = Shown();
    m_run.Click(m_main.x + (titles[n].first + titles[n].second) / 2, m_main.y + 10);
    return m_run.Await("the menu of the menu bar's title " + std::to_string(n), [&] {
        for (const DesktopWindow& w : m_run.Windows("", true))
            if (!before.count(w.id)) {
                menu = w;
                return true;
            }
        return false;
    }, 8000);
}

// Each Down is waited for until the menu has painted its move, so a key a starved program took late is
// not counted twice nor lost; the row is where the menu differs from how it showed with none lit.
namespace {
// What `look` shows once two looks `pauseMs` apart are the same, or when `ms` have passed.
std::vector<unsigned> SteadyLook(const std::function<std::vector<unsigned>()>& look, int pauseMs, int ms)
{
    std::vector<unsigned> last = look();
    CDesktopRun::WaitUntil([&] {
        if (pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        std::vector<unsigned> now = look();
        const bool same = now == last;
        last = std::move(now);
        return same;
    }, ms);
    return last;
}
}  // namespace

std::vector<unsigned> DesktopFixture::UnlitMenu(const DesktopWindow& menu)
{
    DesktopWindow m = menu;
    if (!m_run.Geometry(m) || !m_run.WaitPainted(m))
        return {};
    // The pointer off the menu: a row under it is lit by the pointer, not by the keys.
    m_run.MovePointer(1599, 999);
    auto snapshot = [&] { return m_run.Pixels(m.x, m.y, m.width, m.height); };
    // The same look a tenth of a second apart (two looks taken at once can both catch a menu still
    // painting, and its late rows then read as the lit one).
    return SteadyLook(snapshot, 100, 3000);
}

std::vector<DesktopFixture::MenuRow> DesktopFixture::MenuRows(const DesktopWindow& menu, int most, bool toTheFirst,
                                                              std::vector<unsigned>* look)
{
    std::vector<MenuRow> rows;
    const std::vector<unsigned> unlit = UnlitMenu(menu);
    DesktopWindow m = menu;
    if (unlit.empty() || !m_run.Geometry(m))
        return rows;
    if (look)
        *look = unlit;
    auto snapshot = [&] { return m_run.Pixels(m.x, m.y, m.width, m.height); };
    auto settled = [&] { return SteadyLook(snapshot, 0, 2000); };
    std::vector<unsigned> now = unlit;
    while (static_cast<int>(rows.size()) < most) {
        const std::vector<unsigned> before = now;
        m_run.Keys("Down");
        if (!CDesktopRun::WaitUntil([&] { return snapshot() != before; }, 4000))
            break;   // a menu of one row: the key lights it again
        now = settled();
        int top = m.height, bottom = -1, left = m.width, right = -1;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x);
                if (at < now.size() && at < unlit.size() && now[at] != unlit[at]) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
            }
        if (bottom < 0 || (toTheFirst && !rows.empty() && top == rows.front().top))
            break;   // nothing lit, or the keys came round to the first row
        rows.push_back(MenuRow{(left + right) / 2, (top + bottom) / 2, top});
    }
    return rows;
}

bool DesktopFixture::ClickMenuItem(const DesktopWindow& menu, int downs)
{
    const std::vector<MenuRow> rows = MenuRows(menu, downs, false);
    DesktopWindow m = menu;
    if (downs < 1 || static_cast<int>(rows.size()) < downs || !m_run.Geometry(m))
        return false;
    m_run.Click(m.x + rows.back().x, m.y + rows.back().y);
    return true;
}

bool DesktopFixture::OpenFromWindowsMenuByClicks(int position)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        DesktopWindow menu;
        if (!ClickMenuBarTitle(1, menu))
            continue;
        if (ClickMenuItem(menu, position + 1) &&
            CDesktopRun::WaitUntil([&] { return !Shown().count(menu.id); }, 10000))
            return true;
        m_run.Keys("Escape");
        CDesktopRun::WaitUntil([&] { return !Shown().count(menu.id); }, 5000);
    }
    return false;
}

void DesktopFixture::PutAwayLateBoxes(const std::set<unsigned long>& home, bool popUpsOfHome,
                                      std::set<unsigned long>* seen)
{
    for (const DesktopWindow& late : m_run.Windows("", true)) {
        if (home.count(late.id) || (seen && !seen->insert(late.id).second))
            continue;
        const std::vector<std::string> states = m_run.WindowStates(late);
        const bool modal = std::find(states.begin(), states.end(), "_NET_WM_STATE_MODAL") != states.end();
        if (!modal && !(popUpsOfHome && home.count(m_run.TransientFor(late))))
            continue;
        std::printf("put away late: \"%s\"\n", m_run.WindowName(late).c_str());
        m_run.FocusWindow(late);
        m_run.Keys("Escape");
        CDesktopRun::WaitUntil([&] { return !Shown().count(late.id); }, 5000);
    }
    CloseNewWindows(home);
}

void DesktopFixture::CloseNewWindows(const std::set<unsigned long>& known)
{
    std::set<unsigned long> kept = known;
    auto extra = [&] {
        std::vector<DesktopWindow> out;
        for (const DesktopWindow& w : m_run.Windows("", true))
            if (!kept.count(w.id))
                out.push_back(w);
        return out;
    };
    for (int round = 0; round < 3 && !extra().empty(); ++round) {
        for (const DesktopWindow& w : extra())
            m_run.CloseWindow(w);
        if (CDesktopRun::WaitUntil([&] { return extra().empty(); }, 3000))
            return;
        // A pop-up of a window kept that refuses the request without taking the keyboard (a sheet that
        // lives as long as its owner keeps it) goes with its owner: neither more requests nor an Escape,
        // which the window with the keyboard would have, take it. A box holds the keyboard: it gets them.
        const unsigned long focus = m_run.Focus();
        for (const DesktopWindow& w : extra())
            if (w.id != focus && known.count(m_run.TransientFor(w)))
                kept.insert(w.id);
        if (extra().empty())
            return;
        m_run.Keys("Escape");
        CDesktopRun::WaitUntil([&] { return extra().empty(); }, 2000);
    }
}

void DesktopFixture::ContextCommand(const DesktopWindow& window, int x, int y, int n)
{
    m_run.ClickIn(window, x, y);
    const size_t before = m_run.Windows("", true).size();
    m_run.RightClick(window.x + x, window.y + y);
    std::string keys;
    for (int i = 0; i < n; ++i)
        keys += (i ? " " : "") + std::string("Down");
    // The menu takes the keys once it shows (a new top-level window).
    CDesktopRun::WaitUntil([&] { return m_run.Windows("", true).size() > before; }, 5000);
    m_run.Keys(keys + " Return");
}

std::string DesktopFixture::CopiedText(int ms)
{
    m_run.Keys("ctrl+a ctrl+c");
    return m_run.ClipboardText(ms);
}

namespace {
RECT TemplatePixels(const RECT& dlu)
{
    EnsureUiApplication();  // the faces are measured as the program measures them
    return TemplateScaleForFont(8, "MS Sans Serif").ToPixels(dlu);
}
}  // namespace

int DesktopFixture::DluX(int dlu) { return TemplatePixels(RECT{dlu, 0, dlu, 0}).left; }
int DesktopFixture::DluY(int dlu) { return TemplatePixels(RECT{0, dlu, 0, dlu}).top; }

bool DesktopFixture::HasColour(int x, int y, int width, int height, unsigned colour)
{
    for (unsigned p : m_run.Pixels(x, y, width, height))
        if (p == colour)
            return true;
    return false;
}

bool DesktopFixture::WindowAt(int x, int y, DesktopWindow& out)
{
    return m_run.Await("a window at " + std::to_string(x) + "," + std::to_string(y), [&] {
        for (DesktopWindow w : m_run.Windows("", true)) {
            // Under a manager the stored place is the frame's (the program places its windows so), or the
            // window's own where its frame has no border or title bar.
            DesktopWindow frame{m_run.Frame(w), 0, 0, 0, 0};
            const bool framed = m_run.WindowManager() && frame.id && m_run.Geometry(frame);
            if (m_run.Geometry(w) && ((w.x == x && w.y == y) || (framed && frame.x == x && frame.y == y)))
                return out = w, true;
        }
        return false;
    });
}

size_t DesktopFixture::Subscriptions(const std::string& symbol, const std::function<bool(const CMsgSubscribe&)>& match)
{
    return Received<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE, [&](const CMsgSubscribe& s) {
               return s.subscribe == 1 && s.Symbol() == symbol && match(s);
           }).size();
}

std::vector<CMsgOrder> DesktopFixture::Orders(const std::function<bool(const CMsgOrder&)>& match)
{
    return Received<CMsgOrder>(CONNECTION_ORDER, M_ORDER, match);
}

CMsgOrder DesktopFixture::WorkingLimitBuy(int32_t serverId, const char* symbol, float price, const char* account)
{
    CMsgOrder order;
    order.userId = 77;
    order.serverId = serverId;
    order.clientOrderId = 31;
    order.SetSymbol(symbol);
    order.side = 1;
    order.quantity = 100;
    order.displaySize = 100;
    order.price = price;
    order.orderType = 2;
    order.status = 1;
    order.timeInForce = 99999;
    SetField(order.account, account);
    return order;
}
