// Keys typed into a text field go to the field, not to the key map: a sentence typed into a comment
// must never hop to a Level 2 window or send an order. Only the Level 2 montage keeps its own rule.
// A key bound to a command of the window's own (a quick lot, a price step, cancel the selected order)
// reaches the window's key operation from every control; the default key table and a trader's own
// bindings are run through every focus kind of every window kind.

#include "tests/platform/ui/TypedKeys.h"
#include "SessionTestSupport.h"

#include "hotkeys/CKeyMap.h"
#include "hotkeys/CommandType.h"
#include "platform/core/KeyTable.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CKeyboard.h"
#include "session/KeyRoute.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/KeyTranslation.h"
#include "platform/ui/UiThread.h"
#include "session/WindowKinds.h"
#include "windows/RegisterAllWindows.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>

using namespace sessiontest;

namespace {

constexpr UINT kEdit = 2046, kReadOnly = 1998, kCombo = 1003, kButton = 1054, kSecondEdit = 1000, kLink = 1709,
               kDisabled = 1055, kList = 1130, kCheck = 1471, kRadio = 1589, kListBox = 2156, kGrid = 1089;

// The two test kinds with the fields of a real window: a comment edit, a second edit, a link button that
// is no tab stop, a greyed edit, a read-only edit, a drop-down list, an editable combo box, the default
// button, a check box, a radio button, a list and a control of our own drawing.
void RegisterFieldTemplates()
{
    for (UINT type : {static_cast<UINT>(WT_PRICE_ALERTS), static_cast<UINT>(WT_LEVEL2)}) {
        const std::string text = "DIALOG " + std::to_string(type) + R"( "Fields" 0 0 220 140 POPUP CAPTION SYSMENU
CONTROL EDIT 2046 "" 4 4 150 12 AUTOHSCROLL TABSTOP
CONTROL EDIT 1000 "" 4 20 60 12 AUTOHSCROLL TABSTOP
CONTROL BUTTON 1709 "" 66 20 16 12
CONTROL EDIT 1055 "" 4 52 60 12 AUTOHSCROLL DISABLED TABSTOP
CONTROL EDIT 1998 "" 4 36 60 12 AUTOHSCROLL READONLY
CONTROL COMBOBOX 1130 "" 70 36 60 60 DROPDOWNLIST TABSTOP
CONTROL COMBOBOX 1003 "" 86 20 60 60 DROPDOWN TABSTOP
CONTROL BUTTON 1054 "&Add" 160 4 40 14 DEFPUSHBUTTON TABSTOP
CONTROL CHECKBOX 1471 "Real Time" 4 70 60 10 AUTOCHECKBOX TABSTOP
CONTROL RADIO 1589 "Bid/Ask" 70 70 40 10 AUTORADIOBUTTON GROUP TABSTOP
CONTROL RADIO 1590 "Last" 110 70 40 10 AUTORADIOBUTTON
CONTROL LISTBOX 2156 "" 4 84 100 30 VSCROLL TABSTOP
CONTROL CUSTOM 1089 "" 110 84 100 30 TABSTOP
END
)";
        ASSERT_TRUE(RegisterDialogTemplates(text));
    }
}

KeyStroke Stroke(UINT vk, bool shift = false, bool ctrl = false, bool alt = false)
{
    KeyStroke k = MakeKeyStroke(vk);
    k.leftShift = shift;
    k.leftCtrl = ctrl;
    k.leftAlt = alt;
    return k;
}

// The key strokes that type one character on the US layout.
KeyStroke StrokeOf(char c)
{
    if (c >= 'a' && c <= 'z')
        return Stroke(static_cast<UINT>(c - 32));
    if (c >= 'A' && c <= 'Z')
        return Stroke(static_cast<UINT>(c), true);
    if (c >= '0' && c <= '9')
        return Stroke(static_cast<UINT>(c));
    switch (c) {
    case ' ': return Stroke(VK_SPACE);
    case '$': return Stroke('4', true);
    case ',': return Stroke(VK_OEM_COMMA);
    default: ADD_FAILURE() << "no stroke for " << c; return Stroke(VK_SPACE);
    }
}

class TextFieldKeysTest : public OfflineClientTest {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        RegisterTestWindows();
        RegisterFieldTemplates();
        StartClient();
        m_client->GetSettings()->layout.keyMap.RemoveAll();
        for (uint32_t type : {static_cast<uint32_t>(WT_LEVEL2), static_cast<uint32_t>(WT_PRICE_ALERTS)}) {
            WINDOW_SETTINGS s;
            s.windowId = type;
            ASSERT_TRUE(m_client->CreateDialog(s, TRUE));
        }
        m_level2 = static_cast<CTestWindow*>(m_client->FindDialog(WT_LEVEL2));
        m_alerts = static_cast<CTestWindow*>(m_client->FindDialog(WT_PRICE_ALERTS));
        ASSERT_NE(m_level2, nullptr);
        ASSERT_NE(m_alerts, nullptr);
    }
    void TearDown() override
    {
        ResetKeyState();
        OfflineClientTest::TearDown();
        // The plain test templates again for the other tests of this program.
        RegisterTestWindows();
    }
    // Delivers one key to a control as the message loop would; true when the window's key handling
    // (the session's key map first, then the window's own) was offered it.
    static bool ReachesKeyMap(CTestWindow* window, UINT control, const KeyStroke& k)
    {
        window->keys.clear();
        window->GetDlgItem(static_cast<int>(control))->DeliverKeyStroke(k);
        ResetKeyState();
        return !window->keys.empty();
    }

    // A press and release of the left button on a control, as the desktop delivers them.
    static void ClickOn(CWnd* control)
    {
        QWidget* w = control->GetWidget();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    }

    bool LogMentions(const std::string& text) const
    {
        for (const std::string& line : m_folder.LogLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    CTestWindow* m_level2 = nullptr;
    CTestWindow* m_alerts = nullptr;
};

}  // namespace

