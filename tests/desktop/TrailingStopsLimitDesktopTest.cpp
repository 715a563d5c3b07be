// The Trailing Stops order panel on a real X display, with Limit as the listed default type: the Limit
// Price field is open for typing from the start, a limit sell is attached to a row with the price typed
// there (no "Please enter a LIMIT PRICE." for a field the trader could not reach), and the stop sends it
// as a limit order at that price when the prints fall back by the trail.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class TrailingStopsLimitDesktopTest : public DesktopFixture {
protected:
    bool BareServer() const override { return true; }
    void SetUpServer() override { AcceptLogins("ACC-1 ~"); }
    std::vector<CMsgOrder> Orders(const std::string& symbol)
    {
        return DesktopFixture::Orders([&](const CMsgOrder& o) { return o.Symbol() == symbol; });
    }
    // Boxes the window showed over itself (its message boxes carry its caption).
    std::vector<DesktopWindow> Boxes(const DesktopWindow& stops)
    {
        std::vector<DesktopWindow> out;
        for (const DesktopWindow& w : m_run.Windows("Trailing Stops"))
            if (w.id != stops.id)
                out.push_back(w);
        return out;
    }
};

}  // namespace

TEST_F(TrailingStopsLimitDesktopTest, ALimitOrderIsAttachedWithThePriceTypedIntoThePanel)
{
    // Listed defaults of the order panel: ARCA, Limit, DAY ("Always On Top" is the profile's name of the
    // listed default order switch).
    m_run.AddProfileLines({"[Prymex Pro]Use Default Listed Feed=1", "[Prymex Pro]Default Listed Feed=8",
                           "[Prymex Pro]Always On Top=1", "[Prymex Pro]Default Listed Order=2",
                           "[Prymex Pro]Use Default Duration=1", "[Prymex Pro]Default Duration=99999"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // "Trailing Stops" is the sixteenth item of the Windows menu.
    OpenFromWindowsMenu(15);
    DesktopWindow stops;
    ASSERT_TRUE(m_run.WaitWindow("Trailing Stops", stops)) << "the Windows menu opened no Trailing Stops window";
    m_run.Move(stops, 40, 120);

    // Symbol (dialog units 7,18), the trail (62,18), Enter.
    ASSERT_TRUE(m_run.Retry("adding a stop", [&] {
        m_run.ClickIn(stops, DluX(27), 40);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("xyz");
        m_run.ClickIn(stops, DluX(80), 40);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("0.5");
        m_run.Keys("Return");
    }, [&] { return m_run.CountLog("Trailing Stop: Add Symbol - Symbol XYZ") > 0; })) << "Enter added no stop";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("XYZ") > 0; })) << "the row's symbol was not subscribed";

    // The row fills the panels; SELL (the side list, 40,87); 19.50 typed into Limit Price (137,129);
    // "Attach Order" (210,86). A box that answered the attach is closed and counted.
    size_t refusals = 0;
    ASSERT_TRUE(m_run.Retry("attaching a limit sell", [&] {
        for (const DesktopWindow& box : Boxes(stops)) {
            ++refusals;
            m_run.CloseWindow(box);
        }
        CDesktopRun::WaitUntil([&] { return Boxes(stops).empty(); }, 10000);
        m_run.Raise(stops);
        m_run.ClickIn(stops, 30, 356);
        const std::set<unsigned long> before = Shown();
        m_run.ClickIn(stops, DluX(67), 150);
        DesktopWindow list;
        if (WaitNewWindow(before, list) && m_run.WaitPainted(list)) {
            m_run.Keys("Home Down Return");
            CDesktopRun::WaitUntil([&] { return !Shown().count(list.id); }, 10000);
        }
        m_run.ClickIn(stops, DluX(155), 227);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("19.50");
        m_run.ClickIn(stops, DluX(233), 152);
    }, [&] { return m_run.CountLog("Trailing Stop: Attach Order - Symbol=XYZ, Side=SELL") > 0; }))
        << "no limit sell was attached";
    EXPECT_EQ(refusals, 0u) << "the attach was answered with a box (the limit price field could not be typed into)";

    // Long 100 XYZ at 20.00; prints up to 20.60 and back to 20.10, the trail: the stop sends its order.
    CMsgPosition position;
    position.SetSymbol("XYZ");
    position.userId = 77;
    position.price = 20.0f;
    position.shares = 100;
    position.amount = 2000.0;
    m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(position));
    bool fired = false;
    for (int round = 0; round < 10 && !fired; ++round) {
        for (float price : {20.10f, 20.60f, 20.20f, 20.10f})
            m_run.Server().SendTrade("XYZ", price, 100, 0, 0, "NYS");
        fired = m_run.WaitLog("CheckTrailingStop(): Send Order - Symbol=XYZ, Side=SELL", 3000);
    }
    ASSERT_TRUE(fired) << "the stop sent nothing";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Orders("XYZ").empty(); })) << "no order reached the server";
    const CMsgOrder sent = Orders("XYZ").front();
    EXPECT_EQ(sent.side, 2);
    EXPECT_EQ(sent.orderType, 2) << "not a limit order";
    EXPECT_FLOAT_EQ(sent.price, 19.5f);
    EXPECT_EQ(sent.market, 8);
}
