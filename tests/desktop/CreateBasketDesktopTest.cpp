// The positions window's Create Basket on a real X display: a fill by hotkey makes a position, the
// position row's context menu writes it as the basket "OpenPositions" in the basket folder, replacing
// the one loaded at start-up.

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"

#include "protocol/MessageTypes.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "tools/CLoopbackBookScript.h"
#include "tools/CLoopbackOrderDesk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

class CreateBasketDesktop : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        m_book.Install(m_run.Server());
        m_desk.Install(m_run.Server());
        m_desk.SetRule([](const CMsgOrder&) { return CLoopbackOrderDesk::Answer{1000000, false}; });
        AcceptLogins("ACC-1 ~");
    }

    std::string BasketFile() const { return m_run.Folder() + "/Baskets/OpenPositions.bsk"; }
    std::string ReadBasket() const
    {
        std::ifstream in(BasketFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    CLoopbackBookScript m_book{"MSFT"};
    CLoopbackOrderDesk m_desk;
};

TEST_F(CreateBasketDesktop, ThePositionRowsMenuWritesTheOpenPositionsBasket)
{
    // The Positions window comes from the layout (rectangle stored as bottom, left, right, top); an
    // earlier OpenPositions basket is in the folder and loads at start-up.
    m_run.AddProfileLines({"[Window settings\\Window 01]Window ID=132",
                           "[Window settings\\Window 01]Window rectangle=560,900,1500,260"});
    std::ofstream(BasketFile(), std::ios::binary)
        << "[Name]\r\nOpenPositions\r\n[Ratio]\r\n100\r\n[Index]\r\n1\r\n[DRM]\r\n0\t0\r\n[Date]\r\n12/31/2099\r\n"
           "[ABPMV]\r\n0\r\n[Symbol\tShares]\r\nOLD\t5\r\n";

    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow positions;
    ASSERT_TRUE(m_run.WaitWindow("Positions", positions, true));

    // A Level 2 window from the Windows menu buys MSFT by key; the desk fills it.
    std::set<unsigned long> before = Shown();
    OpenFromWindowsMenu(0);
    DesktopWindow level2;
    ASSERT_TRUE(WaitNewWindow(before, level2)) << "the Windows menu opened no Level 2 window";
    m_run.Move(level2, 320, 40);
    const auto subscribed = [&] { return Subscriptions("MSFT", [](const CMsgSubscribe&) { return true; }) > 0; };
    // The first keys typed into a Level 2 window just opened are sometimes lost on a loaded machine (not
    // mended yet); a trader would type the symbol again, and so does the test, at most three times.
    ASSERT_TRUE(m_run.EnterText(level2, 40, 12, "msft", subscribed)) << "the Level 2 window did not take MSFT";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] {
        if (m_desk.PositionShares("MSFT") > 0)
            return true;
        m_run.Keys("shift+b");  // SUMO Limit Buy, once the book is in
        return CDesktopRun::WaitUntil([&] { return m_desk.PositionShares("MSFT") > 0; }, 3000);
    }, 30000)) << "no fill";
    // A key pressed again while the first fill was on its way is filled too: the basket holds them all.
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return m_desk.OpenOrders().empty(); }));
    const std::string line = "MSFT\t" + std::to_string(m_desk.PositionShares("MSFT")) + ".00\r\n";

    // The first row of the list: below the two rows of value boxes (the window's layout rule).
    ASSERT_TRUE(m_run.Geometry(positions));
    const int h = static_cast<int>(0.05 * positions.width);
    const int g = static_cast<int>(0.01 * positions.width);
    const int rowY = 2 + 2 * h + h / 2 + 2 * g + 10;
    before = Shown();
    m_run.ClickIn(positions, 60, rowY);
    m_run.RightClick(positions.x + 60, positions.y + rowY);
    DesktopWindow menu;
    ASSERT_TRUE(desktopsteps::WaitNewWindow(m_run, before, menu)) << "no context menu";
    m_run.Keys("Up Return");  // the last item: Create Basket

    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return ReadBasket().find(line) != std::string::npos; }))
        << ReadBasket();
    const std::string text = ReadBasket();
    EXPECT_EQ(text.rfind("[Name]\r\nOpenPositions\r\n[Ratio]\r\n100\r\n[Index]\r\n1\r\n", 0), 0u) << text;
    EXPECT_EQ(text.find("OLD"), std::string::npos) << "the earlier basket is replaced";
    EXPECT_FALSE(std::filesystem::exists(BasketFile() + ".tmp"));
    ASSERT_TRUE(m_run.CloseProgram());
}

}  // namespace