// The key table: for every class of key and every kind of control, who has the key first. The table below
// is the rule (platform/core/KeyTable.h holds it); each class is typed, by a few of its keys, into every kind
// of control of a window that does not trade by key, with nothing bound: a key the control has first stays
// with it (C), Tab walks the fields (N), every other key is offered to the key map (K). A field of a window
// that hands its keys on to another (a box or page of the Level 2 window) keeps the keys the table gives the
// field, and those it keeps unless bound only while the window they are handed to binds none. The Level 2
// montage hands every key of its own fields to its key map.
TEST_F(TextFieldKeysTest, TheKeyTableSaysForEveryClassOfKeyAndKindOfControlWhoHasTheKeyFirst)
{
    using O = KeyOwner;
    constexpr O F = O::Field, B = O::FieldUnlessBound, W = O::Window, E = O::Everywhere, N = O::NextField;
    //                      edit greyed button check combo list grid window
    const O table[kKeyClassCount][kKeyControlCount] = {
        /* character     */ {F, F, B, B, B, B, B, B},
        /* Space         */ {F, F, B, B, B, B, B, B},
        /* editing key   */ {B, B, W, W, W, W, W, W},
        /* Up/Down       */ {W, W, W, W, W, W, W, W},
        /* paging key    */ {W, W, W, W, W, W, W, W},
        /* numeric pad   */ {B, B, W, W, W, W, W, W},
        /* Tab           */ {N, N, N, N, N, N, N, N},
        /* Enter         */ {W, W, B, B, W, W, W, W},
        /* Escape        */ {W, W, W, W, W, W, W, W},
        /* Ctrl edit key */ {B, B, E, E, E, E, E, E},
        /* chord         */ {E, E, E, E, E, E, E, E},
        /* function key  */ {E, E, E, E, E, E, E, E},
        /* other key     */ {W, W, W, W, W, W, W, W},
    };
    for (int c = 0; c < kKeyClassCount; ++c)
        for (int k = 0; k < kKeyControlCount; ++k)
            EXPECT_EQ(KeyOwnerOf(static_cast<KeyControl>(k), static_cast<KeyClass>(c)), table[c][k])
                << KeyClassName(static_cast<KeyClass>(c)) << " on " << KeyControlName(static_cast<KeyControl>(k));

    struct Key {
        const char* name;
        KeyStroke stroke;
        KeyClass keyClass;
    } keys[] = {
        {"b", Stroke('B'), KeyClass::Character},           {"Shift+B", Stroke('B', true), KeyClass::Character},
        {"5", Stroke('5'), KeyClass::Character},           {"$", Stroke('4', true), KeyClass::Character},
        {",", Stroke(VK_OEM_COMMA), KeyClass::Character},  {"Space", Stroke(VK_SPACE), KeyClass::Space},
        {"Backspace", Stroke(VK_BACK), KeyClass::Editing}, {"Left", Stroke(VK_LEFT), KeyClass::Editing},
        {"Delete", Stroke(VK_DELETE), KeyClass::Editing},  {"Down", Stroke(VK_DOWN), KeyClass::UpDown},
        {"Page Down", Stroke(VK_NEXT), KeyClass::Paging},  {"keypad 5", Stroke(VK_NUMPAD5), KeyClass::NumericPad},
        {"keypad +", Stroke(VK_ADD), KeyClass::NumericPad}, {"Tab", Stroke(VK_TAB), KeyClass::Tab},
        {"Shift+Tab", Stroke(VK_TAB, true), KeyClass::Tab}, {"Enter", Stroke(VK_RETURN), KeyClass::Enter},
        {"Escape", Stroke(VK_ESCAPE), KeyClass::Escape},   {"Ctrl+A", Stroke('A', false, true), KeyClass::CtrlEdit},
        {"Ctrl+V", Stroke('V', false, true), KeyClass::CtrlEdit},
        {"Shift+Insert", Stroke(VK_INSERT, true), KeyClass::CtrlEdit},
        {"Ctrl+B", Stroke('B', false, true), KeyClass::Chord}, {"Ctrl+Left", Stroke(VK_LEFT, false, true), KeyClass::Chord},
        {"Alt+5", Stroke('5', false, false, true), KeyClass::Chord}, {"F5", Stroke(VK_F5), KeyClass::Function},
        {"Insert", Stroke(VK_INSERT), KeyClass::Other},
    };
    // A read-only edit takes no typed text: keys meet it as they meet the window.
    struct Focus {
        const char* name;
        UINT id;  // 0: the window itself
        KeyControl control;
    } focuses[] = {
        {"edit", kEdit, KeyControl::Edit},           {"greyed edit clicked", kDisabled, KeyControl::GreyedEdit},
        {"button", kButton, KeyControl::Button},     {"check box", kCheck, KeyControl::CheckBox},
        {"radio button", kRadio, KeyControl::CheckBox}, {"combo box", kList, KeyControl::Combo},
        {"editable combo box", kCombo, KeyControl::Edit}, {"list", kListBox, KeyControl::List},
        {"grid", kGrid, KeyControl::Grid},           {"read-only edit", kReadOnly, KeyControl::Window},
        {"the window itself", 0, KeyControl::Window},
    };
    for (const Key& key : keys)
        EXPECT_EQ(KeyClassOf(key.stroke.virtualKey, key.stroke.leftShift, key.stroke.leftCtrl, key.stroke.leftAlt),
                  key.keyClass)
            << key.name;
    QApplication::setActiveWindow(m_alerts->GetWidget());
    for (const Focus& f : focuses) {
        for (const Key& key : keys) {
            SCOPED_TRACE(std::string(f.name) + ", " + key.name);
            const KeyOwner owner = table[static_cast<int>(key.keyClass)][static_cast<int>(f.control)];
            enum Goes { C, N, K } const expected = owner == O::NextField ? N : owner == O::Field || owner == O::FieldUnlessBound ? C : K;
            CWnd* control = f.id ? m_alerts->GetDlgItem(static_cast<int>(f.id)) : m_alerts;
            ASSERT_NE(control, nullptr);
            if (f.id == kDisabled) {
                // A click on the greyed field with nothing focused in the window: the keyboard goes to
                // the window's first field and stays in the window.
                m_alerts->SetFocus();
                m_alerts->GetWidget()->setFocus();
                ClickOn(control);
                control = CWnd::GetFocus();
                const bool focused = QApplication::focusWidget() != nullptr;
                if (focused) {
                    EXPECT_EQ(control, m_alerts->GetDlgItem(static_cast<int>(kEdit)))
                        << "the click on the greyed field left the keyboard elsewhere";
                } else {
                    control = m_alerts->GetDlgItem(static_cast<int>(kEdit));
                }
                ASSERT_NE(control, nullptr);
            } else {
                control->SetFocus();
            }
            const bool focused = CWnd::GetFocus() == control;  // offscreen, only an active window focuses
            auto* edit = dynamic_cast<CEdit*>(control);
            if (edit && key.stroke.virtualKey == 'A') {
                edit->SetWindowText("100");
                edit->SetSel(3, 3);
            }
            m_alerts->keys.clear();
            control->DeliverKeyStroke(key.stroke);
            ResetKeyState();
            ASSERT_TRUE(m_alerts->IsWindow() && m_alerts->IsWindowVisible()) << "the key closed the window";
            // Ctrl+A, bound to nothing, selects the whole text of the edit it was typed into.
            if (edit && focused && key.stroke.virtualKey == 'A' && key.stroke.leftCtrl) {
                int start = -1, end = -1;
                edit->GetSel(start, end);
                EXPECT_EQ(start, 0);
                EXPECT_EQ(end, 3);
            }
            EXPECT_EQ(!m_alerts->keys.empty(), expected == K) << "the key map was " << (expected == K ? "not " : "")
                                                             << "offered the key";
            // An arrow nothing takes moves between buttons as the control's own handling does.
            const bool arrow = key.stroke.virtualKey >= VK_LEFT && key.stroke.virtualKey <= VK_DOWN;
            if (focused && f.id && !arrow) {
                EXPECT_EQ(CWnd::GetFocus() != control, expected == N) << "the focus " << (expected == N ? "stayed" : "moved");
            }
            if (focused && CWnd::GetFocus()) {
                EXPECT_EQ(CWnd::GetFocus()->GetTopLevelParent(), m_alerts) << "the keyboard left the window";
            }
            // The same key typed into this window's text field and handed on to the Level 2 window.
            if (f.control == KeyControl::Edit && f.id == kEdit) {
                MSG msg;
                msg.hwnd = control->GetSafeHwnd();
                msg.message = key.stroke.Message();
                msg.wParam = key.stroke.WParam();
                msg.lParam = key.stroke.LParam();
                for (bool binds : {false, true}) {
                    ApplyKeyStrokeToKeyState(key.stroke);
                    const bool kept = CKeyboard::FieldKeepsKey(msg, binds);
                    ResetKeyState();
                    EXPECT_EQ(kept, owner == O::Field || (owner == O::FieldUnlessBound && !binds))
                        << "handed on, the Level 2 window " << (binds ? "binding" : "not binding") << " it";
                }
            }
            // The Level 2 montage decides in its own key handler (Shift+letters are its order keys).
            if (f.id && f.id != kDisabled) {
                m_level2->keys.clear();
                m_level2->GetDlgItem(static_cast<int>(f.id))->DeliverKeyStroke(key.stroke);
                ResetKeyState();
                EXPECT_FALSE(m_level2->keys.empty()) << "level 2";
            }
        }
    }
}

