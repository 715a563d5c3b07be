#pragma once
// A counter that several feeder threads add to at once. Each thread owns a slot of its own, on its own
// pair of cache lines, and adds to it with a plain store: a locked add would also wait for every store
// the feeder made before it (the message it just left for another thread, say), and a feeder makes
// such stores on every message. The reader sums what each slot gained since it last looked.
// Sums wrap at 2^32 exactly as a single 32-bit counter would. Threads beyond the slots share one
// locked counter; a thread's slot is handed to another thread when it ends.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

class CStripedCounter {
public:
    static constexpr std::size_t kSlots = 64;

    void Add(uint32_t n)
    {
        const std::size_t slot = ThreadSlot();
        if (slot < kSlots) {
            std::atomic<uint32_t>& value = slots[slot].value;
            value.store(value.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
        } else {
            shared.fetch_add(n, std::memory_order_relaxed);
        }
    }

    // The sum since the last call.
    uint32_t Exchange()
    {
        std::lock_guard<std::mutex> guard(readLock);
        uint32_t sum = shared.exchange(0, std::memory_order_relaxed);
        for (std::size_t i = 0; i < kSlots; ++i) {
            const uint32_t now = slots[i].value.load(std::memory_order_relaxed);
            sum += now - seen[i];
            seen[i] = now;
        }
        return sum;
    }

    // This thread's slot (kSlots when none was free); the same in every counter.
    static std::size_t ThreadSlot();

private:
    struct alignas(128) Slot {
        std::atomic<uint32_t> value{0};
    };

    std::array<Slot, kSlots> slots;
    alignas(128) std::atomic<uint32_t> shared{0};
    std::mutex readLock;
    std::array<uint32_t, kSlots> seen{};
};
