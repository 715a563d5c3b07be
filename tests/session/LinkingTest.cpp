// Symbol linking between windows of a link group, hopping between Level 2 windows and cycling
// through windows of one kind by the session's keys.

#include "SessionTestSupport.h"

#include <strings.h>

#include "hotkeys/CKeyMap.h"

namespace sessiontest {
namespace {

// A window that records the symbols it is given (as a Level 2 window: the loads and the order box
// option the Level 2 kind's handlers give one).
class CLinkWindow : public CTestWindow {
public:
    using CTestWindow::CTestWindow;
    // Each entry point records its own first word, so a test can tell by which call a symbol
    // arrived.
    void SetSymbol(const std::string& symbol) override { received.push_back("set " + symbol); }
    void LinkSymbol(const std::string& symbol) override { received.push_back("link " + symbol); }
    void LoadSymbol(const std::string& symbol, bool sendToLinked, bool userLoad)
    {
        // The flags add a word only when true: "load IBM linked" means sendToLinked was true and
        // userLoad false.
        received.push_back("load " + symbol + (sendToLinked ? " linked" : "") + (userLoad ? " user" : ""));
        shown = symbol;
    }
    void SetOrderBoxOption(int value) { received.push_back("box " + std::to_string(value)); }
    // Kept in call order and never cleared, so checks late in a test look at back() or size()
    // instead of the whole list.
    std::vector<std::string> received;
    // Set by LoadSymbol alone and empty until then, so the first linked symbol counts as a change.
    std::string shown;
};

// The session's events the kinds answer, subscribed as the Level 2 window, the book, the personal
// stock sorter and the trader view do in their registration.
void SubscribeLinkKind(uint32_t type)
{
    // WT_HIGH_LOW falls through to default and gets no subscription here; its windows record a
    // symbol through the LinkSymbol override.
    switch (type) {
    case WT_LEVEL2:
        CWindowEvents::SubscribeWindow<WindowSymbolLinked>(type, [](CBaseDlg& w, WindowSymbolLinked& e) {
            auto& level2 = static_cast<CLinkWindow&>(w);
            // Compared before LoadSymbol overwrites shown. Case is ignored: after "IBM", a linked
            // "ibm" loads again but records no "box 0".
            if (strcasecmp(level2.shown.c_str(), e.symbol.c_str()) != 0)
                level2.SetOrderBoxOption(0);
            level2.LoadSymbol(e.symbol, true, false);
            if (e.focus)
                w.SetFocus();
        });
        CWindowEvents::SubscribeWindow<WindowOtherActivated>(type, [](CBaseDlg& w, WindowOtherActivated&) {
            static_cast<CLinkWindow&>(w).received.push_back("reset");
        });
        CWindowEvents::SubscribeWindow<WindowHopLeft>(type, [](CBaseDlg& w, WindowHopLeft&) {
            static_cast<CLinkWindow&>(w).received.push_back("hop");
        });
        // Subscribed with an empty handler, so reaching a window by a hop leaves no entry in
        // received.
        CWindowEvents::SubscribeWindow<WindowHopReached>(type, [](CBaseDlg&, WindowHopReached&) {});
        break;
    case WT_ECN_BOOK:
        sessiontest::SubscribeTestKind(type);  // the book links as the shared stand-in does
        break;
    case WT_STOCK_SORTER:
        // This handler is given the session and not a window, so it can name the kind while no
        // sorter is open. The cycling test starts from that state.
        CWindowEvents::Subscribe<WindowKindForKey>(type, [](ISessionWindows&, WindowKindForKey& e) {
            if (e.command == CMD_SET_PERSONAL_STOCK_SORTER_FOCUS || e.command == CMD_RESET_PERSONAL_STOCK_SORTER_FOCUS)
                e.windowType = WT_STOCK_SORTER;
        });
        break;
    case WT_TRADER_VIEW:
        CWindowEvents::Subscribe<WindowKindForKey>(type, [](ISessionWindows&, WindowKindForKey& e) {
            if (e.command == CMD_SET_TRADER_VIEW_FOCUS)
                e.windowType = WT_TRADER_VIEW;
        });
        break;
    default:
        break;
    }
}

class LinkingTest : public OfflineClientTest {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        RegisterTestWindows();
        // Runs after RegisterTestWindows, so for these five kinds the maker registered last is the
        // one that creates a CLinkWindow.
        for (uint32_t type : {WT_LEVEL2, WT_ECN_BOOK, WT_HIGH_LOW, WT_STOCK_SORTER, WT_TRADER_VIEW}) {
            DialogTemplate t;
            t.id = type;
            t.caption = "Link window " + std::to_string(type);
            t.rect = RECT{0, 0, 120, 60};
            t.style = 0x00C00000 | 0x00080000;
            RegisterDialogTemplate(t);
            RegisterWindowMaker(type, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
                return new CLinkWindow(facets, settings, arg);
            });
            SubscribeLinkKind(type);
        }
        // Started last, when the templates, makers and subscriptions its windows need are in
        // place.
        StartClient();
    }
    void TearDown() override
    {
        OfflineClientTest::TearDown();
        // The makers are registered through free functions and not on the fixture, so the shared
        // ones are registered again once the client is torn down.
        RegisterTestWindows();
    }
    CLinkWindow* Open(uint32_t type, int32_t group, const char* symbol = "")
    {
        WINDOW_SETTINGS s;
        s.windowId = type;
        s.linkId = group;
        SetField(s.symbol, symbol);
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE)) << type << " " << m_client->GetLastError();
        // The cast holds only for the kinds SetUp registers, since their maker creates a
        // CLinkWindow.
        return static_cast<CLinkWindow*>(m_client->FindLastDialog(type));
    }
};

