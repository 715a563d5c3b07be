#pragma once
// The session's server thread: the link's server thread that also tells when it has ended, so the
// session can wait for it with a bound before it deletes the object (a plain join could hang the
// interface thread for good).

#include <atomic>
#include <cstdint>

#include "platform/core/CNamedEvent.h"
#include "protocol/CServerThread.h"

class CSessionServerThread : public CServerThread {
public:
    explicit CSessionServerThread(IServerClient* owner);
    ~CSessionServerThread() override;

    // True once the thread has closed its connections and is about to end (or never started).
    bool HasEnded() const { return m_ended.IsSet() || !m_started.load(); }
    // Waits up to the time for the thread to end; true when it has.
    bool WaitEnded(uint32_t milliseconds) const;
    bool StartThread();

protected:
    void ExitInstance() override;

private:
    CNamedEvent m_ended{std::string()};
    std::atomic<bool> m_started{false};
};
