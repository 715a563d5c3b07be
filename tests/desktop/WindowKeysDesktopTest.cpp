// The default keys of the windows that act on their own fields and rows, typed on a real X display:
// "\" cancels the selected working order in Positions and on the Trader View's Orders and All pages;
// the ticket takes a quick lot from the keypad into Size, steps its limit price by arrow and its size by
// ","; the basket entry steps its size and its price adjustment with a panel edit focused; Prints, the
// ECN/EXCH Books and NYSE OpenBook empty their symbol box on the next key after Enter that is no command.

#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

class WindowKeysDesktop : public DesktopFixture {
protected:
    // What a field holds, read back through the clipboard: click, select all, copy.
    std::string FieldText(const DesktopWindow& w, int x, int y)
    {
        m_run.ClickIn(w, x, y);
        m_run.Keys("ctrl+a ctrl+c");
        std::string text;
        CDesktopRun::WaitUntil([&] { return !(text = m_run.ClipboardText(2000)).empty(); }, 8000);
        return text;
    }
    // Waits until a field reads `expected` (a number read as one: "50.05" is "50.0500").
    bool FieldReads(const DesktopWindow& w, int x, int y, double expected)
    {
        return CDesktopRun::WaitUntil([&] {
            const std::string text = FieldText(w, x, y);
            return !text.empty() && std::abs(std::atof(text.c_str()) - expected) < 1e-6;
        }, 10000);
    }
    // Opens the n-th item of the Windows menu and places its window.
    DesktopWindow OpenTool(int menuIndex, const char* name, int x, int y)
    {
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(menuIndex);
        DesktopWindow w;
        EXPECT_TRUE(WaitNewWindow(before, w)) << "the Windows menu opened no " << name << " window";
        m_run.Move(w, x, y);
        m_run.Raise(w);
        return w;
    }
    // The server reports a working limit buy of the demo trader.
    void ReportWorkingOrder(int32_t serverId)
    {
        const CMsgOrder order = WorkingLimitBuy(serverId, "MSFT", 1, "DEMO-1");
        m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(order));
    }
    // Cancels of the working orders the server reported (ids from 7101 on).
    size_t Cancels()
    {
        return Received<CMsgCancel>(CONNECTION_ORDER, M_CANCEL, [](const CMsgCancel& c) {
                   return c.serverId >= 7101 && c.serverId < 7200;
               }).size();
    }
    // In a blotter holding the keyboard: Left ("Move Down #1") selects a working order, "" ("Cancel
    // Selected Order") cancels it; again until a cancel reached the server.
    bool CancelAnOrderByKey(const DesktopWindow& w)
    {
        const size_t before = Cancels();
        return m_run.Retry("the cancel key in " + m_run.WindowName(w),
                           [&] {
                               m_run.FocusWindow(w);
                               m_run.Keys("Left backslash");
                           },
                           [&] { return Cancels() > before; }, 15000, 3);
    }
};

// Rectangles are stored as bottom, left, right, top; the trader view's start page is the top of its
// "Linked OpenBook window rect" (0 Orders, 4 All).
TEST_F(WindowKeysDesktop, BackslashCancelsTheSelectedOrderInPositionsAndOnTheTraderViewsOrdersAndAllPages)
{
    m_run.AddProfileLines({"[Trading]Order Confirms=0",
                           "[Window settings\\Window 01]Window ID=132",
                           "[Window settings\\Window 01]Window rectangle=360,20,620,40",
                           "[Window settings\\Window 02]Window ID=282",
                           "[Window settings\\Window 02]Window rectangle=760,20,620,400",
                           "[Window settings\\Window 03]Window ID=282",
                           "[Window settings\\Window 03]Window rectangle=760,640,1240,400",
                           "[Window settings\\Window 03]Linked OpenBook window rect=0,0,0,4"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow positions;
    ASSERT_TRUE(m_run.WaitWindow("Positions", positions, true));
    // Each trader view shows its page sheet as a window of the same caption inside its own rectangle.
    DesktopWindow orders, all;
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        orders = all = DesktopWindow{};
        for (DesktopWindow w : m_run.Windows("Trader View", true)) {
            if (!m_run.Geometry(w))
                continue;
            DesktopWindow& side = w.x < 400 ? orders : all;
            if (side.id == 0 || w.y < side.y)
                side = w;
        }
        return orders.id != 0 && all.id != 0;
    }));
    ASSERT_NE(orders.id, 0u);
    ASSERT_NE(all.id, 0u);

    struct Blotter {
        const char* name;
        DesktopWindow window;
        int32_t serverId;
    } blotters[] = {{"Positions", positions, 7101}, {"Trader View Orders", orders, 7102}, {"Trader View All", all, 7103}};
    for (Blotter& b : blotters) {
        SCOPED_TRACE(b.name);
        ReportWorkingOrder(b.serverId);
        EXPECT_TRUE(CancelAnOrderByKey(b.window)) << "no cancel of the selected order reached the server";
        EXPECT_TRUE(Orders().empty()) << "a key sent an order";
    }
    EXPECT_TRUE(m_run.WaitLog("***** Positions -> <Cancel Selected Order> Key Pressed - Cancel Order:", 5000));
    EXPECT_TRUE(m_run.WaitLog("***** <Cancel Selected Order> Key Pressed (TraderViewOrders -> OnKey()) *****", 5000));
    EXPECT_TRUE(m_run.WaitLog("***** <Cancel Selected Order> Key Pressed (TraderViewAll -> OnKey()) *****", 5000));
}

