// Typing into other programs' X11 windows and reading them, against a private Xvfb: the other program
// is this test binary started again as a plain Xlib window ("Chart - IBM") that reports its keys and
// focus changes on a pipe.

#include "platform/ui/desktop/CX11Desktop.h"
#include "platform/ui/desktop/OutsideKeys.h"
#include "windows/level2/desktop/CX11WindowSource.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include "tests/platform/ui/desktop/OutsideWindowProcess.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using outsidetest::OutsideWindow;
using outsidetest::SetPid;

// Checks the desktop key functions against a real X server, private to each test. The fixture
// starts the server, points DISPLAY at it, opens a connection with a window of its own, then
// launches a second process whose window reports every key and focus change. The order matters,
// because both the connection and the child process find the server through DISPLAY. The tests put
// the focus on the fixture's window, type into the other one, and compare the keys reported there
// and where the focus ended up.
class Xvfb {
public:
    Xvfb()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            // With -displayfd the server picks a free display number itself and writes it to this
            // descriptor with a newline, so parallel runs do not collide.
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24",
                     static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until && ::poll(&p, 1, 200) >= 0) {
            char c = 0;
            if ((p.revents & (POLLIN | POLLHUP)) == 0)
                continue;
            // One byte at a time until the newline. End of file ends the loop too, and with no
            // digits read the name stays empty, which SetUp turns into a skip.
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty())
            m_name = ":" + number;
    }
    ~Xvfb()
    {
        // The pid is still -1 when the pipe or the fork failed, and kill with -1 would signal
        // every process the user may signal.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

TEST(OutsideKeyTable, CharactersMapToTheirUsLayoutKeys)
{
    // The expected keysym is that of the unshifted key, with shift given separately: '$' is the 4
    // key plus shift. Keysym 0 means the character has no key, as for tab and NUL.
    const struct {
        char c;
        unsigned long keysym;
        bool shift;
    } cases[] = {
        {'a', XK_a, false}, {'A', XK_a, true}, {'z', XK_z, false}, {'Z', XK_z, true}, {'0', XK_0, false},
        {'4', XK_4, false}, {'$', XK_4, true}, {'/', XK_slash, false}, {'?', XK_slash, true},
        {'.', XK_period, false}, {' ', XK_space, false}, {'_', XK_minus, true}, {'\t', 0, false}, {'\0', 0, false},
    };
    for (const auto& c : cases) {
        const OutsideKey k = KeyForCharacter(c.c);
        EXPECT_EQ(k.keysym, c.keysym) << int(c.c);
        EXPECT_EQ(k.shift, c.shift) << int(c.c);
    }
}

class OutsideKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::system("command -v Xvfb >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no Xvfb";
        m_xvfb = std::make_unique<Xvfb>();
        if (m_xvfb->Name().empty())
            GTEST_SKIP() << "Xvfb did not start";
        ::setenv("DISPLAY", m_xvfb->Name().c_str(), 1);
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        // A window of this process holds the focus before each send.
        m_own = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 400, 300, 100, 100, 0, 0, 0);
        SetPid(m_display, m_own, ::getpid());
        XMapWindow(m_display, m_own);
        XSync(m_display, False);
        // XSetInputFocus on a window that is not viewable raises BadMatch, and Xlib's default
        // error handler ends the process, so the mapping has to be complete first.
        WaitViewable(m_own);
        m_outside = std::make_unique<OutsideWindow>();
        ASSERT_NE(m_outside->Window(), 0u) << "the outside window did not start";
    }
    // Runs after a skipped or failed SetUp as well, hence the null check. Clients go before the
    // server: closing a connection whose server has gone is a fatal Xlib I/O error.
    void TearDown() override
    {
        m_outside.reset();
        if (m_display)
            XCloseDisplay(m_display);
        m_xvfb.reset();
    }
    void WaitViewable(Window w)
    {
        // Up to 200 tries of 10 ms, about two seconds; it returns without failing when the time
        // runs out.
        for (int i = 0; i < 200; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(m_display, w, &a) && a.map_state == IsViewable)
                return;
            ::usleep(10000);
        }
    }
    Window Focus()
    {
        Window focus = 0;
        int revert = 0;
        // This call waits for the server's reply, so focus requests sent earlier on this
        // connection have already taken effect.
        XGetInputFocus(m_display, &focus, &revert);
        return focus;
    }
    void FocusOwn()
    {
        XSetInputFocus(m_display, m_own, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

    std::unique_ptr<Xvfb> m_xvfb;
    Display* m_display = nullptr;
    Window m_own = 0;
    std::unique_ptr<OutsideWindow> m_outside;
};

TEST_F(OutsideKeysTest, TheDesktopReadsTheOtherProgramsWindow)
{
    CX11Desktop desktop;
    ASSERT_TRUE(desktop.IsOpen());
    const std::uintptr_t w = m_outside->Window();
    // The point lies inside the outside window, which starts at (100, 100) and is 200 by 120.
    EXPECT_EQ(desktop.WindowAt(200, 160), w);
    EXPECT_EQ(desktop.WindowAt(5, 5), 0u) << "the bare root";
    EXPECT_TRUE(desktop.IsWindow(w));
    // A top-level window's X parent is the root, which is reported here as 0, meaning no parent.
    EXPECT_EQ(desktop.Parent(w), 0u);
    EXPECT_EQ(desktop.Title(w), "Chart - IBM");
    EXPECT_EQ(desktop.ClassName(w), "ChartBook");
    EXPECT_EQ(desktop.ProcessId(w), static_cast<long>(m_outside->Pid()));
    EXPECT_FALSE(desktop.IsOwn(w));
    EXPECT_TRUE(desktop.IsOwn(m_own));
    EXPECT_FALSE(desktop.IsWindow(0x3FFFFFF)) << "no such window";
    m_outside->Stop();
    // Stop has already reaped the process, but the server destroys its window only once it notices
    // the closed connection, so the check is repeated for about two seconds.
    EXPECT_TRUE([&] {
        for (int i = 0; i < 200; ++i, ::usleep(10000))
            if (!desktop.IsWindow(w))
                return true;
        return false;
    }()) << "a closed window reads as gone";
}

TEST_F(OutsideKeysTest, SendTypesPlainKeysAndGivesTheFocusBack)
{
    FocusOwn();
    ASSERT_TRUE(SendKeysToWindow(m_outside->Window(), "MSFT"));
    // Letters arrive in lower case because they are typed without shift, and Return follows the
    // text.
    EXPECT_EQ(m_outside->Keys(), (std::vector<std::string>{"m", "s", "f", "t", "Return"}));
    EXPECT_EQ(Focus(), m_own);
    // Empty text still types Return alone. The Keys call above read up to the previous Return, so
    // this one sees only the new key.
    ASSERT_TRUE(SendKeysToWindow(m_outside->Window(), ""));
    EXPECT_EQ(m_outside->Keys(), std::vector<std::string>{"Return"});
    EXPECT_FALSE(SendKeysToWindow(0, "MSFT"));
}

TEST_F(OutsideKeysTest, PostSendsTheCharactersThemselvesAndLeavesTheFocus)
{
    FocusOwn();
    ASSERT_TRUE(PostKeysToWindow(m_outside->Window(), "MSFT"));
    // Capitals arrive as capitals here, unlike the lower-case letters that SendKeysToWindow
    // produces for the same text.
    EXPECT_EQ(m_outside->Keys(), (std::vector<std::string>{"M", "S", "F", "T", "Return"}));
    EXPECT_EQ(Focus(), m_own);
}

TEST_F(OutsideKeysTest, AGoneOrUnfocusableWindowGetsNothing)
{
    // Unmapped: it exists but cannot hold the focus; nothing is typed, the focus stays.
    const Window hidden = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 50, 50, 0, 0, 0);
    // Makes sure the server has created the window before the send, so the refusal is for an
    // unmapped window and not an unknown id.
    XSync(m_display, False);
    FocusOwn();
    EXPECT_FALSE(SendKeysToWindow(hidden, "MSFT"));
    EXPECT_EQ(Focus(), m_own);
    const std::uintptr_t gone = m_outside->Window();
    m_outside->Stop();
    // Waits until the server has dropped the window; the sends below are meant to meet an id that
    // no longer exists.
    for (int i = 0; i < 200 && CX11Desktop().IsWindow(gone); ++i)
        ::usleep(10000);
    EXPECT_FALSE(SendKeysToWindow(gone, "MSFT"));
    EXPECT_FALSE(PostKeysToWindow(gone, "MSFT"));
}

TEST_F(OutsideKeysTest, TheLevel2LinkTypesIntoTheOtherProgramsChart)
{
    CX11WindowSource source;
    ASSERT_TRUE(source.IsOpen());
    const OUTSIDE_WINDOW w = source.WindowAt(200, 160);
    ASSERT_EQ(w, m_outside->Window());
    EXPECT_TRUE(IsLinkableChartWindow(source, w, 0));
    // The list mixes the outside chart with this process's own window, to show that the send edits
    // the caller's list.
    std::vector<OUTSIDE_WINDOW> charts{w, static_cast<OUTSIDE_WINDOW>(m_own)}, edits;
    FocusOwn();
    SendToLinkedWindows(source, charts, edits, "DELL");
    EXPECT_EQ(m_outside->Keys(), (std::vector<std::string>{"d", "e", "l", "l", "Return"}));
    EXPECT_EQ(charts, std::vector<OUTSIDE_WINDOW>{w}) << "the program's own window is dropped";
}

}  // namespace
