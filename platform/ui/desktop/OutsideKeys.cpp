#include "platform/ui/desktop/OutsideKeys.h"

#include "platform/ui/desktop/X11Trap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace {

std::mutex g_logLock;
std::function<void(const std::string&)> g_log;
std::set<std::string> g_logged;

void LogOnce(const std::string& line)
{
    std::function<void(const std::string&)> log;
    {
        std::lock_guard<std::mutex> guard(g_logLock);
        if (!g_logged.insert(line).second)
            return;
        log = g_log;
    }
    if (log)
        log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// A display connection for one call.
class OwnDisplay {
public:
    OwnDisplay() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            LogOnce("Keys to outside windows: no X11 display could be opened.");
    }
    ~OwnDisplay()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Display* get() const { return m_display; }

private:
    Display* m_display;
};

bool Alive(Display* d, Window w)
{
    X11Trap trap(d);
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(d, w, &attributes);
    return !trap.Failed() && ok != 0;
}

// Any of the keys the text is typed with (and Return) still held down here, as the Return that loaded
// the symbol is while its key press is handled: a fake press of a held key is taken as its repeat and
// can be lost.
bool AnyKeyHeld(Display* d, const std::string& text)
{
    char held[32] = {};
    XQueryKeymap(d, held);
    auto down = [&](KeySym keysym) {
        const KeyCode code = XKeysymToKeycode(d, keysym);
        return code != 0 && (held[code / 8] & (1 << (code % 8))) != 0;
    };
    if (down(XK_Return))
        return true;
    for (char c : text)
        if (const unsigned long keysym = KeyForCharacter(c).keysym; keysym && down(keysym))
            return true;
    return false;
}

// The focus is on the window or on one inside it.
bool FocusInside(Display* d, Window target)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    X11Trap trap(d);
    for (int depth = 0; focus != None && focus != PointerRoot && depth < 64; ++depth) {
        if (focus == target)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, focus, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == root)
            return false;
        focus = parent;
    }
    return false;
}

bool WindowManagerActivates(Display* d)
{
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", True);
    if (supported == None || active == None)
        return false;
    X11Trap trap(d);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == active;
    }
    if (data)
        XFree(data);
    return found && !trap.Failed();
}

void Activate(Display* d, Window w)
{
    const bool byWindowManager = WindowManagerActivates(d);
    X11Trap trap(d);
    if (byWindowManager) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;   // from a pager-like source: not subject to focus-stealing rules
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
    }
    XSync(d, False);
}

void GiveFocusBack(Display* d, Window previous)
{
    const bool alive = previous != PointerRoot && previous != None && Alive(d, previous);
    X11Trap trap(d);
    if (previous == PointerRoot || previous == None) {
        XSetInputFocus(d, previous, RevertToPointerRoot, CurrentTime);
    } else if (alive) {
        XSetInputFocus(d, previous, RevertToParent, CurrentTime);
    }
    XSync(d, False);
}

void FakeKey(Display* d, KeySym keysym)
{
    const KeyCode code = XKeysymToKeycode(d, keysym);
    if (code == 0)
        return;
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
}

void PostKey(Display* d, Window w, KeySym keysym, bool shift)
{
    const KeyCode code = XKeysymToKeycode(d, keysym);
    if (code == 0)
        return;
    XKeyEvent e{};
    e.display = d;
    e.window = w;
    e.root = DefaultRootWindow(d);
    e.subwindow = None;
    e.time = CurrentTime;
    e.same_screen = True;
    e.keycode = code;
    e.state = shift ? ShiftMask : 0;
    e.type = KeyPress;
    XSendEvent(d, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&e));
    e.type = KeyRelease;
    XSendEvent(d, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
}

}  // namespace

OutsideKey KeyForCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return {u, false};
    if (u >= 'A' && u <= 'Z')
        return {static_cast<unsigned long>(u - 'A' + 'a'), true};
    if (u >= '0' && u <= '9')
        return {u, false};
    // The US layout's shifted characters and the keys that make them.
    static constexpr const char kShifted[] = "!@#$%^&*()_+{}|:\"<>?~";
    static constexpr const char kPlain[] = "1234567890-=[]\\;',./`";
    if (const char* at = std::strchr(kShifted, c); at && c != '\0')
        return {static_cast<unsigned char>(kPlain[at - kShifted]), true};
    if (c != '\0' && std::strchr("-=[]\\;',./` ", c))
        return {u, false};
    return {};
}

bool SendKeysToWindow(std::uintptr_t window, const std::string& text)
{
    if (!window)
        return false;
    OwnDisplay display;
    Display* d = display.get();
    const Window w = static_cast<Window>(window);
    if (!d || !Alive(d, w))
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        LogOnce("Keys to outside windows: the X server offers no XTest; nothing is typed.");
        return false;
    }
    Window previous = None;
    int revert = 0;
    XGetInputFocus(d, &previous, &revert);
    // Typed over a key still held, the text could lose a key there; a trader's key is up within moments.
    const auto held = std::chrono::steady_clock::now();
    while (AnyKeyHeld(d, text) && std::chrono::steady_clock::now() - held < std::chrono::milliseconds(300))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    Activate(d, w);
    // Typed before the focus arrives, the keys would go to whatever holds it: another program, a
    // terminal. Nothing is typed unless the target has it.
    while (!FocusInside(d, w)) {
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(100)) {
            GiveFocusBack(d, previous);
            LogOnce("Keys to outside windows: a window did not take the input focus; nothing was typed.");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (char c : text) {
        // The plain key only: the Shift state the character needs is not applied.
        const OutsideKey key = KeyForCharacter(c);
        if (key.keysym)
            FakeKey(d, key.keysym);
    }
    FakeKey(d, XK_Return);
    XSync(d, False);
    std::this_thread::sleep_until(start + std::chrono::milliseconds(100));
    if (previous != w)
        GiveFocusBack(d, previous);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return true;
}

bool PostKeysToWindow(std::uintptr_t window, const std::string& text)
{
    if (!window)
        return false;
    OwnDisplay display;
    Display* d = display.get();
    const Window w = static_cast<Window>(window);
    if (!d || !Alive(d, w))
        return false;
    X11Trap trap(d);
    for (char c : text) {
        const OutsideKey key = KeyForCharacter(c);
        if (key.keysym)
            PostKey(d, w, key.keysym, key.shift);
    }
    PostKey(d, w, XK_Return, false);
    XSync(d, False);
    return true;
}

void SetOutsideKeysLog(std::function<void(const std::string&)> log)
{
    std::lock_guard<std::mutex> guard(g_logLock);
    g_log = std::move(log);
}
