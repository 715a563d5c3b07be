// Client: connecting, logging in on the three connections, failing over, the logged-in sequence and
// disconnecting.

#include "session/Client.h"
#include "session/ESignalEventListener.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

#include "foundation/CAutoUpgrade.h"
#include "marketdata/CCommodityCache.h"
#include "marketdata/ChartCache.h"
#include "marketdata/CStockCache.h"
#include "marketdata/FormHelpers.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/UiThread.h"
#include "protocol/DataRecords.h"
#include "platform/core/Paths.h"
#include "protocol/NameTables.h"
#include "session/CBaseDlg.h"
#include "session/CMainDlg.h"
#include "session/CSessionServerThread.h"
#include "session/SessionMessages.h"
#include "session/SessionTime.h"
#include "foundation/LogHelpers.h"
#include "settings/ColorScheme.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"

namespace {

struct ENTITLEMENT {
    uint8_t defaultValue;
    uint32_t bit;
    uint8_t valueWhenSet;
};

constexpr ENTITLEMENT kEntitlements[18] = {
    {0, 0x100, 1},     {0, 0x100000, 1}, {0, 0x10000, 1}, {0, 0x10000, 1},  {0, 0x2000, 1},   {1, 0x4, 0},
    {0, 0x20000, 1},   {0, 0x40000, 1},  {1, 0x20, 0},    {1, 0x8, 0},      {1, 0x80, 0},     {1, 0x800, 0},
    {1, 0x8000, 0},    {1, 0x80000, 0},  {1, 0x800000, 0}, {1, 0x8000000, 0}, {1, 0x40, 0},   {1, 0x400, 0},
};

std::string KindName(int kind)
{
    const char* name = GetConnectionKindName(kind);
    return name ? name : "";
}

std::string Fmt(const char* format, const std::string& a)
{
    char buffer[600];
    std::snprintf(buffer, sizeof(buffer), format, a.c_str());
    return buffer;
}

}  // namespace

void Client::ResetEntitlements()
{
    std::lock_guard<std::mutex> lock(textLock);
    uint32_t bits = 0;
    for (int i = 0; i < 18; ++i) {
        entitlementFlags[i] = kEntitlements[i].defaultValue;
        if (entitlementFlags[i])
            bits |= 1u << i;
    }
    entitlementBits.store(bits, std::memory_order_release);
    upgradeAvailable = 0;
    upgradeDebugFiles = 0;
    upgradeUrl.clear();
}

void Client::SetEntitlements(const char* number, size_t length)
{
    // A decimal text; anything after the digits is ignored.
    uint64_t value = 0;
    for (size_t i = 0; i < length && number[i] >= '0' && number[i] <= '9'; ++i)
        value = value * 10 + static_cast<uint64_t>(number[i] - '0');
    std::lock_guard<std::mutex> lock(textLock);
    uint32_t bits = 0;
    for (int i = 0; i < 18; ++i) {
        if (value & kEntitlements[i].bit)
            entitlementFlags[i] = kEntitlements[i].valueWhenSet;
        if (entitlementFlags[i])
            bits |= 1u << i;
    }
    entitlementBits.store(bits, std::memory_order_release);
}

void Client::RetireCache(std::shared_ptr<CStockCache> old, std::shared_ptr<CCommodityCache> oldStore)
{
    if (!old && !oldStore)
        return;
    // The interface thread's own lookups keep old records too; they go with the stores.
    if (UiThread::IsCurrent()) {
        // Dropped here: nobody on this thread holds the old pointers any more.
        old.reset();
        oldStore.reset();
        CStockCache::ReleaseThreadLookups();
        return;
    }
    // An interface-thread reader may still hold the raw pointer in the work it is doing now; the
    // stores go away once the interface thread comes back to its queue.
    UiThread::Post([old = std::move(old), oldStore = std::move(oldStore)]() mutable {
        old.reset();
        oldStore.reset();
        CStockCache::ReleaseThreadLookups();
    });
}