// A window's own exception to the table is a row it declares on its control, not a field found by its name:
// the size step's row holds for the characters the field refuses ("," in a share count), where the window's
// own command on the key acts first; a digit the field takes and the same "," in a field without the row
// stay the field's, on the session's road and handed on to the window a box belongs to alike.
TEST_F(TextFieldKeysTest, AWindowsNamedExceptionRowSendsARefusedCharacterToItsOwnCommand)
{
    RegisterDialogTemplates(R"(DIALOG 4711 "Ticket" 0 0 120 40 POPUP CAPTION
CONTROL EDIT 1056 "" 4 4 50 12 AUTOHSCROLL TABSTOP
CONTROL EDIT 1057 "" 60 4 50 12 AUTOHSCROLL TABSTOP
FIELD 1056 "Size" SHARES
FIELD 1057 "Shares" SHARES
END
)");
    CDialog box(4711);
    ASSERT_TRUE(box.Create(4711));
    box.DeclareKeyException(1056, SizeStepExceptionRow());
    CWnd* size = box.GetDlgItem(1056);
    CWnd* other = box.GetDlgItem(1057);
    ASSERT_TRUE(size && other);
    struct CASE {
        const char* name;
        CWnd* field;
        UINT vk;
        std::optional<KeyOwner> declared;
    } const cases[] = {
        {"\",\" in Size", size, VK_OEM_COMMA, KeyOwner::FieldUnlessBound},
        {"a letter in Size", size, 'K', KeyOwner::FieldUnlessBound},
        {"a digit in Size", size, '5', std::nullopt},
        {"Backspace in Size", size, VK_BACK, std::nullopt},
        {"\",\" in a share count without the row", other, VK_OEM_COMMA, std::nullopt},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CKeyboard::DeclaredOwner(c.field, c.vk, false, false, false), c.declared);
        WINDOW_KEY key;
        key.focus = CWnd::FocusKind::Edit;
        key.virtualKey = c.vk;
        key.command = CMD_REDUCE_SIZE_TO_NEXT_1000;
        key.windowsOwn = true;
        key.declared = c.declared;
        const bool character = c.vk != VK_BACK;
        EXPECT_EQ(RouteOfWindowKey(key), c.declared || !character ? KeyRoute::Window : KeyRoute::Control);
        key.windowsOwn = false;
        EXPECT_EQ(RouteOfWindowKey(key), KeyRoute::Control) << "a command not the window's own";
        const KeyStroke k = MakeKeyStroke(c.vk);
        MSG msg;
        msg.hwnd = c.field->GetSafeHwnd();
        msg.message = k.Message();
        msg.wParam = k.WParam();
        msg.lParam = k.LParam();
        EXPECT_EQ(CKeyboard::FieldKeepsKey(msg, true), !(c.declared || !character)) << "handed on, bound";
        EXPECT_TRUE(CKeyboard::FieldKeepsKey(msg, false)) << "handed on, bound to nothing";
    }
    box.DestroyWindow();
}

