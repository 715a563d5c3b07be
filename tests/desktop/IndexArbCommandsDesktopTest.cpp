// The Index Arbitrage window's context menu on a real X display: "O&vernight" through the platform's file
// chooser loads an overnight positions file, and the order server reads one done client execution per
// valid line.

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

class IndexArbCommandsDesktop : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    std::vector<CMsgExecution> Executions()
    {
        return Received<CMsgExecution>(CONNECTION_ORDER, M_EXECUTION);
    }
};

TEST_F(IndexArbCommandsDesktop, OvernightPositionsAreLoadedFromTheContextMenu)
{
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=170",
                           "[Window settings\\Window 01]Window rectangle=640,20,880,20"});
    const std::string file = m_run.Folder() + "/positions.ovn";
    std::ofstream(file, std::ios::binary) << "IBM\t500\t82.15\r\nMSFT,-200,27.5,ARB1\r\n,,\r\n";

    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow arb;
    ASSERT_TRUE(m_run.WaitWindow("Index Arbitrage", arb));
    ASSERT_TRUE(m_run.Geometry(arb));

    // The window's own background below the bottom row, right of the replace panel's place.
    bool loaded = false;
    for (int attempt = 0; attempt < 3 && !loaded; ++attempt) {
        ASSERT_TRUE(desktopsteps::ContextMenu(m_run, arb, arb.width - 60, arb.height - 20, "v")) << "no context menu";
        loaded = desktopsteps::ChooseFile(m_run, "Open", file);
    }
    ASSERT_TRUE(loaded) << "the open chooser did not take the path";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Executions().size() >= 2; }, 10000)) << "no executions sent";
    const std::vector<CMsgExecution> sent = Executions();
    ASSERT_EQ(sent.size(), 2u) << "the line without fields is not sent";
    EXPECT_EQ(sent[0].Symbol(), "IBM");
    EXPECT_EQ(sent[0].side, 1);
    EXPECT_EQ(sent[0].quantity, 500);
    EXPECT_EQ(sent[0].market, 13);
    EXPECT_EQ(sent[0].status, 3);
    EXPECT_EQ(FieldText(sent[0].basketId), "_NAB_");
    EXPECT_EQ(sent[1].Symbol(), "MSFT");
    EXPECT_EQ(sent[1].side, 2);
    EXPECT_EQ(sent[1].quantity, 200);
    EXPECT_EQ(FieldText(sent[1].basketId), "ARB1");
    ASSERT_TRUE(m_run.CloseProgram());
}

}  // namespace
