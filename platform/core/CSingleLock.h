#pragma once
// Scoped lock over a CCriticalSection: locks on construction (unless asked not to) and unlocks on
// destruction if it still holds the section.

#include "platform/core/CCriticalSection.h"

class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* section, bool lockNow = true);
    explicit CSingleLock(CCriticalSection& section, bool lockNow = true) : CSingleLock(&section, lockNow) {}
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    void Lock();
    void Unlock();
    bool IsLocked() const { return m_locked; }

private:
    CCriticalSection* m_section;
    bool m_locked = false;
};
