// The click entry's big-button order with its checks in order, the quick and fast orders and the
// symbol cancel.

#include <gtest/gtest.h>

#include "marketdata/OrderCodes.h"
#include "windows/orderentry/model/ClickEntryOrders.h"

namespace {

CLICK_ENTRY_FORM Form()
{
    CLICK_ENTRY_FORM f;
    f.symbol = "IBM";
    f.orderType = ORDER_TYPE_LIMIT;
    f.account = "ACC1";
    f.hasDestination = true;
    f.destination = 31;
    f.price = "20.00";
    f.size = "1000";
    f.reserve = "0";
    f.hasDuration = true;
    f.duration = 99999;
    return f;
}

TEST(ClickEntryOrders, EntryOrderChecksAndFields)
{
    struct Row {
        const char* what;
        void (*change)(CLICK_ENTRY_FORM&);
        const char* message;      // "" when sent
    } rows[] = {
        {"no account", [](CLICK_ENTRY_FORM& f) { f.account.clear(); }, "Select Account"},
        {"empty price", [](CLICK_ENTRY_FORM& f) { f.price.clear(); }, "Please enter the price"},
        {"reserve 950", [](CLICK_ENTRY_FORM& f) { f.reserve = "950"; },
         "The differrence between SIZE and RESERVE must be greater then 100"},
        {"size 0", [](CLICK_ENTRY_FORM& f) { f.size = "0"; f.reserve.clear(); },
         "The RESERVE shares cannot exceed the order SIZE"},
        {"stop 45 close 20", [](CLICK_ENTRY_FORM& f) { f.orderType = ORDER_TYPE_STOP_MARKET; f.stopPrice = "45"; f.closePrice = "20.00"; },
         "Price out of bounds: Stop Price is more than 2 times the Close Price."},
        {"stop 150 close 0", [](CLICK_ENTRY_FORM& f) { f.orderType = ORDER_TYPE_STOP_MARKET; f.stopPrice = "150"; f.closePrice = "0"; },
         "Price out of bounds: Stop Price is bigger than $100.00 (Close Price is 0)"},
        {"stop 0", [](CLICK_ENTRY_FORM& f) { f.orderType = ORDER_TYPE_STOP_MARKET; f.stopPrice = "0"; },
         "Please enter valid Stop Price"},
        {"no duration", [](CLICK_ENTRY_FORM& f) { f.hasDuration = false; }, "Please enter order DURATION"},
        {"market, empty price", [](CLICK_ENTRY_FORM& f) { f.orderType = ORDER_TYPE_MARKET; f.price.clear(); }, ""},
    };
    for (const Row& r : rows) {
        CLICK_ENTRY_FORM f = Form();
        r.change(f);
        const CLICK_ENTRY_RESULT res = BuildClickEntryOrder(f);
        EXPECT_EQ(res.message, r.message) << r.what;
        EXPECT_EQ(res.ok, std::string(r.message).empty()) << r.what;
    }
    // Reserve failures empty the reserve box.
    CLICK_ENTRY_FORM f = Form();
    f.reserve = "950";
    EXPECT_EQ(BuildClickEntryOrder(f).focus, ClickEntryField::Reserve);
    EXPECT_TRUE(BuildClickEntryOrder(f).emptyFocus);
}

TEST(ClickEntryOrders, EntryOrderRecords)
{
    CLICK_ENTRY_FORM f = Form();
    f.kind = 1;
    f.sellShort = true;
    f.reserve = "900";
    f.price = "1,234.50";
    CLICK_ENTRY_RESULT r = BuildClickEntryOrder(f);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.order.side, SIDE_SHORT);
    EXPECT_EQ(r.order.displaySize, 100);
    EXPECT_EQ(r.order.reserveFlag, 1);
    EXPECT_FLOAT_EQ(r.order.price, 1234.5f);
    EXPECT_EQ(r.logLine,
              "***** Market Maker -> Click Entry -> <Sell IBM> Button Pressed - Send Order: SHORT 1000 of IBM at "
              "1234.5000 on INET *****");

