/*
 * Pairs each Lock of the section with one Unlock: m_locked turns repeated calls into no-ops, and a
 * null section is never locked.
 */
#include "platform/core/CSingleLock.h"

CSingleLock::CSingleLock(CCriticalSection* section, bool lockNow) : m_section(section)
{
    if (lockNow)
        Lock();
}

CSingleLock::~CSingleLock()
{
    if (m_locked)
        m_section->Unlock();
}

void CSingleLock::Lock()
{
    if (!m_locked && m_section) {
        m_section->Lock();
        m_locked = true;
    }
}

void CSingleLock::Unlock()
{
    if (m_locked) {
        m_section->Unlock();
        m_locked = false;
    }
}
