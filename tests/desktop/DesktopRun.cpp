#include "tests/desktop/DesktopRun.h"

#include "protocol/MessageTypes.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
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

// A caption as an anchored extended regular expression for xdotool's search.
std::string CaptionPattern(const std::string& caption, bool prefix)
{
    std::string out = "^";
    for (char c : caption) {
        if (std::strchr("\\^$.|?*+()[]{}", c))
            out += '\\';
        out += c;
    }
    return prefix ? out : out + "$";
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
            const std::string& output, int keepFd = -1)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // The child: its own process group, so that everything it starts is stopped with it.
    ::setpgid(0, 0);
    if (!dir.empty() && ::chdir(dir.c_str()) != 0)
        ::_exit(126);
    if (FILE* out = std::fopen(output.c_str(), "w")) {
        ::dup2(fileno(out), 1);
        ::dup2(fileno(out), 2);
    }
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            ::close(fd);
    std::vector<char*> args, envs;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envs.push_back(const_cast<char*>(e.c_str()));
    envs.push_back(nullptr);
    ::execve(args[0], args.data(), envs.data());
    ::_exit(127);
}

// A window may go between finding it and asking about it: such errors are answers, not reasons to end
// the test program (Xlib's default).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::string CDesktopRun::MissingTools()
{
    std::string missing;
    for (const char* tool : {"Xvfb", "xdotool"})
        if (!OnPath(tool))
            missing += std::string(missing.empty() ? "" : ", ") + tool;
    return missing;
}

CDesktopRun::CDesktopRun() = default;

CDesktopRun::~CDesktopRun()
{
    Stop(m_app);
    if (m_x)
        XCloseDisplay(static_cast<Display*>(m_x));
    Stop(m_xvfb);
    m_server.Stop();
    if (!m_folder.empty() && !std::getenv("CP_DESKTOP_KEEP")) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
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

    // The display: Xvfb picks a free number and writes it to the pipe.
    int fds[2];
    if (::pipe(fds) != 0)
        return m_error = "no pipe", false;
    m_xvfb = Spawn({"/usr/bin/env", "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24",
                    "-nolisten", "tcp", "-noreset"},
                   {"PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")}, m_folder,
                   m_folder + "/xvfb.log", fds[1]);
    ::close(fds[1]);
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
    XSetErrorHandler(IgnoreXError);
    m_x = XOpenDisplay(m_display.c_str());
    if (!m_x)
        return m_error = "can't open display " + m_display, false;

    // The loopback server on free ports.
    const int kinds[3] = {CONNECTION_ORDER, CONNECTION_DATA, CONNECTION_CHART};
    for (int i = 0; i < 3; ++i)
        if ((m_ports[i] = m_server.Listen("127.0.0.1", 0, kinds[i])) == 0)
            return m_error = "no free port", false;
    m_server.Start();
    return true;
}

void CDesktopRun::AddProfileLines(const std::vector<std::string>& lines)
{
    m_profileLines.insert(m_profileLines.end(), lines.begin(), lines.end());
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
                                    "LANG=C.UTF-8", "TZ=UTC"};
    if (const char* path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    for (const char* keep : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* v = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + v);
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
    m_app = Spawn({m_program}, Environment(), m_folder, m_folder + "/program.out");
    if (m_app <= 0)
        return m_error = "can't start the program", false;
    return true;
}

bool CDesktopRun::ProgramRunning()
{
    if (m_app <= 0)
        return false;
    int status = 0;
    if (::waitpid(m_app, &status, WNOHANG) == m_app) {
        m_app = -1;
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
    return WaitUntil([&] { return !ProgramRunning(); }, 30000);
}

void CDesktopRun::CloseWindow(const DesktopWindow& w)
{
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

std::string CDesktopRun::Run(const std::string& command) const
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), p)) > 0)
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

std::string CDesktopRun::Xdo(const std::string& args) const
{
    return Run("DISPLAY=" + m_display + " xdotool " + args + " 2>/dev/null");
}

