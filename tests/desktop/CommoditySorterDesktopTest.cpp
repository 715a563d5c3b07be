// The commodity sorter on a real X display: reopened from the stored layout, it asks the server for the
// commodity roots; a click on a root and the arrow keys open a contract and pick an option as the 129
// lists arrive, the context menu's "Add Commodity..." asks for its quotes (kind 3), and the quotes fill
// the grid live.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <iostream>

#include "protocol/MessageTypes.h"
#include "tools/CLoopbackCommodityDesk.h"

namespace {

class CommoditySorterDesktop : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        // One path through the tree (CME, ES, DEC 08): an arrow key pressed again while a list is on its
        // way under load cannot move past the item the scenario picks.
        m_desk.SetRoots({"CME"});
        m_desk.SetContracts("CME", {"ES|E-mini S&P"});
        m_desk.SetOptions("ES", {"DEC 08"});
        m_desk.Install(m_run.Server());
    }
    // Pixels that differ between two pictures of the same rectangle.
    static size_t Changed(const std::vector<unsigned>& a, const std::vector<unsigned>& b)
    {
        size_t n = 0;
        for (size_t p = 0; p < a.size() && p < b.size(); ++p)
            n += a[p] != b[p];
        return n;
    }

    CLoopbackCommodityDesk m_desk;
};

TEST_F(CommoditySorterDesktop, PicksAContractFromTheTreeAndShowsItsQuotes)
{
    // Rectangles are stored as bottom, left, right, top.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=1039",
                           "[Window settings\\Window 01]Window rectangle=560,40,900,160"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow sorter;
    ASSERT_TRUE(m_run.WaitWindow("Commodity Sorter", sorter)) << "the stored window did not come back";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.Requests(0) >= 1; })) << "no roots request";

    // A click on the root opens CME (ES below it); Down picks ES and opens its options; Down again picks
    // DEC 08.
    ASSERT_TRUE(m_run.Retry("opening the root", [&] { m_run.ClickIn(sorter, 30, 8); },
                            [&] { return m_desk.Requests(1) >= 1; }, 8000))
        << "the click on the root asked for no contracts";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        m_run.Keys("Down");
        return CDesktopRun::WaitUntil([&] { return m_desk.Requests(2) >= 1; }, 10000);
    }, 30000)) << "ES's options were never asked for";
    std::vector<unsigned> before;
    const int gridLeft = sorter.width / 4;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        m_run.Keys("Down");
        // The option's context menu: "&Add Commodity...".
        before = m_run.Pixels(sorter.x + gridLeft, sorter.y, sorter.width - gridLeft, sorter.height);
        const size_t windows = m_run.Windows("", true).size();
        m_run.RightClick(sorter.x + sorter.width / 2, sorter.y + sorter.height / 2);
        // The menu takes the keys once it shows (a new top-level window); typed earlier they go to the tree.
        CDesktopRun::WaitUntil([&] { return m_run.Windows("", true).size() > windows; }, 5000);
        m_run.Keys("Down Return");
        if (CDesktopRun::WaitUntil([&] { return m_desk.Requests(3) >= 1; }, 10000))
            return true;
        if (m_run.Windows("", true).size() > windows)
            m_run.Keys("Escape");   // a menu still open; Escape on the window itself would close it
        return false;
    }, 40000)) << "Add Commodity sent no quotes request";
    EXPECT_EQ(m_desk.LastQuoteRequest(), (std::vector<std::string>{"ES", "DEC 08", "CME"}));
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        const auto now = m_run.Pixels(sorter.x + gridLeft, sorter.y, sorter.width - gridLeft, sorter.height);
        return Changed(before, now) > 100;
    })) << "the quote did not show in the grid";

    // A live quote repaints the row again.
    const auto filled = m_run.Pixels(sorter.x + gridLeft, sorter.y, sorter.width - gridLeft, sorter.height);
    CLoopbackCommodityDesk::QUOTE q;
    q.root = "CME";
    q.contract = "ES";
    q.option = "DEC 08";
    q.last = 987.25f;
    q.bid = 987.0f;
    q.ask = 987.5f;
    q.volume = 4242;
    m_desk.Send(q);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        const auto now = m_run.Pixels(sorter.x + gridLeft, sorter.y, sorter.width - gridLeft, sorter.height);
        return Changed(filled, now) > 30;
    })) << "the live quote did not repaint the row";

    ASSERT_TRUE(m_run.CloseProgram());
    const std::string profile = m_run.ProfileText();
    EXPECT_NE(profile.find("Window ID=1039"), std::string::npos) << "the sorter is not in the layout";
    EXPECT_NE(profile.find("ES_Z08C"), std::string::npos) << "the listed symbol is not saved";
}

}  // namespace
