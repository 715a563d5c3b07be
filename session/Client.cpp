#include "session/Client.h"
#include "session/ESignalEventListener.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "foundation/CCrashHandler.h"
#include "foundation/CFileReplace.h"
#include "foundation/CAutoUpgrade.h"
#include "foundation/CCpuUsage.h"
#include "foundation/LogHelpers.h"
#include "foundation/TextHelpers.h"
#include "marketdata/OrderStrings.h"
#include "marketdata/BasketTime.h"
#include "marketdata/CBasketMan.h"
#include "marketdata/CBasketQtyHistory.h"
#include "marketdata/CCommodityCache.h"
#include "marketdata/COrderSlippagePriceHistory.h"
#include "marketdata/CStockCache.h"
#include "platform/core/Paths.h"
#include "platform/ui/UiThread.h"
#include "protocol/MessageLog.h"
#include "protocol/ServiceRecords.h"
#include "session/CBaseDlg.h"
#include "session/CMainDlg.h"
#include "session/CSessionServerThread.h"
#include "session/CSlipsResend.h"
#include "session/SessionMessages.h"
#include "session/SessionTime.h"
#include "settings/ColorScheme.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"

std::atomic<Client*> g_client{nullptr};

namespace {

std::string Trimmed(std::string text)
{
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool EndsWithSeparator(const std::string& folder)
{
    return !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
}

}  // namespace

Client::Client(CMainDlg* mainWindowIn)
    : mainWindow(mainWindowIn),
      settings(std::make_unique<PROFILE_SETTINGS>()),
      symbolSubscribeEvent("SymbolSubscribeEvent"),
      clientDeletedEvent("ClientDeletedEvent"),
      linkTraderEvent("LinkTraderEvent"),
      aliveToken(std::make_shared<int>(0))
{
    symbolSubscribeEvent.Reset();
    clientDeletedEvent.Reset();
    linkTraderEvent.Reset();
    ResetEntitlements();
    // The basket code's "now" is the program's start.
    GetBasketStartTime();
    basketQtyHistory = std::make_unique<CBasketQtyHistory>();
    basketQtyHistory->SetLogger([this](const std::string& line) { WriteLog(line); });
    slippageHistory = std::make_unique<COrderSlippagePriceHistory>([this](const std::string& text) { WriteLog(text); });
    // A save that loses the day's reference prices is said in the Message Center as well.
    slippageHistory->SetNoticeSink([this](const std::string& text) { AddStatusText(text, 1); });
    g_client.store(this);
    sessionStart = SessionNow();
    StartCpuMonitor();
}

Client::~Client()
{
    StopCpuMonitor();
    vendorLink.reset();
    g_client.store(nullptr);
    Terminate();
    basketQtyHistory.reset();
    aliveToken.reset();
    slippageHistory.reset();   // waits for the saves it was given
}

// ---------------------------------------------------------------------------------------------------------
// Start-up

namespace {

void KeepDamagedProfile(const std::string& path, const std::string& damage, std::vector<std::string>& notes,
                        std::vector<std::string>& notices)
{
    // The profile stays in use, and the save at the close rewrites it without what did not read (lines,
    // or the windows of a file cut short): the file as it was is copied aside first.
    std::string error;
    const std::string kept = KeepDatedCopy(ResolveStoredFile(path), "damaged", &error);
    std::string text = "'" + path + "' " + damage + " ";
    if (!kept.empty())
        text += "The file as it was is kept as '" + kept + "'.";
    else
        text += "It could not be copied aside (" + error + ").";
    notes.push_back(text);
    // What the skipped lines held (a window, a setting) is gone from this session: said on screen.
    notices.push_back(text);
}

}  // namespace

bool Client::Init()
{
    DropChartCache();
    const std::string exeDir = GetExeDirectory();
    const std::string startupPath = exeDir + "StartupProfile.ini";
    const std::string defaultProfile = exeDir + "Profile.ini";
    profileFolder = exeDir;

    bool opened = false;
    std::string folder;
    {
        std::ifstream startup(startupPath);
        if (startup) {
            opened = true;
            std::getline(startup, folder);
            folder = Trimmed(folder);
        }
    }

    std::vector<std::string> notes;   // lines for the message log once it is open
    // Loads one profile file; one that holds nothing of a profile is moved aside, never saved over.
    auto load = [&](const std::string& path) {
        std::string reason;
        bool notAProfile = false;
        size_t damaged = 0;
        std::string cut;
        if (LoadProfile(*settings, path, &reason, &notAProfile, &damaged, &cut)) {
            if (damaged != 0)
                KeepDamagedProfile(path,
                                   "holds " + std::to_string(damaged) + (damaged == 1 ? " line" : " lines") +
                                       " that could not be read; they were skipped.",
                                   notes, startNotices);
            else if (!cut.empty())
                KeepDamagedProfile(path, "does not read whole: " + cut + ".", notes, startNotices);
            return true;
        }
        if (notAProfile)
            KeepUnreadableProfile(path, notes);
        return false;
    };
    // A shipped or earlier profile in the folder where it now lives wins over the program's one.
    auto loadDefault = [&](const std::string& folderForSaves) {
        std::error_code ec;
        const std::string own = folderForSaves + "Profile.ini";
        if (folderForSaves != exeDir && std::filesystem::exists(ResolveStoredFile(own), ec))
            load(own);
        else
            load(defaultProfile);
    };

    if (opened && !folder.empty()) {
        if (!EndsWithSeparator(folder))
            folder += '\\';
        std::error_code ec;
        const bool exists = std::filesystem::is_directory(MapStoredPath(folder), ec);
        const bool present = exists && std::filesystem::exists(ResolveStoredFile(folder + "Profile.ini"), ec);
        const size_t noticesBefore = startNotices.size();
        if (exists && load(folder + "Profile.ini")) {
            profileFolder = folder;
        } else if (!exists) {
            // The program's folder may not be writable: the profile lives in the default folder.
            std::string fallback = kDefaultProfileFolder;
            int error = 0;
            if (NormalizePath(fallback, &error))
                profileFolder = fallback;
            const std::string text = "Wrong Path for 'Profile.ini': '" + folder +
                                     "' (set in 'StartupProfile.ini' File: '" + startupPath +
                                     "'). Default Path for 'Profile.ini' will be: '" + profileFolder +
                                     "Profile.ini'.";
            notes.push_back(text);
            startNotices.push_back(text);
            loadDefault(profileFolder);
        } else {
            profileFolder = folder;
            // Settings come from the program's folder; saves go to the configured folder. A file
            // that is there but empty or unreadable is not missing: its own note says what it was.
            if (!present)
                notes.push_back("Missing 'Profile.ini' from Path: '" + folder +
                                "' (set in 'StartupProfile.ini' File: '" + startupPath +
                                "'). New Path for 'Profile.ini' will be: '" + folder + "'.");
            if (!present || startNotices.size() == noticesBefore)
                load(defaultProfile);
        }
    } else if (opened) {
        notes.push_back("Empty Path for 'Profile.ini' set in 'StartupProfile.ini' File: '" + startupPath +
                        "'. Default Path for 'Profile.ini' will be 'Corvantis Pro.exe' Path:'" + defaultProfile + "'.");
        load(defaultProfile);
    } else {
        notes.push_back("The 'StartupProfile.ini' File is missing from Path: '" + startupPath +
                        "'. Default Path for 'Profile.ini' will be 'Corvantis Pro.exe' Path: '" + defaultProfile + "'.");
        load(defaultProfile);
    }

    // What the day's histories found damaged or unreadable when the session was made: logged once the
    // log is open, and said on screen.
    for (const std::string& notice : {basketQtyHistory->GetLoadNotice(), slippageHistory->GetLoadNotice()}) {
        if (notice.empty())
            continue;
        notes.push_back(notice);
        startNotices.push_back(notice);
    }

    profileMode = 0;
    settings->layout.trading.accountCheckValue = 0;
    colors = settings->layout.colors;
    ecnColors = settings->layout.colors;
    if (settings->layout.colorScheme == 3) {
        CColorMap scheme2;
        BuildColorScheme(2, scheme2);
        if (settings->layout.colors.GetCount() < scheme2.GetCount()) {
            for (const auto& [item, color] : scheme2) {
                COLORREF existing = 0;
                if (!settings->layout.colors.Lookup(item, existing)) {
                    colors.SetAt(item, color);
                    ecnColors.SetAt(item, color);
                    settings->layout.colors.SetAt(item, color);
                }
            }
        }
    } else {
        BuildColorScheme(settings->layout.colorScheme, settings->layout.colors);
    }
    if (settings->layout.ecnColorScheme != 3)
        BuildColorScheme(settings->layout.ecnColorScheme, ecnColors);

    // The folders are created from copies: the settings keep the texts the trader stored.
    char buffer[1024];
    std::string basketFolder = settings->basketDirectory;
    int error = 0;
    if (!NormalizePath(basketFolder, &error)) {
        std::string reason;
        GetSystemErrorText(error, reason);
        std::snprintf(buffer, sizeof(buffer),
                      "Can't create Baskets directory - Error %d \"%s\"\n\nCheck your settings and restart.", error,
                      basketFolder.c_str());
        lastError = buffer;
        return false;
    }
    std::string userFolder = settings->profileDirectory;
    if (!NormalizePath(userFolder, &error)) {
        std::snprintf(buffer, sizeof(buffer),
                      "Can't create User Profile directory - Error %d \"%s\"\n\nCheck your settings and restart.",
                      error, userFolder.c_str());
        lastError = buffer;
        return false;
    }
    CreateBasketStore();

    messageLog = std::make_unique<CLog>(52428800);
    if (!messageLog->Open(settings->logDirectory, "CorvantisPro", 1, "log")) {
        std::snprintf(buffer, sizeof(buffer),
                      "Can't open Log File in Directory \"%s\":\n%s\n\nCheck your settings and restart.",
                      settings->logDirectory.c_str(), messageLog->GetLastError().c_str());
        lastError = buffer;
        messageLog.reset();
        return false;
    }
    // Crash reports go beside the trader's logs from now on (the data root's log stays the next place).
    CCrashHandler::UseFolder(settings->logDirectory);
    WriteLog("============== Started ==============   <-- to Server,  --> from Server   ============================");
    for (const std::string& line : notes)
        WriteLog(line);

    perfLog = std::make_unique<CLog>(52428800);
    if (!perfLog->Open(settings->logDirectory, "CorvantisProPerformance", 1, "log")) {
        std::snprintf(buffer, sizeof(buffer),
                      "Can't open Performance Log File in Directory \"%s\":\n%s\n\nCheck your settings and restart.",
                      settings->logDirectory.c_str(), perfLog->GetLastError().c_str());
        lastError = buffer;
        perfLog.reset();
        return false;
    }
    perfLog->Write("============== Started ===============================================================================");
    perfLog->Write("Computer CPU (%), Corvantis CPU (%), Tot.Phys.Mem.(KB), Avail.Phys.Mem.(KB), Input TCP (Kbits/sec), "
                   "Input UDP (Kbits/sec), L1 Sub.Symb., L2 Sub.Symb.");
    return true;
}

void Client::KeepUnreadableProfile(const std::string& path, std::vector<std::string>& notes)
{
    const std::string real = ResolveStoredFile(path);
    std::error_code ec;
    if (std::filesystem::file_size(real, ec) == 0 || ec) {
        notes.push_back("'" + path + "' is empty: Corvantis Pro started on default settings.");
        return;
    }
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d_%H%M%S", &local);
    const std::string kept = real + ".unreadable-" + stamp;
    std::filesystem::rename(real, kept, ec);
    std::string text;
    if (!ec) {
        text = "'" + path + "' could not be read as a profile. Corvantis Pro started on default settings; "
               "the old file was kept as '" + kept + "'.";
    } else {
        // Not movable: it must not be saved over either.
        keepProfileFile = real;
        text = "'" + path + "' could not be read as a profile and could not be moved aside (" + ec.message() +
               "). Corvantis Pro started on default settings and will not save over it.";
    }
    notes.push_back(text);
    startNotices.push_back(text);
}


// ---------------------------------------------------------------------------------------------------------
// Shutdown

void Client::Terminate()
{
    if (terminated)
        return;
    terminated = true;
    ShutDownTrading();
    clientDeletedEvent.Set();
    // The bulk-subscription worker holds window pointers: it ends before the windows go.
    bulkSubscriptions.Stop();
    // The windows close while the connections are still up, so what they send as they go (the end of
    // a scan or of a feed) reaches the server before the server thread writes its last message.
    CloseAllDialogs();
    CSlipsResend::CloseAll(this);
    DrainServerThread();
    StopServerThread(true);
    SaveAtShutdown();
    JoinWorkers();
    slippageHistory->WaitForSaves();
    // The server's clock ends with the session that received it; a later session starts on local time.
    g_serverTime.store(0);
    // The closing banner comes once nothing else can write to the logs.
    static constexpr const char* kEndLine =
        "============== End ===================================================================================\n";
    WriteLog("Corvantis Pro closed.");
    WriteLog(kEndLine);
    if (perfLog)
        perfLog->Write(kEndLine);
    {
        std::lock_guard<std::mutex> lock(cacheLock);
        stockCache.reset();
        commodityStore.reset();
        StoresChanged();
    }
    DropChartCache();
    {
        std::unique_ptr<CBasketMan> store;
        {
            std::lock_guard hold(BasketStoreLock());
            store = std::move(basketStore);
        }
        store.reset();   // its baskets are deleted under the store lock
    }
}

void Client::StopServerThread(bool wait)
{
    std::unique_ptr<CSessionServerThread> thread = std::move(serverThread);
    liveServerThread.store(nullptr);
    if (!thread)
        return;
    thread->PostQuit();
    if (!wait) {
        // Kept until the next connect or shutdown deletes it.
        serverThread = std::move(thread);
        return;
    }
    WriteLog("Client::Terminate() wait for server to exit");
    if (thread->WaitEnded(kServerJoinMs)) {
        thread.reset();   // joins: the thread has left its loop
    } else {
        // Deleting it would block the interface thread for good; it is left to the process's end.
        WriteLog("Client::Terminate() the server thread did not end in time");
        (void)thread.release();
    }
}

bool Client::IsServerThreadRunning() const
{
    CSessionServerThread* t = liveServerThread.load();
    return t && !t->HasEnded();
}

// ---------------------------------------------------------------------------------------------------------
// Small services

void Client::WriteLog(const std::string& text)
{
    if (messageLog)
        messageLog->Write(text, true);
}

void Client::SetStatus(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(textLock);
        statusText = text;
        if (statusHistory.size() == 64)
            statusHistory.erase(statusHistory.begin());
        statusHistory.push_back(text);
    }
    PostToMain(WM_MAIN_STATUS, text);
}

