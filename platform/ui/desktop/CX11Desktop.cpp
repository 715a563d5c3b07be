#include "platform/ui/desktop/CX11Desktop.h"

#include "platform/ui/desktop/X11Trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <deque>
#include <vector>

namespace {

Window Id(std::uintptr_t w) { return static_cast<Window>(w); }

std::string HostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return name;
}

}  // namespace

CX11Desktop::CX11Desktop(const std::string& displayName)
{
    m_display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
}

CX11Desktop::~CX11Desktop()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool CX11Desktop::HasProperty(unsigned long w, const char* name) const
{
    const Atom atom = XInternAtom(m_display, name, True);
    if (atom == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(m_display, w, atom, 0, 0, False, AnyPropertyType, &type, &format, &count,
                                          &after, &data);
    if (data)
        XFree(data);
    return status == Success && type != None;
}

unsigned long CX11Desktop::ClientOf(unsigned long frame) const
{
    // The window manager's frame holds the client somewhere below it: the first window, breadth first,
    // that carries WM_STATE. Without a window manager nothing does, and the window itself is the client.
    if (HasProperty(frame, "WM_STATE"))
        return frame;
    std::deque<Window> queue{frame};
    int visited = 0;
    while (!queue.empty() && visited++ < 256) {
        const Window w = queue.front();
        queue.pop_front();
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, w, &root, &parent, &children, &count))
            continue;
        std::vector<Window> kids(children, children + count);
        if (children)
            XFree(children);
        for (Window c : kids) {
            if (HasProperty(c, "WM_STATE"))
                return c;
            queue.push_back(c);
        }
    }
    return frame;
}

std::uintptr_t CX11Desktop::WindowAt(int x, int y) const
{
    if (!m_display)
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    X11Trap trap(m_display);
    const Window root = DefaultRootWindow(m_display);
    Window child = 0;
    int cx = 0, cy = 0;
    if (!XTranslateCoordinates(m_display, root, root, x, y, &cx, &cy, &child) || child == None)
        return 0;
    const Window client = ClientOf(child);
    return trap.Failed() ? 0 : static_cast<std::uintptr_t>(client);
}

bool CX11Desktop::IsWindow(std::uintptr_t w) const
{
    if (!m_display || !w)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    X11Trap trap(m_display);
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(m_display, Id(w), &attributes);
    return !trap.Failed() && ok != 0;
}

std::uintptr_t CX11Desktop::Parent(std::uintptr_t w) const
{
    if (!m_display || !w)
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    X11Trap trap(m_display);
    if (HasProperty(Id(w), "WM_STATE"))
        return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    const Status ok = XQueryTree(m_display, Id(w), &root, &parent, &children, &count);
    if (children)
        XFree(children);
    if (trap.Failed() || !ok || parent == root)
        return 0;
    return static_cast<std::uintptr_t>(parent);
}

std::string CX11Desktop::ClassName(std::uintptr_t w) const
{
    if (!m_display || !w)
        return {};
    std::lock_guard<std::mutex> guard(m_lock);
    X11Trap trap(m_display);
    XClassHint hint{nullptr, nullptr};
    std::string name;
    if (XGetClassHint(m_display, Id(w), &hint)) {
        if (hint.res_class)
            name = hint.res_class;
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    return trap.Failed() ? std::string() : name;
}

std::string CX11Desktop::Title(std::uintptr_t w) const
{
    if (!m_display || !w)
        return {};
    std::lock_guard<std::mutex> guard(m_lock);
    X11Trap trap(m_display);
    std::string title;
    const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, Id(w), netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == utf8 && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(m_display, Id(w), &name) && name)
            title = name;
        if (name)
            XFree(name);
    }
    return trap.Failed() ? std::string() : title;
}

long CX11Desktop::ProcessId(std::uintptr_t w) const
{
    if (!m_display || !w)
        return -1;
    std::lock_guard<std::mutex> guard(m_lock);
    X11Trap trap(m_display);
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(m_display, Id(w), pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return trap.Failed() ? -1 : pid;
}

bool CX11Desktop::IsOwn(std::uintptr_t w) const
{
    if (ProcessId(w) != static_cast<long>(::getpid()))
        return false;
    // The same process id on another host is another program.
    std::lock_guard<std::mutex> guard(m_lock);
    X11Trap trap(m_display);
    XTextProperty machine{};
    std::string host;
    if (XGetWMClientMachine(m_display, Id(w), &machine) && machine.value) {
        host.assign(reinterpret_cast<const char*>(machine.value), machine.nitems);
        XFree(machine.value);
    }
    return !trap.Failed() && (host.empty() || host == HostName());
}