TEST_F(LinkingTest, ASymbolReachesItsGroupAndTheAllGroup)
{
    CLinkWindow* source = Open(WT_LEVEL2, 3);
    CLinkWindow* sameKind = Open(WT_LEVEL2, 3);
    // Group 11 is the all group; 3 and 4 are ordinary ones.
    CLinkWindow* allLevel2 = Open(WT_LEVEL2, 11);
    CLinkWindow* book = Open(WT_ECN_BOOK, 3);
    CLinkWindow* chart = Open(WT_HIGH_LOW, 11);
    CLinkWindow* otherGroup = Open(WT_HIGH_LOW, 4);
    ASSERT_TRUE(source && sameKind && allLevel2 && book && chart && otherGroup);

    m_client->LinkSymbol("IBM", source, false);
    EXPECT_TRUE(sameKind->received.empty()) << "a window of the source's kind in the same group";
    // A Level 2 window loads the symbol (its order box unlocked first when the symbol changes).
    EXPECT_EQ(allLevel2->received, (std::vector<std::string>{"box 0", "load IBM linked"}));
    EXPECT_EQ(book->received, std::vector<std::string>{"link IBM"});
    EXPECT_EQ(chart->received, std::vector<std::string>{"link IBM"});
    EXPECT_TRUE(otherGroup->received.empty());

    // From the all group: only windows of the all group, and of those only other kinds.
    m_client->LinkSymbol("MSFT", chart, false);
    // MSFT differs from the IBM shown, so another "box 0" comes before this load; only the last
    // entry is compared.
    EXPECT_EQ(allLevel2->received.back(), "load MSFT linked");
    EXPECT_EQ(book->received.size(), 1u);
    EXPECT_TRUE(otherGroup->received.empty());

    m_client->LinkSymbolToGroup("ORCL", 4);
    // No source window is passed here, so there is no kind to leave out.
    EXPECT_EQ(otherGroup->received, std::vector<std::string>{"link ORCL"});
    EXPECT_EQ(chart->received.back(), "link ORCL") << "the all group takes every group's symbols";
    // Neither an empty symbol nor group 0 delivers anything: ORCL stays the only entry of the
    // group 4 window.
    m_client->LinkSymbolToGroup("", 4);
    m_client->LinkSymbolToGroup("CSCO", 0);
    EXPECT_EQ(otherGroup->received.size(), 1u);
}

TEST_F(LinkingTest, HoppingBetweenLevel2WindowsWrapsAndRemembersTheLastOne)
{
    CLinkWindow* a = Open(WT_LEVEL2, 0, "A");
    CLinkWindow* b = Open(WT_LEVEL2, 0, "B");
    CLinkWindow* chart = Open(WT_HIGH_LOW, 0);
    CLinkWindow* c = Open(WT_LEVEL2, 0, "C");
    // The Level 2 order is a, b, c, so the step after c wraps to a.
    EXPECT_EQ(m_client->FindNextLevel2Window(c), a);
    // The chart was opened between b and c, yet the step back passes over it.
    EXPECT_EQ(m_client->FindPrevLevel2Window(c), b);
    // c is both the Level 2 window opened last and the one the two calls above started from.
    EXPECT_EQ(m_client->FindNextLevel2Window(chart), c) << "from another kind: back to the remembered one";
    EXPECT_EQ(m_client->FindNextLevel2Window(a), b);
}

TEST_F(LinkingTest, CyclingOpensTheFirstWindowOfAKindWhenThereIsNone)
{
    CKeyMap& keys = m_client->GetSettings()->layout.keyMap;
    // Emptied first so that the key added below is the only binding.
    keys.RemoveAll();
    ASSERT_TRUE(keys.AddKey(CMD_SET_PERSONAL_STOCK_SORTER_FOCUS, MakeKeyValue(0x74, 0)));
    // OnKey takes the key code in the upper 16 bits, here 0x00740000, while MakeKeyValue takes it
    // unshifted.
    const UINT f5 = 0x74u << 16;
    EXPECT_EQ(m_client->FindDialog(WT_STOCK_SORTER), nullptr);
    // With no sorter open, the press is handled (1) and must itself create the window found next.
    EXPECT_EQ(m_client->OnKey(0, f5, 0, nullptr), 1);
    CBaseDlg* first = m_client->FindDialog(WT_STOCK_SORTER);
    ASSERT_NE(first, nullptr);
    CLinkWindow* second = Open(WT_STOCK_SORTER, 0);
    // Pressed once from each sorter, so the step past the last one is covered too.
    EXPECT_EQ(m_client->OnKey(0, f5, 0, first), 1);
    EXPECT_EQ(m_client->OnKey(0, f5, 0, second), 1);
    // The two are the sorter the first press opened and the one from Open.
    EXPECT_EQ(m_client->GetOpenWindowCount(), 2u) << "cycling among open sorters opens no more";
}

}  // namespace
}  // namespace sessiontest
