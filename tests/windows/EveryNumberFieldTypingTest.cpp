// Every edit of every window kind the program builds, and of every dialog template, typed into as a
// trader types a number (1234.56, 99999999999, 1e39, inf), key by key: the edit shows what was typed, or it
// carries the dropped-key mark (CEdit::IsTypingRefused), by which the number rule refuses its text whole.
// An edit whose filter, digits-only style or length limit drops a key without the mark would let a window
// take "139" for "1e39" or 9999999999 for 99999999999. The edits are found by walking the windows, so a
// new field is typed into as soon as it exists.

#include "tests/windows/EveryWindowWalk.h"

#include "platform/ui/CEdit.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "tests/windows/EveryKindEntitled.h"
#include "tests/windows/orderentry/OrderBoxControls.h"

#include <cctype>

namespace {

const char* const kTyped[] = {"1234.56", "99999999999", "1e39", "inf"};

struct Typist : orderentrytest::OrderBoxControls {
    using OrderBoxControls::Type;
};

bool SameLetters(std::string a, std::string b)
{
    for (std::string* s : {&a, &b})
        for (char& c : *s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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

// Empties the edit, enters it and types `text` into it; false when the window closed itself on a key.
bool TypeAfresh(CWnd& wnd, CEdit& edit, const std::string& text)
{
    edit.SetFocus();
    edit.SetWindowText("");
    UiThread::Pump();
    edit.ClearTypingRefused();
    Typist::Type(&edit, text);
    UiThread::Pump();
    return wnd.IsWindow() != FALSE;
}

// Types each text into each edit of a number a trader can type into (one that takes digits); one line
// per edit that shows another text with neither its mark nor a refusal on screen. `typed` counts the
// number edits typed into, `digitsOnly` those of the digits-only style.
std::vector<std::string> UnmarkedDrops(const std::string& window, CWnd& wnd, const CScriptedAnswerer& answers,
                                       int& typed, int& digitsOnly)
{
    std::vector<std::string> faults;
    std::vector<CEdit*> edits;
    CollectEdits(wnd, edits);
    for (CEdit* edit : edits) {
        const DWORD style = edit->GetStyle();
        if (!edit->IsWindowVisible() || !edit->IsWindowEnabled() || (style & (ES_READONLY | ES_MULTILINE)))
            continue;
        if (!TypeAfresh(wnd, *edit, "9"))
            return faults;
        if (edit->GetWindowText().find('9') == std::string::npos)
            continue;   // it takes no digits: a symbol or a name, no number
        ++typed;
        digitsOnly += (style & ES_NUMBER) ? 1 : 0;
        const int id = edit->GetDlgCtrlID();
        for (const char* text : kTyped) {
            const size_t asked = answers.Asked().size();
            if (!TypeAfresh(wnd, *edit, text))
                return faults;   // the window closed itself on a key: nothing more to type into
            const std::string shown = edit->GetWindowText();
            const bool refusedOnScreen = answers.Asked().size() > asked;
            if (!SameLetters(shown, text) && !edit->IsTypingRefused() && !refusedOnScreen)
                faults.push_back(window + " | edit " + std::to_string(id) + " | typed \"" + text + "\" shows \"" +
                                 shown + "\" with no dropped-key mark and no refusal");
        }
        edit->SetWindowText("");
        UiThread::Pump();
    }
    return faults;
}

class EveryNumberFieldTypingTest : public EveryKindClientTest {
protected:
    CScriptedAnswerer m_answers;   // boxes a window shows while typed into get their default answer
};

}  // namespace

TEST_F(EveryNumberFieldTypingTest, EveryKindsEditShowsWhatWasTypedOrCarriesTheMark)
{
    std::vector<std::string> faults;
    int typed = 0, digitsOnly = 0;
    everywindow::ForEachBuiltKind(*m_client, [&](int kind, CBaseDlg& window) {
        const std::vector<std::string> found =
            UnmarkedDrops(std::to_string(kind) + " " + window.GetWindowText(), window, m_answers, typed, digitsOnly);
        faults.insert(faults.end(), found.begin(), found.end());
    });
    EXPECT_GT(typed, 10) << "the walk found the windows' number edits";
    EXPECT_TRUE(faults.empty()) << faults.size() << " edits lose typed keys unmarked:\n" << everywindow::Lines(faults);
}

// The templates' own edits, before a window adds its filters: the digits-only style and the length limits.
TEST_F(EveryNumberFieldTypingTest, EveryTemplatesEditShowsWhatWasTypedOrCarriesTheMark)
{
    std::vector<std::string> faults;
    int typed = 0, digitsOnly = 0;
    everywindow::ForEachDialogTemplate([&](const DialogTemplate& t, CDialog& dialog) {
        const std::vector<std::string> found =
            UnmarkedDrops(std::to_string(t.id) + " " + t.caption, dialog, m_answers, typed, digitsOnly);
        faults.insert(faults.end(), found.begin(), found.end());
    });
    EXPECT_GT(digitsOnly, 20) << "the templates' digits-only edits were typed into";
    EXPECT_TRUE(faults.empty()) << faults.size() << " edits lose typed keys unmarked:\n" << everywindow::Lines(faults);
}
