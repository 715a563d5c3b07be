// Client: symbol subscriptions, the bulk subscription worker and the release of Level 2
// subscriptions no window needs.

#include "session/Client.h"
#include "session/BulkSubscriptionLines.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <system_error>

#include "protocol/DataRecords.h"
#include "session/CBaseDlg.h"
#include "session/SessionTime.h"

namespace {

// The symbols whose Level 2 an open window still shows (the Level 2 windows and the books say so).
std::set<std::string, std::less<>> Level2SymbolsShown(const std::list<CBaseDlg*>& windows)
{
    std::set<std::string, std::less<>> shown;
    std::vector<std::string> symbols;
    for (CBaseDlg* w : windows) {
        if (!w->IsAlive())
            continue;
        symbols.clear();
        w->CollectLevel2Symbols(symbols);
        shown.insert(symbols.begin(), symbols.end());
    }
    return shown;
}

// The bulk worker's count of symbols newly subscribed in the list it works through (null elsewhere):
// they are told in one line when the list is done.
thread_local int* t_bulkNewSymbols = nullptr;

std::atomic<bool> g_bulkRunning{false};

// The registry entry may only name a window that exists and is not being closed; the check and the
// insertion happen under the object lock, which the unregistration of a closing window also holds.
bool MayRegister(CBaseDlg* window)
{
    // The closing flag is read under the registry of live windows: the window cannot be freed between
    // the two tests.
    bool closing = true;
    return CBaseDlg::WithLiveObject(window, [&] { closing = window->IsClosing(); }) && !closing;
}

}  // namespace

bool BulkSubscriptionLines::Running() { return g_bulkRunning.load(std::memory_order_relaxed); }
void BulkSubscriptionLines::SetRunning(bool running) { g_bulkRunning.store(running); }

BOOL Client::Subscribe(const std::string& symbolIn, CBaseDlg* window, int reserved, int flags)
{
    return Subscribe(symbolIn, window, reserved, flags, nullptr);
}

BOOL Client::Subscribe(const std::string& symbolIn, CBaseDlg* window, int, int flags,
                       const std::function<void()>& copySnapshot)
{
    // The symbol as the header keeps it: at most 15 characters, trimmed, upper case.
    CMessage key;
    key.SetSymbol(symbolIn);
    const std::string symbol(key.Symbol());
    const bool level2 = (flags & kSubscribeLevel2) != 0;
    std::string note;
    {
        CSingleLock objectGuard(objectLock);
        // A window on its way out would hold the subscription with nothing left to release it.
        if (window && !MayRegister(window))
            return FALSE;
        std::unique_lock<CCriticalSection> guard(subscriptionLock);
        auto& counts = level2 ? level2Counts : level1Counts;
        auto it = counts.find(symbol);
        if (it == counts.end()) {
            counts.emplace(symbol, 1);
            char line[128];
            std::snprintf(line, sizeof(line), level2 ? "L2 Subscribed Symbol \"%s\" (%d)." : "L1 Subscribed Symbol \"%s\" (%d).",
                          symbol.c_str(), static_cast<int>(counts.size()));
            note = line;
        } else {
            ++it->second;
        }
        (level2 ? level2Flags : level1Flags)[symbol] |= flags;
        if (window) {
            auto& registry = level2 ? level2Subscribers : level1Subscribers;
            if (registry.Add(symbol, window))
                symbolWatch.Add(symbol, CSymbolWatch::kWindow);
        }
        guard.unlock();
        if (copySnapshot)
            copySnapshot();
    }
    if (!note.empty()) {
        if (t_bulkNewSymbols)
            ++*t_bulkNewSymbols;
        else
            AddStatusText(note, FALSE);
    }
    SendSubscribe(symbol, 1, 0, flags);
    return TRUE;
}

void Client::SendSubscribe(const std::string& symbol, int subscribe, int, int flags)
{
    auto message = std::make_unique<CMsgSubscribe>();
    message->SetSymbol(symbol);
    message->subscribe = subscribe;
    message->kind = 0;
    message->flags = flags;
    SendMsg(MakeMessagePtr(message.release()));
}

void Client::SubscribeSymbols(const std::vector<std::string>& symbols, CBaseDlg* window)
{
    PostBulkSubscription(window, symbols);
}

void Client::PostBulkSubscription(CBaseDlg* window, const std::vector<std::string>& symbols)
{
    // An empty list would only hold the worker in its tail wait.
    if (symbols.empty() || clientDeletedEvent.IsSet())
        return;
    if (!bulkSubscriptions.Post(window, symbols) && !clientDeletedEvent.IsSet())
        WriteLog("Could not start the bulk subscription worker.");
}

void Client::StartWorkerLocked(std::function<void()> work)
{
    // One pass: a burst of requests can leave many workers here, and erasing them one by one would
    // make every start cost the square of that.
    auto keep = std::remove_if(workers.begin(), workers.end(), [](Worker& w) {
        if (!w.finished->load())
            return false;
        if (w.thread.joinable())
            w.thread.join();
        return true;
    });
    workers.erase(keep, workers.end());
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread;
    try {
        thread = std::thread([work = std::move(work), finished] {
            work();
            finished->store(true);
        });
    } catch (const std::system_error& e) {
        // Out of threads (a loaded machine, a burst of requests): the work is dropped and said so,
        // rather than the error leaving through the interface thread's handler.
        WriteLog(std::string("Could not start a worker thread: ") + e.what());
        return;
    }
    workers.push_back(Worker{std::move(thread), std::move(finished)});
}

