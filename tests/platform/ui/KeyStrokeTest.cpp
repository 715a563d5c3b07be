// Key strokes: X11 key codes to Windows key data, side modifiers, key names and the key state the
// windows read while a key message is handled.

#include "platform/ui/CWnd.h"
#include "platform/ui/KeyTranslation.h"
#include "platform/ui/UiThread.h"

#include "platform/core/KeyNames.h"
#include "platform/core/VirtualKeys.h"

#include "platform/ui/CEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// X11 key codes (evdev + 8) of a US keyboard.
constexpr unsigned kX11A = 38, kX11LShift = 50, kX11RShift = 62, kX11LCtrl = 37, kX11RCtrl = 105, kX11LAlt = 64,
                   kX11RAlt = 108, kX11KpEnter = 104, kX11KpPlus = 86, kX11PageUp = 112, kX11LWin = 133,
                   kX11Kp8 = 80, kX11F10 = 76, kX11Up = 111;

TEST(KeyTranslation, NativeCodesGiveVirtualKeyScanCodeAndName)
{
    struct Case {
        unsigned x11;
        bool keypadDigit;
        UINT vk;
        UINT scan;
        bool extended;
        const char* name;
    } cases[] = {
        {kX11A, false, 'A', 0x1E, false, "A"},
        {kX11KpEnter, false, VK_RETURN, 0x1C, true, "NUM ENTER"},
        {kX11KpPlus, false, VK_ADD, 0x4E, false, "NUM +"},
        {kX11PageUp, false, VK_PRIOR, 0x49, true, "PAGE UP"},
        {kX11LWin, false, VK_LWIN, 0x5B, true, "LEFT WINDOWS"},
        {kX11Kp8, true, VK_NUMPAD8, 0x48, false, "NUM 8"},   // Num Lock on: a digit
        {kX11Kp8, false, VK_UP, 0x48, false, "NUM 8"},       // Num Lock off: the arrow, same key
        {kX11Up, false, VK_UP, 0x48, true, "UP"},
        {kX11RCtrl, false, VK_CONTROL, 0x1D, true, "RIGHT CTRL"},
        {kX11RAlt, false, VK_MENU, 0x38, true, "RIGHT ALT"},
        {kX11RShift, false, VK_SHIFT, 0x36, false, "RIGHT SHIFT"},
    };
    for (const Case& c : cases) {
        ModifierSides sides;
        const KeyStroke k = KeyStrokeFromNative(c.x11, true, false, c.keypadDigit, false, false, false, sides);
        EXPECT_EQ(k.virtualKey, c.vk) << c.name;
        EXPECT_EQ(k.scanCode, c.scan) << c.name;
        EXPECT_EQ(k.extended, c.extended) << c.name;
        EXPECT_EQ(GetKeyNameText(static_cast<long>(k.LParam())), c.name);
    }
    ModifierSides sides;
    EXPECT_EQ(KeyStrokeFromNative(3, true, false, false, false, false, false, sides).virtualKey, 0u)
        << "codes below 8 are not keys";
}

TEST(KeyTranslation, SideModifiersFollowTheirOwnPressesAndTheToolkitsFlags)
{
    ModifierSides sides;
    KeyStroke k = KeyStrokeFromNative(kX11RCtrl, true, false, false, false, true, false, sides);
    EXPECT_TRUE(k.rightCtrl);
    EXPECT_FALSE(k.leftCtrl);
    k = KeyStrokeFromNative(kX11LShift, true, false, false, true, true, false, sides);
    k = KeyStrokeFromNative(kX11A, true, false, false, true, true, false, sides);
    EXPECT_TRUE(k.rightCtrl && k.leftShift);
    EXPECT_FALSE(k.leftCtrl || k.rightShift || k.AltDown());
    // The toolkit says Ctrl is up (its release went elsewhere): the side is forgotten.
    k = KeyStrokeFromNative(kX11A, true, false, false, true, false, false, sides);
    EXPECT_FALSE(k.rightCtrl);
    EXPECT_TRUE(k.leftShift);
    // Releases clear their side; auto-repeat sets the previous-state bit.
    k = KeyStrokeFromNative(kX11LShift, false, false, false, false, false, false, sides);
    EXPECT_FALSE(k.leftShift);
    k = KeyStrokeFromNative(kX11A, true, true, false, false, false, false, sides);
    EXPECT_TRUE(k.repeat);
    EXPECT_EQ(k.LParam() & KF_REPEAT_BIT, KF_REPEAT_BIT);
}