// Tab walks the enabled stops in template order and wraps inside the window; Shift+Tab walks back;
// a control without a tab stop (the link button) and a greyed field are skipped.
TEST_F(TextFieldKeysTest, TabWalksTheWindowsOwnStopsInOrderAndWraps)
{
    QApplication::setActiveWindow(m_alerts->GetWidget());
    CWnd* first = m_alerts->GetDlgItem(static_cast<int>(kEdit));
    first->SetFocus();
    if (CWnd::GetFocus() != first)
        GTEST_SKIP() << "this platform gives no focus to a window that is not active";
    const UINT forward[] = {kSecondEdit, kList, kCombo, kButton, kCheck, kRadio, kListBox, kGrid, kEdit};
    for (UINT id : forward) {
        CWnd::GetFocus()->DeliverKeyStroke(Stroke(VK_TAB));
        ResetKeyState();
        ASSERT_NE(CWnd::GetFocus(), nullptr);
        EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), static_cast<int>(id)) << "Tab towards " << id;
    }
    CWnd::GetFocus()->DeliverKeyStroke(Stroke(VK_TAB, true));
    ResetKeyState();
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), static_cast<int>(kGrid)) << "Shift+Tab from the first stop";
    EXPECT_TRUE(m_alerts->keys.empty());
}

