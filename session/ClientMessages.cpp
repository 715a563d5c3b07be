// Client: the handler of every received wire message and the dispatch to the windows.

#include "session/Client.h"
#include "session/BulkSubscriptionLines.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "marketdata/CCommodityCache.h"
#include "marketdata/CStockCache.h"
#include "platform/core/CpuPause.h"
#include "platform/ui/UiThread.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageLog.h"
#include "protocol/RecordAs.h"
#include "protocol/ServiceRecords.h"
#include "protocol/SymbolText.h"
#include "session/CBaseDlg.h"
#include "session/CSessionServerThread.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/SessionMessages.h"
#include "session/KeptScannerRecords.h"
#include "session/SessionTime.h"
#include "settings/ProfileSettings.h"

namespace {

// Keeps a received indication or security status; the first time older ones go, the log says so.
template <class Record>
void KeepSessionRecord(Client& client, std::vector<Record>& list, const Record& record, const char* name)
{
    static std::atomic<bool> logged{false};
    if (KeepScannerRecord(list, record) && !logged.exchange(true))
        client.WriteLog(std::string("Session: more than ") + std::to_string(kKeptScannerRecords) + " " + name +
                        " records kept, the oldest go");
}

// Level 2 feeds that need an entitlement, with the flag index.
int Level2FeedEntitlement(int32_t feed)
{
    switch (feed) {
    case 11: return 0;
    case 1: return 2;
    case 31: return 3;
    case 9: return 4;
    case 8: return 5;
    case 76: return 6;
    case 55: return 7;
    default: return -1;
    }
}

// Types 202..298 whose records carry the user part (all but the risk report).
bool HasUserPart(const CMessage* message)
{
    return message->type != M_RISK_PNL && message->size >= kUserMessageSize;
}

// The risk report names its record where the others carry the user id; false when the frame is short.
bool RiskReportRecordId(const CMessage* message, int32_t& id)
{
    constexpr int32_t kRecordIdOffset = 32;
    if (message->type != M_RISK_PNL || message->size < kRecordIdOffset + 4)
        return false;
    std::memcpy(&id, reinterpret_cast<const char*>(message) + kRecordIdOffset, sizeof(id));
    return true;
}

}  // namespace

void Client::OnServerMessage(const CMessage* constMessage, int kind)
{
    // The frame is the server thread's own buffer for the length of this call; the cache completes
    // records in place (a snapshot takes the updates that waited for it).
    CMessage* message = const_cast<CMessage*>(constMessage);
    if (!message || message->size < kMessageHeaderSize)
        return;
    if (kind == CONNECTION_MULTICAST)
        udpBytes.Add(static_cast<uint32_t>(message->size) + 4);
    else
        tcpBytes.Add(static_cast<uint32_t>(message->size));

    const int32_t type = message->type;
    if (type == M_PING)
        return;
    if (type == M_TIME) {
        const CMsgTime* time = As<CMsgTime>(message);
        if (!time)
            return;
        CSingleLock lock(objectLock);
        StoreServerTime(static_cast<int64_t>(time->serverTime));
        SweepLevel2Subscriptions(settings->unsubscribeExpiration);
        return;
    }

    // Level 2 writes no log line: the feed's entitlement is checked before anything else.
    if (type == M_LEVEL2) {
        const int index = Level2FeedEntitlement(message->market);
        if (index >= 0 && !(entitlementBits.load(std::memory_order_acquire) & (1u << index)))
            return;
    }
    if (ApplyUnwatchedMarketData(message))
        return;
    HandleUnderObjectLock(message, kind);
}

