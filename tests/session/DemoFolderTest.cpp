// The demo folder that scripts/run starts the workstation with (written by scripts/demo-folder): the
// program starts from it with its profile read and no file refused, the demo basket and the stock
// sorter's list included.

#include "SessionTestSupport.h"

#include <cstdlib>

#include "marketdata/CBasketMan.h"

namespace sessiontest {
namespace {

TEST(DemoFolder, LoadsWithNoRefusedFile)
{
    EnsureUiApplication();
    RegisterTestWindows();
    ProgramFolder folder;
    const std::string script = std::string(CP_SOURCE_DIR) + "/scripts/demo-folder";
    ASSERT_EQ(std::system(("'" + script + "' '" + folder.Root().string() + "' 17101 17102 17103").c_str()), 0);
    folder.WriteStartup("C:\\Profile\\");

    Client client(nullptr);
    ASSERT_TRUE(client.Init()) << client.GetLastError();
    EXPECT_TRUE(client.GetStartNotices().empty());
    const PROFILE_SETTINGS* s = client.GetSettings();
    EXPECT_EQ(std::string(s->userName), "DEMO");
    EXPECT_EQ(s->connection.orderPort[0], 17101u);
    EXPECT_EQ(s->connection.chartPort[2], 17103u);
    EXPECT_EQ(s->layout.trading.stockSorterList.size(), 5u);

    CBasketMan* store = client.GetBasketStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetRejectedFaults(), std::vector<std::string>{});
    EXPECT_EQ(store->GetBasketNames(), std::vector<std::string>{"DEMO"});
    std::lock_guard hold(store->Lock());
    CBasket* demo = store->FindBasket("DEMO");
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->GetSharesPerBasket(), 2100);
    EXPECT_EQ(demo->m_strIndex, "$DEMO");
}

}  // namespace
}  // namespace sessiontest
