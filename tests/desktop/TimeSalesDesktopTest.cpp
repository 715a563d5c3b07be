// The time and sales window on a real X display: opened from the Windows menu, a symbol typed into its
// box and taken with Enter; the window subscribes the symbol and the server's live prints show in its
// list.

#include "tests/desktop/DesktopRun.h"
#include "tests/session/AcceptedLogin.h"

#include "protocol/ServiceRecords.h"
#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <set>

namespace {

class TimeSalesDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = CDesktopRun::MissingTools();
        if (!missing.empty())
            GTEST_SKIP() << "desktop tier skipped: " << missing << " not installed (scripts/setup installs them)";
        ASSERT_TRUE(m_run.Start()) << m_run.Error();
        m_run.Server().On(M_LOGIN, [](CLoopbackServer& s, int connection, const CMessage& message) {
            CMsgLogin reply = AcceptedLogin(message);
            SetField(reply.accounts, "ACC-1 ~");
            s.SendTo(connection, &reply, sizeof(reply));
        });
    }
    void TearDown() override
    {
        if (HasFailure() && !m_run.Folder().empty()) {
            m_run.SaveScreen("failure");
            std::cerr << "program log:\n" << m_run.LogText().substr(0, 20000) << "\n";
        }
    }
    // Level 1 subscriptions (flag 1) the data connection received for a symbol.
    size_t Level1Subscriptions(const std::string& symbol)
    {
        size_t count = 0;
        for (const CLoopbackServer::Bytes& frame : m_run.Server().Received(CONNECTION_DATA)) {
            if (frame.size() < sizeof(CMsgSubscribe))
                continue;
            CMsgSubscribe s;
            std::memcpy(static_cast<void*>(&s), frame.data(), sizeof(s));
            if (s.type == M_SUBSCRIBE && s.subscribe == 1 && (s.flags & 1) && s.Symbol() == symbol)
                ++count;
        }
        return count;
    }
    size_t HistoryRequests(const std::string& symbol)
    {
        size_t count = 0;
        for (const CLoopbackServer::Bytes& frame : m_run.Server().Received(CONNECTION_CHART)) {
            if (frame.size() < sizeof(CMsgChartRequest))
                continue;
            CMsgChartRequest r;
            std::memcpy(static_cast<void*>(&r), frame.data(), sizeof(r));
            if (r.type == M_TIME_SALES_HISTORY && r.Symbol() == symbol)
                ++count;
        }
        return count;
    }
    // Pixels of the list (below the row of boxes) that differ from a picture taken before.
    size_t ChangedInList(const DesktopWindow& w, const std::vector<unsigned>& before)
    {
        const std::vector<unsigned> now = m_run.Pixels(w.x, w.y + 60, w.width, w.height - 60);
        size_t changed = 0;
        for (size_t p = 0; p < now.size() && p < before.size(); ++p)
            changed += now[p] != before[p];
        return changed;
    }

    CDesktopRun m_run;
    DesktopWindow m_main;
};

TEST_F(TimeSalesDesktopTest, ASymbolTypedByHandShowsLivePrints)
{
    ASSERT_TRUE(m_run.StartAndLogIn(m_main)) << m_run.Error();
    std::set<unsigned long> before;
    for (const DesktopWindow& w : m_run.Windows("", true))
        before.insert(w.id);
    // "Time & Sales" is the thirty-first item of the Windows menu.
    m_run.ClickIn(m_main, 8, m_main.height - 30);
    m_run.Keys("alt+w");
    std::string keys;
    for (int i = 0; i < 30; ++i)
        keys += " Down";
    m_run.Keys(keys + " Return");
    DesktopWindow tos;
    ASSERT_TRUE(m_run.WaitWindow("TOS -", tos, true)) << "the Windows menu opened no time and sales window";
    m_run.Move(tos, 40, 200);

    // The symbol box (dialog units 22,2 to 62,14 of an 8-point dialog), then Enter.
    bool subscribed = false;
    for (int attempt = 0; attempt < 3 && !subscribed; ++attempt) {
        m_run.ClickIn(tos, 60, 10);
        m_run.Type("ibm");
        m_run.Keys("Return");
        subscribed = CDesktopRun::WaitUntil([&] { return Level1Subscriptions("IBM") > 0; }, 10000);
    }
    ASSERT_TRUE(subscribed) << "the typed symbol was not subscribed";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return HistoryRequests("IBM") > 0; })) << "no history request";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.WindowName(tos) == "TOS - IBM"; }))
        << "the caption reads " << m_run.WindowName(tos);

    // Live prints from the primary feed: listed exchanges pass the window's filter.
    ASSERT_TRUE(m_run.Geometry(tos));
    const std::vector<unsigned> empty = m_run.Pixels(tos.x, tos.y + 60, tos.width, tos.height - 60);
    const int32_t now = static_cast<int32_t>(std::time(nullptr));
    for (int i = 0; i < 5; ++i)
        m_run.Server().SendTrade("IBM", 120.25f + 0.01f * i, 100 * (i + 1), now, 1, "NYS");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return ChangedInList(tos, empty) > 200; }, 15000))
        << "the live prints did not show";
}

}  // namespace