// The tester's sentence: Space bound to "Prev MM" used to hop to the Level 2 window, whose order keys
// took the capitals, "$" and digits that followed.
TEST_F(TextFieldKeysTest, ASentenceTypedIntoACommentStaysThereWhileCtrlAndFunctionKeysStillWork)
{
    CKeyMap& map = m_client->GetSettings()->layout.keyMap;
    ASSERT_TRUE(map.AddKey(CMD_PREVIOUS_MM_DIALOG, MakeKeyStroke(VK_SPACE).scanCode));  // "Prev MM", the session's key
    ASSERT_TRUE(map.AddKey(CMD_NEXT_MM_DIALOG, MakeKeyStroke(VK_TAB).scanCode));    // "Next MM"
    CWnd* comment = m_alerts->GetDlgItem(static_cast<int>(kEdit));
    comment->SetFocus();
    m_alerts->keys.clear();
    m_level2->keys.clear();
    const std::string sentence = "Buy MSFT above $50, then 7";
    for (char c : sentence) {
        comment->DeliverKeyStroke(StrokeOf(c));
        ResetKeyState();
    }
    UiThread::Pump();
    EXPECT_EQ(comment->GetWindowText(), sentence);
    EXPECT_TRUE(m_alerts->keys.empty());
    EXPECT_TRUE(m_level2->keys.empty()) << "a key of the sentence reached the Level 2 window";
    EXPECT_FALSE(LogMentions("<Prev MM> Key Pressed"));

    // Tab moves to the next field of the same window; it does not hop to a Level 2 window.
    const bool focused = CWnd::GetFocus() == comment;
    comment->DeliverKeyStroke(Stroke(VK_TAB));
    ResetKeyState();
    if (focused) {  // the offscreen platform gives the focus only to an active window
        EXPECT_EQ(CWnd::GetFocus(), m_alerts->GetDlgItem(static_cast<int>(kSecondEdit)));
    }
    EXPECT_FALSE(LogMentions("<Next MM> Key Pressed"));
    EXPECT_TRUE(m_level2->keys.empty());

    // A key with Ctrl still reaches the key map from inside the field: bound to "Prev MM", it hops.
    map.RemoveAll();
    ASSERT_TRUE(map.AddKey(CMD_PREVIOUS_MM_DIALOG, MakeKeyValue(static_cast<std::uint16_t>(MakeKeyStroke('P').scanCode), KEYFLAG_LCTRL)));
    comment->DeliverKeyStroke(Stroke('P', false, true));
    ResetKeyState();
    EXPECT_TRUE(LogMentions("<Prev MM> Key Pressed"));
    EXPECT_EQ(comment->GetWindowText(), sentence);
}

