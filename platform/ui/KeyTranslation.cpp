#include "platform/ui/KeyTranslation.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CKeyboard.h"
#include "platform/ui/CModalKeyAhead.h"
#include "platform/ui/UiThread.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/CWndPrivate.h"

#include "platform/core/KeyNames.h"
#include "platform/core/VirtualKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// evdev codes above the range where they equal set-1 codes.
struct ExtraKey {
    unsigned evdev;
    UINT scan;
    bool extended;
};
constexpr ExtraKey kExtraKeys[] = {
    {96, 0x1C, true},   // keypad Enter
    {97, 0x1D, true},   // right Ctrl
    {98, 0x35, true},   // keypad /
    {99, 0x37, true},   // Print Screen
    {100, 0x38, true},  // right Alt
    {102, 0x47, true},  // Home
    {103, 0x48, true},  // Up
    {104, 0x49, true},  // Page Up
    {105, 0x4B, true},  // Left
    {106, 0x4D, true},  // Right
    {107, 0x4F, true},  // End
    {108, 0x50, true},  // Down
    {109, 0x51, true},  // Page Down
    {110, 0x52, true},  // Insert
    {111, 0x53, true},  // Delete
    {119, 0x45, false}, // Pause
    {125, 0x5B, true},  // left Windows
    {126, 0x5C, true},  // right Windows
    {127, 0x5D, true},  // Menu (applications)
};

// Keypad keys that type digits with Num Lock on, by scan code.
UINT KeypadDigitKey(UINT scan)
{
    switch (scan) {
    case 0x47: return VK_NUMPAD7;
    case 0x48: return VK_NUMPAD8;
    case 0x49: return VK_NUMPAD9;
    case 0x4B: return VK_NUMPAD4;
    case 0x4C: return VK_NUMPAD5;
    case 0x4D: return VK_NUMPAD6;
    case 0x4F: return VK_NUMPAD1;
    case 0x50: return VK_NUMPAD2;
    case 0x51: return VK_NUMPAD3;
    case 0x52: return VK_NUMPAD0;
    case 0x53: return VK_DECIMAL;
    default: return 0;
    }
}

}  // namespace

UINT SideModifierFromScanCode(UINT scan, bool extended)
{
    switch (scan) {
    case 0x2A: return extended ? 0 : VK_LSHIFT;
    case 0x36: return extended ? 0 : VK_RSHIFT;
    case 0x1D: return extended ? VK_RCONTROL : VK_LCONTROL;
    case 0x38: return extended ? VK_RMENU : VK_LMENU;
    default: return 0;
    }
}

bool ScanCodeFromX11KeyCode(unsigned x11KeyCode, UINT* scanCode, bool* extended)
{
    if (x11KeyCode < 8)
        return false;
    const unsigned evdev = x11KeyCode - 8;
    UINT scan = 0;
    bool ext = false;
    if (evdev >= 1 && evdev <= 88 && evdev != 84 && evdev != 85) {
        scan = evdev;
        ext = evdev == 69;  // Num Lock carries the extended bit in key messages
    } else if (evdev >= 183 && evdev <= 194) {
        scan = evdev == 194 ? 0x76 : 0x64 + (evdev - 183);  // F13 .. F24
    } else {
        for (const ExtraKey& k : kExtraKeys)
            if (k.evdev == evdev) {
                scan = k.scan;
                ext = k.extended;
            }
    }
    if (scan == 0)
        return false;
    *scanCode = scan;
    *extended = ext;
    return true;
}

