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

    // The rest can block (a display held by a grab, a gdb that does not attach): it runs on threads of
    // its own, the stacks first as they need no display, and the process ends when they are done or the
    // bound has passed.
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        int left = 2;
    };
    auto shared = std::make_shared<Shared>();
    auto finished = [shared](const std::string& text) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        std::cerr << text << std::flush;
        --shared->left;
        shared->done.notify_all();
    };
    const pid_t program = m_run.ProgramPid();
    std::thread([this, finished] {
        finished("desktop watchdog: stacks of the test process:\n" + m_run.Stacks(::getpid()) + "\n");
    }).detach();
    std::thread([this, finished, program] {
        std::string text;
        if (program > 0)
            text = "desktop watchdog: stacks of the program:\n" + m_run.Stacks(program) + "\n";
        m_run.SaveScreenFromAnotherThread("watchdog");
        finished(text);
    }).detach();
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        if (!shared->done.wait_for(lock, std::chrono::seconds(kEvidenceSeconds), [&] { return shared->left == 0; }))
            std::cerr << "desktop watchdog: gathering the evidence took longer than " << kEvidenceSeconds << " s\n";
    }
    m_run.KillAll();
    std::cerr << "desktop watchdog: " << test << " FAILED: it stopped moving at the step above; the run's folder "
              << m_run.Folder() << " is kept (watchdog.ppm, Logs, program.out)" << std::endl;
    std::_Exit(1);
}