std::string Client::GetStatusText() const
{
    std::lock_guard<std::mutex> lock(textLock);
    return statusText;
}

std::vector<std::string> Client::GetStatusHistory() const
{
    std::lock_guard<std::mutex> lock(textLock);
    return statusHistory;
}

std::string Client::GetUserName() const
{
    std::lock_guard<std::mutex> lock(textLock);
    return userName;
}

void Client::SetMainStatusText(const std::string& text)
{
    PostToMain(WM_MAIN_IP, text);
}

void Client::SetLocalAddress(const std::string& text)
{
    std::lock_guard<std::mutex> lock(textLock);
    localAddress = text;
}

std::string Client::MakeOrderTag(int side) const
{
    std::string address;
    {
        std::lock_guard<std::mutex> lock(textLock);
        address = localAddress;
    }
    return ::MakeOrderTag(address, side);
}

void Client::PostToMain(UINT message, const std::string& text)
{
    if (mainWindow)
        mainWindow->PostMessage(message, 0, std::make_unique<std::string>(text));
}

void Client::PostToUi(std::function<void()> work)
{
    std::weak_ptr<int> alive = aliveToken;
    UiThread::Post([alive, work = std::move(work)] {
        if (alive.lock())
            work();
    });
}

SERVER_ADDRESSES Client::GetServerAddresses() const
{
    SERVER_ADDRESSES a;
    a.host = settings->connection.serverAddress[0];
    a.dataPort = static_cast<int>(settings->connection.dataPort[0]);
    a.orderPort = static_cast<int>(settings->connection.orderPort[0]);
    a.chartPort = static_cast<int>(settings->connection.chartPort[0]);
    return a;
}

