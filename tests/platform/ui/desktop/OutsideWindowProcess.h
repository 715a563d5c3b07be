#pragma once
// Another program's window for the tests that type into outside windows: the test binary started
// again (with CP_OUTSIDE_WINDOW_FD set) as a plain Xlib window titled "Chart - IBM", class "ChartBook",
// that reports "window <id>", then "key <text>" and "focus in|out" lines on a pipe.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

extern char** environ;

namespace outsidetest {

inline void SetPid(Display* d, Window w, long pid)
{
    const Atom atom = XInternAtom(d, "_NET_WM_PID", False);
    unsigned long value = static_cast<unsigned long>(pid);
    XChangeProperty(d, w, atom, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
}

// The other program: a window that writes "window <id>", then "key <text>" and "focus in|out" lines.
[[noreturn]] inline void RunOutsideWindow(int out)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        _exit(2);
    const char* at = std::getenv("CP_OUTSIDE_WINDOW_AT");
    int x = 100, y = 100;
    if (at)
        std::sscanf(at, "%d,%d", &x, &y);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, 200, 120, 0, 0, 0xFFFFFF);
    XStoreName(d, w, "Chart - IBM");
    char name[] = "chartbook";
    char cls[] = "ChartBook";
    XClassHint hint{name, cls};
    XSetClassHint(d, w, &hint);
    SetPid(d, w, ::getpid());
    XSelectInput(d, w, KeyPressMask | FocusChangeMask | StructureNotifyMask);
    XMapWindow(d, w);
    auto say = [out](const std::string& line) {
        const std::string l = line + "\n";
        if (::write(out, l.data(), l.size()) < 0)
            _exit(3);
    };
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify)
            say("window " + std::to_string(w));
        else if (e.type == FocusIn)
            say("focus in");
        else if (e.type == FocusOut)
            say("focus out");
        else if (e.type == KeyPress) {
            char text[8] = {};
            KeySym sym = 0;
            const int n = XLookupString(&e.xkey, text, sizeof(text) - 1, &sym, nullptr);
            say(sym == XK_Return ? "key Return" : "key " + std::string(text, static_cast<size_t>(n > 0 ? n : 0)));
        }
    }
}

// Started again with this variable set, the binary is the other program.
inline const bool g_outsideChild = [] {
    if (const char* fd = std::getenv("CP_OUTSIDE_WINDOW_FD"))
        RunOutsideWindow(std::atoi(fd));
    return false;
}();

class OutsideWindow {
public:
    // At (x, y) of the display named by DISPLAY.
    explicit OutsideWindow(int x = 100, int y = 100)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            const std::string variable = "CP_OUTSIDE_WINDOW_FD=" + std::to_string(fds[1]);
            std::vector<char*> env;
            for (char** e = environ; *e; ++e)
                env.push_back(*e);
            const std::string place = "CP_OUTSIDE_WINDOW_AT=" + std::to_string(x) + "," + std::to_string(y);
            env.push_back(const_cast<char*>(variable.c_str()));
            env.push_back(const_cast<char*>(place.c_str()));
            env.push_back(nullptr);
            char self[] = "outside-window";
            char* args[] = {self, nullptr};
            ::execve("/proc/self/exe", args, env.data());
            _exit(127);
        }
        ::close(fds[1]);
        m_fd = fds[0];
        const std::string first = Next(10000);
        if (first.rfind("window ", 0) == 0)
            m_window = std::stoul(first.substr(7));
    }
    ~OutsideWindow() { Stop(); }
    void Stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    std::uintptr_t Window() const { return m_window; }
    pid_t Pid() const { return m_pid; }

    // The next line, or "" after the time.
    std::string Next(int ms = 5000)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || m_fd < 0)
                return {};
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char chunk[256];
            const ssize_t n = ::read(m_fd, chunk, sizeof(chunk));
            if (n <= 0)
                return {};
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    // The key lines until Return (or the time), focus lines left out.
    std::vector<std::string> Keys()
    {
        std::vector<std::string> keys;
        for (std::string l = Next(); !l.empty(); l = Next()) {
            if (l.rfind("key ", 0) != 0)
                continue;
            keys.push_back(l.substr(4));
            if (keys.back() == "Return")
                break;
        }
        return keys;
    }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_buffer;
    std::uintptr_t m_window = 0;
};


}  // namespace outsidetest
