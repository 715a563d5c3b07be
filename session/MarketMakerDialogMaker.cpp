/*
 * Keeps one registered maker behind a mutex and runs a copy of it for each dialog asked for.
 */
#include "session/MarketMakerDialogMaker.h"

#include <mutex>

namespace {
std::mutex& MakerLock()
{
    static std::mutex lock;
    return lock;
}
MARKET_MAKER_DIALOG_MAKER& Maker()
{
    static MARKET_MAKER_DIALOG_MAKER maker;
    return maker;
}
}  // namespace

void SetMarketMakerDialogMaker(MARKET_MAKER_DIALOG_MAKER maker)
{
    std::lock_guard guard(MakerLock());
    Maker() = std::move(maker);
}

CDialog* MakeMarketMakerDialog(MM_DIALOG kind, PROFILE_SETTINGS& settings, CWnd* parent)
{
    MARKET_MAKER_DIALOG_MAKER maker;
    {
        // Only the copy is made under the lock: std::mutex is not recursive, so a maker
        // registering another would deadlock.
        std::lock_guard guard(MakerLock());
        maker = Maker();
    }
    return maker ? maker(kind, settings, parent) : nullptr;
}
