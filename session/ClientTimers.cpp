// Client: the session timers (the one-second work, the ping) and the session clock they read.

#include "session/Client.h"

#include <cstdio>
#include <ctime>

#include "foundation/CAutoUpgrade.h"
#include "foundation/CCpuUsage.h"
#include "marketdata/CStockCache.h"
#include "platform/core/Paths.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/ModalService.h"
#include "protocol/ServiceRecords.h"
#include "session/CBaseDlg.h"
#include "session/CMainDlg.h"
#include "session/SessionMessages.h"
#include "session/SessionTime.h"
#include "session/UpgradeWindows.h"
#include "settings/Profile.h"

// Supplies the session's time and runs the work that depends on it. Now prefers a non-zero server
// time and falls back to LocalNow, whose source SetLocalClock can replace. OnTimerWork takes the
// displayed clock, the forced close and the market phase from Now, while SendPing reads the
// machine's clock directly. The phase flags move one way here: preMarket is cleared and afterHours
// is set. The forced close and CheckUpgrade both set forcedClose and then post WM_CLOSE to the
// main window.
int64_t Client::Now() const
{
    if (const int64_t server = g_serverTime.load())
        return server;
    return LocalNow();
}

int64_t Client::LocalNow() const
{
    std::lock_guard<std::mutex> lock(clockLock);
    // The supplied clock runs with clockLock held. The mutex is not recursive, so the function
    // must not call LocalNow or SetLocalClock.
    return localClock ? localClock() : static_cast<int64_t>(std::time(nullptr));
}

// An empty function brings back the system time.
void Client::SetLocalClock(std::function<int64_t()> clock)
{
    std::lock_guard<std::mutex> lock(clockLock);
    localClock = std::move(clock);
}

void Client::SendPing()
{
    // Only a logged-in session pings: after a disconnect or a lost connection nothing goes out.
    if (!loggedIn.load())
        return;
    auto ping = std::make_unique<CMsgPing>();
    ping->market = 13;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    ping->seconds = static_cast<int32_t>(ts.tv_sec);
    ping->milliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
    std::tm local{};
    const time_t seconds = ts.tv_sec;
    localtime_r(&seconds, &local);
    // tm_gmtoff counts seconds east of UTC and the sign is turned, so zones to the west are
    // positive: -18000 gives 300 minutes.
    ping->timeZoneMinutes = static_cast<int16_t>(-local.tm_gmtoff / 60);
    // tm_isdst is negative when unknown, which is sent as 0.
    ping->daylightSaving = static_cast<int16_t>(local.tm_isdst > 0 ? 1 : 0);
    SendMsg(MakeMessagePtr(ping.release()), 0);
}

void Client::OnTimerWork()
{
    const time_t now = static_cast<time_t>(Now());
    std::tm local{};
    localtime_r(&now, &local);
    if (mainWindow) {
        char clock[16];
        std::strftime(clock, sizeof(clock), "%H:%M:%S", &local);
        mainWindow->SetDlgItemText(CMainDlg::kTimeEdit, clock);
    }
    if (local.tm_hour == 22 && local.tm_min == 59) {
        WriteLog("Corvantis Pro is closing... (Forced Close: Time is 22:59:00-22:59:59)");
        // Set before the post, so the flag is already up when WM_CLOSE is handled.
        forcedClose.store(1);
        if (mainWindow)
            mainWindow->PostMessage(WM_CLOSE, 0, 0);
    }
    // Hours and minutes as one number that sorts like the clock: 9:30 is 930 and 16:05 is 1605.
    const int hhmm = local.tm_hour * 100 + local.tm_min;
    std::shared_ptr<CStockCache> cache = GetStockCacheRef();
    // Without a cache preMarket stays set, so the switch waits for the first tick that has one.
    if (preMarket.load() && hhmm >= 930 && cache) {
        cache->regularSession.store(1);
        preMarket.store(false);
    }
    // Must follow the block above: in a session started after 16:00 with preMarket set, both run
    // in one tick and regularSession has to end at 0.
    if (!afterHours.load() && hhmm >= 1600) {
        afterHours.store(true);
        if (cache)
            cache->regularSession.store(0);
    }
    ReloadLevel2WindowsOnPhase();
    CancelPriceAlertOrdersOnClose(hhmm);
    ReportUnconfirmedOrders();
    if (!cpuMeter)
        cpuMeter = std::make_unique<CCpuUsage>();
    const int computer = cpuMeter->GetCpuUsage();
    const int program = GetProgramCpu();
    if (mainWindow) {
        char cpu[32];
        // Conservation mode shows in the stars: 37 becomes "*** 37% ***" instead of "37%".
        std::snprintf(cpu, sizeof(cpu), conservationMode ? "*** %d%% ***" : "%d%%", program);
        mainWindow->SetDlgItemText(CMainDlg::kCpuEdit, cpu);
    }
    // A negative computer reading is passed on as 0.
    OnCpuReading(computer < 0 ? 0 : computer, program);
}

// Returns true only once the new program is installed and the close is requested; a refusal by the
// trader or a failed step returns false and the session goes on.
bool Client::CheckUpgrade()
{
    std::string url;
    bool debugFiles = false;
    {
        // Copied out so that textLock is not held during the server check and the question to the
        // trader.
        std::lock_guard<std::mutex> lock(textLock);
        if (!upgradeAvailable)
            return false;
        url = upgradeUrl;
        debugFiles = upgradeDebugFiles != 0;
    }
    (void)debugFiles;   // debug-symbol files have no use on this platform
    // Made before autoUpgrade, whose constructor is given a reference to it.
    if (!upgradeUi)
        upgradeUi = CreateUpgradeUi();
    if (!autoUpgrade)
        autoUpgrade = std::make_unique<CAutoUpgrade>(*upgradeUi);
    const std::string agent = "Corvantis Pro.exe";
    if (!autoUpgrade->IsUpgradeAvailable(agent, url, "version.exe", kVersion))
        return false;
    if (MessageBox(mainWindow, "A new version is available.\n\nDo you want to upgrade?", std::string(),
                   MB_YESNO | MB_ICONSTOP | MB_SYSTEMMODAL) != IDYES) {
        autoUpgrade->Disconnect();
        return false;
    }
    if (!autoUpgrade->InstallUpgrade(agent, url, "version.exe", kVersion, 1, "Step 1 of 5 - Corvantis Pro.exe"))
        return false;
    // Saved now because ServerVersion is read again for the read-me after a further check, and the
    // program's name is still needed at the end.
    const std::string program = autoUpgrade->ServerVersion().fileName;
    // The chart control's registration and the debug-symbol files (steps 2, 3 and 5) have no meaning
    // here; the read-me follows the program.
    if (autoUpgrade->IsUpgradeAvailable(agent, url, "versionReadme.exe", "0") &&
        autoUpgrade->InstallUpgrade(agent, url, "versionReadme.exe", "0", 4, "Step 4 of 5 - Readme.txt"))
        ShellExecute(mainWindow, "open", "notepad.exe", GetExeDirectory() + autoUpgrade->ServerVersion().fileName);
    WriteLog("Corvantis Pro is closing... (Forced Close: Upgrade)");
    forcedClose.store(1);
    if (mainWindow)
        mainWindow->PostMessage(WM_CLOSE, 0, 0);
    // PostMessage does not wait for the close, so the new program is started from here.
    ShellExecute(mainWindow, "open", GetExeDirectory() + program);
    return true;
}