namespace {

// The windows of one symbol, taken before any of them runs: a window's handler may subscribe or
// unsubscribe, which changes the registry under the same (recursive) lock.
class WindowsOf {
public:
    WindowsOf() = default;
    explicit WindowsOf(const std::vector<CBaseDlg*>* windows) { Assign(windows); }
    WindowsOf(const WindowsOf&) = delete;
    WindowsOf& operator=(const WindowsOf&) = delete;
    const WindowsOf& Assign(const std::vector<CBaseDlg*>* windows)
    {
        m_count = 0;
        m_begin = m_inline;
        if (!windows)
            return *this;
        if (windows->size() <= kInline) {
            m_count = windows->size();
            std::copy(windows->begin(), windows->end(), m_inline);
        } else {
            m_more.assign(windows->begin(), windows->end());
            m_count = m_more.size();
            m_begin = m_more.data();
        }
        return *this;
    }
    CBaseDlg* const* begin() const { return m_begin; }
    CBaseDlg* const* end() const { return m_begin + m_count; }

private:
    // Room for the windows of a busy symbol without an allocation per message.
    // Left unset: only the first m_count are read, and zeroing 256 bytes per dispatch showed up.
    static constexpr std::size_t kInline = 32;
    CBaseDlg* m_inline[kInline];
    std::vector<CBaseDlg*> m_more;
    CBaseDlg* const* m_begin = m_inline;
    std::size_t m_count = 0;
};

}  // namespace

// A drained batch is mostly a few symbols' quotes: their windows are looked up and copied once per
// batch, and again only when a window subscribed or left in between (the map's version moved).
struct Client::BatchSubscribers {
    struct Entry {
        const CSymbolWindows* map = nullptr;
        uint64_t key[2] = {};
        uint64_t version = 0;
        WindowsOf windows;
    };
    static constexpr std::size_t kEntries = 8;
    Entry entries[kEntries];
    std::size_t used = 0;
    std::size_t next = 0;

    const WindowsOf& Of(const CSymbolWindows& map, std::string_view symbol, WindowsOf& uncached)
    {
        uint64_t key[2];
        if (!PackSymbolKey(symbol, key))
            return uncached.Assign(map.Find(symbol));
        for (std::size_t i = 0; i < used; ++i) {
            Entry& e = entries[i];
            if (e.map == &map && e.key[0] == key[0] && e.key[1] == key[1]) {
                if (e.version != map.Version()) {
                    e.version = map.Version();
                    e.windows.Assign(map.Find(symbol));
                }
                return e.windows;
            }
        }
        Entry& e = entries[used < kEntries ? used++ : next++ % kEntries];
        e.map = &map;
        e.key[0] = key[0];
        e.key[1] = key[1];
        e.version = map.Version();
        return e.windows.Assign(map.Find(symbol));
    }
};

void Client::BatchSubscribersDeleter::operator()(BatchSubscribers* batch) const
{
    delete batch;
}

void Client::HandleUnderObjectLock(CMessage* message, int kind)
{
    // A message that a handler on this thread hands in again is handled in place.
    if (objectLock.IsHeldByThisThread()) {
        CSingleLock lock(objectLock);
        HandleLocked(message, kind);
        return;
    }
    // The interface thread hands messages in as its own work and goes on to read what they changed,
    // so it waits for the lock; so does a message too large to leave.
    const bool mayLeave = CFeedQueue::Fits(*message) && !UiThread::IsCurrent();
    if (!mayLeave) {
        objectLock.lock();
        DrainWhileHeld(message, kind);
        return;
    }
    // A thread waiting for the lock for its own work goes first: a feeder that took the lock whenever
    // it was free would keep that thread out for as long as the feed lasts.
    // While a holder drains, the lock is not to be had: the feeder leaves its message without touching
    // the lock's line, which the holder would otherwise have to fetch back after every feeder's try.
    if (!feedDraining.load(std::memory_order_seq_cst) && !OthersWaitForObjectLock() && objectLock.try_lock()) {
        DrainWhileHeld(message, kind);
        return;
    }
    // Another thread holds the lock or waits for it. A feeder leaves its message for the holder instead
    // of waiting in line for the lock: under a full feed the lock would pass from feeder to feeder, and
    // each passing costs more than handling the message.
    for (int full = 0;; ++full) {
        if (feedQueue.Push(*message, kind)) {
            if (feedDraining.load(std::memory_order_seq_cst))
                return;
            // The holder is not draining (the interface thread, say): this thread drains once it may.
            LockToDrain();
            DrainWhileHeld(nullptr, 0);
            return;
        }
        // Full: while a holder drains, room comes sooner than the lock would (and trying the lock
        // meanwhile would only pull its line away from the holder).
        if (!feedDraining.load(std::memory_order_seq_cst))
            break;
        // Away from the ring until the holder has emptied half of it: a feeder that pushed as soon as
        // one place was free would find it full again at once and poll, with the others, the very
        // slot the holder drains next. Half a ring is thousands of messages of work for the holder,
        // so after a short spin the feeder sleeps until the holder wakes it: spinning feeders would
        // take the cores the holder needs on a busy machine.
        const auto mustWait = [this] {
            return feedQueue.Waiting() > CFeedQueue::kCapacity / 2 && feedDraining.load(std::memory_order_seq_cst);
        };
        for (int waits = 0; full == 0 && waits < 4 && mustWait(); ++waits)
            for (int i = 0; i < 512; ++i)
                CpuPause();
        feedQueue.SleepWhile(mustWait);
    }
    LockToDrain();
    DrainWhileHeld(message, kind);
}

