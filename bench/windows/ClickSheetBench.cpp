// The click sheet under a Level 2 window, against bare baselines measured in the same run:
// - Click to wire: the click entry's Buy button and a right-click fast order on a book row, from the
//   click to the moment the loopback server has read the order, against a bare blocking socket
//   writing the same 300 bytes to the same reader.
// - The two-sided marking that ends every message the Level 2 window handles (its lock held): the
//   cost per Level 2 message with two live sides whose rows are not in the book (the marking looks
//   every time), against the same messages with no live side.
// Figures in microseconds (p50, p99) and the ratios are reported as counters.

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "bench/common/COrderArrivals.h"
#include "marketdata/OrderCodes.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "protocol/MessageTypes.h"
#include "session/Client.h"
#include "windows/common/WindowTypes.h"
#include "settings/ProfileSettings.h"
#include "tools/CLoopbackBookScript.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/CLevel2List.h"
#include "windows/orderentry/CClickEntry.h"
#include "windows/orderentry/CClickSheet.h"

void RegisterWindows_level2();

namespace {

constexpr int kOrders = 1000;
constexpr int kMessages = 20000;

// A logged-in session (no entitlements) with one Level 2 window and its click sheet; the server notes
// when each order (by client order id) has been read.
struct SheetSession : CBenchSession {
    SheetSession() : CBenchSession("click_sheet", Login::Plain) {}
    ~SheetSession() { Stop(); }

    CScriptedAnswerer answers;
    CLoopbackBookScript script{"IBM", 3, 180, 60};
    CLevel2Dlg* window = nullptr;
    COrderArrivals arrivals{4 * kOrders + 2};

    bool Start()
    {
        RegisterWindows_level2();
        arrivals.Install(server);
        script.Install(server);
        messageLog = false;
        if (!Connect(
                [](PROFILE_SETTINGS& s) {
                    s.layout.market.pricePrecision = 2;
                    s.layout.market.rightMouseFastOrders = 1;
                },
                false, 10000))
            return false;
        client->GetSettings()->layout.trading.defaultAccount = "BENCH";
        window = Open<CLevel2Dlg>(WT_LEVEL2, [this](WINDOW_SETTINGS& w) {
            w.windowRect = RECT{0, 0, 700, 900};
            SetField(w.symbol, script.Symbol());
        });
        UiThread::PumpUntil([&] { return window && window->HasSnapshot(); }, 10000);
        return window && window->ActivateClickSheet(TRUE);
    }

    LatencyFigures Floor() { return Summarise(arrivals.Floor(ports[CONNECTION_ORDER], kOrders)); }
};

// Times kOrders clicks, each to the arrival of the order it sends.
template <class ClickFn>
bool TimeClicks(SheetSession& session, ClickFn click, std::vector<double>& out)
{
    for (int i = 0; i < kOrders; ++i) {
        const int32_t id = session.client->GetClientOrderCounter();
        const int64_t start = Ticks();
        click();
        if (!session.arrivals.Wait(id))
            return false;
        out.push_back(static_cast<double>(session.arrivals.At(id) - start) / 1000.0);
    }
    return true;
}

void BM_ClickSheetBuyToWire(benchmark::State& state)
{
    SheetSession session;
    if (!session.Start()) {
        state.SkipWithError("no session");
        return;
    }
    CClickEntry* entry = session.window->GetClickSheet()->GetClickEntry();
    auto* type = static_cast<CComboBox*>(entry->GetDlgItem(1413));
    type->SetCurSel(type->FindStringExact(-1, "Limit"));
    entry->SendMessage(WM_COMMAND, MAKEWPARAM(1413, CBN_SELCHANGE), 0);
    entry->SetText(1055, "10.00");
    entry->SetText(1056, "100");
    std::vector<double> clicks;
    for (auto _ : state) {
        clicks.clear();
        if (!TimeClicks(session, [&] { entry->SendMessage(WM_COMMAND, MAKEWPARAM(1118, BN_CLICKED), 0); }, clicks)) {
            state.SkipWithError("an order did not arrive");
            return;
        }
    }
    ReportAgainstBare(state, Summarise(clicks), session.Floor(), "floor");
    state.SetLabel(std::to_string(clicks.size()) + " Buy clicks");
}
BENCHMARK(BM_ClickSheetBuyToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ClickSheetFastOrderToWire(benchmark::State& state)
{
    SheetSession session;
    if (!session.Start()) {
        state.SkipWithError("no session");
        return;
    }
    CClickSheet* sheet = session.window->GetClickSheet();
    CLICK_BOOK_ROW row;
    row.symbol = "IBM";
    row.mmid = "NITE";
    row.bidPrice = 10.0f;
    row.askPrice = 10.02f;
    std::vector<double> clicks;
    for (auto _ : state) {
        clicks.clear();
        if (!TimeClicks(session, [&] { sheet->OnLevel2ListClick(row, 1, true); }, clicks)) {
            state.SkipWithError("an order did not arrive");
            return;
        }
    }
    ReportAgainstBare(state, Summarise(clicks), session.Floor(), "floor");
    state.SetLabel(std::to_string(clicks.size()) + " right clicks");
}
BENCHMARK(BM_ClickSheetFastOrderToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

std::vector<double> FeedTimed(CLevel2Dlg* window, const std::vector<std::vector<uint8_t>>& messages)
{
    std::vector<double> cost(messages.size());
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (size_t i = 0; i < messages.size(); ++i) {
            const int64_t start = Ticks();
            window->OnMessage(reinterpret_cast<const CMessage*>(messages[i].data()));
            cost[i] = static_cast<double>(Ticks() - start) / 1000.0;
        }
        done = true;
    });
    UiThread::PumpUntil([&] { return done.load(); }, 120000);
    feeder.join();
    return cost;
}

void BM_ClickSheetMarkingPerMessage(benchmark::State& state)
{
    SheetSession session;
    if (!session.Start()) {
        state.SkipWithError("no session");
        return;
    }
    std::vector<std::vector<uint8_t>> messages;
    messages.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i)
        messages.push_back(session.script.Next());
    std::vector<double> bare, marked;
    for (auto _ : state) {
        bare = FeedTimed(session.window, messages);   // no live side: the marking finds nothing to do
        // Two live sides at prices no row has: every message looks for both rows.
        for (int side : {1, 2}) {
            CMsgOrder live;
            live.SetSymbol("IBM");
            live.side = side;
            live.serverId = 9000 + side;
            live.status = 2;
            live.price = 0.5f;
            live.market = 31;
            session.window->OnMessage(&live);
        }
        marked = FeedTimed(session.window, messages);
    }
    ReportAgainstBare(state, Summarise(marked), Summarise(bare), "unmarked");
    state.SetLabel(std::to_string(messages.size()) + " Level 2 messages");
}
BENCHMARK(BM_ClickSheetMarkingPerMessage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
