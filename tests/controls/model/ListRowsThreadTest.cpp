// The row model under concurrent use: a network-like thread adds, changes and deletes rows while
// another thread walks them as a paint does. Meant for ThreadSanitizer (no Qt in this program).

#include "controls/model/CListRows.h"
#include "controls/model/CRepaintGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

struct Quote {
    int id;
    int bid;
    int ask;  // always bid + 1: a paint must never see one changed without the other
};

class QuoteRows : public CListRowHooks {
public:
    int CompareRows(void* a, void* b, int mode) override
    {
        const Quote* x = static_cast<Quote*>(a);
        if (mode == 1)
            return x->id == *static_cast<int*>(b) ? 0 : 1;
        return x->id - static_cast<Quote*>(b)->id;
    }
    void DeleteRowData(void* data) override { delete static_cast<Quote*>(data); }
};

TEST(ListRowsThreads, WriterAndPainterNeverSeeAHalfChangedRow)
{
    QuoteRows hooks;
    CListRows rows(hooks);
    CRepaintGate gate;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};

    std::thread writer([&] {
        for (int n = 0; n < 4000; ++n) {
            auto* item = new CListItem;
            item->m_pData = new Quote{n % 50, n, n + 1};
            if (rows.Add(item, {true, true, false, 40, DropEnd::Tail}) < 0) {
                hooks.DeleteRowData(item->m_pData);
                delete item;
            }
            {
                // A change of row data made in several steps, held under the list lock.
                std::lock_guard hold(rows.Lock());
                if (CListItem* first = rows.At(0)) {
                    auto* q = static_cast<Quote*>(first->m_pData);
                    q->bid += 2;
                    q->ask = q->bid + 1;
                    first->m_bDirty = 1;
                }
            }
            int key = (n * 7) % 50;
            rows.DeleteByKey(&key, true);
            gate.Request(false);
        }
        done = true;
    });

    int paints = 0;
    while (!done || gate.Pending()) {
        if (!gate.Tick() && !done)
            std::this_thread::yield();
        std::lock_guard hold(rows.Lock());
        for (CListItem* item : rows.Items()) {
            const auto* q = static_cast<const Quote*>(item->m_pData);
            if (q->ask != q->bid + 1)
                ++torn;
            item->m_bDirty = 0;
        }
        EXPECT_LE(rows.Count(), 40);
        ++paints;
    }
    writer.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(gate.Requests(), 4000u);
    EXPECT_LE(gate.TimedRepaints(), gate.Requests());
    EXPECT_GT(paints, 0);
    rows.DeleteAll();
}

TEST(ListRowsThreads, RepaintGatePaintsOnceAtFirstThenOnTicks)
{
    CRepaintGate gate;
    EXPECT_FALSE(gate.Request(false));  // a worker thread never paints
    EXPECT_TRUE(gate.Pending());
    EXPECT_TRUE(gate.Tick());
    CRepaintGate ui;
    EXPECT_TRUE(ui.Request(true));   // the first request paints at once
    EXPECT_FALSE(ui.Request(true));  // later ones wait for the tick
    EXPECT_FALSE(ui.Request(true));
    EXPECT_TRUE(ui.Tick());
    EXPECT_FALSE(ui.Tick());          // nothing new: no repaint
    EXPECT_EQ(ui.TimedRepaints(), 1u);
    EXPECT_EQ(ui.Requests(), 3u);
}

}  // namespace