namespace {

// The key a key value names: its scan code and extended bit (the numeric pad's digits rather than the
// keys they double as), with the modifier flags held.
KeyStroke StrokeOfKeyValue(std::uint16_t keyCode, std::uint16_t flags)
{
    KeyStroke k = KeyStrokeOfScanCode(keyCode & 0xFFu, (keyCode & 0x100u) != 0);
    k.shift = (flags & KEYFLAG_SHIFT) != 0;
    k.alt = (flags & KEYFLAG_ALT) != 0;
    k.ctrl = (flags & KEYFLAG_CTRL) != 0;
    k.leftAlt = (flags & KEYFLAG_LALT) != 0;
    k.rightAlt = (flags & KEYFLAG_RALT) != 0;
    return k;
}

// Commands of the default table that send an order, cancel beyond a selected row or move the keyboard
// to another window: the order keys (rows 1 to 28), Enter and keypad Enter, the cancels of a symbol,
// of the oldest order and of all orders, Next MM (Tab), Previous MM (Space), Main Dialog, Set Trader
// View Focus.
const std::set<int> kLeavingDefaults = {105, 111, 145, 147, 187, 193, 149, 153, 137, 143, 135, 141, 159, 163,
                                        157, 161, 167, 176, 168, 177, 169, 178, 165, 174, 171, 180, 172, 181,
                                        649, 651, 603, 601, 604, 620, 621, 626, 701};
// What the session's own key handling takes before any window (the context-0 commands it acts on).
const std::set<int> kSessionTakes = {601, 602, 604, 632, 633, 634, 642, 643, 619, 620, 621, 626, 640, 641, 701};

// The window kinds by the key context their key operation asks with.
struct KIND_CONTEXT {
    const char* name;
    uint32_t type;
    unsigned long context;
};
constexpr KIND_CONTEXT kKindContexts[] = {
    {"Positions", WT_POSITIONS, KEY_CONTEXT_POSITIONS},
    {"Trader View", WT_TRADER_VIEW, KEY_CONTEXT_POSITIONS},
    {"Order Entry", WT_ORDER_ENTRY, KEY_CONTEXT_LEVEL2},
    {"Basket Order Entry", WT_BASKET_ENTRY, KEY_CONTEXT_LEVEL2},
    {"Prints", WT_PRINTS, KEY_CONTEXT_ECN_BOOK},
    {"ECN/EXCH Books", WT_ECN_BOOK, KEY_CONTEXT_ECN_BOOK},
    {"NYSE OpenBook", WT_NYSE_OPEN_BOOK, KEY_CONTEXT_NYSE_OPEN_BOOK},
    {"Personal Stock Sorter", WT_STOCK_SORTER, KEY_CONTEXT_STOCK_SORTER},
    {"Price Alerts", WT_PRICE_ALERTS, KEY_CONTEXT_STOCK_SORTER},
    {"Trailing Stops", WT_TRAILING_STOPS, KEY_CONTEXT_STOCK_SORTER},
    {"Executions", WT_EXECUTIONS, KEY_CONTEXT_EXECUTIONS},
    {"Ticker", WT_TICKER, KEY_CONTEXT_TICKER},
    {"Market sorters", WT_MARKET_SORTER, KEY_CONTEXT_MARKET_SORTER},
    {"New Highs and Lows", WT_HIGH_LOW, KEY_CONTEXT_HIGH_LOW},
    {"Crossed / Locked", WT_CROSSED_LOCKED, KEY_CONTEXT_CROSS_LOCK},
    {"INET Executions", WT_ECN_EXECUTIONS, KEY_CONTEXT_ECN_EXECUTIONS},
    {"Option Chain", WT_OPTION_CHAIN, KEY_CONTEXT_OPTION_CHAIN},
    {"Commodity Sorter", WT_COMMODITY_SORTER, KEY_CONTEXT_COMMODITY_SORTER},
    {"Time & Sales", WT_TIME_SALES, WT_TIME_SALES},  // no commands of its own
};

enum Outcome { kWindow, kTaken, kControl };  // the window's key operation; the session or Tab; the control
const char* const kOutcomeNames[] = {"the window's key operation", "the session's key map or Tab", "the control"};

struct FOCUS_KIND {
    const char* name;
    UINT id;  // 0: the window itself
    bool typesOrPresses;
    KeyControl control;  // the key table's column
};
constexpr FOCUS_KIND kFocusKinds[] = {
    {"text field", kEdit, true, KeyControl::Edit},
    {"greyed field clicked", kDisabled, true, KeyControl::GreyedEdit},
    {"button", kButton, true, KeyControl::Button},
    {"check box", kCheck, true, KeyControl::CheckBox},
    {"radio button", kRadio, true, KeyControl::CheckBox},
    {"combo box", kList, true, KeyControl::Combo},
    {"editable combo box", kCombo, true, KeyControl::Edit},
    {"list", kListBox, false, KeyControl::List},
    {"grid", kGrid, false, KeyControl::Grid},
    {"the window itself", 0, false, KeyControl::Window},
};

class WindowKeysTest : public TextFieldKeysTest {
protected:
    // Where a key bound to `command` in the window's key context goes from a focus kind, as the key
    // table and the window's key operation mean it.
    Outcome Expected(const FOCUS_KIND& f, bool textField, const KeyStroke& k, std::uint16_t keyCode,
                     std::uint16_t flags, int command, unsigned long context) const
    {
        const CKeyMap& map = m_client->GetSettings()->layout.keyMap;
        const bool sessionTakes = kSessionTakes.count(map.GetCommand(keyCode, flags, 0)) != 0;
        const KeyClass keyClass = KeyClassOf(k.virtualKey, (flags & (KEYFLAG_SHIFT | KEYFLAG_LSHIFT | KEYFLAG_RSHIFT)) != 0,
                                             (flags & (KEYFLAG_CTRL | KEYFLAG_LCTRL | KEYFLAG_RCTRL)) != 0,
                                             (flags & (KEYFLAG_ALT | KEYFLAG_LALT | KEYFLAG_RALT)) != 0);
        // An editable combo box types as a text field while its edit has the keyboard.
        const KeyOwner owner = KeyOwnerOf(textField ? KeyControl::Edit : f.control, keyClass);
        if (owner == KeyOwner::NextField)
            return kTaken;
        if (owner == KeyOwner::Everywhere)
            return sessionTakes ? kTaken : kWindow;
        const bool leaves = kLeavingDefaults.count(command) != 0 || m_traderLeaving.count(command) != 0;
        if (f.typesOrPresses && leaves)
            return kControl;
        // A character typed into a text field is the field's, even where the window binds it ("," the
        // ticket's size step, the blotters' cancel of the selected order).
        const bool own = GetCommandContext(command) == context && HasCommandContext(command);
        if (owner == KeyOwner::Field)
            return kControl;
        if (owner == KeyOwner::FieldUnlessBound)
            return own ? kWindow : kControl;
        return sessionTakes ? kTaken : kWindow;
    }

    // One key to one control through the window's pre-translation, as the message loop hands it over.
    Outcome Deliver(CWnd* control, const KeyStroke& k)
    {
        m_alerts->keys.clear();
        ApplyKeyStrokeToKeyState(k);
        MSG msg;
        msg.hwnd = control->GetSafeHwnd();
        msg.message = k.Message();
        msg.wParam = k.WParam();
        msg.lParam = k.LParam();
        const BOOL taken = m_alerts->PreTranslateMessage(&msg);
        ResetKeyState();
        if (!m_alerts->keys.empty())
            return kWindow;
        return taken ? kTaken : kControl;
    }

    // The control a key reaches with the focus kind: a click on the greyed field gives the keyboard
    // to the window's first field.
    CWnd* Focus(const FOCUS_KIND& f)
    {
        if (f.id == 0)
            return m_alerts;
        if (f.id != kDisabled)
            return m_alerts->GetDlgItem(static_cast<int>(f.id));
        m_alerts->SetFocus();
        ClickOn(m_alerts->GetDlgItem(static_cast<int>(kDisabled)));
        CWnd* focus = CWnd::GetFocus();
        return focus && focus->GetTopLevelParent() == m_alerts ? focus : m_alerts->GetDlgItem(static_cast<int>(kEdit));
    }

