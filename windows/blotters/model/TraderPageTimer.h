#pragma once
// The trader view page's deferred sort and repaint: changes that keep arriving defer the sort until
// the sort delay passed since the last one; a repaint waits for the redraw delay; a reconnect asks for
// one repaint. Time is handed in (seconds), so tests drive it.
//
// Threads: the page's row work (network thread) and its tick run under the page's lock; the interface
// thread's commands also raise or drop the sort and repaint requests without it, so the flags are atomic.

#include <atomic>
#include <cstdint>
#include <functional>

class CTraderPageTimer {
public:
    explicit CTraderPageTimer(int64_t now) : m_tLastChange(now) {}

    // A page changed rows at `now`; `sort` when the order may have changed.
    void Changed(int64_t now, bool sort)
    {
        m_tLastChange = now;
        m_bChangePending = true;
        if (sort)
            m_bSortPending = true;
    }
    // A new row at `now` (`firstRow`: the page had none before): a quiet page repaints, and sorts when
    // `sort` asks for it and the sort delay passed too, at once; the change restarts the delays.
    void NewRow(int64_t now, bool firstRow, bool sort, const std::function<void()>& sortNow);
    void RequestSort() { m_bSortPending = true; }
    void RequestRedraw() { m_bRedrawNeeded = true; }
    void CancelSort() { m_bSortPending = false; }

    // One tick. `sortable`: the page has a sort column; `sort` runs the sort. Returns true when the
    // grid must be repainted now (the request is then consumed).
    bool Tick(int64_t now, bool sortable, bool reconnecting, const std::function<void()>& sort);

    bool SortPending() const { return m_bSortPending; }
    bool RedrawNeeded() const { return m_bRedrawNeeded; }
    int m_nRedrawDelay = 1;
    int m_nSortDelay = 2;

private:
    int64_t m_tLastChange;
    std::atomic<bool> m_bRedrawNeeded{false};
    std::atomic<bool> m_bChangePending{false};
    std::atomic<bool> m_bSortPending{false};
    bool m_bReconnectSeen = false;
};
