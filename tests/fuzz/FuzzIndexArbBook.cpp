// Feeds arbitrary order-side records to the index arbitrage book as the window does from the network
// thread (orders 202, cancels 203, rejects 204, executions 205 queued with the selection summary they
// bring), mixed with the interface thread's steps: draining the queue, a full rebuild from the
// session's executions, totals, prices and resets. Baskets, waves and symbols come from small tables
// so orders, fills and waves meet; the host has no basket store, as before a basket is loaded.
//
// Input: steps of [op][length lo][length hi][length bytes]. op bits 0-3: what (a record type or a
// step), bits 4-5: the basket and wave, bits 6-7: the symbol.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CCriticalSection.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "protocol/RecordAs.h"
#include "tests/fuzz/FuzzRecordSteps.h"
#include "windows/indexarb/model/CIndexArbBook.h"

namespace {

const char* const kBaskets[] = {"SPX1", "_NAB_", "SPX1", ""};
const char* const kWaves[] = {"W1", "W1", "W2", "000000000-00000000"};
const char* const kSymbols[] = {"IBM", "MSFT", "SPY", ""};
constexpr int32_t kTypes[] = {M_ORDER, M_CANCEL, M_REJECT, M_EXECUTION};
constexpr std::size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

class Host : public IIndexArbHost {
public:
    bool GetQuote(const std::string& symbol, INDEX_ARB_QUOTE& out) override
    {
        if (symbol.empty())
            return false;
        out.bid = 10.0f;
        out.ask = 10.05f;
        out.last = 10.02f;
        out.bidSize = out.askSize = 100;
        return true;
    }
    CBasketMan* GetBasketStore() override { return nullptr; }
    CBasketQtyHistory* GetQtyHistory() override { return nullptr; }
    COrderSlippagePriceHistory* GetSlippageHistory() override { return nullptr; }
    std::vector<CMsgExecution> CopyExecutions() override { return executions; }
    void SendOrder(std::unique_ptr<CMsgOrder> order) override { sent += order != nullptr; }
    void WriteLog(const std::string& text) override { chars += text.size(); }
    void AddStatusText(const std::string& text) override { chars += text.size(); }
    void SetBoxText(unsigned, const std::string& text) override { chars += text.size(); }
    bool IsButtonChecked(unsigned id) override { return id % 2 == 0; }
    std::vector<const CIndexArbListItem*> GetSelectedDoneItems() override { return {}; }

    std::vector<CMsgExecution> executions;
    size_t sent = 0, chars = 0;
};

// The record of a frame when it holds all of it, as the session hands records to the window.
template <class T>
bool Read(const std::vector<uint32_t>& storage, std::size_t bytes, T& out)
{
    const auto* message = reinterpret_cast<const CMessage*>(storage.data());
    const T* record = bytes >= sizeof(T) ? As<T>(message) : nullptr;
    if (!record)
        return false;
    std::memcpy(static_cast<void*>(&out), record, sizeof(T));
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Host host;
    CCriticalSection done, pending, net, wave;
    CIndexArbBook book(host, INDEX_ARB_LOCKS{&done, &pending, &net, &wave});
    std::vector<uint32_t> storage;
    ForEachRecordStep(data, size, [&](unsigned op, const uint8_t* bytesIn, std::size_t length) {
        const unsigned what = op & 15;
        const unsigned pick = (op >> 4) & 3;
        if (what < kTypeCount) {
            // A frame of the step's bytes (at least the user part); basket, wave and symbol from the tables.
            std::size_t bytes = 0;
            auto* header = reinterpret_cast<CUserMessage*>(
                BuildRecordFrame(storage, bytesIn, length, kUserMessageSize, kTypes[what], bytes));
            header->SetSymbol(kSymbols[(op >> 6) & 3]);
            SetField(header->basketId, kBaskets[pick]);
            SetField(header->waveId, kWaves[pick]);
            switch (kTypes[what]) {
            case M_ORDER: {
                CMsgOrder order;
                if (Read(storage, bytes, order))
                    book.OnOrder(order);
                break;
            }
            case M_CANCEL: {
                CMsgCancel cancel;
                if (Read(storage, bytes, cancel)) {
                    book.OnCancelResponse(cancel);
                    book.SendReplaceIfApplicable(cancel.serverId);
                }
                break;
            }
            case M_REJECT: {
                CMsgReject reject;
                if (Read(storage, bytes, reject))
                    book.OnReject(reject);
                break;
            }
            default: {
                CMsgExecution execution;
                if (Read(storage, bytes, execution)) {
                    book.QueueExecution(execution);
                    book.UpdateSelectionSummary();
                    if (host.executions.size() < 64)
                        host.executions.push_back(execution);
                }
                break;
            }
            }
        } else {
            switch (what - kTypeCount) {
            case 0: book.OnExecutions(false); break;
            case 1: book.OnExecutions(true); break;
            case 2: book.RecalcTotals(pick & 1, pick & 2); break;
            case 3: book.SetDoneWave(kWaves[pick]); break;
            case 4: book.UpdatePositionsFromPrices(); break;
            case 5: book.UpdatePricingModel(kBaskets[pick]); break;
            case 6: book.UpdateNetPositions(); break;
            case 7: book.ResetNetExposure(); break;
            case 8: book.ResetPnL(); break;
            default: {
                auto order = std::make_unique<CMsgOrder>();
                order->SetSymbol(kSymbols[pick]);
                book.ParkReplacement(static_cast<int32_t>(pick), std::move(order));
                break;
            }
            }
        }
    });
    book.OnExecutions(false);
    book.ShowTotalsSummary();
    return 0;
}
