// The accounting under two threads, as the window runs it: the network side adds orders, cancels and
// queued fills while the interface side drains, rebuilds, changes filters and recomputes. Run under tsan.

#include "tests/windows/indexarb/model/IndexArbBookFixture.h"

#include <atomic>
#include <thread>

#include "windows/indexarb/model/IndexArbKeys.h"

namespace indexarbtest {
namespace {

TEST_F(IndexArbBookTest, NetworkFeederAndInterfaceRebuildsAgreeOnTheFills)
{
    AddBasket("ABC", 2.0, "SPX", {{"IBM", 10}, {"MSFT", 20}});
    m_book->AddBasketItems("ABC");
    m_host.quotes["IBM"] = {9.9f, 10.1f, 10.0f, 100, 100};
    constexpr int kFills = 2000;
    std::atomic<bool> done{false};
    std::thread network([&] {
        for (int i = 1; i <= kFills; ++i) {
            const CMsgOrder order = Order(i, 7000 + i, "ABC", "W1", i % 2 ? "IBM" : "MSFT", 1 + i % 2, 10, 0, 1);
            m_book->OnOrder(order);
            CMsgExecution fill = Fill(i, "ABC", "W1", i % 2 ? "IBM" : "MSFT", 1 + i % 2, 10, 10.0f);
            {
                std::lock_guard hold(m_host.lock);
                m_host.executions.push_back(fill);   // the session keeps it, then queues it
            }
            m_book->QueueExecution(fill);
            CMsgCancel cancel;
            cancel.serverId = 7000 + i;
            cancel.status = 3;
            m_book->OnCancelResponse(cancel);
            m_book->UpdateSelectionSummary();
        }
        done = true;
    });
    int round = 0;
    while (!done) {
        ++round;
        m_book->OnExecutions(round % 7 == 0);
        if (round % 3 == 0) {
            m_book->Pending().SetFilter("Basket_ID", round % 2 ? "ABC" : "XYZ");
            m_book->Pending().RebuildRows(false);
            m_book->Done().RemoveFilter("Order_Side");
            m_book->Done().RebuildRows(true);
        }
        m_book->RecalcTotals(true, true);
        m_book->UpdatePositionsFromPrices();
        std::this_thread::yield();
    }
    network.join();
    m_book->OnExecutions(false);
    std::lock_guard hold(m_done);
    int executed = 0;
    m_book->Done().ForEach([&](const std::string&, CIndexArbListItem& row) { executed += row.m_nExecuted; });
    EXPECT_EQ(executed, kFills * 10) << "every fill counted once";
    EXPECT_EQ(m_book->Pending().Count(), 0u);
}

}  // namespace
}  // namespace indexarbtest
