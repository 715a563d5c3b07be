#pragma once
// A critical section that its owner thread may enter again (a plain mutex would deadlock the
// log's roll-over, which writes to the log from inside a write).
//
// A thread that finds it taken tries again for a short while before it sleeps: the sections the
// feed threads meet in are held for well under a microsecond, far less than a sleep and a wake-up cost.

#include <atomic>
#include <mutex>
#include <thread>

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
        if (!m_mutex.try_lock()) {
            bool taken = false;
            for (int i = 0; i < kSpins && !taken; ++i) {
                Pause();
                taken = !m_busy.load(std::memory_order_relaxed) && m_mutex.try_lock();
            }
            if (!taken)
                m_mutex.lock();
        }
        Enter(me);
    }
    bool try_lock()
    {
        const std::thread::id me = std::this_thread::get_id();
        if (m_owner.load(std::memory_order_relaxed) == me) {
            ++m_depth;
            return true;
        }
        if (!m_mutex.try_lock())
            return false;
        Enter(me);
        return true;
    }
    void unlock()
    {
        if (--m_depth != 0)
            return;
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_busy.store(false, std::memory_order_relaxed);
        m_mutex.unlock();
    }

private:
    static constexpr int kSpins = 200;

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }
    void Enter(std::thread::id me)
    {
        m_busy.store(true, std::memory_order_relaxed);
        m_owner.store(me, std::memory_order_relaxed);
        m_depth = 1;
    }

    std::mutex m_mutex;
    // Only the owner thread writes its own id here; any other thread reads a value that is not its own.
    std::atomic<std::thread::id> m_owner{};
    std::atomic<bool> m_busy{false};   // a hint for the spinning: read without the CAS of a try
    int m_depth = 0;                   // written by the owner only
};