void Client::RecreateStores()
{
    auto cache = std::make_shared<CStockCache>();
    cache->regularSession.store(!preMarket && !afterHours ? 1 : 0);
    auto store = std::make_shared<CCommodityCache>();
    std::shared_ptr<CStockCache> oldCache;
    std::shared_ptr<CCommodityCache> oldStore;
    {
        std::lock_guard<std::mutex> lock(cacheLock);
        oldCache = std::move(stockCache);
        oldStore = std::move(commodityStore);
        stockCache = std::move(cache);
        commodityStore = std::move(store);
        StoresChanged();
    }
    RetireCache(std::move(oldCache), std::move(oldStore));
}

bool Client::Connect(const std::string& passwordIn)
{
    clientDeletedEvent.Reset();
    bulkSubscriptions.Open();
    ClearSubscriptionCounts();
    password = passwordIn;
    // The previous server thread ends before the stores it wrote into are replaced.
    StopServerThread(true);
    RecreateStores();
    SetStatus("Connecting...");
    AddStatusText("Start Connection and Authentication Process...", TRUE);
    auto thread = std::make_unique<CSessionServerThread>(this);
    liveServerThread.store(thread.get());
    serverThread = std::move(thread);
    serverThread->StartThread();
    CreateChartCache();
    if (!vendorLink && GetSettings() && GetSettings()->connection.useESignalApi) {
        vendorLink = std::make_unique<ESignalEventListener>(this);
        vendorLink->Connect();
    }
    return true;
}

bool Client::Disconnect()
{
    clientDeletedEvent.Set();
    JoinWorkers();
    MarkPendingOrdersInDoubt();
    LoadSavePhantomPositions(false);
    EraseAllTradingData();
    DropChartCache();
    // Nothing is handed to a thread that is ending: sends from here on report failure.
    liveServerThread.store(nullptr);
    if (serverThread)
        serverThread->PostQuit();
    orderLoginPending.store(1);
    dataLoginPending.store(1);
    chartLoginPending.store(1);
    chartLoggedIn.store(0);
    traderId.store(0);
    loginTraderId.store(0);
    loggedIn.store(false);
    loggedInSince.store(0);
    ResetEntitlements();
    g_serverTime.store(0);
    if (firstLoginDone.load())
        reloginPending.store(1);
    ordersSent.store(0);
    {
        std::lock_guard<std::mutex> lock(textLock);
        userName.clear();
        linkedTraderName.clear();
    }
    if (pingTimer && mainWindow) {
        mainWindow->KillTimer(kTimerPing);
        pingTimer = 0;
    }
    WriteLog("Corvantis Pro is Disconnected.");
    AddStatusText("Disconnected.", FALSE);
    ConnectionChanged disconnected{false};
    CWindowEvents::Publish(*this, disconnected);
    return true;
}

