#pragma once
// Ends a desktop scenario that stopped moving before the tier's time limit ends it silently: it says
// which step the run was at and for how long, keeps the screen, the program's log and the stacks of both
// processes, stops the program and its display, and ends the test process as failed.

#include "tests/desktop/DesktopRun.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class CDesktopWatchdog {
public:
    explicit CDesktopWatchdog(CDesktopRun& run);
    ~CDesktopWatchdog();
    CDesktopWatchdog(const CDesktopWatchdog&) = delete;
    CDesktopWatchdog& operator=(const CDesktopWatchdog&) = delete;

    // Watches the test named from now on; after `seconds` it leaves its evidence and ends the process.
    void Start(const std::string& test, int seconds);

private:
    void Watch(std::string test, int seconds);
    void LeaveEvidence(const std::string& test, int seconds);

    CDesktopRun& m_run;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
};
