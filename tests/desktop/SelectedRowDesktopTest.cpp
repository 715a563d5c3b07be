// The row the Positions window shows highlighted is the order its keys act on, on a real X display: a
// click on an order row then "\" ("Cancel Selected Order") cancels that row's order; a click, then Left
// ("Move Down #1"), then "\" cancels the row the key moved the highlight to, and never the row the keys
// would have chosen from the top.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// An order row of a working buy, and the same row highlighted (0x00RRGGBB).
constexpr unsigned kBuyRowColour = 0xA5D1BE;
constexpr unsigned kHighlighted = 0x5A2E41;

class SelectedRowDesktopTest : public DesktopFixture {
protected:
    // The screen rows of the window where at least a third of the pixels have the colour, as bands
    // (first and last y, screen coordinates), top to bottom.
    std::vector<std::pair<int, int>> Bands(const DesktopWindow& w, const std::vector<unsigned>& colours)
    {
        std::vector<std::pair<int, int>> bands;
        const std::vector<unsigned> pixels = m_run.Pixels(w.x, w.y, w.width, w.height);
        if (pixels.size() != static_cast<size_t>(w.width) * static_cast<size_t>(w.height))
            return bands;
        for (int y = 0; y < w.height; ++y) {
            int count = 0;
            for (int x = 0; x < w.width; ++x)
                for (unsigned c : colours)
                    count += pixels[static_cast<size_t>(y) * static_cast<size_t>(w.width) + static_cast<size_t>(x)] == c;
            if (count * 3 < w.width)
                continue;
            if (!bands.empty() && bands.back().second == w.y + y - 1)
                bands.back().second = w.y + y;
            else
                bands.emplace_back(w.y + y, w.y + y);
        }
        return bands;
    }
    std::vector<std::pair<int, int>> OrderRows(const DesktopWindow& w) { return Bands(w, {kBuyRowColour, kHighlighted}); }
    std::vector<std::pair<int, int>> HighlightedRows(const DesktopWindow& w) { return Bands(w, {kHighlighted}); }
    // Waits until exactly the order row `index` (of `rows`) is highlighted.
    bool OnlyHighlighted(const DesktopWindow& w, const std::vector<std::pair<int, int>>& rows, size_t index)
    {
        return CDesktopRun::WaitUntil([&] {
            const std::vector<std::pair<int, int>> lit = HighlightedRows(w);
            return lit.size() == 1 && lit[0].first >= rows[index].first - 2 && lit[0].second <= rows[index].second + 2;
        }, 10000);
    }
    std::vector<int32_t> CancelledIds()
    {
        std::vector<int32_t> ids;
        for (const CMsgCancel& c : Received<CMsgCancel>(CONNECTION_ORDER, M_CANCEL))
            if (c.serverId >= 7101 && c.serverId <= 7104)
                ids.push_back(c.serverId);
        return ids;
    }
};

}  // namespace

// Rectangles are stored as bottom, left, right, top.
TEST_F(SelectedRowDesktopTest, TheHighlightedOrderRowOfPositionsIsTheOneTheCancelKeyCancels)
{
    m_run.AddProfileLines({"[Trading]Order Confirms=0",
                           "[Window settings\\Window 01]Window ID=132",
                           "[Window settings\\Window 01]Window rectangle=520,40,700,40"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow positions;
    ASSERT_TRUE(m_run.WaitWindow("Positions", positions, true));
    ASSERT_TRUE(m_run.Geometry(positions));
    // Four working buys of one symbol: each new one is listed right under the symbol's row, so the rows
    // run 7104, 7103, 7102, 7101 from the top.
    for (int32_t id = 7101; id <= 7104; ++id)
        m_run.Server().SendToKind(CONNECTION_ORDER,
                                  CLoopbackServer::Frame(WorkingLimitBuy(id, "MSFT", static_cast<float>(id - 7100), "DEMO-1")));
    std::vector<std::pair<int, int>> rows;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return (rows = OrderRows(positions)).size() >= 4; }))
        << "the four order rows did not show";
    ASSERT_EQ(rows.size(), 4u);
    auto centre = [&](size_t row) { return (rows[row].first + rows[row].second) / 2; };
    const int x = positions.x + positions.width * 3 / 4;

    // A click on an order row highlights it, and "\" cancels that order and no other.
    m_run.ClickIn(positions, positions.width * 3 / 4, centre(2) - positions.y);
    ASSERT_TRUE(OnlyHighlighted(positions, rows, 2)) << "the clicked row is not the one highlighted";
    m_run.Keys("backslash");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !CancelledIds().empty(); }, 10000))
        << "a click then \\ cancelled nothing";
    EXPECT_EQ(CancelledIds(), std::vector<int32_t>{7102});

    // A click, then Left: the highlight moves on from the clicked row, and "\" cancels the row it shows.
    m_run.Click(x, centre(0));
    ASSERT_TRUE(OnlyHighlighted(positions, rows, 0)) << "the clicked row is not the one highlighted";
    m_run.Keys("Left");
    ASSERT_TRUE(OnlyHighlighted(positions, rows, 1)) << "Left did not move the highlight to the next order row";
    m_run.Keys("backslash");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return CancelledIds().size() >= 2; }, 10000))
        << "a click, Left, then \\ cancelled nothing";
    EXPECT_EQ(CancelledIds(), (std::vector<int32_t>{7102, 7103}));
    EXPECT_TRUE(m_run.WaitLog("***** Positions -> <Cancel Selected Order> Key Pressed - Cancel Order:", 5000));
    EXPECT_TRUE(Orders().empty()) << "a key sent an order";
}