void Client::OnConnectionEvent(int state, int kind)
{
    CSingleLock lock(objectLock);
    const std::string name = KindName(kind);
    std::string status, logText;
    switch (state) {
    case 0:
        status = logText = Fmt("Connecting to %s server...", name);
        SetStatus(status);
        WriteLog(logText);
        AddStatusText(logText, FALSE);
        return;
    case 1:
        status = logText = Fmt("Can't connect to %s server", name);
        break;
    case 2: {
        // Once logged in, only a chart connection made afresh logs on (its windows wait for it); every
        // other writable report of a logged-in session is no news.
        if (traderId.load() != 0 &&
            (kind != CONNECTION_CHART || chartLoggedIn.load() != 0 || chartLoginPending.load() != 0))
            return;
        status = logText = Fmt("Logging on to %s...", name);
        auto login = std::make_unique<CMsgLogin>();
        SetField(login->userName, std::string_view(settings->userName, ::strnlen(settings->userName, 19)));
        SetField(login->password, std::string_view(password).substr(0, 19));
        SetField(login->version, kVersion);
        login->request = 1;
        if (traderId.load() == 0) {
            PostToMain(WM_MAIN_USER, std::string());
            PostToMain(WM_MAIN_ACCOUNT, std::string());
            std::lock_guard<std::mutex> textGuard(textLock);
            userName.clear();
        }
        SendMsg(MakeMessagePtr(login.release()), kind);
        if (kind == CONNECTION_ORDER)
            orderLoginPending.store(1);
        else if (kind == CONNECTION_DATA)
            dataLoginPending.store(1);
        else if (kind == CONNECTION_CHART)
            chartLoginPending.store(1);
        SetStatus(status);
        WriteLog(logText);
        AddStatusText(logText, FALSE);
        return;
    }
    case 3:
        status = "Closed";
        logText = Fmt("Connection to %s server is closed", name);
        break;
    case 4:
        status = logText = Fmt("Error in %s server", name);
        break;
    default:
        return;
    }

    // States 1, 3 and 4: the whole session drops and fails over to the next address.
    MarkPendingOrdersInDoubt();
    SetStatus(status);
    WriteLog(logText);
    AddStatusText("Disconnected.", FALSE);
    AddStatusText(logText, TRUE);
    CSessionServerThread* thread = liveServerThread.load();
    if (thread)
        thread->CloseSockets();
    orderLoginPending.store(0);
    dataLoginPending.store(0);
    chartLoginPending.store(0);
    chartLoggedIn.store(0);
    traderId.store(0);
    loginTraderId.store(0);
    loggedIn.store(false);
    ResetEntitlements();
    g_serverTime.store(0);
    if (thread) {
        if (!thread->IsMulticast())
            thread->DropAllMemberships();
        thread->ClearGroupMaps();
    }
    RecreateStores();
    // What the chart cache holds misses the outage: the chart and time and sales windows ask the server
    // again once the chart connection is back, not the cache. Cleared on the interface thread, where they
    // read it; the same queue brings them that login's notice later, so no re-ask is served by the cache.
    PostToUi([this] {
        if (const std::shared_ptr<ChartCache> cache = GetChartCache()) {
            cache->Clear();
            cache->ForgetLastRequest();
            cache->ForgetCurrentDaySales();
        }
    });
    if (firstLoginDone.load())
        reloginPending.store(1);
    AddStatusText("Failover Connection and Authentication Process...", TRUE);

    // After a login that held, the attempts are counted afresh: only failures that follow each other lead
    // to the retry question. The place in the order of addresses is kept, so the next attempt still goes
    // to the address after the one that held.
    int32_t count = failoverCount.load();
    const int64_t since = loggedInSince.exchange(0);
    if (since != 0 && LocalNow() - since >= kLoginHoldSeconds && count >= 3) {
        count %= 3;
        failoverCount.store(count);
        WriteLog("The last login held: the failover attempts are counted afresh.");
    }
    const int index = count < 3 ? count : count % 3;
    if (index == 2 && count >= 8) {
        // The question is asked on the interface thread; this thread goes on without waiting.
        PostToUi([this] { AskRetryAllFailed(); });
        return;
    }
    FailoverReconnect(index);
}

