// Every text field of every window the registry describes, of every box and page those windows open and of
// every page of the settings sheet, typed into through the platform's key road as the keyboard gives keys
// (a key stroke down and up at the field): the characters a trader types into fields (digits, ",", ".",
// "-", letters, a capital, the blank), Ctrl+A and Tab. Each key lands in one place: the field shows what it
// took, or keeps what it had with its refusal mark; no other field of the window, of the box's or page's
// window or of the window it belongs to changes (another price, a size stepped, the Level 2 symbol box
// emptied), and no window or page is gone afterwards. The fields are found by walking the windows, so a new
// field is typed into as soon as it exists.

#include "tests/windows/EveryWindowWalk.h"

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "tests/platform/ui/TypedKeys.h"
#include "tests/windows/EveryKindEntitled.h"
#include "tests/windows/NumberFieldWalk.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Fields whose keys are not typed text by design, each with why: the walk types into them but does not
// judge where their keys go.
struct OWN_KEYS {
    UINT templateId;
    UINT id;
    const char* why;
};
const OWN_KEYS kOwnKeys[] = {
    {129, 1000, "the Level 2 montage's keys come before its own symbol and share boxes (digits size, letters name)"},
    {129, 1015, "the Level 2 montage's keys come before its own symbol and share boxes (digits size, letters name)"},
    {210, 1332, "the side box writes the word a letter stands for (B: BUY)"},
    {440, 2071, "the trader key box shows the name of the key pressed"},
};

const OWN_KEYS* FindOwnKeys(const CWnd& edit)
{
    for (const OWN_KEYS& o : kOwnKeys)
        if (o.templateId == numberfields::TemplateOf(edit) && static_cast<int>(o.id) == edit.GetDlgCtrlID())
            return &o;
    return nullptr;
}

// The single-line text fields of a surface the trader can type into.
std::vector<CEdit*> TextFields(CWnd& wnd)
{
    std::vector<CEdit*> edits, fields;
    numberfields::CollectEdits(wnd, edits);
    for (CEdit* edit : edits)
        if (edit->IsWindowVisible() && edit->IsWindowEnabled() && !(edit->GetStyle() & (ES_READONLY | ES_MULTILINE)))
            fields.push_back(edit);
    return fields;
}

// Every edit whose text a stray key could change: those of the surface, of its window and of the window it
// belongs to, by where they are.
std::map<CEdit*, std::string> Texts(const std::vector<CWnd*>& places)
{
    std::map<CEdit*, std::string> texts;
    for (CWnd* place : places) {
        std::vector<CEdit*> edits;
        numberfields::CollectEdits(*place, edits);
        for (CEdit* edit : edits)
            texts[edit] = edit->GetWindowText();
    }
    return texts;
}

struct KEY {
    std::string name;
    KeyStroke stroke;
    char typed;   // the character the key types, 0 for none
};

std::vector<KEY> Keys()
{
    std::vector<KEY> keys;
    for (char c : std::string("7,.-aB ")) {
        const std::string name = c == ' ' ? "Space" : std::string(1, c);
        keys.push_back({name, KeyStrokeOfChar(c), c});
    }
    KeyStroke ctrlA = MakeKeyStroke('A');
    ctrlA.leftCtrl = true;
    keys.push_back({"Ctrl+A", ctrlA, 0});
    keys.push_back({"Tab", MakeKeyStroke(VK_TAB), 0});
    return keys;
}

void Press(CWnd& field, KeyStroke k)
{
    field.DeliverKeyStroke(k);
    k.down = false;
    field.DeliverKeyStroke(k);
    ResetKeyState();
}

// Types each key into each field of the surface and says what went elsewhere.
std::vector<std::string> StrayKeys(const everywindow::SURFACE& s, int& typed)
{
    std::vector<std::string> faults;
    std::vector<CWnd*> places{s.wnd, s.wnd->GetTopLevelParent()};
    if (s.window)
        places.push_back(s.window);
    static const std::vector<KEY> keys = Keys();
    for (CEdit* field : TextFields(*s.wnd)) {
        if (FindOwnKeys(*field))
            continue;
        const std::string name = s.name + " | " + numberfields::EditName(*field);
        const std::string start = field->GetWindowText();
        for (const KEY& key : keys) {
            if (!s.wnd->IsWindow() || !field->IsWindow() || !field->IsWindowVisible())
                break;
            ++typed;
            field->SetWindowText("12");
            field->SetSel(2, 2);
            UiThread::Pump();
            const std::map<CEdit*, std::string> before = Texts(places);
            Press(*field, key.stroke);
            UiThread::Pump();
            if (!s.wnd->IsWindow() || (s.window && !(CBaseDlg::IsLiveObject(s.window) && s.window->IsWindow()))) {
                faults.push_back(name + " | " + key.name + ": a window or page is gone");
                return faults;
            }
            const std::string shown = field->GetWindowText();
            // "," in the Size field is the window's size step on that field, where the window
            // binds it: the field may show the step's value; no other field changes.
            const NUMBER_FIELD* number = field->NumberField();
            const NUMBER_FIELD shares = SharesField("");
            const bool sizeStep = key.typed == ',' && number && number->name == "Size" && number->record == shares.record &&
                                  number->decimals == shares.decimals && number->maximum == shares.maximum;
            if (key.typed && !sizeStep) {
                // Typed after what the box held, or alone: a symbol box the program filled starts afresh.
                const auto same = [&](char a) {
                    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(key.typed));
                };
                const bool took = (shown.size() == 3 && shown.compare(0, 2, "12") == 0 && same(shown[2])) ||
                                  (shown.size() == 1 && same(shown[0]));
                const bool refused = field->IsTypingRefused();
                if (!took && !refused)
                    faults.push_back(name + " | " + key.name + ": shows \"" + shown + "\" with no refusal mark");
            }
            for (const auto& [edit, text] : Texts(places)) {
                if (edit == field || !before.count(edit) || before.at(edit) == text)
                    continue;
                faults.push_back(name + " | " + key.name + ": " + numberfields::EditName(*edit) + " went from \"" +
                                 before.at(edit) + "\" to \"" + text + "\"");
            }
            field->ClearTypingRefused();
        }
        if (field->IsWindow())
            field->SetWindowText(start);
    }
    return faults;
}

class EveryFieldKeyWalkTest : public EveryKindClientTest {
protected:
    CScriptedAnswerer m_answers;   // boxes a window shows while typed into get their default answer
};

}  // namespace

TEST_F(EveryFieldKeyWalkTest, EachKeyTypedIntoAFieldOfAnyWindowBoxOrPageLandsThereAlone)
{
    std::vector<std::string> faults;
    int typed = 0;
    auto visit = [&](everywindow::SURFACE& s) {
        const std::vector<std::string> found = StrayKeys(s, typed);
        faults.insert(faults.end(), found.begin(), found.end());
    };
    everywindow::ForEachDescribedKind(*m_client, visit);
    everywindow::ForEachBox(*m_client, visit);
    everywindow::ForEachSettingsPage(*m_client, [&](CSettingsSheet&, everywindow::SURFACE& s) { visit(s); });
    EXPECT_GT(typed, 500) << "the walk found the windows' fields";
    EXPECT_TRUE(faults.empty()) << faults.size() << " stray keys:\n" << everywindow::Lines(faults);
}
