#include "tests/desktop/DesktopWatchdog.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

// Evidence is gathered within this bound: gdb or the display may themselves be stuck.
constexpr int kEvidenceSeconds = 30;

}  // namespace

CDesktopWatchdog::CDesktopWatchdog(CDesktopRun& run) : m_run(run) {}

CDesktopWatchdog::~CDesktopWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CDesktopWatchdog::Start(const std::string& test, int seconds)
{
    m_thread = std::thread([this, test, seconds] { Watch(test, seconds); });
}

void CDesktopWatchdog::Watch(std::string test, int seconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stopped.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_stop; }))
        return;
    lock.unlock();
    LeaveEvidence(test, seconds);
}

void CDesktopWatchdog::LeaveEvidence(const std::string& test, int seconds)
{
    std::cerr << "\ndesktop watchdog: " << test << " still runs after " << seconds
              << " s; the step now: " << m_run.Step() << "\n"
              << "desktop watchdog: program log:\n" << m_run.LogText().substr(0, 20000) << std::endl;

    // The rest can block (a display that does not answer, a gdb that does not attach): it runs on a
    // thread of its own, and the process ends when it is done or the bound has passed.
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    auto shared = std::make_shared<Shared>();
    const pid_t program = m_run.ProgramPid();
    std::thread([this, shared, program] {
        m_run.SaveScreenFromAnotherThread("watchdog");
        std::cerr << "desktop watchdog: stacks of the test process:\n" << m_run.Stacks(::getpid()) << "\n";
        if (program > 0)
            std::cerr << "desktop watchdog: stacks of the program:\n" << m_run.Stacks(program) << "\n";
        std::cerr.flush();
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->finished = true;
        shared->done.notify_all();
    }).detach();
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        if (!shared->done.wait_for(lock, std::chrono::seconds(kEvidenceSeconds), [&] { return shared->finished; }))
            std::cerr << "desktop watchdog: gathering the evidence took longer than " << kEvidenceSeconds << " s\n";
    }
    m_run.KillAll();
    std::cerr << "desktop watchdog: " << test << " FAILED: it stopped moving at the step above; the run's folder "
              << m_run.Folder() << " is kept (watchdog.ppm, Logs, program.out)" << std::endl;
    std::_Exit(1);
}