void Client::FailoverReconnect(int index)
{
    // Index 0 takes address 2, index 1 address 3, index 2 address 1.
    const int address = index == 0 ? 1 : index == 1 ? 2 : 0;
    const CONNECTION_SETTINGS& c = settings->connection;
    const std::string host = c.serverAddress[address];
    const int dataPort = static_cast<int>(c.dataPort[address]);
    const int orderPort = static_cast<int>(c.orderPort[address]);
    const int chartPort = static_cast<int>(c.chartPort[0]);
    CSessionServerThread* thread = liveServerThread.load();
    if (!thread)
        return;
    // A refused connection fails here within a millisecond: without a pause the whole cycle of attempts
    // would be spent before a restarting server listens again. Each attempt starts at least the spacing
    // after the one before; the first after a working connection starts at once.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
    const int64_t start = std::max(now, nextFailoverAttemptMs.load());
    nextFailoverAttemptMs.store(start + failoverSpacingMs.load());
    auto connect = [this, thread, host, dataPort, orderPort, chartPort] {
        // The session may have disconnected or connected anew meanwhile.
        if (thread != liveServerThread.load())
            return;
        thread->ConnectSockets(host, dataPort, host, orderPort, host, chartPort);
    };
    if (start == now && thread->IsServerThread()) {
        connect();
    } else {
        auto timer = std::make_shared<asio::steady_timer>(thread->Context(), std::chrono::milliseconds(start - now));
        timer->async_wait([timer, connect](const asio::error_code& error) {
            if (!error)
                connect();
        });
    }
    char line[300];
    std::snprintf(line, sizeof(line), "Failover to Ostrelle < %s:%d,%d >", host.c_str(), dataPort, orderPort);
    WriteLog(line);
    AddStatusText(line, FALSE);
    if (failoverCount.load() < 8)
        failoverCount.fetch_add(1);
}

void Client::AskRetryAllFailed()
{
    CSessionServerThread* thread = liveServerThread.load();
    if (!thread || thread->HasEnded())
        return;
    const int answer = MessageBox(mainWindow, "All Ostrelle Connections Failed!\nDo you wish to retry?",
                                  std::string(), MB_YESNO | MB_ICONSTOP);
    if (answer != IDYES)
        return;
    // The session may have moved on while the question was open (a new connect, a shutdown).
    if (thread != liveServerThread.load() || thread->HasEnded())
        return;
    CSingleLock lock(objectLock);
    failoverCount.store(-1);
    FailoverReconnect(2);
}

