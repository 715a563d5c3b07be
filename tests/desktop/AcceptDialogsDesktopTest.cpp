// Dialogs accepted by a click on OK and by Enter: the dialog goes, the mouse moves on, and the program goes
// on working. Under the sanitizer build a report of the program fails the scenario (the fixture reads it).
// The indicator dialogs of a chart are accepted in ChartDesktopTest, beside the chart's own scenarios.

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"

#include "platform/core/WinTypes.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

class AcceptDialogsDesktop : public DesktopFixture {
protected:
    // One dialog of a chain opened together (a colour chooser over the colours dialog it came from):
    // accepted in order.
    struct STAGE {
        const char* caption;
        // Keys that accept it (a focused OK pressed by Enter); empty for a window without an OK, which
        // keeps Enter and goes by the desktop's close request.
        const char* enterKeys;
        // The point of its OK (or default) button, from the window's geometry.
        std::function<POINT(const DesktopWindow&)> ok;
        // Where a click gives the keyboard to the field the Enter keys start from (none: as it opened).
        std::function<POINT(const DesktopWindow&)> focusAt = nullptr;
    };
    struct CASE {
        std::vector<std::string> layout;  // profile lines: windows the layout opens at the start
        bool basket = false;              // a basket in the basket folder, loaded at the start
        // Opens (once) the window the dialog comes from.
        std::function<bool(DesktopWindow& opener)> openOpener;
        // Opens the dialog from it, up to the first stage's window.
        std::function<bool(DesktopWindow& opener)> openDialog;
        std::vector<STAGE> stages;
        // Whether the opener still answers after both rounds (besides the program running).
        std::function<bool(DesktopWindow& opener)> stillWorks;
    };

    // A button's centre given in template units.
    static std::function<POINT(const DesktopWindow&)> Dlu(int x, int y)
    {
        return [x, y](const DesktopWindow&) { return POINT{DluX(x), DluY(y)}; };
    }

    // Opens the n-th item of the Windows menu, waits for its window by caption (prefix) and moves it clear
    // of the Message Center the demo's halt notices raise over the left of the screen.
    bool OpenWindow(int item, const std::string& caption, DesktopWindow& out, int x = 340, int y = 20)
    {
        const bool opened = m_run.Retry("opening " + caption + " from the Windows menu",
                                        [&] { OpenFromWindowsMenu(item); },
                                        [&] { return !m_run.Windows(caption, true).empty(); }, 15000);
        if (!opened || !m_run.WaitWindow(caption, out, true))
            return false;
        m_run.Move(out, x, y);
        return m_run.Geometry(out);
    }

    // A right click in the window at (x, y), then an entry by its keys; again while `shown` does not hold.
    bool ContextCommand(DesktopWindow& w, int x, int y, const std::string& keys, const std::function<bool()>& shown)
    {
        int tries = 0;
        return m_run.Retry("the context menu's " + keys, [&] {
            if (tries++ > 0)
                m_run.Keys("Escape");  // a menu left open by the try before
            m_run.Raise(w);
            desktopsteps::ContextMenu(m_run, w, x, y, keys);
        }, shown);
    }

    // A right click at (x, y) of the window, then an entry of the menu by its keys, once the menu has painted
    // and the pointer has left it (an entry under the pointer would take the keys' place).
    bool MenuCommand(DesktopWindow& w, int x, int y, const std::string& keys)
    {
        if (!m_run.Geometry(w))
            return false;
        const std::set<unsigned long> before = Shown();
        m_run.RightClick(w.x + x, w.y + y);
        DesktopWindow menu;
        if (!desktopsteps::WaitNewWindow(m_run, before, menu))
            return false;
        m_run.WaitPainted(menu);
        m_run.MovePointer(menu.x - 20, menu.y - 20);
        m_run.Keys(keys);
        return true;
    }

