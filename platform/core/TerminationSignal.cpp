#include "platform/core/TerminationSignal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace TerminationSignal {

namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int signal)
{
    // Only async-signal-safe calls: one write, with errno kept for the code the signal interrupted.
    // A full pipe already holds a request, so a lost byte loses nothing.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

int Open()
{
    if (::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return -1;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // A blocking call the signal lands in goes on rather than failing with EINTR.
    action.sa_flags = SA_RESTART;
    // The three ways a program is asked to end from outside take the same road: a logout (SIGTERM),
    // Ctrl+C in its terminal (SIGINT), its terminal closed (SIGHUP).
    if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGINT, &action, nullptr) != 0 ||
        ::sigaction(SIGHUP, &action, nullptr) != 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
    return g_pipe[0];
}

}  // namespace

int Install()
{
    static std::once_flag once;
    static int end = -1;
    std::call_once(once, [] { end = Open(); });
    return end;
}

int Take()
{
    if (g_pipe[0] < 0)
        return 0;
    int last = 0;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t got = ::read(g_pipe[0], bytes, sizeof bytes);
        if (got > 0) {
            last = bytes[got - 1];
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return last;
    }
}

}  // namespace TerminationSignal
