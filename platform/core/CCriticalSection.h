#pragma once
// A critical section that its owner thread may enter again (a plain mutex would deadlock the
// log's roll-over, which writes to the log from inside a write).
//
// A thread that finds it taken tries again for a short while before it sleeps: the sections the
// feed threads meet in are held for well under a microsecond, far less than a sleep and a wake-up cost.
//
// One 32-bit word is the whole lock (0 free, 1 taken, 2 taken with a sleeper), so an uncontended enter
// and leave are one atomic each, inline, and the object is small enough to share a cache line with the
// data it guards. Sleeping and waking go through the word itself (a futex underneath).

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/core/CpuPause.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
// ThreadSanitizer sees this as a mutex (for its lock-order checks) only when told.
#define CP_CS_TSAN(call) call
#else
#define CP_CS_TSAN(call)
#endif

class CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Lock() { lock(); }
    bool TryLock() { return try_lock(); }
    void Unlock() { unlock(); }

    // BasicLockable, so std::lock_guard / std::unique_lock / std::scoped_lock work too.
    void lock()
    {
        const std::thread::id me = std::this_thread::get_id();
        if (m_owner.load(std::memory_order_relaxed) == me) {
            ++m_depth;
            return;
        }
        CP_CS_TSAN(__tsan_mutex_pre_lock(this, 0));
        uint32_t expected = kFree;
        if (!m_state.compare_exchange_strong(expected, kTaken, std::memory_order_acquire, std::memory_order_relaxed))
            LockSlow();
        Enter(me);
        CP_CS_TSAN(__tsan_mutex_post_lock(this, 0, 0));
    }
    bool try_lock()
    {
        const std::thread::id me = std::this_thread::get_id();
        if (m_owner.load(std::memory_order_relaxed) == me) {
            ++m_depth;
            return true;
        }
        CP_CS_TSAN(__tsan_mutex_pre_lock(this, __tsan_mutex_try_lock));
        uint32_t expected = kFree;
        if (!m_state.compare_exchange_strong(expected, kTaken, std::memory_order_acquire, std::memory_order_relaxed)) {
            CP_CS_TSAN(__tsan_mutex_post_lock(this, __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed, 0));
            return false;
        }
        Enter(me);
        CP_CS_TSAN(__tsan_mutex_post_lock(this, __tsan_mutex_try_lock, 0));
        return true;
    }
    // How many threads wait in lock() for it, and whether nobody is inside: hints for a holder that
    // should give way (they may change as soon as they are read).
    unsigned Waiters() const { return m_waiters.load(std::memory_order_relaxed); }
    bool IsFree() const { return m_state.load(std::memory_order_relaxed) == kFree; }
    // Whether the calling thread is inside it (the owner's own id is only ever seen by the owner).
    bool IsHeldByThisThread() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
    void unlock()
    {
        if (--m_depth != 0)
            return;
        CP_CS_TSAN(__tsan_mutex_pre_unlock(this, 0));
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
        if (m_state.exchange(kFree, std::memory_order_release) == kSleeper)
            m_state.notify_one();
        CP_CS_TSAN(__tsan_mutex_post_unlock(this, 0));
    }

private:
    static constexpr int kSpins = 200;
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kTaken = 1;
    static constexpr uint32_t kSleeper = 2;  // taken, and someone may sleep on it: the leaver wakes one

    void LockSlow()
    {
        m_waiters.fetch_add(1, std::memory_order_relaxed);
        // Spin on plain reads (no write while it is taken), then try.
        for (int i = 0; i < kSpins; ++i) {
            CpuPause();
            uint32_t expected = kFree;
            if (m_state.load(std::memory_order_relaxed) == kFree &&
                m_state.compare_exchange_weak(expected, kTaken, std::memory_order_acquire, std::memory_order_relaxed)) {
                m_waiters.fetch_sub(1, std::memory_order_relaxed);
                return;
            }
        }
        // Whoever takes it from here on marks it as having a sleeper, so its leaving wakes the next one.
        while (m_state.exchange(kSleeper, std::memory_order_acquire) != kFree)
            m_state.wait(kSleeper, std::memory_order_relaxed);
        m_waiters.fetch_sub(1, std::memory_order_relaxed);
    }
    void Enter(std::thread::id me)
    {
        m_owner.store(me, std::memory_order_relaxed);
        m_depth = 1;
    }

    std::atomic<uint32_t> m_state{kFree};
    // Two halves of one word, so that the section stays the size records that embed it were laid out
    // for: the threads inside LockSlow, and the owner's depth (written by the owner only).
    std::atomic<uint16_t> m_waiters{0};
    uint16_t m_depth = 0;
    // Only the owner thread writes its own id here; any other thread reads a value that is not its own.
    std::atomic<std::thread::id> m_owner{};
};

#undef CP_CS_TSAN