    // Moves the pointer across where a dialog was and over the window that opened it, as a hand leaving
    // the button does: the mouse events that come after the dialog has gone.
    void MoveAcross(const DesktopWindow& gone, DesktopWindow& opener)
    {
        m_run.MovePointer(gone.x + 2, gone.y + 2);
        m_run.MovePointer(gone.x + gone.width - 2, gone.y + gone.height - 2);
        m_run.MovePointer(gone.x + gone.width / 2, gone.y + gone.height / 2);
        if (m_run.Geometry(opener)) {
            m_run.MovePointer(opener.x + opener.width / 2, opener.y + opener.height / 2);
            m_run.MovePointer(opener.x + 10, opener.y + 10);
        }
    }

    // Accepts one stage: Enter, or a click on its OK; again while it stays (input a starved program lost).
    void Accept(const STAGE& stage, bool byEnter, DesktopWindow& opener)
    {
        SCOPED_TRACE(stage.caption);
        DesktopWindow dialog;
        ASSERT_TRUE(m_run.WaitWindow(stage.caption, dialog, false, 15000)) << "the dialog did not open";
        m_run.WaitPainted(dialog);
        // A dialog shown from a list's menu, or left on top when the chooser over it closed, gets the keyboard
        // from the window manager on a desktop; this display has none, so it is given as one would.
        if (!m_run.WaitFocus(dialog, 3000))
            m_run.FocusWindow(dialog);
        ASSERT_TRUE(m_run.Geometry(dialog));
        const auto gone = [&] { return !Shown().count(dialog.id); };
        if (!*stage.enterKeys) {
            // No OK: Enter leaves the window as it is, and its close box closes it.
            if (byEnter) {
                m_run.Keys("Return");
                m_run.WaitSettled(500, 10000);
                ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended on Enter";
                EXPECT_FALSE(gone()) << "Enter closed a window that has no OK";
            }
            ASSERT_TRUE(m_run.Retry("closing " + std::string(stage.caption), [&] { m_run.CloseWindow(dialog); }, gone,
                                    8000))
                << "the close request left it open";
        } else {
            bool accepted = false;
            for (int attempt = 0; attempt < 3 && !accepted && m_run.ProgramRunning(); ++attempt) {
                if (byEnter) {
                    if (stage.focusAt) {
                        const POINT at = stage.focusAt(dialog);
                        m_run.ClickIn(dialog, at.x, at.y);
                    }
                    m_run.Keys(stage.enterKeys);
                } else {
                    m_run.Geometry(dialog);
                    const POINT ok = stage.ok(dialog);
                    m_run.Click(dialog.x + ok.x, dialog.y + ok.y);
                }
                accepted = CDesktopRun::WaitUntil(gone, 8000);
            }
            ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended when the dialog was accepted";
            ASSERT_TRUE(accepted) << "the dialog stayed open";
        }
        MoveAcross(dialog, opener);
        m_run.WaitSettled(500, 10000);
        ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended after the dialog was accepted";
    }

    // The case's dialog opened twice and accepted by Enter, then by a click on its OK; the opener still
    // answers, and a Level 2 window opened afterwards takes a symbol.
    void Run(const CASE& c)
    {
        m_run.AddProfileLines(c.layout);
        if (c.basket)
            std::ofstream(m_run.Folder() + "/Baskets/ARB1.bsk", std::ios::binary)
                << "[Name]\r\nARB1\r\n[Ratio]\r\n100\r\n[Index]\r\n1\r\n[DRM]\r\n0\t0\r\n[Date]\r\n12/31/2099\r\n"
                   "[ABPMV]\r\n0\r\n[Symbol\tShares]\r\nMSFT\t100\r\nIBM\t100\r\n";
        ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
        DesktopWindow opener;
        ASSERT_TRUE(c.openOpener(opener)) << "the window the dialog comes from did not open";
        for (bool byEnter : {true, false}) {
            SCOPED_TRACE(byEnter ? "by Enter" : "by a click on OK");
            ASSERT_TRUE(c.openDialog(opener)) << "the dialog did not open";
            for (const STAGE& stage : c.stages) {
                ASSERT_NO_FATAL_FAILURE(Accept(stage, byEnter, opener));
            }
        }
        if (c.stillWorks) {
            EXPECT_TRUE(c.stillWorks(opener)) << "the window that opened the dialog no longer answers";
        }
        Level2TakesASymbol();
    }