    size_t LoggedKeyActions() const
    {
        size_t n = 0;
        for (const std::string& line : m_folder.LogLines())
            n += line.find("Key Pressed") != std::string::npos;
        return n;
    }

    // Runs every binding `rows` names through every focus kind of every window kind.
    void CheckEveryKind(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& keys)
    {
        const CKeyMap& map = m_client->GetSettings()->layout.keyMap;
        // Set Trader View Focus brings this one up rather than opening one for each key.
        WINDOW_SETTINGS view;
        view.windowId = WT_TRADER_VIEW;
        ASSERT_TRUE(m_client->CreateDialog(view, TRUE));
        for (const KIND_CONTEXT& kind : kKindContexts) {
            QApplication::setActiveWindow(m_alerts->GetWidget());
            m_alerts->keyContext = kind.context;
            for (const auto& [keyCode, flags] : keys) {
                const int command = map.GetCommand(keyCode, flags, kind.context);
                if (command == 0)
                    continue;  // the key means nothing in this kind
                const KeyStroke k = StrokeOfKeyValue(keyCode, flags);
                ASSERT_NE(k.virtualKey, 0u) << "no key for " << keyCode;
                for (const FOCUS_KIND& f : kFocusKinds) {
                    SCOPED_TRACE(std::string(kind.name) + ", " + GetCommandName(command) + " (" +
                                 std::to_string(command) + "), " + f.name);
                    CWnd* control = Focus(f);
                    ASSERT_NE(control, nullptr);
                    const bool textField = control->KeyFocusKind() == CWnd::FocusKind::Edit;
                    const Outcome expected = Expected(f, textField, k, keyCode, flags, command, kind.context);
                    const size_t actions = LoggedKeyActions();
                    const Outcome got = Deliver(control, k);
                    EXPECT_EQ(got, expected) << "went to " << kOutcomeNames[got] << ", not " << kOutcomeNames[expected];
                    if (f.typesOrPresses && (kLeavingDefaults.count(command) || m_traderLeaving.count(command))) {
                        EXPECT_EQ(LoggedKeyActions(), actions) << "the session acted on the key";
                    }
                }
            }
        }
        m_alerts->keyContext = 0;
    }

    std::set<int> m_traderLeaving;
};

}  // namespace

// The whole default key table in every window kind: a key that trades, cancels beyond the selected row
// or moves the keyboard away stays with a field, button, check box, radio or combo box; a key bound to
// the window's own command (quick lots, price and size steps, cancel of the selected order, the sorter's
// row keys) reaches the window's key operation from every control, the field it works on included.
TEST_F(WindowKeysTest, EveryDefaultKeyInEveryWindowKindGoesWhereItsCommandActs)
{
    CKeyMap& map = m_client->GetSettings()->layout.keyMap;
    map.SetDefaultKeys(true);
    std::vector<std::pair<std::uint16_t, std::uint16_t>> keys;
    for (const DEFAULT_KEY& row : GetDefaultKeys())
        keys.emplace_back(row.keyCode, row.flags);
    CheckEveryKind(keys);
}

// A trader's own bindings follow the same rule: an unmodified letter bound to an order key, a cancel
// or a hop never acts from a field or a button; bound to the selected row's cancel or a price step it
// acts from every control of the window that asks for it.
TEST_F(WindowKeysTest, ATradersOwnLetterBindingsFollowTheSameRule)
{
    CKeyMap& map = m_client->GetSettings()->layout.keyMap;
    map.SetDefaultKeys(true);
    struct Binding {
        char letter;
        int command;
        bool leaves;
    } bindings[] = {
        {'Q', CMD_ARCA_MARKET_BUY, true},        {'W', CMD_CANCEL_ALL_ORDERS, true},
        {'G', CMD_PREVIOUS_MM_DIALOG, true},     {'Z', CMD_CANCEL_SYMBOL_SELL_ORDERS, true},
        {'V', CMD_CANCEL_SELECTED_ORDER, false}, {'K', CMD_INCREASE_PRICE_P01, false},
    };
    std::vector<std::pair<std::uint16_t, std::uint16_t>> keys;
    for (const Binding& b : bindings) {
        const auto code = static_cast<std::uint16_t>(MakeKeyStroke(static_cast<UINT>(b.letter)).scanCode);
        ASSERT_TRUE(map.AddKey(b.command, MakeKeyValue(code, 0))) << b.letter;
        keys.emplace_back(code, 0);
        if (b.leaves)
            m_traderLeaving.insert(b.command);
    }
    CheckEveryKind(keys);

    // Typed into the comment the letters stay letters, and nothing is cancelled or sent.
    CWnd* comment = m_alerts->GetDlgItem(static_cast<int>(kEdit));
    comment->SetWindowText("");
    comment->SetFocus();
    m_alerts->keyContext = KEY_CONTEXT_LEVEL2;
    const size_t actions = LoggedKeyActions();
    for (char c : std::string("QWGZ")) {
        comment->DeliverKeyStroke(Stroke(static_cast<UINT>(c)));
        ResetKeyState();
    }
    m_alerts->keyContext = 0;
    UiThread::Pump();
    if (CWnd::GetFocus() == comment) {  // the offscreen platform gives the focus only to an active window
        EXPECT_EQ(comment->GetWindowText(), "qwgz");
    }
    EXPECT_EQ(LoggedKeyActions(), actions);
}

