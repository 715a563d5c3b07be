// The pop-ups a window opens belong to it on the desktop: each is opened from its window by real input (the
// window's menu), and while it is up the X server names that window as the one it is transient for
// (WM_TRANSIENT_FOR); closed by each of its buttons, by Escape and by its close box, it leaves the keyboard
// with the window that opened it, not with the main window or another window of the program. And the
// session's price alert, which pops up without taking the keyboard: closed by its OK, it gives the keyboard
// back to the window the trader was typing in as it fired. Bare and under the window manager
// (tests/CMakeLists.txt runs the suite a second time under it).

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopPriceAlerts.h"

#include "tools/CLoopbackRiskDesk.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Where the windows of the stored layout open (rectangles are stored as bottom, left, right, top): apart
struct PLACED {
    int type;
    const char* name;
    int left, top, right, bottom;
};
// from each other and from the main window, with room under the risk monitor for its Trader Information.
constexpr PLACED kLevel2{129, "Level 2", 340, 40, 740, 440};
constexpr PLACED kTraderView{282, "Trader View", 860, 40, 1360, 400};
constexpr PLACED kRiskMonitor{1035, "Risk Monitor", 600, 470, 1100, 770};

class PopupOpenerLongDesktop : public DesktopFixture {
protected:
    // Scripts its own desks: the risk monitor's traders come from the risk desk.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
        CLoopbackRiskDesk::TRADER ann;
        ann.id = 101;
        ann.branch = "A";
        ann.login = "ann";
        ann.account = "ACC101";
        ann.name = "Ann";
        ann.openingEquity = 1000;
        ann.limits = true;  // Trader Information shows what the server sent
        ann.balance = 1000;
        m_desk.SetTraders({ann});
        m_desk.Install(m_run.Server());
    }
    // The layout of the first scenario: a Level 2 window (no click sheet over its book), a trader view
    // and the risk monitor.
    void StoreLayout()
    {
        std::vector<std::string> lines{"[Market]Show Click Entry on MM start=0"};
        int n = 0;
        for (const PLACED& p : {kLevel2, kTraderView, kRiskMonitor}) {
            const std::string s = "[Window settings\\Window 0" + std::to_string(++n) + "]";
            lines.push_back(s + "Window ID=" + std::to_string(p.type));
            lines.push_back(s + "Window rectangle=" + std::to_string(p.bottom) + "," + std::to_string(p.left) + "," +
                            std::to_string(p.right) + "," + std::to_string(p.top));
            if (p.type == 129)
                lines.push_back(s + "Window's symbol=IBM");
        }
        m_run.AddProfileLines(lines);
    }

    std::string NameOf(unsigned long id)
    {
        if (id == 0)
            return "no window";
        DesktopWindow w;
        w.id = id;
        return "\"" + m_run.WindowName(w) + "\"";
    }

    CLoopbackRiskDesk m_desk;
};

// A pop-up of the table: its caption, the window it opens from and the input that opens it there, its
// template's buttons that close it (dialog units of their centres, an 8-point template).
struct CLOSING_BUTTON {
    const char* name;
    int x, y;
};
struct POPUP {
    const char* caption;
    DesktopWindow* opener;
    std::function<void()> open;
    std::vector<CLOSING_BUTTON> buttons;
};