// Records what a window's key routing sees: the message and the side keys' state at that moment.
class KeyWnd : public CWnd {
public:
    struct Seen {
        MSG msg;
        unsigned sideMask;
    };
    std::vector<Seen> seen;
    int keyDowns = 0;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)
            seen.push_back({*msg, SideMask()});
        return FALSE;
    }
    // Counting, then asking for default processing: the key is not used up here.
    void OnKeyDown(UINT k, UINT r, UINT f) override
    {
        ++keyDowns;
        CWnd::OnKeyDown(k, r, f);
    }
    void OnSysKeyDown(UINT k, UINT r, UINT f) override
    {
        ++keyDowns;
        CWnd::OnSysKeyDown(k, r, f);
    }

    // The tool windows' modifier mask: the six side bits, else the generic ones.
    static unsigned SideMask()
    {
        const auto held = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
        unsigned m = 0;
        if (held(VK_LSHIFT)) m |= 8;
        if (held(VK_LMENU)) m |= 16;
        if (held(VK_LCONTROL)) m |= 32;
        if (held(VK_RSHIFT)) m |= 64;
        if (held(VK_RMENU)) m |= 128;
        if (held(VK_RCONTROL)) m |= 256;
        if (m == 0) {
            if (held(VK_SHIFT)) m |= 1;
            if (held(VK_MENU)) m |= 2;
            if (held(VK_CONTROL)) m |= 4;
        }
        return m;
    }
};

TEST(KeyRouting, InjectedStrokesCarryKeyDataAndSideState)
{
    EnsureUiApplication();
    KeyWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "keys", WS_OVERLAPPED, RECT{0, 0, 50, 50}, nullptr, 0));

    struct Case {
        const char* what;
        UINT vk;
        void (*mods)(KeyStroke&);
        UINT message;
        unsigned mask;
        std::uint32_t lParam;
    } cases[] = {
        {"F1", VK_F1, [](KeyStroke&) {}, WM_KEYDOWN, 0, 0x003B0001},
        {"left Shift+F1", VK_F1, [](KeyStroke& k) { k.leftShift = true; }, WM_KEYDOWN, 8, 0x003B0001},
        {"right Shift+F1", VK_F1, [](KeyStroke& k) { k.rightShift = true; }, WM_KEYDOWN, 64, 0x003B0001},
        {"left Ctrl+A", 'A', [](KeyStroke& k) { k.leftCtrl = true; }, WM_KEYDOWN, 32, 0x001E0001},
        {"right Ctrl+A", 'A', [](KeyStroke& k) { k.rightCtrl = true; }, WM_KEYDOWN, 256, 0x001E0001},
        {"Ctrl, side unknown", 'A', [](KeyStroke& k) { k.ctrl = true; }, WM_KEYDOWN, 4, 0x001E0001},
        {"left Shift+right Ctrl", 'A', [](KeyStroke& k) { k.leftShift = k.rightCtrl = true; }, WM_KEYDOWN, 264,
         0x001E0001},
        {"left Alt+A", 'A', [](KeyStroke& k) { k.leftAlt = true; }, WM_SYSKEYDOWN, 16, 0x201E0001},
        {"right Alt+A", 'A', [](KeyStroke& k) { k.rightAlt = true; }, WM_SYSKEYDOWN, 128, 0x201E0001},
        {"Ctrl+Alt+A", 'A', [](KeyStroke& k) { k.leftCtrl = k.leftAlt = true; }, WM_KEYDOWN, 48, 0x201E0001},
        {"F10", VK_F10, [](KeyStroke&) {}, WM_SYSKEYDOWN, 0, 0x00440001},
        {"NUM +", VK_ADD, [](KeyStroke&) {}, WM_KEYDOWN, 0, 0x004E0001},
        {"PAGE UP", VK_PRIOR, [](KeyStroke&) {}, WM_KEYDOWN, 0, 0x01490001},
    };
    for (const Case& c : cases) {
        wnd.seen.clear();
        KeyStroke k = MakeKeyStroke(c.vk);
        c.mods(k);
        EXPECT_FALSE(wnd.DeliverKeyStroke(k)) << c.what;
        ASSERT_EQ(wnd.seen.size(), 1u) << c.what;
        EXPECT_EQ(wnd.seen[0].msg.message, c.message) << c.what;
        EXPECT_EQ(wnd.seen[0].msg.wParam, c.vk) << c.what;
        EXPECT_EQ(static_cast<std::uint32_t>(wnd.seen[0].msg.lParam), c.lParam) << c.what;
        EXPECT_EQ(wnd.seen[0].sideMask, c.mask) << c.what;
    }
    EXPECT_EQ(wnd.keyDowns, static_cast<int>(std::size(cases)));
    ResetKeyState();
}

