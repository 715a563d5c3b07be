#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/CNamedEvent.h"

TEST(NamedEvent, OpenedByNameFromAnotherThreadWakesTheWaiter)
{
    CNamedEvent waiterSide("TestReplyEvent");
    std::thread setter([] {
        CNamedEvent found;
        ASSERT_TRUE(CNamedEvent::Open("TestReplyEvent", found));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        found.Set();
    });
    EXPECT_TRUE(waiterSide.Wait(5000));
    setter.join();
    // Manual reset: it stays set for every later waiter until reset.
    EXPECT_TRUE(waiterSide.Wait(0));
    waiterSide.Reset();
    EXPECT_FALSE(waiterSide.Wait(0));
}

TEST(NamedEvent, CreatingAnExistingNameOpensIt)
{
    CNamedEvent first("TestSharedEvent", false);
    CNamedEvent second("TestSharedEvent", true);  // the initial state counts only for a new event
    EXPECT_FALSE(second.IsSet());
    second.Set();
    EXPECT_TRUE(first.IsSet());
}

TEST(NamedEvent, OpenFailsForUnknownAndForGoneEvents)
{
    CNamedEvent out;
    EXPECT_FALSE(CNamedEvent::Open("NoSuchEvent", out));
    EXPECT_FALSE(out.IsValid());
    {
        CNamedEvent temporary("TestShortLivedEvent");
        EXPECT_TRUE(CNamedEvent::Open("TestShortLivedEvent", out));
    }
    EXPECT_TRUE(out.IsValid()) << "the opened handle keeps the event alive";
    out = CNamedEvent();
    CNamedEvent again;
    EXPECT_FALSE(CNamedEvent::Open("TestShortLivedEvent", again));
}

TEST(NamedEvent, WaitTimesOutWhenNothingSetsIt)
{
    CNamedEvent event("TestNeverSet");
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
    CNamedEvent none;
    EXPECT_FALSE(none.Wait(CNamedEvent::kInfinite)) << "a handle to no event must not hang";
}

TEST(NamedEvent, WaitOnSeveral)
{
    CNamedEvent reply("TestSubscribeReply");
    CNamedEvent shutdown("TestClientDeleted");
    EXPECT_EQ(CNamedEvent::WaitAny({&reply, &shutdown}, 10), CNamedEvent::kTimeout);

    std::thread closer([] {
        CNamedEvent e;
        if (CNamedEvent::Open("TestClientDeleted", e))
            e.Set();
    });
    EXPECT_EQ(CNamedEvent::WaitAny({&reply, &shutdown}, 5000), 1);
    closer.join();

    EXPECT_FALSE(CNamedEvent::WaitAll({&reply, &shutdown}, 10));
    reply.Set();
    EXPECT_EQ(CNamedEvent::WaitAny({&reply, &shutdown}, 0), 0) << "the first set event in the order given";
    EXPECT_TRUE(CNamedEvent::WaitAll({&reply, &shutdown}, 0));
    CNamedEvent none;
    EXPECT_FALSE(CNamedEvent::WaitAll({&reply, &none}, CNamedEvent::kInfinite));
}
