#pragma once
// Defers a log's lines (the log may be null) for a scope: this thread's lines reach the file at its next
// hold of the log, at Flush or when the scope ends (see CLog::Defer).

#include "foundation/CLog.h"

class CLogDefer {
public:
    explicit CLogDefer(CLog* log) : m_log(log && log->Defer() ? log : nullptr) {}
    ~CLogDefer()
    {
        if (m_log)
            m_log->Undefer();
    }
    CLogDefer(const CLogDefer&) = delete;
    CLogDefer& operator=(const CLogDefer&) = delete;

    void Flush()
    {
        if (m_log)
            m_log->FlushDeferred();
    }

private:
    CLog* m_log;
};