// The ticket (template 271 in dialog units): Symbol 40,4; Type 40,55; Size 158,5; Limit Price 158,47.
TEST_F(WindowKeysDesktop, TheTicketTakesAQuickLotFromTheKeypadAndStepsItsPriceAndSizeFromItsFields)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow ticket = OpenTool(6, "Order Entry", 700, 330);
    const int sizeX = DluX(176), sizeY = DluY(11), limitX = DluX(176), limitY = DluY(53);

    // MSFT (Enter loads its destinations and order types), and a limit order: "l" in Type (three Tabs
    // from Symbol) picks Limit, which opens Limit Price.
    ASSERT_TRUE(m_run.Retry("a limit ticket",
                            [&] {
                                m_run.ClickIn(ticket, DluX(62), DluY(10));
                                m_run.Keys("ctrl+a BackSpace");
                                m_run.Type("msft");
                                m_run.Keys("Return");
                                m_run.ClickIn(ticket, DluX(62), DluY(10));
                                m_run.Keys("Tab Tab Tab");
                                m_run.Type("l");
                                m_run.ClickIn(ticket, limitX, limitY);
                                m_run.Keys("ctrl+a BackSpace");
                                m_run.Type("50");
                            },
                            [&] { return FieldText(ticket, limitX, limitY) == "50"; }, 10000, 3))
        << "Limit Price took no price";

    // Right arrow in Limit Price: "Increase price .05".
    m_run.ClickIn(ticket, limitX, limitY);
    m_run.Keys("End Right");
    EXPECT_TRUE(FieldReads(ticket, limitX, limitY, 50.05)) << FieldText(ticket, limitX, limitY);

    // Keypad 5 in Size: "500" ("Quick Lot" 500), not "5". The key is the keypad's middle key (its
    // symbol without Num Lock: KP_5 would be typed with Shift here).
    m_run.ClickIn(ticket, sizeX, sizeY);
    m_run.Keys("ctrl+a BackSpace KP_Begin");
    EXPECT_TRUE(FieldReads(ticket, sizeX, sizeY, 500)) << FieldText(ticket, sizeX, sizeY);

    // "," in Size: "Reduce Size To Next 1000".
    m_run.ClickIn(ticket, sizeX, sizeY);
    m_run.Keys("ctrl+a BackSpace");
    m_run.Type("3000");
    m_run.Keys("comma");
    EXPECT_TRUE(FieldReads(ticket, sizeX, sizeY, 2000)) << FieldText(ticket, sizeX, sizeY);
    EXPECT_TRUE(Orders().empty()) << "a key sent an order";
}

// The basket entry's panel (template 280 in dialog units): Size 30,22; the price adjustment box 270,85.
TEST_F(WindowKeysDesktop, TheBasketEntryStepsItsSizeAndPriceAdjustmentWithAPanelEditFocused)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    OpenFromWindowsMenu(7);
    DesktopWindow basket;
    ASSERT_TRUE(m_run.WaitWindow("Basket Order Entry", basket, true)) << "the Windows menu opened no basket window";
    m_run.Move(basket, 300, 40);
    m_run.Raise(basket);
    const int sizeX = DluX(50), sizeY = DluY(28), adjustX = DluX(290), adjustY = DluY(91);

    // "," in Size: "Reduce Size To Next 1000".
    ASSERT_TRUE(m_run.Retry("the basket's size",
                            [&] {
                                m_run.ClickIn(basket, sizeX, sizeY);
                                m_run.Keys("ctrl+a BackSpace");
                                m_run.Type("3000");
                            },
                            [&] { return FieldText(basket, sizeX, sizeY) == "3000"; }, 10000, 3));
    m_run.ClickIn(basket, sizeX, sizeY);
    m_run.Keys("End comma");
    EXPECT_TRUE(FieldReads(basket, sizeX, sizeY, 2000)) << FieldText(basket, sizeX, sizeY);

    // Right arrow in Size: "Increase price .05" on the adjustment; Shift+Right: ".01"; Left: "Decrease
    // price .05", down to the nickel below.
    m_run.ClickIn(basket, sizeX, sizeY);
    m_run.Keys("End Right");
    EXPECT_TRUE(FieldReads(basket, adjustX, adjustY, 0.05)) << FieldText(basket, adjustX, adjustY);
    m_run.ClickIn(basket, sizeX, sizeY);
    m_run.Keys("End shift+Right");
    EXPECT_TRUE(FieldReads(basket, adjustX, adjustY, 0.06)) << FieldText(basket, adjustX, adjustY);
    m_run.ClickIn(basket, sizeX, sizeY);
    m_run.Keys("End Left");
    EXPECT_TRUE(FieldReads(basket, adjustX, adjustY, 0.05)) << FieldText(basket, adjustX, adjustY);
    EXPECT_EQ(FieldText(basket, sizeX, sizeY), "2000") << "the arrows moved the size";
    EXPECT_TRUE(Orders().empty()) << "a key sent an order";
}

