// The smart sweep's pure part: venue mapping, the walk to the pay-through limit, ordering and merge,
// the lot plan and the order adjustments.

#include "marketdata/OrderCodes.h"
#include "windows/level2/model/Level2Sweep.h"

#include <gtest/gtest.h>

namespace {

std::vector<SWEEP_CANDIDATE> Collect(const std::vector<SWEEP_ROW>& rows, bool buy, float amount,
                                     const SWEEP_SETTINGS& settings, float& limit, std::vector<std::string>* log = nullptr)
{
    std::vector<SWEEP_CANDIDATE> candidates;
    std::vector<std::string> lines;
    limit = 0;
    CollectSweepCandidates(rows, buy, amount, settings, SWEEP_QUOTES{}, "IBM", candidates, limit, lines);
    if (log)
        *log = lines;
    return candidates;
}

}  // namespace

TEST(Level2Sweep, Tables)
{
    EXPECT_EQ(GetSweepVenueCode(9), DEST_SDOT);
    EXPECT_EQ(GetSweepVenueCode(12), 0);
    EXPECT_EQ(GetSweepVenueName(5), "DIRECT+");
    EXPECT_EQ(GetSweepTimeInForce(1), TIF_DAY);
    EXPECT_EQ(GetSweepTimeInForce(2), -1);
    EXPECT_EQ(GetSweepPriceType(5), 6);
    EXPECT_EQ(GetSweepPriceType(6), 0);
    EXPECT_EQ(GetPostBalancePriceType(1), 3);  // no "Shown" for the post balance
    EXPECT_EQ(GetSweepTimeoutName(TIF_CLO), "Market Close");
    EXPECT_EQ(GetSweepFeedName(DEST_DIRECT_PLUS), "Direct+");

    SWEEP_SETTINGS settings;  // preference INET ARCA SUMO BATS DIRECT+ CHI BOS PHL SDOT
    struct Case {
        const char* mmid;
        int venue;
    } cases[] = {{"PSE", DEST_ARCA}, {"BATX", DEST_BATS}, {"NSDQ", DEST_INET}, {"NYS", DEST_DIRECT_PLUS},
                 {"NYLRP", DEST_SDOT}, {"GSCO", DEST_SUMO}, {"ABC", DEST_SDOT}, {"arca", DEST_SUMO}};
    for (const Case& c : cases)
        EXPECT_EQ(GetSweepVenueForMM(c.mmid, settings), c.venue) << c.mmid;
    settings.venue[4] = 0;  // no Direct+: NYS goes to SDOT
    EXPECT_EQ(GetSweepVenueForMM("NYS", settings), DEST_SDOT);
}

TEST(Level2Sweep, CollectionEndsAtNewLevelReachingLimit)
{
    SWEEP_SETTINGS settings;
    for (int& type : settings.priceType)
        type = 1;  // "Shown"
    float limit = 0;
    auto got = Collect({{"ARCA", 10.00f, 300}, {"INET", 10.00f, 200}, {"BATX", 10.01f, 500}}, true, 0.01f, settings, limit);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(limit, 10.01f, 1e-5);
    EXPECT_EQ(got[0].destination, DEST_ARCA);
    EXPECT_EQ(got[1].destination, DEST_INET);

    // A sell walks down; a row outside the preference list is logged and skipped.
    settings.venue[3] = 0;  // no BATS
    std::vector<std::string> log;
    got = Collect({{"BATS", 10.00f, 300}, {"ARCA", 9.95f, 100}, {"INET", 9.95f, 100}, {"PSE", 9.90f, 100}}, false, 0.10f, settings, limit, &log);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(log[0], "SmartSweep: Market Data for Symbol=IBM, MM= BATS, Price=10.00, Size=  300 - MM not in Venues List - Skip");
    EXPECT_EQ(log[1], "SmartSweep: Market Data for Symbol=IBM, MM= ARCA, Price=9.95, Size=  100, Price Type=  Shown");

    // NYS of 100 shares goes to SDOT, 101 stays Direct+.
    got = Collect({{"NYS", 10.00f, 100}, {"NYS", 10.00f, 101}}, true, 0.0f, settings, limit);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].destination, DEST_SDOT);
    EXPECT_EQ(got[1].destination, DEST_DIRECT_PLUS);

    // Paythru (type 0 setting) prices at the limit; a quote type without a quote prices nothing.
    settings = {};
    settings.priceType[1] = 2;  // ARCA: NBBO, no quote
    got = Collect({{"INET", 10.00f, 100}, {"ARCA", 10.00f, 100}}, true, 0.05f, settings, limit);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].orderPrice, 10.05f, 1e-5);
    EXPECT_TRUE(Collect({}, true, 0.05f, settings, limit).empty());
    EXPECT_EQ(limit, 0.0f);
}

TEST(Level2Sweep, SortMergeAndLots)
{
    SWEEP_SETTINGS settings;  // INET before ARCA before SUMO
    std::vector<SWEEP_CANDIDATE> candidates{
        {DEST_SUMO, 10.01f, 10.05f, 100}, {DEST_ARCA, 10.00f, 10.05f, 200}, {DEST_INET, 10.00f, 10.05f, 300},
        {DEST_SUMO, 10.01f, 10.05f, 400}, {DEST_SUMO, 10.02f, 10.05f, 500}};
    SortSweepCandidates(true, settings, candidates);
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0].destination, DEST_INET);  // preference breaks the tie at 10.00
    EXPECT_EQ(candidates[1].destination, DEST_ARCA);
    EXPECT_EQ(candidates[2].size, 500);                // the two SUMO rows at 10.01 merged
    EXPECT_FLOAT_EQ(candidates[3].shownPrice, 10.02f);
    SortSweepCandidates(false, settings, candidates);
    EXPECT_FLOAT_EQ(candidates[0].shownPrice, 10.02f);

    struct Case {
        std::vector<int> sizes;
        int size;
        std::vector<int> lots;
        int sent;
    } cases[] = {
        {{250, 50, 900}, 1000, {200, 0, 800}, 1000},  // 0: the candidate is passed over
        {{300}, 50, {0}, 0},                            // an odd lot ends the plan
        {{150, 150}, 250, {100, 100}, 200},
    };
    for (const Case& c : cases) {
        std::vector<SWEEP_CANDIDATE> list;
        for (int s : c.sizes)
            list.push_back({DEST_ARCA, 10.0f, 10.0f, s});
        int sent = 0;
        std::vector<int> lots(c.sizes.size(), 0);
        for (const SWEEP_LOT& lot : PlanSweepLots(list, c.size, sent))
            lots[lot.candidate] = lot.shares;
        EXPECT_EQ(lots, c.lots) << c.size;
        EXPECT_EQ(sent, c.sent) << c.size;
    }
}

TEST(Level2Sweep, AdjustOrder)
{
    CMsgOrder order;
    order.market = DEST_DIRECT_PLUS;
    AdjustSweepOrder(order);
    EXPECT_EQ(order.market, DEST_SDOT);
    EXPECT_EQ(order.flags & kOrderFlagDirectPlus, kOrderFlagDirectPlus);
    EXPECT_EQ(order.timeInForce, TIF_DAY);
    order.market = DEST_BOS;
    AdjustSweepOrder(order);
    EXPECT_STREQ(order.reference, "BOS");
    EXPECT_EQ(SweepNeverRouteMark(DEST_BATS), kOrderRouteDisplayBats);
    EXPECT_EQ(SweepNeverRouteMark(DEST_SUMO), 0);
}
