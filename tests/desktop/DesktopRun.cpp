#include "tests/desktop/DesktopRun.h"

#include "protocol/MessageTypes.h"

#include <gtest/gtest.h>  // before Xlib, whose macros (None, Bool) clash with it

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
            const std::string& output, int keepFd = -1)
{
    // Everything the child needs is made before the fork: the test program has threads (the watchdog), and a
    // child that allocates after fork can hang on a lock another thread held at that moment (seen under the
    // address checker as an Xvfb that never came up). The child only makes system calls.
    std::vector<char*> args, envs;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envs.push_back(const_cast<char*>(e.c_str()));
    envs.push_back(nullptr);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = ::fork();
    if (pid != 0) {
        if (out >= 0)
            ::close(out);
        return pid;
    }
    // The child: its own process group, so that everything it starts is stopped with it.
    ::setpgid(0, 0);
    if (!dir.empty() && ::chdir(dir.c_str()) != 0)
        ::_exit(126);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            ::close(fd);
    ::execve(args[0], args.data(), envs.data());
    ::_exit(127);
}

// A window may go between finding it and asking about it: such errors are answers, not reasons to end
// the test program (Xlib's default).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A window's caption as xdotool reads it (WM_NAME; a window without one has the empty caption).
std::string Caption(Display* display, Window window)
{
    std::string name;
    XTextProperty property{};
    if (!XGetWMName(display, window, &property) || !property.value)
        return name;
    char** list = nullptr;
    int count = 0;
    if (property.nitems > 0 && Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list &&
        count > 0)
        name = list[0];
    if (list)
        XFreeStringList(list);
    XFree(property.value);
    return name;
}

// The RGB colours of a rectangle of the root window, row by row (0x00RRGGBB).
std::vector<unsigned> RootPixels(Display* display, int x, int y, int width, int height)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::vector<unsigned> out;
    if (!image)
        return out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            out.push_back(static_cast<unsigned>(XGetPixel(image, col, row) & 0xFFFFFF));
    XDestroyImage(image);
    return out;
}

void WriteScreen(Display* display, const std::string& path)
{
    if (!display)
        return;   // no X server came up: nothing to picture
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const std::vector<unsigned> pixels = RootPixels(display, 0, 0, width, height);
    if (pixels.empty())
        return;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (unsigned p : pixels)
        out << static_cast<char>((p >> 16) & 0xFF) << static_cast<char>((p >> 8) & 0xFF) << static_cast<char>(p & 0xFF);
}

// How long a running program may take to answer a settle question before the test fails: far beyond a
// starved machine's pauses, far below the watchdog's limit.
constexpr int kSettleAnswerMs = 20000;

// An answer to a settle question comes within milliseconds: it is looked for often, as each step waits for
// two of them.
bool AnswerCame(const std::function<bool()>& pred, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (int look = 0; !pred(); ++look) {
        if (std::chrono::steady_clock::now() >= until)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(look < 100 ? 1 : 10));
    }
    return true;
}

// Keys pressed one after another need distinct times: the program takes a release and a press of one
// key in the same millisecond for the key repeating.
// The pause after each key event: a hand's pace, or a macro's (SetKeyPause).
int g_keyPauseMs = 8;
void KeyPause()
{
    if (g_keyPauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(g_keyPauseMs));
}

}  // namespace

// The manager's configuration: no key bindings (every key reaches the program, as the tests type them),
// the mouse bindings of a usual desktop (a press focuses and raises, the title bar moves, its buttons
// minimize and close), one desktop, no animation, and a title bar of label, minimize and close, which
// MinimizeByTitleBar reads.
const char* const kManagerConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse><focusLast>yes</focusLast>
    <underMouse>no</underMouse><raiseOnFocus>no</raiseOnFocus></focus>
  <placement><policy>Smart</policy><center>yes</center><monitor>Primary</monitor><primaryMonitor>1</primaryMonitor></placement>
  <theme><name>Clearlooks</name><titleLayout>LIC</titleLayout><keepBorder>yes</keepBorder>
    <animateIconify>no</animateIconify></theme>
  <desktops><number>1</number><firstdesk>1</firstdesk><popupTime>0</popupTime></desktops>
  <resize><drawContents>yes</drawContents><popupShow>Never</popupShow></resize>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard></keyboard>
  <mouse>
    <dragThreshold>1</dragThreshold><doubleClickTime>500</doubleClickTime><screenEdgeWarpTime>0</screenEdgeWarpTime>
    <context name="Frame"></context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/><action name="Unshade"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Top Left Right Bottom TLCorner TRCorner BLCorner BRCorner">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Resize"/></mousebind>
    </context>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Icon Iconify Close Maximize AllDesktops Shade">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Iconify"><mousebind button="Left" action="Click"><action name="Iconify"/></mousebind></context>
    <context name="Close"><mousebind button="Left" action="Click"><action name="Close"/></mousebind></context>
    <context name="Root"></context>
  </mouse>
  <menu><hideDelay>0</hideDelay><showIcons>no</showIcons></menu>
  <applications></applications>
</openbox_config>
)";

std::string CDesktopRun::MissingTools(bool manager)
{
    std::string missing;
    for (const char* tool : {"Xvfb", "xdotool", "openbox"})
        if ((manager || std::string(tool) != "openbox") && !OnPath(tool))
            missing += std::string(missing.empty() ? "" : ", ") + tool;
    return missing;
}

CDesktopRun::CDesktopRun() = default;

