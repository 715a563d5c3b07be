// The basket order entry window on a real X display: opened from the Windows menu, three symbols
// typed into its symbol box (each Enter adds a row that the loopback basket desk's symbol data
// prices), then "Submit All" clicked: each row reaches the order desk once, at the desk's ask. And
// its rows saved as a basket slot through the context menu's "Save Basket As...", kept over a
// restart with the window.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackBasketDesk.h"
#include "tools/CLoopbackOrderDesk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

class BasketOrderEntryDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
        m_desk.Install(m_run.Server());
        float bid = 40.0f;
        for (const char* symbol : {"IBM", "GE", "T"}) {
            CLoopbackBasketDesk::SYMBOL data;
            data.bid = bid;
            data.ask = bid + 0.05f;
            data.last = bid + 0.02f;
            data.lastShares = 300;
            data.close = bid - 0.5f;
            data.open = bid - 0.25f;
            data.volume = 12000;
            m_basket.SetSymbol(symbol, data);
            bid += 10.0f;
        }
        m_basket.Install(m_run.Server());
        // Refusals would stop the run with a message box; none is expected here.
        m_run.AddProfileLines({"[Basket Settings]Basket Show Warning Messages=0"});
    }

    // Subscriptions of every kind.
    size_t Subscriptions(const std::string& symbol)
    {
        return DesktopFixture::Subscriptions(symbol, [](const CMsgSubscribe&) { return true; });
    }
    void OpenBasketWindow(DesktopWindow& basket)
    {
        // The Windows menu's "Basket Order Entry" (the eighth item).
        OpenFromWindowsMenu(7);
        ASSERT_TRUE(m_run.WaitWindow("Basket Order Entry", basket, true)) << "the Windows menu opened no basket window";
        m_run.Move(basket, 300, 40);
    }
    void AddSymbols(const DesktopWindow& basket, const std::vector<std::string>& symbols)
    {
        // The symbol box (dialog units 30..74, 4..16 of an 8-point dialog).
        for (const std::string& symbol : symbols) {
            m_run.ClickIn(basket, DluX(52), 16);
            m_run.Keys("ctrl+a BackSpace");
            m_run.Type(symbol);
            m_run.Keys("Return");
            ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscribed(symbol); }, 20000)) << symbol << " was not subscribed";
            ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.WindowName(basket).find(symbol) != std::string::npos; }))
                << m_run.WindowName(basket);
        }
    }
    bool Subscribed(const std::string& symbol)
    {
        return Subscriptions(symbol) > 0;
    }

    CLoopbackOrderDesk m_desk;
    CLoopbackBasketDesk m_basket;
};

}  // namespace

TEST_F(BasketOrderEntryDesktopTest, TypedSymbolsArePricedAndSubmitAllSendsEachOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow basket;
    ASSERT_NO_FATAL_FAILURE(OpenBasketWindow(basket));
    ASSERT_NO_FATAL_FAILURE(AddSymbols(basket, {"IBM", "GE", "T"}));
    // Digits are refused by the symbol box (it beeps): the caption keeps the last symbol.
    m_run.ClickIn(basket, DluX(52), 16);
    m_run.Type("7");
    m_run.Keys("Return");

    // "Submit All" (dialog units 188..252, 40..56).
    m_run.ClickIn(basket, DluX(220), 78);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Orders().size() >= 3; }, 30000))
        << Orders().size() << " orders reached the desk";
    const std::vector<CMsgOrder> orders = Orders();
    ASSERT_EQ(orders.size(), 3u);
    std::set<std::string> symbols;
    for (const CMsgOrder& o : orders) {
        symbols.insert(std::string(o.Symbol()));
        EXPECT_EQ(o.side, 1) << o.Symbol();
        EXPECT_GT(o.quantity, 0) << o.Symbol();
    }
    EXPECT_EQ(symbols, (std::set<std::string>{"IBM", "GE", "T"}));
    EXPECT_TRUE(m_run.WaitLog("***** Basket Order Entry -> Submit All Button Pressed - Send Order: BUY"));
    EXPECT_EQ(m_run.CountLog("Submit All Button Pressed"), 3u);
}

TEST_F(BasketOrderEntryDesktopTest, SaveBasketAsKeepsTheRowsInASlotAndTheWindowComesBackAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow basket;
    ASSERT_NO_FATAL_FAILURE(OpenBasketWindow(basket));
    ASSERT_NO_FATAL_FAILURE(AddSymbols(basket, {"IBM", "GE"}));

    // The grid's context menu, from its last entries upwards (grey ones are passed over): Always On
    // Top, Settings, Save Default Settings, then "Save Basket As...".
    int tries = 0;
    ASSERT_TRUE(m_run.Retry("choosing Save Basket As", [&] {
        if (tries++ > 0)
            m_run.Keys("Escape");  // a menu left open by the try before
        m_run.Geometry(basket);
        const size_t before = m_run.Windows("", true).size();
        m_run.RightClick(basket.x + basket.width / 2, basket.y + basket.height - 20);
        CDesktopRun::WaitUntil([&] { return m_run.Windows("", true).size() > before; }, 5000);
        m_run.Keys("Up Up Up Up Return");
    }, [&] { return !m_run.Windows("Save Basket As").empty(); }, 5000))
        << "the context menu opened no Save Basket As dialog";
    DesktopWindow dialog;
    ASSERT_TRUE(m_run.WaitWindow("Save Basket As", dialog, false, 5000));
    // The name box (dialog units 7..105, 15..27), upper case.
    m_run.ClickIn(dialog, DluX(27), 30);
    m_run.Type("alpha");
    m_run.Keys("Return");
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.WindowName(basket).find("[ALPHA]") != std::string::npos; }))
        << m_run.WindowName(basket);

    ASSERT_TRUE(m_run.CloseProgram());
    const std::string profile = m_run.ProfileText();
    EXPECT_NE(profile.find("ALPHA"), std::string::npos) << "the slot is not in the profile";
    EXPECT_NE(profile.find("Window ID=280"), std::string::npos) << "the window is not in the layout";

    const size_t subscribed = Subscriptions("GE");
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow again;
    ASSERT_TRUE(m_run.WaitWindow("Basket Order Entry", again, true)) << "the layout did not bring the window back";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.WindowName(again).find("[ALPHA]") != std::string::npos; }))
        << m_run.WindowName(again);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("GE") > subscribed; })) << "the restored row was not subscribed";
}