KeyStroke KeyStrokeFromNative(unsigned x11KeyCode, bool down, bool autoRepeat, bool keypadDigit, bool shift, bool ctrl,
                              bool alt, ModifierSides& sides)
{
    KeyStroke k;
    k.down = down;
    k.repeat = down && autoRepeat;
    UINT scan = 0;
    bool ext = false;
    if (!ScanCodeFromX11KeyCode(x11KeyCode, &scan, &ext))
        return k;  // virtualKey 0: not a key the workstation knows
    k.scanCode = scan;
    k.extended = ext;
    if (scan == 0x45 && ext)
        k.virtualKey = VK_NUMLOCK;
    else if (scan == 0x45)
        k.virtualKey = VK_PAUSE;
    else if (!ext && keypadDigit && KeypadDigitKey(scan))
        k.virtualKey = KeypadDigitKey(scan);
    else
        k.virtualKey = VirtualKeyFromScanCode(scan, ext);

    switch (SideModifierFromScanCode(scan, ext)) {
    case VK_LSHIFT: sides.leftShift = down; break;
    case VK_RSHIFT: sides.rightShift = down; break;
    case VK_LCONTROL: sides.leftCtrl = down; break;
    case VK_RCONTROL: sides.rightCtrl = down; break;
    case VK_LMENU: sides.leftAlt = down; break;
    case VK_RMENU: sides.rightAlt = down; break;
    default:
        // The toolkit's flags are the truth for keys that are not modifiers themselves.
        if (!shift)
            sides.leftShift = sides.rightShift = false;
        if (!ctrl)
            sides.leftCtrl = sides.rightCtrl = false;
        if (!alt)
            sides.leftAlt = sides.rightAlt = false;
        break;
    }
    k.leftShift = sides.leftShift;
    k.rightShift = sides.rightShift;
    k.leftCtrl = sides.leftCtrl;
    k.rightCtrl = sides.rightCtrl;
    k.leftAlt = sides.leftAlt;
    k.rightAlt = sides.rightAlt;
    const UINT side = SideModifierFromScanCode(scan, ext);
    k.shift = side ? (sides.leftShift || sides.rightShift) : shift;
    k.ctrl = side ? (sides.leftCtrl || sides.rightCtrl) : ctrl;
    k.alt = side ? (sides.leftAlt || sides.rightAlt) : alt;
    return k;
}

UINT KeyStroke::Message() const
{
    // Alt without Ctrl makes a system key; F10 and the Alt key itself do too.
    const bool sys = (AltDown() && !CtrlDown()) || virtualKey == VK_F10;
    if (down)
        return sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
    return sys ? WM_SYSKEYUP : WM_KEYUP;
}

WPARAM KeyStroke::WParam() const { return virtualKey; }

LPARAM KeyStroke::LParam() const
{
    std::uint32_t lp = (repeatCount & 0xFFFF) | ((scanCode & 0xFF) << 16);
    if (extended)
        lp |= 1u << 24;
    if (AltDown())
        lp |= 1u << 29;
    if (!down || repeat)
        lp |= 1u << 30;
    if (!down)
        lp |= 1u << 31;
    return static_cast<LPARAM>(lp);
}