CDesktopRun::~CDesktopRun()
{
    End();
    if (!m_folder.empty() && !std::getenv("CP_DESKTOP_KEEP")) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

void CDesktopRun::End()
{
    SetStep("ending the run");
    Stop(m_app);
    KeepSanitizerReports();
    Stop(m_manager);
    if (m_x)
        XCloseDisplay(static_cast<Display*>(m_x));
    m_x = nullptr;
    Stop(m_xvfb);
    if (m_demo)
        m_demo->Stop();
    m_server.Stop();
}

namespace {

// The window a manager names in a root property (_NET_SUPPORTING_WM_CHECK, _NET_ACTIVE_WINDOW), 0 when none.
Window RootWindowProperty(Display* display, Window of, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window out = 0;
    if (XGetWindowProperty(display, of, XInternAtom(display, name, False), 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
        out = reinterpret_cast<Window*>(data)[0];
    if (data)
        XFree(data);
    return out;
}

bool HasProperty(Display* display, Window window, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(display, window, XInternAtom(display, name, True), 0, 0, False,
                                        AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
                     type != None;
    if (data)
        XFree(data);
    return has;
}

// A window the program made and mapped: a client of a manager carries WM_STATE, set by the manager; a menu
// or a drop-down list is override-redirect and lies on the root.
bool ProgramWindow(Display* display, Window window)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a))
        return false;
    return a.override_redirect || HasProperty(display, window, "WM_STATE");
}

Window ParentOf(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return parent;
}

// The child of the root that holds the window (its frame under a manager, the window itself on a bare display).
Window TopOf(Display* display, Window window)
{
    const Window root = DefaultRootWindow(display);
    for (int depth = 0; window && depth < 32; ++depth) {
        const Window parent = ParentOf(display, window);
        if (parent == root)
            return window;
        window = parent;
    }
    return 0;
}

}  // namespace

bool CDesktopRun::StartManager()
{
    SetStep("starting the window manager");
    const std::string config = m_folder + "/openbox-rc.xml";
    std::ofstream(config) << kManagerConfiguration;
    std::vector<std::string> env = {"DISPLAY=" + m_display, "HOME=" + m_folder,
                                    "XDG_CONFIG_HOME=" + m_folder + "/openbox-config",
                                    "XDG_RUNTIME_DIR=" + m_folder + "/runtime", "LANG=C.UTF-8"};
    if (const char* path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    m_manager = Spawn({"/usr/bin/env", "openbox", "--sm-disable", "--config-file", config}, env, m_folder,
                      m_folder + "/openbox.log");
    if (m_manager <= 0)
        return m_error = "can't start openbox", false;
    m_managerGroup = m_manager;
    // It manages the screen once the root names its check window and that window names itself.
    auto* display = static_cast<Display*>(m_x);
    const Window root = DefaultRootWindow(display);
    SetStep("waiting for the window manager to manage the screen");
    if (!WaitUntil([&] {
            const Window check = RootWindowProperty(display, root, "_NET_SUPPORTING_WM_CHECK");
            return check && RootWindowProperty(display, check, "_NET_SUPPORTING_WM_CHECK") == check;
        }, 30000))
        return m_error = "openbox did not manage the display (see " + m_folder + "/openbox.log)", false;
    return true;
}

void CDesktopRun::AskManager(unsigned long window, const char* message, long l0, long l1, long l2)
{
    auto* display = static_cast<Display*>(m_x);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, message, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display, False);
}

bool CDesktopRun::Start()
{
    // The folder sits in the build tree, on the program's file system, so the program can be linked
    // into it and find its start-up file beside itself.
    std::filesystem::create_directories(CP_DESKTOP_WORK);
    std::string pattern = std::string(CP_DESKTOP_WORK) + "/run.XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        m_error = "no work folder";
        return false;
    }
    m_folder = pattern;
    for (const char* sub : {"Profile", "Logs", "Baskets", "bin", "runtime"})
        std::filesystem::create_directories(m_folder + "/" + sub);
    std::filesystem::permissions(m_folder + "/runtime", std::filesystem::perms::owner_all);
    m_program = m_folder + "/bin/corvantis";
    std::error_code ec;
    std::filesystem::create_hard_link(CP_PROGRAM, m_program, ec);
    if (ec)
        std::filesystem::copy_file(CP_PROGRAM, m_program, ec);
    if (ec) {
        m_error = "can't place the program: " + ec.message();
        return false;
    }
    std::ofstream(m_folder + "/bin/StartupProfile.ini") << "C:\\Profile\\\n";
    // What the build puts beside the program goes beside it here too.
    const std::filesystem::path readMe = std::filesystem::path(CP_PROGRAM).parent_path() / "ReadMe.txt";
    if (std::filesystem::exists(readMe))
        std::filesystem::copy_file(readMe, m_folder + "/bin/ReadMe.txt", ec);

    // The display: Xvfb picks a free number and writes it to the pipe.
    int fds[2];
    if (::pipe(fds) != 0)
        return m_error = "no pipe", false;
    m_xvfb = Spawn({"/usr/bin/env", "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24",
                    "-nolisten", "tcp", "-noreset"},
                   {"PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")}, m_folder,
                   m_folder + "/xvfb.log", fds[1]);
    ::close(fds[1]);
    if (m_xvfb > 0)
        m_xvfbGroup = m_xvfb;
    SetStep("waiting for Xvfb to start");
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        if (::poll(&p, 1, 500) > 0) {
            char c[16];
            const ssize_t n = ::read(fds[0], c, sizeof(c));
            if (n <= 0)
                break;
            number.append(c, static_cast<size_t>(n));
        }
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos)
        return m_error = "Xvfb did not start (see " + m_folder + "/xvfb.log)", false;
    m_display = ":" + number.substr(0, number.find('\n'));
    XInitThreads();  // a watchdog thread may take the screen over a connection of its own
    XSetErrorHandler(IgnoreXError);
    SetStep("opening the display " + m_display);
    m_x = XOpenDisplay(m_display.c_str());
    if (!m_x)
        return m_error = "can't open display " + m_display, false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(static_cast<Display*>(m_x), &event, &error, &major, &minor))
        return m_error = "the display " + m_display + " has no XTest", false;
    if (m_managed && !StartManager())
        return false;

    // The loopback server on free ports.
    const int kinds[3] = {CONNECTION_ORDER, CONNECTION_DATA, CONNECTION_CHART};
    for (int i = 0; i < 3; ++i)
        if ((m_ports[i] = m_server.Listen("127.0.0.1", 0, kinds[i])) == 0)
            return m_error = "no free port", false;
    if (!m_bare) {
        m_demo = std::make_unique<CLoopbackDemoMarket>(1);
        m_demo->Install(m_server);
    }
    m_server.Start();
    if (m_demo)
        m_demo->Start();
    return true;
}

void CDesktopRun::AddProfileLines(const std::vector<std::string>& lines)
{
    m_profileLines.insert(m_profileLines.end(), lines.begin(), lines.end());
}

