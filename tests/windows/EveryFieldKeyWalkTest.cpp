// Every text field of every window the registry describes, of every box and page those windows open and of
// every page of the settings sheet, typed into through the platform's key road as the keyboard gives keys
// (a key stroke down and up at the field, which holds the keyboard), with the default key table: the characters a trader types into
// fields (digits, ",", ".", "-", letters, a capital, the blank), Ctrl+A, Tab, Enter and Escape; and the same
// keys after a click on a blank area of each surface. Each key lands in one place: the field shows what it
// took, or keeps what it had with its refusal mark; no other field of the window, of the box's or page's
// window or of the window it belongs to changes (another price, a size stepped, the Level 2 symbol box
// emptied); no order, cancel or replace goes out but the one the window's own Enter sends, exactly as its
// command sends it; and no window or page is gone afterwards but a box its Enter or Escape closes. The
// fields are found by walking the windows, and the boxes, sheets and pages by running every command of
// each window's context menus and every key of the default table on it (SurfaceDiscovery.h), so a new
// field or box is typed into as soon as it exists.

#include "tests/windows/EveryWindowWalk.h"
#include "tests/windows/SurfaceDiscovery.h"

#include "hotkeys/CKeyMap.h"
#include "platform/core/KeyTable.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "tests/platform/ui/TypedKeys.h"
#include "tests/windows/EveryKindEntitled.h"
#include "tests/windows/NumberFieldWalk.h"
#include "windows/level2/CLevel1PickerDlg.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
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

UINT TemplateOfSurface(const CWnd& wnd)
{
    const auto* dialog = dynamic_cast<const CDialog*>(&wnd);
    return dialog ? dialog->GetTemplateId() : 0;
}

// What Enter or Escape does on a surface besides nothing, as its window's Parts give it: a box it closes,
// fields it empties or fills, the order it sends (`command` sends the same order the way the window's
// command sends it, on the surface as the key found it).
struct SURFACE_KEY {
    UINT templateId;
    UINT virtualKey;
    bool closes;
    bool changesFields;
    std::function<void(CWnd& surface, CBaseDlg& window)> command;
    const char* why;
};

void ClickButton(CWnd& surface, int id)
{
    if (CWnd* button = surface.GetDlgItem(id))
        numberfields::ClickOn(*button);
}

const std::vector<SURFACE_KEY>& SurfaceKeys()
{
    static const std::vector<SURFACE_KEY> keys = {
        {252, VK_RETURN, true, false, [](CWnd& s, CBaseDlg&) { ClickButton(s, 1); }, "the stop box's Enter is Submit"},
        {252, VK_ESCAPE, true, false, nullptr, "the stop box's Escape closes it"},
        {313, VK_RETURN, true, false, nullptr, "the picker's Enter is its OK"},
        {313, VK_ESCAPE, true, false, nullptr, "the picker's Escape is its Cancel"},
        {210, VK_RETURN, false, true, [](CWnd& s, CBaseDlg&) { ClickButton(s, 1); },
         "Single Order Entry's Enter is Send (its status line and, with Clear on Send, its fields)"},
        {210, VK_ESCAPE, false, true, nullptr, "Single Order Entry's Escape empties its fields"},
        {271, VK_RETURN, false, true, nullptr, "the ticket's Enter loads the symbol typed and fills its prices"},
        {280, VK_RETURN, false, true, nullptr, "Basket Order Entry's Enter loads the symbol or fills an empty size"},
        {1030, VK_RETURN, false, true, nullptr, "Price Alerts' Enter adds the alert typed"},
        {1032, VK_RETURN, false, true, nullptr, "Trailing Stops' Enter adds the stop typed"},
        {291, VK_RETURN, false, true, nullptr, "Instant Messenger's Enter sends the line and empties it"},
        {291, VK_ESCAPE, true, false, nullptr, "Instant Messenger's Escape closes it"},
        {176, VK_ESCAPE, true, false, nullptr, "Go Flat's Escape is its Cancel"},
        {440, VK_ESCAPE, false, true, nullptr, "the Trader Keys page's Escape gives Size and Custom back the value they had"},
        {231, VK_ESCAPE, true, false, nullptr, "Advanced Smart Order's Escape hides it, to be shown again as it was"},
        {1041, VK_RETURN, true, true, nullptr,
         "Market Imbalances Filter's Enter is its OK: a min price above the max is refused with a message, and "
         "both prices go back to the filter's"},
        {379, VK_RETURN, true, true, nullptr, "Hide MM's Enter adds the name typed to its list and empties the field"},
        {1025, VK_RETURN, true, true, nullptr, "Select Indices' Enter adds the index typed to its list and empties the field"},
        {1027, VK_RETURN, true, true, nullptr, "Select Ticker's Enter adds the symbol typed to its list and empties the field"},
    };
    return keys;
}

