// Keys typed into a text field go to the field, not to the key map: a sentence typed into a comment
// must never hop to a Level 2 window or send an order. Only the Level 2 montage keeps its own rule.

#include "SessionTestSupport.h"

#include "hotkeys/CKeyMap.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <iterator>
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

// Where each key goes, by what holds the focus, in a window that does not trade by key: the focused
// control (it types, presses, selects), the window's next field (Tab), or the key map (hotkeys). The
// Level 2 montage hands every key to its key map, as before.
TEST_F(TextFieldKeysTest, EachKeyGoesToTheControlTheNextFieldOrTheKeyMapByWhatHoldsTheFocus)
{
    enum Goes { C, N, K };  // the control, the next field, the key map
    struct Key {
        const char* name;
        KeyStroke stroke;
    } keys[] = {
        {"b", Stroke('B')},           {"Shift+B", Stroke('B', true)},       {"5", Stroke('5')},
        {"$", Stroke('4', true)},     {"Space", Stroke(VK_SPACE)},          {"Tab", Stroke(VK_TAB)},
        {"Shift+Tab", Stroke(VK_TAB, true)}, {"Enter", Stroke(VK_RETURN)},  {"Ctrl+B", Stroke('B', false, true)},
        {"F5", Stroke(VK_F5)},
    };
    struct Focus {
        const char* name;
        UINT id;  // 0: the window itself
        Goes goes[std::size(keys)];
    } focuses[] = {
        //                               b  B+ 5  $  Sp Tab S+T Ent Ctl F5
        {"edit", kEdit,                 {C, C, C, C, C, N, N,  K,  K,  K}},
        {"disabled edit clicked", kDisabled, {C, C, C, C, C, N, N, K, K, K}},
        {"button", kButton,             {C, C, C, C, C, N, N,  C,  K,  K}},
        {"check box", kCheck,           {C, C, C, C, C, N, N,  C,  K,  K}},
        {"radio button", kRadio,        {C, C, C, C, C, N, N,  C,  K,  K}},
        {"combo box", kList,            {C, C, C, C, C, N, N,  K,  K,  K}},
        {"editable combo box", kCombo,  {C, C, C, C, C, N, N,  K,  K,  K}},
        {"list", kListBox,              {C, C, C, C, C, N, N,  K,  K,  K}},
        {"grid", kGrid,                 {C, C, C, C, C, N, N,  K,  K,  K}},
        {"read-only edit", kReadOnly,   {C, C, C, C, C, N, N,  K,  K,  K}},
        {"the window itself", 0,        {C, C, C, C, C, N, N,  K,  K,  K}},
    };
    QApplication::setActiveWindow(m_alerts->GetWidget());
    for (const Focus& f : focuses) {
        for (size_t i = 0; i < std::size(keys); ++i) {
            SCOPED_TRACE(std::string(f.name) + ", " + keys[i].name);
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
            m_alerts->keys.clear();
            control->DeliverKeyStroke(keys[i].stroke);
            ResetKeyState();
            const Goes expected = f.goes[i];
            EXPECT_EQ(!m_alerts->keys.empty(), expected == K) << "the key map was " << (expected == K ? "not " : "")
                                                             << "offered the key";
            if (focused && f.id) {
                EXPECT_EQ(CWnd::GetFocus() != control, expected == N) << "the focus " << (expected == N ? "stayed" : "moved");
            }
            if (focused && CWnd::GetFocus()) {
                EXPECT_EQ(CWnd::GetFocus()->GetTopLevelParent(), m_alerts) << "the keyboard left the window";
            }
            // The Level 2 montage decides in its own key handler (Shift+letters are its order keys).
            if (f.id && f.id != kDisabled) {
                m_level2->keys.clear();
                m_level2->GetDlgItem(static_cast<int>(f.id))->DeliverKeyStroke(keys[i].stroke);
                ResetKeyState();
                EXPECT_FALSE(m_level2->keys.empty()) << "level 2";
            }
        }
    }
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