    f = Form();
    f.hidden = true;
    f.reserve = "500";
    r = BuildClickEntryOrder(f);
    EXPECT_EQ(r.order.reserveFlag, 1);
    EXPECT_EQ(r.order.displaySize, 0);

    f = Form();
    f.orderType = ORDER_TYPE_DIRECT_PLUS;
    f.duration = 0;
    f.destination = 8;
    r = BuildClickEntryOrder(f);
    EXPECT_EQ(r.order.market, 32);
    EXPECT_EQ(r.order.timeInForce, 99999);

    f = Form();
    f.destination = 36;
    EXPECT_EQ(BuildClickEntryOrder(f).order.market, 3);
    f.hasDestination = false;
    EXPECT_EQ(BuildClickEntryOrder(f).order.market, 31);

    f = Form();
    f.orderType = ORDER_TYPE_STOP_LIMIT;
    r = BuildClickEntryOrder(f);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.silent);
}

TEST(ClickEntryOrders, QuickOrders)
{
    struct Row {
        int button;
        const char* symbol;
        int side, type, market;
        const char* dest;
        float price;
    } rows[] = {
        {0, "MSFT", SIDE_SELL, 105, 31, "INET", 20.5f},
        {0, "IBM", SIDE_SELL, 105, 8, "ARCA", 20.5f},
        {1, "IBM", SIDE_BUY, 105, 32, "SDOT", 20.5f},
        {2, "IBM", SIDE_BUY, 104, 9, "BATS", 0},
        {3, "IBM", SIDE_SELL, 104, 9, "BATS", 0},
    };
    for (const Row& r : rows) {
        QUICK_ORDER_FORM f;
        f.button = r.button;
        f.symbol = r.symbol;
        f.shares = 300;
        f.price = "20.50";
        f.hasDestination = true;
        f.destination = 9;
        f.destinationText = "BATS";
        const BUILT_ORDER b = BuildQuickOrder(f);
        EXPECT_EQ(b.order.side, r.side) << r.button;
        EXPECT_EQ(b.order.orderType, r.type) << r.button;
        EXPECT_EQ(b.order.market, r.market) << r.button;
        EXPECT_EQ(std::string(FieldText(b.order.destination)), r.dest) << r.button;
        EXPECT_FLOAT_EQ(b.order.price, r.price) << r.button;
        EXPECT_EQ(b.order.quantity, 300);
        EXPECT_EQ(b.order.timeInForce, 99999);
    }
}

TEST(ClickEntryOrders, FastOrdersAndCancel)
{
    auto nite = BuildLevel2FastOrder(false, 20.25f, 2, "IBM", 200, "NITE");
    ASSERT_TRUE(nite);
    EXPECT_EQ(nite->market, 30);
    EXPECT_EQ(nite->side, SIDE_SELL);
    EXPECT_EQ(nite->orderType, ORDER_TYPE_LIMIT);
    EXPECT_EQ(std::string(FieldText(nite->destination)), "NITE");
    auto phx = BuildLevel2FastOrder(true, 1234.5f, 2, "IBM", 200, "PHX");
    ASSERT_TRUE(phx);
    EXPECT_EQ(phx->market, 32);
    EXPECT_EQ(phx->side, SIDE_BUY);
    EXPECT_FLOAT_EQ(phx->price, 1234.5f);
    EXPECT_FALSE(BuildLevel2FastOrder(true, 0.0f, 2, "IBM", 200, "PHX"));

    const BUILT_ORDER hunt = BuildHuntLimitOrder(true, 20.1f, "IBM", 500, false, 0, "");
    EXPECT_EQ(hunt.order.side, SIDE_SELL);
    EXPECT_EQ(hunt.order.market, 31);
    EXPECT_NE(hunt.logLine.find("HuntLimitSell()"), std::string::npos);

    EXPECT_FALSE(BuildSymbolCancel(""));
    auto cancel = BuildSymbolCancel("IBM");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->cancel.serverId, 0);
    EXPECT_EQ(cancel->logLine, "***** Market Maker -> Click Entry -> Cancel Button Pressed (OnCancelAllOpenOrders()) - "
                               "Cancel Order: NONE 0 of IBM at 0.0000 on None *****");
}

}  // namespace
