// The index arbitrage accounting: orders into working rows and open totals, fills into Done rows, net
// exposure and wave rows, totals kept incrementally, the queue and the full rebuild, replacements,
// rejects and the index fair value.

#include "tests/windows/indexarb/model/IndexArbBookFixture.h"
#include "tests/marketdata/PinBasketStartTime.h"

#include <random>

#include "marketdata/CBasketWaveSetMap.h"
#include "windows/indexarb/model/IndexArbIds.h"
#include "windows/indexarb/model/IndexArbKeys.h"

namespace indexarbtest {
namespace {

// Shared by most tests, so their orders and fills meet in the one wave row under WaveKey("ABC",
// kWave).
const std::string kWave = "103000123B1";

TEST_F(IndexArbBookTest, TwoFillsOfOneLegMergeIntoOneRowAtTheirAveragePrice)
{
    AddBasket("ABC", 2.0, "SPX", {{"IBM", 10}, {"MSFT", 20}});
    m_book->QueueExecution(Fill(1, "ABC", kWave, "IBM", 1, 100, 10.0f));
    m_book->QueueExecution(Fill(2, "ABC", kWave, "IBM", 1, 300, 10.4f));
    // A fill of no shares at a far-off price: had it counted, the average or the row count would
    // show it.
    m_book->QueueExecution(Fill(3, "ABC", kWave, "IBM", 1, 0, 99.0f));
    m_book->OnExecutions(false);

    // The row pointers belong to the store, so the lock is held for as long as they are read.
    std::lock_guard hold(m_done);
    ASSERT_EQ(m_book->Done().Count(), 1u);
    CIndexArbListItem* row = m_book->Done().FindItem("ABC!IBM!BUY");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nExecuted, 400);
    // 100 x 10.0 + 300 x 10.4 = 4120, and 4120 / 400 = 10.3. The wave row below carries the same
    // 4120 as its dollars.
    EXPECT_NEAR(row->m_fExecPrice, 10.3f, 1e-4);
    EXPECT_EQ(m_host.Box(kBoxDoneShares), "400") << "the merged row counts once";
    EXPECT_EQ(g_basketWaveSets.GetWaves("ABC").count(kWave), 1u);
    CNetExposureListItem* leg = m_book->Net().FindItem("ABC!IBM");
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->m_nStockPosition, 400);
    CWaveViewListItem* wave = m_book->Waves().FindItem(WaveKey("ABC", kWave));
    ASSERT_NE(wave, nullptr) << "a fill of a known basket makes its wave row";
    EXPECT_EQ(wave->m_nExecShares, 400);
    EXPECT_NEAR(wave->m_dExecDollars, 4120.0, 1e-3);
}

TEST_F(IndexArbBookTest, OrdersMakeWorkingRowsAndMoveTheOpenTotals)
{
    AddBasket("ABC", 2.0, "SPX", {{"IBM", 10}});
    m_host.quotes["IBM"] = {9.9f, 10.1f, 10.0f, 100, 100};
    // Stored before the first order, as the wave row picks the quantity up when that order creates
    // it.
    m_qty->SetQty(kWave, 7, FALSE);
    m_book->OnOrder(Order(1, 0, "ABC", kWave, "IBM", 1, 300, 0, 1));
    EXPECT_EQ(m_host.Box(kBoxOpenShares), "300");
    // 300 x 10.1: a buy is valued at the quoted ask, not at the order's own price of 10.
    EXPECT_EQ(m_host.Box(kBoxOpenDollars), "3,030.00");
    {
        std::lock_guard hold(m_wave);
        CWaveViewListItem* wave = m_book->Waves().FindItem(WaveKey("ABC", kWave));
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->m_nBasketQty, 7) << "the stored quantity of the day counts once";
    }
    m_book->OnOrder(Order(2, 0, "ABC", kWave, "IBM", 1, 100, 0, 1));
    {
        std::lock_guard hold(m_wave);
        // A second order of the same wave finds the row already there; adding the stored quantity
        // again would give 14.
        EXPECT_EQ(m_book->Waves().FindItem(WaveKey("ABC", kWave))->m_nBasketQty, 7);
    }
    EXPECT_EQ(m_host.Box(kBoxOpenShares), "400");
    // The same client ID now arrives with a server ID, so this updates the first row instead of
    // adding a third order. The total goes from 400 to 200: 100 left here and 100 on the second
    // order.
    m_book->OnOrder(Order(1, 5001, "ABC", kWave, "IBM", 1, 300, 200, 2));
    EXPECT_EQ(m_host.Box(kBoxOpenShares), "200") << "300 remaining to 100 takes 200 off";
    {
        std::lock_guard hold(m_pending);
        // The row was made with server ID 0 and is found under 5001 only because the update filed
        // it under the new ID.
        CIndexArbListItem* row = m_book->Pending().FindByOrderID(5001);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_nRemaining, 100);
    }
    // Fully executed with status 3. The one row left is the second order's.
    m_book->OnOrder(Order(1, 5001, "ABC", kWave, "IBM", 1, 300, 300, 3));
    EXPECT_EQ(m_book->Pending().Count(), 1u) << "a done order leaves";
    m_book->OnOrder(Order(9, 5009, "ABC", kWave, "IBM", 1, 300, 0, 3));
    EXPECT_EQ(m_book->Pending().Count(), 1u) << "an order already done makes no row";
}