bool Client::OthersWaitForObjectLock() const
{
    // Feeders that wait to drain do not count: the drainer is doing their work already.
    return static_cast<int64_t>(objectLock.Waiters()) > feedLockWaiters.load(std::memory_order_relaxed);
}

void Client::LockToDrain()
{
    // Behind the threads that wait for the lock for their own work: this thread lets one of them in
    // before it queues for the lock itself.
    for (int spins = 0; OthersWaitForObjectLock() && objectLock.IsFree(); ++spins) {
        if (spins < 64)
            CpuPause();
        else
            std::this_thread::yield();
    }
    feedLockWaiters.fetch_add(1, std::memory_order_relaxed);
    objectLock.lock();
    feedLockWaiters.fetch_sub(1, std::memory_order_relaxed);
}

// objectLock held once by this thread: handles what feeders left, then its own message, then what
// came meanwhile, and lets the lock go only when nothing is waiting. What was left before this
// thread's own message is handled before it, so each feeder's messages keep their order. It drains
// in bounded batches and, between them, lets in a thread that waits for the lock for its own work
// (the interface thread subscribing, say), then takes the lock back and goes on: nothing is left
// behind, and the feed never keeps the interface thread waiting for longer than a batch.
void Client::DrainWhileHeld(CMessage* own, int kind)
{
    constexpr std::size_t kBatch = 32;
    const auto handle = [this](CMessage* message, int32_t messageKind) { HandleLocked(message, messageKind); };
    // Each batch looks its symbols' windows up afresh: between batches the lock may have been let go.
    // Kept by the session (objectLock) and made at the first drain: most holders handle their own
    // message alone, and a holder that made a 2.7 kB table per message paid for zeroing it.
    const auto drain = [this, &handle](std::size_t most) -> std::size_t {
        if (feedQueue.Claimed() == feedQueue.Drained())
            return 0;
        if (!drainBatch)
            drainBatch.reset(new BatchSubscribers());
        drainBatch->used = 0;
        batchSubscribers = drainBatch.get();
        const std::size_t handled = feedQueue.Drain(handle, most);
        batchSubscribers = nullptr;
        return handled;
    };
    // The interface thread, draining what it handed in itself, is the one the others make way for.
    const bool mayGiveWay = !UiThread::IsCurrent();
    const auto giveWay = [this, mayGiveWay] {
        if (!mayGiveWay || !OthersWaitForObjectLock())
            return;
        // Still draining: a feeder that pushes meanwhile counts on this thread to come back.
        feedDraining.store(true, std::memory_order_seq_cst);
        objectLock.unlock();
        LockToDrain();
        feedDraining.store(true, std::memory_order_seq_cst);
    };
    feedDraining.store(true, std::memory_order_seq_cst);
    if (own) {
        const uint64_t before = feedQueue.Claimed();
        while (before > feedQueue.Drained()) {
            drain(std::min<uint64_t>(kBatch, before - feedQueue.Drained()));
            giveWay();
        }
        HandleLocked(own, kind);
    }
    for (;;) {
        while (drain(kBatch) != 0)
            giveWay();
        // A feeder that still reads "draining" pushed before this store, so the check below sees it.
        feedDraining.store(false, std::memory_order_seq_cst);
        // Feeders asleep on a full ring wait for this thread only while it drains.
        feedQueue.WakeSleepers();
        objectLock.unlock();
        if (feedQueue.Empty())
            return;
        LockToDrain();
        feedDraining.store(true, std::memory_order_seq_cst);
    }
}