void CDesktopRun::AddEnvironment(const std::string& entry) { m_extraEnvironment.push_back(entry); }

std::string CDesktopRun::ProgramOutput() const
{
    std::ifstream in(m_folder + "/program.out");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A report starts at the sanitizer's banner line and runs to its summary line; UndefinedBehaviorSanitizer
// writes one "runtime error" line (and halts: the preset does not let it recover).
void CDesktopRun::KeepSanitizerReports()
{
    if (!m_outputUnread)
        return;
    m_outputUnread = false;
    std::ifstream in(m_folder + "/program.out");
    std::string line;
    bool inReport = false;
    while (std::getline(in, line)) {
        const bool banner = line.find("WARNING: ThreadSanitizer:") != std::string::npos ||
                            line.find("ERROR: AddressSanitizer:") != std::string::npos ||
                            line.find("ERROR: LeakSanitizer:") != std::string::npos ||
                            line.find(": runtime error: ") != std::string::npos;
        inReport = inReport || banner;
        if (inReport)
            m_sanitizerReports += line + "\n";
        if (line.rfind("SUMMARY: ", 0) == 0 || (banner && line.find(": runtime error: ") != std::string::npos))
            inReport = false;
    }
}

std::string CDesktopRun::ProfileText() const
{
    std::ifstream in(m_folder + "/Profile/Profile.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> CDesktopRun::Environment() const
{
    std::vector<std::string> env = {"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb", "CP_DATA_ROOT=" + m_folder,
                                    "XDG_RUNTIME_DIR=" + m_folder + "/runtime", "HOME=" + m_folder,
                                    "LANG=C.UTF-8", "TZ=UTC", "CP_KEY_TRACE=1",
                                    "CP_SETTLE_ANSWERS=1"};
    if (const char* path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    for (const char* keep : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (const char* v = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + v);
    // An entry the run adds takes the place of one of the same name (PATH with a folder of the test's own).
    for (const std::string& extra : m_extraEnvironment) {
        const std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
        env.push_back(extra);
    }
    return env;
}

bool CDesktopRun::StartProgram()
{
    const std::filesystem::path profile = m_folder + "/Profile/Profile.ini";
    if (!std::filesystem::exists(profile)) {
        std::ofstream out(profile);
        out << "[Prymex Pro]User name=DEMO\n[Prymex Pro]Log directory=C:\\Logs\n"
            << "[Prymex Pro]Basket directory=C:\\Baskets\n[Prymex Pro]Profile directory=C:\\Profile\n";
        for (const char* n : {"", " 2", " 3"})
            out << "[Connections]Server address" << n << "=127.0.0.1\n"
                << "[Connections]Order entry port" << n << "=" << m_ports[0] << "\n"
                << "[Connections]Market data port" << n << "=" << m_ports[1] << "\n"
                << "[Connections]Chart Port" << n << "=" << m_ports[2] << "\n";
        for (const std::string& line : m_profileLines)
            out << line << "\n";
    }
    SetStep("starting the program");
    KeepSanitizerReports();  // of the start before, whose output the new one replaces
    m_app = Spawn({m_program}, Environment(), m_folder, m_folder + "/program.out");
    if (m_app <= 0)
        return m_error = "can't start the program", false;
    m_outputUnread = true;
    m_appGroup = m_app;
    m_started = true;
    m_settleWindow = 0;
    return true;
}

bool CDesktopRun::ProgramRunning()
{
    if (m_app <= 0)
        return false;
    int status = 0;
    if (::waitpid(m_app, &status, WNOHANG) == m_app) {
        m_endStatus = status;
        m_app = -1;
        m_appGroup = 0;
        return false;
    }
    return true;
}

bool CDesktopRun::CloseProgram()
{
    DesktopWindow main;
    if (!WaitWindow("Corvantis Pro", main))
        return false;
    CloseWindow(main);
    SetStep("waiting for the program to end after its close request");
    return WaitUntil([&] { return !ProgramRunning(); }, 30000);
}

bool CDesktopRun::TerminateProgram(int signal)
{
    if (m_app <= 0)
        return false;
    SetStep("waiting for the program to end after signal " + std::to_string(signal));
    ::kill(m_app, signal);
    return WaitUntil([&] { return !ProgramRunning(); }, 30000);
}

void CDesktopRun::CloseWindow(const DesktopWindow& w)
{
    SetStep("close request to window " + std::to_string(w.id));
    auto* display = static_cast<Display*>(m_x);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w.id;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w.id, False, NoEventMask, &e);
    XFlush(display);
}

void CDesktopRun::Stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    (pid == m_app ? m_appGroup : pid == m_manager ? m_managerGroup : m_xvfbGroup) = 0;
    ::kill(-pid, SIGTERM);
    ::kill(pid, SIGTERM);
    int status = 0;
    const bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000);
    if (!ended) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = -1;
}

// A tool gets a bound like every other wait: a starved display can keep it waiting for ever.
bool CDesktopRun::Run(const std::vector<std::string>& argv, int ms, std::string& output) const
{
    std::string name = m_folder + "/tool.XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    ::close(fd);
    pid_t pid = Spawn(argv, Environment(), m_folder, name);
    int status = 0;
    const bool ended = pid > 0 && WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, ms);
    if (pid > 0 && !ended) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    ::unlink(name.c_str());
    return ended;
}

std::string CDesktopRun::Xdo(const std::string& args)
{
    SetStep("xdotool " + args);
    std::string out;
    if (!Run({"/bin/sh", "-c", "exec xdotool " + args + " 2>/dev/null"}, 30000, out))
        ADD_FAILURE() << "xdotool " << args << " did not end within 30 s and was stopped";
    return out;
}

// In xdotool's order: the root's children bottom to top, then their children, level by level.
std::vector<DesktopWindow> CDesktopRun::Windows(const std::string& caption, bool prefix)
{
    auto* display = static_cast<Display*>(m_x);
    std::vector<DesktopWindow> out;
    // Each parent with whether it is the manager's (a frame, its title bar): the manager's windows are passed
    // over, the clients inside them are not.
    std::deque<std::pair<Window, bool>> parents{{DefaultRootWindow(display), m_managed}};
    while (!parents.empty()) {
        const auto [parent, managersParent] = parents.front();
        parents.pop_front();
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, parent, &root, &up, &children, &count))
            continue;
        for (unsigned i = 0; i < count; ++i) {
            const bool managers = managersParent && !ProgramWindow(display, children[i]);
            parents.push_back({children[i], managers});
            if (managers)
                continue;
            DesktopWindow w;
            w.id = children[i];
            if (!Geometry(w) || w.width <= 1 || w.height <= 1)
                continue;
            const std::string name = Caption(display, children[i]);
            if (prefix ? name.rfind(caption, 0) == 0 : name == caption)
                out.push_back(w);
        }
        if (children)
            XFree(children);
    }
    return out;
}

