// Client: the one-second meters (the program's own processor share, the CPU conservation mode, the
// performance log line, the input rate), the connection state and subscription counts the message
// center shows, and the administrative messages that make the main window blink and the ticker reads.

#include "session/Client.h"
#include "session/CWindowEvents.h"
#include "session/SessionEvents.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "foundation/CCpuUsage.h"
#include "protocol/DataRecords.h"
#include "protocol/ServiceRecords.h"
#include "session/CBaseDlg.h"
#include "session/CMainDlg.h"
#include "session/CSessionServerThread.h"
#include "session/SessionMessages.h"
#include "settings/ProfileSettings.h"

namespace {

// The process's user and system time in clock ticks (/proc/self/stat fields 14 and 15).
bool ReadProcessTicks(uint64_t& ticks)
{
    // The kernel gives all fields on one line, so a single getline is enough. If the line can't be
    // read, the function returns false and leaves ticks untouched.
    std::ifstream f("/proc/self/stat");
    std::string text;
    if (!std::getline(f, text))
        return false;
    // The command name may hold blanks: fields are counted after its closing parenthesis.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    // Skipping the parenthesis and the blank after it puts the stream at field 3, the process
    // state. That is why the loop counts from 3, and why 14 and 15 match the numbering of the proc
    // manual.
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    uint64_t user = 0, system = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            user = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15)
            system = std::strtoull(field.c_str(), nullptr, 10);
    }
    ticks = user + system;
    return true;
}

// The monotonic clock is used because a change of the system time would distort the interval
// between two readings.
uint64_t WallNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

// The baseline is taken even when there is no main window to carry the timer.
void Client::StartCpuMonitor()
{
    if (mainWindow)
        mainWindow->SetTimer(kTimerSecond, 1000);
    GetProgramCpu();   // the first reading: the first tick measures from here
}

void Client::StopCpuMonitor()
{
    if (mainWindow)
        mainWindow->KillTimer(kTimerSecond);
}

// Returns the share of one processor used since the previous successful call, in whole percent.
// Each success replaces the stored pair of ticks and wall time, so an extra caller shortens the
// interval the next one measures. A failed read returns 0 and keeps the old pair, and the next
// reading then covers the longer span.
int Client::GetProgramCpu()
{
    uint64_t ticks = 0;
    const uint64_t wall = WallNanoseconds();
    if (!ReadProcessTicks(ticks))
        return 0;
    int result = 0;
    // A stored wall time of 0 means there is no earlier reading, and equal times would divide by
    // zero. Both cases give 0.
    if (wall != cpuWallBefore && cpuWallBefore != 0) {
        const double perTick = 1e9 / static_cast<double>(sysconf(_SC_CLK_TCK));
        const double used = static_cast<double>(ticks - cpuTicksBefore) * perTick;
        // At 100 ticks per second a tick is 10,000,000 ns. 25 ticks over one second are
        // 250,000,000 of 1,000,000,000 ns, which gives 25; the added 0.5 rounds to the nearest
        // percent.
        result = static_cast<int>(used / static_cast<double>(wall - cpuWallBefore) * 100.0 + 0.5);
        // Threads on several processors can together use more than one processor's time, so the
        // result is capped at 100.
        if (result < 0 || result > 100)
            result = 100;
    }
    cpuTicksBefore = ticks;
    cpuWallBefore = wall;
    return result;
}

// Stores the two readings and drives the conservation mode from the program's share alone. Three
// readings of 71 or more are counted, and the next one switches the market moves off and enters
// the mode. Two readings of 60 or less then leave it.
void Client::OnCpuReading(int computer, int program)
{
    // The total is raised to the program's own share, so the stored pair can't show the program
    // above the whole machine.
    computerCpu = computer < program ? program : computer;
    programCpu = program;
    const CONNECTION_SETTINGS& c = settings->connection;
    // With all market moves shown and the conservation setting off, the readings are kept for
    // display but the mode is neither entered nor left.
    if (c.showAllMarketMoves && !c.cpuConservationMode)
        return;
    const int cpu = program;
    if (cpu >= 71 && !conservationMode && cpuHighCount < 3) {
        ++cpuHighCount;
        return;
    }
    if (cpu >= 71 && !conservationMode) {
        SendMarketMovesSwitch(0);
        conservationMode = true;
        // The counter changes its meaning here: inside the mode it holds how many low readings are
        // still needed to leave. Readings above 60 don't raise it again, so the low ones needn't
        // follow each other.
        cpuHighCount = 2;
        SetConservationRefresh(cpu, true);
        return;
    }
    if (conservationMode) {
        // The period follows the load while the mode lasts. After a start at 75 (700 ms), a
        // reading of 85 moves it to 1000 ms and one of 65 to 500 ms.
        SetConservationRefresh(cpu, false);
        if (cpu <= 60) {
            --cpuHighCount;
        } else {
            char line[160];
            std::snprintf(line, sizeof(line), "(CPU Conservation Mode = Yes && CPU > 60%%) CPU = %d, Number Tardy = %d",
                          cpu, cpuHighCount);
            WriteLog(line);
        }
        if (cpuHighCount <= 0) {
            // The market moves come back only if they are wanted at this moment, since the wish
            // may have changed while the mode was on.
            if (marketMovesWanted)
                SendMarketMovesSwitch(1);
            conservationMode = false;
            SetQuoteWindowsRefresh(0);
            // Zero matches none of the three periods, so the next start of the mode sets the
            // timers and writes its log line.
            conservationRefresh = 0;
            WriteLog("END Conservation Mode - Refresh Timer set to 200 ms (Inactive) / 30 ms (Active).");
        }
    }
}