void Client::HandleLocked(CMessage* message, int kind)
{
    const int32_t type = message->type;
    if (logMessages.load(std::memory_order_relaxed) && (type != M_EXECUTION || ordersSent.load())) {
        if (FormatMessageLogLine(message, kLogDirectionReceived, logText))
            WriteLog(logText);
    }

    // Other traders' order traffic goes only to the windows that watch other traders.
    int32_t riskRecordId = 0;
    const bool userPart = type > kFirstOrderSideType && type <= kLastOrderSideType && HasUserPart(message);
    const bool riskReport = RiskReportRecordId(message, riskRecordId);
    if (userPart || riskReport) {
        const int32_t userId =
            userPart ? static_cast<const CUserMessage*>(static_cast<const CMessage*>(message))->userId : riskRecordId;
        if (userId != traderId.load()) {
            // The handlers are taken once: each window then costs a comparison of its kind.
            if (const auto handlers = CWindowEvents::ForWindows<OtherTraderMessage>())
                for (CBaseDlg* w : openWindows) {
                    if (!w->IsAlive() || w->IsClosing())
                        continue;
                    OtherTraderMessage other{message, userPart};
                    handlers.Deliver(*w, other);
                }
            if (type == M_RISK)
                if (const CMsgRisk* risk = As<CMsgRisk>(message))
                    StoreRiskRecord(*risk);
            return;
        }
    }
    if (type == M_ORDER || type == M_ORDER_STATUS || type == M_REJECT)
        OnOrderReply(message);
    else if (type == M_EXECUTION)
        if (const auto* execution = As<CMsgExecution>(message))
            OnExecutionReply(*execution);
    // Locate traffic never reaches the cache or the windows' dispatch.
    if (message->market == kLocateMarket && type >= kFirstOrderSideType && type <= kLastOrderSideType) {
        OnLocateReply(message);
        return;
    }

    // Pinned: what the handler calls below may take this thread's stores again.
    const StoresPin pin;
    CStockCache* const cache = StoresForThisThread().cache.get();
    CCommodityCache* const store = StoresForThisThread().store.get();
    // A Level 2 update of a held or marked symbol: the book before the update, for its ticker line.
    LEVEL2_BEFORE moveBefore;
    const CMsgLevel2* level2 = type == M_LEVEL2 ? As<CMsgLevel2>(message) : nullptr;
    const bool reportMove = cache && level2 && PrepareLevel2Move(*cache, *level2, moveBefore);
    if (cache) {
        CSessionServerThread* thread = liveServerThread.load();
        cache->UpdateFromMessage(message, thread && thread->IsMulticast() ? TRUE : FALSE);
    }
    if (reportMove)
        ReportLevel2Move(*cache, *level2, moveBefore);
    if (store)
        store->OnMessage(message);

    bool dispatch = true;
    switch (type) {
    case M_SYMBOL_DATA: {
        const uint32_t count = symbolDataCount.fetch_add(1) + 1;
        const std::string symbol(message->Symbol());
        if (!BulkSubscriptionLines::Running()) {
            char line[128];
            std::snprintf(line, sizeof(line), "Received symbol data for %s (%u).", symbol.c_str(), count);
            AddStatusText(line, FALSE);
        }
        symbolSubscribeEvent.Set();
        break;
    }
    case M_IMBALANCE:
        if (const auto* m = As<CMsgImbalance>(message)) {
            CMsgImbalanceRec rec;
            rec.FromImbalance(*m);
            imbalances[std::string(rec.Symbol())] = rec;
        }
        break;
    case M_IMBALANCE_DETAIL:
        if (const auto* m = As<CMsgImbalanceDetail>(message)) {
            CMsgImbalanceDetailRec rec;
            rec.FromImbalanceDetail(*m);
            imbalancesEx[std::string(rec.Symbol())] = rec;
        }
        break;
    case M_IMBALANCE_REC:
        if (const auto* m = As<CMsgImbalanceRec>(message))
            imbalances[std::string(m->Symbol())] = *m;
        break;
    case M_IMBALANCE_DETAIL_REC:
        if (const auto* m = As<CMsgImbalanceDetailRec>(message))
            imbalancesEx[std::string(m->Symbol())] = *m;
        break;
    case M_INDICATION:
        if (const auto* m = As<CMsgIndication>(message)) {
            CMsgIndicationRec rec;
            rec.FromIndication(*m);
            KeepSessionRecord(*this, indications, rec, "indications");
        }
        break;
    case M_INDICATION_REC:
        if (const auto* m = As<CMsgIndicationRec>(message))
            KeepSessionRecord(*this, indications, *m, "indications");
        break;
    case M_SECURITY_STATUS:
        if (const auto* m = As<CMsgSecurityStatus>(message)) {
            CMsgSecurityStatusRec rec;
            rec.FromSecurityStatus(*m);
            KeepSessionRecord(*this, securityStatus, rec, "security status");
        }
        break;
    case M_SECURITY_STATUS_REC:
        if (const auto* m = As<CMsgSecurityStatusRec>(message))
            KeepSessionRecord(*this, securityStatus, *m, "security status");
        break;
    case M_LOGIN:
        if (const auto* m = As<CMsgLogin>(message))
            OnLoginReply(*m, kind);
        else
            dispatch = false;
        break;
    case M_CANCEL: {
        const auto* m = As<CMsgCancel>(message);
        dispatch = false;
        if (m && m->status == 3) {
            // A cancel the session already has is not shown again.
            bool duplicate = false;
            OnCancel(*m, duplicate);
            dispatch = !duplicate;
        }
        break;
    }
    case M_EXECUTION: {
        const auto* m = As<CMsgExecution>(message);
        dispatch = false;
        if (!m)
            break;
        if (m->quantity > 0) {
            bool duplicate = false;
            OnExecution(*m, duplicate);
            dispatch = !duplicate;
        } else {
            char line[200];
            std::snprintf(line, sizeof(line), "ERROR ALERT: execution msg of %d shares of %s rec'd.", m->quantity,
                          std::string(m->Symbol()).c_str());
            AddStatusText(line, TRUE);
        }
        break;
    }
    case M_ACCOUNT:
        if (auto* m = const_cast<CMsgAccount*>(As<CMsgAccount>(message)))
            OnAccount(*m);
        linkTraderEvent.Set();
        break;
    case M_ORDER:
        if (const auto* m = As<CMsgOrder>(message))
            OnOrder(*m);
        break;
    case M_POSITION:
        if (auto* m = const_cast<CMsgPosition*>(As<CMsgPosition>(message)))
            OnPosition(*m);
        break;
    case M_TRADE:
        CheckPriceAlerts(message);
        break;
    case M_TEXT:
        if (const auto* m = As<CMsgText>(message))
            OnInfoMessage(*m);
        break;
    case M_LEVEL1:
        CheckPriceAlerts(message);
        break;
    case M_RISK:
        if (const auto* m = As<CMsgRisk>(message))
            StoreRiskRecord(*m);
        break;
    case M_ORDER_STATUS:
        if (const auto* m = As<CMsgOrderStatus>(message))
            OnOrderStatus(*m);
        break;
    case M_RECORD_LIST:
        OnRecordList(message);
        break;
    case M_NEWS_HEADLINE:
        dispatch = IsNewsSourceEntitled(message);
        break;
    default:
        break;
    }
    if (dispatch)
        Dispatch(message);
    // After the quote itself, the windows see the position it marked and the account's open profit.
    if (type == M_LEVEL1 && settings->layout.trading.pnlCalculation != 0) {
        const auto* quote = As<CMsgLevel1>(message);
        CMsgPosition marked;
        if (quote && MarkPositionOnQuote(*quote, marked)) {
            Dispatch(&marked);
            if (accountRecord)
                Dispatch(accountRecord.get());
        }
    }
    // The chart data cache sees the chart types last.
    FeedChartCache(message);
}

