#include "platform/ui/CModalKeyAhead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#if defined(CP_HAVE_XCB) && QT_CONFIG(xcb)
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <set>

#include "platform/core/WinTypes.h"
#include "platform/ui/CKeyboard.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/KeyTranslation.h"

// The display's own reading of a key (its symbol and text under the modifiers held), after the toolkit's
// headers: the library's names would shadow the toolkit's.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
namespace {
constexpr int kXKeyPress = KeyPress;
constexpr int kXKeyRelease = KeyRelease;
}  // namespace
#undef KeyPress
#undef KeyRelease
#undef None
#undef Bool
#undef Status
#undef FocusIn
#undef FocusOut
#undef Always
#undef Success

namespace {

struct HELD_KEY {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode, virtualKey, nativeModifiers;
    QString text;
    quint64 time;
    bool autoRepeat;           // the display repeating a key held down: no order key acts on it
    QPointer<QWidget> window;  // the window it was typed into
    QPointer<QWidget> owner;   // the window that one belongs to, for when it has gone
};

// The toolkit's key for a key symbol: a character's key is its capital; the rest by table.
int QtKey(unsigned long sym)
{
    struct Pair {
        unsigned long sym;
        int key;
    };
    static const Pair kKeys[] = {
        {XK_Escape, Qt::Key_Escape}, {XK_Tab, Qt::Key_Tab}, {XK_ISO_Left_Tab, Qt::Key_Backtab},
        {XK_BackSpace, Qt::Key_Backspace}, {XK_Return, Qt::Key_Return}, {XK_KP_Enter, Qt::Key_Enter},
        {XK_Insert, Qt::Key_Insert}, {XK_Delete, Qt::Key_Delete}, {XK_Pause, Qt::Key_Pause},
        {XK_Print, Qt::Key_Print}, {XK_Sys_Req, Qt::Key_SysReq}, {XK_Home, Qt::Key_Home}, {XK_End, Qt::Key_End},
        {XK_Left, Qt::Key_Left}, {XK_Up, Qt::Key_Up}, {XK_Right, Qt::Key_Right}, {XK_Down, Qt::Key_Down},
        {XK_Prior, Qt::Key_PageUp}, {XK_Next, Qt::Key_PageDown}, {XK_Shift_L, Qt::Key_Shift},
        {XK_Shift_R, Qt::Key_Shift}, {XK_Control_L, Qt::Key_Control}, {XK_Control_R, Qt::Key_Control},
        {XK_Meta_L, Qt::Key_Meta}, {XK_Meta_R, Qt::Key_Meta}, {XK_Alt_L, Qt::Key_Alt}, {XK_Alt_R, Qt::Key_Alt},
        {XK_ISO_Level3_Shift, Qt::Key_AltGr}, {XK_Mode_switch, Qt::Key_Mode_switch},
        {XK_Caps_Lock, Qt::Key_CapsLock}, {XK_Num_Lock, Qt::Key_NumLock}, {XK_Scroll_Lock, Qt::Key_ScrollLock},
        {XK_Super_L, Qt::Key_Super_L}, {XK_Super_R, Qt::Key_Super_R}, {XK_Menu, Qt::Key_Menu},
        {XK_KP_Space, Qt::Key_Space}, {XK_KP_Tab, Qt::Key_Tab}, {XK_KP_Home, Qt::Key_Home},
        {XK_KP_Left, Qt::Key_Left}, {XK_KP_Up, Qt::Key_Up}, {XK_KP_Right, Qt::Key_Right},
        {XK_KP_Down, Qt::Key_Down}, {XK_KP_Prior, Qt::Key_PageUp}, {XK_KP_Next, Qt::Key_PageDown},
        {XK_KP_End, Qt::Key_End}, {XK_KP_Begin, Qt::Key_Clear}, {XK_KP_Insert, Qt::Key_Insert},
        {XK_KP_Delete, Qt::Key_Delete}, {XK_KP_Equal, Qt::Key_Equal}, {XK_KP_Multiply, Qt::Key_Asterisk},
        {XK_KP_Add, Qt::Key_Plus}, {XK_KP_Separator, Qt::Key_Comma}, {XK_KP_Subtract, Qt::Key_Minus},
        {XK_KP_Decimal, Qt::Key_Period}, {XK_KP_Divide, Qt::Key_Slash},
    };
    for (const Pair& p : kKeys)
        if (p.sym == sym)
            return p.key;
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return Qt::Key_0 + static_cast<int>(sym - XK_KP_0);
    if (sym >= XK_F1 && sym <= XK_F35)
        return Qt::Key_F1 + static_cast<int>(sym - XK_F1);
    if ((sym >= 0x20 && sym <= 0xff) || (sym & 0xff000000) == 0x01000000)
        return QChar::toUpper(static_cast<char32_t>(sym & 0x00ffffff));
    return Qt::Key_unknown;
}

class KeyAheadFilter : public QAbstractNativeEventFilter {
public:
    KeyAheadFilter(Display* display, xcb_connection_t* connection) : m_display(display), m_connection(connection) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) {
            NoteFocus(*static_cast<const xcb_focus_in_event_t*>(message), kind == XCB_FOCUS_IN);
            return false;
        }
        if ((kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) || (event->response_type & 0x80))
            return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        const bool repeat = NoteRepeat(*key, kind == XCB_KEY_PRESS);
        QWidget* typedInto = QWidget::find(static_cast<WId>(key->event));
        QWidget* window = typedInto ? typedInto->window() : nullptr;
        NoteTyped(*key, kind == XCB_KEY_PRESS, window);
        if (m_pressAhead && !CKeyboard::KeyMoveFresh(m_pressSince))
            m_pressAhead = false;  // the toolkit never handed it on within the road's clock: it dropped it
        if (m_held.empty() && !m_pressAhead && window && window->isVisible() && !Blocked(window) && !BoxComing()) {
            // The toolkit hands this one on itself; the keys after it wait until it has.
            if (kind == XCB_KEY_PRESS) {
                m_pressAhead = true;
                m_pressCode = key->detail;
                m_pressTime = key->time;
                m_pressSince = std::chrono::steady_clock::now();
            }
            NoteWindow(window);
            return false;
        }
        m_held.push_back(Translate(*key, kind == XCB_KEY_PRESS, repeat, window));
        Schedule();
        return true;
    }

    void Seen(const QKeyEvent& key)
    {
        if (!m_pressAhead || key.nativeScanCode() != m_pressCode || key.timestamp() != m_pressTime)
            return;
        m_pressAhead = false;
        Schedule();
    }

    void Activated(QWidget* window)
    {
        QWidget* box = KeyHolder();
        if (!box || !BelongsTo(window, box))
            return;
        m_boxReached = box;
        Schedule();
    }

    // Under a window manager, the window under a box that is leaving takes the display's keyboard before
    // the box leaves the display, when the box has it. Left to the display, the keyboard would go to no
    // window (the keys typed then reach whatever lies under the pointer) until the manager gives it to a
    // window of its own choosing, which need not be the one under the box (the main window rather than a
    // Level 2 window); and the keys typed meanwhile would land there. Asked of the manager, the move would
    // go to the box again (the window under it is blocked while the box is up), so the program moves the
    // keyboard itself, at no timestamp: the manager gave the box the keyboard at a time of its own, which
    // the last time the program knows may precede, and the display would then ignore the move; the
    // manager's own later moves come with later times. On a bare display the program alone moves the
    // keyboard, at the toolkit's times, and gives it on as it did before (a window it opens next takes it).
    void BoxLeaving(QWidget* box, QWidget* under)
    {
        xcb_connection_t* c = m_connection;
        if (!c || !box->internalWinId() || !under->internalWinId() || !under->isVisible() || under->isMinimized() ||
            !CWndPrivate::WindowManagerRuns())
            return;
        xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const bool boxHasKeys = focus && focus->focus == static_cast<xcb_window_t>(box->internalWinId());
        free(focus);
        if (!boxHasKeys)
            return;
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(under->internalWinId()),
                            XCB_CURRENT_TIME);
        xcb_flush(c);
    }

    // The window of ours the display had given the keyboard when the key was typed (the window it
    // delivered the key to while that window held the display's input focus), or null: the key is not
    // one of the last few typed, the display's focus was on no window of ours, or it followed the pointer.
    QWidget* TypedInto(const QKeyEvent& key) const
    {
        const bool press = key.type() == QEvent::KeyPress;
        for (const TYPED_KEY& t : m_typed)
            if (t.time == key.timestamp() && t.code == key.nativeScanCode() && t.press == press)
                return t.window.data();
        return nullptr;
    }

    void LoopStarted()
    {
        m_loopSince = std::chrono::steady_clock::now();
        m_boxReached = nullptr;
        // A box came up: a key the toolkit still holds for a window it blocks is never handed on.
        m_pressAhead = false;
        Schedule();
    }

