#pragma once
// Manual-reset events that threads find by name: a waiter in one module and a setter in another
// only share the name ("SymbolSubscribeEvent", "ClientDeletedEvent"). A CNamedEvent is a handle;
// the event lives while any handle to it exists. An empty name makes a private event.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNamedEvent {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;  // wait without a time limit
    static constexpr int kTimeout = -1;                 // WaitAny: no event was set in time

    // A handle to no event; Set/Reset do nothing and Wait gives false at once.
    CNamedEvent() = default;
    // Creates the event of that name, or opens it when it already exists (the initial state then
    // counts only for a new event).
    explicit CNamedEvent(const std::string& name, bool initiallySet = false);

    // Opens an existing event by name; false (and `out` untouched) when there is none.
    static bool Open(const std::string& name, CNamedEvent& out);

    bool IsValid() const { return m_state != nullptr; }
    const std::string& Name() const;

    void Set();
    void Reset();
    bool IsSet() const;

    // True when the event is (or becomes) set within the time; manual reset: waiting does not clear it.
    bool Wait(uint32_t timeoutMs = kInfinite) const;

    // The index of the first set event (in the order given), or kTimeout.
    static int WaitAny(const std::vector<const CNamedEvent*>& events, uint32_t timeoutMs);
    // True when every event is set at one moment within the time.
    static bool WaitAll(const std::vector<const CNamedEvent*>& events, uint32_t timeoutMs);

    struct State;

private:
    std::shared_ptr<State> m_state;
};