void Client::OnLoginReply(const CMsgLogin& reply, int kind)
{
    std::atomic<int32_t>* pending = kind == CONNECTION_ORDER ? &orderLoginPending
                                    : kind == CONNECTION_DATA ? &dataLoginPending
                                    : kind == CONNECTION_CHART ? &chartLoginPending
                                                               : nullptr;
    if (!pending || pending->load() == 0)
        return;
    pending->store(0);

    if (kind == CONNECTION_CHART) {
        if (reply.result == 0) {
            chartLoggedIn.store(1);
            // The chart windows learn that their connection is up from a login record of type 500.
            CMsgLogin notice;
            notice.size = sizeof(notice);
            notice.type = M_CHART_NOTICE;
            WindowChartLoggedIn loggedIn{&notice};
            const auto handlers = CWindowEvents::ForWindows<WindowChartLoggedIn>();
            for (CBaseDlg* w : openWindows)
                if (w->IsAlive())
                    handlers.Deliver(*w, loggedIn);
        }
        if (reply.result != 5)
            return;
    }

    const std::string text(FieldText(reply.replyText));
    const bool multicast = liveServerThread.load() && liveServerThread.load()->IsMulticast();
    auto fail = [&](const std::string& status, const std::string& logLine, const std::string& center, bool show) {
        SetStatus(status);
        WriteLog(logLine);
        AddStatusText(center, show);
        if (mainWindow)
            mainWindow->PostMessage(WM_MAIN_ENABLE_CONNECT, 1, 0);
        pending->store(1);
        if (CSessionServerThread* thread = liveServerThread.load())
            thread->PostQuit();
    };

    switch (reply.result) {
    case 0:
        break;
    case 1:
        fail("Invalid Login", "--> Login: bad user name or password", "--> Login: bad user name or password", false);
        return;
    case 2:
        fail("Wrong version", "--> Login: bad client version", "--> Login: bad client version", true);
        return;
    case 3:
        fail(text, Fmt("--> Login: %s", text), text, true);
        return;
    case 4:
        fail("Not Entitle", "--> Login: Not Entitle", "Not Entitle", true);
        return;
    case 5:
        if (text.empty()) {
            fail("No Server IP", "--> Login: No Server IP", "No Server IP", true);
            return;
        }
        {
            SetMainStatusText(text);
            const CONNECTION_SETTINGS& c = settings->connection;
            const int port = kind == CONNECTION_ORDER ? static_cast<int>(c.orderPort[0])
                             : kind == CONNECTION_DATA ? static_cast<int>(c.dataPort[0])
                                                       : static_cast<int>(c.chartPort[0]);
            if (CSessionServerThread* thread = liveServerThread.load())
                thread->PostReconnect(kind, text, port);
        }
        return;
    default:
        return;
    }

    // Code 0: the session is logged in once both the order and the data connection have answered.
    if (orderLoginPending.load() || dataLoginPending.load())
        return;
    const std::string user(FieldText(reply.userName));
    {
        std::lock_guard<std::mutex> lock(textLock);
        userName = user;
    }
    AddStatusText("Authenticated.", FALSE);
    SetStatus(multicast ? "Connected (m)" : "Connected");
    AddStatusText(multicast ? "Connected (m)." : "Connected.", FALSE);
    PostToMain(WM_MAIN_USER, user);
    traderId.store(reply.userId);
    loginTraderId.store(reply.userId);
    const std::string accountList(FieldText(reply.accounts));
    {
        std::lock_guard<std::mutex> lock(textLock);
        accountListText = accountList;
    }
    StoreAccounts(accountList);
    // The settings block belongs to the interface thread: the account is set there, before the
    // logged-in message (posted after this) is handled.
    PostToUi([this, accounts = accountList] {
        LoadNetworkProfile();
        SetTraderAccounts(accounts);
        PostToMain(WM_MAIN_ACCOUNT, settings->layout.trading.defaultAccount);
        WriteLog(Fmt("Set Trader Accounts Window : account %s", settings->layout.trading.defaultAccount));
    });
    SetEntitlements(reply.userText4, sizeof(reply.userText4));
    if (reply.serverId == 1) {
        std::string url = text;
        while (!url.empty() && url.back() == ' ')
            url.pop_back();
        std::lock_guard<std::mutex> lock(textLock);
        upgradeUrl = url;
        upgradeAvailable = url.empty() ? 0 : 1;
        upgradeDebugFiles = !url.empty() && reply.orderId == 1 ? 1 : 0;
    }
    loggedIn.store(true);
    loggedInSince.store(LocalNow());
    if (mainWindow)
        mainWindow->PostMessage(WM_CONNECTION_STATE, 1, 0);
    else
        PostToUi([this] { OnLoggedIn(); });
    if (mainWindow) {
        mainWindow->SetTimer(kTimerPing, 2500);
        pingTimer = kTimerPing;
    }
    if (CSessionServerThread* thread = liveServerThread.load())
        thread->StoreLocalAddress();
    // The windows that hold the old session's data rebuild (interface thread: they redraw).
    PostToUi([this] {
        ConnectionChanged connected{true};
        CWindowEvents::Publish(*this, connected);
    });
}

void Client::SetTraderAccounts(const std::string& text)
{
    if (text.empty())
        return;
    std::vector<std::string> pieces = SplitStdString(text, "~");
    if (pieces.empty())
        return;
    std::string first = pieces.front();
    size_t a = first.find_first_not_of(' ');
    size_t b = first.find_last_not_of(' ');
    first = a == std::string::npos ? std::string() : first.substr(a, b - a + 1);
    if (first.empty())
        return;
    // The list goes with the account: a link offers the linked trader's account, an unlink the own
    // list again (the erase before either emptied it).
    StoreAccounts(text);
    settings->layout.trading.defaultAccount = first;
    WriteLog(Fmt("Set Trader Accounts : account %s", first));
    ReloadLevel2Accounts();
}

