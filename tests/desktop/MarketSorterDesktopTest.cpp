// The market sorter on a real X display: a click on a row of its list reaches the window once, selects
// the row under the pointer and passes its symbol to the window's link group (a Level 2 window of the
// same group loads it); a second click on the selected row drops the selection and links nothing.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackSorterDesk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

class MarketSorterDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        m_desk.Install(m_run.Server());
        AcceptLogins("ACC-1 ~");
    }
    // Level 2 subscriptions of a symbol: one each time the Level 2 window loads it.
    size_t Subscriptions(const std::string& symbol)
    {
        return DesktopFixture::Subscriptions(symbol, [](const CMsgSubscribe& s) { return s.kind == 0 && (s.flags & 0x10); });
    }
    // The middle lines of the bands of text in a window, top to bottom (rows of pixels holding a
    // colour far from the window's most common one, the list's background).
    std::vector<int> TextRows(const DesktopWindow& w)
    {
        const std::vector<unsigned> pixels = m_run.Pixels(w.x, w.y, w.width, w.height);
        if (pixels.size() != static_cast<size_t>(w.width) * w.height)
            return {};
        std::map<unsigned, size_t> counts;
        for (unsigned p : pixels)
            ++counts[p];
        unsigned back = 0;
        size_t most = 0;
        for (const auto& [colour, n] : counts)
            if (n > most)
                back = colour, most = n;
        auto far = [&](unsigned p) {
            int d = 0;
            for (int shift : {0, 8, 16})
                d += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((back >> shift) & 0xFF));
            return d > 300;
        };
        std::vector<int> rows;
        int start = -1;
        for (int y = 0; y <= w.height; ++y) {
            bool ink = false;
            // The symbol column only: the left third, away from the value column's bars and frames.
            for (int x = 2; y < w.height && x < w.width / 3 && !ink; ++x)
                ink = far(pixels[static_cast<size_t>(y) * w.width + x]);
            if (ink && start < 0)
                start = y;
            if (!ink && start >= 0) {
                rows.push_back((start + y) / 2);
                start = -1;
            }
        }
        return rows;
    }

    CLoopbackSorterDesk m_desk;
};

TEST_F(MarketSorterDesktopTest, AClickedRowLinksItsSymbolOnce)
{
    m_desk.SetTopMovers({CLoopbackSorterDesk::TopMover("AAA", 2, 3.0f, 3, 3),
                         CLoopbackSorterDesk::TopMover("BBB", 2, 2.0f, 2, 2),
                         CLoopbackSorterDesk::TopMover("CCC", 2, 1.0f, 1, 1)});
    // NYSE movers (NASDAQ is not among the exchanges a new sorter shows). Top Gainers and a Level 2
    // window, both in link group 1 (rectangles read bottom, left, right, top); a sorter asks the server
    // only while "Show All Market Moves" is on.
    m_run.AddProfileLines({"[Connections]Show All Market Moves=1",
                           "[Window settings\\Window 01]Window ID=135",
                           "[Window settings\\Window 01]Window type=6",
                           "[Window settings\\Window 01]Link ID=1",
                           "[Window settings\\Window 01]Window rectangle=400,1000,1220,100",
                           "[Window settings\\Window 02]Window ID=129",
                           "[Window settings\\Window 02]Link ID=1",
                           "[Window settings\\Window 02]Window rectangle=727,400,853,500"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow sorter, level2;
    ASSERT_TRUE(m_run.WaitWindow("Top Gainers", sorter, true)) << "the stored sorter did not come back";
    ASSERT_TRUE(m_run.Geometry(sorter));
    // The Level 2 window by its stored place (its caption names the symbol it shows).
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        for (const DesktopWindow& w : m_run.Windows("", true))
            if (w.x == 400 && w.y == 500)
                return level2 = w, true;
        return false;
    })) << "the stored Level 2 window did not come back";
    std::vector<int> rows;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return (rows = TextRows(sorter)).size() >= 3; }))
        << "the sorter shows " << rows.size() << " rows";

    // The second row, near its lower edge: BBB, and only BBB, reaches the Level 2 window.
    const int lower = (rows[1] + rows[2]) / 2 - 2;
    m_run.Click(sorter.x + 20, sorter.y + lower);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("BBB") > 0; })) << "the click linked nothing";
    EXPECT_EQ(Subscriptions("AAA"), 0u);
    EXPECT_EQ(Subscriptions("CCC"), 0u);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.WindowName(level2).rfind("BBB", 0) == 0; }))
        << "the Level 2 window shows " << m_run.WindowName(level2);
    EXPECT_EQ(Subscriptions("BBB"), 1u) << "one click linked twice";

    // The selected row again: unselected, nothing linked (a click that reached the window twice
    // unselected and selected it again, linking BBB anew); then the first row links AAA.
    m_run.Click(sorter.x + 20, sorter.y + rows[1]);
    m_run.Click(sorter.x + 20, sorter.y + rows[0]);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("AAA") > 0; })) << "the first row linked nothing";
    EXPECT_EQ(Subscriptions("BBB"), 1u) << "a click on the selected row linked it again";
}

}  // namespace
