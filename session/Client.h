#pragma once
// The session controller: one per main window. It finds and loads the profile, opens the logs,
// connects and logs in over the server thread, handles every received wire message and hands it to
// the tool windows that want it, keeps the symbol subscriptions, creates, registers and closes the
// tool windows, and shuts the session down.
//
// Threads and locks:
// - Interface thread: construction, Init, Connect, Disconnect, Terminate, the logged-in sequence,
//   the window factory and every timer.
// - Server thread: OnConnectionEvent and OnServerMessage for TCP; multicast workers: OnServerMessage
//   for datagrams; one-shot workers: the bulk symbol subscription.
// - objectLock guards the open-window list, the window registry and the subscription multimaps; the
//   message handler holds it while it handles one message (dispatch included); a feeder that finds it
//   taken leaves a small feed message in feedQueue for the holder, which handles those before it lets
//   the lock go, in batches between which a thread waiting for the lock for its own work gets in
//   (see HandleUnderObjectLock and DrainWhileHeld). Lock order:
//   objectLock, then at most one of the bookkeeping locks, then subscriptionLock.
// - Level 1, Level 2, trade and information messages of a symbol that no window, alert or position
//   watches are applied to the cache without objectLock (see CSymbolWatch); the rest take it as above.
// - Network threads never wait for the interface thread: status texts, questions and the message
//   center's window are posted to it. The interface thread may take objectLock briefly (window
//   registration, subscriptions): that is safe because no holder of it waits for the interface thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/CLog.h"
#include "platform/core/CCriticalSection.h"
#include "platform/core/CNamedEvent.h"
#include "platform/core/CSingleLock.h"
#include "platform/core/WinTypes.h"
#include "protocol/IServerClient.h"
#include "protocol/MessagePtr.h"
#include "protocol/DataRecords.h"
#include "protocol/CFeedQueue.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "session/CStripedCounter.h"
#include "session/CSubscribeQueue.h"
#include "session/CSymbolWatch.h"
#include "session/CWindowsByType.h"
#include "session/CSymbolWindows.h"
#include "session/GoFlatChoices.h"
#include "session/ISessionAlerts.h"
#include "session/ISessionConnection.h"
#include "session/ISessionLog.h"
#include "session/ISessionMarketData.h"
#include "session/ISessionOrders.h"
#include "session/ISessionRecords.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindowHost.h"
#include "session/ISessionWindows.h"
#include "settings/CColorMap.h"
#include "settings/PriceAlert.h"
#include "settings/WindowSettings.h"

class CAutoUpgrade;
class CCpuUsage;
class IUpgradeUi;
class CBaseDlg;
class CMainDlg;
class CServerThread;
class CSessionServerThread;
class CStockCache;
class COrderSlippagePriceHistory;
class CCommodityCache;
class ChartCache;
class ESignalEventListener;
class IChartCacheHost;
class CBasketMan;
class CBasketQtyHistory;
struct PROFILE_SETTINGS;
struct ORDER_BUILDER_SETTINGS;
struct CMsgLevel1;