// A box of its own (a dialog in a frame of its own, not the window it belongs to nor a sheet of pages the
// window keeps) with a Cancel button: Enter is its default button and Escape its Cancel, and either may
// close it, as a dialog box does.
const SURFACE_KEY kBoxKeys[] = {
    {0, VK_RETURN, true, false, nullptr, "a box's Enter is its default button"},
    {0, VK_ESCAPE, true, false, nullptr, "a box's Escape is its Cancel"},
};

const SURFACE_KEY* FindSurfaceKey(const CWnd& surface, UINT vk, const CWnd* window)
{
    for (const SURFACE_KEY& k : SurfaceKeys())
        if (k.templateId == TemplateOfSurface(surface) && k.virtualKey == vk)
            return &k;
    const QWidget* widget = surface.GetWidget();
    if (&surface != window && dynamic_cast<const CDialog*>(&surface) && !dynamic_cast<const CPropertySheet*>(&surface) &&
        widget && widget->isWindow() && surface.GetDlgItem(IDCANCEL))
        for (const SURFACE_KEY& k : kBoxKeys)
            if (k.virtualKey == vk)
                return &k;
    return nullptr;
}

// A push button that holds the keyboard takes Space and Enter as its press: what the press does is the
// button's command, not a key gone astray.
bool PressesButton(const CWnd* target, const std::string& key)
{
    const auto* button = dynamic_cast<const CButton*>(target);
    return button && (button->GetStyle() & BS_TYPEMASK) <= BS_DEFPUSHBUTTON && (key == "Space" || key == "Enter");
}

// Fields a key typed with no field holding the keyboard (after a click on a blank area) reaches by the
// window's own keys: a character starts a symbol, a digit a size, Escape shows the symbol again. "," in a
// Size field of shares is the window's size step on it wherever it lands.
struct WINDOW_TYPING {
    UINT templateId;
    int id;
    std::vector<std::string> keys;
    const char* why;
};
const std::vector<WINDOW_TYPING>& WindowTyping()
{
    static const std::vector<WINDOW_TYPING> typing = {
        {297, 1000, {"7", ".", "-", "a", "B"}, "a character typed in the chart starts a new symbol in its symbol box"},
        {129, 1000, {"a", "B", "Space", "Escape"}, "the Level 2 montage's letters start a symbol; its Reset shows it again"},
        {129, 1015, {"7", "a", "B"}, "the Level 2 montage's digits start a size; a letter starts a symbol instead"},
    };
    return typing;
}

// The size field of a window whose size step "," acts on it: the row its window declares on it.
bool DeclaresSizeStep(const CEdit& edit)
{
    for (const CWnd* w = edit.GetParent(); w; w = w->GetParent())
        if (const auto* dialog = dynamic_cast<const CDialog*>(w))
            if (const KEY_EXCEPTION* row = dialog->KeyExceptionOf(edit.GetDlgCtrlID()))
                return row == &SizeStepExceptionRow();
    return false;
}

bool ReachedByWindowKeys(const CEdit& edit, const std::string& key)
{
    if (key == "," && DeclaresSizeStep(edit))
        return true;
    for (const WINDOW_TYPING& t : WindowTyping())
        if (t.templateId == numberfields::TemplateOf(edit) && t.id == edit.GetDlgCtrlID() &&
            std::find(t.keys.begin(), t.keys.end(), key) != t.keys.end())
            return true;
    return false;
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

size_t PageCount(const std::vector<CWnd*>& places)
{
    std::vector<std::pair<CPropertySheet*, int>> pages;
    for (CWnd* place : places)
        everywindow::CollectPages(*place, pages);
    return pages.size();
}

struct KEY {
    std::string name;
    KeyStroke stroke;
    char typed;   // the character the key types, 0 for none
};

// Enter and Escape come last: a box they close is opened again for the next field.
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
    keys.push_back({"Enter", MakeKeyStroke(VK_RETURN), 0});
    keys.push_back({"Escape", MakeKeyStroke(VK_ESCAPE), 0});
    return keys;
}