void Client::Dispatch(const CMessage* message)
{
    const int32_t type = message->type;
    if (type == M_LEVEL1 || type == M_TRADE || type == M_INFO || type == M_LEVEL2) {
        // A window's handler may hand a message in again on this thread: that dispatch copies its
        // own lists, so the batch's entries being walked here stay as they are.
        BatchSubscribers* const batch = batchSubscribers;
        batchSubscribers = nullptr;
        WindowsOf uncached;
        const auto windowsOf = [&](const CSymbolWindows& map, std::string_view symbol) -> const WindowsOf& {
            return batch ? batch->Of(map, symbol, uncached) : uncached.Assign(map.Find(symbol));
        };
        const std::string_view symbol = message->Symbol();
        if (type == M_LEVEL2) {
            for (CBaseDlg* w : windowsOf(level2Subscribers, symbol))
                if (w && w->IsAlive() && w->AcceptsMessage(type))
                    w->OnMessage(message);
        } else {
            for (CBaseDlg* w : windowsOf(level1Subscribers, symbol))
                if (w && w->IsAlive() && w->AcceptsMessage(type))
                    w->OnMessage(message);
            if (type == M_TRADE)
                for (CBaseDlg* w : windowsOf(level2Subscribers, symbol))
                    if (w && w->IsAlive() && w->TakesLevel2Trades())
                        w->OnMessage(message);
        }
        batchSubscribers = batch;
        if (type == M_TRADE)
            DispatchToTradeTapes(message);
        return;
    }
    if (CWindowsByType::Indexed(type)) {
        for (CBaseDlg* w : WindowsOf(windowsByType.Find(type)))
            if (w && w->IsAlive())
                w->OnMessage(message);
        return;
    }
    for (CBaseDlg* w : openWindows)
        if (w && w->IsAlive() && w->AcceptsMessage(type))
            w->OnMessage(message);
}