// The tool windows see it through its facets (session/ISession*.h), never whole.
class Client final : public IServerClient,
                     public ISessionLog,
                     public ISessionSettings,
                     public ISessionOrders,
                     public ISessionRecords,
                     public ISessionMarketData,
                     public ISessionWindows,
                     public ISessionAlerts,
                     public ISessionConnection,
                     public ISessionWindowHost {
public:
    static constexpr const char* kVersion = "4.2.0";
    // How long shutdown and reconnects wait for the previous server thread to end.
    static constexpr uint32_t kServerJoinMs = 10000;

    explicit Client(CMainDlg* mainWindow);
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // ---- start-up ----
    // Finds and loads the profile (StartupProfile.ini beside the program), creates the basket and
    // profile folders and opens the message and performance logs. False with GetLastError().
    bool Init();
    const std::string& GetLastError() const { return lastError; }
    // What the trader must be told once the main window shows after a successful Init (a profile that
    // did not read as one and where it was kept, a configured folder that does not exist), in order.
    const std::vector<std::string>& GetStartNotices() const { return startNotices; }
    // Where the profile lives when the folder named by StartupProfile.ini does not exist (stored form).
    static constexpr const char* kDefaultProfileFolder = "C:\\Corvantis Pro\\";

    // ---- connection and login (interface thread) ----
    bool Connect(const std::string& password);
    bool Disconnect();
    // The logged-in sequence: reopens the layout (first login) or resubscribes the open windows.
    void OnLoggedIn();
    // Asks the server for the supervisor's data (request kind 7); the trader and risk lists start over.
    void GetAdminData() override;
    // 1 when the settings came from the trader's network profile after login.
    int32_t GetProfileMode() const { return profileMode; }
    // Ends the session: closes every tool window and waits (bounded) for the server thread.
    void Terminate();
    void OnTimer(std::uintptr_t id);

    // ---- IServerClient (network threads) ----
    void OnConnectionEvent(int state, int kind) override;
    void OnServerMessage(const CMessage* message, int kind) override;
    void WriteLog(const std::string& text) override;
    void AddStatusText(const std::string& text, int show) override;
    void SetMainStatusText(const std::string& text) override;
    void DeleteDialog(void* window) override;
    int32_t GetTraderId() const override { return traderId.load(); }
    void SetLocalAddress(const std::string& text) override;
    // A new order tag (time of day, side letter, this session's address text): the wave id a basket send gives
    // all of its orders.
    std::string MakeOrderTag(int side) const override;
    SERVER_ADDRESSES GetServerAddresses() const override;

    // ---- outgoing ----
    // Takes ownership; fills in the trader id of order-side messages, logs the line and hands the
    // message to the server thread (freed at once without one). kind 0: the server thread routes by type.
    int SendMsg(MessagePtr message, int kind = 0) override;

    // ---- dispatch and subscriptions ----
    void Dispatch(const CMessage* message);
    BOOL Subscribe(const std::string& symbol, CBaseDlg* window, int reserved, int flags) override;
    // The same, and copySnapshot() runs right after the window is registered, under the object lock:
    // what it copies from the cache plus the messages the window gets afterwards are every update of
    // the symbol, each once. copySnapshot takes only the window's own lock and the cache's.
    BOOL Subscribe(const std::string& symbol, CBaseDlg* window, int reserved, int flags,
                   const std::function<void()>& copySnapshot) override;
    void SendSubscribe(const std::string& symbol, int subscribe, int reserved, int flags);
    // Subscribes a list for a window (Level 1) on the session's one bulk-subscription worker, pacing by
    // the symbol data replies; returns at once. A list for a window whose earlier one still waits joins it.
    void SubscribeSymbols(const std::vector<std::string>& symbols, CBaseDlg* window) override;
    // Lists waiting for the bulk-subscription worker behind the one in progress.
    size_t GetWaitingBulkSubscriptions() const { return bulkSubscriptions.WaitingCount(); }
    void SweepLevel2Subscriptions(int64_t seconds);
    // After a relogin: subscribes again every symbol the open windows are registered for, except those
    // of windows that subscribe their own symbols again (isOwn says which). Returns how many were sent.
    int ResubscribeWindowSymbols(const std::function<bool(const CBaseDlg*)>& isOwn);
    bool FindSubscription(const std::string& symbol, CBaseDlg* window, bool level1) override;
    void CopyL1SubscriptionMap(std::map<std::string, int32_t>& out) override;
    void CopyL2SubscriptionMap(std::map<std::string, int32_t>& out) override;
    void ClearSubscriptionCounts();

    // ---- window factory and registry ----
    BOOL CreateDialog(const WINDOW_SETTINGS& settings, BOOL show) override;
    BOOL OpenDialogs();
    void AddDialog(CBaseDlg* window) override;
    void CloseAllDialogs();
    // A listed window whose answers to AcceptsMessage changed says so here: the dispatch asks it again.
    void MessageTypesChanged(CBaseDlg* window);
    // A tool window's close handler: the window is unregistered on the server thread (or at once
    // when no server thread runs) and then destroyed.
    void PostDeleteDialog(CBaseDlg* window) override;
    CBaseDlg* FindDialog(uint32_t type, int ignored = 0) override;
    CBaseDlg* FindLastDialog(uint32_t type) override;
    // ---- Level 2 windows (ClientLevel2Windows.cpp) ----
    // The last Level 2 window that was deactivated; cleared by that window when it saves its settings.
    void SetLastDeactivatedLevel2(CBaseDlg* window) override;
    void ClearLastDeactivatedLevel2(CBaseDlg* window) override;
    // Hands a record to the server thread as if it had arrived on connection 'kind' (thread message
    // 3035); false, and the record is dropped, without a server thread.
    bool PostRecordAsReceived(MessagePtr record, int kind) override;
    bool IsDialogRegistered(uint32_t type, CBaseDlg* window);
    void LogOpenWindowCount();
    // Re-captions the open windows after the risk monitor links this session to a trader (or unlinks
    // it): " linked as <trader>" after the caption's own text.
    void UpdateLinkedCaptions() override;
    void SetLinkedTraderName(const std::string& name) override;
    // The main window's minimise and restore: every open tool window hidden, or shown normally.
    void ShowAllWindows(bool show);
    // The main window's Center Windows command: every open tool window centred.
    void CenterAllWindows();
    size_t GetOpenWindowCount();
    // A window's destruction (interface thread): forgets a window the session still knows.
    void ForgetWindow(CBaseDlg* window) override;

    // ---- settings ----
    // The main window's Settings command: runs the settings sheet over the settings block; OK saves
    // the profile the block came from and refreshes the open windows. Returns 1.
    int ShowSettings();
    // The profile file the settings block belongs to (by profile mode); empty when there is none.
    std::string GetProfilePath() const;
    // Off after a login whose entitlements forbid editing the server addresses.
    bool CanEditAddresses() const;
    CColorMap& GetSessionColors() override { return colors; }
    CColorMap& GetEcnColors() override { return ecnColors; }
    // Level 2, ECN book and NYSE open book windows reload their colours.
    void RefreshQuoteWindows();

    // ---- hotkeys: the session's own commands come first (ClientKeys.cpp: the cancels, the ticker's
    // modes, the Level 2 hops, the caption toggle, and the keys that bring the main window, a sorter or
    // a trader view forward); 0 passes any other key on ----
    int OnKey(UINT key, UINT keyData, UINT modifiers, CBaseDlg* window) override;

    // ---- accessors ----
    PROFILE_SETTINGS* GetSettings() const override { return settings.get(); }
    // A market sorter subscribed the sorter feed (the meter switches it off and on again in conservation
    // mode); cleared when the login unsubscribes the feed.
    void SetMarketMovesWanted(bool wanted) override { marketMovesWanted = wanted; }
    bool IsMarketMovesWanted() const { return marketMovesWanted.load(); }
    // Null while not connected. The cache is replaced at connect and at failover; an interface-thread
    // reader may use the pointer until it returns to the event loop (the old cache is released there).
    CStockCache* GetStockCache() const override;
    std::shared_ptr<CStockCache> GetStockCacheRef() const override;
    CCommodityCache* GetCommodityCache() const override;
    ISessionMainWindow* GetMainWindow() const override;
    void CheckWindowMenuItem(UINT id, bool check) override;
    // The Status box's text as last set (any thread).
    std::string GetStatusText() const;
    // The last texts of the Status box, oldest first (the three connections report in any order, so
    // the box alone does not tell what happened).
    std::vector<std::string> GetStatusHistory() const;
    std::string GetUserName() const override;
    bool IsLoggedIn() const { return loggedIn.load(); }
    bool GetEntitlement(int index) const override;
    const std::string& GetProfileFolder() const { return profileFolder; }
    CLog* GetMessageLog() override { return messageLog.get(); }
    uint32_t GetSymbolDataCount() const { return symbolDataCount.load(); }
    bool IsServerThreadRunning() const;
    // Layout flags of the message handler.
    bool IsTickerOpen() const { return tickerOpen.load(); }
    bool IsPersonalTickerOpen() const { return personalTickerOpen.load(); }
    bool IsChartDataWanted() const { return chartData.load(); }
    // Message log switch for the benchmarks and tests: off drops the received-message log lines.
    void SetMessageLogging(bool on) { logMessages.store(on); }
    int32_t GetFailoverCount() const { return failoverCount.load(); }
    // Failover attempts start at least this far apart (ms); tests of the whole cycle shorten it.
    static constexpr int kFailoverSpacingMs = 1000;
    void SetFailoverSpacing(int milliseconds) { failoverSpacingMs.store(milliseconds); }
    // A login that held this long (local clock) starts the failover cycle afresh at the next drop: a day
    // of short outages never spends the attempts that come before the retry question.
    static constexpr int64_t kLoginHoldSeconds = 60;
    // Copies of what the handler keeps for the scanner and supervisor windows.
    std::vector<LIST_ENTRY_RECORD> GetAdminTraders() override;
    std::vector<CMsgIndicationRec> GetIndications() override;
    std::vector<CMsgSecurityStatusRec> GetSecurityStatuses() override;
    // Empty the kept lists (a window's Refresh asks the server again).
    void ClearIndications() override;
    void ClearSecurityStatuses() override;
    bool FindImbalance(const std::string& symbol, CMsgImbalanceRec& out) override;

    // ---- orders (interface thread and, for smart follow-ups, network threads) ----
    // Each takes ownership of the order: a refused order is freed here. splitAtPosition sends the part
    // that closes the position first; lifetimeSeconds (DAY orders) cancels the order when it runs out;
    // rememberTag keeps the order tag for GetLastOrderTag (and empties it on any refusal); skipRouteFlags
    // leaves out never-route codes. True when the order was handed on to the server thread.
    bool SendOrder(std::unique_ptr<CMsgOrder> order, bool splitAtPosition = true, int lifetimeSeconds = 0,
                   bool rememberTag = false, bool skipRouteFlags = false) override;
    void SendSmartOrder(std::unique_ptr<CMsgOrder> order) override;
    // Used by the Level 2 window's send path and its order builder.
    void AddTickerLine(const std::string& text, COLORREF color) override;
    ORDER_BUILDER_SETTINGS MakeOrderBuilderSettings() const override;
    // The live open windows not closing, in the list's order, copied under the object lock (interface
    // thread: windows are deleted only there, so the copy stays good while the caller uses it).
    std::vector<CBaseDlg*> GetLiveWindows() override;
    // Prices the order at the best price (cross: a buy at the ask, a sell at the bid); false, logged, when
    // no price is known.
    bool GetBestPrice(CMsgOrder& order, bool cross) override;
    // Puts the current account into an order or replace and sends it; false without an account.
    bool SendMsgWithAccount(MessagePtr message) override;
    std::string GetLastOrderTag() override;

    // ---- click trading under the Level 2 window (session/ClientClickTrading.cpp) ----
    // The next client order id SendOrder gives; an order just sent was given this less 1.
    int32_t GetClientOrderCounter() override;
    // Shows the first open window of the type (normal, with focus), or opens one with a fresh record.
    void ShowOrOpenWindow(uint32_t type) override;
    // A price alert that carries an order to send when it fires.
    void AddPriceAlert(const std::string& symbol, float below, float above, int triggerKind, const std::string& comment,
                       const CMsgOrder& order) override;

    // ---- trader accounts (the login reply's account list) ----
    // The accounts in key order; the value stored under an account; the settings block's current
    // account (interface thread).
    void GetAccountList(std::vector<std::string>& out) const override;
    bool LookupAccount(const std::string& key, std::string& out) const;
    void GetDefaultAccount(std::string& out) const override;

    // ---- cancels ----
    void CancelOrderById(int32_t clientOrderId) override;
    bool CancelOrderUsingSmartIDKey(int32_t serverId);
    void CancelAllOpenOrders() override;
    // kind 1 buy side, 2 sell side, 3 short only, else all; an empty symbol means every symbol.
    void CancelBuySellOrders(int kind, const std::string& symbol) override;
    int32_t GetOldestOrderId(const std::string& symbol);
    int32_t GetNewestOrderId(const std::string& symbol);
    bool IsOrderOpen(int32_t serverId);
    // Cancels the orders whose lifetime has run out; runs after every timer event.
    void VerifyExpirationTime();
    size_t GetExpiringOrderCount();

    // ---- bookkeeping of the trader's own order-side messages (network thread, objectLock held) ----
    void OnOrder(const CMsgOrder& order);
    void OnExecution(const CMsgExecution& execution, bool& duplicate);
    void OnLocateExecution(const CMsgExecution& execution);
    void OnCancel(const CMsgCancel& cancel, bool& duplicate);
    void OnPosition(CMsgPosition& position);
    bool UpdatePositionPnl(CMsgPosition& position, bool known, double oldProfit);
    bool MarkPositionOnQuote(const CMsgLevel1& quote, CMsgPosition& position);
    void OnAccount(CMsgAccount& account);
    void PlayExecutionSound(int32_t side);
    void SetExpiringOrderId(int32_t clientOrderId, int32_t serverId);
    void OnSmartOrderStatus(const CMsgOrder& order);
    // Copies for readers on any thread; false when there is none (no account record before the first).
    bool GetOpenOrder(int32_t serverId, CMsgOrder& out);
    std::vector<CMsgOrder> GetOpenOrders() override;
    std::vector<CMsgOrder> GetDayOrders() override;
    bool GetPosition(const std::string& symbol, CMsgPosition& out) override;
    bool GetAccountRecord(CMsgAccount& out) override;
    size_t GetExecutionCount() override;
    size_t GetCancelCount();

    // ---- blotters: copies of what the handler keeps (taken under each map's lock) ----
    std::vector<CMsgPosition> GetPositions() override;
    std::vector<CMsgExecution> GetExecutions() override;
    // The numbers of open positions and open orders, each taken under its map's lock.
    void GetPositionAndOrderCounts(size_t& positionCount, size_t& orderCount) override;

    // ---- trader view: copies, P&L baselines and flags (session/ClientTraderView.cpp) ----
    std::vector<CMsgCancel> GetCancels() override;
    // One order's history by its SmID: its latest report, its executions (by execution id) and its
    // cancel, found by key under each map's lock (the same records a walk of the copies finds).
    void GetOrderHistory(int32_t smartId, std::vector<CMsgOrder>& orders, std::vector<CMsgExecution>& executions,
                         std::vector<CMsgCancel>& cancels) override;
    // The kept locate records (one per symbol), copied under the object lock.
    std::vector<CMsgExecution> GetLocates() override;
    bool IsOrderMapEmpty() override;
    void GetPnLBaselines(double& open, double& closed) override;
    void SetPnLResetFlags(bool open, bool closed) override;
    void GetPnLResetFlags(bool& open, bool& closed) override;
    bool IsReconnecting() const override { return reloginPending.load() != 0; }

    // ---- trader view Positions page (session/ClientTraderView.cpp) ----
    // A copy of the flat (closed) positions, taken under their lock.
    std::vector<CMsgPosition> GetFlatPositions() override;
    // The open-P&L reset baseline (under the object lock).
    void SetOpenPnlBase(double value) override;

    // ---- timers, clock, shutdown ----
    void OnTimerWork();
    // How long after a relogin the orders in doubt wait for the server's reports.
    static constexpr int64_t kOrderReconcileSeconds = 10;
    // The ClntIDs of orders sent and not answered for by the server (in doubt or not), in order.
    std::vector<int32_t> GetPendingOrderIds();
    // The session clock: the server time when known, else the local clock (injectable for tests).
    int64_t Now() const override;
    void SetLocalClock(std::function<int64_t()> clock);
    // The local clock alone (the injected one when set): not moved by the server's time.
    int64_t LocalNow() const;
    bool IsRegularHours() const override;
    bool IsForcedClose() const { return forcedClose.load() != 0; }
    // The program is being ended from outside (SIGTERM): the close that follows saves the layout
    // without asking, and asks nothing of a trader who may be gone (open orders stay as they are).
    void CloseOnSignal(int signal);
    void EraseAllTradingData() override;
    bool CancelAllOrdersOnExit();
    // Saves the profile where it lives; false with the file and the reason.
    bool SaveSessionProfile(std::string* path = nullptr, std::string* reason = nullptr);
    // Tells the trader (message box) and the message log that a profile save failed.
    void ReportProfileSaveFailure(const std::string& path, const std::string& reason);
    // After login: installs a newer program from the login's upgrade address when the trader agrees;
    // true when it did and the program is closing.
    bool CheckUpgrade();

    // ---- price alerts and accessors ----
    void LoadPriceAlerts(bool subscribe, const std::string& symbol) override;
    void AddPriceAlert(const std::string& symbol, float below, float above, int triggerKind, const std::string& comment);
    std::vector<PRICE_ALERT> GetPriceAlerts(const std::string& symbol);
    // Network thread, objectLock held: fires the symbol's alerts that a quote or trade reaches.
    void CheckPriceAlerts(const CMessage* message);
    struct FIRED_ALERT {
        PRICE_ALERT alert;
        float price = 0;
        int kind = 0;   // 0 below, 1 above
    };
    std::vector<FIRED_ALERT> GetFiredAlerts();
    // The Price Alerts window keeps the settings block's alert list equal to its rows: the alerts of
    // `symbol` (all for an empty one) are replaced by `alerts`, under the object lock; with reload the
    // session's own alerts of that symbol are rebuilt (without subscribing).
    void StorePriceAlerts(const std::string& symbol, const PRICE_ALERT_LIST& alerts, bool reload) override;
    void AppendPriceAlert(const PRICE_ALERT& alert) override;
    void AddPriceAlerts(const PRICE_ALERT_LIST& alerts) override;
    PRICE_ALERT_LIST CopyPriceAlertList() override;
    PRICE_ALERT_MODE GetPriceAlertMode() const override;
    void SetPriceAlertMode(const PRICE_ALERT_MODE& mode) override;
    // Armed orders of the Price Alerts window (raised and lowered by it; emptied at the market close).
    void ChangeArmedAlertOrders(int delta) override { armedAlertOrders.fetch_add(delta); }
    int GetArmedAlertOrders() const { return armedAlertOrders.load(); }
    // From 16:00, with "Cancel Price Alerts Orders on Market Close" on and armed orders: the Price
    // Alerts window removes them all (the one-second timer).
    void CancelPriceAlertOrdersOnClose(int hhmm);
    float GetPositionPrice(const std::string& symbol);
    int32_t GetOrderValue(int32_t orderId) override;
    bool HasOpenOrders(const std::string& tag);
    bool GetServerThreadValue() const override;
    void UpdateTraderViews() override;
    // The imbalances start over: the kept records are emptied and the server asked again.
    void RequestImbalances() override;
    void RequestImbalancesEx() override;

    // ---- phantom positions ----
    void ChangePhantomPosition(const std::string& symbol, int command) override;
    void ChangePhantomCount(const std::string& symbol, int command) override;
    int32_t GetPhantomShares(const std::string& symbol);
    int32_t GetPhantomCount(const std::string& symbol);
    void LoadSavePhantomPositions(bool load);

    // ---- current symbol and ticker modes ----
    void SetCurrentSymbol(const std::string& symbol, int unused = 0) override;
    std::string GetCurrentSymbol() const override;
    int GetTickerMode(const std::string& symbol);

    // ---- cover orders and order defaults ----
    int GetDefaultFeed(bool nasdaq) const override;
    int GetDefaultOrderType(bool nasdaq, int destination) const override;
    int GetDefaultDuration() const override;
    int GetCoverFeed(bool nasdaq) const;
    int GetCoverOrderType(bool nasdaq) const;
    int GetCoverDuration(bool nasdaq) const;
    int GetCoverPriceType(bool nasdaq) const;
    float GetCoverPayThruAmount(bool nasdaq) const override;
    int GetCoverRoutable(bool nasdaq) const;
    float GetCoverPrice(const std::string& symbol, int destination, bool buy, float payThru, int type);
    static int32_t ApplyNeverRouteCode(int32_t flags, int destination, int routable);
    // Fills the caller's cover order; true when the caller may send it (through SendOrder).
    bool SendCoverOrder(CMsgOrder& order, const std::string& symbol, int32_t positionShares, int sizeRule, bool close,
                        const std::string& caption, bool preview) override;
    void BuildCoverOrder(CMsgOrder& order, const std::string& symbol, int side, bool usePayThru) override;

    // ---- trader table, risk records and trader linking (risk monitor) ----
    std::vector<std::string> GetTraderGroups() override;
    std::vector<int32_t> GetTraderMap() override;
    void GetTraderInfo(int32_t traderId, std::string& first, std::string& group, std::string& second) override;
    void GetRiskTraderRecord(CMsgRisk& out, int32_t traderId) override;
    void SetTraderLimit(int32_t traderId, float limit) override;
    // Links (or unlinks) the traders one by one on a worker joined at disconnect and shutdown.
    void StartTraderThread(std::vector<int32_t> traders, bool link) override;
    void SendLinkTrader(int32_t traderId, int link);
    // The viewed trader, whose orders, executions and positions the session shows: the login's own
    // trader unless the risk monitor's Link Account switched it to another.
    void SetTraderId(int32_t id) override { traderId.store(id); }
    // The login reply's account list ("~"-separated), as the own trader's accounts.
    std::string GetAccountListText() const override;
    // The first account of a "~"-separated list becomes the trading default (interface thread).
    void SetTraderAccounts(const std::string& text) override;

    // ---- meters and administrative messages (timers) ----
    // The one-second timer on the main window (started with the session, stopped at its end).
    void StartCpuMonitor();
    void StopCpuMonitor();
    int GetProgramCpu();
    // One reading of the machine's and the program's processor share: the CPU conservation mode.
    void OnCpuReading(int computer, int program);
    bool IsConservationMode() const { return conservationMode; }
    // The list refresh period the quote windows should use (ms; 0 their own default).
    int GetQuoteWindowsRefresh() const { return quoteRefreshPeriod.load(); }
    void WritePerformanceLine();
    void UpdateInputRate();
    const std::string& GetInputRateText() const { return inputRateText; }
    // A text message (network thread): administrative texts blink the main window, others go to
    // the message center.
    void OnInfoMessage(const CMsgText& message);
    void AddAdminMessage(const CMsgText& message, COLORREF color);
    void StopBlink();
    bool IsBlinking();
    size_t GetAdminMessageCount();

    // ---- ticker lines of Level 2 moves ----
    struct LEVEL2_BEFORE {
        int32_t shares = 0;        // position plus phantom shares
        bool onPosition = false;   // a real position, or a phantom one while the ticker is open
        float bid = 0, ask = 0;    // best prices before the update
        CMsgLevel2 entry;          // the market maker's entry before the update
    };
    // Before the cache takes a Level 2 update: false when the symbol is neither held nor marked.
    bool PrepareLevel2Move(CStockCache& cache, const CMsgLevel2& update, LEVEL2_BEFORE& before);
    int ReportLevel2Move(CStockCache& cache, const CMsgLevel2& update, const LEVEL2_BEFORE& before);
    void AddPersonalTickerLine(const std::string& symbol, const std::string& text, COLORREF color);
    COLORREF GetLastMoveColor();

    // ---- ticker windows (the first open ticker, every personal ticker) ----
    // Adds, removes (shown false) or clears the ticker's phantom symbols.
    void UpdateTickerPhantom(const std::string& symbol, bool shown, bool clearAll);
    // A copy of the day's administrative messages, oldest first.
    std::vector<CMsgText> GetAdminMessages() override;
    // An order went out since the connection was made (executions and cancels show from then on).
    bool HasSentOrder() const override { return ordersSent.load() != 0; }
    // The ticker opened or took the focus: the unread-admin flag and its blink phase clear.
    void ClearAdminUnread() override;
    // While the ticker has the focus the main window's admin blink stops.
    void SetTickerFocus(bool on) override { tickerFocus.store(on); }
    bool HasTickerFocus() const { return tickerFocus.load(); }
    std::atomic<bool> tickerFocus{false};
    // The chart connection is logged in (the indices window subscribes only then).
    bool IsChartLoggedIn() const override { return chartLoggedIn.load() != 0; }
    // Interface thread: fn for every open window of a type (the indices window links charts).
    void ForEachWindowOfType(uint32_t type, const std::function<void(CBaseDlg*)>& fn) override
    {
        ForEachOpenWindow(type, fn);
    }

    // ---- symbol linking and window hopping ----
    // Spreads a symbol from a window to the windows of its link group (1..10, 11 all).
    void LinkSymbol(const std::string& symbol, CBaseDlg* source, bool focus) override;
    // A symbol from outside (group -1 means all).
    void LinkSymbolToGroup(const std::string& symbol, int group);
    CBaseDlg* FindNextLevel2Window(CBaseDlg* window);
    CBaseDlg* FindPrevLevel2Window(CBaseDlg* window);

    // ---- news, message center and instant messages ----
    int32_t GetLoginTraderId() const override { return loginTraderId.load(); }
    std::string GetLinkedTraderName() const override;
    size_t GetL1SubscriptionCount() const override;
    size_t GetL2SubscriptionCount() const override;
    // Set when a message center went away in this session (its destructor).
    bool WasMessageCenterClosed() const override { return messageCenterClosed.load(); }
    void SetMessageCenterClosed() override { messageCenterClosed.store(true); }
    // The Level 2 window the session last made current, while it is open; null otherwise.
    CBaseDlg* GetCurrentLevel2Window() override;
    // The main window shows the session connected (the login went through when there is no main window).
    bool IsMainConnected() const override;
    // The Go Flat dialog's last choices, for the next flattening (interface thread).
    const GO_FLAT_CHOICES& GetGoFlatChoices() const override { return goFlatChoices; }
    void SetGoFlatChoices(const GO_FLAT_CHOICES& choices) override { goFlatChoices = choices; }

    // ---- Level 2 windows (ClientLevel2Windows.cpp) ----
    bool FindImbalanceEx(const std::string& symbol, CMsgImbalanceDetailRec& out) override;
    // The Level 2 windows of the symbol whose position line is on re-pair it (network thread, objectLock).
    void RefreshLevel2Symbol(const std::string& symbol) override;
    // The trading phases of the session's clock: before the open, after the close.
    bool IsPreMarket() const override { return preMarket.load(); }
    bool IsAfterClose() const override { return afterHours.load(); }
    // The NASDAQ book entitlement of the login reply (the feed-1 flag).
    bool HasNasdaqBook() const override { return GetEntitlement(2); }
    // Once when the before-open phase is first seen and once when the after-close phase starts, every
    // open Level 2 window loads its symbol again (the one-second timer).
    void ReloadLevel2WindowsOnPhase();

private:
    GO_FLAT_CHOICES goFlatChoices;
    std::atomic<bool> preMarketReloaded{false};
    std::atomic<bool> afterHoursReloaded{false};

private:
    friend class CSessionServerThread;

    // --- connection ---
    void OnLoginReply(const CMsgLogin& reply, int kind);
    void SetStatus(const std::string& text);
    void PostToMain(UINT message, const std::string& text);
    void ResetEntitlements();
    void SetEntitlements(const char* number, size_t length);
    void LoadNetworkProfile();
    void RecreateStores();
    void FailoverReconnect(int index);
    void AskRetryAllFailed();
    void StopServerThread(bool wait);
    void PostToUi(std::function<void()> work);
    void RetireCache(std::shared_ptr<CStockCache> old, std::shared_ptr<CCommodityCache> oldStore);

    // --- trader accounts ---
    // Keeps the accounts of a login reply's list ("~"-separated, as SetTraderAccounts splits it);
    // an empty text forgets them.
    void StoreAccounts(const std::string& text);
    std::map<std::string, std::string, std::less<>> accounts;   // textLock

    // --- orders ---
    void SplitOrderAtPosition(CMsgOrder& order);
    void ReportOrderError(const std::string& text);
    bool FillAccount(CMsgOrder& order);
    bool CheckOrderSize(const CMsgOrder& order);
    // False, said in the ticker and a box, for a price or stop above the largest a record holds as typed.
    bool CheckOrderPrice(const CMsgOrder& order);
    // Puts a refusal on the ticker and before the trader in a box; false, for the caller's answer.
    bool RefuseOrder(const std::string& line);
    void LogLevel1(const char* routine, const CMsgOrder& order);
    int32_t FindOrderByAge(const std::string& symbol, bool newest);
    bool MarkPosition(CMsgPosition& position, const CMsgLevel1& quote, double oldProfit);
    bool ReadLevel1ForPosition(const std::string& symbol, CMsgLevel1& quote);
    void SendPing();
    void ShutDownTrading();
    void SaveAtShutdown();
    void DrainServerThread();
    void FirePriceAlert(PRICE_ALERT& alert, float price, int kind, const PRICE_ALERT_MODE& mode);
    void CancelByAge(bool newest);
    void SendMarketMovesSwitch(int on);
    void SetConservationRefresh(int cpu, bool start);
    void SetQuoteWindowsRefresh(int period);
    // Every open Level 2 window repaints at the period (0: its own default), or reloads its accounts.
    void SetLevel2WindowsRefresh(int period);
    void ReloadLevel2Accounts();
    void BlinkStep();
    CBaseDlg* FindLevel2Window(CBaseDlg* window, bool next);
    // The live open windows that show the trader's cancels before they go, and the showing.
    std::vector<CBaseDlg*> GetCancelWindows();
    static void ShowCancel(const std::vector<CBaseDlg*>& windows, const CMsgCancel& cancel);
    // The next open window of the kind the window key brings up (the first when the key came from
    // another kind); when none is open, one is opened and null given.
    CBaseDlg* CycleWindows(int command, CBaseDlg* window);
    bool ReadBestLevel2(CStockCache& cache, const std::string& symbol, float& bid, float& ask);
    struct COVER_CHOICE {
        bool nasdaq = false;
        int destination = 0, type = 0, duration = 0, priceType = 0, routable = 0;
        float payThru = 0;
        bool priced = false;
    };
    COVER_CHOICE ChooseCover(const std::string& symbol);
    void FillCoverOrder(CMsgOrder& order, const std::string& symbol, const COVER_CHOICE& choice);
    int32_t PreviewCoverShares() const;

    // --- incoming ---
    // Market data for a symbol nothing in the session watches: applied to the cache without the
    // object lock. False when the message must take the locked way.
    bool ApplyUnwatchedMarketData(CMessage* message);
    // The part of the message handler that runs under objectLock, and the way to it that lets a busy
    // holder take feeders' messages (feedQueue) instead of passing the lock from feeder to feeder.
    void HandleUnderObjectLock(CMessage* message, int kind);
    void DrainWhileHeld(CMessage* own, int kind);
    // Whether a thread other than a feeder that means to drain waits for objectLock; and objectLock
    // taken by a feeder that means to drain, after such a thread.
    bool OthersWaitForObjectLock() const;
    void LockToDrain();
    void HandleLocked(CMessage* message, int kind);
    // Whether the trader marked the symbol by hand (a phantom position or count).
    bool HasPhantomPosition(std::string_view symbol);
    void OnRecordList(const CMessage* message);
    void StoreRiskRecord(const CMsgRisk& record);
    bool IsNewsSourceEntitled(const CMessage* message) const;
    void OnOrderStatus(const CMsgOrderStatus& status);
    // A reply to a locate request (market 44): its ticker line, and the kept locate fills.
    void OnLocateReply(const CMessage* message);

    // --- windows ---
    void UnregisterLocked(CBaseDlg* window);
    // Enters a window just put on openWindows in windowsByType (objectLock held).
    void ListByMessageType(CBaseDlg* window);
    void ForEachOpenWindow(uint32_t type, const std::function<void(CBaseDlg*)>& fn);
    void DeliverStatusText(const std::string& text, int show);
    // One list of the bulk-subscription worker (on that worker).
    void SubscribeWorker(const CSubscribeQueue::Request& request);
    void PostBulkSubscription(CBaseDlg* window, const std::vector<std::string>& symbols);

    // ---- locks ----
    // On a line of its own: feeders read it on every message, and the holder writes it.
    alignas(64) mutable CCriticalSection objectLock;
    // Feed messages left by feeders that found objectLock taken; drained by its holder (objectLock).
    CFeedQueue feedQueue;
    // True while a holder of objectLock will drain feedQueue again before it lets the lock go.
    std::atomic<bool> feedDraining{false};
    // Feeders waiting for objectLock in order to drain feedQueue (LockToDrain).
    std::atomic<int64_t> feedLockWaiters{0};
    // While a holder handles a batch drained from feedQueue: the windows of the symbols the batch met
    // so far, so that each symbol's subscribers are looked up once per batch (objectLock).
    struct BatchSubscribers;
    // Written around every dispatch: on a line of its own, away from the flags feeders read after
    // every push.
    alignas(64) BatchSubscribers* batchSubscribers = nullptr;
    struct BatchSubscribersDeleter {
        void operator()(BatchSubscribers* batch) const;
    };
    std::unique_ptr<BatchSubscribers, BatchSubscribersDeleter> drainBatch;   // objectLock
    alignas(64) CCriticalSection executionsLock;
    CCriticalSection cancelsLock;
    CCriticalSection ordersLock;
    CCriticalSection positionsLock;
    CCriticalSection flatPositionsLock;
    mutable CCriticalSection subscriptionLock;
    CCriticalSection riskLock;

    // ---- login state ----
    std::atomic<int32_t> chartLoginPending{1}, dataLoginPending{1}, orderLoginPending{1};
    std::atomic<int32_t> layoutOpened{0};
    std::atomic<int32_t> firstLoginDone{0};
    std::atomic<int32_t> reloginPending{0};
    std::atomic<int32_t> failoverCount{0};
    std::atomic<int> failoverSpacingMs{kFailoverSpacingMs};
    std::atomic<int64_t> nextFailoverAttemptMs{0};   // steady clock: the earliest start of the next attempt
    std::atomic<int64_t> loggedInSince{0};           // local clock: the last login, 0 while not logged in
    std::atomic<int32_t> traderId{0};
    std::atomic<int32_t> loginTraderId{0};
    std::atomic<int32_t> chartLoggedIn{0};
    std::atomic<bool> loggedIn{false};
    std::atomic<int32_t> ordersSent{0};
    uint8_t entitlementFlags[18] = {};
    uint8_t upgradeAvailable = 0, upgradeDebugFiles = 0;
    std::string upgradeUrl;
    std::string password;
    std::string accountListText;   // textLock
    std::string localAddress;
    mutable std::mutex textLock;   // guards the texts below (written on network threads)
    std::string userName;
    std::string statusText;
    std::vector<std::string> statusHistory;
    std::string linkedTraderName;

    int32_t profileMode = 0;
    // Trading-hours state, kept by the one-second timer: the session starts before the open.
    std::atomic<bool> preMarket{true};
    std::atomic<bool> afterHours{false};
    std::atomic<int32_t> forcedClose{0};
    std::atomic<bool> signalClose{false};   // the forced close came from a signal: no question at all
    mutable std::mutex clockLock;
    std::function<int64_t()> localClock;   // under clockLock; empty: the system clock
    int64_t sessionStart = 0;
    std::string lastError;
    std::string profileFolder;
    std::vector<std::string> startNotices;
    std::string keepProfileFile;   // an unreadable profile that could not be moved aside: never saved over
    WINDOW_SETTINGS_ARRAY unopenedLayout;   // layout windows not opened this session, kept for the save
    std::vector<CBaseDlg*> closingWindows;  // closed windows whose posted WM_DESTROY may not have run yet
    void KeepUnreadableProfile(const std::string& path, std::vector<std::string>& notes);

    // ---- subscriptions and windows ----
    CSymbolWindows level1Subscribers;
    CSymbolWindows level2Subscribers;
    // One kWindow count per entry of the two maps above (every change to them changes it too), one
    // kAlert per symbol of priceAlerts and one kPosition per symbol of positions.
    CSymbolWatch symbolWatch;
    std::multimap<uint32_t, CBaseDlg*> windowRegistry;
    std::list<CBaseDlg*> openWindows;
    // The windows of openWindows by the message types they take (kept with it).
    CWindowsByType windowsByType;
    std::map<std::string, int32_t, std::less<>> level1Counts;
    std::map<std::string, int32_t, std::less<>> level2Counts;
    // The flags each symbol was subscribed with, by level (subscriptionLock): a relogin asks for the
    // windows' symbols again as they were asked for (over the data connection, Level 1 or not).
    std::map<std::string, int32_t, std::less<>> level1Flags;
    std::map<std::string, int32_t, std::less<>> level2Flags;
    CBaseDlg* messageCenter = nullptr;
    std::set<uint32_t> unavailableReported;   // window kinds already reported as not available
    std::atomic<bool> messageCenterOpen{false};
    std::atomic<bool> messageCenterClosed{false};   // a message center went away in this session
    // The trader closed the message center (its own close, not the session's): a text to be shown does
    // not bring it back; the texts wait (the newest kHeldCenterTexts, interface thread) for its reopening.
    std::atomic<bool> messageCenterDismissed{false};
    static constexpr size_t kHeldCenterTexts = 200;
    std::deque<std::string> heldCenterTexts;
    // Interface thread: the stored layout's windows are being made (none of them takes the keyboard).
    bool reopeningLayout = false;
    std::atomic<bool> tickerOpen{false}, personalTickerOpen{false}, chartData{false};

    // ---- bookkeeping kept by the handler ----
    std::map<int32_t, std::unique_ptr<CMsgExecution>> executionsById;
    std::set<std::pair<int32_t, int32_t>> executionsBySmId;   // (SmID, execution id), executionsLock
    std::map<int32_t, std::unique_ptr<CMsgCancel>> cancelsById;
    std::map<std::string, CMsgImbalanceRec, std::less<>> imbalances;
    std::map<std::string, CMsgImbalanceDetailRec, std::less<>> imbalancesEx;
    std::vector<CMsgIndicationRec> indications;
    std::vector<CMsgSecurityStatusRec> securityStatus;
    std::vector<LIST_ENTRY_RECORD> adminTraders;
    std::vector<CMsgRisk> riskRecords;
    std::map<int32_t, std::unique_ptr<CMsgOrder>> openOrders;                       // ordersLock
    // The latest report of every order of the day by SmID, done ones included (ordersLock).
    std::map<int32_t, CMsgOrder> dayOrders;
    std::map<std::string, std::unique_ptr<CMsgPosition>, std::less<>> positions;      // positionsLock
    std::map<std::string, std::unique_ptr<CMsgPosition>, std::less<>> flatPositions;  // flatPositionsLock
    std::map<std::string, std::unique_ptr<CMsgExecution>, std::less<>> executionsByKey;  // objectLock
    std::unique_ptr<CMsgAccount> accountRecord;                                        // objectLock
    // Serialises the order state reached from the interface and the network threads.
    std::mutex orderStateLock;
    int32_t nextClientOrderId = 1;
    std::set<int32_t> smartOrderIds;
    std::vector<CMsgOrder> expiringOrders;   // time = expiry; serverId 0 until acknowledged

    // ---- orders on their way (ClientRelogin.cpp) ----
    // Every order handed to the server thread until the server answers for its ClntID. Those still
    // here when a connection is lost are in doubt: after the relogin the server's reports confirm them,
    // and what it has not reported a while later is told to the trader. None is ever sent again here.
    struct PendingOrder {
        CMsgOrder order;
        bool inDoubt = false;
    };
    std::mutex pendingOrdersLock;
    std::map<int32_t, PendingOrder> pendingOrders;   // by ClntID
    int64_t reconcileSince = 0;                      // pendingOrdersLock; session seconds, 0 none
    void KeepPendingOrder(const CMsgOrder& order);
    void ForgetPendingOrder(int32_t clientOrderId);
    // Network thread: an order, order status or reject of this trader answers for its ClntID.
    void OnOrderReply(const CMessage* message);
    // An execution of an order in doubt settles it: the order's tag names it, as its id is the server's.
    void OnExecutionReply(const CMsgExecution& execution);
    void MarkPendingOrdersInDoubt();
    void StartOrderReconcile();
    // After a relogin: the orders and positions the server sends again for the day go, in the session
    // and in the windows that show them, so what it sends is what they show.
    void EraseServerRecords();
    // The windows that show positions write them again from the session's (emptied) positions; outside
    // the object lock, as such a window asks the session for each symbol's position.
    void RewriteShownPositions();
    // One-second timer: the orders in doubt the server has not reported since the relogin.
    void ReportUnconfirmedOrders();
    std::string lastOrderTag;
    COLORREF lastMoveColor = 0;
    std::map<std::string, std::vector<PRICE_ALERT>, std::less<>> priceAlerts;   // objectLock
    std::vector<FIRED_ALERT> firedAlerts;                                         // orderStateLock
    mutable std::mutex alertModeLock;   // the alert mode fields of the settings block
    std::atomic<int> armedAlertOrders{0};
    std::mutex phantomLock;   // the two phantom maps (interface and network threads)
    std::map<std::string, std::unique_ptr<CMsgPosition>, std::less<>> phantomPositions;
    std::map<std::string, std::unique_ptr<CMsgPosition>, std::less<>> phantomCounts;
    std::string currentSymbol;                        // textLock
    CBaseDlg* lastLevel2Window = nullptr;             // interface thread
    std::map<std::string, int, std::less<>> tickerModes;   // textLock
    float openPnlBase = 0, closedPnlBase = 0;         // objectLock
    bool resetOpenPnl = false, resetClosedPnl = false;
    std::atomic<uint32_t> symbolDataCount{0};
    // ---- feeder-side state read without the session's locks (network threads at full rate) ----
    CStripedCounter tcpBytes, udpBytes;
    std::atomic<uint32_t> entitlementBits{0};   // bit i: entitlementFlags[i] nonzero (written under textLock)
    std::atomic<uint64_t> storesGeneration{0};  // changes with stockCache/commodityStore (under cacheLock)
    struct Stores {
        std::shared_ptr<CStockCache> cache;
        std::shared_ptr<CCommodityCache> store;
    };
    // The two stores as this thread last took them; taken again under cacheLock only when they changed.
    const Stores& StoresForThisThread() const;
    void StoresChanged();   // with cacheLock held
    // While one lives on a thread, the stores StoresForThisThread returned there stay alive even if a
    // nested call takes newer ones: the handler uses them by reference, as a copy of the shared
    // owners would write lines that every thread holding the lock in turn must fetch back.
    class StoresPin {
    public:
        StoresPin();
        ~StoresPin();
        StoresPin(const StoresPin&) = delete;
        StoresPin& operator=(const StoresPin&) = delete;
    };
    struct TakenStores;
    static TakenStores& TakenOnThisThread();
    std::atomic<bool> logMessages{true};
    std::string logText;   // the handler's line buffer (under objectLock)

    // ---- owned objects ----
    CMainDlg* mainWindow;
    std::unique_ptr<PROFILE_SETTINGS> settings;
    CColorMap colors;
    CColorMap ecnColors;
    std::unique_ptr<CLog> messageLog;
    std::unique_ptr<CLog> perfLog;
    // ---- meters (interface thread) ----
    std::unique_ptr<CCpuUsage> cpuMeter;
    bool conservationMode = false;
    int cpuHighCount = 0;
    int conservationRefresh = 0;
    int computerCpu = 0, programCpu = 0;
    uint64_t cpuTicksBefore = 0, cpuWallBefore = 0;
    std::atomic<bool> marketMovesWanted{false};
    std::atomic<int> quoteRefreshPeriod{0};
    std::string inputRateText;
    // ---- blink (written by network threads, read by the timer) ----
    static constexpr int64_t kBlinkSeconds = 10;
    std::mutex blinkLock;
    std::vector<CMsgText> adminMessages;
    int64_t blinkStart = 0;
    bool blinkActive = false, blinkOn = false, blinkStopped = false;
    std::unique_ptr<IUpgradeUi> upgradeUi;
    std::unique_ptr<CAutoUpgrade> autoUpgrade;
    std::unique_ptr<CSessionServerThread> serverThread;
    std::atomic<CSessionServerThread*> liveServerThread{nullptr};
    std::shared_ptr<CStockCache> stockCache;
    std::shared_ptr<CCommodityCache> commodityStore;
    mutable std::mutex cacheLock;   // guards the two pointers above for readers on other threads

    CNamedEvent symbolSubscribeEvent;
    CNamedEvent clientDeletedEvent;
    CNamedEvent linkTraderEvent;
    // Bulk subscriptions: one worker for every list (stopped before windows are destroyed).
    CSubscribeQueue bulkSubscriptions{[this](const CSubscribeQueue::Request& request) { SubscribeWorker(request); }};
    // One-shot workers (trader links); joined at shutdown, and the finished ones whenever another
    // starts, so a burst of requests does not pile up ended threads.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<Worker> workers;
    std::mutex workersLock;
    // workersLock held: joins the finished workers and starts this one.
    void StartWorkerLocked(std::function<void()> work);
    void JoinWorkers();

    std::shared_ptr<int> aliveToken;    // posted interface-thread work runs only while it lives
    std::uintptr_t pingTimer = 0;
    bool terminated = false;

    // ---- chart data cache (session/ClientCharts.cpp) ----
public:
    // Null while not connected. Fed on the network thread while a chart or time and sales window is
    // open; the windows query it on the interface thread. Keep the reference only for one piece of work.
    std::shared_ptr<ChartCache> GetChartCache() const override;

private:
    class ChartHost;
    void CreateChartCache();
    // Clears the cache and lets it go (the last reference is released on the interface thread).
    void DropChartCache();
    // The end of the handler: chart and market-data messages go to the cache while it is wanted.
    void FeedChartCache(CMessage* message);
    // Turns the chart-data flag on or off; the cache is told when its feed stops and starts again.
    void SetChartDataWanted(bool wanted);
    std::shared_ptr<IChartCacheHost> chartHost;   // made once; outlives every cache
    std::shared_ptr<ChartCache> chartCache;       // cacheLock

    // ---- the market-data vendor's application (session/ClientConnect.cpp) ----
public:
    // Made at the first connect while "Use eSignal API" is set; kept until the session goes.
    ESignalEventListener* GetVendorLink() const { return vendorLink.get(); }

private:
    std::unique_ptr<ESignalEventListener> vendorLink;   // interface thread

    // ---- order slippage price history (made with the session, deleted last) ----
public:
    // The reference prices of the basket waves sent today (never null while the session lives).
    COrderSlippagePriceHistory* GetSlippageHistory() const override { return slippageHistory.get(); }

private:
    std::unique_ptr<COrderSlippagePriceHistory> slippageHistory;

    // ---- venue trade tapes (session/ClientMarketData.cpp) ----
public:
    // The INET executions windows count themselves while open; meanwhile every trade of feed 31 takes
    // the locked way and reaches them, whichever symbol it is for.
    void CountTradeTape(int delta) override { tradeTapes.fetch_add(delta); }
    bool HasTradeTapes() const { return tradeTapes.load() > 0; }

private:
    void DispatchToTradeTapes(const CMessage* message);
    std::atomic<int> tradeTapes{0};

    // ---- baskets (session/ClientBaskets.cpp) ----
public:
    // The basket store: made by Init, loaded quietly there, deleted at shutdown after the windows. Null
    // before Init and after Terminate. Baskets are used under its lock (CBasketMan::Lock).
    CBasketMan* GetBasketStore() const override { return basketStore.get(); }
    // The basket-quantity history, made with the session and kept until it ends.
    CBasketQtyHistory* GetBasketQtyHistory() const override { return basketQtyHistory.get(); }
    // Every loaded basket's executed index shares back to 0 (the index arbitrage window rebuilds them).
    void ResetBasketFlags();
    // Subscribes (Level 1, no window) the basket's symbols that the market-data cache lacks, on a worker.
    void SubscribeMissingSymbols(const std::string& basketName) override;
    // Interface thread. A basket slot was saved over: every basket order entry window showing that
    // basket unchanged loads it again.
    void ReloadBasketEntries(const std::string& basketName) override;
    // Interface thread. A basket slot was changed elsewhere: every basket order entry window showing
    // that basket unchanged becomes unsaved ("*" in its title).
    void RestartBasketEntry(const std::string& basketName) override;

private:
    class BasketHost;
    void CreateBasketStore();
    // After the layout reopened: each refused basket's fault to the message center.
    void ReportRejectedBaskets();
    // After the layout reopened: the kinds this login is not entitled to, kept in the layout, to the
    // message center and the log.
    void ReportRefusedWindows(const std::vector<uint32_t>& types);
    std::shared_ptr<BasketHost> basketHost;   // made once; outlives the store
    std::unique_ptr<CBasketMan> basketStore;
    std::unique_ptr<CBasketQtyHistory> basketQtyHistory;
};

// The current session, for worker threads (set by the constructor, cleared first by the destructor).
extern std::atomic<Client*> g_client;