TEST(KeyRouting, PreTranslateOfAParentConsumesTheKey)
{
    EnsureUiApplication();
    struct Parent : CWnd {
        BOOL PreTranslateMessage(MSG* msg) override { return msg->wParam == VK_F5; }
    } parent;
    KeyWnd child;
    ASSERT_TRUE(parent.CreateEx(0, "p", WS_OVERLAPPED, RECT{0, 0, 50, 50}, nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &parent, 5));
    EXPECT_TRUE(child.DeliverKeyStroke(MakeKeyStroke(VK_F5)));
    EXPECT_EQ(child.keyDowns, 0);
    EXPECT_EQ(child.seen.size(), 1u) << "the child saw it first";
    EXPECT_FALSE(child.DeliverKeyStroke(MakeKeyStroke(VK_F6)));
    EXPECT_EQ(child.keyDowns, 1);
    ResetKeyState();
}

TEST(KeyRouting, NativeKeyEventsReachTheWindowThenTheControl)
{
    EnsureUiApplication();
    KeyWnd tool;
    ASSERT_TRUE(tool.CreateEx(0, "tool", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 60}, nullptr, 0));
    CEdit edit;
    ASSERT_TRUE(edit.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 20}, &tool, 5));
    QWidget* target = edit.GetWidget();
    const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods, unsigned x11, const QString& text) {
        QKeyEvent ev(type, key, mods, x11, 0, 0, text);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &ev);
    };
    edit.SetFocus();
    // Right Ctrl down, then A: the tool window sees VK 'A' with right Ctrl (mask 256) first.
    send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, kX11RCtrl, {});
    send(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, kX11A, QString(QChar(1)));
    ASSERT_EQ(tool.seen.size(), 2u);
    EXPECT_EQ(tool.seen[1].msg.wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(tool.seen[1].sideMask, 256u);
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, kX11RCtrl, {});
    // A plain key goes on into the edit, which types it.
    send(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, 56, "b");
    EXPECT_EQ(tool.seen.back().sideMask, 0u);
    EXPECT_EQ(edit.GetWindowText(), "b");
    ResetKeyState();
}

// A window that refuses digits typed into its controls, as a character filter in PreTranslateMessage does.
class DigitRefusingWnd : public CWnd {
public:
    std::vector<UINT> chars;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message != WM_CHAR)
            return FALSE;
        chars.push_back(static_cast<UINT>(msg->wParam));
        return msg->wParam >= '0' && msg->wParam <= '9';
    }
};

TEST(KeyRouting, TypedCharactersMeetTheWindowsPreTranslationBeforeTheControl)
{
    EnsureUiApplication();
    DigitRefusingWnd tool;
    ASSERT_TRUE(tool.CreateEx(0, "tool", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 60}, nullptr, 0));
    CEdit edit;
    ASSERT_TRUE(edit.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 20}, &tool, 5));
    edit.SetFocus();
    const struct {
        int key;
        unsigned x11;
        const char* text;
    } typed[] = {{Qt::Key_B, 56, "b"}, {Qt::Key_7, 16, "7"}, {Qt::Key_C, 54, "c"}};
    for (const auto& t : typed)
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent ev(type, t.key, Qt::NoModifier, t.x11, 0, 0, t.text);
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : edit.GetWidget(), &ev);
        }
    EXPECT_EQ(tool.chars, (std::vector<UINT>{'b', '7', 'c'})) << "each character once, on its press";
    EXPECT_EQ(edit.GetWindowText(), "bc");
    // A key sent by the program itself is filtered the same way.
    edit.DeliverKeyStroke(MakeKeyStroke('8'));
    edit.DeliverKeyStroke(MakeKeyStroke('D'));
    EXPECT_EQ(edit.GetWindowText(), "bcd");
    ResetKeyState();
}