std::vector<DesktopWindow> CDesktopRun::Windows(const std::string& caption, bool prefix)
{
    std::vector<DesktopWindow> out;
    std::stringstream ids(Xdo("search --onlyvisible --name " + Quoted(CaptionPattern(caption, prefix))));
    unsigned long id;
    while (ids >> id) {
        DesktopWindow w;
        w.id = id;
        if (Geometry(w) && w.width > 1 && w.height > 1)
            out.push_back(w);
    }
    return out;
}

bool CDesktopRun::WaitWindow(const std::string& caption, DesktopWindow& out, bool prefix, int ms)
{
    return WaitUntil(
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

// No "--sync" on moves and sizes: xdotool would wait for ever when nothing changes (the pointer or the
// window already there); the geometry is waited for instead where it matters.
std::string CDesktopRun::WindowName(const DesktopWindow& w) const
{
    std::string name = Xdo("getwindowname " + std::to_string(w.id));
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    return name;
}

void CDesktopRun::Click(int x, int y)
{
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void CDesktopRun::RightClick(int x, int y)
{
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 3");
}

void CDesktopRun::Drag(int fromX, int fromY, int toX, int toY)
{
    auto at = [](int x, int y) { return " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.15"; };
    Xdo(at(fromX, fromY) + " mousedown 1 sleep 0.15" + at((fromX * 2 + toX) / 3, (fromY * 2 + toY) / 3) +
        at((fromX + toX * 2) / 3, (fromY + toY * 2) / 3) + at(toX, toY) + " mouseup 1");
}

void CDesktopRun::ClickIn(const DesktopWindow& w, int x, int y)
{
    Click(w.x + x, w.y + y);
    const std::string id = std::to_string(w.id);
    WaitUntil([&] {
        std::string focus = Xdo("getwindowfocus");
        while (!focus.empty() && (focus.back() == '\n' || focus.back() == '\r'))
            focus.pop_back();
        return focus == id;
    }, 10000);
}

void CDesktopRun::Move(DesktopWindow& w, int x, int y)
{
    Xdo("windowmove " + std::to_string(w.id) + " " + std::to_string(x) + " " + std::to_string(y));
    WaitUntil([&] { return Geometry(w) && w.x == x && w.y == y; }, 15000);
}

void CDesktopRun::Resize(DesktopWindow& w, int width, int height)
{
    Xdo("windowsize " + std::to_string(w.id) + " " + std::to_string(width) + " " + std::to_string(height));
    WaitUntil([&] { return Geometry(w) && w.width == width && w.height == height; }, 5000);
}

void CDesktopRun::Type(const std::string& text) { Xdo("type --delay 15 " + Quoted(text)); }

void CDesktopRun::Keys(const std::string& keys) { Xdo("key --delay 15 " + keys); }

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

bool CDesktopRun::WaitSettled(int quietMs, int ms)
{
    auto state = [this] {
        std::string s = Xdo("getwindowfocus");
        for (const DesktopWindow& w : Windows("", true))
            s += " " + std::to_string(w.id);
        return s;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string last = state();
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string now = state();
        if (now != last) {
            last = now;
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(quietMs)) {
            return true;
        }
    }
    return false;
}

bool CDesktopRun::WaitLog(const std::string& text, int ms)
{
    return WaitUntil([&] { return LogText().find(text) != std::string::npos; }, ms);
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
    auto* display = static_cast<Display*>(m_x);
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

void CDesktopRun::SaveScreen(const std::string& name)
{
    auto* display = static_cast<Display*>(m_x);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const std::vector<unsigned> pixels = Pixels(0, 0, width, height);
    if (pixels.empty())
        return;
    std::ofstream out(m_folder + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (unsigned p : pixels)
        out << static_cast<char>((p >> 16) & 0xFF) << static_cast<char>((p >> 8) & 0xFF) << static_cast<char>(p & 0xFF);
}

bool CDesktopRun::WaitUntil(const std::function<bool()>& pred, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= until)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}