void Client::OnRecordList(const CMessage* message)
{
    const auto* list = As<CMsgRecordList>(message);
    if (!list)
        return;
    // Only the entries that both the count and the frame's size vouch for.
    const int32_t count = list->UsableCount();
    CSingleLock lock(riskLock);
    for (int32_t i = 0; i < count; ++i)
        if (const LIST_ENTRY_RECORD* entry = list->Entry(i))
            adminTraders.push_back(*entry);
}

void Client::StoreRiskRecord(const CMsgRisk& record)
{
    CSingleLock lock(riskLock);
    for (auto it = riskRecords.begin(); it != riskRecords.end(); ++it) {
        if (it->userId == record.userId) {
            riskRecords.erase(it);
            break;
        }
    }
    riskRecords.push_back(record);
}

bool Client::IsNewsSourceEntitled(const CMessage* message) const
{
    if (message->size < 40)
        return false;
    int32_t source = 0;
    std::memcpy(&source, reinterpret_cast<const char*>(message) + 36, sizeof(source));
    // Source number to entitlement index.
    static constexpr int kIndex[12] = {-1, 10, 9, 9, 9, 9, 11, 13, 13, 15, 14, 12};
    if (source < 1 || source > 11)
        return false;
    std::lock_guard<std::mutex> lock(textLock);
    return entitlementFlags[kIndex[source]] != 0;
}

void Client::OnOrderStatus(const CMsgOrderStatus& status)
{
    if (status.status != 3)
        return;
    char text[512];
    std::snprintf(text, sizeof(text), "%s/%ld   %s:   %s", std::string(FieldText(status.reference)).c_str(),
                  static_cast<long>(status.serverId), std::string(status.Symbol()).c_str(),
                  std::string(FieldText(status.statusText)).c_str());
    // Shown in the message center, which the interface thread makes when there is none; this thread
    // does not wait for it.
    AddStatusText(text, TRUE);
}

std::vector<LIST_ENTRY_RECORD> Client::GetAdminTraders()
{
    CSingleLock lock(riskLock);
    return adminTraders;
}

std::vector<CMsgIndicationRec> Client::GetIndications()
{
    CSingleLock lock(objectLock);
    return indications;
}

std::vector<CMsgSecurityStatusRec> Client::GetSecurityStatuses()
{
    CSingleLock lock(objectLock);
    return securityStatus;
}

void Client::ClearIndications()
{
    CSingleLock lock(objectLock);
    indications.clear();
}

void Client::ClearSecurityStatuses()
{
    CSingleLock lock(objectLock);
    securityStatus.clear();
}

bool Client::FindImbalance(const std::string& symbol, CMsgImbalanceRec& out)
{
    CSingleLock lock(objectLock);
    auto it = imbalances.find(symbol);
    if (it == imbalances.end())
        return false;
    out = it->second;
    return true;
}