KeyStroke MakeKeyStroke(UINT virtualKey, bool down)
{
    KeyStroke k;
    k.virtualKey = virtualKey;
    k.down = down;
    // Keys whose scan code the layout gives only with the E0 prefix.
    switch (virtualKey) {
    case VK_LSHIFT: k.virtualKey = VK_SHIFT; k.scanCode = 0x2A; return k;
    case VK_RSHIFT: k.virtualKey = VK_SHIFT; k.scanCode = 0x36; return k;
    case VK_LCONTROL: k.virtualKey = VK_CONTROL; k.scanCode = 0x1D; return k;
    case VK_RCONTROL: k.virtualKey = VK_CONTROL; k.scanCode = 0x1D; k.extended = true; return k;
    case VK_LMENU: k.virtualKey = VK_MENU; k.scanCode = 0x38; return k;
    case VK_RMENU: k.virtualKey = VK_MENU; k.scanCode = 0x38; k.extended = true; return k;
    case VK_PRIOR: k.scanCode = 0x49; k.extended = true; return k;
    case VK_NEXT: k.scanCode = 0x51; k.extended = true; return k;
    case VK_END: k.scanCode = 0x4F; k.extended = true; return k;
    case VK_HOME: k.scanCode = 0x47; k.extended = true; return k;
    case VK_LEFT: k.scanCode = 0x4B; k.extended = true; return k;
    case VK_UP: k.scanCode = 0x48; k.extended = true; return k;
    case VK_RIGHT: k.scanCode = 0x4D; k.extended = true; return k;
    case VK_DOWN: k.scanCode = 0x50; k.extended = true; return k;
    case VK_INSERT: k.scanCode = 0x52; k.extended = true; return k;
    case VK_DELETE: k.scanCode = 0x53; k.extended = true; return k;
    case VK_DIVIDE: k.scanCode = 0x35; k.extended = true; return k;
    case VK_NUMLOCK: k.scanCode = 0x45; k.extended = true; return k;
    case VK_LWIN: k.scanCode = 0x5B; k.extended = true; return k;
    case VK_RWIN: k.scanCode = 0x5C; k.extended = true; return k;
    case VK_APPS: k.scanCode = 0x5D; k.extended = true; return k;
    case VK_SNAPSHOT: k.scanCode = 0x37; k.extended = true; return k;
    case VK_NUMPAD0: k.scanCode = 0x52; return k;
    case VK_NUMPAD1: k.scanCode = 0x4F; return k;
    case VK_NUMPAD2: k.scanCode = 0x50; return k;
    case VK_NUMPAD3: k.scanCode = 0x51; return k;
    case VK_NUMPAD4: k.scanCode = 0x4B; return k;
    case VK_NUMPAD5: k.scanCode = 0x4C; return k;
    case VK_NUMPAD6: k.scanCode = 0x4D; return k;
    case VK_NUMPAD7: k.scanCode = 0x47; return k;
    case VK_NUMPAD8: k.scanCode = 0x48; return k;
    case VK_NUMPAD9: k.scanCode = 0x49; return k;
    case VK_DECIMAL: k.scanCode = 0x53; return k;
    default: k.scanCode = ScanCodeFromVirtualKey(virtualKey); return k;
    }
}

void ApplyKeyStrokeToKeyState(const KeyStroke& k)
{
    SetKeyStateDown(VK_LSHIFT, k.leftShift);
    SetKeyStateDown(VK_RSHIFT, k.rightShift);
    SetKeyStateDown(VK_LCONTROL, k.leftCtrl);
    SetKeyStateDown(VK_RCONTROL, k.rightCtrl);
    SetKeyStateDown(VK_LMENU, k.leftAlt);
    SetKeyStateDown(VK_RMENU, k.rightAlt);
    SetKeyStateDown(VK_SHIFT, k.ShiftDown());
    SetKeyStateDown(VK_CONTROL, k.CtrlDown());
    SetKeyStateDown(VK_MENU, k.AltDown());
    const UINT vk = k.virtualKey;
    if (vk != 0 && vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU)
        SetKeyStateDown(static_cast<int>(vk), k.down);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Where keys typed ahead go while the display has not yet moved its focus (HandKeysTo).
struct KEY_HANDOVER {
    QPointer<QWidget> window;
    std::chrono::steady_clock::time_point since;
};
KEY_HANDOVER g_handover;

// Where a key moved to `window` lands: its focused control, or the window itself.
QWidget* KeyTargetIn(QWidget* window)
{
    QWidget* focus = window->focusWidget();
    return focus && window->isAncestorOf(focus) && focus->isEnabled() ? focus : window;
}

// The widget a key meant for `receiver` goes to instead, or none.
QWidget* HandoverTarget(const QWidget* receiver)
{
    QWidget* window = g_handover.window.data();
    if (!window)
        return nullptr;
    const bool live = window->isVisible() && !window->isActiveWindow() && !QApplication::activeModalWidget() &&
                      CKeyboard::KeyMoveFresh(g_handover.since);
    if (!live) {
        g_handover.window.clear();
        return nullptr;
    }
    if (receiver->window() == window)
        return nullptr;
    return KeyTargetIn(window);
}

// The modal windows holding the keyboard, innermost last (HoldKeysFor).
struct KEY_HOLD {
    int ticket;
    QPointer<QWidget> window;
    bool given_up;  // the trader pressed a button on another window while it held
    QPointer<QWidget> under;  // the window active as it began
};
std::vector<KEY_HOLD> g_holds;

// Whether `widget` is `box` or a window it opened (its own chooser, its tool window).
bool BelongsTo(const QWidget* widget, const QWidget* box)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == box)
            return true;
    return false;
}

