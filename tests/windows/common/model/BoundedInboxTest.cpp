#include "windows/common/model/CBoundedInbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<int> Values(const std::deque<int>& items) { return std::vector<int>(items.begin(), items.end()); }

}  // namespace

// One wake-up per batch: the first record into an idle inbox asks for it, the rest ride along until
// the interface thread takes them; a lost post lets the next record ask again.
TEST(BoundedInboxTest, OneWakeUpPerBatchAndALostPostAsksAgain)
{
    CBoundedInbox<int> inbox(8);
    EXPECT_TRUE(inbox.Push(1));
    EXPECT_FALSE(inbox.Push(2));
    EXPECT_FALSE(inbox.Push(3));
    EXPECT_EQ(Values(inbox.TakeAll()), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(inbox.TakeAll().empty());

    EXPECT_TRUE(inbox.Push(4));
    inbox.WakeLost();
    EXPECT_TRUE(inbox.Push(5)) << "the post that could not go is asked for again";
    EXPECT_EQ(Values(inbox.TakeAll()), (std::vector<int>{4, 5}));

    // Taken while empty still re-arms: the next record asks for its own wake-up.
    EXPECT_TRUE(inbox.Push(6));
    EXPECT_FALSE(inbox.Push(7));
    inbox.TakeAll();
    EXPECT_TRUE(inbox.Push(8));
}

// Past the bound the oldest goes, counted once; the newest are kept in order; the count read for the
// log line is what came since it was last read.
TEST(BoundedInboxTest, PastTheBoundTheOldestGoAndAreCounted)
{
    CBoundedInbox<int> inbox(3);
    for (int i = 1; i <= 7; ++i)
        inbox.Push(i);
    EXPECT_EQ(inbox.Size(), 3u);
    EXPECT_EQ(inbox.Dropped(), 4u);
    EXPECT_EQ(Values(inbox.TakeAll()), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(inbox.TakeNewlyDropped(), 4u);
    EXPECT_EQ(inbox.TakeNewlyDropped(), 0u) << "one log line per batch of drops";
    for (int i = 8; i <= 12; ++i)
        inbox.Push(i);
    EXPECT_EQ(inbox.TakeNewlyDropped(), 2u);
    EXPECT_EQ(inbox.Dropped(), 6u);
}

// A newer copy takes the older one's place at the end, behind what came between; it is no drop.
TEST(BoundedInboxTest, ANewerCopyReplacesTheWaitingOneAndJoinsTheEnd)
{
    struct Row {
        const char* cases;
        std::vector<std::string> pushes;
        std::vector<std::string> waiting;
    };
    const Row rows[] = {
        {"no copy waiting", {"IBM", "MSFT"}, {"IBM", "MSFT"}},
        {"the copy moves behind later records", {"IBM", "MSFT", "IBM"}, {"MSFT", "IBM"}},
        {"only one copy of each stays", {"IBM", "IBM", "IBM", "MSFT", "MSFT"}, {"IBM", "MSFT"}},
    };
    for (const Row& row : rows) {
        CBoundedInbox<std::string> inbox(8);
        for (const std::string& symbol : row.pushes)
            inbox.PushReplacing(symbol, [&](const std::string& waiting) { return waiting == symbol; });
        const std::deque<std::string> taken = inbox.TakeAll();
        EXPECT_EQ(std::vector<std::string>(taken.begin(), taken.end()), row.waiting) << row.cases;
        EXPECT_EQ(inbox.Dropped(), 0u) << row.cases;
    }
}

// A producer floods while the consumer is held, then both run together: the inbox never holds more
// than its bound, nothing arrives twice or out of order, and the last record always arrives.
TEST(BoundedInboxTest, AFloodAgainstAHeldConsumerStaysBoundedAndKeepsTheNewest)
{
    constexpr int kLimit = 64;
    constexpr int kRecords = 50000;
    CBoundedInbox<int> inbox(kLimit);
    std::thread held([&] {
        for (int i = 0; i < kRecords / 2; ++i)
            inbox.Push(i);
    });
    held.join();
    EXPECT_EQ(inbox.Size(), static_cast<size_t>(kLimit));

    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = kRecords / 2; i < kRecords; ++i)
            inbox.Push(i);
        done.store(true);
    });
    std::vector<int> seen;
    for (;;) {
        const bool finished = done.load();
        for (int value : inbox.TakeAll()) {
            EXPECT_TRUE(seen.empty() || value > seen.back());
            seen.push_back(value);
        }
        EXPECT_LE(inbox.Size(), static_cast<size_t>(kLimit));
        if (finished && inbox.Size() == 0)
            break;
        std::this_thread::yield();
    }
    producer.join();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), kRecords - 1);
    EXPECT_EQ(seen.size() + inbox.Dropped(), static_cast<size_t>(kRecords));
}
