/*
 * Keeps named events in one shared table and lets threads wait on one or several of them. Handles
 * share ownership of an event's state, while the table holds only weak references, so an event
 * ends with its last handle and its name is then free for a fresh one. Each flag is read and
 * written under the registry mutex, and setting one wakes all waiters, which then test their own
 * condition again.
 */
#include "platform/core/CNamedEvent.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

// Events are few and set rarely (subscription replies, shutdown), so one lock and one condition
// serve them all; that makes waiting on several events at once simple and race-free.
struct CNamedEvent::State {
    // Written only during creation, under the lock, and constant afterwards, so Name() can return
    // a reference to it without locking.
    std::string name;
    bool set = false;
};

namespace {

struct Registry {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::weak_ptr<CNamedEvent::State>> byName;
};

Registry& GetRegistry()
{
    static Registry* registry = new Registry;  // never destroyed: handles may outlive static teardown
    return *registry;
}

// The caller passes the registry mutex already held; the wait releases it while asleep and holds
// it again whenever ready runs. The deadline is fixed once, so wakeups meant for other events do
// not lengthen the wait, and a timeout of 0 just reports the present state.
template <class Ready>
bool WaitFor(std::unique_lock<std::mutex>& lock, uint32_t timeoutMs, Ready ready)
{
    Registry& r = GetRegistry();
    if (timeoutMs == CNamedEvent::kInfinite) {
        r.changed.wait(lock, ready);
        return true;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return r.changed.wait_until(lock, until, ready);
}

}  // namespace

CNamedEvent::CNamedEvent(const std::string& name, bool initiallySet)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!name.empty()) {
        auto it = r.byName.find(name);
        if (it != r.byName.end()) {
            // lock() gives null when the last handle has gone but its entry is still in the map;
            // the new state below then replaces that entry.
            m_state = it->second.lock();
            if (m_state)
                return;
        }
    }
    m_state = std::make_shared<State>();
    m_state->name = name;
    m_state->set = initiallySet;
    if (!name.empty()) {
        r.byName[name] = m_state;
        // Drop names whose events have all gone, so the map stays as small as the live events.
        for (auto it = r.byName.begin(); it != r.byName.end();)
            it = it->second.expired() ? r.byName.erase(it) : std::next(it);
    }
}

bool CNamedEvent::Open(const std::string& name, CNamedEvent& out)
{
    if (name.empty())
        return false;
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find(name);
    if (it == r.byName.end())
        return false;
    auto state = it->second.lock();
    if (!state)
        return false;
    out.m_state = std::move(state);
    return true;
}

const std::string& CNamedEvent::Name() const
{
    static const std::string none;
    return m_state ? m_state->name : none;
}

void CNamedEvent::Set()
{
    if (!m_state)
        return;
    Registry& r = GetRegistry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        m_state->set = true;
    }
    // Waiters for different events share this condition, so waking only one could pick a thread
    // whose event is still unset and leave the right one asleep.
    r.changed.notify_all();
}

void CNamedEvent::Reset()
{
    if (!m_state)
        return;
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    m_state->set = false;
}

bool CNamedEvent::IsSet() const
{
    if (!m_state)
        return false;
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    return m_state->set;
}

bool CNamedEvent::Wait(uint32_t timeoutMs) const
{
    if (!m_state)
        return false;
    std::unique_lock<std::mutex> lock(GetRegistry().mutex);
    State* s = m_state.get();
    return WaitFor(lock, timeoutMs, [s] { return s->set; });
}

int CNamedEvent::WaitAny(const std::vector<const CNamedEvent*>& events, uint32_t timeoutMs)
{
    int found = kTimeout;
    bool anyValid = false;
    for (const CNamedEvent* e : events)
        anyValid = anyValid || (e && e->m_state);
    if (!anyValid)
        return kTimeout;  // nothing could ever be set
    // Runs under the mutex, so the index and the flag belong to the same moment. Null and invalid
    // entries are skipped but keep their place: with entry 0 null and entry 2 set, the result is
    // 2.
    auto ready = [&] {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i] && events[i]->m_state && events[i]->m_state->set) {
                found = static_cast<int>(i);
                return true;
            }
        }
        return false;
    };
    std::unique_lock<std::mutex> lock(GetRegistry().mutex);
    if (!WaitFor(lock, timeoutMs, ready))
        return kTimeout;
    return found;
}

bool CNamedEvent::WaitAll(const std::vector<const CNamedEvent*>& events, uint32_t timeoutMs)
{
    for (const CNamedEvent* e : events)
        if (!e || !e->m_state)
            return false;  // a handle to no event is never set
    // An empty list passes at once, because no unset flag is found.
    auto ready = [&] {
        for (const CNamedEvent* e : events)
            if (!e->m_state->set)
                return false;
        return true;
    };
    std::unique_lock<std::mutex> lock(GetRegistry().mutex);
    return WaitFor(lock, timeoutMs, ready);
}
