#pragma once
// The worker pool of multicast reception: one io_context run by a set of worker threads (twice the
// processor count by default). Receivers are made on its context; their completions run on the workers.

#include "protocol/LinkAsio.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

class CIocpUDPThreadPool
{
public:
    // workers 0: twice the concurrency; concurrency 0: the processor count.
    CIocpUDPThreadPool(int workers, int concurrency);
    virtual ~CIocpUDPThreadPool();

    CIocpUDPThreadPool(const CIocpUDPThreadPool&) = delete;
    CIocpUDPThreadPool& operator=(const CIocpUDPThreadPool&) = delete;

    // Starts every worker and waits until each has begun; false when a thread can't be made.
    bool Start();
    // Ends the workers once the completions already queued are done, waiting at most the given time;
    // false when a worker is still busy then (it is joined later, by the destructor).
    bool Stop(uint32_t milliseconds);

    asio::io_context& Context() { return m_context; }
    int WorkerCount() const { return m_workerCount; }
    int Concurrency() const { return m_concurrency; }
    bool IsWorkerThread() const;

protected:
    // Per-thread set-up of a worker; false ends the worker at once.
    virtual bool OnThreadStart(int /*index*/) { return true; }
    virtual void OnThreadEnd(int /*index*/) {}

private:
    void Worker(int index);

    int m_workerCount;
    int m_concurrency;
    asio::io_context m_context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    std::vector<std::thread> m_threads;
    std::atomic<int> m_started{0};
    std::atomic<int> m_ended{0};
};
