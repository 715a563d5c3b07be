/*
 * Replaces the accounting's surroundings with parts a test can set by hand and read back. A test
 * adds baskets, quotes and session fills, then drives the book through its own calls; whatever the
 * book sends out lands in the containers of the fake host. SetUp builds from the bottom up,
 * folder, histories, host pointers and then the book, and TearDown goes the other way, because the
 * host hands out raw pointers to objects the fixture owns. The four locks belong to the fixture
 * too, so a test can hold one while it reads the rows.
 */
#pragma once
// The index arbitrage accounting over a fake window: a basket store with baskets made in memory, the
// two histories in a temporary program folder, quotes by hand, and every box text, log line, status
// line and sent order kept for the test to read.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "marketdata/CBasketMan.h"
#include "marketdata/CBasketQtyHistory.h"
#include "marketdata/COrderSlippagePriceHistory.h"
#include "platform/core/Paths.h"
#include "protocol/OrderRecords.h"
#include "tests/marketdata/BasketFixture.h"
#include "windows/indexarb/model/CIndexArbBook.h"

namespace indexarbtest {

// The mutex guards the containers within each call. The three pointers are read without it, as
// SetUp sets them before the book exists.
class FakeArbHost : public IIndexArbHost {
public:
    // Not recursive, so a test that holds it must not call Box() or any of the locking overrides.
    std::mutex lock;
    std::map<std::string, INDEX_ARB_QUOTE> quotes;
    // The last text written per box; earlier texts are overwritten.
    std::map<unsigned, std::string> boxes;
    std::vector<std::string> log, status;
    std::vector<CMsgOrder> sent;
    std::vector<CMsgExecution> executions;   // the session's
    std::set<unsigned> checked;
    CBasketMan* store = nullptr;
    CBasketQtyHistory* qty = nullptr;
    COrderSlippagePriceHistory* slippage = nullptr;

