// The index arbitrage lists against a bare quick list, each in the same run: 2,000 working orders added
// from a network thread while the interface thread paints (the bare list keeps rows ordered by an integer
// key), the executed-legs list rebuilt from 2,000 legs (the bare list: the same number of sorted inserts),
// and one repaint tick of the visible rows of the working list (the bare list draws the same texts).
// Reported as times and the ratio of the two.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/CQuickList.h"
#include "platform/core/CCriticalSection.h"
#include "platform/ui/UiThread.h"
#include "windows/indexarb/CIndexArbOpenList.h"
#include "windows/indexarb/CIndexArbPendingList.h"
#include "windows/indexarb/model/CPendingItemStore.h"

namespace {

// Three benchmarks each put an index arbitrage list and a BareList in parents of the same size and
// do matching work on both. Shown builds the windows, WorkingOrder makes the rows, and FromNetwork
// runs a fill on a second thread while the calling thread repaints. A store is built on its list's
// own lock and attached before rows are added; it is detached at the end because it is destroyed
// before the list. Times are taken by hand around the measured calls, so set-up between them stays
// out of the counters.
constexpr int kRows = 2000;
constexpr UINT kListId = 100;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The baseline: rows ordered by an integer key; a row's data is its id and, for painting, its texts.
struct BareRow {
    int id;
    // Stays empty in the two benchmarks that only add rows; the repaint benchmark fills it.
    std::vector<std::string> texts;
};

class BareList : public CQuickList {
public:
    BareList()
    {
        m_nColumns = 13;
        m_pColWidths = new int[13];
        for (int i = 0; i < 13; ++i)
            m_pColWidths[i] = 55;
    }
    // Rows have to be deleted here: once this destructor has finished, a virtual call no longer
    // reaches this class's DeleteItemData.
    ~BareList() override { DeleteAllItems(); }
    void RecalcColumnWidths(int) override {}
    void DrawItem(CDC* dc, CQuickItem* item, RECT* r) override
    {
        const auto* row = static_cast<const BareRow*>(item->m_pData);
        dc->FillSolidRect(r, item->m_crBack);
        dc->SelectObject(&m_Font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(item->m_crText);
        int x = r->left;
        for (const std::string& text : row->texts) {
            // Texts advance by the same 55 pixels that the constructor gives each column.
            dc->TextOut(x + 1, r->top, text);
            x += 55;
        }
    }
    // The cast back to BareRow is needed for its destructor to run and free the texts.
    void DeleteItemData(void* data) override { delete static_cast<BareRow*>(data); }
    // In mode 1 b points to a plain int key, otherwise to another row, so the mode must fit what
    // the caller passes. Larger ids go first: 5 against 3 gives 3 - 5 = -2. Ids here stay within
    // 2,000, so the subtraction cannot overflow.
    int CompareItems(void* a, void* b, int mode) override
    {
        const int x = static_cast<BareRow*>(a)->id;
        const int y = mode == 1 ? *static_cast<int*>(b) : static_cast<BareRow*>(b)->id;
        return y - x;
    }
    void Add(int id, std::vector<std::string> texts = {})
    {
        auto* item = new CQuickItem;
        item->m_pData = new BareRow{id, std::move(texts)};
        item->m_nHeight = 15;
        AddItem(item, TRUE, FALSE);
    }
};

// A shown parent with a place for one list.
template <class List>
struct Shown {
    // Members are destroyed in reverse order, so the list goes before the placeholder and the
    // parent it was set up with.
    CWnd parent;
    std::unique_ptr<CWnd> placeholder = std::make_unique<CWnd>();
    List list;
    Shown()
    {
        EnsureUiApplication();
        parent.CreateEx(0, "bench", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 900, 820}, nullptr, 0);
        placeholder->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 880, 800}, &parent, kListId);
        // Uses the id the placeholder was created with, so the placeholder has to exist by now.
        list.Init(kListId, &parent, TRUE, TRUE, 0);
        list.m_bFixedHeight = TRUE;
        list.SetBkColor(0);
        list.Redraw();
    }
};

std::unique_ptr<CIndexArbListItem> WorkingOrder(int i)
{
    // Fields cycle with i while ids and times keep rising. Order 500 gets side 1, symbol S0 and,
    // as 500 % 97 is 15, a price of 10.15.
    auto r = std::make_unique<CIndexArbListItem>();
    r->m_nClientOrderId = i;
    r->m_nOrderId = 100000 + i;
    r->m_nSide = 1 + i % 4;
    r->m_strSymbol = "S" + std::to_string(i % 500);
    r->m_fOrderPrice = 10.0f + static_cast<float>(i % 97) / 100.0f;
    r->m_nShares = 100;
    r->m_nRemaining = 100;
    r->m_nOrderType = 2;
    r->m_nTime = 1700000000 + i;
    r->m_strBasketId = "BIG";
    r->m_strWaveId = "103000123B-1";
    return r;
}

// Runs fill() on a network thread while the interface thread ticks the list; returns the seconds.
template <class Fill>
double FromNetwork(CQuickList& list, Fill fill)
{
    std::atomic<bool> done{false};
    const auto start = Clock::now();
    std::thread network([&] {
        fill();
        done = true;
    });
    // Each pass repaints and then pumps messages, so painting competes with the adding thread for
    // the list. The result also includes the pass still running when the fill ends.
    while (!done) {
        list.TickRepaint();
        UiThread::Pump(1);
    }
    // Must come before returning, since the thread uses done and fill by reference.
    network.join();
    return Seconds(start);
}

