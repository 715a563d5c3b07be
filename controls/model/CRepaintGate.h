#pragma once
// Coalesces repaint requests of a list: the first request may paint at once (on the interface
// thread); every later one, from any thread, only marks the list for the next tick of its repaint
// timer, so a list repaints at most once per tick however many updates arrive.

#include <atomic>
#include <cstdint>

class CRepaintGate {
public:
    // True when the caller should paint now: the first request made where painting is possible.
    bool Request(bool canPaintNow)
    {
        m_requests.fetch_add(1, std::memory_order_relaxed);
        if (canPaintNow && !m_deferred.exchange(true, std::memory_order_acq_rel))
            return true;
        m_pending.store(true, std::memory_order_release);
        return false;
    }
    // Timer tick: true when a repaint is due (the request is taken).
    bool Tick()
    {
        if (m_pending.exchange(false, std::memory_order_acq_rel)) {
            m_repaints.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        m_deferred.store(true, std::memory_order_release);
        return false;
    }
    bool Pending() const { return m_pending.load(std::memory_order_acquire); }
    // Marks a repaint as due without counting it as a request (resizes, scrolling).
    void MarkPending() { m_pending.store(true, std::memory_order_release); }

    std::uint64_t Requests() const { return m_requests.load(std::memory_order_relaxed); }
    std::uint64_t TimedRepaints() const { return m_repaints.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_deferred{false};
    std::atomic<bool> m_pending{false};
    std::atomic<std::uint64_t> m_requests{0};
    std::atomic<std::uint64_t> m_repaints{0};
};