// The working row holds its remaining shares at the edge of the int range, while the box total is
// summed from the unclamped difference.
TEST_F(IndexArbBookTest, OrderCountsPastTheIntRangeHoldInsteadOfWrapping)
{
    constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
    struct Case {
        const char* name;
        int32_t quantity, executed;
        int32_t remaining;      // the working row's
        // For the first case each order leaves 2147483647 + 5 = 2147483652, and two of them make
        // 4294967304. In the second case each leaves -2147483649 and the box shows the size of the
        // sum without its sign.
        const char* openShares; // the box, summed over both orders
    } cases[] = {
        {"most shares less a negative fill", kMax, -5, kMax, "4294967304"},
        {"least shares less a fill", kMin, 1, kMin, "4294967298"},
        {"most shares, none filled", kMax, 0, kMax, "4294967294"},
    };
    m_host.quotes["IBM"] = {9.9f, 10.1f, 10.0f, 100, 100};
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_book->Pending().ClearAll();
        // Clearing the rows is followed by a recount of the open totals, so each case starts from
        // zero. Otherwise the box would carry the case before.
        m_book->RecalcTotals(true, false);
        for (int i = 0; i < 2; ++i)
            m_book->OnOrder(Order(id++, 0, "_NAB_", kWave, "IBM", 1, c.quantity, c.executed, 1));
        std::lock_guard hold(m_pending);
        ASSERT_EQ(m_book->Pending().Count(), 2u);
        m_book->Pending().ForEach([&](const std::string&, CIndexArbListItem& row) { EXPECT_EQ(row.m_nRemaining, c.remaining); });
        EXPECT_EQ(m_host.Box(kBoxOpenShares), c.openShares);
    }
}

// Share counts stop at INT32_MAX in the Done row, the net exposure leg and the wave row. The Done
// total adds up the rows in a wider type.
TEST_F(IndexArbBookTest, FillCountsPastTheIntRangeHoldInsteadOfWrapping)
{
    AddBasket("ABC", 2.0, "SPX", {{"IBM", 10}});
    m_book->QueueExecution(Fill(1, "ABC", kWave, "IBM", 1, INT32_MAX, 10.0f));
    m_book->QueueExecution(Fill(2, "ABC", kWave, "IBM", 1, INT32_MAX, 10.0f));
    m_book->QueueExecution(Fill(3, "ABC", kWave, "IBM", 2, INT32_MAX, 10.0f));
    m_book->OnExecutions(false);
    // Three locks at once, since rows of all three stores are read below; they are taken in the
    // order done, net, wave.
    std::lock_guard done(m_done), net(m_net), wave(m_wave);
    const CIndexArbListItem* bought = m_book->Done().FindItem("ABC!IBM!BUY");
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->m_nExecuted, INT32_MAX);
    // The price must not be worked out from the held count alone: twice the dollars over a single
    // INT32_MAX would read 20.
    EXPECT_FLOAT_EQ(bought->m_fExecPrice, 10.0f) << "the average price stays a price";
    // 2147483647 for the buy row plus 2147483647 for the sell row.
    EXPECT_EQ(m_host.Box(kBoxDoneShares), "4294967294") << "the held buy row and the sell row";
    const CNetExposureListItem* leg = m_book->Net().FindItem("ABC!IBM");
    ASSERT_NE(leg, nullptr);
    // The two buys stop at 2147483647 and the sale takes off the same number.
    EXPECT_EQ(leg->m_nStockPosition, 0) << "a held long less the sale, not a wrapped short";
    const CWaveViewListItem* row = m_book->Waves().FindItem(WaveKey("ABC", kWave));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nExecShares, INT32_MAX);
}

