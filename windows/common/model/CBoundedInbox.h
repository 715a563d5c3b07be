#pragma once
// What a network thread hands a window's interface thread, one record at a time, waits here instead of
// in the interface thread's queue, which has no bound: a modal dialog holding the interface thread
// would otherwise let a fast feed grow it without end. The first record into an empty inbox asks the
// caller to post the one wake-up; the interface thread takes everything that waits in one go. Past
// the limit the oldest record goes and is counted, so the window can say so in one log line. A record
// that says all an older waiting one said (the same symbol's newer copy) may take its place.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

template <class T>
class CBoundedInbox {
public:
    explicit CBoundedInbox(size_t limit) : m_limit(limit == 0 ? 1 : limit) {}

    // Any thread. True when the caller must post the wake-up (nothing is posted and not yet taken).
    bool Push(T item)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return AppendLocked(std::move(item));
    }

    // Any thread. The first waiting record `replaces(waiting)` picks goes (it is not counted as dropped)
    // and the new one joins the end, behind everything that came before it.
    template <class Replaces>
    bool PushReplacing(T item, Replaces replaces)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (replaces(static_cast<const T&>(*it))) {
                m_items.erase(it);
                break;
            }
        }
        return AppendLocked(std::move(item));
    }

    // Any thread: the wake-up could not be posted (no window yet); the next record asks again.
    void WakeLost()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_woken = false;
    }

    // Interface thread: everything that waits, oldest first.
    std::deque<T> TakeAll()
    {
        std::deque<T> items;
        std::lock_guard<std::mutex> guard(m_lock);
        items.swap(m_items);
        m_woken = false;
        return items;
    }

    size_t Size() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_items.size();
    }
    size_t Limit() const { return m_limit; }
    uint64_t Dropped() const { return m_dropped.load(); }

    // Interface thread: records dropped since the last call, for the window's one log line.
    uint64_t TakeNewlyDropped()
    {
        const uint64_t dropped = m_dropped.load();
        const uint64_t fresh = dropped - m_reported;
        m_reported = dropped;
        return fresh;
    }

    // Interface thread: the window's one log line for records dropped since the last call, or "" when none
    // was: "<window>: <n> <what> (<total> in all)."
    std::string TakeDropLine(const std::string& window, const char* what)
    {
        const uint64_t fresh = TakeNewlyDropped();
        if (fresh == 0)
            return std::string();
        return window + ": " + std::to_string(fresh) + " " + what + " (" + std::to_string(Dropped()) + " in all).";
    }

private:
    bool AppendLocked(T item)
    {
        if (m_items.size() >= m_limit) {
            m_items.pop_front();
            m_dropped.fetch_add(1);
        }
        m_items.push_back(std::move(item));
        return TakeWakeLocked();
    }
    bool TakeWakeLocked()
    {
        if (m_woken)
            return false;
        m_woken = true;
        return true;
    }

    mutable std::mutex m_lock;
    std::deque<T> m_items;    // m_lock
    bool m_woken = false;     // m_lock: a wake-up is posted and its handler has not taken the records yet
    const size_t m_limit;
    std::atomic<uint64_t> m_dropped{0};
    uint64_t m_reported = 0;  // interface thread
};
