/*
 * Hands out one process-wide mutex, built thread-safely on the first call.
 */
#include "settings/MarketMakerListsLock.h"

std::shared_mutex& MarketMakerListsLock()
{
    static std::shared_mutex lock;
    return lock;
}