void Client::SendMarketMovesSwitch(int on)
{
    auto subscribe = std::make_unique<CMsgSubscribe>();
    subscribe->kind = 1;
    subscribe->subscribe = on;
    SendMsg(MakeMessagePtr(subscribe.release()), 0);
}

void Client::SetConservationRefresh(int cpu, bool start)
{
    const int period = cpu >= 80 ? 1000 : cpu >= 70 ? 700 : 500;
    // An unchanged period returns early, which keeps steady load from resetting the window timers
    // and filling the log every second.
    if (period == conservationRefresh)
        return;
    SetQuoteWindowsRefresh(period);
    conservationRefresh = period;
    char line[120];
    std::snprintf(line, sizeof(line), "%sConservation Mode - Refresh Timer set to %d ms.", start ? "START " : "", period);
    WriteLog(line);
}

void Client::SetQuoteWindowsRefresh(int period)
{
    // The quote windows read the period when they set their list timers (0: their own default).
    quoteRefreshPeriod.store(period);
    SetLevel2WindowsRefresh(period);
    // The other quote windows take it now (interface thread: the one-second timer).
    QuoteRefreshChanged changed{period};
    CWindowEvents::Publish(*this, changed);
}

// Writes one line: both processor shares, total and available memory in kB, the TCP and UDP input
// rates, and the level 1 and level 2 subscription counts. Without a performance log it does
// nothing.
void Client::WritePerformanceLine()
{
    if (!perfLog)
        return;
    uint64_t totalKb = 0, availableKb = 0;
    {
        std::ifstream f("/proc/meminfo");
        std::string key;
        uint64_t value = 0;
        std::string unit;
        // Reads groups of name, number and unit. The two wanted entries stand near the top of the
        // list, ahead of the entries that have no unit.
        while (f >> key >> value >> unit) {
            if (key == "MemTotal:")
                totalKb = value;
            else if (key == "MemAvailable:")
                availableKb = value;
        }
    }
    // The rates are parsed back from the text UpdateInputRate built, so a change of that format
    // must be made here too. "850/120" gives 850 and 120, "850.25" gives 850 and 0, and an empty
    // text leaves both 0.
    long tcp = 0, udp = 0;
    const size_t slash = inputRateText.find('/');
    if (slash != std::string::npos) {
        tcp = std::strtol(inputRateText.c_str(), nullptr, 10);
        udp = std::strtol(inputRateText.c_str() + slash + 1, nullptr, 10);
    } else if (!inputRateText.empty()) {
        tcp = std::strtol(inputRateText.c_str(), nullptr, 10);
    }
    size_t level1 = 0, level2 = 0;
    {
        CSingleLock lock(subscriptionLock);
        level1 = level1Counts.size();
        level2 = level2Counts.size();
    }
    char line[200];
    std::snprintf(line, sizeof(line), "%3d,%3d, %llu, %llu, %ld, %ld, %zu, %zu", computerCpu, programCpu,
                  static_cast<unsigned long long>(totalKb), static_cast<unsigned long long>(availableKb), tcp, udp,
                  level1, level2);
    perfLog->Write(line);
}

