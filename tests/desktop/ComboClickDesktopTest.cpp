// The order ticket's drop-down lists take a click on their items, also when the press that opens a list
// is the one that makes the ticket the active window: the list closes and the box shows the item clicked
// (with no window manager, the ticket's activation came after the list had opened, and the click on an
// item left the box as it was).

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

TEST_F(DesktopFixture, TheTicketsDropDownListsTakeAClickOnTheirItems)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    const std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(6);  // Order Entry
    DesktopWindow ticket;
    ASSERT_TRUE(WaitNewWindow(before, ticket)) << "no ticket opened";
    m_run.Move(ticket, 700, 330);
    ASSERT_TRUE(m_run.EnterText(ticket, DluX(62), DluY(10), "msft", [&] {
        return m_run.WindowName(ticket).find("MSFT") != std::string::npos;
    })) << "the ticket took no symbol";

    // The template's boxes in dialog units: Side 40,20 and Type 40,55, 74 wide.
    struct Box {
        const char* name;
        int y;
    } const boxes[] = {{"Side", 26}, {"Type", 61}};
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        const int x = ticket.x + DluX(77), y = ticket.y + DluY(box.y);
        // The keyboard elsewhere: the press on the box also makes the ticket the active window.
        m_run.FocusWindow(m_main);
        const std::vector<unsigned> field = m_run.Pixels(x - DluX(35), y - 5, DluX(60), 10);
        const std::set<unsigned long> shown = Shown();
        m_run.Click(x, y);
        DesktopWindow list;
        ASSERT_TRUE(WaitNewWindow(shown, list)) << "the list did not open";
        m_run.WaitPainted(list);
        // The list shows the box's item at the box; the one below it is another item.
        m_run.Click(x, y + DluY(10));
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !Shown().count(list.id); }, 8000)) << "the list stayed open";
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Pixels(x - DluX(35), y - 5, DluX(60), 10) != field; }, 8000))
            << "the box kept its item";
    }
    // Side SELL: the Submit button turns red.
    EXPECT_TRUE(HasColour(ticket.x + DluX(10), ticket.y + DluY(95), DluX(90), DluY(15), 0xFF0000))
        << "Submit does not say SELL";
}