bool CDesktopRun::WaitWindow(const std::string& caption, DesktopWindow& out, bool prefix, int ms)
{
    const std::string what = "the window \"" + caption + (prefix ? "...\"" : "\"");
    SetStep("waiting for " + what);
    return Await(
        what,
        [&] {
            std::vector<DesktopWindow> found = Windows(caption, prefix);
            if (found.empty())
                return false;
            out = found.back();
            return true;
        },
        ms);
}

bool CDesktopRun::Geometry(DesktopWindow& w)
{
    auto* display = static_cast<Display*>(m_x);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, w.id, &a))
        return false;
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(display, w.id, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    w.x = x;
    w.y = y;
    w.width = a.width;
    w.height = a.height;
    return a.map_state == IsViewable;
}

std::string CDesktopRun::WindowName(const DesktopWindow& w) const
{
    return Caption(static_cast<Display*>(m_x), w.id);
}

std::vector<std::string> CDesktopRun::WindowStates(const DesktopWindow& w) const
{
    return WindowAtoms(w, "_NET_WM_STATE");
}

std::vector<long> CDesktopRun::WindowNumbers(const DesktopWindow& w, const char* property) const
{
    auto* display = static_cast<Display*>(m_x);
    std::vector<long> numbers;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, w.id, XInternAtom(display, property, False), 0, 1024, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) != Success)
        return numbers;
    if (type == XA_CARDINAL && format == 32)
        numbers.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data)
        XFree(data);
    return numbers;
}

std::vector<std::string> CDesktopRun::WindowAtoms(const DesktopWindow& w, const char* property) const
{
    auto* display = static_cast<Display*>(m_x);
    std::vector<std::string> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, w.id, XInternAtom(display, property, False), 0, 1024, False, XA_ATOM, &type,
                           &format, &count, &after, &data) != Success)
        return states;
    if (type == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            if (char* name = XGetAtomName(display, reinterpret_cast<Atom*>(data)[i])) {
                states.push_back(name);
                XFree(name);
            }
    if (data)
        XFree(data);
    return states;
}

// As xdotool's getwindowfocus: the focused window, or the nearest of its parents that has a class.
unsigned long CDesktopRun::Focus()
{
    auto* display = static_cast<Display*>(m_x);
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    while (window != None && window != PointerRoot && window != DefaultRootWindow(display)) {
        XClassHint hint{};
        if (XGetClassHint(display, window, &hint)) {
            XFree(hint.res_name);
            XFree(hint.res_class);
            return window;
        }
        window = ParentOf(display, window);   // none when the query fails: the walk ends
    }
    return 0;
}

namespace {

void Pointer(Display* display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
}

void Button(Display* display, unsigned button, bool down)
{
    XTestFakeButtonEvent(display, button, down, CurrentTime);
    XSync(display, False);
}

void ClickAt(Display* display, int x, int y, unsigned button)
{
    Pointer(display, x, y);
    Button(display, button, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(12));  // xdotool's click
    Button(display, button, false);
}

}  // namespace

void CDesktopRun::Click(int x, int y)
{
    SetStep("click at " + std::to_string(x) + "," + std::to_string(y));
    ClickAt(static_cast<Display*>(m_x), x, y, 1);
}