// Whether a window is still there, read without touching it: a box that closes frees itself.
class Watch {
public:
    explicit Watch(CWnd* wnd) : m_wnd(wnd), m_widget(wnd ? wnd->GetWidget() : nullptr) {}
    bool Alive() const { return m_wnd && m_widget && CWnd::FromWidget(m_widget) == m_wnd && m_wnd->IsWindow(); }

private:
    CWnd* m_wnd;
    QPointer<QWidget> m_widget;
};

void Press(CWnd& target, KeyStroke k)
{
    const Watch alive(&target);
    target.DeliverKeyStroke(k);
    k.down = false;
    if (alive.Alive())
        target.DeliverKeyStroke(k);
    ResetKeyState();
}

// The orders, cancels and replaces the session sent, as its log records them, read as they are added;
// each line without what differs from one sending to the next (ids, times).
class SentRecord {
public:
    explicit SentRecord(const sessiontest::ProgramFolder& folder) : m_folder(folder) {}
    std::vector<std::string> New()
    {
        std::vector<std::string> sent;
        const std::filesystem::path file = File();
        if (file.empty())
            return sent;
        std::ifstream in(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(m_read));
        std::string line;
        while (std::getline(in, line)) {
            if (in.eof())
                break;   // a line still being written is read next time
            m_read += line.size() + 1;
            const size_t arrow = line.find("<== ");
            if (arrow == std::string::npos)
                continue;
            std::string record = line.substr(arrow + 4);
            if (record.rfind("Order:", 0) != 0 && record.rfind("Custom Order:", 0) != 0 &&
                record.rfind("Cancel:", 0) != 0 && record.rfind("Cancel/Replace:", 0) != 0)
                continue;
            for (const char* cut : {", Sts=", ", SmID="})
                if (const size_t at = record.find(cut); at != std::string::npos)
                    record.resize(at);
            sent.push_back(record);
        }
        return sent;
    }

private:
    std::filesystem::path File() const
    {
        std::error_code ec;
        const std::filesystem::path logs = m_folder.Root() / "Logs";
        if (!std::filesystem::is_directory(logs, ec))
            return {};
        for (const auto& entry : std::filesystem::directory_iterator(logs))
            if (entry.path().filename().string().rfind("CorvantisPro_", 0) == 0)
                return entry.path();
        return {};
    }
    const sessiontest::ProgramFolder& m_folder;
    size_t m_read = 0;
};

// A point of the surface that no control covers, in its own coordinates; (-1, -1) when there is none.
QPoint BlankPoint(QWidget* widget)
{
    const QRect r = widget->rect();
    for (int y = r.top() + 4; y < r.bottom() - 4; y += 6)
        for (int x = r.left() + 4; x < r.right() - 4; x += 6)
            if (!widget->childAt(x, y))
                return {x, y};
    return {-1, -1};
}

class Walk {
public:
    Walk(Client& client, SentRecord& sent) : m_client(client), m_sent(sent) {}

    std::vector<std::string> faults;
    int typed = 0;

    void Surface(const everywindow::SURFACE& s)
    {
        SetSurface(s.wnd);
        std::vector<std::pair<UINT, int>> fields;
        for (CEdit* field : everywindow::TextFields(*s.wnd))
            if (!FindOwnKeys(*field))
                fields.emplace_back(numberfields::TemplateOf(*field), field->GetDlgCtrlID());
        for (const auto& [templateId, id] : fields) {
            CEdit* field = Find(templateId, id);
            if (!field)
                continue;
            const std::string name = s.name + " | " + numberfields::EditName(*field);
            const std::string start = field->GetWindowText();
            for (const KEY& key : Keys()) {
                field = Find(templateId, id);
                if (!field || !field->IsWindowVisible())
                    break;
                ++typed;
                Hold(*field);
                field->SetWindowText("12");
                field->SetSel(2, 2);
                UiThread::Pump();
                if (!Key(s, field, field, key, name))
                    return;
            }
            if (CEdit* again = Find(templateId, id))
                again->SetWindowText(start);
        }
        BlankClick(s);
    }

private:
    // The field gets the keyboard, as a trader's click in it gives it: its window active, the field focused.
    static void Hold(CEdit& field)
    {
        if (QWidget* widget = field.GetWidget())
            QApplication::setActiveWindow(widget->window());
        field.SetFocus();
    }

    CEdit* Find(UINT templateId, int id) const
    {
        if (!SurfaceAlive())
            return nullptr;
        std::vector<CEdit*> edits;
        numberfields::CollectEdits(*m_surface, edits);
        for (CEdit* edit : edits)
            if (edit->GetDlgCtrlID() == id && numberfields::TemplateOf(*edit) == templateId)
                return edit;
        return nullptr;
    }

