// The basket model: symbols and share totals, DRM conversion, the wave value records and the wave sets.

#include <gtest/gtest.h>

#include <thread>

#include "marketdata/CBasket.h"
#include "marketdata/CBasketWaveSetMap.h"
#include "protocol/OrderRecords.h"
#include "tests/marketdata/FakeCombo.h"

namespace {

// A fill as AddExecution takes it: shares is what this fill traded, left is what the order still
// has open. A left of 0 stands for a completed order, which the wave value test treats differently
// from a partial one.
CMsgExecution Fill(const char* symbol, const char* wave, int32_t shares, int32_t left, float price)
{
    CMsgExecution e;
    e.SetSymbol(symbol);
    SetField(e.waveId, wave);
    e.quantity = shares;
    e.left = left;
    e.price = price;
    return e;
}

}  // namespace

TEST(BasketModel, NewBasketsSymbolsAndTotals)
{
    CBasket basket;
    EXPECT_DOUBLE_EQ(basket.m_dRatio, 1.0);
    EXPECT_DOUBLE_EQ(basket.m_dCarrySell, 1.0);
    EXPECT_DOUBLE_EQ(basket.m_dCarryBuy, 1.0);
    EXPECT_DOUBLE_EQ(basket.m_dCarryMean, 1.0);
    EXPECT_EQ(basket.m_dtExpiration, GetBasketStartTime());
    EXPECT_EQ(basket.m_nPriceBasis, 13);
    EXPECT_EQ(basket.GetSharesPerBasket(), 0);

    basket.AddSymbol("IBM", 150);
    EXPECT_DOUBLE_EQ(basket.GetShares("IBM")->dQuantity, 150);
    EXPECT_DOUBLE_EQ(basket.GetShares("IBM")->dDRMShares, 0);
    EXPECT_EQ(basket.GetSharesPerBasket(), 150);
    basket.AddSymbol("X", 10.7);
    // 150 + 10 = 160: the fraction of 10.7 does not reach the share total, which is a whole
    // number.
    EXPECT_EQ(basket.GetSharesPerBasket(), 160) << "each addition truncated";
    // The lookups are compared as pointers, so both spellings must lead to the same record and not
    // just to equal values.
    EXPECT_EQ(basket.GetShares("ibm"), basket.GetShares("IBM"));
    EXPECT_EQ(basket.GetShares("MSFT"), nullptr);

    CBasket drm;
    // The DRM fields are in place before the symbol is added. The quantity then comes out as 100 *
    // 1000 / 4 = 25000, and the 100 that was given stays in dDRMShares.
    drm.m_bDRM = 1;
    drm.m_fDRMBase = 1000;
    drm.m_nABPMV = 4;
    drm.AddSymbol("X", 100);
    EXPECT_DOUBLE_EQ(drm.GetShares("X")->dQuantity, 25000.0);
    EXPECT_DOUBLE_EQ(drm.GetShares("X")->dDRMShares, 100.0);
}

