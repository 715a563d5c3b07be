/*
 * Runs one io_context on a set of threads between Start and Stop. A work guard keeps the threads
 * inside run() while nothing is queued; dropping it lets them return once the context has no work
 * left. Each worker raises one counter as it begins and another as it ends, and Start and Stop
 * wait on these.
 */
#include "protocol/CIocpUDPThreadPool.h"

#include "foundation/CCrashHandler.h"

#include <algorithm>
#include <chrono>
#include <system_error>

CIocpUDPThreadPool::CIocpUDPThreadPool(int workers, int concurrency)
{
    unsigned processors = std::thread::hardware_concurrency();
    m_concurrency = concurrency > 0 ? concurrency : static_cast<int>(processors > 0 ? processors : 1);
    // With 8 processors and both arguments 0 this gives 16 workers; 3 workers with a concurrency
    // of 4 become 4.
    m_workerCount = workers == 0 ? 2 * m_concurrency : std::max(workers, m_concurrency);
}

CIocpUDPThreadPool::~CIocpUDPThreadPool()
{
    m_work.reset();
    m_context.stop();
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
}

bool CIocpUDPThreadPool::Start()
{
    if (!m_threads.empty())
        return false;
    // The guard has to exist before the first thread: run() on a context without work returns at
    // once.
    m_work.emplace(m_context.get_executor());
    try {
        for (int i = 0; i < m_workerCount; ++i)
            m_threads.emplace_back([this, i] { Worker(i); });
    } catch (const std::system_error&) {
        m_work.reset();
        m_context.stop();
        return false;
    }
    while (m_started.load(std::memory_order_acquire) < m_workerCount)
        std::this_thread::yield();
    return true;
}

void CIocpUDPThreadPool::Worker(int index)
{
    // A fault in a worker is reported like one on the main thread, stack overflows included.
    CCrashHandler::InstallForThread();
    m_started.fetch_add(1, std::memory_order_release);
    if (OnThreadStart(index))
        m_context.run();
    OnThreadEnd(index);
    m_ended.fetch_add(1, std::memory_order_release);
}

bool CIocpUDPThreadPool::Stop(uint32_t milliseconds)
{
    // The workers finish what is queued (receivers' last completions free them) and then run dry.
    m_work.reset();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // A join has no time limit, so the end counter is polled first and the threads are joined only
    // when all have counted themselves out.
    while (m_ended.load(std::memory_order_acquire) < static_cast<int>(m_threads.size())) {
        if (std::chrono::steady_clock::now() >= deadline) {
            m_context.stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
    return true;
}

bool CIocpUDPThreadPool::IsWorkerThread() const
{
    return const_cast<asio::io_context&>(m_context).get_executor().running_in_this_thread();
}
