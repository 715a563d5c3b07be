// The Index Arbitrage window on a real X display: opened from the stored layout with a basket in the
// basket folder, its Custom view lists the basket's legs, a rejected hotkey order is reported in the log,
// and the fill of the next one becomes a row of the Done view.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackBookScript.h"
#include "tools/CLoopbackOrderDesk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <set>

namespace {

class IndexArbDesktop : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        m_book.Install(m_run.Server());
        m_desk.Install(m_run.Server());
        // The first order is rejected, later ones are filled.
        m_desk.SetRule([this](const CMsgOrder&) {
            return CLoopbackOrderDesk::Answer{1000000, m_orders.fetch_add(1) == 0};
        });
        AcceptLogins("ACC-1 ~");
    }
    // Whether the first rows of the list place (template 2,102 in dialog units) show light text.
    bool ListShowsText(DesktopWindow& w)
    {
        if (!m_run.Geometry(w))
            return false;
        for (unsigned p : m_run.Pixels(w.x + 6, w.y + 168, 400, 30))
            if (((p >> 16) & 0xff) > 0xa0 && ((p >> 8) & 0xff) > 0xa0 && (p & 0xff) > 0xa0)
                return true;
        return false;
    }
    CLoopbackBookScript m_book{"MSFT"};
    CLoopbackOrderDesk m_desk;
    std::atomic<int> m_orders{0};
};

TEST_F(IndexArbDesktop, TheLayoutsWindowListsLegsReportsARejectAndShowsTheFill)
{
    // Rectangles are stored as bottom, left, right, top.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=170",
                           "[Window settings\\Window 01]Window rectangle=640,20,880,20"});
    std::ofstream(m_run.Folder() + "/Baskets/ABC.bsk", std::ios::binary)
        << "[Name]\r\nABC\r\n[Ratio]\r\n2\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n12/31/2099\r\n"
           "[ABPMV]\r\n0\r\n[Symbol\tShares]\r\nIBM\t10\r\nMSFT\t20\r\n";

    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow arb;
    ASSERT_TRUE(m_run.WaitWindow("Index Arbitrage", arb));
    EXPECT_FALSE(ListShowsText(arb)) << "the Done view starts empty";

    // "Custom" (dialog units 84,82 of an 8-point dialog): the basket's legs.
    m_run.ClickIn(arb, DluX(102), 143);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return ListShowsText(arb); }, 10000)) << "the Custom view lists no legs";
    // "Done" again.
    m_run.ClickIn(arb, DluX(62), 143);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !ListShowsText(arb); }, 10000));

    // A Level 2 window from the Windows menu sends MSFT by key: rejected first, filled the next time.
    std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);
    DesktopWindow level2;  // the largest new window: the click sheet opens with it
    ASSERT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
    m_run.Move(level2, 920, 40);
    const auto subscribed = [&] { return Subscriptions("MSFT", [](const CMsgSubscribe&) { return true; }) > 0; };
    ASSERT_TRUE(m_run.EnterText(level2, 40, 12, "msft", subscribed)) << "the Level 2 window did not take MSFT";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        if (m_desk.PositionShares("MSFT") > 0)
            return true;
        m_run.Keys("shift+b");  // SUMO Limit Buy, once the book is in
        return CDesktopRun::WaitUntil([&] { return m_desk.PositionShares("MSFT") > 0; }, 3000);
    }, 30000)) << "no fill";
    EXPECT_TRUE(m_run.WaitLog("REJ ORDER MSFT reason = Rejected by the desk", 10000));
    EXPECT_EQ(m_run.CountLog("REJ ORDER MSFT reason = Rejected by the desk"), 1u);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return ListShowsText(arb); }, 10000)) << "the fill made no Done row";
    ASSERT_TRUE(m_run.CloseProgram());
}

// The count of pixels of one colour (0xRRGGBB) in a part of the screen.
size_t CountColour(const std::vector<unsigned>& pixels, unsigned colour)
{
    size_t n = 0;
    for (unsigned p : pixels)
        n += (p & 0xffffff) == colour;
    return n;
}

TEST_F(IndexArbDesktop, TheNetExposureLegsShowTheirColoursAndTheMenuSelectsEveryRow)
{
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=170",
                           "[Window settings\\Window 01]Window rectangle=640,20,880,20"});
    std::ofstream(m_run.Folder() + "/Baskets/ABC.bsk", std::ios::binary)
        << "[Name]\r\nABC\r\n[Ratio]\r\n2\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n12/31/2099\r\n"
           "[ABPMV]\r\n0\r\n[Symbol\tShares]\r\nIBM\t10\r\nMSFT\t20\r\n";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow arb;
    ASSERT_TRUE(m_run.WaitWindow("Index Arbitrage", arb));
    ASSERT_TRUE(m_run.Geometry(arb));

    // "Custom": the basket's two legs, flat, their Ticker cells (the first 60 pixels) dark green.
    m_run.ClickIn(arb, DluX(102), 143);
    const auto rows = [&] { return m_run.Pixels(arb.x + 4, arb.y + 168, 400, 28); };
    const auto tickers = [&] { return m_run.Pixels(arb.x + 4, arb.y + 168, 52, 28); };
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return CountColour(tickers(), 0x007F00) > 200; }, 10000))
        << "no green Ticker cells";
    EXPECT_EQ(CountColour(rows(), 0x0000FF), 0u) << "nothing selected yet";

    // The list's menu (194): Select All, the third item from the bottom.
    EXPECT_TRUE(m_run.Retry("choosing Select All", [&] {
        const size_t before = m_run.Windows("", true).size();
        m_run.RightClick(arb.x + DluX(133), arb.y + 172);
        CDesktopRun::WaitUntil([&] { return m_run.Windows("", true).size() > before; }, 5000);
        m_run.Keys("Up Up Up Return");
    }, [&] { return CountColour(rows(), 0x0000FF) > 2000; }, 5000)) << "Select All drew no row blue";
    EXPECT_GT(CountColour(tickers(), 0x007F00), 200u) << "the selected rows keep their Ticker colour";
    ASSERT_TRUE(m_run.CloseProgram());
}

}  // namespace
