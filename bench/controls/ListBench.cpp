// Quick list figures: rows added per second from a network thread while the list is shown and
// repainted on its timer, the paint of a full visible page of 40 rows out of 10,000, and how many
// update requests one repaint tick absorbs.

#include "controls/CQuickList.h"
#include "platform/ui/UiThread.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

// The data behind one row, held through the item's m_pData and freed by DeleteItemData.
struct Quote {
    int id;
    float bid;
    float ask;
};

// A minimal three-column list whose drawing is plain text, so the figures mostly reflect the
// list's own work.
class QuoteList : public CQuickList {
public:
    QuoteList()
    {
        m_nColumns = 3;
        m_pColWidths = new int[3]{60, 60, 60};
    }
    // Emptied here because a base destructor's virtual calls no longer reach this class's
    // DeleteItemData, which knows the type of the data.
    ~QuoteList() override { DeleteAllItems(); }
    // Left empty so the columns stay at the 60 pixels set in the constructor.
    void RecalcColumnWidths(int) override {}
    void DrawItem(CDC* dc, CQuickItem* item, RECT* r) override
    {
        const auto* q = static_cast<const Quote*>(item->m_pData);
        dc->FillSolidRect(r, item->m_crBack);
        dc->SetTextColor(item->m_crText);
        dc->SetBkMode(TRANSPARENT);
        dc->SelectObject(&m_Font);
        dc->TextOut(r->left + 2, r->top, std::to_string(q->id));
        dc->TextOut(r->left + 62, r->top, std::to_string(q->bid));
        dc->TextOut(r->left + 122, r->top, std::to_string(q->ask));
    }
    void DeleteItemData(void* data) override { delete static_cast<Quote*>(data); }
    // In mode 1 `b` points at a bare id instead of a Quote. The ids used here run from 0 to 9999,
    // so the subtraction cannot overflow.
    int CompareItems(void* a, void* b, int mode) override
    {
        const int x = static_cast<Quote*>(a)->id;
        const int y = mode == 1 ? *static_cast<int*>(b) : static_cast<Quote*>(b)->id;
        return x - y;
    }
    // Makes a row the caller owns until AddItem accepts it. At 20 pixels a row, the 800-pixel
    // placeholder fits 40 rows.
    CQuickItem* Row(int id)
    {
        auto* item = new CQuickItem;
        item->m_pData = new Quote{id, 10.0f + id, 10.01f + id};
        item->m_nHeight = 20;
        return item;
    }
};

// The windows a test list needs. Members are destroyed in reverse order, so the list goes before
// the placeholder and the parent.
struct Shown {
    CWnd parent;
    std::unique_ptr<CWnd> placeholder = std::make_unique<CWnd>();
    QuoteList list;
    Shown(bool sorted, int maxItems)
    {
        EnsureUiApplication();
        parent.CreateEx(0, "bench", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 220, 820}, nullptr, 0);
        placeholder->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 800}, &parent, 100);
        list.Init(100, &parent, TRUE, sorted ? TRUE : FALSE, maxItems);
        list.Redraw();
    }
};

// One thread adds 10,000 rows per iteration while this one paints; the argument chooses an
// unsorted (0) or sorted (1) list.
void BM_RowsAddedFromNetworkThread(benchmark::State& state)
{
    Shown shown(state.range(0) != 0, 10000);
    std::int64_t rows = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread network([&] {
            for (int n = 0; n < 10000; ++n) {
                CQuickList::CQuickItem* item = shown.list.Row(n);
                // A negative result means the list did not take the row, so the data and the item
                // are both freed here.
                if (shown.list.AddItem(item, TRUE, FALSE) < 0) {
                    shown.list.DeleteItemData(item->m_pData);
                    delete item;
                }
                shown.list.Redraw();
            }
            done = true;
        });
        while (!done) {
            shown.list.TickRepaint();  // the interface thread keeps painting meanwhile
            UiThread::Pump(1);
        }
        // Joined before the list is cleared, so no other thread is using it then.
        network.join();
        rows += 10000;
        // Clearing is left out of the time, and each iteration starts from an empty list.
        state.PauseTiming();
        shown.list.DeleteAllItems();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
// Real time is used because the adding happens on another thread, which this thread's CPU time
// would miss.
BENCHMARK(BM_RowsAddedFromNetworkThread)->Arg(0)->Arg(1)->ArgNames({"sorted"})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintFortyVisibleRowsOfTenThousand(benchmark::State& state)
{
    Shown shown(false, 0);
    for (int n = 0; n < 10000; ++n)
        shown.list.AddItem(shown.list.Row(n), FALSE, FALSE);
    // Puts rows 5000 to 5039 on the page, far from either end of the list.
    shown.list.m_nTopIndex = 5000;
    for (auto _ : state) {
        shown.list.InvalidateItem(shown.list.GetItem(5000));  // marks the list for the tick
        shown.list.TickRepaint();                              // paints the 40 visible rows
    }
}
BENCHMARK(BM_PaintFortyVisibleRowsOfTenThousand)->Unit(benchmark::kMicrosecond);

void BM_UpdatesCoalescedPerTick(benchmark::State& state)
{
    Shown shown(false, 0);
    for (int n = 0; n < 40; ++n)
        shown.list.AddItem(shown.list.Row(n), FALSE, FALSE);
    // Filling the list may already have moved these counters, so only the differences are
    // reported.
    std::uint64_t requests0 = shown.list.RepaintGate().Requests();
    std::uint64_t repaints0 = shown.list.RepaintGate().TimedRepaints();
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::thread network([&] {
            int n = 0;
            while (!stop) {
                // Held over the lookup, the edit and the Redraw, and released at the end of each
                // pass.
                std::lock_guard hold(shown.list.m_Items.Lock());
                if (auto* item = shown.list.GetItem(n++ % 40)) {
                    static_cast<Quote*>(item->m_pData)->bid += 0.01f;
                    item->m_bDirty = 1;
                }
                shown.list.Redraw();
            }
        });
        // The interface thread runs the 40 ms timer for a second.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
        // The condition ends the wait at 1000 ms; the 1100 ms limit is only a backstop.
        UiThread::PumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, 1100);
        stop = true;
        network.join();
    }
    const double requests = static_cast<double>(shown.list.RepaintGate().Requests() - requests0);
    const double repaints = static_cast<double>(shown.list.RepaintGate().TimedRepaints() - repaints0);
    state.counters["requests"] = requests;
    state.counters["repaints"] = repaints;
    // For example, 50,000 requests over 25 repaints give 2,000 per tick; without a repaint it is
    // 0.
    state.counters["per_tick"] = repaints > 0 ? requests / repaints : 0;
}
// One iteration already lasts a second and gathers thousands of requests or more, so repeating it
// would only lengthen the run.
BENCHMARK(BM_UpdatesCoalescedPerTick)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