    static bool WindowAlive(const everywindow::SURFACE& s)
    {
        return !s.window || (CBaseDlg::IsLiveObject(s.window) && s.window->IsWindow());
    }

    // One key to `target` (a field, or what has the keyboard after a click); false when the walk of the
    // surface ends (a window gone that should not be, or a box that did not open again).
    bool Key(const everywindow::SURFACE& s, CWnd* target, CEdit* field, const KEY& key, const std::string& name)
    {
        const SURFACE_KEY* own = FindSurfaceKey(*m_surface, key.stroke.virtualKey, s.window);
        // The order the window's command sends from the same state, where the key is that command.
        std::vector<std::string> expected;
        if (own && own->command) {
            const std::string text = field ? field->GetWindowText() : std::string();
            const UINT templateId = field ? numberfields::TemplateOf(*field) : 0;
            const int id = field ? field->GetDlgCtrlID() : 0;
            m_sent.New();
            CWnd* const was = m_surface;
            own->command(*m_surface, *s.window);
            UiThread::Pump();
            expected = m_sent.New();
            if (!Reopen(s, name + " | " + key.name + " (the command)"))
                return false;
            if (m_surface != was || !SurfaceAlive())
                target = nullptr;
            if (field) {
                field = Find(templateId, id);
                if (!field)
                    return false;
                Hold(*field);
                field->SetWindowText(text);
                field->SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
                UiThread::Pump();
            }
        }
        std::vector<CWnd*> places{m_surface, m_surface->GetTopLevelParent()};
        if (s.window)
            places.push_back(s.window);
        CWnd& to = field ? *field : target ? *target : *m_surface;
        const std::map<CEdit*, std::string> before = Texts(places);
        const size_t pages = PageCount(places);
        const size_t windows = m_client.GetOpenWindowCount();
        m_sent.New();
        Press(to, key.stroke);
        UiThread::Pump();
        const std::vector<std::string> sent = m_sent.New();
        if (sent != expected) {
            std::string lines;
            for (const std::string& l : sent)
                lines += "\n    sent " + l;
            for (const std::string& l : expected)
                lines += "\n    the command sends " + l;
            faults.push_back(name + " | " + key.name + ": " + std::to_string(sent.size()) + " sent, " +
                             std::to_string(expected.size()) + " expected" + lines);
        }
        const bool closes = own && own->closes;
        const bool gone = !SurfaceAlive() || !WindowAlive(s);
        if (gone && closes && s.wnd == s.window) {
            SetSurface(nullptr);   // the window closed itself, as its Escape does: nothing more to type into
            return false;
        }
        if (gone && !(closes && WindowAlive(s))) {
            faults.push_back(name + " | " + key.name + ": a window or page is gone");
            SetSurface(nullptr);
            return false;
        }
        if (gone)
            return Reopen(s, name + " | " + key.name);
        // A window hidden by a key is as gone for the trader (a dialog's default Cancel hides it).
        if (!m_surface->IsWindowVisible() || (s.window && !s.window->IsWindowVisible())) {
            if (closes && s.wnd == s.window) {
                SetSurface(nullptr);
                return false;
            }
            faults.push_back(name + " | " + key.name + ": a window or page is hidden");
            return false;
        }
        if (m_client.GetOpenWindowCount() < windows)
            faults.push_back(name + " | " + key.name + ": a window closed");
        if (PageCount(places) != pages)
            faults.push_back(name + " | " + key.name + ": a page is gone");
        if (own && own->changesFields)
            return true;
        const std::string shown = field ? field->GetWindowText() : std::string();
        // "," in the Size field is the window's size step on that field, where the window binds it: the
        // field may show the step's value; no other field changes.
        const bool sizeStep = key.typed == ',' && field && DeclaresSizeStep(*field);
        if (field && key.typed && !sizeStep) {
            // Typed after what the box held, or alone: a symbol box the program filled starts afresh.
            const auto same = [&](char a) {
                return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(key.typed));
            };
            const bool took = (shown.size() == 3 && shown.compare(0, 2, "12") == 0 && same(shown[2])) ||
                              (shown.size() == 1 && same(shown[0]));
            if (!took && !field->IsTypingRefused())
                faults.push_back(name + " | " + key.name + ": shows \"" + shown + "\" with no refusal mark");
        }
        if (field && !key.typed && key.name != "Ctrl+A" && before.count(field) && shown != before.at(field) && !sizeStep)
            faults.push_back(name + " | " + key.name + ": the field went from \"" + before.at(field) + "\" to \"" +
                             shown + "\"");
        for (const auto& [edit, text] : Texts(places)) {
            if (edit == field || !before.count(edit) || before.at(edit) == text)
                continue;
            if (!field && ReachedByWindowKeys(*edit, key.name))
                continue;
            faults.push_back(name + " | " + key.name + ": " + numberfields::EditName(*edit) + " went from \"" +
                             before.at(edit) + "\" to \"" + text + "\"");
        }
        if (field)
            field->ClearTypingRefused();
        return true;
    }

    // The surface again after a key or command closed it (a box its Enter closes); false when it does not
    // open again.
    bool Reopen(const everywindow::SURFACE& s, const std::string& name)
    {
        if (SurfaceAlive() && WindowAlive(s))
            return true;
        SetSurface(WindowAlive(s) ? s.Again() : nullptr);
        UiThread::Pump();
        if (!SurfaceAlive()) {
            faults.push_back(name + ": the box did not open again");
            return false;
        }
        return true;
    }

    // A click on a blank area of the surface, then each key to what has the keyboard: the window's own
    // keys only, no field changes but the one the click left the keyboard in.
    void BlankClick(const everywindow::SURFACE& s)
    {
        for (const KEY& key : Keys()) {
            if (!SurfaceAlive())
                return;
            QWidget* widget = m_surface->GetWidget();
            const QPoint at = widget ? BlankPoint(widget) : QPoint(-1, -1);
            if (at.x() < 0)
                return;
            QApplication::setActiveWindow(widget->window());
            numberfields::ClickAt(widget, at);
            CWnd* focus = CWnd::GetFocus();
            CWnd* target = focus && focus->GetTopLevelParent() == m_surface->GetTopLevelParent() ? focus : nullptr;
            ++typed;
            // A field that holds the keyboard after the click is typed into as one.
            CEdit* field = dynamic_cast<CEdit*>(target);
            if ((field && FindOwnKeys(*field)) || PressesButton(target, key.name))
                continue;
            if (field) {
                field->SetWindowText("12");
                field->SetSel(2, 2);
            }
            if (!Key(s, target, field, key, s.name + " | a click on a blank area"))
                return;
        }
    }

    void SetSurface(CWnd* surface)
    {
        m_surface = surface;
        m_surfaceWidget = surface ? surface->GetWidget() : nullptr;
    }
    bool SurfaceAlive() const
    {
        return m_surface && m_surfaceWidget && CWnd::FromWidget(m_surfaceWidget) == m_surface && m_surface->IsWindow();
    }

    Client& m_client;
    SentRecord& m_sent;
    CWnd* m_surface = nullptr;
    QPointer<QWidget> m_surfaceWidget;
};

