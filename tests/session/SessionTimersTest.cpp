// The one-second meters: the CPU conservation mode driven by readings, the performance line and the
// input rate; administrative texts and the blink.

#include "MainWindowSession.h"
#include "SessionTestSupport.h"
#include "TickerRows.h"

#include <algorithm>
#include <ctime>

#include "marketdata/CStockCache.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/ServiceRecords.h"

namespace sessiontest {
namespace {

class SessionTimersTest : public OfflineClientTest {
protected:
    std::vector<std::string> Lines(const std::string& part) const
    {
        std::vector<std::string> out;
        for (const std::string& l : m_folder.LogLines())
            if (l.find(part) != std::string::npos)
                out.push_back(l);
        return out;
    }
    CMsgText Text(const std::string& text)
    {
        CMsgText m;
        m.size = sizeof(m);
        m.type = M_TEXT;
        SetField(m.text, text);
        return m;
    }
};

TEST_F(SessionTimersTest, TheConservationModeStartsOnTheFourthHighReadingAndEndsAfterTwoLowOnes)
{
    struct Reading {
        int cpu;
        bool mode;
        int period;
    };
    const Reading readings[] = {
        {75, false, 0}, {50, false, 0}, {75, false, 0}, {75, false, 0},
        {75, true, 700},    // the fourth reading of 71 % or more
        {85, true, 1000},
        {65, true, 500},    // above 60: tardy line
        {55, true, 500},
        {65, true, 500},
        {55, false, 0},     // the second reading of 60 % or less ends it
    };
    for (const Reading& r : readings) {
        m_client->OnCpuReading(r.cpu, r.cpu);
        EXPECT_EQ(m_client->IsConservationMode(), r.mode) << r.cpu;
        EXPECT_EQ(m_client->GetQuoteWindowsRefresh(), r.period) << r.cpu;
    }
    EXPECT_EQ(Lines("START Conservation Mode - Refresh Timer set to 700 ms.").size(), 1u);
    EXPECT_EQ(Lines("(CPU Conservation Mode = Yes && CPU > 60%) CPU = 65, Number Tardy = ").size(), 2u);
    EXPECT_EQ(Lines("Conservation Mode - Refresh Timer set to 500 ms.").size(), 1u) << "a repeated period logs nothing";
    EXPECT_EQ(Lines("END Conservation Mode - Refresh Timer set to 200 ms (Inactive) / 30 ms (Active).").size(), 1u);
}

TEST_F(SessionTimersTest, TheModeIsOffWhileAllMarketMovesAreShown)
{
    m_client->GetSettings()->connection.showAllMarketMoves = 1;
    m_client->GetSettings()->connection.cpuConservationMode = 0;
    for (int i = 0; i < 6; ++i)
        m_client->OnCpuReading(90, 90);
    EXPECT_FALSE(m_client->IsConservationMode());
    m_client->GetSettings()->connection.cpuConservationMode = 1;
    for (int i = 0; i < 4; ++i)
        m_client->OnCpuReading(90, 90);
    EXPECT_TRUE(m_client->IsConservationMode());
}

TEST_F(SessionTimersTest, TheSecondTickWritesAPerformanceLineAndEmptiesTheRate)
{
    m_client->OnTimer(kTimerSecond);
    m_client->OnTimer(kTimerSecond);
    const std::vector<std::string> lines = m_folder.LogLines("CorvantisProPerformance_");
    ASSERT_GE(lines.size(), 4u);
    // "%3d,%3d, total, available, tcp, udp, L1 symbols, L2 symbols"
    const std::string& last = lines.back();
    EXPECT_EQ(std::count(last.begin(), last.end(), ','), 7) << last;
    EXPECT_NE(last.find(", 0, 0, 0, 0"), std::string::npos) << "no input and no subscriptions: " << last;
    EXPECT_EQ(m_client->GetInputRateText(), "") << "no server thread: no rate";
    // The program's share: after a tenth of a second of processor time it reads above zero.
    m_client->GetProgramCpu();
    const std::clock_t start = std::clock();
    while (std::clock() - start < CLOCKS_PER_SEC / 10) {
    }
    EXPECT_GT(m_client->GetProgramCpu(), 0);
}

TEST_F(SessionTimersTest, AdministrativeTextsBlinkAndOtherTextsGoToTheMessageCenter)
{
    struct Case {
        const char* text;
        bool admin;
    };
    CTickerDlg* ticker = OpenTicker(*m_client);
    ASSERT_NE(ticker, nullptr);
    const Case cases[] = {{"ADMIN: x", true}, {"ADMIN: ", false}, {"limits changed today", true}, {"hello", false}, {"", false}};
    size_t admin = 0;
    for (const Case& c : cases) {
        const CMsgText m = Text(c.text);
        m_client->OnServerMessage(&m, CONNECTION_ORDER);
        admin += c.admin ? 1 : 0;
        EXPECT_EQ(m_client->GetAdminMessageCount(), admin) << c.text;
    }
    EXPECT_TRUE(m_client->IsBlinking());
    // Administrative texts go to the ticker's admin pane, numbered and time-stamped.
    const std::vector<std::string> pane = AdminLines(ticker);
    ASSERT_EQ(pane.size(), 2u);
    EXPECT_EQ(pane[0].substr(0, 5), "  1) ");
    EXPECT_EQ(pane[1].substr(0, 5), "> 2) ");
    EXPECT_EQ(pane[1].substr(14), "limits changed today");
    m_client->StopBlink();
    EXPECT_FALSE(m_client->IsBlinking());
}

// The main window's one-second timer, run by the window system (never called by the test), on a pinned
// session clock: the clock box, the trading phases, the meters and the forced close.
class SecondTimerTest : public MainWindowSession {};

TEST_F(SecondTimerTest, TheMainWindowsSecondTimerRunsTheSessionClockMetersAndForcedClose)
{
    CScriptedAnswerer answers;
    CMainDlg main(MainWindowRecord());
    ASSERT_TRUE(main.Create());
    Client* session = main.GetSession();
    ASSERT_NE(session, nullptr);
    std::atomic<int64_t> now{LocalTimeToday(8, 0, 5)};
    session->SetLocalClock([&now] { return now.load(); });
    session->Connect("secret");
    ASSERT_TRUE(WaitFor([&] { return session->IsLoggedIn(); }));
    auto box = [&](UINT id) { return main.GetDlgItemText(static_cast<int>(id)); };
    auto regular = [&] { return session->GetStockCacheRef() && session->GetStockCacheRef()->regularSession.load() != 0; };

    struct Tick {
        int hour, minute, second;
        const char* shown;
        bool preMarket, afterHours, regularFlag;
    };
    const Tick ticks[] = {
        {8, 0, 5, "08:00:05", true, false, false},
        {9, 29, 59, "09:29:59", true, false, false},
        {9, 30, 0, "09:30:00", false, false, true},     // the open: the cache's regular-session flag
        {15, 59, 59, "15:59:59", false, false, true},
        {16, 0, 0, "16:00:00", false, true, false},     // the close
        {22, 58, 59, "22:58:59", false, true, false},   // a second before the forced-close minute
    };
    for (const Tick& t : ticks) {
        now.store(LocalTimeToday(t.hour, t.minute, t.second));
        ASSERT_TRUE(WaitFor([&] { return box(CMainDlg::kTimeEdit) == t.shown; })) << t.shown << " " << box(CMainDlg::kTimeEdit);
        EXPECT_EQ(session->IsPreMarket(), t.preMarket) << t.shown;
        EXPECT_EQ(session->IsAfterClose(), t.afterHours) << t.shown;
        EXPECT_EQ(regular(), t.regularFlag) << t.shown;
    }
    EXPECT_FALSE(m_folder.LogHas("Forced Close")) << "not before 22:59";
    // The meters: the program's CPU share (framed by asterisks while the conservation mode is on, as
    // it may be on a loaded machine), the input rate of the live connection, a performance row per tick
    // after the two header lines.
    auto digits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    auto percent = [&](std::string text) {
        if (text.size() > 8 && text.compare(0, 4, "*** ") == 0 && text.compare(text.size() - 4, 4, " ***") == 0)
            text = text.substr(4, text.size() - 8);
        return text.size() > 1 && text.back() == '%' && digits(text.substr(0, text.size() - 1));
    };
    EXPECT_TRUE(percent(box(CMainDlg::kCpuEdit))) << box(CMainDlg::kCpuEdit);
    auto rate = [&](const std::string& text) {
        const size_t point = text.find('.');
        return point != std::string::npos && digits(text.substr(0, point)) && text.size() == point + 3 &&
               digits(text.substr(point + 1));
    };
    EXPECT_TRUE(WaitFor([&] { return rate(box(CMainDlg::kInputEdit)); })) << box(CMainDlg::kInputEdit);
    EXPECT_GE(m_folder.LogLines("CorvantisProPerformance_").size(), 4u);

    // 22:59: the session closes the program by itself, without asking to save the layout.
    now.store(LocalTimeToday(22, 59, 30));
    ASSERT_TRUE(WaitFor([&] { return main.GetSession() == nullptr; }));
    EXPECT_TRUE(m_folder.LogHas("Corvantis Pro is closing... (Forced Close: Time is 22:59:00-22:59:59)"));
    for (const ModalQuestion& q : answers.Asked())
        EXPECT_NE(q.text, "Do you want to save your layout?");
    main.DestroyWindow();
}

}  // namespace
}  // namespace sessiontest
