// Keys typed into a text field go to the field, not to the key map: a sentence typed into a comment
// must never hop to a Level 2 window or send an order. Only the Level 2 montage keeps its own rule.

#include "SessionTestSupport.h"

#include "hotkeys/CKeyMap.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/UiThread.h"

using namespace sessiontest;

namespace {

constexpr UINT kEdit = 2046, kReadOnly = 1998, kCombo = 1003, kButton = 1054, kSecondEdit = 1000;

// The two test kinds with the fields of a real window: a comment edit, a read-only edit, an editable
// combo box, a button and a second edit after the first in the tab order.
void RegisterFieldTemplates()
{
    for (UINT type : {static_cast<UINT>(WT_PRICE_ALERTS), static_cast<UINT>(WT_LEVEL2)}) {
        const std::string text = "DIALOG " + std::to_string(type) + R"( "Fields" 0 0 220 80 POPUP CAPTION SYSMENU
CONTROL EDIT 2046 "" 4 4 150 12 AUTOHSCROLL TABSTOP
CONTROL EDIT 1000 "" 4 20 60 12 AUTOHSCROLL TABSTOP
CONTROL EDIT 1998 "" 4 36 60 12 AUTOHSCROLL READONLY
CONTROL COMBOBOX 1003 "" 70 20 60 60 DROPDOWN TABSTOP
CONTROL BUTTON 1054 "&Add" 160 4 40 14 TABSTOP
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

TEST_F(TextFieldKeysTest, TypingKeysStayInTextFieldsOfEveryWindowButTheLevel2Montage)
{
    struct Key {
        const char* name;
        KeyStroke stroke;
        bool typing;  // a key that types or edits text, or moves between fields
    } keys[] = {
        {"b", Stroke('B'), true},
        {"Shift+B", Stroke('B', true), true},
        {"5", Stroke('5'), true},
        {"Shift+4 ($)", Stroke('4', true), true},
        {"comma", Stroke(VK_OEM_COMMA), true},
        {"numpad 7", Stroke(VK_NUMPAD7), true},
        {"numpad +", Stroke(VK_ADD), true},
        {"Space", Stroke(VK_SPACE), true},
        {"Shift+Space", Stroke(VK_SPACE, true), true},
        {"Tab", Stroke(VK_TAB), true},
        {"Shift+Tab", Stroke(VK_TAB, true), true},
        {"Backspace", Stroke(VK_BACK), true},
        {"Delete", Stroke(VK_DELETE), true},
        {"Home", Stroke(VK_HOME), true},
        {"End", Stroke(VK_END), true},
        {"Left", Stroke(VK_LEFT), true},
        {"Down", Stroke(VK_DOWN), true},
        {"Ctrl+B", Stroke('B', false, true), false},
        {"Alt+B", Stroke('B', false, false, true), false},
        {"Ctrl+Space", Stroke(VK_SPACE, false, true), false},
        {"F5", Stroke(VK_F5), false},
        {"Shift+F5", Stroke(VK_F5, true), false},
        {"Page Up", Stroke(VK_PRIOR), false},
        {"Insert", Stroke(VK_INSERT), false},
    };
    struct Field {
        const char* name;
        UINT id;
        bool text;  // a field that takes typed text
    } fields[] = {
        {"edit", kEdit, true},
        {"editable combo", kCombo, true},
        {"read-only edit", kReadOnly, false},
        {"button", kButton, false},
    };
    for (const Field& f : fields) {
        for (const Key& k : keys) {
            // Any window but the Level 2 montage: a typing key in a text field never reaches the key map.
            EXPECT_EQ(ReachesKeyMap(m_alerts, f.id, k.stroke), !(f.text && k.typing))
                << "price alerts, " << f.name << ", " << k.name;
            // The Level 2 montage decides in its own key handler (Shift+letters are its order keys).
            EXPECT_TRUE(ReachesKeyMap(m_level2, f.id, k.stroke)) << "level 2, " << f.name << ", " << k.name;
        }
    }
    // Enter and Escape keep their dialog meanings: they pass by as before, never typed into the field.
    for (UINT vk : {static_cast<UINT>(VK_RETURN), static_cast<UINT>(VK_ESCAPE)})
        EXPECT_TRUE(ReachesKeyMap(m_alerts, kEdit, Stroke(vk))) << vk;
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