    // A Level 2 window opened from the Windows menu takes a typed symbol.
    void Level2TakesASymbol()
    {
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(0);  // Market Maker
        DesktopWindow level2;
        ASSERT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
        m_run.Move(level2, 420, 560);
        EXPECT_TRUE(m_run.EnterText(level2, 40, 12, "ibm", [&] { return Subscriptions("IBM") > 0; }))
            << "the Level 2 window took no symbol after the dialogs";
        EXPECT_TRUE(m_run.ProgramRunning());
    }

    // ---- the cases

    // The colour chooser, reached from a colour button of the Trailing Stops window's colours dialog
    // ("Se&ttings" > "Change &Colors..."): the chooser is accepted, then the colours dialog.
    CASE ColourChooser()
    {
        CASE c;
        c.openOpener = [this](DesktopWindow& stops) { return OpenWindow(16, "Trailing Stops", stops); };
        c.openDialog = [this](DesktopWindow& stops) {
            DesktopWindow colours;
            if (!ContextCommand(stops, stops.width / 2, stops.height - 20, "t c",
                                [&] { return !m_run.Windows("Trailing Stops Colors").empty(); }) ||
                !m_run.WaitWindow("Trailing Stops Colors", colours))
                return false;
            m_run.WaitPainted(colours);
            // The text colour of the "Default" row (dialog units 13,19 to 77,34).
            return m_run.Retry("the colours dialog's Default button", [&] {
                m_run.Geometry(colours);
                m_run.Click(colours.x + DluX(45), colours.y + DluY(26));
            }, [&] { return !m_run.Windows("Color").empty(); });
        };
        // The chooser's OK sits left of Cancel at the bottom right of its button row.
        c.stages = {{"Color", "Return", [](const DesktopWindow& w) { return POINT{w.width - 138, w.height - 22}; }},
                    {"Trailing Stops Colors", "Return", Dlu(53, 157)}};
        // The window's menu still opens (and closes again).
        c.stillWorks = [this](DesktopWindow& stops) {
            return ContextCommand(stops, stops.width / 2, stops.height - 20, "Escape", [] { return true; }) &&
                   Shown().count(stops.id);
        };
        return c;
    }

    // The basket editor ("Basket Information"), from the Basket Manager's "&Modify" on a basket of the folder.
    // Its default button is "&Add": Enter reaches OK as a trader's keys do, by Shift+Tab to it from its
    // first field ("Ratio": the name is read only while a basket is modified).
    CASE BasketEditor()
    {
        CASE c;
        c.basket = true;
        c.openOpener = [this](DesktopWindow& manager) { return OpenWindow(43, "Basket Manager", manager); };
        c.openDialog = [this](DesktopWindow& manager) {
            return m_run.Retry("the Basket Manager's Modify", [&] {
                m_run.Raise(manager);
                m_run.ClickIn(manager, DluX(40), DluY(15) + 8);  // the first basket of the list
                m_run.ClickIn(manager, DluX(151), DluY(40));     // "&Modify"
            }, [&] { return !m_run.Windows("Basket Information").empty(); });
        };
        c.stages = {{"Basket Information", "shift+Tab shift+Tab Return", Dlu(161, 221), Dlu(80, 28)}};
        return c;
    }

