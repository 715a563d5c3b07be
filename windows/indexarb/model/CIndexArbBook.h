#pragma once
// The accounting of the index arbitrage window, free of Qt: the four lists' items (working orders,
// merged fills, net exposure per basket leg, waves), the totals, the execution queue and the parked
// replacement orders, and every rule that moves them. The window shows what the book holds and calls it
// from its handlers; the book reaches the window and the session only through IIndexArbHost.
//
// Threads: OnOrder, OnCancelResponse, OnReject, QueueExecution, AddWaveEntry and UpdateSelectionSummary
// run on the network thread too; everything else on the interface thread. Each list's items are changed
// under that list's lock (the lock of the list control that shows them), the totals under their own lock,
// the queue under m_csQueue and the parked orders under m_csReplace. Lock order: Done list, then the
// net exposure list, then the wave list; a list lock before the totals lock; all of them before the basket
// store's lock, which is never held while another of them is taken.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/CCriticalSection.h"
#include "protocol/OrderRecords.h"
#include "windows/indexarb/model/CIndexArbItemStore.h"
#include "windows/indexarb/model/CIndexArbListItem.h"
#include "windows/indexarb/model/CIndexArbTotals.h"
#include "windows/indexarb/model/CNetExposureListItem.h"
#include "windows/indexarb/model/CPendingItemStore.h"
#include "windows/indexarb/model/CWaveViewListItem.h"
#include "windows/indexarb/model/IIndexArbHost.h"
#include "windows/indexarb/model/IndexArbRules.h"

struct INDEX_ARB_LOCKS {
    CCriticalSection* done;
    CCriticalSection* pending;
    CCriticalSection* net;
    CCriticalSection* wave;
};

class CIndexArbBook {
public:
    CIndexArbBook(IIndexArbHost& host, const INDEX_ARB_LOCKS& locks);
    ~CIndexArbBook();
    CIndexArbBook(const CIndexArbBook&) = delete;
    CIndexArbBook& operator=(const CIndexArbBook&) = delete;

    CIndexArbItemStore<CIndexArbListItem>& Done() { return m_done; }
    CPendingItemStore& Pending() { return m_pending; }
    CIndexArbItemStore<CNetExposureListItem>& Net() { return m_net; }
    CIndexArbItemStore<CWaveViewListItem>& Waves() { return m_waves; }
    CIndexArbTotals& Totals() { return m_totals; }

    // Interface thread: the settings texts the accounting reads.
    void SetSettings(const INDEX_ARB_SETTINGS& settings) { m_settings = settings; }
    const INDEX_ARB_SETTINGS& GetSettings() const { return m_settings; }

    // The Done list's wave: executions of other waves are not replayed or drained (empty: no limit).
    void SetDoneWave(const std::string& wave);
    std::string GetDoneWave() const;

    // ---- order responses (network thread) ----
    void OnOrder(const CMsgOrder& order);
    void UpdatePendingItem(CIndexArbListItem& row, const CMsgOrder& order);
    void OnCancelResponse(const CMsgCancel& cancel);
    void OnReject(const CMsgReject& reject);
    static std::string RejectText(const CMsgReject& reject);
    // Any thread: a replacement sent once the cancel of order smId is confirmed (it replaces a parked one).
    void ParkReplacement(int32_t smId, std::unique_ptr<CMsgOrder> order);
    bool SendReplaceIfApplicable(int32_t smId);
    size_t GetParkedCount();

    // ---- executions ----
    // Network thread: the book keeps its own copy.
    void QueueExecution(const CMsgExecution& execution);
    size_t GetQueuedCount();
    // Interface thread: fullRebuild replays the session's executions from empty lists and totals,
    // otherwise the queue is drained. Every execution id counts once until the next full rebuild.
    void OnExecutions(bool fullRebuild);
    // Interface thread, after a relogin: the working orders and the baskets' index shares go, as the
    // server reports the day's orders and fills again; a full rebuild follows.
    void ForgetServerRecords();
    void ProcessExecution(const CMsgExecution& execution);
    void MergeExecution(CIndexArbListItem& row, const CMsgExecution& execution);

    // ---- totals ----
    void RecalcTotals(bool open, bool done);
    void UpdateOpenTotals(const CIndexArbListItem& newRow, const CIndexArbListItem* oldRow);
    void ShowOpenTotals();
    void ShowDoneTotals();
    void ShowTotalsSummary();
    void UpdateSelectionSummary();

    // ---- net exposure ----
    bool AddNetExposureItem(std::unique_ptr<CNetExposureListItem> item);
    // Items for every symbol of the named basket that has none yet (a basket was added or loaded).
    void AddBasketItems(const std::string& basketName);
    void ApplyExecutionToNetExposure(const CMsgExecution& execution);
    void ApplyFill(CNetExposureListItem& item, const CMsgExecution& execution);
    void MarkNetExposureItem(CNetExposureListItem& item, const std::string& wave, float* refPrice);
    int GetBasketPosition(const std::string& basket, const std::string& symbol);
    double ComputeIndexFairValue(const std::string& basket, int mode);
    void UpdateNetPositions();
    void ResetNetExposure();
    void ResetPnL();

    // ---- waves ----
    bool AddWaveEntry(bool lock, const std::string& basket, const std::string& wave, int side, int quantity);
    void AddWaveValue(const std::string& basket, const std::string& wave, double amount);
    void AddExecutionToWave(const CMsgExecution& execution);
    void AddWaveSlippage(float slippage, const CMsgExecution& execution);

    // ---- ticks and prices ----
    float GetFillSlippage(const std::string& symbol, const std::string& wave, float price, int shares, int side,
                          int* recordedShares);
    void UpdatePositionsFromPrices();
    // The model prices of the basket shown in the basket combo (its text).
    void UpdatePricingModel(const std::string& basketText);

    BASKET_FACTS Facts(const std::string& basket);

private:
    void AddDoneItemToTotals(const CIndexArbListItem& row, const CIndexArbListItem* before);
    void ApplyToWaveRow(CWaveViewListItem& row, const CMsgExecution& execution);
    void MoveIndexPosition(const CIndexArbListItem& row, const CMsgExecution& execution);
    void ShowLastWave();
    bool PassesWave(const CMsgExecution& execution, const std::string& wave) const;

    IIndexArbHost& m_host;
    INDEX_ARB_SETTINGS m_settings;
    CIndexArbItemStore<CIndexArbListItem> m_done;
    CPendingItemStore m_pending;
    CIndexArbItemStore<CNetExposureListItem> m_net;
    CIndexArbItemStore<CWaveViewListItem> m_waves;
    CIndexArbTotals m_totals;
    std::string m_strDoneWave;   // the Done list's lock

    CCriticalSection m_csQueue;
    std::deque<CMsgExecution> m_queue;       // m_csQueue
    std::set<int32_t> m_processedIds;        // interface thread: ids counted since the last full rebuild

    CCriticalSection m_csReplace;
    std::map<int32_t, std::unique_ptr<CMsgOrder>> m_replaceMap;   // m_csReplace
};
