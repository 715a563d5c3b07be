// Every edit of every window kind the program builds, and of every dialog template, typed into as a
// trader types a number (1234.56, 99999999999, 1e39, inf), key by key: the edit shows what was typed, or it
// carries the dropped-key mark (CEdit::IsTypingRefused), by which the number rule refuses its text whole.
// An edit whose filter, digits-only style or length limit drops a key without the mark would let a window
// take "139" for "1e39" or 9999999999 for 99999999999. The edits are found by walking the windows, so a
// new field is typed into as soon as it exists.

#include "tests/desktop/BuiltKinds.h"
#include "tests/session/SessionTestSupport.h"

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/KeyStroke.h"
#include "tests/windows/EveryKindEntitled.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char* const kTyped[] = {"1234.56", "99999999999", "1e39", "inf"};

void TypeKeys(CWnd& control, const std::string& text)
{
    for (char c : text) {
        UINT vk = 0;
        if (std::isalpha(static_cast<unsigned char>(c)))
            vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(c)));
        else if (std::isdigit(static_cast<unsigned char>(c)))
            vk = static_cast<UINT>(c);
        else if (c == '.')
            vk = VK_OEM_PERIOD;
        control.DeliverKeyStroke(MakeKeyStroke(vk));
        control.DeliverKeyStroke(MakeKeyStroke(vk, false));
    }
}

bool SameLetters(std::string a, std::string b)
{
    auto upper = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    };
    upper(a);
    upper(b);
    return a == b;
}

void CollectEdits(CWnd& wnd, std::vector<CEdit*>& edits)
{
    for (CWnd* child : wnd.Children()) {
        if (auto* edit = dynamic_cast<CEdit*>(child))
            edits.push_back(edit);
        CollectEdits(*child, edits);
    }
}

// Types each text into each edit a trader can type into; one line per edit that shows another text
// without its mark. `typed` counts the edits typed into.
std::vector<std::string> UnmarkedDrops(const std::string& window, CWnd& wnd, int& typed)
{
    std::vector<std::string> faults;
    std::vector<CEdit*> edits;
    CollectEdits(wnd, edits);
    for (CEdit* edit : edits) {
        const DWORD style = edit->GetStyle();
        if (!edit->IsWindowVisible() || !edit->IsWindowEnabled() || (style & (ES_READONLY | ES_MULTILINE)))
            continue;
        ++typed;
        const int id = edit->GetDlgCtrlID();
        for (const char* text : kTyped) {
            edit->SetFocus();
            edit->SetWindowText("");
            UiThread::Pump();
            edit->ClearTypingRefused();
            TypeKeys(*edit, text);
            UiThread::Pump();
            if (!wnd.IsWindow())
                return faults;   // the window closed itself on a key: nothing more to type into
            const std::string shown = edit->GetWindowText();
            if (!SameLetters(shown, text) && !edit->IsTypingRefused())
                faults.push_back(window + " | edit " + std::to_string(id) + " | typed \"" + text + "\" shows \"" +
                                 shown + "\" without the dropped-key mark");
        }
        edit->SetWindowText("");
        UiThread::Pump();
    }
    return faults;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

class EveryNumberFieldTypingTest : public sessiontest::OfflineClientTest {
protected:
    void SetUp() override
    {
        StartClient();
        if (HasFatalFailure())
            return;
        RegisterEveryKindEntitled();
    }
    CScriptedAnswerer m_answers;   // boxes a window shows while typed into are answered with their default
};

}  // namespace

TEST_F(EveryNumberFieldTypingTest, EveryKindsEditShowsWhatWasTypedOrCarriesTheMark)
{
    std::vector<std::string> faults;
    int typed = 0;
    for (int kind : BuiltKinds()) {
        SCOPED_TRACE(kind);
        WINDOW_SETTINGS record;
        record.windowId = static_cast<uint32_t>(kind);
        ASSERT_TRUE(m_client->CreateDialog(record, TRUE)) << m_client->GetLastError();
        CBaseDlg* window = m_client->FindLastDialog(static_cast<uint32_t>(kind));
        ASSERT_NE(window, nullptr);
        window->ShowWindow(SW_SHOWNORMAL);
        UiThread::Pump();
        std::string caption;
        window->GetWindowText(caption);
        const std::vector<std::string> found = UnmarkedDrops(std::to_string(kind) + " " + caption, *window, typed);
        faults.insert(faults.end(), found.begin(), found.end());
        if (window->IsWindow())
            window->DestroyWindow();
        UiThread::Pump();
    }
    EXPECT_GT(typed, 20) << "the walk found the windows' edits";
    EXPECT_TRUE(faults.empty()) << faults.size() << " edits lose typed keys unmarked:\n" << Lines(faults);
}

// The templates' own edits, before a window adds its filters: the digits-only style and the length limits.
TEST_F(EveryNumberFieldTypingTest, EveryTemplatesEditShowsWhatWasTypedOrCarriesTheMark)
{
    std::vector<std::string> faults;
    int typed = 0, digitsOnly = 0;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CP_SOURCE_DIR) + "/resources/dialogs"))
        if (entry.path().extension() == ".dlg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<DialogTemplate> templates;
        ASSERT_TRUE(ParseDialogTemplates(text.str(), templates)) << file;
        for (DialogTemplate t : templates) {
            SCOPED_TRACE(t.id);
            CWnd frame;
            const bool child = (t.style & WS_CHILD) != 0;
            if (child)
                ASSERT_TRUE(frame.CreateEx(0, t.caption, WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 900, 700}, nullptr, 0));
            t.style |= WS_VISIBLE;
            CDialog dialog;
            ASSERT_TRUE(dialog.CreateIndirect(t, child ? &frame : nullptr)) << file;
            dialog.ShowWindow(SW_SHOWNORMAL);
            UiThread::Pump();
            std::vector<CEdit*> edits;
            CollectEdits(dialog, edits);
            for (CEdit* edit : edits)
                digitsOnly += (edit->GetStyle() & ES_NUMBER) ? 1 : 0;
            const std::vector<std::string> found = UnmarkedDrops(std::to_string(t.id) + " " + t.caption, dialog, typed);
            faults.insert(faults.end(), found.begin(), found.end());
            dialog.DestroyWindow();
            if (child)
                frame.DestroyWindow();
            UiThread::Pump();
        }
    }
    EXPECT_GT(digitsOnly, 20) << "the templates' digits-only edits were typed into";
    EXPECT_TRUE(faults.empty()) << faults.size() << " edits lose typed keys unmarked:\n" << Lines(faults);
}
