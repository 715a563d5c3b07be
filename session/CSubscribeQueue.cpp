/*
 * Post files lists by window, and Run takes them from the front and hands them to the work with
 * the lock released. One mutex guards the lists, the state flags and the thread handle; the two
 * events only wake a work that is waiting in WaitAny, which then rereads the state under the lock.
 * A flag is therefore changed before its event is set. After Stop, Open allows lists again, and
 * the next Post starts a new worker.
 */
#include "session/CSubscribeQueue.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <system_error>

CSubscribeQueue::CSubscribeQueue(Work work) : m_work(std::move(work)), m_interrupt(""), m_arrived("") {}

CSubscribeQueue::~CSubscribeQueue()
{
    Stop();
}

bool CSubscribeQueue::Post(CBaseDlg* window, const std::vector<std::string>& symbolsIn)
{
    // Sorted and free of duplicates, as set_union below needs on both sides.
    std::vector<std::string> symbols(symbolsIn);
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_closed)
            return false;
        // True on the first Post and again after Stop, which moves the handle out. The new thread
        // waits for the lock held here, so it cannot look before the list is in.
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        // A waiting list keeps its place and grows: A, C joined by B, C becomes A, B, C. A list in
        // progress has already left the map, so symbols posted meanwhile form a new list behind
        // it. Lists without a window share the null key and merge too.
        auto found = m_byWindow.find(window);
        if (found != m_byWindow.end()) {
            std::vector<std::string>& waiting = found->second->symbols;
            std::vector<std::string> merged;
            merged.reserve(waiting.size() + symbols.size());
            std::set_union(waiting.begin(), waiting.end(), symbols.begin(), symbols.end(), std::back_inserter(merged));
            waiting.swap(merged);
        } else {
            m_waiting.push_back(Request{window, std::move(symbols)});
            // The stored iterator stays good while other requests come and go, as std::list moves
            // no elements.
            m_byWindow.emplace(window, std::prev(m_waiting.end()));
        }
    }
    m_wake.notify_one();
    m_arrived.Set();
    return true;
}

void CSubscribeQueue::Drop(const CBaseDlg* window)
{
    if (!window)
        return;
    bool interrupt = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto found = m_byWindow.find(window);
        if (found != m_byWindow.end()) {
            m_waiting.erase(found->second);
            m_byWindow.erase(found);
        }
        if (m_running && m_current == window && !m_currentDropped) {
            m_currentDropped = true;
            interrupt = true;
        }
    }
    if (interrupt)
        m_interrupt.Set();
}

void CSubscribeQueue::Stop()
{
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_closed = true;
        m_waiting.clear();
        m_byWindow.clear();
        // The handle is taken under the lock but joined outside it: the worker needs the lock to
        // finish its request and to see m_closed, so joining here would deadlock.
        worker = std::move(m_thread);
    }
    m_wake.notify_all();
    m_interrupt.Set();
    if (worker.joinable())
        worker.join();
}

void CSubscribeQueue::Open()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_closed)
        return;
    m_closed = false;
    m_interrupt.Reset();
}

bool CSubscribeQueue::IsCurrent() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_running && !m_currentDropped && !m_closed;
}

std::size_t CSubscribeQueue::WaitingCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_waiting.size();
}

int CSubscribeQueue::WaitAny(const std::vector<const CNamedEvent*>& events, uint32_t ms, uint32_t msWhenQueued)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // The private events follow the caller's in the array: with two events passed in, 2 is the
    // interrupt and 3 the arrival.
    const int interrupt = static_cast<int>(events.size());
    const int arrived = interrupt + 1;
    for (;;) {
        // Reset before looking: a list posted after the look sets it again.
        m_arrived.Reset();
        const bool queued = WaitingCount() > 0;
        // The limit counts from the start of the call, not from the arrival. With ms 5000 and
        // msWhenQueued 200, a list that arrives after 50 ms leaves 150 ms more, and one that
        // arrives after 300 ms ends the wait at once with a timeout.
        const auto limit = std::chrono::milliseconds(queued ? std::min(ms, msWhenQueued) : ms);
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (!IsCurrent())
            return kStopped;
        if (spent >= limit)
            return CNamedEvent::kTimeout;
        std::vector<const CNamedEvent*> all(events);
        all.push_back(&m_interrupt);
        // Once a list waits the limit is already the short one, so further arrivals need not wake
        // this wait.
        if (!queued)
            all.push_back(&m_arrived);
        const int result = CNamedEvent::WaitAny(all, static_cast<uint32_t>((limit - spent).count()));
        if (result == interrupt) {
            // Set for this request, or late from a drop of an earlier one: IsCurrent tells which.
            m_interrupt.Reset();
            continue;
        }
        if (result == arrived)
            continue;
        return result;
    }
}

void CSubscribeQueue::Run()
{
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_closed || !m_waiting.empty(); });
            if (m_closed)
                return;
            request = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_byWindow.erase(request.window);
            m_running = true;
            m_currentDropped = false;
            m_current = request.window;
            // A drop of the request before this one may have set it after that request ended.
            m_interrupt.Reset();
        }
        // Runs without the lock, because the work calls IsCurrent and WaitAny, which take it, and
        // Post must not wait for the work.
        m_work(request);
        std::lock_guard<std::mutex> lock(m_lock);
        m_running = false;
        m_current = nullptr;
    }
}