TEST_F(IndexArbBookTest, AParkedReplacementGoesOnceOnTheCancelsConfirmation)
{
    m_book->OnOrder(Order(1, 5001, "_NAB_", "000000000-00000000", "IBM", 2, 100, 0, 1));
    auto replacement = std::make_unique<CMsgOrder>(Order(2, 0, "_NAB_", "000000000-00000000", "IBM", 2, 100, 0, 0));
    // Parked under the server ID of the order being cancelled, which is the ID the cancel response
    // carries.
    m_book->ParkReplacement(5001, std::move(replacement));
    CMsgCancel cancel;
    cancel.serverId = 5001;
    // A status other than 3 leaves both the working row and the parked order where they are.
    cancel.status = 1;
    m_book->OnCancelResponse(cancel);
    EXPECT_TRUE(m_host.sent.empty()) << "not without the confirmation";
    EXPECT_EQ(m_book->Pending().Count(), 1u);
    cancel.status = 3;
    m_book->OnCancelResponse(cancel);
    // The repeated confirmation finds nothing parked any more, so the order isn't sent twice.
    m_book->OnCancelResponse(cancel);
    ASSERT_EQ(m_host.sent.size(), 1u);
    EXPECT_EQ(m_host.sent[0].clientOrderId, 2);
    EXPECT_EQ(m_book->Pending().Count(), 0u);
    ASSERT_EQ(m_host.log.size(), 1u);
    // Only part of the line is compared, as the text goes on after "on".
    EXPECT_NE(m_host.log[0].find("SendReplaceIfApplicable() - Send Order: SELL 100 of IBM at 10.0000 on"),
              std::string::npos)
        << m_host.log[0];
}

TEST_F(IndexArbBookTest, RejectsGoToTheMessageCenterAndTheLog)
{
    CMsgReject reject;
    reject.SetSymbol("IBM");
    SetField(reject.reason, "No shares");
    // Kind 1 reads as an order and 2 as a cancel; 7 stands for a kind that is neither and reads as
    // OTHER.
    for (int kind : {1, 2, 7}) {
        reject.kind = kind;
        m_book->OnReject(reject);
    }
    EXPECT_EQ(m_host.status, (std::vector<std::string>{"REJ ORDER IBM reason = No shares",
                                                       "REJ CANCEL IBM reason = No shares",
                                                       "REJ OTHER IBM reason = No shares"}));
    // Each reject gives the same line in both places, in the same order.
    EXPECT_EQ(m_host.log, m_host.status);
}