TEST_F(PopupOpenerLongDesktop, EachPopUpIsItsOpenersAndGivesItTheKeyboardBackAsItCloses)
{
    StoreLayout();
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2, traderView, monitor;
    ASSERT_TRUE(WindowAt(kLevel2.left, kLevel2.top, level2)) << "no Level 2 window at its stored place";
    ASSERT_TRUE(WindowAt(kTraderView.left, kTraderView.top, traderView)) << "no Trader View at its stored place";
    ASSERT_TRUE(WindowAt(kRiskMonitor.left, kRiskMonitor.top, monitor)) << "no Risk Monitor at its stored place";
    // The trader view's pages lie in a sheet of their own over it, the window their menus open from.
    DesktopWindow pages;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        for (const DesktopWindow& w : m_run.Windows("Trader View"))
            if (m_run.TransientFor(w) == traderView.id)
                return pages = w, true;
        return false;
    })) << "the trader view opened without its sheet of pages";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !m_desk.Linked().empty(); }, 30000))
        << "the risk monitor linked no trader";
    m_run.WaitSettled(1000, 20000);

    // The menus, by the keys (greyed commands are passed over): the Level 2 window's own between its quote
    // rows, its bid and ask books' (their last command), a trader view page's Settings (its last item), the
    // risk monitor's row menu.
    auto menu = [&](DesktopWindow& w, int x, int y, const std::string& keys) {
        m_run.Keys("Escape");  // a menu a try before left open
        desktopsteps::ContextMenu(m_run, w, x, y, keys);
    };
    const int bookY = 300;
    const std::vector<POPUP> popups{
        {"Level1 Picker", &level2, [&] { menu(level2, 200, 92, "Down Down Down Down Down Down Down Return"); },
         {{"OK", 84 + 25, 186 + 7}, {"Cancel", 139 + 25, 186 + 7}}},
        {"Bid Columns", &level2, [&] { menu(level2, 100, bookY, "Up Return"); },
         {{"OK", 11 + 18, 77 + 7}, {"Cancel", 50 + 18, 77 + 7}}},
        {"Ask Columns", &level2, [&] { menu(level2, 300, bookY, "Up Return"); },
         {{"OK", 11 + 18, 77 + 7}, {"Cancel", 50 + 18, 77 + 7}}},
        {"Columns Picker", &pages, [&] { menu(pages, 250, 150, "Up Right Return"); },
         {{"OK", 40 + 25, 162 + 7}, {"Cancel", 120 + 25, 162 + 7}}},
        {"Trader View Colors", &pages, [&] { menu(pages, 250, 150, "Up Right Down Down Return"); },
         {{"OK", 45 + 25, 170 + 7}, {"Cancel", 105 + 25, 170 + 7}}},
        {"Trader Information", &monitor, [&] { ContextCommand(monitor, 60, 28, 2); },
         {{"Apply", 150 + 27, 282 + 7}, {"Cancel", 210 + 27, 282 + 7}}},
    };
    for (const POPUP& p : popups) {
        std::vector<std::string> closings;
        for (const CLOSING_BUTTON& b : p.buttons)
            closings.push_back(b.name);
        closings.push_back("Escape");
        closings.push_back("the close box");
        for (const std::string& closing : closings) {
            SCOPED_TRACE(std::string(p.caption) + " closed by " + closing);
            DesktopWindow& opener = *p.opener;
            ASSERT_TRUE(m_run.Geometry(opener));
            // The opener holds the keyboard, as the trader works in it: a click by its lower right corner, in
            // the risk monitor on its trader's row (its lower edge holds the filter's check boxes).
            if (&opener == &monitor)
                m_run.ClickIn(opener, 60, 28);
            else
                m_run.ClickIn(opener, opener.width - 8, opener.height - 8);
            DesktopWindow popup;
            ASSERT_TRUE(m_run.Retry(std::string("the ") + p.caption + " from its window's menu", p.open,
                                    [&] { return m_run.WaitWindow(p.caption, popup, false, 3000); }))
                << "the menu opened no " << p.caption;
            EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.TransientFor(popup) == opener.id; }, 10000))
                << "the pop-up is transient for " << NameOf(m_run.TransientFor(popup)) << ", not for its opener "
                << NameOf(opener.id);
            // It has the keyboard, so where the keyboard goes as it closes is the program's doing. A pop-up
            // that takes it as it shows has it once it has painted (the program asks for the keyboard as the
            // window maps, before it paints); one that has not is clicked.
            m_run.WaitPainted(popup);
            if (m_run.Focus() != popup.id)
                m_run.ClickIn(popup, 3, 3);
            ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Focus() == popup.id; }, 10000))
                << "the pop-up never took the keyboard";
            if (closing == "Escape") {
                m_run.Keys("Escape");
            } else if (closing == "the close box") {
                m_run.CloseWindow(popup);
            } else {
                for (const CLOSING_BUTTON& b : p.buttons)
                    if (closing == b.name)
                        m_run.ClickIn(popup, DluX(b.x), DluY(b.y));
            }
            ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !m_run.Geometry(popup); }, 10000))
                << "the pop-up stayed up";
            EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Focus() == opener.id; }, 10000))
                << "the keyboard went to " << NameOf(m_run.Focus()) << ", not back to the opener " << NameOf(opener.id);
        }
    }
    EXPECT_TRUE(m_run.ProgramRunning());
}

class AlertPopupDesktopTest : public DesktopFixture {
protected:
    bool BareServer() const override { return true; }
    void SetUpServer() override { AcceptLogins("ACC-1 ~"); }
};

// The alert fires while the trader types in the Price Alerts window, over the main window: its OK, clicked,
// hands the keyboard back to the window the trader was typing in.
TEST_F(AlertPopupDesktopTest, TheAlertsOkGivesTheKeyboardBackToTheWindowTypedIn)
{
    m_run.AddProfileLines({"[User settings]Price Alerts Popup=1",
                           "[User settings]Price Alert Dialog Position=0,900,0,420"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    OpenFromWindowsMenu(14);  // Price Alerts
    DesktopWindow alerts;
    ASSERT_TRUE(m_run.WaitWindow("Price Alerts", alerts)) << "the Windows menu opened no Price Alerts window";
    m_run.Move(alerts, 20, 300);
    ASSERT_TRUE(desktopsteps::AddPriceAlert(m_run, alerts, DluX(63), "ibm", "20")) << "Enter added no alert";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("IBM") > 0; })) << "the alert's symbol was not subscribed";

    // The trader types the next symbol as the alert fires.
    m_run.ClickIn(alerts, DluX(63), 28);
    m_run.Keys("ctrl+a");
    m_run.Type("ab");
    m_run.Server().SendTrade("IBM", 20.0f, 100, 0, 0, "NYS");
    DesktopWindow popup;
    ASSERT_TRUE(m_run.WaitWindow("Price Alert", popup)) << "no pop-up";
    m_run.WaitSettled(1000, 10000);
    ASSERT_EQ(m_run.Focus(), alerts.id) << "the alert took the keyboard";

    // Its OK (centred in its lowest row), clicked: the pop-up takes the keyboard with the click and goes.
    ASSERT_TRUE(m_run.Geometry(popup));
    m_run.Click(popup.x + popup.width / 2, popup.y + popup.height * 45 / 57);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Windows("Price Alert").empty(); }, 10000))
        << "the OK left the pop-up up";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Focus() == alerts.id; }, 10000))
        << "after the alert's OK the keyboard is with window " << m_run.Focus() << ", not with the Price Alerts window ("
        << alerts.id << ")";
    // The next keys land where the trader was typing.
    m_run.Keys("c");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        const std::string text = CopiedText();
        return text.find("abc") != std::string::npos || text.find("ABC") != std::string::npos;
    }, 10000)) << "the keys typed after the alert's OK did not reach the field the trader was typing in";
}

}  // namespace