CStockCache* Client::GetStockCache() const
{
    std::lock_guard<std::mutex> lock(cacheLock);
    return stockCache.get();
}

std::shared_ptr<CStockCache> Client::GetStockCacheRef() const
{
    std::lock_guard<std::mutex> lock(cacheLock);
    return stockCache;
}

CCommodityCache* Client::GetCommodityCache() const
{
    std::lock_guard<std::mutex> lock(cacheLock);
    return commodityStore.get();
}

bool Client::GetEntitlement(int index) const
{
    std::lock_guard<std::mutex> lock(textLock);
    return index >= 0 && index < 18 && entitlementFlags[index] != 0;
}

int Client::SendMsg(MessagePtr message, int kind)
{
    if (!message)
        return 1;
    CMessage* m = message.get();
    if (m->type >= kFirstOrderSideType && m->type <= kLastOrderSideType && m->size >= kUserMessageSize) {
        auto* user = static_cast<CUserMessage*>(m);
        if (user->userId == 0)
            user->userId = traderId.load();
    }
    if (logMessages.load()) {
        std::string line;
        if (FormatMessageLogLine(m, kLogDirectionSent, line))
            WriteLog(line);
    }
    if (m->type == M_CANCEL && m->size >= static_cast<int32_t>(sizeof(CMsgCancel)))
        if (g_serverTime.load() != 0)
            static_cast<CMsgCancel*>(m)->time = static_cast<int32_t>(SessionEventTime());
    if (m->type == M_LINK_TRADER && m->size >= kUserMessageSize)
        static_cast<CUserMessage*>(m)->userId = loginTraderId.load();
    // A message that cannot go out is freed here and the caller told so.
    CSessionServerThread* thread = liveServerThread.load();
    if (!thread || thread->HasEnded())
        return 0;
    const int32_t type = m->type;
    const bool dataSide = type >= kFirstDataSideType && type <= kLastDataSideType;
    const int route = kind != 0                                         ? kind
                      : dataSide                                        ? CONNECTION_DATA
                      : type >= M_ORDER && type <= kLastOrderSideType   ? CONNECTION_ORDER
                                                                        : 0;
    if (route != 0 && type != M_LOGIN && !thread->HasConnection(route))
        return 0;
    // Kept before the hand-over: the answer can come back before PostSend returns.
    if (type == M_ORDER && m->size >= static_cast<int32_t>(sizeof(CMsgOrder)))
        KeepPendingOrder(*static_cast<const CMsgOrder*>(m));
    thread->PostSend(std::move(message), kind);
    return 1;
}

void Client::OnTimer(std::uintptr_t id)
{
    if (id == kTimerSecond) {
        OnTimerWork();
        WritePerformanceLine();
        UpdateInputRate();
    } else if (id == kTimerPing) {
        SendPing();
    } else if (id == kTimerBlink) {
        BlinkStep();
    }
    VerifyExpirationTime();
}