QWidget* CurrentHolder()
{
    for (auto it = g_holds.rbegin(); it != g_holds.rend(); ++it) {
        QWidget* box = it->window.data();
        if (!it->given_up && box && box->isVisible())
            return box;
    }
    return nullptr;
}

// A box holding the keyboard leaves the display: the window it stood over (its owner, else the one
// active as it came up) takes the keyboard first, unless the trader chose another window meanwhile.
void HandKeysBack(const KEY_HOLD& hold)
{
    QWidget* box = hold.window.data();
    if (!box || !box->isVisible() || hold.given_up)
        return;
    QWidget* under = box->parentWidget() ? box->parentWidget()->window() : hold.under.data();
    if (under && under->isVisible() && !BelongsTo(under, box))
        CModalKeyAhead::BoxLeaving(box, under);
}

// The box a key meant for `receiver` goes to instead, or none.
QWidget* HolderTarget(const QWidget* receiver)
{
    QWidget* box = CurrentHolder();
    if (!box || BelongsTo(receiver, box))
        return nullptr;
    return KeyTargetIn(box);
}

// The window the display gave a key to, when the toolkit handed it to another one: its control that holds
// the keyboard there. None while a menu or drop-down list holds the keys.
QWidget* DisplayFocusTarget(const QWidget* receiver, const QKeyEvent& key)
{
    QWidget* typedInto = CModalKeyAhead::TypedInto(key);
    if (!typedInto || !typedInto->isVisible() || BelongsTo(receiver, typedInto) || QApplication::activePopupWidget())
        return nullptr;
    return KeyTargetIn(typedInto);
}

// With CP_KEY_TRACE set, one line on the standard error for each key press the display gave a window of
// ours: the window it was typed into (the display's input focus then), the window the road takes it to, and
// "ahead" when it was typed ahead of a move of the keyboard (a box coming up, a window the program gave the
// keyboard to) and follows that move. The desktop tests read them: a key acts where the display had it.
void TraceKey(const QKeyEvent& key, const QWidget* to, bool ahead)
{
    static const bool on = std::getenv("CP_KEY_TRACE") != nullptr;
    if (!on)
        return;
    const QWidget* typedInto = CModalKeyAhead::TypedInto(key);
    if (!typedInto || !to)
        return;
    std::fprintf(stderr, "key-trace: typed in 0x%llx, acts in 0x%llx%s (key %d)\n",
                 static_cast<unsigned long long>(typedInto->internalWinId()),
                 static_cast<unsigned long long>(to->window()->internalWinId()), ahead ? " ahead" : "", key.key());
}

// The last click on a window that was not the active one: the window clicked and the one that had the
// keyboard then.
struct CLICK_CLAIM {
    QPointer<QWidget> clicked;
    QPointer<QWidget> left;
    std::chrono::steady_clock::time_point at;
};
CLICK_CLAIM g_click;

