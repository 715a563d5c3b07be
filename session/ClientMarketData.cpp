// Client: the way around the object lock for market data nothing in the session watches, and the
// venue trade tapes, which get every trade of their feed, not only those of subscribed symbols.

#include "session/Client.h"

#include <vector>

#include "marketdata/CStockCache.h"
#include "protocol/DataRecords.h"
#include "session/CBaseDlg.h"
#include "session/CSessionServerThread.h"
#include "session/WindowKinds.h"
#include "settings/ProfileSettings.h"

namespace {

// Generations are unique across every session of the process, so that a thread's remembered stores
// never pass for those of a later session built at the same address.
std::atomic<uint64_t> g_nextStoresGeneration{1};

}  // namespace

// The stores a thread took last, and those it replaced while a pin lived on it.
struct Client::TakenStores {
    const Client* owner = nullptr;
    uint64_t generation = 0;
    Stores stores;
    int pins = 0;
    std::vector<Stores> replaced;
};

Client::TakenStores& Client::TakenOnThisThread()
{
    thread_local TakenStores taken;
    return taken;
}

Client::StoresPin::StoresPin()
{
    ++TakenOnThisThread().pins;
}

Client::StoresPin::~StoresPin()
{
    TakenStores& taken = TakenOnThisThread();
    if (--taken.pins == 0 && !taken.replaced.empty())
        taken.replaced.clear();
}

void Client::StoresChanged()
{
    storesGeneration.store(g_nextStoresGeneration.fetch_add(1, std::memory_order_relaxed), std::memory_order_release);
}

// Feeder threads take the stores on every message; taking them under cacheLock and copying the shared
// pointers made every feeder write the same two cache lines. A thread keeps its own references and
// takes them again only when they change; it keeps an old store alive until then, as a copy would.
const Client::Stores& Client::StoresForThisThread() const
{
    TakenStores& taken = TakenOnThisThread();
    const uint64_t generation = storesGeneration.load(std::memory_order_acquire);
    if (taken.owner != this || taken.generation != generation) {
        std::lock_guard<std::mutex> lock(cacheLock);
        if (taken.pins > 0)
            taken.replaced.push_back(std::move(taken.stores));
        taken.owner = this;
        taken.generation = storesGeneration.load(std::memory_order_relaxed);
        taken.stores.cache = stockCache;
        taken.stores.store = commodityStore;
    }
    return taken.stores;
}

bool Client::ApplyUnwatchedMarketData(CMessage* message)
{
    const int32_t type = message->type;
    std::size_t need = 0;
    switch (type) {
    case M_LEVEL1: need = sizeof(CMsgLevel1); break;
    case M_LEVEL2: need = sizeof(CMsgLevel2); break;
    case M_TRADE: need = sizeof(CMsgTrade); break;
    case M_INFO: need = sizeof(CMsgInfo); break;
    default: return false;
    }
    // Short frames, feed-wide Level 2 controls (no symbol, or "*") and order-desk traffic keep the
    // locked way, as do symbols whose position wants each quote.
    if (message->size < static_cast<int32_t>(need) || message->symbol[0] == '\0' || message->symbol[0] == '*')
        return false;
    // A held symbol's quote marks its position and its book's moves make ticker lines (the locked
    // handler does both); the position part is asked with the watch, so feeders of different symbols
    // never meet on the positions' lock.
    const SETTINGS_STRINGS& trading = settings->layout.trading;
    const bool marks = type == M_LEVEL1 && trading.pnlCalculation != 0 && IsRegularHours();
    const bool moves = type == M_LEVEL2 && trading.positionManagerFilter != 0;
    if (moves && HasPhantomPosition(message->Symbol()))
        return false;
    uint32_t reasons = CSymbolWatch::Mask(CSymbolWatch::kWindow) | CSymbolWatch::Mask(CSymbolWatch::kAlert);
    if (marks || moves)
        reasons |= CSymbolWatch::Mask(CSymbolWatch::kPosition);
    if (type == M_TRADE && message->market == FEED_INET && HasTradeTapes())
        return false;
    // While a chart or time and sales window is open the chart data cache follows every quote and trade.
    if (chartData.load() && (type == M_LEVEL1 || type == M_TRADE))
        return false;
    CStockCache* cache = StoresForThisThread().cache.get();
    if (!cache)
        return false;
    CSessionServerThread* thread = liveServerThread.load();
    const BOOL queue = thread && thread->IsMulticast() ? TRUE : FALSE;
    bool applied = false;
    symbolWatch.RunIfUnwatched(message->Symbol(), reasons, [&] {
        // While feeders' messages wait for the lock's holder, this one waits behind them: an older
        // quote of the symbol applied after this one would leave the cache stale.
        if (!feedQueue.Empty())
            return;
        cache->UpdateFromMessage(message, queue);
        applied = true;
    });
    return applied;
}

bool Client::HasPhantomPosition(std::string_view symbol)
{
    std::lock_guard<std::mutex> lock(phantomLock);
    return phantomPositions.find(symbol) != phantomPositions.end() || phantomCounts.find(symbol) != phantomCounts.end();
}

void Client::DispatchToTradeTapes(const CMessage* message)
{
    if (message->market != FEED_INET || !HasTradeTapes())
        return;
    for (CBaseDlg* w : openWindows)
        if (w && w->IsAlive() && w->ShowsTradeTape() && w->AcceptsMessage(message->type))
            w->OnMessage(message);
}
