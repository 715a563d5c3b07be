// The personal stock sorter on a real X display: opened from the Windows menu with the profile's list,
// a symbol typed into its entry row is subscribed and fills from the server, typing goes on in the new
// entry row, and the list comes back in the profile when the program closes.

#include "tests/desktop/DesktopFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <set>

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"

namespace {

class StockSorterDesktopTest : public DesktopFixture {};

TEST_F(StockSorterDesktopTest, OpensFromTheMenuTakesATypedSymbolAndKeepsTheList)
{
    m_run.AddProfileLines({"[Trading]Stock Sorter List=MSFT"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());

    // Windows menu, fourth item: "Personal Stock Sorter".
    OpenFromWindowsMenu(3);
    DesktopWindow sorter;
    ASSERT_TRUE(m_run.WaitWindow("Personal Stock Sorter", sorter, true)) << "the menu opened no stock sorter";
    m_run.Move(sorter, m_main.x + m_main.width + 10, m_main.y);
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("MSFT") > 0; })) << "the profile's list";

    // The entry row is the second data row: a click there starts typing into it.
    ASSERT_TRUE(m_run.EnterText(sorter, 30, 44, "ibm", [&] { return Subscriptions("IBM") > 0; }))
        << "ibm typed into the entry row";
    // Typing goes on in the new entry row: the next symbol needs no click.
    m_run.Type("csco");
    m_run.Keys("Return");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("CSCO") > 0; }, 10000))
        << "csco typed after ibm without a click";

    ASSERT_TRUE(m_run.CloseProgram());
    const std::string profile = m_run.ProfileText();
    const size_t line = profile.find("Stock Sorter List=");
    ASSERT_NE(line, std::string::npos) << profile.substr(0, 2000);
    const std::string list = profile.substr(line, profile.find('\n', line) - line);
    EXPECT_NE(list.find("MSFT"), std::string::npos) << list;
    EXPECT_NE(list.find("IBM"), std::string::npos) << list;
    EXPECT_NE(list.find("CSCO"), std::string::npos) << list;
}

}  // namespace