// The kinds ask the key map with the contexts the tables above take for them.
TEST_F(WindowKeysTest, EachWindowKindAsksWithItsOwnKeyContext)
{
    // The real makers for this test only: the other tests of this program keep the stand-ins.
    constexpr uint32_t kLastType = 4096;
    std::vector<WindowMaker> before(kLastType);
    for (uint32_t type = 1; type < kLastType; ++type)
        before[type] = FindWindowMaker(type);
    RegisterAllWindows();
    for (const KIND_CONTEXT& kind : kKindContexts) {
        SCOPED_TRACE(kind.name);
        if (const std::shared_ptr<const WINDOW_KIND> described = FindWindowKind(kind.type);
            described && described->entitlement >= 0) {
            WINDOW_KIND open = *described;
            open.entitlement = -1;  // offline, no login brings entitlements
            RegisterWindowKind(open, FindWindowMaker(kind.type));
        }
        WINDOW_SETTINGS s;
        s.windowId = kind.type;
        ASSERT_TRUE(m_client->CreateDialog(s, TRUE)) << m_client->GetLastError();
        CBaseDlg* window = m_client->FindLastDialog(kind.type);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->KeyContext(), kind.context);
        // The ticket and Basket Order Entry declare the size step's row on their Size, and on no other field.
        const bool steps = kind.type == WT_ORDER_ENTRY || kind.type == WT_BASKET_ENTRY;
        for (int id : {1000, 1055, 1056, 1059, 1411})
            EXPECT_EQ(window->KeyExceptionOf(id), steps && id == 1056 ? &SizeStepExceptionRow() : nullptr) << id;
        window->DestroyWindow();
        UiThread::Pump();
    }
    for (uint32_t type = 1; type < kLastType; ++type)
        RegisterWindowMaker(type, before[type]);
}

// A key that yields no command in a window: none found in its key context, or a command the focused control
// keeps from acting (and Tab); a modifier pressed alone is no key yet.
TEST(YieldsNoCommand, ByTheCommandAndWhetherTheRouteLetsItAct)
{
    using F = CWnd::FocusKind;
    constexpr std::uint16_t ctrl = KEYFLAG_LCTRL, shift = KEYFLAG_LSHIFT;
    struct CASE {
        const char* name;
        F focus;
        int key;
        std::uint16_t modifiers;
        COMMAND_TYPE command;
        bool own;
        bool none;
    } const cases[] = {
        {"a letter", F::Edit, 'A', 0, CMD_UNASSIGNED, false, true},
        {"Ctrl+V", F::Edit, 'V', ctrl, CMD_UNASSIGNED, false, true},
        {"Backspace", F::Edit, VK_BACK, 0, CMD_UNASSIGNED, false, true},
        {"Delete", F::Edit, VK_DELETE, 0, CMD_UNASSIGNED, false, true},
        {"an arrow", F::Edit, VK_LEFT, 0, CMD_UNASSIGNED, false, true},
        {"an arrow on the list", F::List, VK_DOWN, 0, CMD_UNASSIGNED, false, true},
        {"Enter", F::Edit, VK_RETURN, 0, CMD_UNASSIGNED, false, true},
        {"Ctrl alone", F::Edit, VK_CONTROL, ctrl, CMD_UNASSIGNED, false, false},
        {"Shift alone", F::Edit, VK_SHIFT, shift, CMD_UNASSIGNED, false, false},
        {"Alt alone", F::Window, VK_MENU, KEYFLAG_LALT, CMD_UNASSIGNED, false, false},
        {"the window's own command", F::Edit, VK_F12, 0, CMD_MAXIMIZE_RESTORE_WINDOW, true, false},
        {"a function key's order command", F::Edit, VK_F5, 0, CMD_ORDER_EXECUTION_NO_1, false, false},
        {"an order letter the box keeps", F::Edit, 'B', shift, CMD_ORDER_EXECUTION_NO_1, false, true},
        {"an order letter on the list", F::List, 'B', 0, CMD_ORDER_EXECUTION_NO_1, false, true},
        {"Tab bound to a command", F::Edit, VK_TAB, 0, CMD_NEXT_MM_DIALOG, false, true},
        {"Delete bound on the window itself", F::Window, VK_DELETE, 0, CMD_CANCEL_ALL_ORDERS, false, false},
    };
    for (const CASE& c : cases) {
        WINDOW_KEY key;
        key.focus = c.focus;
        key.virtualKey = static_cast<unsigned>(c.key);
        key.modifiers = c.modifiers;
        key.command = c.command;
        key.windowsOwn = c.own;
        EXPECT_EQ(YieldsNoCommand(key), c.none) << c.name;
    }
}
