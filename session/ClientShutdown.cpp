// Client: the end of a session's trading data (at disconnect and shutdown), the cancel-all on exit and
// the profile save at shutdown.

#include "session/Client.h"

#include <csignal>
#include <cstdio>
#include <future>

#include "platform/core/Paths.h"
#include "platform/ui/ModalService.h"
#include "session/CSessionServerThread.h"
#include "session/CBaseDlg.h"
#include "session/CMainDlg.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"
#include "settings/Profile.h"
#include "settings/ProfileSettings.h"

void Client::EraseAllTradingData()
{
    {
        std::lock_guard<std::mutex> lock(blinkLock);
        blinkActive = false;
        adminMessages.clear();
    }
    const bool executionsKept = reloginPending.load() != 0;
    if (!executionsKept) {
        {
            CSingleLock lock(executionsLock);
            executionsById.clear();
            executionsBySmId.clear();
        }
        {
            CSingleLock lock(objectLock);
            executionsByKey.clear();
        }
        CSingleLock lock(cancelsLock);
        cancelsById.clear();
    }
    {
        CSingleLock lock(ordersLock);
        openOrders.clear();
        dayOrders.clear();
    }
    {
        CSingleLock lock(positionsLock);
        positions.clear();
        symbolWatch.Clear(CSymbolWatch::kPosition);
    }
    {
        CSingleLock lock(flatPositionsLock);
        flatPositions.clear();
    }
    {
        std::lock_guard<std::mutex> lock(phantomLock);
        phantomPositions.clear();
        phantomCounts.clear();
    }
    {
        WindowTradingDataErased erased{executionsKept};
        CSingleLock lock(objectLock);
        CWindowEvents::DeliverToEach(openWindows, erased);
    }
    // The windows that show positions write them again from the (now empty) positions. Called outside
    // the object lock: such a window asks the session for each symbol's position.
    RewriteShownPositions();
    UpdateTickerPhantom("", false, true);
    {
        CSingleLock lock(objectLock);
        accountRecord.reset();
    }
    TradingDataErased erased;
    CWindowEvents::Publish(*this, erased);
    settings->layout.trading.defaultAccount.clear();
    StoreAccounts(std::string());
    WriteLog("Set Trader Accounts Delete All Data : account ");
    std::lock_guard<std::mutex> lock(orderStateLock);
    expiringOrders.clear();
    smartOrderIds.clear();
}

void Client::RewriteShownPositions()
{
    if (const auto handlers = CWindowEvents::ForWindows<WindowPositionsErased>()) {
        std::vector<CBaseDlg*> showing;
        {
            CSingleLock lock(objectLock);
            for (CBaseDlg* w : openWindows)
                if (w->IsAlive() && !w->IsClosing() && handlers.Answers(*w))
                    showing.push_back(w);
        }
        for (CBaseDlg* w : showing) {
            WindowPositionsErased erased;
            handlers.Deliver(*w, erased);
        }
    }
}

bool Client::CancelAllOrdersOnExit()
{
    auto cancel = std::make_unique<CMsgCancel>();
    cancel->status = 0;
    const bool sent = SendMsg(MakeMessagePtr(cancel.release()), 0) != 0;
    WriteLog("***** Client -> Cancel All Orders on Exit *****");
    return sent;
}

bool Client::SaveSessionProfile(std::string* path, std::string* reason)
{
    // Every save of the profile keeps the file it replaces as "Profile.bak".
    std::string target;
    if (!settings->connection.loadNetworkProfile) {
        target = profileFolder + "Profile.ini";
    } else {
        const std::string user = GetUserName();
        if (user.empty()) {
            if (reason)
                *reason = "No user name for the network profile";
            return false;
        }
        target = settings->profileDirectory + "\\" + user + "\\Profile.ini";
    }
    if (path)
        *path = target;
    if (!keepProfileFile.empty() && ResolveStoredFile(target) == keepProfileFile) {
        if (reason)
            *reason = "The file there could not be read as a profile and is kept as it is";
        return false;
    }
    return SaveProfile(*settings, target, true, reason);
}

void Client::ReportProfileSaveFailure(const std::string& path, const std::string& reason)
{
    WriteLog("Profile not saved to '" + path + "': " + reason);
    MessageBox(mainWindow, "Your settings could not be saved to '" + path + "':\n" + reason +
                               "\n\nThe file there was left as it was.",
               std::string(), MB_OK | MB_ICONERROR);
}

void Client::CloseOnSignal(int signal)
{
    const std::string name = signal == SIGTERM  ? "SIGTERM"
                             : signal == SIGINT ? "SIGINT"
                             : signal == SIGHUP ? "SIGHUP"
                                                : "signal " + std::to_string(signal);
    char line[96];
    std::snprintf(line, sizeof line, "Corvantis Pro is closing... (Forced Close: %s)", name.c_str());
    WriteLog(line);
    signalClose.store(true);
    forcedClose.store(1);
}

void Client::ShutDownTrading()
{
    bool anyOpen = false;
    {
        CSingleLock lock(ordersLock);
        anyOpen = !openOrders.empty();
    }
    if (settings->layout.trading.cancelAllOnExit && anyOpen && signalClose.load()) {
        // Nobody may be there to answer (the desktop is logging out), and orders are never cancelled
        // without the trader's yes: they stay, and the log says so.
        WriteLog("***** Client -> Cancel All Orders on Exit not asked (Forced Close): open orders stay *****");
        return;
    }
    if (settings->layout.trading.cancelAllOnExit && anyOpen) {
        const int answer = MessageBox(mainWindow,
                                      "      Cancel All Orders on Exit.\n\nAll your orders will be canceled!\n\n"
                                      "              Are you sure?",
                                      std::string(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
        if (answer == IDYES && CancelAllOrdersOnExit())
            DrainServerThread();
    }
}

void Client::SaveAtShutdown()
{
    if (settings->layout.colorScheme != 3)
        for (const auto& [item, color] : colors)
            settings->layout.colors.SetAt(item, color);
    bool save = !settings->layout.trading.askSaveLayout || forcedClose.load();
    if (!save) {
        const int answer = MessageBox(mainWindow, "Do you want to save your layout?", std::string(), MB_YESNO | MB_ICONSTOP);
        // A signal that ended the question unanswered made this a forced close, which saves.
        save = answer == IDYES || forcedClose.load();
    }
    if (save) {
        std::string path, reason;
        if (!SaveSessionProfile(&path, &reason)) {
            // On a forced way out (a signal, the day's forced close) nobody may be there to answer a
            // box, and the program must end: the log says it.
            if (forcedClose.load())
                WriteLog("Profile not saved to '" + path + "': " + reason);
            else
                ReportProfileSaveFailure(path, reason);
        }
    }
    EraseAllTradingData();
}

void Client::DrainServerThread()
{
    // The server thread handles its posts in order: once this marker has run, every message posted
    // before it has been written to its connection.
    CSessionServerThread* thread = liveServerThread.load();
    if (!thread || thread->HasEnded())
        return;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> drained = done->get_future();
    asio::post(thread->Context(), [done] { done->set_value(); });
    drained.wait_for(std::chrono::milliseconds(kServerJoinMs));
}
