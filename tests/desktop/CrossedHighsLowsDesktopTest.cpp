// The crossed/locked and new highs and lows windows on a real X display: the highs and lows window comes
// back from the stored layout (link group 1, beside a Level 2 window of the same group), the crossed/locked
// window opens from the Windows menu; both subscribe their feeds, fill with the loopback server's 302 and
// 304 records (green highs, red lows, crossed rows), a click on the newest high links its symbol to the
// Level 2 window, and the layout the program leaves holds both windows.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "tools/CLoopbackSorterDesk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

constexpr int32_t kHighLowFeed = 2;
constexpr int32_t kCrossedFeed = 4;

class CrossedHighsLowsDesktop : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        m_desk.Install(m_run.Server());
        AcceptLogins();
    }

    // Pixels of an exact colour (0x00RRGGBB) inside a window's rectangle part.
    size_t CountColour(const DesktopWindow& w, int x, int y, int width, int height, unsigned rgb)
    {
        size_t n = 0;
        // The colour or one of its smoothed shades on the lists' black rows (a small face has few pixels of
        // the full colour): each channel the colour's scaled by one factor, within a few steps.
        const int want[3] = {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)};
        const int top = std::max({want[0], want[1], want[2]});
        for (unsigned p : m_run.Pixels(w.x + x, w.y + y, width, height)) {
            const int got[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
            const int gotTop = std::max({got[0], got[1], got[2]});
            if (gotTop * 3 < top)
                continue;   // too dark to tell from the background
            bool shade = true;
            for (int c = 0; c < 3; ++c)
                shade = shade && std::abs(got[c] * top - want[c] * gotTop) <= 8 * top;
            n += shade;
        }
        return n;
    }

    CLoopbackSorterDesk m_desk;
};

TEST_F(CrossedHighsLowsDesktop, BothWindowsFillLiveLinkAndStayInTheLayout)
{
    // Rectangles are stored as bottom, left, right, top.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=140",
                           "[Window settings\\Window 01]Window rectangle=560,40,340,160",
                           "[Window settings\\Window 01]Link ID=1",
                           "[Window settings\\Window 02]Window ID=129",
                           "[Window settings\\Window 02]Window rectangle=560,700,1100,160",
                           "[Window settings\\Window 02]Link ID=1"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow highLow;
    ASSERT_TRUE(m_run.WaitWindow("New Highs and Lows", highLow)) << "the stored window did not come back";

    OpenFromWindowsMenu(27);   // Crossed / Locked
    DesktopWindow crossed;
    ASSERT_TRUE(m_run.WaitWindow("Crossed/Locked", crossed)) << "the Windows menu opened no crossed/locked window";
    m_run.Move(crossed, 360, 600);
    m_run.Geometry(crossed);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        return m_desk.FeedSubscriberCount(kHighLowFeed) == 1 && m_desk.FeedSubscriberCount(kCrossedFeed) == 1;
    })) << "the windows did not subscribe their feeds";

    const std::vector<unsigned> before = m_run.Pixels(crossed.x, crossed.y, crossed.width, crossed.height);
    m_desk.SendCrossed({CLoopbackSorterDesk::Crossed("MSFT", 1, 10.05f, 10.00f),
                        CLoopbackSorterDesk::Crossed("IBM", 2, 50.00f, 50.00f)});
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        const std::vector<unsigned> now = m_run.Pixels(crossed.x, crossed.y, crossed.width, crossed.height);
        size_t changed = 0;
        for (size_t p = 0; p < now.size() && p < before.size(); ++p)
            changed += now[p] != before[p];
        return changed > 150;
    })) << "the crossed rows did not show";

    m_desk.SendHighLows({CLoopbackSorterDesk::HighLow("INTC", 1, 20.5f, 0), CLoopbackSorterDesk::HighLow("MSFT", 1, 25.1f, 0),
                         CLoopbackSorterDesk::HighLow("IBM", 2, 0, 80.5f)});
    const int half = highLow.width / 2;
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        return CountColour(highLow, 5, 0, half - 5, highLow.height, 0x008000) > 10;
    })) << "no green high on the left";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        return CountColour(highLow, half, 0, half, highLow.height, 0xFF3F3F) > 10;
    })) << "no red low on the right";

    // The newest high sits at the bottom of the left list: a click there links MSFT to the Level 2 window.
    m_run.ClickIn(highLow, 30, highLow.height - 10);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("MSFT") > 0; })) << "the click linked nothing";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
        return CountColour(highLow, 5, highLow.height - 30, half - 5, 25, 0xFFFF00) > 10;
    })) << "the clicked row is not shown selected (yellow)";

    ASSERT_TRUE(m_run.CloseProgram());
    const std::string profile = m_run.ProfileText();
    EXPECT_NE(profile.find("Window ID=141"), std::string::npos) << "the crossed/locked window is not in the layout";
    EXPECT_NE(profile.find("Window ID=140"), std::string::npos);
}

TEST_F(CrossedHighsLowsDesktop, TheCloseBoxEndsTheCrossedFeed)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    OpenFromWindowsMenu(27);   // Crossed / Locked
    DesktopWindow crossed;
    ASSERT_TRUE(m_run.WaitWindow("Crossed/Locked", crossed));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.FeedSubscriberCount(kCrossedFeed) == 1; }));
    m_run.ClickIn(crossed, crossed.width / 2, crossed.height / 2);
    m_run.Type("a");
    m_run.Keys("Escape Return");
    EXPECT_TRUE(m_run.ProgramRunning());
    EXPECT_EQ(m_run.Windows("Crossed/Locked").size(), 1u) << "Enter and Escape never close the window";
    m_run.CloseWindow(crossed);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.FeedSubscriberCount(kCrossedFeed) == 0; }))
        << "closing the window did not unsubscribe the crossed feed";
    EXPECT_EQ(m_desk.FeedSwitches(kCrossedFeed), (std::vector<int32_t>{1, 0}));
}

}  // namespace
