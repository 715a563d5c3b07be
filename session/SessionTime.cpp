#include "session/SessionTime.h"

#include "platform/core/CClock.h"
#include "platform/ui/CSingleInstance.h"

std::atomic<int64_t> g_serverTime{0};

namespace {
// The Time message g_serverTime holds and the local moment (ms) it came; a g_serverTime stored without
// StoreServerTime does not match and stands still.
std::atomic<int64_t> g_storedServerTime{0};
std::atomic<int64_t> g_storedAtMs{0};
}  // namespace
int32_t g_instanceMutexError = 0;

int64_t SessionNow()
{
    const int64_t server = g_serverTime.load(std::memory_order_relaxed);
    return server != 0 ? server : CClock::Now();
}

void StoreServerTime(int64_t seconds)
{
    g_storedAtMs.store(CClock::NowMs());
    g_storedServerTime.store(seconds);
    g_serverTime.store(seconds);
}

int64_t SessionEventTime()
{
    const int64_t server = g_serverTime.load();
    if (server == 0)
        return CClock::Now();
    if (g_storedServerTime.load() != server)
        return server;
    const int64_t elapsed = CClock::NowMs() - g_storedAtMs.load();
    return server + (elapsed > 0 ? elapsed / 1000 : 0);
}

void CheckSingleInstance()
{
    // Held for the life of the process: the lock goes with the process, however it ends.
    static CSingleInstance lock("Corvantis Pro");
    g_instanceMutexError = lock.AlreadyRunning() ? 183 : 0;
}