// Waits (bounded) until the window is the active one.
bool BecomesActive(CWnd& w)
{
    for (int i = 0; i < 400 && QApplication::activeWindow() != w.GetWidget(); ++i)
        UiThread::Pump(5);
    return QApplication::activeWindow() == w.GetWidget();
}

bool Activate(CWnd& w)
{
    w.SetFocus();
    return BecomesActive(w);
}

// Keys typed ahead of a move of the keyboard to another window (Tab to the next Level 2 window, then an
// order key) reach the window the program moved it to, though the display still names the old one;
// once the display has moved its focus, or the trader clicks, keys go where the display says again.
TEST(KeyRouting, KeysTypedAheadOfAMoveToAnotherWindowReachThatWindow)
{
    EnsureUiApplication();
    KeyWnd from, to;
    ASSERT_TRUE(from.CreateEx(0, "from", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 60}, nullptr, 0));
    ASSERT_TRUE(to.CreateEx(0, "to", WS_OVERLAPPED | WS_VISIBLE, RECT{200, 0, 300, 60}, nullptr, 0));
    // What the display delivers: the key goes to the window it thinks has the focus.
    const auto typeInto = [](CWnd& w, int key, unsigned x11, const char* text) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent ev(type, key, Qt::NoModifier, x11, 0, 0, text);
            QApplication::sendEvent(w.GetWidget(), &ev);
        }
    };
    ASSERT_TRUE(Activate(from));

    to.SetFocus();  // the display has not yet moved its focus
    typeInto(from, Qt::Key_A, kX11A, "a");
    EXPECT_EQ(from.keyDowns, 0) << "a key typed ahead stayed in the window the keyboard left";
    EXPECT_EQ(to.keyDowns, 1);

    ASSERT_TRUE(Activate(to));
    ASSERT_TRUE(Activate(from));
    typeInto(from, Qt::Key_A, kX11A, "a");
    EXPECT_EQ(from.keyDowns, 1) << "once the display moved its focus, keys go where it says";

    // A click chooses by hand: the keys after it go to the window clicked, wherever the program moved
    // the keyboard before.
    to.SetFocus();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(from.GetWidget(), &press);
    typeInto(from, Qt::Key_A, kX11A, "a");
    EXPECT_EQ(from.keyDowns, 2);
    EXPECT_EQ(to.keyDowns, 1);

    // Handed over, a key meets the control that holds the focus there: a field takes the character.
    CEdit field;
    ASSERT_TRUE(field.CreateEx(0, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 80, 20}, &to, 7));
    ASSERT_TRUE(Activate(to));
    field.SetFocus();
    ASSERT_TRUE(Activate(from));
    to.SetFocus();
    typeInto(from, Qt::Key_A, kX11A, "a");
    EXPECT_EQ(field.GetWindowText(), "a") << "the key typed ahead did not reach the field that has the focus";
    EXPECT_EQ(from.keyDowns, 2);
    ResetKeyState();
}

// A press on a window that is not the active one gives it the keyboard, whether it lands on the window
// or on one of its controls, and whatever the display's own handling of the press did (this platform
// does nothing): the toolkit's own request can be skipped when the focus change of the click before is
// still on its way.
TEST(KeyRouting, APressOnAWindowThatIsNotActiveGivesItTheKeyboard)
{
    EnsureUiApplication();
    KeyWnd from, to;
    ASSERT_TRUE(from.CreateEx(0, "from", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 60}, nullptr, 0));
    ASSERT_TRUE(to.CreateEx(0, "to", WS_OVERLAPPED | WS_VISIBLE, RECT{200, 0, 300, 60}, nullptr, 0));
    CEdit field;
    ASSERT_TRUE(field.CreateEx(0, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 80, 20}, &to, 7));
    for (QWidget* pressed : {to.GetWidget(), field.GetWidget()}) {
        SCOPED_TRACE(pressed == field.GetWidget() ? "on a control" : "on the window");
        ASSERT_TRUE(Activate(from));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent ev(type, QPointF(5, 5), pressed->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(pressed, &ev);
        }
        EXPECT_TRUE(BecomesActive(to)) << "the window pressed did not get the keyboard";
    }
    ResetKeyState();
}

}  // namespace
