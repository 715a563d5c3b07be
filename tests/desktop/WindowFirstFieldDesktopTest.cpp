// Every kind the main window's Windows menu opens, chosen there by clicks, is typed into at once: a short
// word lands in the window's first field (the first tab stop of its template), read back from that field;
// a window whose first stop takes no text holds the keyboard itself. So does the basket order entry window's
// "Save Basket As" box, on its name. A window that took the keyboard on itself let the first keys typed
// land nowhere until a click.

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/DesktopFixture.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resources.h"
#include "platform/ui/text/WindowStyles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kWord = "be";

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first tab stop of a kind's template, as the program reads its templates (none when it has none).
std::optional<ControlTemplate> FirstStop(int type)
{
    const std::string folder = ResourcePath("dialogs");
    if (folder.empty())
        return std::nullopt;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".dlg" || name.rfind(std::to_string(type) + "-", 0) != 0)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<DialogTemplate> templates;
        if (!ParseDialogTemplates(text.str(), templates))
            continue;
        for (const DialogTemplate& t : templates)
            if (static_cast<int>(t.id) == type) {
                for (const ControlTemplate& c : t.controls)
                    if (c.style & WS_TABSTOP)
                        return c;
                return std::nullopt;
            }
    }
    return std::nullopt;
}

// A field the trader types text into: an edit, or a combo box with an edit of its own.
bool TakesText(const ControlTemplate& c)
{
    if (c.kind == ControlKind::Edit)
        return true;
    return c.kind == ControlKind::ComboBox && (c.style & 0x3) == CBS_DROPDOWN;
}

// Where a field makes something of what is typed and hands the keyboard on: the single order ticket's side
// writes the side a letter names and moves to the shares.
const std::map<int, std::string> kHeldAs = {{210, "BUY"}};

class WindowFirstField : public DesktopFixture {
protected:
    // The kinds of the Windows menu (each once, at its first item), this share of them.
    static std::vector<PROGRAM_MENU_ITEM> MenuKinds(size_t share, size_t shares)
    {
        std::vector<PROGRAM_MENU_ITEM> kinds;
        std::set<int> seen;
        for (const PROGRAM_MENU_ITEM& item : WindowsMenu())
            if (item.type != 0 && seen.insert(item.type).second)
                kinds.push_back(item);
        std::vector<PROGRAM_MENU_ITEM> out;
        for (size_t i = share; i < kinds.size(); i += shares)
            out.push_back(kinds[i]);
        return out;
    }

    // The window the choice opened, once it holds the keyboard: keys typed before then go to the window
    // that had it.
    bool WaitOpenedWithKeyboard(const std::set<unsigned long>& before, DesktopWindow& out)
    {
        unsigned long focus = 0;
        if (!CDesktopRun::WaitUntil([&] {
                focus = m_run.Focus();
                return focus != 0 && !before.count(focus) && Shown().count(focus);
            }))
            return false;
        out.id = focus;
        return m_run.Geometry(out);
    }
    // The text of a field, as the trader copies it: a click on it, select all, copy.
    std::string FieldText(const DesktopWindow& w, const ControlTemplate& field)
    {
        m_run.ClickIn(w, (DluX(field.rect.left) + DluX(field.rect.right)) / 2,
                      (DluY(field.rect.top) + DluY(field.rect.bottom)) / 2);
        return CopiedText();
    }

    void TypeIntoEachKind(size_t share, size_t shares)
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
        m_run.WaitSettled(1000, 20000);
        for (const PROGRAM_MENU_ITEM& item : MenuKinds(share, shares)) {
            SCOPED_TRACE("kind " + std::to_string(item.type) + " from \"" + item.text + "\"");
            // The message center, which the demo market's notices open on their own, goes first: the menu
            // then opens one, and no window comes up by itself while a kind opens.
            for (const DesktopWindow& center : m_run.Windows("Message Center")) {
                m_run.CloseWindow(center);
                CDesktopRun::WaitUntil([&] { return !Shown().count(center.id); }, 10000);
            }
            const std::set<unsigned long> before = Shown();
            ASSERT_TRUE(OpenFromWindowsMenuByClicks(item.position)) << "the menu item was not chosen";
            DesktopWindow w;
            if (!WaitOpenedWithKeyboard(before, w)) {
                ADD_FAILURE() << "no window the item opened holds the keyboard";
                CloseNewWindows(before);
                continue;
            }
            // Typed as soon as the display gives the window the keyboard.
            const std::optional<ControlTemplate> first = FirstStop(item.type);
            if (first && TakesText(*first)) {
                m_run.Type(kWord);
                // Read back from the field that holds the keyboard (select all, copy): the word is there and
                // the keyboard with it. A window that took the keyboard itself and handed typed letters on to
                // its field showed them there, yet left the keyboard off the field.
                const auto held = kHeldAs.find(item.type);
                const std::string text = Upper(held != kHeldAs.end() ? FieldText(w, *first) : CopiedText());
                EXPECT_EQ(text, held != kHeldAs.end() ? held->second : Upper(kWord))
                    << "\"" << kWord << "\" typed at once is not in the first field (" << first->id
                    << ") holding the keyboard";
                if (item.type == 280)
                    ExpectSaveBasketAsTakesTheName(w);
            } else {
                // Its first stop takes no text (a list, a grid, a button) or it has none: the window holds the
                // keyboard, on that stop (the offscreen walk of every kind checks which control).
                m_run.WaitSettled(300, 5000);
                EXPECT_EQ(m_run.Focus(), w.id) << "the keyboard left the window";
            }
            EXPECT_TRUE(Orders().empty()) << "typing into the window sent an order";
            CloseNewWindows(before);
            if (!m_run.ProgramRunning())
                break;
        }
        EXPECT_TRUE(m_run.ProgramRunning()) << "the program ended";
    }

    // The basket window's "Save Basket As" box, chosen from its context menu on the rows (the fourth command
    // a fresh window offers: Add Symbol, Load Stock List, Save Basket, Save Basket As), takes a name typed at
    // once.
    void ExpectSaveBasketAsTakesTheName(const DesktopWindow& basket)
    {
        const std::set<unsigned long> before = Shown();
        ContextCommand(basket, basket.width / 2, basket.height * 2 / 3, 4);
        DesktopWindow box;
        ASSERT_TRUE(WaitOpenedWithKeyboard(before, box)) << "Save Basket As did not open with the keyboard";
        EXPECT_EQ(m_run.WindowName(box), "Save Basket As");
        m_run.Type(kWord);
        EXPECT_EQ(Upper(CopiedText()), Upper(kWord)) << "\"" << kWord << "\" typed at once is not in the name holding the keyboard";
        CloseNewWindows(before);
    }
};

// Three shares of the menu's kinds, so that each stays well inside its time on a loaded machine.
constexpr size_t kShares = 3;

class WindowFirstFieldLongDesktop : public WindowFirstField, public ::testing::WithParamInterface<size_t> {};

TEST_P(WindowFirstFieldLongDesktop, EachKindTakesAWordTypedAtOnceInItsFirstField)
{
    TypeIntoEachKind(GetParam(), kShares);
}

INSTANTIATE_TEST_SUITE_P(Share, WindowFirstFieldLongDesktop, ::testing::Range<size_t>(0, kShares));

}  // namespace