void CDesktopRun::MovePointer(int x, int y)
{
    SetStep("moving the pointer to " + std::to_string(x) + "," + std::to_string(y));
    auto* display = static_cast<Display*>(m_x);
    Window root = 0, child = 0;
    int fromX = 0, fromY = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &fromX, &fromY, &wx, &wy, &mask);
    for (int step = 1; step <= 4; ++step) {
        Pointer(display, fromX + (x - fromX) * step / 4, fromY + (y - fromY) * step / 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void CDesktopRun::RightClick(int x, int y)
{
    SetStep("right click at " + std::to_string(x) + "," + std::to_string(y));
    ClickAt(static_cast<Display*>(m_x), x, y, 3);
}

// In steps with pauses, as a hand drags: the program starts a drag only once the pointer has moved on
// with the button down.
void CDesktopRun::Drag(int fromX, int fromY, int toX, int toY)
{
    SetStep("drag from " + std::to_string(fromX) + "," + std::to_string(fromY) + " to " + std::to_string(toX) + "," +
            std::to_string(toY));
    auto* display = static_cast<Display*>(m_x);
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
    Pointer(display, fromX, fromY);
    pause();
    Button(display, 1, true);
    pause();
    Pointer(display, (fromX * 2 + toX) / 3, (fromY * 2 + toY) / 3);
    pause();
    Pointer(display, (fromX + toX * 2) / 3, (fromY + toY * 2) / 3);
    pause();
    Pointer(display, toX, toY);
    pause();
    Button(display, 1, false);
}

void CDesktopRun::DragAtOnce(int fromX, int fromY, int toX, int toY)
{
    SetStep("drag at once from " + std::to_string(fromX) + "," + std::to_string(fromY) + " to " +
            std::to_string(toX) + "," + std::to_string(toY));
    auto* display = static_cast<Display*>(m_x);
    XTestFakeMotionEvent(display, -1, fromX, fromY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeMotionEvent(display, -1, toX, toY, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

// Waits (bounded, without failing) until the program has given the window the focus, or the click has
// moved it to a window it opened, or closed the window: a click on a button that opens or closes a
// dialog leaves the focus elsewhere.
void CDesktopRun::ClickIn(const DesktopWindow& w, int x, int y)
{
    std::set<unsigned long> before;
    for (const DesktopWindow& shown : Windows("", true))
        before.insert(shown.id);
    Click(w.x + x, w.y + y);
    const std::string step = "the focus after a click into window " + std::to_string(w.id);
    SetStep("waiting for " + step);
    if (!Await(step, [&] {
            const unsigned long focus = Focus();
            if (focus == w.id || (focus != 0 && !before.count(focus)))
                return true;
            // A pop-up of the window (or of its pop-up) that lies over it where the click went, as the
            // Trader View's sheet, took the click.
            DesktopWindow f;
            f.id = focus;
            if (focus != 0 && Geometry(f) && f.x <= w.x + x && w.x + x < f.x + f.width && f.y <= w.y + y &&
                w.y + y < f.y + f.height) {
                DesktopWindow up = f;
                for (int hops = 0; hops < 4 && up.id != 0; ++hops)
                    if ((up.id = TransientFor(up)) == w.id)
                        return true;
            }
            DesktopWindow now = w;
            return !Geometry(now);
        }, 10000)) {
        const unsigned long focus = Focus();
        DesktopWindow f;
        f.id = focus;
        GaveUp(step + " (\"" + WindowName(w) + "\"; the focus is in \"" + (focus ? WindowName(f) : "") + "\")");
    }
}

bool CDesktopRun::WaitPainted(const DesktopWindow& w, int ms)
{
    const std::string step = "window " + std::to_string(w.id) + " painted";
    SetStep("waiting for " + step);
    const bool painted = Await(step, [&] {
        DesktopWindow now = w;
        if (!Geometry(now))
            return false;
        const std::vector<unsigned> pixels = Pixels(now.x, now.y, now.width, now.height);
        return std::set<unsigned>(pixels.begin(), pixels.end()).size() > 1;
    }, ms);
    if (!painted)
        GaveUp(step);
    return painted;
}

bool CDesktopRun::WaitFocus(const DesktopWindow& w, int ms)
{
    const std::string step = "the focus in window " + std::to_string(w.id);
    SetStep("waiting for " + step);
    const bool focused = Await(step, [&] { return Focus() == w.id; }, ms);
    if (!focused)
        GaveUp(step);
    return focused;
}

void CDesktopRun::Raise(const DesktopWindow& w)
{
    SetStep("raising window " + std::to_string(w.id));
    auto* display = static_cast<Display*>(m_x);
    if (m_managed)
        AskManager(w.id, "_NET_RESTACK_WINDOW", 2, 0, Above);  // 2: a pager's request, which openbox honours
    else
        XRaiseWindow(display, w.id);
    XSync(display, False);
}

void CDesktopRun::FocusWindow(const DesktopWindow& w)
{
    SetStep("giving window " + std::to_string(w.id) + " the keyboard");
    auto* display = static_cast<Display*>(m_x);
    if (m_managed) {
        AskManager(w.id, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
    } else {
        XRaiseWindow(display, w.id);
        XSetInputFocus(display, w.id, RevertToParent, CurrentTime);
    }
    XSync(display, False);
    WaitFocus(w);
}

// Moves and sizes as xdotool's windowmove and windowsize do (no "--sync" there: it would wait for ever
// when nothing changes); the geometry is waited for instead. A manager places the frame at the point asked
// or the window itself, by the window's gravity: the move is made again by what it missed.
void CDesktopRun::Move(DesktopWindow& w, int x, int y)
{
    const std::string step = "window " + std::to_string(w.id) + " moved to " + std::to_string(x) + "," +
                             std::to_string(y);
    SetStep(step);
    auto* display = static_cast<Display*>(m_x);
    const DesktopWindow before = w;
    XMoveWindow(display, w.id, x, y);
    XSync(display, False);
    auto there = [&] { return Geometry(w) && w.x == x && w.y == y; };
    if (m_managed && !there()) {
        // Moved somewhere (or not at all, when it already stood where the frame went): again by the miss.
        WaitUntil([&] { return Geometry(w) && (w.x != before.x || w.y != before.y); }, 3000);
        if (!there()) {
            XMoveWindow(display, w.id, x - (w.x - x), y - (w.y - y));
            XSync(display, False);
        }
    }
    if (!WaitUntil(there, 15000))
        GaveUp(step);
}

void CDesktopRun::Resize(DesktopWindow& w, int width, int height)
{
    const std::string step = "window " + std::to_string(w.id) + " sized to " + std::to_string(width) + "x" +
                             std::to_string(height);
    SetStep(step);
    auto* display = static_cast<Display*>(m_x);
    XResizeWindow(display, w.id, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
    if (!WaitUntil([&] { return Geometry(w) && w.width == width && w.height == height; }, 5000))
        GaveUp(step);
}

unsigned long CDesktopRun::Frame(const DesktopWindow& w)
{
    return TopOf(static_cast<Display*>(m_x), w.id);
}

std::vector<unsigned long> CDesktopRun::Stacking()
{
    auto* display = static_cast<Display*>(m_x);
    std::map<Window, std::vector<unsigned long>> byTop;
    for (const DesktopWindow& w : Windows("", true))
        if (const Window top = TopOf(display, w.id); top && (top == w.id || !byTop.count(top)))
            byTop[top].push_back(w.id);  // a frame's client, not the client's own children
    std::vector<unsigned long> out;
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &up, &children, &count))
        return out;
    for (unsigned i = 0; i < count; ++i)
        if (auto found = byTop.find(children[i]); found != byTop.end())
            out.push_back(found->second.front());
    if (children)
        XFree(children);
    return out;
}

bool CDesktopRun::LiesAbove(const DesktopWindow& upper, const DesktopWindow& lower)
{
    const std::vector<unsigned long> order = Stacking();
    const auto u = std::find(order.begin(), order.end(), upper.id);
    const auto l = std::find(order.begin(), order.end(), lower.id);
    return u != order.end() && l != order.end() && u > l;
}

unsigned long CDesktopRun::TransientFor(const DesktopWindow& w)
{
    Window owner = 0;
    return XGetTransientForHint(static_cast<Display*>(m_x), w.id, &owner) ? owner : 0;
}

bool CDesktopRun::Iconic(const DesktopWindow& w)
{
    auto* display = static_cast<Display*>(m_x);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom state = XInternAtom(display, "WM_STATE", False);
    bool iconic = false;
    if (XGetWindowProperty(display, w.id, state, 0, 2, False, state, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count >= 1)
        iconic = reinterpret_cast<long*>(data)[0] == IconicState;
    if (data)
        XFree(data);
    return iconic;
}

// openbox's title bar holds the label and, at the right, the buttons of its layout ("LIC" in the run's
// configuration): minimize is the one before close.
void CDesktopRun::MinimizeByTitleBar(const DesktopWindow& w)
{
    SetStep("minimizing window " + std::to_string(w.id) + " by its title bar");
    auto* display = static_cast<Display*>(m_x);
    const Window frame = m_managed ? TopOf(display, w.id) : 0;
    std::vector<DesktopWindow> buttons;
    if (frame && frame != w.id) {
        Window root = 0, up = 0;
        Window* parts = nullptr;
        unsigned count = 0;
        XQueryTree(display, frame, &root, &up, &parts, &count);
        for (unsigned i = 0; i < count && buttons.empty(); ++i) {
            DesktopWindow title;
            title.id = parts[i];
            // The title bar: a part of the frame above the window, as wide as it nearly.
            if (parts[i] == w.id || !Geometry(title) || title.y >= w.y || title.width < w.width - 8 ||
                title.height < 8)
                continue;
            Window* inner = nullptr;
            unsigned innerCount = 0;
            XQueryTree(display, parts[i], &root, &up, &inner, &innerCount);
            // Its buttons are its shown square parts (the label is wide, the grips at its ends thin).
            for (unsigned j = 0; j < innerCount; ++j) {
                DesktopWindow b;
                b.id = inner[j];
                if (Geometry(b) && b.width == b.height && b.width >= 8)
                    buttons.push_back(b);
            }
            if (inner)
                XFree(inner);
            if (buttons.size() != 2)
                buttons.clear();  // not minimize and close: not the title bar this reads
        }
        if (parts)
            XFree(parts);
    }
    std::sort(buttons.begin(), buttons.end(), [](const DesktopWindow& a, const DesktopWindow& b) { return a.x < b.x; });
    if (buttons.size() == 2) {
        const DesktopWindow& minimize = buttons[0];
        Click(minimize.x + minimize.width / 2, minimize.y + minimize.height / 2);
        return;
    }
    if (m_managed)
        ADD_FAILURE() << "window " << w.id << " has no minimize button on its title bar";
    // ICCCM's iconify request, which a manager acts on as on its button.
    AskManager(w.id, "WM_CHANGE_STATE", IconicState);
}

void CDesktopRun::AskIconify(const DesktopWindow& w)
{
    SetStep("asking the manager to iconify window " + std::to_string(w.id));
    AskManager(w.id, "WM_CHANGE_STATE", IconicState);
    XSync(static_cast<Display*>(m_x), False);
}

void CDesktopRun::Restore(const DesktopWindow& w)
{
    SetStep("restoring window " + std::to_string(w.id));
    if (m_managed)
        AskManager(w.id, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
    else
        XMapWindow(static_cast<Display*>(m_x), w.id);
    XSync(static_cast<Display*>(m_x), False);
}

// The key that gives the symbol, with Shift where the symbol is the key's shifted one.
bool CDesktopRun::Stroke(unsigned long keysym, KEY_STROKE& out)
{
    auto* display = static_cast<Display*>(m_x);
    int low = 0, high = 0;
    XDisplayKeycodes(display, &low, &high);
    for (int level = 0; level < 2; ++level)
        for (int code = low; code <= high; ++code)
            if (XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, level) == keysym) {
                out.code = static_cast<unsigned>(code);
                if (level == 1)
                    out.modifiers.push_back(XKeysymToKeycode(display, XK_Shift_L));
                return true;
            }
    return false;
}

void CDesktopRun::Press(const KEY_STROKE& stroke)
{
    auto* display = static_cast<Display*>(m_x);
    auto key = [&](unsigned code, bool down) {
        XTestFakeKeyEvent(display, code, down, CurrentTime);
        XSync(display, False);
        KeyPause();
    };
    for (unsigned m : stroke.modifiers)
        key(m, true);
    key(stroke.code, true);
    key(stroke.code, false);
    for (auto m = stroke.modifiers.rbegin(); m != stroke.modifiers.rend(); ++m)
        key(*m, false);
}

// Characters by their Latin-1 key symbols; a text the keyboard has no keys for goes through xdotool,
// which maps spare keys.
std::string CDesktopRun::ClipboardText(int ms)
{
    SetStep("reading the clipboard");
    auto* display = static_cast<Display*>(m_x);
    if (!display)
        return std::string();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The copy keys just pressed take the clipboard once the program has handled them: asked before then,
    // the clipboard still has its former owner, or none.
    if (ProgramRunning() && !AskProgramSettled(until))
        return std::string();
    const Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "CP_DESKTOP_CLIPBOARD", False);
    XConvertSelection(display, clipboard, utf8, property, requestor, CurrentTime);
    XFlush(display);
    std::string text;
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < until) {
        XEvent event;
        if (XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event)) {
            answered = true;
            if (event.xselection.property == None)
                break;
            Atom type = None;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, requestor, property, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                                   &items, &left, &data) == Success &&
                data) {
                if (format == 8)
                    text.assign(reinterpret_cast<const char*>(data), items);
                XFree(data);
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XDestroyWindow(display, requestor);
    XFlush(display);
    if (!answered)
        GaveUp("the clipboard");
    return text;
}

void CDesktopRun::SetKeyPause(int ms) { g_keyPauseMs = ms < 0 ? 8 : ms; }

void CDesktopRun::Type(const std::string& text)
{
    SetStep("typing \"" + text + "\"");
    std::vector<KEY_STROKE> strokes;
    for (char c : text) {
        const unsigned long keysym = c == '\n' ? XK_Return : c == '\t' ? XK_Tab : static_cast<unsigned char>(c);
        KEY_STROKE stroke;
        if (!Stroke(keysym, stroke)) {
            Xdo("type --delay 15 " + Quoted(text));
            return;
        }
        strokes.push_back(stroke);
    }
    for (const KEY_STROKE& stroke : strokes)
        Press(stroke);
}

bool CDesktopRun::Retry(const std::string& what, const std::function<void()>& input,
                        const std::function<bool()>& done, int ms, int attempts)
{
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        input();
        SetStep(what + " (attempt " + std::to_string(attempt) + " of " + std::to_string(attempts) + ")");
        if (Await(what, done, ms))
            return true;
        if (!ProgramRunning())
            return false;
    }
    return false;
}

bool CDesktopRun::EnterText(const DesktopWindow& w, int x, int y, const std::string& text,
                            const std::function<bool()>& done, int ms)
{
    return Retry("entering \"" + text + "\"", [&] {
        ClickIn(w, x, y);
        Type(text);
        Keys("Return");
    }, done, ms);
}

void CDesktopRun::Keys(const std::string& keys)
{
    // xdotool's names of the modifiers.
    static const std::pair<const char*, const char*> kModifiers[] = {
        {"ctrl", "Control_L"}, {"control", "Control_L"}, {"alt", "Alt_L"}, {"shift", "Shift_L"},
        {"super", "Super_L"}, {"meta", "Meta_L"}};
    SetStep("keys \"" + keys + "\"");
    auto* display = static_cast<Display*>(m_x);
    std::vector<KEY_STROKE> strokes;
    std::stringstream words(keys);
    std::string word;
    while (words >> word) {
        std::vector<std::string> parts;
        std::stringstream chord(word);
        std::string part;
        while (std::getline(chord, part, '+'))
            parts.push_back(part);
        KEY_STROKE stroke;
        bool known = !parts.empty();
        for (size_t i = 0; known && i < parts.size(); ++i) {
            std::string name = parts[i];
            for (const auto& [alias, real] : kModifiers)
                if (name == alias)
                    name = real;
            const KeySym keysym = XStringToKeysym(name.c_str());
            if (keysym == NoSymbol) {
                known = false;
            } else if (i + 1 < parts.size()) {
                const KeyCode code = XKeysymToKeycode(display, keysym);
                known = code != 0;
                stroke.modifiers.push_back(code);
            } else {
                KEY_STROKE key;
                known = Stroke(keysym, key);
                for (unsigned m : key.modifiers)
                    if (std::find(stroke.modifiers.begin(), stroke.modifiers.end(), m) == stroke.modifiers.end())
                        stroke.modifiers.push_back(m);
                stroke.code = key.code;
            }
        }
        if (!known) {
            Xdo("key --delay 15 " + keys);
            return;
        }
        strokes.push_back(stroke);
    }
    for (const KEY_STROKE& stroke : strokes)
        Press(stroke);
}

void CDesktopRun::PressKeyCode(unsigned code, const std::vector<std::string>& modifiers)
{
    static const std::pair<const char*, const char*> kModifiers[] = {
        {"ctrl", "Control_L"}, {"alt", "Alt_L"}, {"ralt", "Alt_R"}, {"shift", "Shift_L"}};
    auto* display = static_cast<Display*>(m_x);
    KEY_STROKE stroke;
    stroke.code = code;
    std::string named;
    for (const std::string& m : modifiers) {
        named += m + "+";
        for (const auto& [alias, real] : kModifiers)
            if (m == alias)
                if (const ::KeyCode c = XKeysymToKeycode(display, XStringToKeysym(real)))
                    stroke.modifiers.push_back(c);
    }
    SetStep("key code " + named + std::to_string(code));
    Press(stroke);
}

std::string CDesktopRun::LogText() const
{
    std::string all;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder + "/Logs", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("CorvantisPro_", 0) != 0)
            continue;
        std::ifstream in(entry.path());
        std::stringstream s;
        s << in.rdbuf();
        all += s.str();
    }
    return all;
}

bool CDesktopRun::StartAndLogIn(DesktopWindow& main)
{
    if (!StartProgram())
        return false;
    if (!WaitWindow("Corvantis Pro", main)) {
        m_error = "the main window never showed";
        return false;
    }
    // "Connect..." sits 46 dialog units above the bottom of the main window's client area.
    Click(main.x + 103, main.y + main.height - 75);
    DesktopWindow login;
    if (!WaitWindow("Login", login)) {
        m_error = "Connect... opened no login box";
        return false;
    }
    SetStep("logging in");
    ClickIn(login, 100, 12);  // the user box
    Keys("ctrl+a");
    Type("demo");
    Keys("Tab");
    Type("secret");
    Keys("Return");
    if (!WaitLog("Finished Connection and Authentication Process.", 30000)) {
        m_error = "the login did not finish";
        return false;
    }
    WaitSettled();
    return true;
}

// The program's answer covers what the display gave it before the question; the window manager's covers what
// the program asked of it (a map, the focus, a restack), and what the manager did in turn reaches the program
// before the next question. Two answers a moment apart that find the same windows and focus end the wait.
bool CDesktopRun::WaitSettled(int quietMs, int ms)
{
    auto state = [this] {
        // Places and sizes too: a window the program places again after it shows (its stored place, a reply
        // from the server) has not settled while it still moves.
        std::string s = std::to_string(Focus());
        for (const DesktopWindow& w : Windows("", true))
            s += " " + std::to_string(w.id) + "@" + std::to_string(w.x) + "," + std::to_string(w.y) + "," +
                 std::to_string(w.width) + "x" + std::to_string(w.height);
        return s;
    };
    SetStep("waiting until the program has handled its input and the windows and the focus settle");
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::milliseconds(ms);
    // A program that is only slow answers late; only one that never does fails the test.
    const auto answerUntil = start + std::chrono::milliseconds(std::max(ms, kSettleAnswerMs));
    const auto gap = std::chrono::milliseconds(std::clamp(quietMs, 0, 300));
    std::string last;
    for (int round = 0;; ++round) {
        if (!AskProgramSettled(answerUntil))
            return false;
        if (m_managed && !AskManagerSettled(answerUntil)) {
            GaveUp("the window manager's answer");
            return false;
        }
        const std::string now = state();
        if (round > 0 && now == last)
            return true;
        last = now;
        if (std::chrono::steady_clock::now() >= until)
            break;
        std::this_thread::sleep_for(gap);
    }
    GaveUp("the windows and the focus to settle");
    return false;
}

unsigned long CDesktopRun::SettleWindow()
{
    auto* display = static_cast<Display*>(m_x);
    const Atom mark = XInternAtom(display, "_CP_SETTLE_ANSWERS", True);
    if (m_app <= 0 || mark == None)
        return 0;
    auto pidOf = [&](Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = 0;
        if (XGetWindowProperty(display, window, mark, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && type == XA_CARDINAL && format == 32 && count == 1)
            pid = reinterpret_cast<long*>(data)[0];
        if (data)
            XFree(data);
        return pid;
    };
    if (m_settleWindow && pidOf(m_settleWindow) == m_app)
        return m_settleWindow;
    // Another start of the program (a second instance a scenario starts) makes a window of its own.
    m_settleWindow = 0;
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &up, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !m_settleWindow; ++i)
        if (pidOf(children[i]) == m_app)
            m_settleWindow = children[i];
    if (children)
        XFree(children);
    return m_settleWindow;
}

bool CDesktopRun::AskProgramSettled(std::chrono::steady_clock::time_point until)
{
    static const std::string kWhat = "program answered the settle question";
    auto left = [&] {
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count()));
    };
    auto* display = static_cast<Display*>(m_x);
    unsigned long window = 0;
    if (!Await(kWhat, [&] { return (window = SettleWindow()) != 0; }, left())) {
        if (ProgramRunning())
            ADD_FAILURE() << "the program made no window for settle questions: no " << kWhat;
        return false;
    }
    const unsigned long serial = ++m_settleSerial;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "_CP_SETTLE_QUESTION", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(serial);
    XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);
    const Atom answer = XInternAtom(display, "_CP_SETTLED", False);
    const bool answered = Await(kWhat, [&] {
        return AnswerCame([&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool same = false;
        if (XGetWindowProperty(display, window, answer, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && type == XA_CARDINAL && format == 32 && count == 1)
            same = static_cast<unsigned long>(reinterpret_cast<long*>(data)[0]) == serial;
        if (data)
            XFree(data);
        return same;
        }, 50);  // then whether the program still runs
    }, left());
    if (!answered && ProgramRunning())
        ADD_FAILURE() << "no " << kWhat << " (question " << serial << ") in time: its event loop did not come round";
    return answered;
}

