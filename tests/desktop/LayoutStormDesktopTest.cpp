// "Load Layout..." again and again while notices for the trader arrive (a rejected order's text every
// 0.2 s, each shown in the Message Center, which unfolds its "Messages" for it): the program neither
// crashes nor hangs, and after every load the layout's windows are there again, once each. The
// longest load is printed, not judged.

#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopSettingsSheet.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

class LayoutStormLongDesktop : public DesktopFixture {
protected:
    std::set<unsigned long> Named(const std::string& caption) { return desktopsteps::WindowsNamed(m_run, caption); }
};

// Sends the trader a rejected order's text every 0.2 s until stopped.
class NoticeFeeder {
public:
    explicit NoticeFeeder(CLoopbackServer& server) : m_server(server), m_thread([this] { Run(); }) {}
    ~NoticeFeeder()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    int Sent() const { return m_sent.load(); }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(200), [&] { return m_stop; })) {
            CMsgOrderStatus status;
            status.userId = 77;
            status.serverId = 9000 + m_sent.load();
            status.SetSymbol("MSFT");
            status.status = 3;
            SetField(status.reference, "STORM");
            SetField(status.statusText, "Rejected: notice " + std::to_string(m_sent.load()));
            m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(status));
            ++m_sent;
        }
    }
    CLoopbackServer& m_server;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<int> m_sent{0};
    std::thread m_thread;
};

TEST_F(LayoutStormLongDesktop, LoadLayoutFiftyTimesWhileNoticesArriveKeepsTheLayout)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // The layout: the first and the fourth kind of the Windows menu.
    std::string captions[2];
    const int items[2] = {0, 3};
    for (int i = 0; i < 2; ++i) {
        const std::set<unsigned long> before = Shown();
        OpenFromWindowsMenu(items[i]);
        DesktopWindow w;
        ASSERT_TRUE(WaitNewWindow(before, w)) << "the Windows menu opened no window";
        m_run.Move(w, 300 + 250 * i, 300);
        captions[i] = m_run.WindowName(w);
        ASSERT_FALSE(captions[i].empty());
    }
    ASSERT_NE(captions[0], captions[1]);

    // The Layout page found by its Load Layout chooser (cancelled), then Save Layout on it.
    DesktopWindow sheet;
    int layoutTab = 0;
    const std::string failed = desktopsteps::OpenLayoutPage(m_run, m_main, sheet, DluY(7) + 6, layoutTab);
    ASSERT_TRUE(failed.empty()) << failed;
    const std::string layout = m_run.Folder() + "/storm.ini";
    ASSERT_TRUE(m_run.Retry("Save Layout's chooser", [&] {
        m_run.FocusWindow(sheet);
        m_run.Keys("alt+s");
    }, [&] { return !m_run.Windows("Save As").empty(); }, 8000));
    ASSERT_TRUE(desktopsteps::ChooseFile(m_run, "Save As", layout)) << "the chooser did not take the path";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return desktopsteps::ReadFileBytes(layout).find("[Layout End]") != std::string::npos; }))
        << "the layout was not saved";

    NoticeFeeder notices(m_run.Server());
    std::set<unsigned long> shown[2] = {Named(captions[0]), Named(captions[1])};
    double longestMs = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("load " + std::to_string(round + 1));
        ASSERT_TRUE(m_run.ProgramRunning()) << "the program ended";
        ASSERT_TRUE(desktopsteps::OpenLoadLayoutChooser(m_run, sheet, DluY(7) + 6, layoutTab))
            << "no chooser from Load Layout";
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(desktopsteps::ChooseFile(m_run, "Open", layout)) << "the chooser did not take the path";
        // The layout's windows made anew, one of each.
        auto back = [&] {
            for (int i = 0; i < 2; ++i) {
                const std::set<unsigned long> now = Named(captions[i]);
                if (now.size() != 1 || shown[i].count(*now.begin()))
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(CDesktopRun::WaitUntil(back, 60000))
            << "the layout's windows did not come back: " << Named(captions[0]).size() << " and "
            << Named(captions[1]).size() << "; running: " << m_run.ProgramRunning();
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        shown[0] = Named(captions[0]);
        shown[1] = Named(captions[1]);
    }
    EXPECT_TRUE(m_run.ProgramRunning());
    EXPECT_GT(notices.Sent(), 0);
    EXPECT_EQ(m_run.CountLog("Layout not loaded from"), 0u);
    std::printf("Load Layout storm: 50 loads, %d notices, longest load from the chooser's Return to its windows "
                "%.0f ms\n", notices.Sent(), longestMs);
}

}  // namespace