// A press on a top-level window of ours (not a menu, a drop-down list or a tip) that is not the active one
// asks the display for the keyboard itself. The toolkit asks when it reads the press from the display, but
// it compares with the window it believes active then: when the focus change of an earlier click waits in
// the same batch of display events, it believes the window clicked now still active and asks nothing, and
// the keyboard stays with the window clicked before. Asking again for a window about to get the keyboard
// changes nothing.
void NoteClick(QObject* obj)
{
    if (!obj->isWidgetType())
        return;
    QWidget* top = static_cast<QWidget*>(obj)->window();
    const Qt::WindowType type = top->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || top->isActiveWindow() || !top->isVisible())
        return;
    g_click = CLICK_CLAIM{top, QApplication::activeWindow(), std::chrono::steady_clock::now()};
    // Under a window manager the manager decides where a click puts the keyboard (it keeps a modal box
    // active over its owner): the keys typed next go where the display has them, not where the program
    // guesses. On a bare display the program moves the keyboard itself.
    if (CWndPrivate::WindowManagerRuns())
        return;
    g_handover.window = top;
    g_handover.since = g_click.at;
    if (!(top->windowFlags() & (Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint)))
        top->activateWindow();
}

// A window of ours activated that the program did not give the keyboard to: a window manager moved it on a
// click (it takes the press and moves the focus before the program sees the press), or the trader chose the
// window from the manager. As after a click the program notes itself, the window that had the keyboard does
// not take it back while the activation is handled (a window resetting itself as another one activates).
QPointer<QWidget> g_lastActive;

void NoteActivation(QObject* obj)
{
    if (!obj->isWidgetType() || !static_cast<QWidget*>(obj)->isWindow())
        return;
    QWidget* now = static_cast<QWidget*>(obj);
    QWidget* left = g_lastActive.data();
    g_lastActive = now;
    if (!left || left == now || now == g_handover.window.data() || now->windowType() == Qt::Popup)
        return;
    g_click = CLICK_CLAIM{now, left, std::chrono::steady_clock::now()};
}

}  // namespace

bool ClickTookKeysFrom(const QWidget* window)
{
    QWidget* clicked = g_click.clicked.data();
    if (!window || !clicked || g_click.left.data() != window || !clicked->isVisible() || !CKeyboard::KeyMoveFresh(g_click.at))
        return false;
    return !clicked->isActiveWindow() || CWndPrivate::activationsDispatched > 0;
}

int HoldKeysFor(QWidget* box)
{
    CP_ASSERT_UI_THREAD();
    static int next = 0;
    QWidget* active = QApplication::activeWindow();
    g_holds.push_back(KEY_HOLD{++next, box, false, active && !BelongsTo(active, box) ? active : nullptr});
    return next;
}

void EndKeyHold(int ticket)
{
    CP_ASSERT_UI_THREAD();
    for (auto it = g_holds.begin(); it != g_holds.end(); ++it)
        if (it->ticket == ticket) {
            // A dialog's loop ends before its window goes (a message box's window has gone already).
            HandKeysBack(*it);
            g_holds.erase(it);
            return;
        }
}

QWidget* KeyHolder() { return CurrentHolder(); }

void HandKeysTo(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible() || window->isActiveWindow())
        return;
    g_handover.window = window;
    g_handover.since = std::chrono::steady_clock::now();
}

