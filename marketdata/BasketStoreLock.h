#pragma once
// The one lock of the basket store: the store's lists and wave order templates, every basket's maps and
// scalar members, and the wave sets. The index arbitrage window reads baskets on a network thread while
// the interface thread loads, edits and deletes them, so a basket pointer is used only while this lock is
// held, and baskets are deleted under it. Lock order: session locks, window and list locks, this lock,
// then a wave value record's lock or the quantity history's lock.

#include "platform/core/CCriticalSection.h"

inline CCriticalSection& BasketStoreLock()
{
    static CCriticalSection lock;
    return lock;
}