    // Go Flat, from the Index Arbitrage window's "&Flatten Basket": the first basket chosen, then "&Go" (the
    // basket holds no position, so nothing is sent; the log shows that each acceptance ran).
    CASE GoFlat()
    {
        CASE c;
        c.basket = true;
        c.openOpener = [this](DesktopWindow& arb) { return OpenWindow(44, "Index Arbitrage", arb); };
        c.openDialog = [this](DesktopWindow& arb) {
            DesktopWindow dialog;
            if (!ContextCommand(arb, arb.width - 60, arb.height - 20, "f",
                                [&] { return !m_run.Windows("Go Flat").empty(); }) ||
                !m_run.WaitWindow("Go Flat", dialog))
                return false;
            m_run.WaitSettled(500, 10000);
            const std::set<unsigned long> shownWithDialog = Shown();
            m_run.WaitPainted(dialog);
            // The basket list (dialog units 4,13 to 84,25) drops down; the first basket is chosen.
            return m_run.Retry("choosing the first basket", [&] {
                const std::set<unsigned long> before = Shown();
                m_run.Geometry(dialog);
                m_run.Click(dialog.x + DluX(44), dialog.y + DluY(19));
                DesktopWindow list;
                if (WaitNewWindow(before, list) && m_run.WaitPainted(list))
                    m_run.Keys("Home Return");
            }, [&] { return Shown().size() == shownWithDialog.size(); });
        };
        c.stages = {{"Go Flat", "Return", Dlu(284, 11)}};
        c.stillWorks = [this](DesktopWindow&) {
            return CDesktopRun::WaitUntil([&] { return m_run.CountLog("GO FLAT initiated by user click on OK") >= 2; },
                                          10000);
        };
        return c;
    }

    // Trader Information, from the Risk Monitor's row menu on the demo's first trader (the second command
    // offered: "Link Account" comes first), accepted without a change: it sends nothing and goes at once.
    CASE TraderInformation()
    {
        CASE c;
        c.openOpener = [this](DesktopWindow& monitor) {
            // The traders are listed once the monitor has linked them: white rows below the header.
            return OpenWindow(34, "Risk Monitor", monitor) &&
                   CDesktopRun::WaitUntil([&] { return HasColour(monitor.x + 2, monitor.y + 22, 300, 14, 0xFFFFFF); },
                                          30000);
        };
        c.openDialog = [this](DesktopWindow& monitor) {
            int tries = 0;
            return m_run.Retry("the Risk Monitor's Trader Information", [&] {
                if (tries++ > 0)
                    m_run.Keys("Escape Escape");  // a menu (and its submenu) left open by the try before
                m_run.Raise(monitor);
                m_run.ClickIn(monitor, 60, 28);  // the first trader's row, below the header
                MenuCommand(monitor, 60, 28, "Down Down Return");
            }, [&] { return !m_run.Windows("Trader Information").empty(); });
        };
        // Enter from the Balance field (dialog units 206,52 to 264,64): the dialog opens with no field focused.
        c.stages = {{"Trader Information", "Return", Dlu(177, 289), Dlu(235, 58)}};
        c.stillWorks = [this](DesktopWindow&) {
            return Received<CMsgRisk>(CONNECTION_ORDER, M_RISK).empty();  // nothing was changed
        };
        return c;
    }

    // The news story, from a double click on a headline of the News Trade window. It has no OK: Enter
    // leaves it, and the desktop's close request (its title bar's close box) closes it.
    CASE NewsStory()
    {
        CASE c;
        c.openOpener = [this](DesktopWindow& news) { return OpenWindow(35, "News Trade", news); };
        c.openDialog = [this](DesktopWindow& news) {
            return m_run.Retry("a double click on a headline", [&] {
                m_run.Raise(news);
                m_run.Geometry(news);
                const int x = news.x + DluX(60), y = news.y + DluY(2) + 30;  // the first headline
                m_run.Click(x, y);
                m_run.Click(x, y);
            }, [&] { return !m_run.Windows("News Trade Story").empty(); });
        };
        c.stages = {{"News Trade Story", "", nullptr}};
        return c;
    }