class KeyRouter : public QObject {
public:
    using QObject::QObject;
    static bool s_synthesizing;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        // Every event passes here first; one posted from another thread came through Qt's queue.
        AcquirePostedEvent(ev);
        if (ev->type() == QEvent::WindowActivate) {
            NoteActivation(obj);
            if (obj->isWidgetType())
                CModalKeyAhead::Activated(static_cast<QWidget*>(obj));
        }
        // A box closed (a message box's button, the manager's close box) is sent this before it leaves.
        if (ev->type() == QEvent::Close && obj->isWidgetType())
            for (const KEY_HOLD& hold : g_holds)
                if (hold.window.data() == obj)
                    HandKeysBack(hold);
        if (ev->type() == QEvent::WindowActivate || ev->type() == QEvent::MouseButtonPress)
            g_handover.window.clear();  // the display's focus has settled, or the trader chose by hand
        if (ev->type() == QEvent::MouseButtonPress) {
            NoteClick(obj);
            // A press on another window than the box holding the keys: the trader chose where to type.
            if (QWidget* box = CurrentHolder(); box && obj->isWidgetType()) {
                const QWidget* pressed = static_cast<QWidget*>(obj);
                if (!BelongsTo(pressed, box) && pressed->window()->windowType() != Qt::Popup)
                    for (KEY_HOLD& hold : g_holds)
                        hold.given_up = true;
            }
        }
        // The keys held ahead behind this one may follow it (its shortcut check comes first, at the window).
        if (ev->type() == QEvent::ShortcutOverride || ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease)
            CModalKeyAhead::Seen(*static_cast<QKeyEvent*>(ev));
        if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::KeyRelease)
            return false;
        if (s_synthesizing || !obj->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(obj);
        // A menu or drop-down list open over a window takes its own keys (arrows, Enter, letters);
        // it is not part of the window it opened from.
        if (widget->window()->windowType() == Qt::Popup)
            return false;
        // A modal window up over the program takes the keys the display still sends to another window.
        QWidget* to = HolderTarget(widget);
        // A key the hold moved comes here again at its new receiver: it is the same key stroke.
        if (ev != m_handedOver && TakesHeldKey(static_cast<QKeyEvent*>(ev), to != nullptr))
            return true;
        // So does a chooser of the platform (file, colour, font, message box) open over a window: its
        // dialog is none of ours, and Enter must accept it rather than reach the window under it.
        if (QWidget* top = widget->window(); !to && qobject_cast<QDialog*>(top)) {
            const CWnd* owner = CWnd::FromWidget(top);
            if (owner && owner->GetWidget() != top)
                return false;
        }
        // A key acts in the window the display gave it to: the toolkit hands keys to the window it
        // believes active, which can differ from the display's focus (a click on a window under a box
        // that a window manager keeps active: the toolkit moved its own focus, the manager did not).
        if (!to && ev != m_injected)
            to = DisplayFocusTarget(widget, *static_cast<QKeyEvent*>(ev));
        // A key typed ahead of a move of the keyboard goes where the program moved it: the display
        // still names the window the keyboard left (a menu or chooser open meanwhile keeps its keys).
        const bool ahead = to != nullptr && to == HolderTarget(widget);
        QWidget* handedTo = to ? nullptr : HandoverTarget(widget);
        if (handedTo)
            to = handedTo;
        if (ev->type() == QEvent::KeyPress && ev != m_handedOver && ev != m_injected)
            TraceKey(*static_cast<QKeyEvent*>(ev), to ? to : widget, ahead || handedTo);
        if (to) {
            auto* ke = static_cast<QKeyEvent*>(ev);
            QKeyEvent moved(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(), ke->nativeVirtualKey(),
                            ke->nativeModifiers(), ke->text(), ke->isAutoRepeat(), ke->count());
            const QEvent* const outer = m_handedOver;
            m_handedOver = &moved;
            QCoreApplication::sendEvent(to, &moved);
            m_handedOver = outer;
            return true;
        }
        // Each event reaches the focus widget first; handle it there only. A key the widget did not
        // take travels on to its parents as the same event: that one was routed already.
        if (QApplication::focusWidget() && widget != QApplication::focusWidget() && ev != m_handedOver &&
            ev != m_injected)
            return false;
        if (ev == m_lastEvent && m_lastReceiver && widget != m_lastReceiver && widget->isAncestorOf(m_lastReceiver))
            return false;
        m_lastEvent = ev;
        m_lastReceiver = widget;
        CWnd* target = CWnd::FromWidget(widget);
        if (!target)
            return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        // Auto-repeat comes as release and press pairs; only the presses are key messages.
        if (ev->type() == QEvent::KeyRelease && ke->isAutoRepeat())
            return false;
        const Qt::KeyboardModifiers mods = ke->modifiers();
        const bool keypadDigit = (mods & Qt::KeypadModifier) &&
                                 ((ke->key() >= Qt::Key_0 && ke->key() <= Qt::Key_9) || ke->key() == Qt::Key_Period ||
                                  ke->key() == Qt::Key_Comma);
        KeyStroke k = KeyStrokeFromNative(ke->nativeScanCode(), ev->type() == QEvent::KeyPress, ke->isAutoRepeat(),
                                          keypadDigit, mods & Qt::ShiftModifier, mods & Qt::ControlModifier,
                                          mods & Qt::AltModifier, m_sides);
        if (k.virtualKey == 0)
            return false;  // no native code (offscreen) or an unknown key: plain Qt handling
        // The key's handlers may close and delete the window it was typed into (Enter on a dialog's OK):
        // after each dispatch the window is read again only while it lives.
        const DispatchGuard alive(target);
        if (target->RouteKeyStroke(k, false) || !alive.Alive())
            return true;
        // WM_CHAR for what the key types, before the control handles the key itself.
        const QString text = ke->text();
        if (k.down && text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x100 &&
            !k.CtrlDown() && !(k.AltDown())) {
            // The control types the key itself once it gets the event (a character sent to an edit by
            // message is typed by the send).
            if (!target->OfferChar(text[0].unicode(), k.LParam()))
                return true;
        }
        return false;
    }

