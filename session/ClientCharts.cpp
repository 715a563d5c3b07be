// Client: the chart data cache: made at connect, fed at the end of the message handler, dropped at
// disconnect, and the session's side of the cache (sending, subscribing, flags, the chart windows).

#include "session/Client.h"

#include <algorithm>

#include "marketdata/CStockCache.h"
#include "marketdata/ChartCache.h"
#include "platform/ui/UiThread.h"
#include "protocol/ChartRecords.h"
#include "protocol/MessageTypes.h"
#include "session/CBaseDlg.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "session/SessionTime.h"
#include "settings/MarketMakerListsLock.h"
#include "settings/ProfileSettings.h"

class Client::ChartHost : public IChartCacheHost {
public:
    explicit ChartHost(Client& clientIn) : client(clientIn) {}

    void SendChartMessage(MessagePtr message) override { client.SendMsg(std::move(message), CONNECTION_CHART); }
    void SubscribeLevel1(const std::string& symbol) override { client.SendSubscribe(symbol, 1, 0, 0); }
    void WriteLog(const std::string& text) override { client.WriteLog(text); }
    std::shared_ptr<CStockCache> GetStockCache() override { return client.GetStockCacheRef(); }
    bool IsTosExcluded(std::string_view exchange) override
    {
        std::shared_lock guard(MarketMakerListsLock());
        const STRING_LIST& hidden = client.settings->layout.hiddenTosMMs;
        return std::find(hidden.begin(), hidden.end(), exchange) != hidden.end();
    }
    bool IsPreMarket() override { return client.preMarket.load(); }
    bool IsAfterClose() override { return client.afterHours.load(); }
    int32_t GetTraderId() override { return client.traderId.load(); }
    int64_t Now() override { return SessionNow(); }
    void NotifyChartWindows(const CMsgChartReply& head) override
    {
        // Under the object lock, as every window event from the network thread: the chart kind's
        // handler posts the window a copy of the head, since the window answers by asking the session
        // and the cache on the interface thread.
        CSingleLock lock(client.objectLock);
        WindowChartReply reply{head};
        CWindowEvents::DeliverToEach(client.openWindows, reply);
    }

private:
    Client& client;
};

std::shared_ptr<ChartCache> Client::GetChartCache() const
{
    std::lock_guard<std::mutex> lock(cacheLock);
    return chartCache;
}

void Client::CreateChartCache()
{
    SetChartClock(&SessionNow);
    if (!chartHost)
        chartHost = std::make_shared<ChartHost>(*this);
    std::lock_guard<std::mutex> lock(cacheLock);
    if (!chartCache)
        chartCache = std::make_shared<ChartCache>(*chartHost);
}

void Client::DropChartCache()
{
    std::shared_ptr<ChartCache> old;
    {
        std::lock_guard<std::mutex> lock(cacheLock);
        old = std::move(chartCache);
    }
    if (!old)
        return;
    old->Clear();
    if (UiThread::IsCurrent())
        return;
    // A window on the interface thread may be using it in the work it does now.
    UiThread::Post([old = std::move(old)]() mutable { old.reset(); });
}

void Client::FeedChartCache(CMessage* message)
{
    const int32_t type = message->type;
    const bool charted = type == M_SYMBOL_DATA || type == M_LEVEL1 || type == M_TRADE || type == M_CHART_REQUEST ||
                         (type >= M_TIME_SALES_HISTORY && type <= 508);
    if (!charted || !chartData.load())
        return;
    std::shared_ptr<ChartCache> cache = GetChartCache();
    if (cache)
        cache->OnMessage(message);
}

void Client::SetChartDataWanted(bool wanted)
{
    if (chartData.exchange(wanted) == wanted)
        return;
    std::shared_ptr<ChartCache> cache = GetChartCache();
    if (!cache)
        return;
    if (wanted)
        cache->FeedResumed();
    else
        cache->FeedStopped();
}