// The boxes the other walks open by hand (EveryWindowWalk.h), and the boxes built without a parent
// (the Level 2 window's Level1 Picker, a topmost window of its own): the discovery finds each of them,
// with every field it shows, but those this table names.
const std::vector<everywindow::BOX_OPENER>& UnownedBoxes()
{
    static const std::vector<everywindow::BOX_OPENER> boxes = {
        {129, "level1 picker",
         [](CBaseDlg& w) -> CWnd* {
             auto& level2 = dynamic_cast<CLevel2Dlg&>(w);
             level2.OnChangeLevel1Fields();
             return level2.GetLevel1Picker();
         }},
    };
    return boxes;
}

// Boxes of the hand list that no menu command or key of their window opens, each with why: the walk opens
// them as the hand list does.
struct UNREACHED_BOX {
    uint32_t kind;
    const char* name;
    const char* why;
};
const UNREACHED_BOX kUnreachedBoxes[] = {
    {129, "order box",
     "a box key opens it at the best price of the session's Level 2 books, and a session that has not connected "
     "keeps no books (no market-data store): the key says it cannot get the price"},
};

const UNREACHED_BOX* FindUnreached(const everywindow::BOX_OPENER& box)
{
    for (const UNREACHED_BOX& u : kUnreachedBoxes)
        if (u.kind == box.kind && std::string(u.name) == box.name)
            return &u;
    return nullptr;
}

// Menu commands and keys the discovery does not run, each with why: those that would end the session or
// the program. None now: no tool window's context menu and no key of the default table does (the program
// ends from its main window, which the discovery never opens).
const std::vector<everywindow::NOT_RUN>& NotRun()
{
    static const std::vector<everywindow::NOT_RUN> notRun = {};
    return notRun;
}

