// The order ticket's two hot paths against bare baselines measured in the same run:
// - A Level 1 burst into an open ticket with real-time prices on: the cost per quote of OnMessage on a
//   network thread (value boxes, the real-time price handed to the interface thread), against the same
//   texts set on two bare value boxes.
// - Submit to wire: from the Submit press to the moment the loopback server has read the order, against
//   the bare floor of a blocking socket writing the same 300 bytes to the same reader.
// Figures in microseconds (p50, p99) and the ratios are reported as counters.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchStats.h"
#include "bench/common/CBenchSession.h"
#include "bench/common/COrderArrivals.h"
#include "controls/CTextBox.h"
#include "marketdata/OrderCodes.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "session/Client.h"
#include "settings/ProfileSettings.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/model/OrderEntryIds.h"
#include "windows/orderentry/model/OrderEntryRules.h"

void RegisterWindows_orderentry();

namespace {

using namespace OrderEntryIds;

constexpr int kQuotes = 20000;
constexpr int kOrders = 2000;

// A logged-in session against a loopback server, with a symbol in the cache and one open ticket; logged
// in without entitlements, as the submit path has always been measured.
struct TicketSession : CBenchSession {
    TicketSession() : CBenchSession("order_entry", Login::Plain) {}
    ~TicketSession() { Stop(); }

    CScriptedAnswerer answers;   // a failed check must not wait for a person
    COrderArrivals arrivals{kOrders + 1};
    COrderEntry* ticket = nullptr;

    bool Start()
    {
        RegisterWindows_orderentry();
        arrivals.Install(server);
        if (!Connect(nullptr, false, 5000))
            return false;
        PROFILE_SETTINGS& live = *client->GetSettings();
        live.layout.trading.defaultAccount = "BENCH";
        live.orderDefaults.orderEntryClearBox = 0;
        live.layout.market.pricePrecision = 2;
        {
            CMsgSymbolData data("IBM");
            CMsgLevel1 quote;
            quote.SetSymbol("IBM");
            quote.bidPrice = 10.0f;
            quote.askPrice = 10.01f;
            quote.bidSize = quote.askSize = 100;
            data.Update(&quote);
            data.size = data.GetDataSize();
            client->OnServerMessage(&data, CONNECTION_DATA);
        }
        // No stored position: the ticket places itself.
        ticket = Open<COrderEntry>(WT_ORDER_ENTRY, [](WINDOW_SETTINGS& w) { w.windowRect = RECT{}; });
        if (!ticket)
            return false;
        ticket->SetSymbol("IBM");
        ticket->SetDestination("ARCA", 0, 1);
        ticket->SetOrderType(ORDER_TYPE_LIMIT);
        ticket->SetTimeInForce(DEST_ARCA, TIF_DAY);
        ticket->SetSide(FALSE);
        ticket->SetShares(100);
        ticket->SetPrices(10.0f, 0);
        UiThread::PumpUntil([] { return false; }, 50);
        return true;
    }
};

std::vector<CMsgLevel1> MakeQuotes()
{
    std::vector<CMsgLevel1> quotes(kQuotes);
    for (int i = 0; i < kQuotes; ++i) {
        CMsgLevel1& q = quotes[static_cast<size_t>(i)];
        q.SetSymbol("IBM");
        q.bidPrice = 10.0f + static_cast<float>(i % 50) * 0.01f;
        q.askPrice = q.bidPrice + 0.02f;
        q.bidSize = q.askSize = 100;
    }
    return quotes;
}

void BM_OrderEntryLevel1Burst(benchmark::State& state)
{
    TicketSession session;
    if (!session.Start()) {
        state.SkipWithError("no session");
        return;
    }
    COrderEntry* ticket = session.ticket;
    ticket->CheckDlgButton(kRealTime, BST_CHECKED);
    ticket->OnRealTimeChanged();
    const std::vector<CMsgLevel1> quotes = MakeQuotes();

    // Bare baseline: the same two texts on two value boxes of a plain window.
    CWnd host;
    host.CreateEx(0, "bare", WS_OVERLAPPED, RECT{0, 0, 200, 60}, nullptr, 0);
    CWnd placeholders[2];
    placeholders[0].Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 80, 20}, &host, 1);
    placeholders[1].Create("", WS_CHILD | WS_VISIBLE, RECT{90, 0, 170, 20}, &host, 2);
    CTextBox bid(1, 6), ask(1, 6);
    bid.Init(1, &host);
    ask.Init(2, &host);

    std::vector<double> window, bare;
    for (auto _ : state) {
        window.assign(quotes.size(), 0);
        bare.assign(quotes.size(), 0);
        std::thread network([&] {
            for (size_t i = 0; i < quotes.size(); ++i) {
                const int64_t start = Ticks();
                ticket->OnMessage(&quotes[i]);
                window[i] = static_cast<double>(Ticks() - start) / 1000.0;
            }
            for (size_t i = 0; i < quotes.size(); ++i) {
                const int64_t start = Ticks();
                bid.SetText(BoxPriceText(quotes[i].bidPrice, 2));
                ask.SetText(BoxPriceText(quotes[i].askPrice, 2));
                bare[i] = static_cast<double>(Ticks() - start) / 1000.0;
            }
        });
        // The interface thread keeps draining posts and repaints meanwhile, as in the program.
        std::atomic<bool> done{false};
        std::thread joiner([&] {
            network.join();
            done = true;
        });
        UiThread::PumpUntil([&] { return done.load(); }, 60000);
        joiner.join();
    }
    ReportAgainstBare(state, Summarise(window), Summarise(bare), "bare");
    state.SetLabel(std::to_string(quotes.size()) + " Level 1 quotes, real-time prices on");
}
BENCHMARK(BM_OrderEntryLevel1Burst)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OrderEntrySubmitToWire(benchmark::State& state)
{
    TicketSession session;
    if (!session.Start()) {
        state.SkipWithError("no session");
        return;
    }
    std::vector<double> submit, floor;
    for (auto _ : state) {
        submit.clear();
        for (int i = 0; i < kOrders; ++i) {
            const int64_t start = Ticks();
            session.ticket->OnSubmit();
            if (!session.arrivals.Wait(i + 1)) {
                state.SkipWithError("an order did not arrive");
                return;
            }
            submit.push_back(static_cast<double>(session.arrivals.At(i + 1) - start) / 1000.0);
        }
    }
    // The floor: the same reader, a bare blocking socket writing 300 bytes per order.
    floor = session.arrivals.Floor(session.ports[CONNECTION_ORDER], kOrders);
    ReportAgainstBare(state, Summarise(submit), Summarise(floor), "floor");
    state.SetLabel(std::to_string(submit.size()) + " submits, log on; floor " + std::to_string(floor.size()) + " writes");
}
BENCHMARK(BM_OrderEntrySubmitToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
