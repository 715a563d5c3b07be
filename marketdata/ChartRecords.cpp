/*
 * Gives the chart records a replaceable clock and a process-wide table of exchange codes. ChartNow
 * calls the installed clock function, and a default DBAR takes its time from it. A CLabelItem
 * keeps just a slot number: SetExchange finds or adds the code, and Exchange turns the number back
 * into text. Slots are not changed or freed once published, so the views handed out stay valid.
 */
#include "marketdata/ChartRecords.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/core/CClock.h"

namespace {

int64_t LocalClock() { return CClock::Now(); }

std::atomic<ChartClockFn> g_chartClock{&LocalClock};

// The exchange codes of time-and-sales lines, for the whole process: slot 0 is no code. A slot is written
// once, before the count that publishes it; readers take the count and read below it without a lock.
struct ExchangeCodes {
    std::array<std::array<char, CLabelItem::kExchangeCodeLength + 1>, CLabelItem::kExchangeCodeLimit + 1> texts{};
    std::array<uint8_t, CLabelItem::kExchangeCodeLimit + 1> lengths{};
    std::atomic<size_t> count{1};
    std::mutex adding;

    static ExchangeCodes& Get()
    {
        static ExchangeCodes codes;
        return codes;
    }
    // upTo must come from count, read with acquire or under the mutex; slots beyond it may be half
    // written.
    uint8_t Find(std::string_view code, size_t upTo) const
    {
        for (size_t i = 1; i < upTo; ++i)
            if (lengths[i] == code.size() && std::memcmp(texts[i].data(), code.data(), code.size()) == 0)
                return static_cast<uint8_t>(i);
        return 0;
    }
    uint8_t Id(std::string_view code)
    {
        // Cut before the search, so that a long code matches its stored, shortened form.
        code = code.substr(0, CLabelItem::kExchangeCodeLength);
        if (code.empty())
            return 0;
        if (const uint8_t id = Find(code, count.load(std::memory_order_acquire)))
            return id;
        std::lock_guard<std::mutex> guard(adding);
        const size_t n = count.load(std::memory_order_relaxed);
        // Searched again under the lock, because another thread may have added the code since the
        // first look.
        if (const uint8_t id = Find(code, n))
            return id;
        // count includes slot 0, so 256 means that slots 1 to 255 are taken.
        if (n > CLabelItem::kExchangeCodeLimit)
            return 0;
        std::copy(code.begin(), code.end(), texts[n].begin());
        lengths[n] = static_cast<uint8_t>(code.size());
        count.store(n + 1, std::memory_order_release);
        return static_cast<uint8_t>(n);
    }
};

}  // namespace

// A null clock brings the local one back.
void SetChartClock(ChartClockFn clock) { g_chartClock.store(clock ? clock : &LocalClock); }

int64_t ChartNow() { return g_chartClock.load()(); }

DBAR::DBAR() : time(static_cast<int32_t>(ChartNow())) {}

std::string_view CLabelItem::Exchange() const
{
    const ExchangeCodes& codes = ExchangeCodes::Get();
    if (exchangeId == 0 || exchangeId >= codes.count.load(std::memory_order_acquire))
        return {};
    return std::string_view(codes.texts[exchangeId].data(), codes.lengths[exchangeId]);
}

void CLabelItem::SetExchange(std::string_view code) { exchangeId = ExchangeCodes::Get().Id(code); }
