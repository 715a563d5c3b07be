// Typing on a real X display while a Level 2 window holds a symbol: sentences with capitals, spaces,
// "$" and digits typed into the text fields of other windows stay in those fields and send no order;
// the order box says that it sent; a stored window the login is not entitled to stays in the layout.

#include "tests/desktop/DesktopFixture.h"

#include "tools/CLoopbackBookScript.h"
#include "tools/CLoopbackOrderDesk.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

class TypingDesktop : public DesktopFixture {
protected:
    void SetUpServer() override
    {
        m_book.Install(m_run.Server());
        m_desk.Install(m_run.Server());
        AcceptLogins("ACC-1 ~");
    }

    // A Level 2 window on MSFT beside the main window: the window a stray key would trade in.
    DesktopWindow OpenLevel2OnMsft()
    {
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(0);  // Market Maker
        DesktopWindow level2;
        EXPECT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
        m_run.Move(level2, 320, 40);
        EXPECT_TRUE(m_run.EnterText(level2, 40, 12, "msft",
                                    [&] { return m_run.WindowName(level2).rfind("MSFT - ", 0) == 0; }))
            << "the Level 2 window took no symbol";
        return level2;
    }
    // Opens the n-th item of the Windows menu and waits for its window, placed right of the Level 2
    // window: the demo market's halt notices raise the Message Center over the left of the screen.
    DesktopWindow OpenTool(int menuIndex, const char* name)
    {
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(menuIndex);
        DesktopWindow w;
        EXPECT_TRUE(WaitNewWindow(before, w)) << "the Windows menu opened no " << name << " window";
        m_run.Move(w, 830, 40);
        return w;
    }
    // What a field holds, read back through the clipboard: click, select all, copy.
    std::string FieldText(const DesktopWindow& w, int x, int y)
    {
        m_run.ClickIn(w, x, y);
        m_run.Keys("ctrl+a ctrl+c");
        std::string text;
        CDesktopRun::WaitUntil([&] { return !(text = m_run.ClipboardText(2000)).empty(); }, 8000);
        return text;
    }
    bool HopLogged() const
    {
        return m_run.CountLog("<Prev MM> Key Pressed") + m_run.CountLog("<Next MM> Key Pressed") > 0;
    }

    CLoopbackBookScript m_book{"MSFT"};
    CLoopbackOrderDesk m_desk;
};

const std::string kSentence = "Buy MSFT above $50, then Tab";

TEST_F(TypingDesktop, SentencesTypedIntoTextFieldsSendNoOrderAndStayWhole)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_NO_FATAL_FAILURE(OpenLevel2OnMsft());

    // Free-text fields: the Price Alerts comment and the Instant Messenger's message. Each takes the
    // sentence and a Tab, and holds the whole sentence afterwards.
    struct Field {
        int menuIndex;
        const char* name;
        int x, y;  // inside the field, window coordinates
    } fields[] = {
        {14, "Price Alerts", 120, 134},
        {35, "Instant Messenger", 120, 206},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        DesktopWindow w = OpenTool(f.menuIndex, f.name);
        m_run.ClickIn(w, f.x, f.y);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type(kSentence);
        m_run.Keys("Tab");
        EXPECT_EQ(FieldText(w, f.x, f.y), kSentence) << "the field lost part of the sentence";
        EXPECT_FALSE(HopLogged()) << "a key of the sentence hopped to the Level 2 window";
        EXPECT_TRUE(Orders().empty()) << "typing into the " << f.name << " field sent an order";
        m_run.CloseWindow(w);
        CDesktopRun::WaitUntil([&] { return !Shown().count(w.id); }, 10000);
    }

    // Symbol fields: the order ticket's symbol with a Tab after it, and Time & Sales' symbol box in
    // capitals. Both hold what was typed; the ticket's Tab moves on inside the ticket.
    struct SymbolField {
        int menuIndex;
        const char* name;
        int x, y;
    } symbols[] = {
        {6, "Order Entry", 75, 15},
        {30, "Time & Sales", 48, 12},
    };
    for (const SymbolField& f : symbols) {
        SCOPED_TRACE(f.name);
        DesktopWindow w = OpenTool(f.menuIndex, f.name);
        m_run.ClickIn(w, f.x, f.y);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("IBM");
        m_run.Keys("Tab");
        m_run.Type("500");
        std::string held = FieldText(w, f.x, f.y);
        for (char& c : held)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(held.rfind("IBM", 0), 0u) << "the symbol field holds \"" << held << "\"";
        EXPECT_FALSE(HopLogged()) << "Tab or a key after it hopped to the Level 2 window";
        EXPECT_TRUE(Orders().empty()) << "typing into the " << f.name << " window sent an order";
        m_run.CloseWindow(w);
        CDesktopRun::WaitUntil([&] { return !Shown().count(w.id); }, 10000);
    }

    EXPECT_TRUE(m_run.ProgramRunning());
}