void Client::JoinWorkers()
{
    // The bulk-subscription worker ends first: it wakes out of its wait at once.
    bulkSubscriptions.Stop();
    std::lock_guard<std::mutex> lock(workersLock);
    for (Worker& w : workers)
        if (w.thread.joinable())
            w.thread.join();
    workers.clear();
}

void Client::SubscribeWorker(const CSubscribeQueue::Request& request)
{
    const std::vector<std::string>& symbols = request.symbols;
    CBaseDlg* window = request.window;
    symbolDataCount.store(0);
    char line[200];
    // A list of 90,000 symbols gave the status window 180,000 lines, each a trip to the interface
    // thread: the list's new subscriptions are told in one line, however the list ends.
    struct BULK_NOTE {
        Client& client;
        size_t listed;
        int added = 0;
        ~BULK_NOTE()
        {
            t_bulkNewSymbols = nullptr;
            BulkSubscriptionLines::SetRunning(false);
            if (added == 0 || client.clientDeletedEvent.IsSet())
                return;
            size_t total = 0;
            {
                CSingleLock guard(client.subscriptionLock);
                total = client.level1Counts.size();
            }
            char text[160];
            std::snprintf(text, sizeof(text), "L1 Subscribed Symbols: %d new of a list of %d (%d).", added,
                          static_cast<int>(listed), static_cast<int>(total));
            client.AddStatusText(text, FALSE);
        }
    } note{*this, symbols.size()};
    t_bulkNewSymbols = &note.added;
    BulkSubscriptionLines::SetRunning(true);
    if (!symbols.empty()) {
        std::snprintf(line, sizeof(line), "Subscribing to %d symbols...", static_cast<int>(symbols.size()));
        AddStatusText(line, FALSE);
    }
    for (size_t i = 0; i < symbols.size(); ++i) {
        Client* client = g_client.load();
        if (!client || clientDeletedEvent.IsSet())
            return;
        {
            // The window's checks and its registration under one hold of the object lock, which its
            // unregistration also takes (and which drops its lists): a window closed since the list
            // was made, or one that went and left its address to another, is never registered here.
            CSingleLock guard(objectLock);
            if (!bulkSubscriptions.IsCurrent() || (window && !MayRegister(window)))
                return;
            // Reset before the request goes: a reply that comes back at once must not be lost.
            symbolSubscribeEvent.Reset();
            client->Subscribe(symbols[i], window, 0, kSubscribeLevel1);
        }
        if (i + 1 == symbols.size())
            break;
        const int result = bulkSubscriptions.WaitAny({&symbolSubscribeEvent, &clientDeletedEvent}, 1000, 1000);
        if (result == 1 || result == CSubscribeQueue::kStopped)
            return;
        if (result == CNamedEvent::kTimeout) {
            std::snprintf(line, sizeof(line), "Subscribe timed out for symbol %s.", symbols[i].c_str());
            AddStatusText(line, FALSE);
        }
    }
    // The last symbol's data: up to five seconds, or the pace between symbols when another list waits.
    const int result = bulkSubscriptions.WaitAny({&symbolSubscribeEvent, &clientDeletedEvent}, 5000, 1000);
    if (result == 1 || result == CSubscribeQueue::kStopped)
        return;
    if (!symbols.empty()) {
        std::snprintf(line, sizeof(line), "Done receiving symbol data (%u received).", symbolDataCount.load());
        AddStatusText(line, FALSE);
    }
}

void Client::SweepLevel2Subscriptions(int64_t seconds)
{
    CSingleLock lock(objectLock);
    const int64_t now = SessionNow();
    if (now - sessionStart < seconds)
        return;
    sessionStart = now;
    const std::set<std::string, std::less<>> needed = Level2SymbolsShown(openWindows);
    std::vector<std::string> released;
    {
        CSingleLock guard(subscriptionLock);
        for (auto it = level2Counts.begin(); it != level2Counts.end();) {
            if (needed.count(it->first)) {
                ++it;
                continue;
            }
            released.push_back(it->first);
            symbolWatch.Remove(it->first, CSymbolWatch::kWindow,
                               level2Subscribers.RemoveSymbol(it->first));
            it = level2Counts.erase(it);
        }
    }
    for (const std::string& symbol : released) {
        SendSubscribe(symbol, 0, 0, kSubscribeLevel2);
        char line[128];
        std::snprintf(line, sizeof(line), "L2 Unsubscribed Symbol %s (%d).", symbol.c_str(),
                      static_cast<int>(level2Counts.size()));
        WriteLog(line);
        AddStatusText(line, FALSE);
    }
}

bool Client::FindSubscription(const std::string& symbol, CBaseDlg* window, bool level1)
{
    CSingleLock lock(objectLock);
    const CSymbolWindows& registry = level1 ? level1Subscribers : level2Subscribers;
    return registry.Contains(symbol, window);
}

void Client::CopyL1SubscriptionMap(std::map<std::string, int32_t>& out)
{
    CSingleLock lock(subscriptionLock);
    out.clear();
    out.insert(level1Counts.begin(), level1Counts.end());
}

void Client::CopyL2SubscriptionMap(std::map<std::string, int32_t>& out)
{
    CSingleLock lock(subscriptionLock);
    out.clear();
    out.insert(level2Counts.begin(), level2Counts.end());
}

void Client::ClearSubscriptionCounts()
{
    CSingleLock lock(subscriptionLock);
    level1Counts.clear();
    level2Counts.clear();
    level1Flags.clear();
    level2Flags.clear();
}