TEST_F(IndexArbBookTest, AFullRebuildCountsAQueuedFillOnceAndADrainSkipsWhatItReplayed)
{
    AddBasket("ABC", 2.0, "SPX", {{"IBM", 10}});
    const CMsgExecution first = Fill(1, "ABC", kWave, "IBM", 1, 100, 10.0f);
    const CMsgExecution second = Fill(2, "ABC", kWave, "IBM", 1, 100, 10.0f);
    // The fill is now in the session and in the queue, as when it arrives just before a rebuild.
    m_host.executions = {first};
    m_book->QueueExecution(first);
    m_book->OnExecutions(true);
    // The rebuild takes its fills from the session and empties the queue, so the queued copy can't
    // be added later.
    EXPECT_EQ(m_book->GetQueuedCount(), 0u);
    // A fill that reached the session between the emptying and the copy is both copied and queued.
    m_host.executions = {first, second};
    // A rebuild starts over: 100 + 100 = 200, where adding to the earlier rows would give 300.
    m_book->OnExecutions(true);
    m_book->QueueExecution(second);
    // The drain must recognise the second fill as one the rebuild has already counted.
    m_book->OnExecutions(false);
    // A reconnect replays the day's fills into the queue again.
    m_book->QueueExecution(first);
    m_book->QueueExecution(second);
    m_book->OnExecutions(false);
    std::lock_guard hold(m_done);
    // Two different fills of 100, though each was handed in several times.
    EXPECT_EQ(m_book->Done().FindItem("ABC!IBM!BUY")->m_nExecuted, 200);
    EXPECT_EQ(m_host.Box(kBoxDoneShares), "200");
}

TEST_F(IndexArbBookTest, AWaveLimitReplaysOnlyThatWave)
{
    AddBasket("ABC", 2.0, "SPX", {{"IBM", 10}});
    m_host.executions = {Fill(1, "ABC", kWave, "IBM", 1, 100, 10.0f), Fill(2, "ABC", "OTHER", "MSFT", 2, 50, 10.0f),
                         Fill(3, "ABC", kWave, "SPX", 2, 3, 100.0f)};
    // Set before the rebuild, which applies it while replaying the session.
    m_book->SetDoneWave(kWave);
    m_book->OnExecutions(true);
    // The IBM buy and the SPX sale; the MSFT fill belongs to another wave and makes no row.
    EXPECT_EQ(m_book->Done().Count(), 2u);
    // The basket pointer belongs to the store, so its lock is held while the basket is read.
    std::lock_guard hold(m_store.Lock());
    EXPECT_EQ(m_store.FindBasket("ABC")->m_nIndexShares, -3) << "the index leg moves the basket's position";
}

// Feeds the same fills through the running totals and then recounts from the rows. A new total
// that is updated in only one of the two ways fails here.
TEST_F(IndexArbBookTest, IncrementalTotalsEqualARecomputation)
{
    AddBasket("ABC", 2.0, "SPX", {{"IBM", 10}, {"MSFT", 20}});
    // A ratio far below 1 together with its own index, to put small numbers through the index
    // arithmetic too.
    AddBasket("TINY", 0.0005, "NDX", {{"AAPL", 1}});
    // Only IBM in this wave gets a recorded price, so the fills mix legs with and without
    // slippage.
    Record("IBM", kWave, 10.1f, 9.9f, 10.0f, 1000);
    // The fixed seed repeats the same fills on each run, so a failure can be run again.
    std::mt19937 random(7);
    const char* symbols[] = {"IBM", "MSFT", "SPX", "AAPL", "NDX"};
    const char* baskets[] = {"ABC", "TINY", "_NAB_"};
    for (int i = 1; i <= 300; ++i) {
        const int side = 1 + static_cast<int>(random() % 4);
        m_book->QueueExecution(Fill(i, baskets[random() % 3], kWave, symbols[random() % 5], side,
                                    static_cast<int32_t>(1 + random() % 500), 5.0f + static_cast<float>(random() % 1000) / 100));
        // Drains after 37, 74 and so on up to 296; the call after the loop takes the last four
        // fills. Totals thus grow over several passes, with rows that already exist.
        if (i % 37 == 0)
            m_book->OnExecutions(false);
    }
    m_book->OnExecutions(false);
    // A copy taken before the recount overwrites the totals.
    const INDEX_ARB_TOTALS incremental = m_book->Totals().Get();
    m_book->RecalcTotals(false, true);
    const INDEX_ARB_TOTALS recomputed = m_book->Totals().Get();
    // Shares are whole numbers and must match exactly; the dollar sums get a tolerance, as adding
    // in another order rounds differently.
    EXPECT_EQ(incremental.nDoneShares, recomputed.nDoneShares);
    EXPECT_NEAR(incremental.dDoneDollars, recomputed.dDoneDollars, 1e-3);
    EXPECT_NEAR(incremental.dFillCost, recomputed.dFillCost, 1e-3);
    EXPECT_NEAR(incremental.dIndexDollars, recomputed.dIndexDollars, 1e-3);
    EXPECT_NEAR(incremental.dBenchmark, recomputed.dBenchmark, 1e-2);
    EXPECT_NEAR(incremental.dIndexFillCost, recomputed.dIndexFillCost, 1e-3);
    EXPECT_NEAR(incremental.dSlippage, recomputed.dSlippage, 1e-3);
    EXPECT_NEAR(incremental.dIndexSlippage, recomputed.dIndexSlippage, 1e-3);
    // Keeps the comparison from passing with nothing counted on either side.
    EXPECT_GT(incremental.dBenchmark, 0.0);
}

