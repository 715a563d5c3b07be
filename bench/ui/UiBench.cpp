// The interface layer's hot paths: a key event turned into a key stroke and routed through a tool
// window's key handling, and messages posted from a network thread to the interface thread.

#include "platform/ui/CDC.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/KeyTranslation.h"
#include "platform/ui/UiThread.h"

#include "platform/core/VirtualKeys.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

void BM_KeyStrokeFromNative(benchmark::State& state)
{
    ModifierSides sides;
    unsigned code = 38;  // 'A'
    for (auto _ : state) {
        KeyStroke k = KeyStrokeFromNative(code, true, false, false, false, true, false, sides);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(BM_KeyStrokeFromNative);

class KeyWindow : public CWnd {
public:
    long long seen = 0;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        seen += static_cast<long long>(msg->wParam);
        return FALSE;
    }
    void OnKeyDown(UINT, UINT, UINT) override {}
};

// A key delivered to a control inside a tool window: key state, the parent chain's
// PreTranslateMessage, then WM_KEYDOWN.
void BM_DeliverKeyStroke(benchmark::State& state)
{
    EnsureUiApplication();
    KeyWindow parent, child;
    parent.CreateEx(0, "tool", WS_OVERLAPPED, RECT{0, 0, 100, 100}, nullptr, 0);
    child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &parent, 1);
    KeyStroke k = MakeKeyStroke(VK_F5);
    k.rightCtrl = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(child.DeliverKeyStroke(k));
    benchmark::DoNotOptimize(parent.seen);
}
BENCHMARK(BM_DeliverKeyStroke);

class Sink : public CWnd {
public:
    std::atomic<long long> received{0};
    const CMessageMap* GetMessageMap() const override
    {
        static const CMessageMap map = CMessageMap(CWnd::GetMessageMap()).On(WM_USER + 1, &Sink::OnValue);
        return &map;
    }
    LRESULT OnValue(WPARAM, LPARAM)
    {
        received.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
};

// Messages posted by a network thread, handled on the interface thread (per message, both ends).
void BM_PostMessageAcrossThreads(benchmark::State& state)
{
    EnsureUiApplication();
    Sink sink;
    sink.CreateEx(0, "sink", WS_OVERLAPPED, RECT{0, 0, 10, 10}, nullptr, 0);
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        sink.received = 0;
        std::thread poster([&] {
            for (int i = 0; i < batch; ++i)
                sink.PostMessage(WM_USER + 1, static_cast<WPARAM>(i), 0);
        });
        UiThread::PumpUntil([&] { return sink.received.load() == batch; }, 60000);
        poster.join();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostMessageAcrossThreads)->Arg(10000)->Unit(benchmark::kMillisecond);

// Rows added by a network thread to a report list, shown by the interface thread.
void BM_ListRowsFromNetworkThread(benchmark::State& state)
{
    EnsureUiApplication();
    CWnd host;
    host.CreateEx(0, "host", WS_OVERLAPPED, RECT{0, 0, 300, 300}, nullptr, 0);
    CListCtrl list;
    list.CreateEx(0, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 300}, &host, 1);
    list.InsertColumn(0, "Symbol");
    list.InsertColumn(1, "Price");
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        list.DeleteAllItems();
        std::thread network([&] {
            for (int i = 0; i < rows; ++i) {
                const int row = list.InsertItem(i, "MSFT");
                list.SetItemText(row, 1, "25.10");
            }
        });
        network.join();
        UiThread::Pump();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ListRowsFromNetworkThread)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_TextExtent(benchmark::State& state)
{
    EnsureUiApplication();
    CDC dc;
    CFont font;
    font.CreatePointFont(90, "Arial");
    dc.SelectObject(&font);
    for (auto _ : state)
        benchmark::DoNotOptimize(dc.GetTextExtent("999.00"));
}
BENCHMARK(BM_TextExtent);

}  // namespace
