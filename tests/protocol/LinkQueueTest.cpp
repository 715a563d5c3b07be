// The lock-free queues: order, trimming, copies, and many threads at once.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/LockFreeMSGQueue.h"
#include "protocol/LockFreeQueue.h"

// Checks the single-threaded contract: Pop returns false on an empty queue, both before the first
// push and after the last item, and otherwise hands items out in push order.
TEST(LinkLockFreeQueue, PopsInPushOrderAndTrimsWhatWasConsumed)
{
    LockFreeQueue<std::string> queue;
    std::string out;
    EXPECT_FALSE(queue.Pop(out));
    for (const char* s : {"a", "b", "c"})
        queue.Push(s);
    for (const char* s : {"a", "b", "c"}) {
        ASSERT_TRUE(queue.Pop(out));
        EXPECT_EQ(out, s);
    }
    EXPECT_FALSE(queue.Pop(out));
    // Alternating push and pop: the consumed node at head and the new one, nothing more.
    for (int i = 0; i < 100; ++i) {
        queue.Push(std::to_string(i));
        // The first pass also shows that the nodes of a, b and c are gone, since a single push
        // after them leaves two nodes in all.
        EXPECT_EQ(queue.NodeCount(), 2u);
        ASSERT_TRUE(queue.Pop(out));
        EXPECT_EQ(out, std::to_string(i));
    }
}

TEST(LinkLockFreeQueue, OneProducerOneConsumerSeeEveryItemInOrder)
{
    constexpr int kCount = 200000;
    LockFreeQueue<int> queue;
    std::thread producer([&] {
        for (int i = 0; i < kCount; ++i)
            queue.Push(i);
    });
    int expected = 0, value = 0;
    // The deadline turns a lost item into a failed count instead of a test that spins for good.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (expected < kCount && std::chrono::steady_clock::now() < deadline) {
        if (queue.Pop(value)) {
            ASSERT_EQ(value, expected++);
        }
    }
    // The producer uses the queue by reference, so it has to finish before the queue goes out of
    // scope.
    producer.join();
    EXPECT_EQ(expected, kCount);
}

TEST(LinkLockFreeMSGQueue, PushCopiesTheMessageAndPopGivesArrivalOrder)
{
    LockFreeMSGQueue queue;
    EXPECT_FALSE(queue.Wait(0));
    EXPECT_EQ(queue.Pop(), nullptr);
    CMsgLevel2 entry;
    entry.SetSymbol("IBM");
    for (int i = 0; i < 3; ++i) {
        entry.bidSize = i;
        ASSERT_TRUE(queue.Push(&entry));
    }
    entry.bidSize = 99;   // the caller's later change does not reach the queue
    EXPECT_TRUE(queue.Wait(0));
    EXPECT_FALSE(queue.Wait(0));   // one mark for three pushes
    // Pop does not depend on the mark: all three messages come out after the single successful
    // Wait. A consumer therefore has to pop until it gets null after each wake, or messages stay
    // behind without a mark.
    for (int i = 0; i < 3; ++i) {
        LOCKFREE_MSG_NODE* node = queue.Pop();
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->length, sizeof(CMsgLevel2));
        EXPECT_EQ(node->value, 0u);
        EXPECT_EQ(reinterpret_cast<const CMsgLevel2*>(node->data)->bidSize, i);
        // A popped node belongs to the caller, who must be done with its data before freeing it
        // here.
        LockFreeMSGQueue::FreeNode(node);
    }
    EXPECT_EQ(queue.Pop(), nullptr);
    // Symbol data travels in its serialised form and unpacks to the same record.
    CMsgSymbolData data("MSFT");
    CMsgLevel1 quote;
    quote.SetSymbol("MSFT");
    quote.bidPrice = 25.5f;
    data.Update(&quote);
    ASSERT_TRUE(queue.Push(&data));
    LOCKFREE_MSG_NODE* node = queue.Pop();
    ASSERT_NE(node, nullptr);
    CMsgSymbolData back;
    ASSERT_TRUE(back.Unpack(reinterpret_cast<const char*>(node->data), static_cast<int32_t>(node->length)));
    EXPECT_EQ(back.Symbol(), "MSFT");
    LockFreeMSGQueue::FreeNode(node);
}

TEST(LinkLockFreeMSGQueue, ManyProducersLoseNothingAndKeepEachOnesOrder)
{
    constexpr int kThreads = 4, kEach = 20000;
    LockFreeMSGQueue queue;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&queue, t] {
            // One record is reused for all of a thread's pushes, which works because Push copies
            // it. The market field carries the producer's index, so the consumer can tell whose
            // message it holds.
            CMsgLevel2 entry;
            entry.market = t;
            for (int i = 0; i < kEach; ++i) {
                entry.bidSize = i;
                queue.Push(&entry);
            }
        });
    // Holds the next bidSize due from each producer. Messages of different producers may
    // interleave freely; only the order within one producer is checked.
    std::vector<int> next(kThreads, 0);
    int total = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (total < kThreads * kEach && std::chrono::steady_clock::now() < deadline) {
        // The result is ignored on purpose: the queue is drained either way, and the timeout of 10
        // lets the loop look at its deadline again.
        queue.Wait(10);
        while (LOCKFREE_MSG_NODE* node = queue.Pop()) {
            const auto* e = reinterpret_cast<const CMsgLevel2*>(node->data);
            ASSERT_EQ(e->bidSize, next[e->market]++);
            ++total;
            LockFreeMSGQueue::FreeNode(node);
        }
    }
    for (std::thread& p : producers)
        p.join();
    EXPECT_EQ(total, kThreads * kEach);
}