TEST_F(IndexArbBookTest, SlippageAndPercentToGoComeFromTheRecordedPrices)
{
    AddBasket("ABC", 2.0, "SPX", {{"IBM", 10}});
    Record("IBM", kWave, 10.10f, 10.05f, 10.07f, 400);
    // The last argument is the wave's number of baskets. It divides the dollars per basket and
    // ends up in the quantity history, both checked below.
    m_book->AddWaveEntry(true, "ABC", kWave, 2, 4);
    m_book->QueueExecution(Fill(1, "ABC", kWave, "IBM", 2, 100, 10.00f));
    // A wave for which no prices were recorded, to show that its slippage stays zero.
    m_book->QueueExecution(Fill(2, "ABC", "UNSENT", "IBM", 3, 100, 10.00f));
    m_book->OnExecutions(false);
    std::lock_guard hold(m_done);
    CIndexArbListItem* row = m_book->Done().FindItem("ABC!IBM!SELL");
    ASSERT_NE(row, nullptr);
    // A sale is measured against the recorded bid: (10.05 - 10.00) x 100 = 5.
    EXPECT_NEAR(row->m_fSlippage, 5.0f, 1e-3);
    // 100 of the 400 recorded shares are filled, which leaves 300 / 400.
    EXPECT_NEAR(row->m_fPctRemaining, 0.75f, 1e-6);
    EXPECT_EQ(m_book->Done().FindItem("ABC!IBM!SHORT")->m_fSlippage, 0.0f) << "nothing recorded";
    std::lock_guard waves(m_wave);
    CWaveViewListItem* wave = m_book->Waves().FindItem(WaveKey("ABC", kWave));
    EXPECT_NEAR(wave->m_dSlippage, 5.0, 1e-3);
    // The wave sold 100 x 10.00 = 1000 dollars over 4 baskets.
    EXPECT_NEAR(wave->m_dDollarsPerBasket, 250.0, 1e-9);
    EXPECT_EQ(m_qty->GetQty(kWave), 4) << "the wave's baskets are recorded for a restart";
}

TEST_F(IndexArbBookTest, FairValueOfABasketExpiringTodayIsItsSumOverTheRatio)
{
    // NOQ never gets a quote, so its 5 shares add nothing to the sums below.
    AddBasket("ABC", 2.0, "SPX", {{"IBM", 10}, {"MSFT", 20}, {"NOQ", 5}});
    m_host.quotes["IBM"] = {10, 11, 10.5f, 0, 0};
    m_host.quotes["MSFT"] = {20, 21, 20.5f, 0, 0};
    INDEX_ARB_SETTINGS settings;
    // A carry rate is set although the basket expires on the start day, to show that no carry is
    // added then.
    settings.carrySell = settings.carryBuy = "3.6";
    m_book->SetSettings(settings);
    // 0 asks for the bid side, (100 + 400) / 2 = 250; 1 asks for the ask side, (110 + 420) / 2 =
    // 265.
    EXPECT_DOUBLE_EQ(m_book->ComputeIndexFairValue("ABC", 0), (10 * 10 + 20 * 20) / 2.0);
    EXPECT_DOUBLE_EQ(m_book->ComputeIndexFairValue("ABC", 1), (10 * 11 + 20 * 21) / 2.0);
    EXPECT_EQ(m_book->ComputeIndexFairValue("NONE", 1), 0.0);
    AddBasket("LATER", 1.0, "NDX", {{"IBM", 10}}, BASKET_TIME::Date(2024, 4, 25));   // 100 days and 13.5 hours on
    // 10 x 10 over a ratio of 1 is 100, and 3.6 percent for 100 days of a 360-day year adds 1
    // percent. The odd hours don't count: the tolerance would show them.
    EXPECT_NEAR(m_book->ComputeIndexFairValue("LATER", 0), 100 * 1.01, 1e-9);
}

