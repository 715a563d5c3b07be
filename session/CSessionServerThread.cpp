#include "session/CSessionServerThread.h"

CSessionServerThread::CSessionServerThread(IServerClient* owner) : CServerThread(owner) {}

CSessionServerThread::~CSessionServerThread() = default;

bool CSessionServerThread::StartThread()
{
    // Marked before the thread runs: it reports its connections (and the session sends) at once.
    m_started.store(true);
    if (!Start())
        m_started.store(false);
    return m_started.load();
}

bool CSessionServerThread::WaitEnded(uint32_t milliseconds) const
{
    return !m_started.load() || m_ended.Wait(milliseconds);
}

void CSessionServerThread::ExitInstance()
{
    CServerThread::ExitInstance();
    m_ended.Set();
}