bool CDesktopRun::AskManagerSettled(std::chrono::steady_clock::time_point until)
{
    auto* display = static_cast<Display*>(m_x);
    if (!m_managerProbe)
        m_managerProbe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // The manager redirects a move of a window of the root and, the window being none of its clients,
    // makes the move itself when it handles the request: in turn with what the program asked before.
    const int x = static_cast<int>(++m_managerQuestions % 2);
    XMoveWindow(display, m_managerProbe, x, 0);
    XFlush(display);
    return AnswerCame([&] {
        Window root = 0;
        int at = -1, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        return XGetGeometry(display, m_managerProbe, &root, &at, &y, &width, &height, &border, &depth) && at == x;
    }, static_cast<int>(std::max<long long>(
           0, std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count())));
}

bool CDesktopRun::Await(const std::string& what, const std::function<bool()>& pred, int ms)
{
    bool ended = false;
    const bool held = WaitUntil([&] {
        if (pred())
            return true;
        ended = m_started && !ProgramRunning();
        return ended;
    }, ms);
    if (!ended)
        return held;
    if (pred())
        return true;  // brought about on its way out
    std::string how = "it was stopped";
    if (m_endStatus >= 0 && WIFEXITED(m_endStatus))
        how = "exit status " + std::to_string(WEXITSTATUS(m_endStatus));
    else if (m_endStatus >= 0 && WIFSIGNALED(m_endStatus))
        how = "killed by signal " + std::to_string(WTERMSIG(m_endStatus));
    ADD_FAILURE() << "the program has ended (" << how << "), so this never comes: " << what;
    return false;
}

