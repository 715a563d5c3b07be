#pragma once
// Holds a log (which may be null) for a scope: the lines this thread writes meanwhile reach the file in
// one piece when the scope ends. Never wait for another thread inside the scope (see CLog::Hold).

#include "foundation/CLog.h"

class CLogHold {
public:
    explicit CLogHold(CLog* log) : m_log(log)
    {
        if (m_log)
            m_log->Hold();
    }
    ~CLogHold()
    {
        if (m_log)
            m_log->Release();
    }
    CLogHold(const CLogHold&) = delete;
    CLogHold& operator=(const CLogHold&) = delete;

private:
    CLog* m_log;
};