    bool GetQuote(const std::string& symbol, INDEX_ARB_QUOTE& out) override
    {
        std::lock_guard hold(lock);
        auto it = quotes.find(symbol);
        // An unknown symbol leaves the caller's quote untouched. Tests leave a symbol out of the
        // map to get a leg without a quote.
        if (it == quotes.end())
            return false;
        out = it->second;
        return true;
    }
    CBasketMan* GetBasketStore() override { return store; }
    CBasketQtyHistory* GetQtyHistory() override { return qty; }
    COrderSlippagePriceHistory* GetSlippageHistory() override { return slippage; }
    std::vector<CMsgExecution> CopyExecutions() override
    {
        std::lock_guard hold(lock);
        // The copy is made under the lock, so the caller can walk the fills without holding it.
        return executions;
    }
    void SendOrder(std::unique_ptr<CMsgOrder> order) override
    {
        std::lock_guard hold(lock);
        // The order is stored by value, since the original is freed with its pointer when this
        // returns.
        sent.push_back(*order);
    }
    void WriteLog(const std::string& text) override
    {
        std::lock_guard hold(lock);
        log.push_back(text);
    }
    void AddStatusText(const std::string& text) override
    {
        std::lock_guard hold(lock);
        status.push_back(text);
    }
    void SetBoxText(unsigned id, const std::string& text) override
    {
        std::lock_guard hold(lock);
        boxes[id] = text;
    }
    bool IsButtonChecked(unsigned id) override
    {
        std::lock_guard hold(lock);
        return checked.count(id) != 0;
    }
    std::vector<const CIndexArbListItem*> GetSelectedDoneItems() override { return {}; }
    std::string Box(unsigned id)
    {
        std::lock_guard hold(lock);
        // A box that was never written reads as an empty string, because the lookup creates the
        // entry.
        return boxes[id];
    }
};

inline CMsgExecution Fill(int32_t id, const std::string& basket, const std::string& wave, const std::string& symbol,
                          int side, int32_t shares, float price)
{
    CMsgExecution e;
    e.SetSymbol(symbol);
    SetField(e.basketId, basket);
    SetField(e.waveId, wave);
    e.executionId = id;
    // The server ID follows from the execution ID, so fills with different IDs differ in both.
    e.serverId = 5000 + id;
    e.side = side;
    e.quantity = shares;
    e.price = price;
    // Signed by side: a fill of 3 with side 2 carries -3.
    e.positionSize = side == 1 ? shares : -shares;
    return e;
}

inline CMsgOrder Order(int32_t clientId, int32_t smId, const std::string& basket, const std::string& wave,
                       const std::string& symbol, int side, int32_t shares, int32_t executed, int32_t status)
{
    CMsgOrder o;
    o.SetSymbol(symbol);
    SetField(o.basketId, basket);
    SetField(o.waveId, wave);
    o.clientOrderId = clientId;
    o.serverId = smId;
    o.side = side;
    o.quantity = shares;
    o.executed = executed;
    o.status = status;
    // A fixed price; the replacement test relies on it when it looks for "at 10.0000" in the log.
    o.price = 10;
    return o;
}

class IndexArbBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process ID, suite and test name keep tests that run side by side out of each other's
        // folder.
        m_folder = std::filesystem::temp_directory_path() /
                   ("indexarb_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_basketHost.folder = m_folder.string();
        // Has to come before the slippage history is built, which is given no path of its own,
        // unlike the quantity history.
        SetProgramFolder(m_folder.string() + "/");
        m_qty = std::make_unique<CBasketQtyHistory>((m_folder / CBasketQtyHistory::kFileName).string());
        m_slippage = std::make_unique<COrderSlippagePriceHistory>();
        m_host.store = &m_store;
        m_host.qty = m_qty.get();
        m_host.slippage = m_slippage.get();
        m_book = std::make_unique<CIndexArbBook>(m_host, INDEX_ARB_LOCKS{&m_done, &m_pending, &m_net, &m_wave});
    }
    void TearDown() override
    {
        // The book goes first, while the histories its host points to are still alive.
        m_book.reset();
        m_slippage.reset();
        m_qty.reset();
        // With an error code the removal reports failure instead of throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    // A basket of the given legs (symbol, shares per basket) with ratio and index symbol, expiring on the
    // start day unless told otherwise.
    void AddBasket(const std::string& name, double ratio, const std::string& index,
                   const std::vector<std::pair<std::string, double>>& legs,
                   BASKET_TIME expiration = GetBasketStartTime().DateOnly())
    {
        auto basket = std::make_unique<CBasket>();
        basket->m_strName = name;
        basket->m_dRatio = ratio;
        basket->m_strIndex = index;
        basket->m_dtExpiration = expiration;
        for (const auto& [symbol, shares] : legs)
            basket->AddSymbol(symbol, shares);
        // The store takes ownership; the basket must be complete by now, as the local pointer is
        // empty afterwards.
        m_store.AddBasket(std::move(basket));
    }
    void Record(const std::string& symbol, const std::string& wave, float ask, float bid, float last, int32_t shares)
    {
        std::unique_ptr<PRICE_HISTORY_BATCH> batch;
        m_slippage->AddEntry(symbol, wave, ask, bid, last, shares, batch);
        m_slippage->SaveAsync(std::move(batch));
        // Waits for the background write, so no save is still running when the test goes on or the
        // folder is removed.
        m_slippage->WaitForSaves();
    }

    std::filesystem::path m_folder;
    FakeBasketHost m_basketHost;
    // Declared after the basket host it is constructed with; members are built in declaration
    // order.
    CBasketMan m_store{m_basketHost};
    std::unique_ptr<CBasketQtyHistory> m_qty;
    std::unique_ptr<COrderSlippagePriceHistory> m_slippage;
    FakeArbHost m_host;
    CCriticalSection m_done, m_pending, m_net, m_wave;
    std::unique_ptr<CIndexArbBook> m_book;
};

}  // namespace indexarbtest
