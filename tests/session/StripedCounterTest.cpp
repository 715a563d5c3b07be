// The byte counters the feeders add to: no add is lost or counted twice, whatever the threads do
// between the reader's looks, more threads than slots included.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "session/CStripedCounter.h"

namespace {

TEST(StripedCounter, EveryAddIsCountedOnceWhileTheReaderTakesSums)
{
    CStripedCounter counter;
    // More threads than slots: the ones beyond share the locked counter.
    const int threads = static_cast<int>(CStripedCounter::kSlots) + 8;
    constexpr uint32_t kAdds = 2000;
    std::atomic<bool> done{false};
    uint64_t total = 0;
    std::thread reader([&] {
        while (!done.load())
            total += counter.Exchange();
    });
    std::vector<std::thread> feeders;
    for (int t = 0; t < threads; ++t)
        feeders.emplace_back([&counter, t] {
            for (uint32_t i = 0; i < kAdds; ++i)
                counter.Add(static_cast<uint32_t>(t % 3) + 1);
        });
    for (std::thread& f : feeders)
        f.join();
    done.store(true);
    reader.join();
    total += counter.Exchange();
    uint64_t expected = 0;
    for (int t = 0; t < threads; ++t)
        expected += uint64_t{kAdds} * static_cast<uint64_t>(t % 3 + 1);
    EXPECT_EQ(total, expected);
    EXPECT_EQ(counter.Exchange(), 0u);
}

TEST(StripedCounter, AnEndedThreadsSlotGoesToTheNextAndSumsWrapAsOneCounter)
{
    CStripedCounter counter;
    std::size_t first = CStripedCounter::kSlots;
    std::thread([&] {
        first = CStripedCounter::ThreadSlot();
        counter.Add(0xFFFFFFF0u);
    }).join();
    EXPECT_EQ(counter.Exchange(), 0xFFFFFFF0u);
    std::size_t second = CStripedCounter::kSlots + 1;
    std::thread([&] {
        second = CStripedCounter::ThreadSlot();
        counter.Add(0x20u);   // the slot's value passes 2^32
    }).join();
    EXPECT_EQ(second, first) << "the ended thread's slot is free again";
    EXPECT_EQ(counter.Exchange(), 0x20u);
}

}  // namespace
