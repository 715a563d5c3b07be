// A box shown over a window takes the keyboard and keeps its Enter: the trader opens Order Update on a
// working order from the Trader View by the mouse, the server reports the order done, the trader types a
// symbol into the Level 2 window and then clicks the ticket's button. The refusal box comes up over the
// ticket, and the Enter that answers it closes the box and nothing else: the Level 2 window, which had the
// keyboard last, runs no command and nothing reaches the server.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr int32_t kServerId = 7301;

class BoxEnterDesktopTest : public DesktopFixture {
protected:
    // Whether the Orders page lists a buy in its first row: the row's Side cell is green. The page lies in
    // the view's sheet of pages, a window of its own that keeps its height from the view's bottom: under a
    // manager the view's stored rectangle is its frame's, and the page lies higher in the view by the
    // title bar.
    bool FirstRowListsABuy(DesktopWindow& pages)
    {
        return m_run.Geometry(pages) && HasColour(pages.x + 140, pages.y + 36, 60, 18, 0x008000);
    }
    // The view's sheet of pages: the window of the view's caption inside the view.
    bool PagesOf(DesktopWindow& view, DesktopWindow& pages)
    {
        return CDesktopRun::WaitUntil([&] {
            m_run.Geometry(view);
            for (const DesktopWindow& w : m_run.Windows("Trader View"))
                if (w.id != view.id && w.x >= view.x && w.y > view.y && w.x + w.width <= view.x + view.width)
                    return pages = w, true;
            return false;
        });
    }
    // Requests that act on orders and reached the server: new orders, cancels and replaces.
    size_t OrderRequests()
    {
        return Orders().size() + Received<CMsgCancel>(CONNECTION_ORDER, M_CANCEL).size() +
               Received<CMsgOrder>(CONNECTION_ORDER, M_CANCEL_REPLACE).size();
    }
};

}  // namespace

// Rectangles are stored as bottom, left, right, top; the trader view starts on its Orders page.
TEST_F(BoxEnterDesktopTest, TheEnterForTheBoxOverOrderUpdateClosesItAndReachesNoOtherWindow)
{
    m_run.AddProfileLines({"[Trading]Order Confirms=0",
                           "[Window settings\\Window 01]Window ID=129",
                           "[Window settings\\Window 01]Window rectangle=500,1150,1550,40",
                           "[Window settings\\Window 02]Window ID=282",
                           "[Window settings\\Window 02]Window rectangle=760,360,960,400"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow level2, view;
    ASSERT_TRUE(WindowAt(1150, 40, level2)) << "no Level 2 window";
    // The trader view shows its page sheet as a window of the same caption inside its own rectangle.
    ASSERT_TRUE(WindowAt(360, 400, view)) << "no Trader View";
    DesktopWindow pages;
    ASSERT_TRUE(PagesOf(view, pages)) << "the Trader View shows no sheet of pages";

    CMsgOrder order = WorkingLimitBuy(kServerId, "IBM", 1, "DEMO-1");
    m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(order));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return FirstRowListsABuy(pages); })) << "the Orders page lists no order";

    // A right click on the row selects it; the menu's first item is "&Order Update".
    ASSERT_TRUE(m_run.Retry("Order Update from the row's menu", [&] {
        const std::set<unsigned long> before = Shown();
        m_run.Geometry(pages);
        m_run.RightClick(pages.x + 95, pages.y + 45);
        DesktopWindow menu;
        if (!WaitNewWindow(before, menu))
            return;
        m_run.WaitPainted(menu);
        m_run.Click(menu.x + 30, menu.y + 12);
        if (!CDesktopRun::WaitUntil([&] { return !m_run.Windows("Order Update - IBM").empty(); }, 5000) &&
            Shown().count(menu.id))
            m_run.Keys("Escape");  // a menu still open
    }, [&] { return !m_run.Windows("Order Update - IBM").empty(); })) << "the row's menu opened no Order Update";
    DesktopWindow ticket;
    ASSERT_TRUE(m_run.WaitWindow("Order Update - IBM", ticket));

    // The order is done on the server; the page drops it.
    order.status = 3;
    m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(order));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !FirstRowListsABuy(pages); })) << "the done order stays listed";

    // Enter as soon as the box is on the display, before the program can have moved the keyboard to it,
    // and once it is painted.
    struct Round {
        const char* name;
        const char* symbol;
        const char* caption;  // the Level 2 window's, once it shows the symbol
        bool painted;
    } const rounds[] = {{"Enter as the box maps", "msft", "MSFT - ", false},
                        {"Enter once the box is painted", "ibm", "IBM - ", true}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        // The trader puts the keyboard in the Level 2 window: a symbol typed into its box and Enter.
        ASSERT_TRUE(m_run.EnterText(level2, 40, 12, round.symbol, [&] {
            return m_run.WindowName(level2).rfind(round.caption, 0) == 0;
        })) << "the Level 2 window took no symbol: " << m_run.WindowName(level2);
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Focus() == level2.id; }, 10000));
        const size_t commands = m_run.CountLog("Command: <");
        const size_t requests = OrderRequests();

        // The ticket's button (dialog units 59,103), clicked as a hand does: the refusal box shows over it.
        // The click into the Level 2 window raised it: the ticket comes up first, as by its title bar.
        const std::set<unsigned long> before = Shown();
        m_run.Raise(ticket);
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.LiesAbove(ticket, level2); })) << "the ticket did not come up";
        m_run.Geometry(ticket);
        m_run.Click(ticket.x + DluX(59), ticket.y + DluY(103));
        DesktopWindow box;
        ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
            for (unsigned long id : Shown())
                if (!before.count(id))
                    return box.id = id, true;
            return false;
        })) << "the ticket showed no box";
        if (round.painted) {
            EXPECT_EQ(m_run.WindowName(box), "Corvantis Pro");
            m_run.WaitPainted(box);
        }
        m_run.Keys("Return");
        // A click after the Enter is handled after it: once the Level 2 window has the keyboard again,
        // every window has seen the Enter.
        m_run.ClickIn(level2, 40, 12);
        m_run.WaitSettled(1000, 10000);
        ASSERT_EQ(Shown(), before) << "Enter left the box up";
        EXPECT_EQ(m_run.CountLog("Command: <"), commands) << "the box's Enter ran a command";
        EXPECT_EQ(OrderRequests(), requests) << "the box's Enter sent an order, a cancel or a replace";
    }
    ASSERT_TRUE(m_run.CloseProgram());
}