public:
    // A key held ahead sent to `target` as the display's: the filter routes it there whether or not the
    // toolkit's focus is there yet.
    void Inject(QWidget* target, QKeyEvent& key)
    {
        const QEvent* const outer = m_injected;
        m_injected = &key;
        QCoreApplication::sendEvent(target, &key);
        m_injected = outer;
    }
    static KeyRouter* s_router;

private:
    // Follows the keys whose press a modal window's hold took (`held`: the hold moves this one). True
    // when the key goes to no window: the release of such a key (the Enter that closed the modal) and its
    // repeats reach no window under the modal once it has gone; the key-state table still learns the
    // key is up.
    bool TakesHeldKey(const QKeyEvent* key, bool held)
    {
        const auto it = std::find(m_heldKeys.begin(), m_heldKeys.end(), key->key());
        const bool known = it != m_heldKeys.end();
        if (held) {
            if (key->type() == QEvent::KeyPress && !known)
                m_heldKeys.push_back(key->key());
            else if (key->type() == QEvent::KeyRelease && known && !key->isAutoRepeat())
                m_heldKeys.erase(it);
            return false;
        }
        if (!known)
            return false;
        if (key->isAutoRepeat())
            return true;
        m_heldKeys.erase(it);
        if (key->type() == QEvent::KeyPress)
            return false;  // pressed anew: the release of the held press went elsewhere
        const KeyStroke k = KeyStrokeFromNative(key->nativeScanCode(), false, false, false,
                                                key->modifiers() & Qt::ShiftModifier,
                                                key->modifiers() & Qt::ControlModifier,
                                                key->modifiers() & Qt::AltModifier, m_sides);
        if (k.virtualKey)
            ApplyKeyStrokeToKeyState(k);
        return true;
    }

    ModifierSides m_sides;
    std::vector<int> m_heldKeys;  // keys whose press a modal window's hold took, until their release
    const QEvent* m_handedOver = nullptr;  // a key on its way to the window the keyboard was handed to
    const QEvent* m_injected = nullptr;    // a key held ahead, handed back
    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

bool KeyRouter::s_synthesizing = false;
KeyRouter* KeyRouter::s_router = nullptr;

void InstallKeyRouter()
{
    static KeyRouter* router = nullptr;
    if (router || !QCoreApplication::instance())
        return;
    router = new KeyRouter(QCoreApplication::instance());
    KeyRouter::s_router = router;
    QCoreApplication::instance()->installEventFilter(router);
    CModalKeyAhead::Install();
}

void DeliverHeldKey(QWidget* window, QKeyEvent& key)
{
    if (!KeyRouter::s_router || !window)
        return;
    QWidget* popup = QApplication::activePopupWidget();
    KeyRouter::s_router->Inject(KeyTargetIn(popup ? popup : window), key);
}

void SetSynthesizingKeys(bool on) { KeyRouter::s_synthesizing = on; }