// The order box shows its three lines whole and stays after Enter, as its design has it, and says that an
// order left; another Enter sends the same order again, as the box shows it.
TEST_F(TypingDesktop, TheOrderBoxShowsThatItSent)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_NO_FATAL_FAILURE(OpenLevel2OnMsft());
    const std::set<unsigned long> before = Shown();
    m_run.Keys("shift+q");  // a Venue box buy
    DesktopWindow box;
    ASSERT_TRUE(WaitNewWindow(before, box)) << "Shift+Q opened no order box";
    ASSERT_TRUE(m_run.WaitPainted(box));
    const std::vector<unsigned> unsent = m_run.Pixels(box.x, box.y, box.width, box.height);
    // Its three lines show whole: below the third (the shares) the box's bottom row is not in the lines'
    // colour, where a line cut by the box's edge runs on to its last row. Read left of the lines' centred
    // texts, over the bid list.
    ASSERT_EQ(unsent.size(), static_cast<size_t>(box.width) * static_cast<size_t>(box.height));
    {
        const auto at = [&](int x, int y) { return unsent[static_cast<size_t>(y) * box.width + x]; };
        const int x = box.width / 8, bottom = box.height - 1;
        EXPECT_NE(at(x, bottom), at(x, bottom - 5))
            << "the order box's third line runs into its bottom edge (" << box.width << "x" << box.height << " px)";
    }
    m_run.Keys("Return");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() == 1; })) << "Enter sent no order";
    EXPECT_TRUE(Shown().count(box.id)) << "the box is gone";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Pixels(box.x, box.y, box.width, box.height) != unsent; }, 10000))
        << "the box looks as before the send";
    m_run.Keys("Return");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() == 2; })) << "a second Enter sent nothing";
    const std::vector<CMsgOrder> orders = Orders();
    EXPECT_EQ(orders[1].quantity, orders[0].quantity);
    EXPECT_EQ(orders[1].side, orders[0].side);
}

// A stored chart on a login without the chart entitlement: no chart opens, the message center says
// which window is missing and why, and the layout the program saves still holds the chart.
TEST_F(TypingDesktop, AStoredWindowTheLoginIsNotEntitledToStaysInTheLayout)
{
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=297",
                           "[Window settings\\Window 01]Window's symbol=IBM",
                           "[Window settings\\Window 01]Link ID=4",
                           "[Window settings\\Window 01]Window rectangle=40,500,440,800"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    EXPECT_TRUE(m_run.WaitLog("window not opened: this login is not entitled to it.")) << "no word of the chart";
    DesktopWindow center;
    EXPECT_TRUE(m_run.WaitWindow("Message Center", center)) << "the message center did not open to say why";
    EXPECT_TRUE(m_run.Windows("Chart", true).empty()) << "a chart opened without the entitlement";
    ASSERT_TRUE(m_run.CloseProgram());
    const std::string profile = m_run.ProfileText();
    const size_t chart = profile.find("Window ID=297");
    ASSERT_NE(chart, std::string::npos) << "the saved layout lost the chart";
    EXPECT_NE(profile.find("Window's symbol=IBM", chart > 400 ? chart - 400 : 0), std::string::npos)
        << "the chart's symbol is gone";
}

}  // namespace