// Rebuilds the rate text for the last interval. Text and edit field are cleared first, so they
// stay empty when no server thread is live.
void Client::UpdateInputRate()
{
    inputRateText.clear();
    if (mainWindow)
        mainWindow->SetDlgItemText(CMainDlg::kInputEdit, std::string());
    CSessionServerThread* thread = liveServerThread.load();
    // Both counters are exchanged before the thread test, so this also happens on ticks without a
    // live thread.
    const uint32_t tcp = tcpBytes.Exchange();
    const uint32_t udp = udpBytes.Exchange();
    if (!thread)
        return;
    char text[64];
    // Bytes become kilobits: 128,000 bytes are 1,024,000 bits, shown as 1000. Multicast shows TCP
    // and UDP with a slash between them, other connections TCP alone with two decimals.
    if (thread->IsMulticast())
        std::snprintf(text, sizeof(text), "%0.0f/%0.0f", tcp * 8.0 / 1024.0, udp * 8.0 / 1024.0);
    else
        std::snprintf(text, sizeof(text), "%0.2f", tcp * 8.0 / 1024.0);
    inputRateText = text;
    if (mainWindow)
        mainWindow->SetDlgItemText(CMainDlg::kInputEdit, inputRateText);
}

void Client::OnInfoMessage(const CMsgText& message)
{
    const std::string text(FieldText(message.text));
    if (text.empty())
        return;
    // A bare "ADMIN: " with nothing after it doesn't count as administrative, hence the length
    // test. The word " changed" counts anywhere in the text. Other messages go to the status text
    // without blinking.
    if ((text.size() > 7 && text.rfind("ADMIN: ", 0) == 0) || text.find(" changed") != std::string::npos) {
        if (mainWindow)
            mainWindow->SetTimer(kTimerBlink, 500);
        // A COLORREF keeps red in its lowest byte, so this is red.
        AddAdminMessage(message, 0x0000FF);
    } else {
        AddStatusText(text, TRUE);
    }
}

void Client::AddAdminMessage(const CMsgText& message, COLORREF color)
{
    {
        std::lock_guard<std::mutex> lock(blinkLock);
        adminMessages.push_back(message);
        // Each new message restarts the clock, so a message that arrives during a blink prolongs
        // it.
        blinkStart = Now();
        blinkActive = true;
        blinkOn = false;
    }
    const std::string text(FieldText(message.text));
    TickerLine line{text, color, true, message.serverId};
    CSingleLock lock(objectLock);
    CWindowEvents::DeliverToFirst(openWindows, line);
}

// One step of the blink timer. The decision is made under blinkLock and the drawing done after it
// is released, because StopBlink takes the same non-recursive mutex.
void Client::BlinkStep()
{
    bool stop = false, draw = false, on = false;
    {
        std::lock_guard<std::mutex> lock(blinkLock);
        if (blinkActive && tickerFocus.load()) {
            blinkActive = false;   // the trader is reading the ticker
            blinkOn = false;
            stop = true;
            blinkStopped = true;
        } else if (blinkActive) {
            if (Now() - blinkStart >= kBlinkSeconds) {
                stop = true;
            } else {
                blinkStopped = false;
                on = !blinkOn;
                blinkOn = on;
                draw = true;
            }
        } else if (!blinkStopped) {
            // The blink was cleared elsewhere, as ClearAdminUnread does, after a step had run.
            // StopBlink is called once to restore the caption and end the timer.
            stop = true;
            blinkStopped = true;
        }
    }
    if (stop)
        StopBlink();
    else if (draw && mainWindow)
        mainWindow->DrawCaption(on ? TRUE : FALSE, TRUE, FALSE);
}

void Client::StopBlink()
{
    if (mainWindow)
        mainWindow->DrawCaption(FALSE, TRUE, TRUE);
    {
        std::lock_guard<std::mutex> lock(blinkLock);
        blinkActive = false;
        blinkOn = false;
    }
    if (mainWindow)
        mainWindow->KillTimer(kTimerBlink);
}

bool Client::IsBlinking()
{
    std::lock_guard<std::mutex> lock(blinkLock);
    return blinkActive;
}

size_t Client::GetAdminMessageCount()
{
    std::lock_guard<std::mutex> lock(blinkLock);
    return adminMessages.size();
}

// Returns a copy, so the caller can walk the list without blinkLock while new messages arrive.
std::vector<CMsgText> Client::GetAdminMessages()
{
    std::lock_guard<std::mutex> lock(blinkLock);
    return adminMessages;
}

// Clears only the flags and keeps the messages. The caption and the timer are left to the next
// BlinkStep.
void Client::ClearAdminUnread()
{
    std::lock_guard<std::mutex> lock(blinkLock);
    blinkActive = false;
    blinkOn = false;
}

size_t Client::GetL1SubscriptionCount() const
{
    CSingleLock lock(subscriptionLock);
    return level1Counts.size();
}

size_t Client::GetL2SubscriptionCount() const
{
    CSingleLock lock(subscriptionLock);
    return level2Counts.size();
}

// The main window's answer counts while there is one; without it the login flag stands in.
bool Client::IsMainConnected() const
{
    return mainWindow ? mainWindow->IsConnected() : loggedIn.load();
}
