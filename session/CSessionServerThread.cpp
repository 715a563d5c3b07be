#include "session/CSessionServerThread.h"

CSessionServerThread::CSessionServerThread(IServerClient* owner) : CServerThread(owner) {}

CSessionServerThread::~CSessionServerThread() = default;

bool CSessionServerThread::StartThread()
{
    m_started = Start();
    return m_started;
}

bool CSessionServerThread::WaitEnded(uint32_t milliseconds) const
{
    return !m_started || m_ended.Wait(milliseconds);
}

void CSessionServerThread::ExitInstance()
{
    CServerThread::ExitInstance();
    m_ended.Set();
}