bool CDesktopRun::WaitLog(const std::string& text, int ms)
{
    const std::string what = "the log line \"" + text + "\"";
    SetStep("waiting for " + what);
    return Await(what, [&] { return LogText().find(text) != std::string::npos; }, ms);
}

size_t CDesktopRun::CountLog(const std::string& text) const
{
    const std::string log = LogText();
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

std::vector<unsigned> CDesktopRun::Pixels(int x, int y, int width, int height)
{
    if (!m_x)
        return {};
    return RootPixels(static_cast<Display*>(m_x), x, y, width, height);
}

void CDesktopRun::SaveScreen(const std::string& name)
{
    WriteScreen(static_cast<Display*>(m_x), m_folder + "/" + name + ".ppm");
}

// Xlib's connections are not shared between threads: this one is opened and closed here.
void CDesktopRun::SaveScreenFromAnotherThread(const std::string& name) const
{
    if (m_display.empty())
        return;
    if (Display* display = XOpenDisplay(m_display.c_str())) {
        WriteScreen(display, m_folder + "/" + name + ".ppm");
        XCloseDisplay(display);
    }
}

std::string CDesktopRun::Stacks(pid_t pid) const
{
    std::string out;
    if (pid <= 0 || !OnPath("gdb"))
        return out;
    Run({"/usr/bin/env", "gdb", "-p", std::to_string(pid), "-batch", "-nx", "-ex", "thread apply all bt"}, 25000,
        out);
    return out;
}

void CDesktopRun::KillAll()
{
    for (std::atomic<pid_t>* group : {&m_appGroup, &m_managerGroup, &m_xvfbGroup})
        if (const pid_t pid = group->exchange(0); pid > 0)
            ::kill(-pid, SIGKILL);
}

std::string CDesktopRun::Step() const
{
    std::lock_guard<std::mutex> lock(m_stepMutex);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_stepSince).count();
    return m_step + " (for " + std::to_string(seconds) + " s)";
}

void CDesktopRun::SetStep(const std::string& step)
{
    std::lock_guard<std::mutex> lock(m_stepMutex);
    m_step = step;
    m_stepSince = std::chrono::steady_clock::now();
}

void CDesktopRun::GaveUp(const std::string& what) const
{
    std::cerr << "desktop run: gave up waiting: " << what << " (the test goes on)" << std::endl;
}

bool CDesktopRun::WaitUntil(const std::function<bool()>& pred, int ms)
{
    // Quick looks first, then every 50 ms: most conditions hold within moments, and a loaded machine
    // needs its cores for the program.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int pause = 5;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= until)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        pause = std::min(pause * 2, 50);
    }
    return true;
}
