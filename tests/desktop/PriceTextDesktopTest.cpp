// A typed price shows as typed on a real X display: 4096.07 typed into the order ticket goes out as the
// float nearest to it (4096.0698...), and the Positions order row of that order shows "4,096.0700" (the
// window's four decimals), not "4,096.0698". The row is read from the screen's pixels beside two working
// orders at prices a float holds exactly, 4,096.0000 and 4,096.0625, whose numbers differ from each
// other's and the typed order's in their last digit alone: where the 4,096.0625 row differs from the
// 4,096.0000 row is the price's last three digits; there the typed row must differ from the 4,096.0000 row
// in the first of them only ("07" then "00"), as "0698" would not.
//
// The rows are found by their colour and compared column by column. The program's log shows the price as
// the windows do ("at 4096.0700", "@ 4,096.0700"), not the float's "4096.0698".

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// An order row of a working buy (0x00RRGGBB).
constexpr unsigned kBuyRow = 0xA5D1BE;

class PriceTextDesktopTest : public DesktopFixture {
protected:
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
        // Listed symbols go to ARCA as DAY limits; Positions open beside the ticket.
        m_run.AddProfileLines({"[Prymex Pro]Use Default Listed Feed=1", "[Prymex Pro]Default Listed Feed=8",
                               "[Prymex Pro]Default Listed Order=2", "[Prymex Pro]Use Default Duration=1",
                               "[Prymex Pro]Default Duration=99999", "[Trading]Order Confirms=0",
                               "[Window settings\\Window 01]Window ID=132",
                               "[Window settings\\Window 01]Window rectangle=520,40,700,40"});
    }

    // The screen rows of the window where at least a third of the pixels are an order row's, as bands
    // (first and last y, window coordinates), top to bottom.
    std::vector<std::pair<int, int>> OrderRows(const DesktopWindow& w, const std::vector<unsigned>& pixels)
    {
        std::vector<std::pair<int, int>> bands;
        for (int y = 0; y < w.height; ++y) {
            int count = 0;
            for (int x = 0; x < w.width; ++x)
                count += pixels[static_cast<size_t>(y) * static_cast<size_t>(w.width) + static_cast<size_t>(x)] == kBuyRow;
            if (count * 3 < w.width)
                continue;
            if (!bands.empty() && bands.back().second == y - 1)
                bands.back().second = y;
            else
                bands.emplace_back(y, y);
        }
        return bands;
    }
    // The columns where two bands of the window differ in any pixel (the bands are aligned at their tops).
    static std::vector<bool> DifferingColumns(const DesktopWindow& w, const std::vector<unsigned>& pixels,
                                              std::pair<int, int> a, std::pair<int, int> b)
    {
        const int height = std::min(a.second - a.first, b.second - b.first) + 1;
        std::vector<bool> differs(static_cast<size_t>(w.width), false);
        for (int x = 0; x < w.width; ++x)
            for (int k = 0; k < height && !differs[static_cast<size_t>(x)]; ++k) {
                const auto at = [&](int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(w.width) + static_cast<size_t>(x)]; };
                differs[static_cast<size_t>(x)] = at(a.first + k) != at(b.first + k);
            }
        return differs;
    }
    // The widest run of differing columns, runs joined across gaps of up to 3 columns (the blank between
    // two glyphs), as first and last x; {-1, -1} when nothing differs.
    static std::pair<int, int> WidestRun(const std::vector<bool>& differs)
    {
        std::pair<int, int> widest{-1, -1};
        std::pair<int, int> run{-1, -1};
        for (int x = 0; x < static_cast<int>(differs.size()); ++x) {
            if (!differs[static_cast<size_t>(x)])
                continue;
            if (run.first >= 0 && x - run.second <= 4)
                run.second = x;
            else
                run = {x, x};
            if (run.second - run.first > widest.second - widest.first)
                widest = run;
        }
        return widest;
    }
    static int CountIn(const std::vector<bool>& differs, int from, int to)
    {
        int n = 0;
        for (int x = std::max(from, 0); x <= to && x < static_cast<int>(differs.size()); ++x)
            n += differs[static_cast<size_t>(x)] ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(PriceTextDesktopTest, APositionsOrderRowShowsATypedPriceAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow positions;
    ASSERT_TRUE(m_run.WaitWindow("Positions", positions, true));
    ASSERT_TRUE(m_run.Geometry(positions));
    // "Order Entry" is the seventh item of the Windows menu: IBM, 100 shares, Limit Price 4096.07, Submit.
    OpenFromWindowsMenu(6);
    DesktopWindow ticket;
    ASSERT_TRUE(m_run.WaitWindow("Order Entry", ticket, true)) << "the Windows menu opened no ticket";
    m_run.Move(ticket, positions.x + positions.width + 20, 120);
    ASSERT_TRUE(m_run.Retry("loading IBM", [&] {
        m_run.ClickIn(ticket, DluX(62), DluY(10));
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("ibm");
        m_run.Keys("Return");
    }, [&] { return Subscriptions("IBM") > 0; })) << "the ticket did not load the symbol";
    m_run.ClickIn(ticket, DluX(176), DluY(11));
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("100");
    m_run.ClickIn(ticket, DluX(176), DluY(53));
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("4096.07");
    m_run.ClickIn(ticket, DluX(59), DluY(103));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() == 1; })) << "the typed order was not sent";
    const float sent = Orders()[0].price;
    ASSERT_EQ(sent, 4096.07f) << "the typed price did not go out as the float nearest to it";
    // The program's log tells of it as the windows show it, in the ticket's line and the sent order's.
    EXPECT_TRUE(m_run.WaitLog("Send Order: BUY 100 of IBM at 4096.0700 on ", 10000))
        << "the ticket's log line does not show the price as typed";
    EXPECT_TRUE(m_run.WaitLog("Order: BUY 100 IBM @ 4,096.0700, ", 10000))
        << "the message log does not show the sent order's price as typed";

    // The server takes it (its number: 1000), and reports beside it working orders at 4,096.0000 (number
    // 1001) and then 4,096.0625 (1002), on the same route, so the rows differ in their prices and the last
    // digit of their numbers alone.
    for (const auto& [number, price] : {std::pair<int32_t, float>{1001, 4096.0f}, {1002, 4096.0625f}}) {
        CMsgOrder beside = WorkingLimitBuy(number, "IBM", price, "ACC-1");
        beside.market = Orders()[0].market;
        beside.timeInForce = Orders()[0].timeInForce;
        m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(beside));
    }
    m_run.Raise(positions);
    std::vector<unsigned> pixels;
    std::vector<std::pair<int, int>> rows;
    std::pair<int, int> lastDigits{-1, -1};
    // The newer order is listed first: 4,096.0625, 4,096.0000, then the typed order. Where the first two
    // differ most widely is the price's last three digits ("625" against "000"); the numbers' last digits
    // differ over one digit's width.
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        pixels = m_run.Pixels(positions.x, positions.y, positions.width, positions.height);
        if (pixels.size() != static_cast<size_t>(positions.width) * static_cast<size_t>(positions.height))
            return false;
        rows = OrderRows(positions, pixels);
        if (rows.size() != 3)
            return false;
        lastDigits = WidestRun(DifferingColumns(positions, pixels, rows[0], rows[1]));
        return lastDigits.second - lastDigits.first >= 8;
    })) << "the three order rows did not show their prices (" << rows.size() << " rows)";
    const std::vector<bool> typed = DifferingColumns(positions, pixels, rows[2], rows[1]);
    const int width = lastDigits.second - lastDigits.first + 1;
    // The first of the three digits: "7" against "0" (the typed price is read there at all).
    EXPECT_GT(CountIn(typed, lastDigits.first, lastDigits.first + width / 3), 0)
        << "the typed order's price shows no 7 where the 4,096.0000 row shows its 0 (columns " << lastDigits.first
        << " to " << lastDigits.second << ")";
    // The last two: "00" as the 4,096.0000 row's, where "4,096.0698" would show "98".
    EXPECT_EQ(CountIn(typed, lastDigits.first + (2 * width) / 5, lastDigits.second), 0)
        << "the typed order's last two price digits are not \"00\" (columns " << lastDigits.first << " to "
        << lastDigits.second << "): it does not show as \"4,096.0700\"";
}
