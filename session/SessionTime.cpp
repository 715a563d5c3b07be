#include "session/SessionTime.h"

#include "platform/core/CClock.h"
#include "platform/ui/CSingleInstance.h"

std::atomic<int64_t> g_serverTime{0};
int32_t g_instanceMutexError = 0;

int64_t SessionNow()
{
    const int64_t server = g_serverTime.load(std::memory_order_relaxed);
    return server != 0 ? server : CClock::Now();
}

void CheckSingleInstance()
{
    // Held for the life of the process: the lock goes with the process, however it ends.
    static CSingleInstance lock("Corvantis Pro");
    g_instanceMutexError = lock.AlreadyRunning() ? 183 : 0;
}
