// The basket order manager and the "New Order" window on a real X display: the manager opened from the
// Windows menu lists the profile's basket slot; the New Order window (from the stored layout, with the
// profile's side, basket, method and quantity) sends a small index basket with one click on "Send
// Order": each symbol's order reaches the desk once, carrying the basket and one wave id.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackBasketDesk.h"
#include "tools/CLoopbackOrderDesk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>

namespace {

class BasketOrderDesktop : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
        m_desk.Install(m_run.Server());
        float bid = 40.0f;
        for (const char* symbol : {"IBM", "GE"}) {
            CLoopbackBasketDesk::SYMBOL data;
            data.bid = bid;
            data.ask = bid + 0.05f;
            data.last = bid + 0.02f;
            data.lastShares = 100;
            m_basket.SetSymbol(symbol, data);
            bid += 10.0f;
        }
        m_basket.Install(m_run.Server());
    }
    // A point of a dialog in its template's units (8-point dialog font).
    static int X(int dlu) { return DluX(dlu); }
    static int Y(int dlu) { return DluY(dlu); }

    CLoopbackOrderDesk m_desk;
    CLoopbackBasketDesk m_basket;
};

TEST_F(BasketOrderDesktop, TheManagerListsTheSlotAndNewOrderSendsABasketAsOneWave)
{
    // Rectangles are stored as bottom, left, right, top.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=164",
                           "[Window settings\\Window 01]Window rectangle=460,900,1260,100",
                           "[Trading]Order Confirms=0", "[Trading]Max Baskets=5", "[Trading]Side=1",
                           "[Trading]Basket=ABC", "[Trading]Method=Bid", "[Trading]Quantity=2",
                           "[Trading]Last account=ACC-1",
                           "[Basket Order Manager\\Basket 01]Window ID=280",
                           "[Basket Order Manager\\Basket 01]Window's symbol=SLOTONE",
                           "[Basket Order Manager\\Basket 01]Window's account=first slot",
                           "[Basket Order Manager\\Basket 01]Stock Sorter List=IBM,GE"});
    std::ofstream(m_run.Folder() + "/Baskets/ABC.bsk", std::ios::binary)
        << "[Name]\r\nABC\r\n[Ratio]\r\n2\r\n[Index]\r\nSPX\r\n[DRM]\r\n0\t0\r\n[Date]\r\n12/31/2099\r\n"
           "[ABPMV]\r\n0\r\n[Symbol\tShares]\r\nIBM\t10\r\nGE\t30\r\n";

    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow order;
    ASSERT_TRUE(m_run.WaitWindow("New Order", order)) << "the layout did not bring the New Order window";

    // The Windows menu's "Basket Order Manager" (the ninth item).
    OpenFromWindowsMenu(8);
    DesktopWindow manager;
    ASSERT_TRUE(m_run.WaitWindow("Basket Order Manager", manager, true)) << "the Windows menu opened no manager";
    m_run.Move(manager, 20, 420);

    // "Send Order" (dialog units 7..67, 124..140).
    ASSERT_TRUE(m_run.Geometry(order));
    m_run.ClickIn(order, X(37), Y(132));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() >= 2; }, 30000))
        << Orders().size() << " orders reached the desk";
    const std::vector<CMsgOrder> orders = Orders();
    ASSERT_EQ(orders.size(), 2u);
    std::set<std::string> symbols, waves;
    for (const CMsgOrder& o : orders) {
        symbols.insert(std::string(o.Symbol()));
        waves.insert(std::string(FieldText(o.waveId)));
        EXPECT_EQ(FieldText(o.basketId), "ABC");
        EXPECT_EQ(o.side, 1);
        EXPECT_EQ(o.quantity, o.Symbol() == "IBM" ? 20 : 60) << o.Symbol();
    }
    EXPECT_EQ(symbols, (std::set<std::string>{"IBM", "GE"}));
    EXPECT_EQ(waves.size(), 1u);
    EXPECT_TRUE(m_run.WaitLog("(Basket Checked: SendBasketOrder()) - Send Order: BUY 20 of IBM"));
}

}  // namespace
