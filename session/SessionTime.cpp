#include "session/SessionTime.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/core/CClock.h"

std::atomic<int64_t> g_serverTime{0};
int32_t g_instanceMutexError = 0;

int64_t SessionNow()
{
    const int64_t server = g_serverTime.load(std::memory_order_relaxed);
    return server != 0 ? server : CClock::Now();
}

void CheckSingleInstance()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string path = runtime && *runtime ? std::string(runtime) : std::string("/tmp");
    path += "/corvantis-pro-" + std::to_string(::getuid()) + ".lock";
    // Kept open for the life of the process: the lock goes with the process, however it ends.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        g_instanceMutexError = 0;
        return;
    }
    g_instanceMutexError = ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? 183 : 0;
}