private:
    static bool BelongsTo(const QWidget* widget, const QWidget* box)
    {
        for (const QWidget* w = widget; w; w = w->parentWidget())
            if (w == box)
                return true;
        return false;
    }

    // The display's input focus, as its focus events tell it: a window of ours given the keyboard, until
    // it loses it. Focus that only follows the pointer (no window holds the keyboard) names no window.
    void NoteFocus(const xcb_focus_in_event_t& e, bool in)
    {
        if (e.detail == XCB_NOTIFY_DETAIL_POINTER || e.detail == XCB_NOTIFY_DETAIL_INFERIOR)
            return;
        QWidget* w = QWidget::find(static_cast<WId>(e.event));
        if (!w || !w->isWindow())
            return;
        if (in)
            m_xFocus = w;
        else if (m_xFocus.data() == w)
            m_xFocus = nullptr;
    }

    // Remembers where the display delivered the last keys: to the window holding its input focus, when
    // that window is the one the key came to.
    void NoteTyped(const xcb_key_press_event_t& e, bool press, QWidget* window)
    {
        TYPED_KEY& t = m_typed[m_nextTyped++ % m_typed.size()];
        t.time = e.time;
        t.code = e.detail;
        t.press = press;
        t.window = window && window == m_xFocus.data() ? window : nullptr;
    }

    // Whether a box holding the keyboard is up that the display has not given the keyboard yet (a window
    // manager maps and activates it in its own time): the keys for it wait, within the road's clock. A
    // key that closed the box before the manager had taken it would have the manager activate the box
    // after it left, and give the keyboard to a window of its choosing once it learns the box has gone.
    bool BoxComing() const
    {
        QWidget* box = KeyHolder();
        if (!box || QApplication::activePopupWidget() || box == m_boxReached.data())
            return false;
        if (QWidget* active = QApplication::activeWindow(); active && BelongsTo(active, box))
            return false;
        return CKeyboard::KeyMoveFresh(m_loopSince);
    }

    // Whether the toolkit drops the keys of `window` now: a box holding the keyboard is modal to the whole
    // program, or to a window `window` is or belongs to. A window the box opened keeps its keys, and so
    // does every window while a menu or list is open.
    static bool Blocked(const QWidget* window)
    {
        const QWidget* box = KeyHolder();
        if (!box || QApplication::activePopupWidget())
            return false;
        for (const QWidget* w = window; w; w = w->parentWidget())
            if (w == box)
                return false;
        if (box->windowModality() == Qt::ApplicationModal)
            return true;
        for (const QWidget* w = box->parentWidget(); w; w = w->parentWidget())
            if (w->window() == window)
                return true;
        return false;
    }

    // Whether a key is the display repeating a key held down, as the toolkit tells it: a press of a key that
    // is down already, or a release and a press of one key at one time (and that release with it). A repeat
    // handed on as a new press would act again: an order key held while the program lagged sent more orders.
    bool NoteRepeat(const xcb_key_press_event_t& e, bool press)
    {
        if (!press) {
            const bool wasDown = m_down.erase(e.detail) > 0;
            m_lastReleaseCode = wasDown ? e.detail : 0;
            m_lastReleaseTime = e.time;
            return false;
        }
        const bool repeat = !m_down.insert(e.detail).second ||
                            (e.detail == m_lastReleaseCode && e.time == m_lastReleaseTime);
        if (repeat && !m_held.empty() && m_held.back().type == QEvent::KeyRelease &&
            m_held.back().scanCode == e.detail && m_held.back().time == e.time)
            m_held.back().autoRepeat = true;
        m_lastReleaseCode = 0;
        return repeat;
    }

    HELD_KEY Translate(const xcb_key_press_event_t& e, bool press, bool repeat, QWidget* window) const
    {
        XKeyEvent x{};
        x.type = press ? kXKeyPress : kXKeyRelease;
        x.display = m_display;
        x.window = e.event;
        x.root = e.root;
        x.subwindow = e.child;
        x.time = e.time;
        x.x = e.event_x;
        x.y = e.event_y;
        x.x_root = e.root_x;
        x.y_root = e.root_y;
        x.state = e.state;
        x.keycode = e.detail;
        x.same_screen = e.same_screen;
        char text[16] = {};
        KeySym sym = 0;
        const int length = m_display ? XLookupString(&x, text, sizeof text - 1, &sym, nullptr) : 0;
        Qt::KeyboardModifiers modifiers;
        if (e.state & XCB_MOD_MASK_SHIFT)
            modifiers |= Qt::ShiftModifier;
        if (e.state & XCB_MOD_MASK_CONTROL)
            modifiers |= Qt::ControlModifier;
        if (e.state & XCB_MOD_MASK_1)
            modifiers |= Qt::AltModifier;
        if (e.state & XCB_MOD_MASK_4)
            modifiers |= Qt::MetaModifier;
        if (sym >= XK_KP_Space && sym <= XK_KP_Equal)
            modifiers |= Qt::KeypadModifier;
        QWidget* owner = window && window->parentWidget() ? window->parentWidget()->window() : nullptr;
        return HELD_KEY{press ? QEvent::KeyPress : QEvent::KeyRelease,
                        QtKey(sym),
                        modifiers,
                        e.detail,
                        static_cast<quint32>(sym),
                        e.state,
                        QString::fromLatin1(text, length > 0 ? length : 0),
                        e.time,
                        repeat,
                        window,
                        owner};
    }

    // The window the last key went to, and the one it belongs to: a key sent to a window that has gone since
    // (a box closed by the key before) goes where that window's keys go once it has gone.
    void NoteWindow(QWidget* window)
    {
        m_lastWindow = window;
        m_lastOwner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    }

    static QWidget* FirstShown(QWidget* w)
    {
        for (; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // Where a held key goes now: its window while it is up; else the first window up of those it belonged
    // to; else the active window; else the window the last key went to, or the one that belonged to.
    QWidget* WindowFor(const HELD_KEY& held) const
    {
        for (QWidget* w : {held.window.data(), held.owner.data()})
            if (QWidget* shown = FirstShown(w))
                return shown;
        if (QWidget* active = QApplication::activeWindow())
            return active;
        for (QWidget* w : {m_lastWindow.data(), m_lastOwner.data()})
            if (QWidget* shown = FirstShown(w))
                return shown;
        return nullptr;
    }

    // Hands the oldest key held to the road, then lets the program run before the next: what the key set
    // off (a box closing and its opener going on, work it posted) comes first. A loop the key starts takes
    // the next keys itself (LoopStarted).
    void Step()
    {
        m_stepPosted = false;
        if (m_held.empty() || m_pressAhead)
            return;
        if (BoxComing()) {
            // On again once it has the keyboard (Activated), or at the clock's end.
            if (!m_wakePosted) {
                m_wakePosted = true;
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    m_loopSince + CKeyboard::KeyMoveSettles() - std::chrono::steady_clock::now());
                QTimer::singleShot(std::max<qint64>(left.count(), 0) + 1, qApp, [this] {
                    m_wakePosted = false;
                    Schedule();
                });
            }
            return;
        }
        const HELD_KEY held = m_held.front();
        m_held.pop_front();
        if (QWidget* window = WindowFor(held)) {
            NoteWindow(window);
            QKeyEvent key(held.type, held.key, held.modifiers, held.scanCode, held.virtualKey, held.nativeModifiers,
                          held.text, held.autoRepeat);
            key.setTimestamp(held.time);
            DeliverHeldKey(window, key);
        } else if (held.type == QEvent::KeyPress) {
            MessageBeep(static_cast<UINT>(-1));  // no window to type it into: refused where the trader hears it
        }
        Schedule();
    }

    void Schedule()
    {
        if (m_stepPosted || m_held.empty() || m_pressAhead || !qApp)
            return;
        m_stepPosted = true;
        QMetaObject::invokeMethod(qApp, [this] { Step(); }, Qt::QueuedConnection);
    }

    Display* m_display;
    xcb_connection_t* m_connection;
    std::deque<HELD_KEY> m_held;
    bool m_stepPosted = false;
    // The last press the toolkit was left to hand on, until it has.
    bool m_pressAhead = false;
    quint32 m_pressCode = 0;
    quint64 m_pressTime = 0;
    std::chrono::steady_clock::time_point m_pressSince;
    QPointer<QWidget> m_lastWindow, m_lastOwner;
    // The last modal loop's start, and the box holding the keyboard that the display has activated since.
    std::chrono::steady_clock::time_point m_loopSince;
    QPointer<QWidget> m_boxReached;
    bool m_wakePosted = false;
    std::set<uint8_t> m_down;  // the keys down, by code
    QPointer<QWidget> m_xFocus;  // the window of ours holding the display's input focus
    struct TYPED_KEY {
        quint64 time = 0;
        quint32 code = 0;
        bool press = false;
        QPointer<QWidget> window;
    };
    std::array<TYPED_KEY, 16> m_typed;  // the last keys typed, and where the display delivered each
    size_t m_nextTyped = 0;
    uint8_t m_lastReleaseCode = 0;
    quint64 m_lastReleaseTime = 0;
};