std::vector<everywindow::BOX_OPENER> HandListBoxes()
{
    std::vector<everywindow::BOX_OPENER> boxes = everywindow::BoxOpeners();
    boxes.insert(boxes.end(), UnownedBoxes().begin(), UnownedBoxes().end());
    return boxes;
}

std::vector<everywindow::BOX_OPENER> UnreachedBoxes()
{
    std::vector<everywindow::BOX_OPENER> boxes;
    for (const everywindow::BOX_OPENER& box : HandListBoxes())
        if (FindUnreached(box))
            boxes.push_back(box);
    return boxes;
}

std::string FoundLines(const everywindow::SurfaceDiscovery& discovery)
{
    std::string lines;
    for (const everywindow::FOUND_SURFACE& f : discovery.Found())
        lines += "\n  " + f.name;
    return lines;
}

// Each box of the hand list, opened by hand: the discovery walked its surface and every field it shows.
void ExpectHandListFound(Client& client, const everywindow::SurfaceDiscovery& discovery)
{
    for (const everywindow::BOX_OPENER& box : HandListBoxes()) {
        std::string id, missing;
        everywindow::ForEachBox(
            client,
            [&](everywindow::SURFACE& s) {
                id = everywindow::SurfaceId(*s.wnd);
                for (CEdit* field : everywindow::TextFields(*s.wnd))
                    if (!discovery.Seen(everywindow::FieldOf(*field)))
                        missing += " " + numberfields::EditName(*field);
            },
            {box});
        if (id.empty())
            continue;   // did not open: ForEachBox said so
        const bool found = discovery.Walked(id) && missing.empty();
        const UNREACHED_BOX* unreached = FindUnreached(box);
        if (!found && !unreached)
            ADD_FAILURE() << "no menu command or key found " << box.kind << " " << box.name << " (" << id << ")"
                          << (missing.empty() ? "" : ", fields never walked:" + missing) << "; found:"
                          << FoundLines(discovery);
        if (found && unreached)
            ADD_FAILURE() << box.kind << " " << box.name << " is found: it leaves the table of unreached boxes";
    }
}

class EveryFieldKeyWalkTest : public EveryKindClientTest {
protected:
    void SetUp() override
    {
        EveryKindClientTest::SetUp();
        if (HasFatalFailure())
            return;
        PROFILE_SETTINGS& s = *m_client->GetSettings();
        s.layout.keyMap.SetDefaultKeys(true);
        s.layout.trading.defaultAccount = "DEMO-1";
        s.layout.orderConfirms = 0;
        // IBM quoted, so that an order key finds its price and an order goes out as far as the session.
        CMsgSymbolData data("IBM");
        CMsgLevel1 quote;
        quote.SetSymbol(std::string_view("IBM"));
        quote.bidPrice = 10.0f;
        quote.askPrice = 10.01f;
        data.Update(&quote);
        data.size = data.GetDataSize();
        m_client->OnServerMessage(&data, CONNECTION_DATA);
    }
    CScriptedAnswerer m_answers;   // boxes a window shows while typed into get their default answer
};

}  // namespace

TEST_F(EveryFieldKeyWalkTest, EachKeyTypedIntoAFieldOfAnyWindowBoxOrPageLandsThereAlone)
{
    SentRecord sent(m_folder);
    Walk walk(*m_client, sent);
    auto visit = [&](everywindow::SURFACE& s) { walk.Surface(s); };
    everywindow::SurfaceDiscovery discovery(*m_client, visit, NotRun());
    everywindow::ForEachDescribedKind(*m_client, [&](everywindow::SURFACE& s) {
        discovery.Note(*s.wnd);
        walk.Surface(s);
    });
    discovery.Run();
    std::cout << "key walk: the discovery found " << discovery.Found().size() << " boxes, sheets and pages from "
              << discovery.Commands() << " menu commands and " << discovery.Keys() << " keys" << std::endl;
    ExpectHandListFound(*m_client, discovery);
    everywindow::ForEachBox(*m_client, visit, UnreachedBoxes());
    everywindow::ForEachSettingsPage(*m_client, [&](CSettingsSheet&, everywindow::SURFACE& s) { visit(s); });
    EXPECT_GT(walk.typed, 500) << "the walk found the windows' fields";
    EXPECT_TRUE(walk.faults.empty()) << walk.faults.size() << " stray keys:\n" << everywindow::Lines(walk.faults);
}
