// A typed price shows as typed on a real X display: 4096.07 typed into the order ticket goes out as the
// float nearest to it (4096.0698...), and the Positions order row of that order shows "4,096.07", not
// "4,096.0698". The row is read from the screen's pixels: beside it a working order at 4,096.0625 (a
// float exactly, shown with all four decimals), whose price text is two digits longer than "4,096.07"
// and as long as "4,096.0698" would be; the two rows differ in nothing else a trader reads.
//
// The rows are found by their colour and read by the columns their texts ink.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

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
    // The columns of a band where its texts leave ink (a pixel not of the row's colour).
    static int InkColumns(const DesktopWindow& w, const std::vector<unsigned>& pixels, std::pair<int, int> band)
    {
        int columns = 0;
        for (int x = 0; x < w.width; ++x) {
            bool ink = false;
            bool row = false;
            for (int y = band.first; y <= band.second; ++y) {
                const unsigned p = pixels[static_cast<size_t>(y) * static_cast<size_t>(w.width) + static_cast<size_t>(x)];
                row = row || p == kBuyRow;
                ink = ink || p != kBuyRow;
            }
            columns += row && ink ? 1 : 0;
        }
        return columns;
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

    // The server takes it (its number: 1000), and reports beside it a working order at 4,096.0625.
    CMsgOrder beside = WorkingLimitBuy(1008, "IBM", 4096.0625f, "ACC-1");
    beside.market = Orders()[0].market;   // the same route, so the rows differ in their prices alone
    beside.timeInForce = Orders()[0].timeInForce;
    m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(beside));
    m_run.Raise(positions);
    std::vector<unsigned> pixels;
    std::vector<std::pair<int, int>> rows;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        pixels = m_run.Pixels(positions.x, positions.y, positions.width, positions.height);
        return pixels.size() == static_cast<size_t>(positions.width) * static_cast<size_t>(positions.height) &&
               (rows = OrderRows(positions, pixels)).size() >= 2;
    })) << "the two order rows did not show";
    ASSERT_EQ(rows.size(), 2u);
    // The newer order is listed first: 4,096.0625 on top, the typed order under it (numbers 1008 and
    // 1000, whose digits take the same room).
    const int reference = InkColumns(positions, pixels, rows[0]);
    const int typed = InkColumns(positions, pixels, rows[1]);
    // "4,096.07" is two digits shorter than "4,096.0625"; "4,096.0698" would be as long.
    EXPECT_GE(reference - typed, 5) << "the typed order's price takes " << typed << " columns of ink, the order at "
                                    << "4,096.0625 " << reference << ": it does not show as \"4,096.07\"";
    EXPECT_LE(reference - typed, 40) << "the typed order's row lacks more than its price's two digits";
}
