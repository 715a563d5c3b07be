// The hand-over of small feed messages from many feeding threads to one draining thread.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "protocol/CFeedQueue.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"

namespace {

CMsgLevel1 Quote(int feeder, int number)
{
    CMsgLevel1 q;
    q.size = sizeof(CMsgLevel1);
    q.SetSymbol(std::string("F") + std::to_string(feeder));
    q.bidSize = number;
    return q;
}

}  // namespace

TEST(FeedQueueTest, OnlyWholeSmallFeedRecordsTravel)
{
    struct Case {
        int32_t type;
        int32_t size;
        bool fits;
    };
    const Case cases[] = {
        {M_LEVEL1, sizeof(CMsgLevel1), true},
        {M_LEVEL2, sizeof(CMsgLevel2), true},
        {M_TRADE, sizeof(CMsgTrade), true},
        {M_LEVEL1, sizeof(CMsgLevel1) - 4, false},   // short frame: handled where it is checked
        {M_LEVEL2, sizeof(CMsgLevel2) + 4, false},   // longer than its record
        {M_SYMBOL_DATA, 72, false},
        {M_EXECUTION, 72, false},
    };
    CFeedQueue queue;
    for (const Case& c : cases) {
        CMsgLevel1 record;   // large enough for every size above
        record.type = c.type;
        record.size = c.size;
        EXPECT_EQ(CFeedQueue::Fits(record), c.fits) << c.type << " " << c.size;
        EXPECT_EQ(queue.Push(record, 1), c.fits) << c.type << " " << c.size;
    }
}

TEST(FeedQueueTest, AFullRingRefusesAndTakesMoreOnceDrained)
{
    CFeedQueue queue;
    for (std::size_t i = 0; i < CFeedQueue::kCapacity; ++i)
        ASSERT_TRUE(queue.Push(Quote(0, static_cast<int>(i)), 2));
    EXPECT_FALSE(queue.Push(Quote(0, -1), 2));
    int expected = 0;
    bool inOrder = true;
    EXPECT_EQ(queue.Drain([&](CMessage* m, int32_t kind) {
        inOrder = inOrder && kind == 2 && static_cast<CMsgLevel1*>(m)->bidSize == expected++;
    }), CFeedQueue::kCapacity);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(queue.Empty());
    EXPECT_TRUE(queue.Push(Quote(0, 7), 2));
    EXPECT_FALSE(queue.Empty());
}

// A drainer that lets others in between takes bounded batches: each takes at most what it was allowed,
// in order across the ring's wrap, and the positions say how far the stream has come.
TEST(FeedQueueTest, BoundedDrainsTakeAtMostTheirShareInOrder)
{
    struct Case {
        std::size_t waiting;
        std::size_t most;
        std::size_t taken;
    };
    const Case cases[] = {
        {10, 0, 0},
        {10, 3, 3},
        {10, 10, 10},
        {10, 32, 10},
        {0, 5, 0},
        {CFeedQueue::kCapacity, CFeedQueue::kCapacity - 1, CFeedQueue::kCapacity - 1},
    };
    CFeedQueue queue;
    int pushed = 0;
    int expected = 0;
    for (const Case& c : cases) {
        // Whatever an earlier case left is drained first, so each case starts on an empty ring that has
        // wrapped by now.
        queue.Drain([&](CMessage*, int32_t) { ++expected; });
        for (std::size_t i = 0; i < c.waiting; ++i)
            ASSERT_TRUE(queue.Push(Quote(0, pushed++), 1));
        const uint64_t before = queue.Drained();
        bool inOrder = true;
        EXPECT_EQ(queue.Drain([&](CMessage* m, int32_t) { inOrder = inOrder && static_cast<CMsgLevel1*>(m)->bidSize == expected++; },
                              c.most),
                  c.taken)
            << c.waiting << " waiting, " << c.most << " allowed";
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(queue.Drained() - before, c.taken);
        EXPECT_EQ(queue.Claimed(), static_cast<uint64_t>(pushed));
        EXPECT_EQ(queue.Empty(), c.taken == c.waiting);
    }
}

// Four feeders push numbered quotes (retrying when the ring is full) while one thread drains: every
// message arrives once, intact, and each feeder's in the order it pushed them.
TEST(FeedQueueTest, ManyFeedersOneDrainerLoseNothingAndKeepEachFeedersOrder)
{
    constexpr int kFeeders = 4;
    constexpr int kEach = 50000;
    CFeedQueue queue;
    std::atomic<int> finished{0};
    std::vector<int> next(kFeeders, 0);
    bool intact = true;
    std::thread drainer([&] {
        auto take = [&](CMessage* m, int32_t kind) {
            const auto* q = static_cast<const CMsgLevel1*>(m);
            const int feeder = q->symbol[1] - '0';
            intact = intact && m->type == M_LEVEL1 && kind == feeder && feeder >= 0 && feeder < kFeeders &&
                     q->bidSize == next[static_cast<std::size_t>(feeder)];
            if (feeder >= 0 && feeder < kFeeders)
                ++next[static_cast<std::size_t>(feeder)];
        };
        while (finished.load() < kFeeders || !queue.Empty())
            queue.Drain(take);
    });
    std::vector<std::thread> feeders;
    for (int f = 0; f < kFeeders; ++f)
        feeders.emplace_back([&, f] {
            for (int n = 0; n < kEach; ++n) {
                const CMsgLevel1 q = Quote(f, n);
                while (!queue.Push(q, f))
                    std::this_thread::yield();
            }
            finished.fetch_add(1);
        });
    for (std::thread& t : feeders)
        t.join();
    drainer.join();
    EXPECT_TRUE(intact);
    for (int f = 0; f < kFeeders; ++f)
        EXPECT_EQ(next[static_cast<std::size_t>(f)], kEach) << "feeder " << f;
}

// Feeders that found the ring full sleep until a drain has freed half of it, and no longer: a drain
// that leaves more than half waiting wakes nobody, the one that reaches half wakes them all. A feeder
// waiting on something else is woken by WakeSleepers. A lost wake-up leaves a feeder asleep and the
// test hanging.
TEST(FeedQueueTest, FeedersAsleepOnAFullRingWakeOnceHalfIsDrained)
{
    CFeedQueue queue;
    for (std::size_t i = 0; i < CFeedQueue::kCapacity; ++i)
        ASSERT_TRUE(queue.Push(Quote(0, static_cast<int>(i)), 1));
    std::atomic<int> awake{0};
    std::vector<std::thread> sleepers;
    for (int s = 0; s < 3; ++s)
        sleepers.emplace_back([&] {
            queue.SleepWhile([&] { return queue.Waiting() > CFeedQueue::kCapacity / 2; });
            awake.fetch_add(1);
        });
    EXPECT_EQ(queue.Drain([](CMessage*, int32_t) {}, CFeedQueue::kCapacity / 2 - 1), CFeedQueue::kCapacity / 2 - 1);
    EXPECT_EQ(awake.load(), 0);
    EXPECT_EQ(queue.Drain([](CMessage*, int32_t) {}, 1), 1u);
    for (std::thread& t : sleepers)
        t.join();
    EXPECT_EQ(awake.load(), 3);

    std::atomic<bool> released{false};
    std::thread waiting([&] { queue.SleepWhile([&] { return !released.load(); }); });
    released.store(true);
    queue.WakeSleepers();
    waiting.join();
}
