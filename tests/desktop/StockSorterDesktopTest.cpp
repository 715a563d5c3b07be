// The personal stock sorter on a real X display: opened from the Windows menu with the profile's list,
// a symbol typed into its entry row is subscribed and fills from the server, and the list comes back
// in the profile when the program closes.

#include "tests/desktop/DesktopRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <set>

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"

namespace {

class StockSorterDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = CDesktopRun::MissingTools();
        if (!missing.empty())
            GTEST_SKIP() << "desktop tier skipped: " << missing << " not installed (scripts/setup installs them)";
        ASSERT_TRUE(m_run.Start()) << m_run.Error();
    }
    void TearDown() override
    {
        if (HasFailure() && !m_run.Folder().empty()) {
            m_run.SaveScreen("failure");
            std::cerr << "program log:\n" << m_run.LogText().substr(0, 20000) << "\n";
        }
    }

    size_t Subscriptions(const std::string& symbol)
    {
        size_t count = 0;
        for (const CLoopbackServer::Bytes& frame : m_run.Server().Received(CONNECTION_DATA)) {
            if (frame.size() < sizeof(CMsgSubscribe))
                continue;
            CMsgSubscribe s;
            std::memcpy(static_cast<void*>(&s), frame.data(), sizeof(s));
            if (s.type == M_SUBSCRIBE && s.subscribe == 1 && s.kind == 0 && s.Symbol() == symbol)
                ++count;
        }
        return count;
    }

    CDesktopRun m_run;
};

TEST_F(StockSorterDesktopTest, OpensFromTheMenuTakesATypedSymbolAndKeepsTheList)
{
    m_run.AddProfileLines({"[Trading]Stock Sorter List=MSFT"});
    DesktopWindow main;
    ASSERT_TRUE(m_run.StartAndLogIn(main)) << m_run.Error();

    // Windows menu, fourth item: "Personal Stock Sorter".
    m_run.ClickIn(main, 8, main.height - 30);
    m_run.Keys("alt+w Down Down Down Return");
    DesktopWindow sorter;
    ASSERT_TRUE(m_run.WaitWindow("Personal Stock Sorter", sorter, true)) << "the menu opened no stock sorter";
    m_run.Move(sorter, main.x + main.width + 10, main.y);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("MSFT") > 0; })) << "the profile's list";

    // The entry row is the second data row: a click there starts typing into it.
    bool subscribed = false;
    for (int attempt = 0; attempt < 3 && !subscribed; ++attempt) {
        m_run.ClickIn(sorter, 30, 44);
        m_run.Type("ibm");
        m_run.Keys("Return");
        subscribed = CDesktopRun::WaitUntil([&] { return Subscriptions("IBM") > 0; }, 10000);
    }
    ASSERT_TRUE(subscribed) << "ibm typed into the entry row";

    ASSERT_TRUE(m_run.CloseProgram());
    const std::string profile = m_run.ProfileText();
    const size_t line = profile.find("Stock Sorter List=");
    ASSERT_NE(line, std::string::npos) << profile.substr(0, 2000);
    const std::string list = profile.substr(line, profile.find('\n', line) - line);
    EXPECT_NE(list.find("MSFT"), std::string::npos) << list;
    EXPECT_NE(list.find("IBM"), std::string::npos) << list;
}

}  // namespace
