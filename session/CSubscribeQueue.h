#pragma once
// The session's bulk subscriptions: one worker thread takes the symbol lists that windows hand in, one
// list at a time and in the order they came. A list for a window that already has one waiting joins
// that one (a window that asks again and again, an option chain at every series reply, costs one list,
// not one thread per request); a window that goes away takes its waiting list with it and ends its list
// in progress at the next symbol. Stop wakes the worker out of any wait and joins it. Posting never
// waits for the worker.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/CNamedEvent.h"

class CBaseDlg;

class CSubscribeQueue {
public:
    struct Request {
        CBaseDlg* window = nullptr;         // null: subscribed without a window
        std::vector<std::string> symbols;   // in order, once each
    };
    // Runs on the worker, one request at a time.
    using Work = std::function<void(const Request&)>;
    // WaitAny's result when the queue was stopped or the request in progress dropped.
    static constexpr int kStopped = -2;

    explicit CSubscribeQueue(Work work);
    ~CSubscribeQueue();
    CSubscribeQueue(const CSubscribeQueue&) = delete;
    CSubscribeQueue& operator=(const CSubscribeQueue&) = delete;

    // Queues the symbols for the window, starting the worker when none runs. False when the queue is
    // stopped (or the worker cannot start); the list is then dropped.
    bool Post(CBaseDlg* window, const std::vector<std::string>& symbols);
    // The window is going away: its waiting list is dropped, and its list in progress ends at the next
    // check. Never waits for the worker.
    void Drop(const CBaseDlg* window);
    // Drops every list, wakes the worker out of its wait and joins it. Refuses lists until Open.
    // Must not be called with a lock the work takes.
    void Stop();
    void Open();

    // For the work, on the worker: the request in progress may go on.
    bool IsCurrent() const;
    // For the work, on the worker: waits like CNamedEvent::WaitAny for up to `ms`, or `msWhenQueued`
    // in all while another list waits behind this one; kStopped when the queue stops or the request is
    // dropped meanwhile.
    int WaitAny(const std::vector<const CNamedEvent*>& events, uint32_t ms, uint32_t msWhenQueued);

    // Lists waiting behind the one in progress.
    std::size_t WaitingCount() const;

private:
    void Run();

    Work m_work;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    // Waiting lists in arrival order, and each window's one (a window has at most one waiting).
    std::list<Request> m_waiting;
    std::unordered_map<const CBaseDlg*, std::list<Request>::iterator> m_byWindow;
    bool m_closed = false;
    bool m_running = false;           // a request is in progress
    bool m_currentDropped = false;    // ... and its window went away
    const CBaseDlg* m_current = nullptr;
    std::thread m_thread;
    // Private events: ends the worker's waits at Stop or Drop, and cuts its tail wait when a list arrives.
    CNamedEvent m_interrupt;
    CNamedEvent m_arrived;
};