KeyAheadFilter* g_filter = nullptr;

}  // namespace

void CModalKeyAhead::Install()
{
    if (g_filter || !qGuiApp)
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    // Lives as long as the program: the application holds it.
    g_filter = new KeyAheadFilter(x11->display(), x11->connection());
    QCoreApplication::instance()->installNativeEventFilter(g_filter);
}

void CModalKeyAhead::Seen(const QKeyEvent& key)
{
    if (g_filter)
        g_filter->Seen(key);
}

void CModalKeyAhead::LoopStarted()
{
    if (g_filter)
        g_filter->LoopStarted();
}

void CModalKeyAhead::Activated(QWidget* window)
{
    if (g_filter && window)
        g_filter->Activated(window);
}

void CModalKeyAhead::BoxLeaving(QWidget* box, QWidget* under)
{
    if (g_filter && box && under && box != under)
        g_filter->BoxLeaving(box, under);
}

QWidget* CModalKeyAhead::TypedInto(const QKeyEvent& key) { return g_filter ? g_filter->TypedInto(key) : nullptr; }

#else

void CModalKeyAhead::Install() {}
void CModalKeyAhead::Seen(const QKeyEvent&) {}
void CModalKeyAhead::LoopStarted() {}
void CModalKeyAhead::Activated(QWidget*) {}
void CModalKeyAhead::BoxLeaving(QWidget*, QWidget*) {}
QWidget* CModalKeyAhead::TypedInto(const QKeyEvent&) { return nullptr; }

#endif
