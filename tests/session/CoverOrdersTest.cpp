// Cover orders from the profile's cover defaults: sizes by the size rule, the side by the position,
// HUNT when no cover venue is set, and the refusal of a priced order without a price; the default
// getters of the order-entry dialogs.

#include "SessionTestSupport.h"
#include "TickerRows.h"

namespace sessiontest {
namespace {

class CoverOrdersTest : public OfflineClientTest {
protected:
    void SetUp() override
    {
        StartClient();
        if (HasFatalFailure())
            return;
        ORDER_DEFAULTS& d = m_client->GetSettings()->orderDefaults;
        d.defaultListedFeedCover = 31;    // INET market orders: no price needed
        d.defaultListedOrderCover = 1;
        d.defaultListedDurationCover = 99999;
    }
    bool LogHas(const std::string& prefix) const
    {
        for (const std::string& line : m_folder.LogLines())
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

TEST_F(CoverOrdersTest, SizeRulesAndSides)
{
    struct Case {
        int32_t position;
        int sizeRule;
        bool close;
        uint32_t customSize;
        int32_t shares, side;
    };
    const Case cases[] = {
        {1250, 4, true, 0, 1200, 2},   // the whole position in hundreds
        {1250, 1, true, 0, 300, 2},    // a quarter
        {300, 1, true, 0, 100, 2},     // 75 rounds down to 0, then 100
        {90, 2, true, 0, 90, 2},       // 100 shares or less: all of it
        {300, 0, true, 500, 300, 2},   // the custom size, at most the position
        {-400, 2, true, 0, 200, 1},    // closing a short buys
        {-400, -1, false, 0, 400, 2},  // adding to a short sells
    };
    for (const Case& c : cases) {
        m_client->GetSettings()->orderDefaults.defaultCustomCoverSize = c.customSize;
        CMsgOrder order;
        ASSERT_TRUE(m_client->SendCoverOrder(order, "IBM", c.position, c.sizeRule, c.close, "Level 2", false))
            << c.position << " " << c.sizeRule;
        EXPECT_EQ(order.quantity, c.shares) << c.position << " " << c.sizeRule;
        EXPECT_EQ(order.side, c.side) << c.position << " " << c.sizeRule;
        EXPECT_EQ(order.market, 31);
        EXPECT_EQ(order.orderType, 1);
    }
    CMsgOrder none;
    m_client->GetSettings()->orderDefaults.defaultCustomCoverSize = 0;
    EXPECT_FALSE(m_client->SendCoverOrder(none, "IBM", 300, 0, true, "Level 2", false)) << "no shares: nothing to send";
}

TEST_F(CoverOrdersTest, WithoutACoverVenueTheOrderHuntsAtMarket)
{
    ORDER_DEFAULTS& d = m_client->GetSettings()->orderDefaults;
    d.defaultListedFeedCover = 0;
    SETTINGS_STRINGS& t = m_client->GetSettings()->layout.trading;
    t.huntPostBalance = 1;
    t.huntPostToFeed = 8;
    t.huntTimeout = 7;
    CMsgOrder order;
    ASSERT_TRUE(m_client->SendCoverOrder(order, "IBM", 200, -1, true, "Level 2", false));
    EXPECT_EQ(order.orderType, 104);
    EXPECT_EQ(order.market, 8);
    EXPECT_EQ(order.timeInForce, 7);
    EXPECT_TRUE(m_folder.LogHas("***** Level 2 - Send Order: SELL 200 of IBM at MKT on HUNT *****"));
}

TEST_F(CoverOrdersTest, APricedCoverWithoutAQuoteIsNotSent)
{
    CTickerDlg* tickerWindow = OpenTicker(*m_client);
    ASSERT_NE(tickerWindow, nullptr);
    ORDER_DEFAULTS& d = m_client->GetSettings()->orderDefaults;
    d.defaultListedOrderCover = 2;
    d.defaultListedPriceCover = 4;   // Primary: the Level 1 side, which is unknown here
    d.defaultListedRoutableCover = 0;
    CMsgOrder order;
    EXPECT_FALSE(m_client->SendCoverOrder(order, "IBM", 500, -1, true, "Level 2", false));
    EXPECT_TRUE(LogHas("***** Level 2 - Try to Send Order: SELL 500 of IBM at LimitPrice=0.0000 on INET"));
    EXPECT_TRUE(m_folder.LogHas("*****  Order Limit Price is 0.00 (Cover Price Type is 'Primary', Symbol is not "
                                "L2/L1 Subscribed) -> Don't Send Order *****"));
    EXPECT_EQ(order.flags & kOrderRouteDisplayInet, kOrderRouteDisplayInet) << "not routable: INET's code";
    const std::vector<std::string> ticker = TickerLines(tickerWindow);
    ASSERT_EQ(ticker.size(), 3u);
    EXPECT_EQ(ticker[0].rfind("Level 2 - Try to Send Order:   SELL 500 of IBM", 0), 0u);
    EXPECT_EQ(ticker[2], "  Symbol is not L2/L1 Subscribed) -> Don't Send Order");
}

TEST_F(CoverOrdersTest, DefaultGettersOfTheOrderEntryDialogs)
{
    ORDER_DEFAULTS& d = m_client->GetSettings()->orderDefaults;
    EXPECT_EQ(m_client->GetDefaultFeed(false), -1);
    EXPECT_EQ(m_client->GetDefaultOrderType(false, 0), -1);
    EXPECT_EQ(m_client->GetDefaultOrderType(false, 36), 105);
    EXPECT_EQ(m_client->GetDefaultOrderType(true, 31), 2);
    d.useDefaultListedOrder = 1;   // the switch stored under "Always On Top"
    d.defaultListedOrder = 3;
    EXPECT_EQ(m_client->GetDefaultOrderType(false, 31), 3);
    EXPECT_EQ(m_client->GetDefaultOrderType(true, 31), 2);
    d.useDefaultNasdaqFeed = 1;
    d.defaultNasdaqFeed = 9;
    EXPECT_EQ(m_client->GetDefaultFeed(true), 9);
    EXPECT_EQ(m_client->GetDefaultDuration(), -1);
    d.useDefaultDuration = 1;
    d.defaultDuration = 0;
    EXPECT_EQ(m_client->GetDefaultDuration(), 0);
    d.defaultNasdaqPriceCover = -3;
    EXPECT_EQ(m_client->GetCoverPriceType(true), 0);
    EXPECT_EQ(Client::ApplyNeverRouteCode(0x1, 9, 0), 0x50000001);
    EXPECT_EQ(Client::ApplyNeverRouteCode(0x1, 9, 1), 0x1);
}

}  // namespace
}  // namespace sessiontest
