#pragma once
// A counter that several feeder threads add to at once: each thread adds to its own stripe, on its own
// cache line, so that feeders never contend for one word; the reader sums and empties the stripes.
// Sums wrap at 2^32 exactly as a single 32-bit counter would.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

class CStripedCounter {
public:
    void Add(uint32_t n) { stripes[StripeIndex()].value.fetch_add(n, std::memory_order_relaxed); }

    // The sum since the last call, leaving zero behind.
    uint32_t Exchange()
    {
        uint32_t sum = 0;
        for (Stripe& stripe : stripes)
            sum += stripe.value.exchange(0, std::memory_order_relaxed);
        return sum;
    }

private:
    static constexpr std::size_t kStripes = 16;
    struct alignas(64) Stripe {
        std::atomic<uint32_t> value{0};
    };

    static std::size_t StripeIndex()
    {
        static std::atomic<std::size_t> nextThread{0};
        thread_local const std::size_t index = nextThread.fetch_add(1, std::memory_order_relaxed) % kStripes;
        return index;
    }

    std::array<Stripe, kStripes> stripes;
};