void Client::OnLoggedIn()
{
    if (firstLoginDone.load() && !reloginPending.load())
        return;
    if (CheckUpgrade())
        return;
    if (reloginPending.load()) {
        std::vector<CBaseDlg*> windows;
        {
            CSingleLock lock(objectLock);
            windows.assign(openWindows.begin(), openWindows.end());
        }
        std::set<const CBaseDlg*> ownSymbols;
        int replayed = 0;
        for (CBaseDlg* w : windows) {
            if (!w->IsAlive())
                continue;
            // A kind that refreshes itself says so; every other window's requests, kept as they were
            // sent, go again.
            WindowRelogin relogin;
            const bool answered = CWindowEvents::Deliver(*w, relogin);
            if (answered && relogin.ownSymbols)
                ownSymbols.insert(w);
            if (!answered || !relogin.resent)
                replayed += w->ReplayRequests();
        }
        if (replayed != 0) {
            char line[96];
            std::snprintf(line, sizeof(line), "Sent %d requests of the open windows again.", replayed);
            WriteLog(line);
        }
        // Every other window's symbols: the session holds them, so none stays on its last quotes.
        ResubscribeWindowSymbols([&ownSymbols](const CBaseDlg* w) { return ownSymbols.count(w) != 0; });
        // Before the executions request: the server's reports from here on settle the orders in doubt,
        // and the orders and positions it sends are the ones shown.
        StartOrderReconcile();
        EraseServerRecords();
    } else {
        OpenDialogs();
    }
    AddStatusText("Finished Connection and Authentication Process.", TRUE);
    WriteLog("Finished Connection and Authentication Process.");
    WriteLog("***** Get Executions - Start *****");
    firstLoginDone.store(1);
    reloginPending.store(0);
    // The whole day, after a relogin too: the session took none of it over (EraseServerRecords).
    auto request = std::make_unique<CMsgRequest>();
    if (settings->connection.showAllExecutions) {
        request->kind = 1;
        request->serverId = 0;
    } else {
        request->kind = 2;
    }
    SendMsg(MakeMessagePtr(request.release()));
    WriteLog("***** Get Executions - End *****");
    if (!settings->connection.showAllMarketMoves) {
        WriteLog("***** Show All Market Move - Start *****");
        auto subscribe = std::make_unique<CMsgSubscribe>();
        subscribe->kind = 1;
        subscribe->subscribe = 0;
        SendMsg(MakeMessagePtr(subscribe.release()));
        marketMovesWanted = false;
        WriteLog("***** Show All Market Move - End *****");
    }
    LoadSavePhantomPositions(true);
    LoadPriceAlerts(true, std::string());
}

void Client::LoadNetworkProfile()
{
    const std::string user = GetUserName();
    if (user.empty() || !settings->connection.loadNetworkProfile)
        return;
    std::string folder = settings->profileDirectory + "\\" + user;
    int error = 0;
    if (!NormalizePath(folder, &error))
        return;
    // A trader without a network profile yet keeps the settings in use: loading a missing file
    // would put every setting back to its default in the middle of the session.
    std::error_code ec;
    if (!std::filesystem::exists(ResolveStoredFile(folder + "Profile.ini"), ec)) {
        WriteLog("No network profile in '" + folder + "': the local profile stays in use.");
        return;
    }
    if (!LoadProfile(*settings, folder + "Profile.ini"))
        return;
    profileMode = 1;
    colors = settings->layout.colors;
    ecnColors = settings->layout.colors;
    if (settings->layout.colorScheme != 3)
        BuildColorScheme(settings->layout.colorScheme, settings->layout.colors);
    if (settings->layout.ecnColorScheme != 3)
        BuildColorScheme(settings->layout.ecnColorScheme, ecnColors);
}

void Client::GetAdminData()
{
    CSingleLock lock(riskLock);
    WriteLog("***** Get Admin Data - Start *****");
    auto request = std::make_unique<CMsgRequest>();
    request->kind = 7;
    SendMsg(MakeMessagePtr(request.release()));
    adminTraders.clear();
    riskRecords.clear();
    WriteLog("***** Get Admin Data - End *****");
}