// After Enter the next key that yields no command empties the symbol box before it acts: Ctrl+V pastes into an
// empty box, Backspace, Delete and an arrow leave it empty. Enter then loads what the box holds, which the
// caption shows ("Prints - AAPL"); the box itself is not read back, as selecting it to copy is such a key.
TEST_F(WindowKeysDesktop, PrintsAndTheBooksEmptyTheSymbolBoxOnTheNextKeyAfterEnter)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    struct Box {
        int menuIndex;
        const char* name;
    } boxes[] = {{11, "Prints"}, {9, "ECN/EXCH Books"}, {10, "NYSE OpenBook"}};
    struct Key {
        const char* keys;
        const char* loads;   // the symbol the next Enter loads
    } const keys[] = {{"ctrl+v", "AAPL"}, {"BackSpace", ""}, {"Delete", ""}, {"Left", ""}};
    auto loaded = [&](const DesktopWindow& w, const std::string& symbol) {
        return CDesktopRun::WaitUntil([&] {
            const std::string caption = m_run.WindowName(w);
            const size_t dash = caption.rfind(" - ");
            if (dash == std::string::npos)
                return symbol.empty() && caption.find("MSF") == std::string::npos;
            std::string shown = caption.substr(dash + 3);
            while (!shown.empty() && shown.back() == ' ')
                shown.pop_back();
            return shown == symbol;
        }, 10000);
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        DesktopWindow w = OpenTool(b.menuIndex, b.name, 700, 60);
        // "AAPL" on the clipboard, copied from the box itself.
        ASSERT_TRUE(m_run.Retry("AAPL on the clipboard",
                                [&] {
                                    m_run.ClickIn(w, 60, 18);
                                    m_run.Keys("ctrl+a BackSpace");
                                    m_run.Type("aapl");
                                    m_run.Keys("ctrl+a ctrl+c");
                                },
                                [&] { return m_run.ClipboardText(2000) == "AAPL"; }, 10000, 3));
        for (const Key& k : keys) {
            SCOPED_TRACE(k.keys);
            ASSERT_TRUE(m_run.Retry("MSFT in the box",
                                    [&] {
                                        m_run.ClickIn(w, 60, 18);
                                        m_run.Keys("ctrl+a BackSpace");
                                        m_run.Type("msft");
                                        m_run.Keys("Return");
                                    },
                                    [&] { return loaded(w, "MSFT"); }, 10000, 3));
            m_run.Keys(std::string(k.keys) + " Return");
            EXPECT_TRUE(loaded(w, k.loads)) << "Enter after " << k.keys << " loaded " << m_run.WindowName(w);
        }
        m_run.ClickIn(w, 60, 18);
        m_run.Keys("ctrl+a BackSpace");
        m_run.Type("msft");
        m_run.Keys("Return");
        m_run.Type("ibm");
        m_run.Keys("Return");
        EXPECT_TRUE(loaded(w, "IBM")) << "the box did not start anew after Enter: " << m_run.WindowName(w);
        EXPECT_TRUE(CDesktopRun::WaitUntil([&] {
            return DesktopFixture::Subscriptions("IBM", [](const CMsgSubscribe&) { return true; }) > 0;
        })) << "IBM was not asked for";
        m_run.CloseWindow(w);
        CDesktopRun::WaitUntil([&] { return !Shown().count(w.id); }, 10000);
    }
    EXPECT_TRUE(Orders().empty()) << "a key sent an order";
    EXPECT_TRUE(Received<CMsgCancel>(CONNECTION_ORDER, M_CANCEL).empty()) << "a key sent a cancel";
}

}  // namespace