TEST_F(IndexArbBookTest, ThePricingModelShowsTheTradersPriceDecimals)
{
    AddBasket("ABC", 2.0, "SPX", {{"IBM", 10}, {"MSFT", 20}});
    m_host.quotes["IBM"] = {10, 11, 10.5f, 0, 0};
    m_host.quotes["MSFT"] = {20, 21, 20.5f, 0, 0};
    struct Case {
        int decimals;
        // From the legs: bid (100 + 400) / 2, ask (110 + 420) / 2, last (105 + 410) / 2.
        const char *bid, *ask, *last;
    } cases[] = {{2, "250.00", "265.00", "257.50"}, {4, "250.0000", "265.0000", "257.5000"}, {1, "250.0", "265.0", "257.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        INDEX_ARB_SETTINGS settings;
        settings.priceDecimals = c.decimals;
        m_book->SetSettings(settings);
        m_book->UpdatePricingModel("ABC");
        // The pricing model writes bid, ask and last into these three boxes, whatever their names
        // say.
        EXPECT_EQ(m_host.Box(kBoxSelExecuted), c.bid);
        EXPECT_EQ(m_host.Box(kBoxSelSlippage), c.ask);
        EXPECT_EQ(m_host.Box(kBoxSelCash), c.last);
    }
}

TEST_F(IndexArbBookTest, TheIndexPositionImpliesComponentPositions)
{
    AddBasket("ABC", 2.0, "SPX", {{"IBM", 10}, {"MSFT", 20}});
    m_book->AddBasketItems("ABC");
    m_book->AddNetExposureItem(std::make_unique<CNetExposureListItem>("ABC", "SPX"));
    {
        std::lock_guard hold(m_net);
        // The constructor takes only basket and symbol, so the mark that makes this leg the index
        // row is set by hand.
        m_book->Net().FindItem("ABC!SPX")->m_bIndexRow = 1;
    }
    // One item for each of the two legs, plus the index row.
    EXPECT_EQ(m_book->Net().Count(), 3u);
    m_book->AddBasketItems("ABC");
    EXPECT_EQ(m_book->Net().Count(), 3u) << "no second item for a leg";
    m_book->UpdateNetPositions();
    {
        std::lock_guard hold(m_net);
        // Nothing implied yet, as the index row has no position.
        EXPECT_EQ(m_book->Net().FindItem("ABC!IBM")->m_nIndexPosition, 0);
    }
    m_book->QueueExecution(Fill(1, "ABC", kWave, "SPX", 2, 3, 100.0f));
    m_book->QueueExecution(Fill(2, "ABC", kWave, "IBM", 1, 25, 10.0f));
    m_book->OnExecutions(false);
    std::lock_guard hold(m_net);
    EXPECT_EQ(m_book->Net().FindItem("ABC!SPX")->m_nStockPosition, -3);
    CNetExposureListItem* ibm = m_book->Net().FindItem("ABC!IBM");
    // -3 index units x 10 shares per basket; the ratio of 2 doesn't enter.
    EXPECT_EQ(ibm->m_nIndexPosition, -30);
    // The implied -30 and the 25 shares bought.
    EXPECT_EQ(ibm->m_nNetExposure, -5);
}

}  // namespace
}  // namespace indexarbtest