TEST(BasketModel, WaveValueFollowsTheFills)
{
    CBasket basket;
    basket.AddSymbol("IBM", 100);
    basket.AddSymbol("MSFT", 200);
    basket.GetEffectivePrice("W1");
    EXPECT_EQ(basket.m_strLastPriceKey, "W1");
    basket.GetEffectivePrice("W2");
    // This pointer is used to the end of the test, so the record must keep its address through
    // later lookups, fills and the reset.
    CBasketEffectivePrice* first = basket.FindEffectivePrice("W1");
    basket.GetEffectivePrice("W1");
    EXPECT_EQ(basket.FindEffectivePrice("W1"), first) << "an existing record stays";
    EXPECT_EQ(basket.m_strLastPriceKey, "W2");

    // Side 1, price basis 0, 2 baskets: the target is 2 * (100 + 200) = 600 shares, and the basis
    // is also stored on the basket itself.
    basket.InitEffectivePrice("W1", 1, 0, 2, 0.0);
    basket.AdjustEffectivePrice("W1", 10000);
    basket.SaveEffectivePriceBase("W1");
    double value = 0;
    int side = 0, executed = 0, target = 0, quantity = 0;
    ASSERT_TRUE(basket.GetEffectivePriceInfo("W1", value, side, executed, target, quantity));
    EXPECT_EQ(target, 600);
    EXPECT_EQ(quantity, 2);
    EXPECT_EQ(basket.m_nPriceBasis, 0);

    // The open shares are valued at the fill too: (100 + 200) * 0.25 = 75. The second fill is
    // worth 200 * 0.50 = 100, less the 200 * 0.25 = 50 already counted for those shares, so it
    // adds 50. The sum of 125 equals 100 * 0.25 + 200 * 0.50 and lifts the value to 10125.
    EXPECT_DOUBLE_EQ(basket.AddExecution(Fill("IBM", "W1", 100, 200, 10.25f), 10.00), 75.0);
    double last = 0;
    ASSERT_TRUE(first->GetLastFill("IBM", last));
    EXPECT_DOUBLE_EQ(last, 10.25);
    EXPECT_DOUBLE_EQ(basket.AddExecution(Fill("IBM", "W1", 200, 0, 10.50f), 10.00), 50.0);
    ASSERT_TRUE(first->GetLastFill("IBM", last));
    EXPECT_DOUBLE_EQ(last, 10.25) << "a completed order leaves the last fill alone";
    ASSERT_TRUE(basket.GetEffectivePriceInfo("W1", value, side, executed, target, quantity));
    EXPECT_DOUBLE_EQ(value, 10125.0);
    EXPECT_EQ(executed, 300);
    EXPECT_EQ(side, 1);

    EXPECT_DOUBLE_EQ(basket.AddExecution(Fill("IBM", "NOPE", 100, 0, 11.0f), 10.0), 0.0);
    EXPECT_FALSE(basket.GetEffectivePriceInfo("NOPE", value, side, executed, target, quantity));

    // The reset goes back to the value saved by SaveEffectivePriceBase and drops the executed
    // shares and last fills, but the record stays.
    basket.ResetEffectivePrices();
    ASSERT_TRUE(basket.GetEffectivePriceInfo("W1", value, side, executed, target, quantity));
    EXPECT_DOUBLE_EQ(value, 10000.0);
    EXPECT_EQ(executed, 0);
    EXPECT_FALSE(first->GetLastFill("IBM", last));
}

TEST(BasketModel, WaveSetsFillCombosWithoutClearingThem)
{
    FakeCombo combo;
    // The returned count leaves out the blank entry, which is added even when the basket has no
    // waves.
    EXPECT_EQ(FillBasketWaveCombo(combo, "NOWAVES"), 0);
    EXPECT_EQ(combo.Texts(), (std::vector<std::string>{""}));

    AddBasketWave("SPXB", "B1");
    AddBasketWave("SPXB", "B2");
    AddBasketWave("SPXB", "B1");
    AddBasketWave("OTHER", "O1");
    combo.ResetContent();
    combo.AddString("kept");
    EXPECT_EQ(FillBasketWaveCombo(combo, "SPXB"), 2);
    EXPECT_EQ(combo.Texts(), (std::vector<std::string>{"", "kept", "B1", "B2"}));
}

TEST(BasketModel, WaveRecordsTakeFillsFromSeveralThreads)
{
    CBasket basket;
    basket.AddSymbol("IBM", 10);
    basket.GetEffectivePrice("W");
    basket.InitEffectivePrice("W", 1, 2, 1000, 0.0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&basket, t] {
            for (int i = 0; i < 500; ++i) {
                basket.AddExecution(Fill("IBM", "W", 1, 1, 10.0f + t), 10.0);
                AddBasketWave("THREADS", "W" + std::to_string(t));
                basket.GetEffectivePrice("K" + std::to_string(t) + "_" + std::to_string(i % 7));
            }
        });
    for (std::thread& t : threads)
        t.join();
    double value = 0;
    int side = 0, executed = 0, target = 0, quantity = 0;
    ASSERT_TRUE(basket.GetEffectivePriceInfo("W", value, side, executed, target, quantity));
    // 4 threads of 500 one-share fills: an update lost between threads would leave the count under
    // 2000.
    EXPECT_EQ(executed, 2000);
    EXPECT_EQ(g_basketWaveSets.GetWaves("THREADS").size(), 4u);
}
