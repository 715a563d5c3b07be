// The Price Alerts window on a real X display: opened from the Windows menu, an alert typed into its
// details panel and added with Enter, then prints from the server cross the level: the Above cell
// blinks green and the session's own alert pops up at the stored place.

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/desktop/DesktopPriceAlerts.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>

#include <sys/wait.h>

namespace {

class PriceAlertsDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
    }
};

TEST_F(PriceAlertsDesktopTest, ATypedAlertBlinksAndPopsUpWhenPrintsCrossIt)
{
    m_run.AddProfileLines({"[User settings]Price Alerts Popup=1",
                           "[User settings]Price Alert Dialog Position=0,640,0,420"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    // "Price Alerts" is the fifteenth item of the Windows menu.
    OpenFromWindowsMenu(14);
    DesktopWindow alerts;
    ASSERT_TRUE(m_run.WaitWindow("Price Alerts", alerts)) << "the Windows menu opened no Price Alerts window";
    m_run.Move(alerts, 40, 200);

    // Symbol, then the Above level (dialog units 50,12 and 50,44 of an 8-point dialog), then Enter.
    ASSERT_TRUE(desktopsteps::AddPriceAlert(m_run, alerts, DluX(63), "ibm", "20")) << "Enter added no alert";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("IBM") > 0; })) << "the alert's symbol was not subscribed";

    // A regional print does not count; a print from the NYSE at the level fires it.
    m_run.Server().SendTrade("IBM", 25.0f, 100, 0, 0, "BOS");
    m_run.Server().SendTrade("IBM", 20.0f, 100, 0, 0, "NYS");
    DesktopWindow popup;
    ASSERT_TRUE(m_run.WaitWindow("Price Alert", popup)) << "no pop-up";
    EXPECT_EQ(popup.x, 640);
    EXPECT_EQ(popup.y, 420);

    // The Above cell (the grid's third column, under the panel) blinks: green, then not.
    ASSERT_TRUE(m_run.Geometry(alerts));
    const int cellX = alerts.x + alerts.width * 2 / 3 + 4;
    const int cellY = alerts.y + 268;
    const int cellWidth = alerts.width / 3 - 8;
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return HasColour(cellX, cellY, cellWidth, 60, 0x008000); }, 10000))
        << "the fired cell never showed its colour";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !HasColour(cellX, cellY, cellWidth, 60, 0x008000); }, 10000))
        << "the fired cell does not blink";

    // Closed, the pop-up leaves its place; the program keeps running.
    m_run.CloseWindow(popup);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Windows("Price Alert").empty(); }, 10000));
    EXPECT_TRUE(m_run.ProgramRunning());
}

TEST_F(PriceAlertsDesktopTest, TheAlertsAreSavedToAFileAndReplacedFromOne)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    OpenFromWindowsMenu(14);
    DesktopWindow alerts;
    ASSERT_TRUE(m_run.WaitWindow("Price Alerts", alerts)) << "the Windows menu opened no Price Alerts window";
    m_run.Move(alerts, 40, 200);
    ASSERT_TRUE(desktopsteps::AddPriceAlert(m_run, alerts, DluX(63), "ibm", "20")) << "Enter added no alert";

    // "Sa&ve Alerts List..." from the grid's context menu, through the platform's chooser.
    ASSERT_TRUE(m_run.Geometry(alerts));
    const std::string saved = m_run.Folder() + "/alerts.ale";
    ASSERT_TRUE(desktopsteps::ContextMenu(m_run, alerts, alerts.width / 2, alerts.height - 20, "v")) << "no context menu";
    ASSERT_TRUE(desktopsteps::ChooseFile(m_run, "Save As", saved)) << "the save chooser did not take the path";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !desktopsteps::ReadFileBytes(saved).empty(); }, 10000))
        << "the list was not saved";
    EXPECT_EQ(desktopsteps::ReadFileBytes(saved).rfind("IBM,0,20.0", 0), 0u) << desktopsteps::ReadFileBytes(saved);

    // "&Load Alerts List...": the file's rows replace IBM's (a symbol kept in lower case reads as the
    // feed names it); every symbol named is subscribed.
    const std::string other = m_run.Folder() + "/other.ale";
    std::ofstream(other, std::ios::binary) << "msft,25.50,27,1,note\r\nAAPL,150,0\r\n";
    const size_t ibm = Subscriptions("IBM");
    ASSERT_TRUE(desktopsteps::ContextMenu(m_run, alerts, alerts.width / 2, alerts.height - 20, "l")) << "no context menu";
    ASSERT_TRUE(desktopsteps::ChooseFile(m_run, "Open", other)) << "the open chooser did not take the path";
    EXPECT_TRUE(m_run.WaitLog("Price Alert: Add Symbol - Symbol MSFT", 10000)) << "the file's row was not added";
    EXPECT_TRUE(CDesktopRun::WaitUntil(
        [&] { return Subscriptions("MSFT") > 0 && Subscriptions("AAPL") > 0 && Subscriptions("IBM") > ibm; }))
        << "the new, the skipped line's and the old row's symbols were not subscribed";
    EXPECT_EQ(m_run.CountLog("Price Alert: Add Symbol - Symbol AAPL"), 0u) << "a three-field line adds no row";
    // The trader is told that the three-field line was left out; Enter closes the box.
    DesktopWindow told;
    ASSERT_TRUE(m_run.WaitWindow("Load List File", told)) << "the left-out line was not said on screen";
    m_run.WaitFocus(told);
    m_run.Keys("Return");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Windows("Load List File").empty(); }));
    EXPECT_TRUE(m_run.ProgramRunning());
}

TEST_F(PriceAlertsDesktopTest, ClosingTheProgramWhileTheLoadChooserIsOpenEndsItCleanly)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    OpenFromWindowsMenu(14);
    DesktopWindow alerts;
    ASSERT_TRUE(m_run.WaitWindow("Price Alerts", alerts)) << "the Windows menu opened no Price Alerts window";
    m_run.Move(alerts, 40, 200);
    ASSERT_TRUE(m_run.Geometry(alerts));
    // "&Load Alerts List..." from the grid's context menu; the chooser stays open.
    ASSERT_TRUE(desktopsteps::ContextMenu(m_run, alerts, alerts.width / 2, alerts.height - 20, "l")) << "no context menu";
    DesktopWindow chooser;
    ASSERT_TRUE(m_run.WaitWindow("Open", chooser)) << "no chooser";
    m_run.WaitPainted(chooser);
    // The main window's close request while the chooser is up: the chooser goes first, then the program.
    ASSERT_TRUE(m_run.CloseProgram()) << "the program did not end";
    const int status = m_run.EndStatus();
    EXPECT_FALSE(WIFSIGNALED(status)) << "the program ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(m_run.WaitLog("Client::Terminate() wait for server to exit", 5000)) << "the session did not end";
}

}  // namespace
