// The symbol boxes of Prints, the ECN/EXCH book and the NYSE OpenBook after Enter, keys delivered as the
// message loop delivers them (the default key map): the next key that yields no command empties the box
// before it acts, so a paste fills an empty box and Backspace, Delete or an arrow leave it empty; a key that
// is a command leaves the box as it is; the box is emptied once only.

#include <gtest/gtest.h>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/KeyStroke.h"
#include "platform/ui/KeyTranslation.h"
#include "platform/ui/UiThread.h"
#include "tests/session/SessionTestSupport.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/windows/quotes/QuoteWindowStandIns.h"
#include "windows/common/WindowTypes.h"
#include "windows/quotes/CEcnBookDlg.h"
#include "windows/quotes/CNYSEOpenBook.h"
#include "windows/quotes/CPrintsDlg.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>

namespace quotestest {
namespace {

constexpr int kSymbolBox = 1000;

KeyStroke Stroke(UINT vk, bool ctrl = false)
{
    KeyStroke k = MakeKeyStroke(vk);
    k.leftCtrl = ctrl;
    return k;
}

class SymbolBoxKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        for (const char* name : {"292-prints.dlg", "137-ecn-book.dlg", "254-open-book.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(name));
        m_facets.profile.layout.keyMap.SetDefaultKeys(true);
    }
    void TearDown() override
    {
        ResetKeyState();
        for (CBaseDlg* w : m_windows)
            if (CBaseDlg::IsLiveObject(w))
                w->DestroyWindow();  // frees it
        UiThread::Pump();
    }
    template <class Window>
    CBaseDlg* Open(uint32_t type)
    {
        WINDOW_SETTINGS s;
        s.windowId = type;
        s.windowRect = RECT{10, 10, 410, 410};
        SetField(s.symbol, "GE");
        auto* w = new Window(m_facets.Facets(), s);
        if (!w->Create(type)) {
            ADD_FAILURE() << "no window of type " << type;
            delete w;
            return nullptr;
        }
        w->ShowWindow(SW_SHOWNORMAL);
        m_windows.push_back(w);
        return w;
    }
    static void Press(CBaseDlg* w, const KeyStroke& k)
    {
        CWnd* box = w->GetDlgItem(kSymbolBox);
        box->DeliverKeyStroke(k);
        KeyStroke up = k;
        up.down = false;
        box->DeliverKeyStroke(up);
        ResetKeyState();
    }
    static void Type(CBaseDlg* w, const std::string& letters)
    {
        for (char c : letters)
            Press(w, Stroke(static_cast<UINT>(c)));
    }
    static std::string Box(CBaseDlg* w) { return w->GetDlgItem(kSymbolBox)->GetWindowText(); }
    // The symbol the window shows, by its caption ("Prints - IBM").
    static bool Shows(CBaseDlg* w, const std::string& symbol)
    {
        const std::string caption = w->GetWindowText();
        return caption.size() > symbol.size() + 3 && caption.substr(caption.size() - symbol.size() - 3) == " - " + symbol;
    }

    CQuoteWindowFacets m_facets;
    std::vector<CBaseDlg*> m_windows;
};

TEST_F(SymbolBoxKeysTest, TheNextKeyThatIsNoCommandEmptiesTheBoxBeforeItActs)
{
    struct Kind {
        const char* name;
        std::function<CBaseDlg*()> open;
    };
    const Kind kinds[] = {{"Prints", [&] { return Open<CPrintsDlg>(WT_PRINTS); }},
                          {"ECN/EXCH Books", [&] { return Open<CEcnBookDlg>(WT_ECN_BOOK); }},
                          {"NYSE OpenBook", [&] { return Open<CNYSEOpenBook>(WT_NYSE_OPEN_BOOK); }}};
    struct Key {
        const char* name;
        std::vector<KeyStroke> strokes;
        std::string box;   // what the box reads after them
    };
    const Key keys[] = {
        {"Ctrl+V", {Stroke('V', true)}, "AAPL"},
        {"Backspace", {Stroke(VK_BACK)}, ""},
        {"Delete", {Stroke(VK_DELETE)}, ""},
        {"an arrow", {Stroke(VK_LEFT)}, ""},
        {"a letter", {Stroke('Q')}, "Q"},
        // Ctrl+R is "Maximize/Restore Window": a command, the box stays; the next letter starts anew.
        {"a command key, then a letter", {Stroke('R', true), Stroke('Q')}, "Q"},
        {"a letter, then Backspace", {Stroke('Q'), Stroke(VK_BACK)}, ""},
        {"a letter, then another", {Stroke('Q'), Stroke('Z')}, "QZ"},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        CBaseDlg* w = kind.open();
        ASSERT_NE(w, nullptr);
        for (const Key& key : keys) {
            SCOPED_TRACE(key.name);
            QGuiApplication::clipboard()->setText("AAPL");
            w->GetDlgItem(kSymbolBox)->SetFocus();
            w->GetDlgItem(kSymbolBox)->SetWindowText("");
            Type(w, "MSFT");
            Press(w, Stroke(VK_RETURN));
            ASSERT_EQ(Box(w), "MSFT");
            ASSERT_TRUE(Shows(w, "MSFT")) << w->GetWindowText();
            for (const KeyStroke& k : key.strokes) {
                if (k.leftCtrl && k.virtualKey == 'R') {
                    EXPECT_EQ(Box(w), "MSFT") << "a command key emptied the box";
                }
                Press(w, k);
            }
            EXPECT_EQ(Box(w), key.box);
        }
        // "MSFT" Enter "IBM" Enter: the second symbol is loaded.
        Type(w, "MSFT");
        Press(w, Stroke(VK_RETURN));
        Type(w, "IBM");
        Press(w, Stroke(VK_RETURN));
        EXPECT_EQ(Box(w), "IBM");
        EXPECT_TRUE(Shows(w, "IBM")) << w->GetWindowText();
    }
}

}  // namespace
}  // namespace quotestest