    // The order replace ticket ("Order Update"), from the Positions window's "Order Update" on a working
    // order the server reports; Enter or "&Submit" sends the replace and closes it.
    CASE OrderReplace()
    {
        CASE c;
        // Rectangles are stored as bottom, left, right, top.
        c.layout = {"[Window settings\\Window 01]Window ID=132",
                    "[Window settings\\Window 01]Window rectangle=400,900,1500,40"};
        c.openOpener = [this](DesktopWindow& positions) {
            if (!m_run.WaitWindow("Positions", positions, true))
                return false;
            const CMsgOrder order = WorkingLimitBuy(kWorkingOrder, "MSFT", 1, "DEMO-1");
            m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(order));
            return m_run.Geometry(positions);
        };
        c.openDialog = [this](DesktopWindow& positions) {
            // The first row of the list: below the two rows of value boxes (the window's layout rule).
            const int h = static_cast<int>(0.05 * positions.width);
            const int g = static_cast<int>(0.01 * positions.width);
            const int rowY = 2 + 2 * h + h / 2 + 2 * g + 10;
            return m_run.Retry("the Positions window's Order Update", [&] {
                m_run.Keys("Escape");  // a menu left open by the try before
                m_run.Raise(positions);
                // The order's row, under its symbol's position row.
                m_run.ClickIn(positions, 60, rowY + 24);
                MenuCommand(positions, 60, rowY + 24, "Down Return");  // "Order Update"
            }, [&] { return !m_run.Windows("Order Update", true).empty(); }, 10000, 4);
        };
        c.stages = {{"Order Update - MSFT", "Return", Dlu(59, 103), Dlu(176, 11)}};
        c.stillWorks = [this](DesktopWindow&) {
            // Both acceptances sent the order's replace.
            return CDesktopRun::WaitUntil(
                [&] { return Received<CMsgCancelReplace>(CONNECTION_ORDER, M_CANCEL_REPLACE).size() >= 2; }, 10000);
        };
        return c;
    }

    static constexpr int32_t kWorkingOrder = 7001;
};

// The settings sheet (modal, owned by the main window): Enter takes it, and so does a click on its OK; a
// Level 2 window opened afterwards still takes a symbol.
TEST_F(AcceptDialogsDesktop, TheSettingsSheetAcceptedByEnterAndByAClickOnOk)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    for (bool byEnter : {true, false}) {
        SCOPED_TRACE(byEnter ? "by Enter" : "by a click on OK");
        DesktopWindow sheet;
        ASSERT_TRUE(m_run.Retry("opening the settings sheet",
                                [&] {
                                    const std::set<unsigned long> before = Shown();
                                    m_run.Raise(m_main);
                                    m_run.Click(m_main.x + 25, m_main.y + 8);
                                    WaitNewWindow(before, sheet);
                                },
                                [&] { return sheet.id != 0 && Shown().count(sheet.id); }))
            << "Settings opened no sheet";
        m_run.WaitPainted(sheet);
        m_run.WaitFocus(sheet);
        bool accepted = false;
        for (int attempt = 0; attempt < 3 && !accepted && m_run.ProgramRunning(); ++attempt) {
            if (byEnter) {
                m_run.Keys("Return");
            } else {
                // OK is the third button from the right of the bottom row (Apply, Cancel, OK).
                m_run.Geometry(sheet);
                m_run.Click(sheet.x + sheet.width - DluX(140), sheet.y + sheet.height - DluY(14));
            }
            accepted = CDesktopRun::WaitUntil([&] { return !Shown().count(sheet.id); }, 8000);
        }
        ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended when the sheet was accepted";
        ASSERT_TRUE(accepted) << "the sheet stayed open";
        m_run.MovePointer(m_main.x + m_main.width / 2, m_main.y + m_main.height / 2);
        m_run.MovePointer(m_main.x + 25, m_main.y + 8);
        m_run.WaitSettled(500, 10000);
        ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended after the sheet was accepted";
    }
    Level2TakesASymbol();
}

TEST_F(AcceptDialogsDesktop, AColourChooserAndItsColoursDialog)
{
    Run(ColourChooser());
}

TEST_F(AcceptDialogsDesktop, TheBasketEditor)
{
    Run(BasketEditor());
}

TEST_F(AcceptDialogsDesktop, GoFlat)
{
    Run(GoFlat());
}

TEST_F(AcceptDialogsDesktop, TraderInformation)
{
    Run(TraderInformation());
}

TEST_F(AcceptDialogsDesktop, TheNewsStory)
{
    Run(NewsStory());
}

TEST_F(AcceptDialogsDesktop, TheOrderReplaceTicket)
{
    Run(OrderReplace());
}

}  // namespace