void BM_IndexArbWorkingOrdersFromNetwork(benchmark::State& state)
{
    Shown<CIndexArbPendingList> arb;
    // Sharing the list's lock puts the store's items and the list's rows under one mutex.
    CPendingItemStore store(arb.list.m_Items.Lock());
    arb.list.AttachStore(store);
    Shown<BareList> bare;
    double arbSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        arbSeconds += FromNetwork(arb.list, [&] {
            for (int i = 1; i <= kRows; ++i) {
                arb.list.AddItem(WorkingOrder(i), 0);
                arb.list.Redraw();
            }
        });
        bareSeconds += FromNetwork(bare.list, [&] {
            for (int i = 1; i <= kRows; ++i) {
                bare.list.Add(i);
                bare.list.Redraw();
            }
        });
        // Emptying both lists makes every iteration start from no rows; the pause keeps that out
        // of the benchmark's own time, while the counters have their own clock.
        state.PauseTiming();
        arb.list.ClearAll();
        bare.list.DeleteAllItems();
        state.ResumeTiming();
    }
    arb.list.Detach();
    const double runs = static_cast<double>(state.iterations());
    state.counters["arb_ms"] = 1000 * arbSeconds / runs;
    state.counters["bare_ms"] = 1000 * bareSeconds / runs;
    state.counters["arb_over_bare"] = bareSeconds > 0 ? arbSeconds / bareSeconds : 0;
}
// Real time is used because much of the work runs on the second thread, which the calling thread's
// CPU time would miss.
BENCHMARK(BM_IndexArbWorkingOrdersFromNetwork)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IndexArbExecutedLegsRebuild(benchmark::State& state)
{
    Shown<CIndexArbOpenList> arb;
    CIndexArbItemStore<CIndexArbListItem> store(arb.list.m_Items.Lock());
    arb.list.AttachStore(store);
    for (int i = 0; i < kRows; ++i) {
        auto leg = WorkingOrder(i);
        leg->m_nShares = 0;
        leg->m_strBasketId = "B" + std::to_string(i % 7);
        arb.list.AddItem(std::move(leg), 0);
    }
    Shown<BareList> bare;
    double arbSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        // The pair leaves no filter behind, so all the legs are candidates again, and it runs
        // before the clock starts.
        arb.list.SetFilter("Basket_ID", "none");
        arb.list.RemoveFilter("Basket_ID");   // the filters changed: the rebuild runs
        auto start = Clock::now();
        arb.list.RebuildRows();
        arbSeconds += Seconds(start);
        start = Clock::now();
        bare.list.DeleteAllItems();
        // 7919 shares no factor with 2000, so each id from 0 to 1999 comes up once, in scattered
        // order: 0, 1919, 1838 and so on. The inserts therefore land all over the list and not
        // just at one end.
        for (int i = 0; i < kRows; ++i)
            bare.list.Add((i * 7919) % kRows);
        bareSeconds += Seconds(start);
    }
    benchmark::DoNotOptimize(arb.list.GetItemCount() + bare.list.GetItemCount());
    arb.list.Detach();
    const double runs = static_cast<double>(state.iterations());
    state.counters["arb_ms"] = 1000 * arbSeconds / runs;
    state.counters["bare_ms"] = 1000 * bareSeconds / runs;
    state.counters["arb_over_bare"] = bareSeconds > 0 ? arbSeconds / bareSeconds : 0;
}
BENCHMARK(BM_IndexArbExecutedLegsRebuild)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_IndexArbRepaintTick(benchmark::State& state)
{
    Shown<CIndexArbPendingList> arb;
    CPendingItemStore store(arb.list.m_Items.Lock());
    arb.list.AttachStore(store);
    Shown<BareList> bare;
    for (int i = 1; i <= kRows; ++i) {
        // Must come before the bare row is added, because row 0 is then the order just made and
        // its texts are what the bare row copies.
        arb.list.AddItem(WorkingOrder(i), 0);
        bare.list.Add(i, arb.list.GetRowTexts(0));   // the newest order goes first
    }
    // Both lists are scrolled to the middle, so the item invalidated below is the first visible
    // one.
    arb.list.m_nTopIndex = kRows / 2;
    bare.list.m_nTopIndex = kRows / 2;
    double arbSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        // Done before the clock starts, and repeated in each iteration so that the tick has
        // something to repaint.
        arb.list.InvalidateItem(arb.list.GetItem(kRows / 2));
        auto start = Clock::now();
        arb.list.TickRepaint();
        arbSeconds += Seconds(start);
        bare.list.InvalidateItem(bare.list.GetItem(kRows / 2));
        start = Clock::now();
        bare.list.TickRepaint();
        bareSeconds += Seconds(start);
    }
    arb.list.Detach();
    const double runs = static_cast<double>(state.iterations());
    state.counters["arb_us"] = 1e6 * arbSeconds / runs;
    state.counters["bare_us"] = 1e6 * bareSeconds / runs;
    state.counters["arb_over_bare"] = bareSeconds > 0 ? arbSeconds / bareSeconds : 0;
}
BENCHMARK(BM_IndexArbRepaintTick)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
