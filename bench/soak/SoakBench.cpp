// Soak under a full feed: a logged-in session with one window of every kind open while the loopback
// server floods the data connection with market data as fast as the socket takes it. Prints the
// resident memory at the start and at the end (and after the feed stopped), the records per second
// the server wrote and the session received, and the repaints per second of the windows.
//
//   bench_soak [seconds] [window type to leave closed ...]     (600 seconds when not given)
//   bench_soak seconds only [window type ...]                  (those kinds alone; none: the session alone)
//
// A kind's own share of the memory is the growth of a run with it alone less that of a run with none.
// The time and sales window keeps every row of the day (there is no maximum): under the flood its rows
// are most of the growth, which a run without it (bench_soak 60 319) tells apart.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "bench/common/CBenchSession.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/PaintStats.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMessage.h"
#include "protocol/MessageTypes.h"
#include "session/CMainDlg.h"
#include "session/Client.h"
#include "session/WindowKinds.h"
#include "windows/common/WindowTypes.h"
#include "settings/ProfileSettings.h"
#include "settings/WindowSettings.h"
#include "windows/RegisterAllWindows.h"
#include "windows/quotes/CTimeSalesDlg.h"

namespace {

using Clock = std::chrono::steady_clock;

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Pumps the interface thread for the time.
void Run(double seconds)
{
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    UiThread::PumpUntil([&] { return Clock::now() >= until; }, static_cast<int>(seconds * 1000) + 1000);
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 600.0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [seconds] [window type to leave closed ...]\n", argv[0]);
        return 2;
    }
    std::set<uint32_t> listed;
    const bool only = argc > 2 && std::string(argv[2]) == "only";
    for (int i = only ? 3 : 2; i < argc; ++i)
        listed.insert(static_cast<uint32_t>(std::atoi(argv[i])));
    CBenchSession session("soak");
    session.messageLog = false;
    // Entitled to every kind: the books of both markets, charts, options and commodities.
    session.server.SetLoginEntitlements("1122560");
    RegisterAllWindows();
    CScriptedAnswerer answers;   // any box a window shows is answered at once
    if (!session.Connect(nullptr, true)) {
        std::fprintf(stderr, "soak: no login\n");
        return 1;
    }

    // One window of every kind the program builds, each on a symbol the feed carries.
    int opened = 0;
    std::string kinds;
    for (uint32_t type = 1; type < 2048; ++type) {
        if (!FindWindowKind(type) || !FindWindowMaker(type) || type == CMainDlg::kWindowType ||
            listed.count(type) == (only ? 0u : 1u))
            continue;
        CBaseDlg* w = session.Open(type, [](WINDOW_SETTINGS& s) {
            s.windowRect = RECT{20, 20, 620, 520};
            SetField(s.symbol, "IBM");
        });
        if (w) {
            ++opened;
            kinds += " " + std::to_string(type);
        }
    }
    Run(3.0);   // snapshots and history settle

    const double rssStart = ResidentMegabytes();
    const uint64_t paintsStart = PaintEventCount();
    const uint64_t sentStart = session.server.FloodedRecords();
    const auto start = Clock::now();
    session.server.Flood(CONNECTION_DATA);
    std::printf("soak: %d windows open, %.0f s under the flood\nkinds:%s\n", opened, seconds, kinds.c_str());
    std::fflush(stdout);
    double lastReport = 0;
    while (true) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed >= seconds)
            break;
        Run(std::min(10.0, seconds - elapsed));
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        if (now - lastReport >= 60.0 || now >= seconds) {
            std::printf("  %6.0f s  RSS %.1f MB\n", now, ResidentMegabytes());
            std::fflush(stdout);
            lastReport = now;
        }
    }
    session.server.StopFlood();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double rssEnd = ResidentMegabytes();
    const uint64_t sent = session.server.FloodedRecords() - sentStart;
    const uint64_t paints = PaintEventCount() - paintsStart;
    Run(5.0);   // the feed has stopped: what the program gives back
    const double rssIdle = ResidentMegabytes();

    size_t tosRows = 0;
    uint64_t tosDropped = 0;
    if (auto* tos = dynamic_cast<CTimeSalesDlg*>(session.client->FindDialog(WT_TIME_SALES))) {
        tosRows = tos->ShownRows().size();
        tosDropped = tos->DroppedLiveCount();
    }
    std::printf("RSS start %.1f MB, end %.1f MB (%+.1f %%), 5 s after the feed %.1f MB\n", rssStart, rssEnd,
                (rssEnd - rssStart) / rssStart * 100.0, rssIdle);
    std::printf("records written by the server: %.0f per second\n", static_cast<double>(sent) / elapsed);
    std::printf("repaints: %.0f per second\n", static_cast<double>(paints) / elapsed);
    std::printf("time and sales: %zu rows shown, %llu live records dropped\n", tosRows,
                static_cast<unsigned long long>(tosDropped));
    return 0;
}
