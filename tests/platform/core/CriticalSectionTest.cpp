/*
 * Checks a re-entrant lock and its scoped holder from several threads. A second thread probes with
 * TryLock or blocks in Lock, because the owning thread would simply get in again and prove
 * nothing. Two cases count with a plain long that only the lock protects, so a lost update shows
 * up as a wrong total. Helper threads are joined before their results are read, which makes plain
 * bool flags enough.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/CCriticalSection.h"
#include "platform/core/CSingleLock.h"

TEST(CriticalSection, OwnerMayEnterAgainWhileOthersAreKeptOut)
{
    CCriticalSection section;
    CSingleLock outer(section);
    {
        CSingleLock inner(section);  // the same thread again: must not deadlock
        EXPECT_TRUE(inner.IsLocked());
    }
    // Starts as true so that the expected false can only come from the other thread's failed
    // TryLock.
    bool otherGotIn = true;
    std::thread other([&] { otherGotIn = section.TryLock(); });
    other.join();
    EXPECT_FALSE(otherGotIn) << "still held once by the owner after the inner lock ended";

    outer.Unlock();
    std::thread again([&] {
        otherGotIn = section.TryLock();
        // The entry belongs to this thread, so it has to be given back here, before the thread
        // ends.
        if (otherGotIn)
            section.Unlock();
    });
    again.join();
    EXPECT_TRUE(otherGotIn);
}

TEST(CriticalSection, ScopedLockSerialisesWriters)
{
    CCriticalSection section;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                CSingleLock lock(&section);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    // 4 threads times 20000 rounds.
    EXPECT_EQ(counter, 80000);
}

TEST(CriticalSection, DeferredLockTakesAndReleasesOnDemand)
{
    CCriticalSection section;
    CSingleLock lock(section, false);
    EXPECT_FALSE(lock.IsLocked());
    lock.Lock();
    lock.Lock();  // a second Lock of the same scoped lock does not count twice
    EXPECT_TRUE(lock.IsLocked());
    lock.Unlock();
    bool free = false;
    std::thread other([&] {
        free = section.TryLock();
        if (free)
            section.Unlock();
    });
    other.join();
    EXPECT_TRUE(free);
}

TEST(CriticalSection, NestedEntriesUnderContentionReleaseOnlyAtTheOutermost)
{
    CCriticalSection section;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                CSingleLock outer(section);
                const long before = counter;
                {
                    CSingleLock inner(section);
                    ++counter;
                }
                // Leaving the inner entry must not let another thread in.
                ++counter;
                // Reads the shared counter while the outer lock is still held; another thread
                // slipping in after the inner release would make the difference exceed 2.
                EXPECT_EQ(counter, before + 2);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}

// A holder that should give way reads who waits: a thread blocked in Lock() counts until it is in, and
// a nested entry of the owner never counts.
TEST(CriticalSection, WaitersCountThreadsKeptOutUntilTheyAreIn)
{
    CCriticalSection section;
    section.Lock();
    section.Lock();
    EXPECT_EQ(section.Waiters(), 0u);
    EXPECT_FALSE(section.IsFree());
    std::atomic<bool> in{false};
    std::thread other([&] {
        section.Lock();
        in.store(true);
        section.Unlock();
    });
    // Both entries are still held here, so the other thread can't pass through unseen between two
    // reads of the count.
    while (section.Waiters() != 1)
        std::this_thread::yield();
    section.Unlock();
    EXPECT_EQ(section.Waiters(), 1u) << "still held once";
    section.Unlock();
    other.join();
    EXPECT_TRUE(in.load());
    EXPECT_EQ(section.Waiters(), 0u);
    EXPECT_TRUE(section.IsFree());
}
