// The Trailing Stops window on a real X display: opened from the Windows menu, a stop typed into its
// details panel (a digit refused in the symbol) and added with Enter, the row's symbol subscribed and
// its trail shown in its colours, the row kept in the layout when the program closes and back in the
// window, subscribed, when it starts again.

#include "tests/desktop/DesktopChooser.h"
#include "tests/desktop/DesktopFixture.h"

#include "protocol/DataRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

namespace {

class TrailingStopsDesktopTest : public DesktopFixture {
protected:
    // Scripts its own desks and data.
    bool BareServer() const override { return true; }
    void SetUpServer() override
    {
        AcceptLogins("ACC-1 ~");
    }
    // The orders the program sent for a symbol.
    std::vector<CMsgOrder> Orders(const std::string& symbol)
    {
        return DesktopFixture::Orders([&](const CMsgOrder& o) { return o.Symbol() == symbol; });
    }
    void OpenTrailingStops(DesktopWindow& stops)
    {
        // "Trailing Stops" is the sixteenth item of the Windows menu.
        OpenFromWindowsMenu(15);
        ASSERT_TRUE(m_run.WaitWindow("Trailing Stops", stops)) << "the Windows menu opened no Trailing Stops window";
        m_run.Move(stops, 40, 120);
    }
    // Symbol (dialog units 7,18), then the trail (62,18) and Enter.
    void AddStop(DesktopWindow& stops, const std::string& typedSymbol, const std::string& symbol, const std::string& trail)
    {
        const std::string line = "Trailing Stop: Add Symbol - Symbol " + symbol;
        ASSERT_TRUE(m_run.Retry("adding a stop", [&] {
            m_run.ClickIn(stops, DluX(27), 40);
            m_run.Keys("ctrl+a BackSpace");
            m_run.Type(typedSymbol);
            m_run.ClickIn(stops, DluX(80), 40);
            m_run.Keys("ctrl+a BackSpace");
            m_run.Type(trail);
            m_run.Keys("Return");
        }, [&] { return m_run.CountLog(line) > 0; })) << "Enter added no stop (or a refused character reached the symbol)";
    }
    // A click on the row fills the panels; SELL, the second entry of the side list (dialog units 40,87),
    // its drop-down shown before the keys and gone before the next click; "Attach Order" (210,86). The attach line
    // names the symbol and the side the panels held, so it shows that every step took effect; a message
    // box a missed step left (an attach without a symbol) is answered and the steps go again.
    void AttachSell(DesktopWindow& stops, int rowY, const std::string& symbol)
    {
        const std::string line = "Trailing Stop: Attach Order - Symbol=" + symbol + ", Side=SELL";
        ASSERT_TRUE(m_run.Retry("attaching a sell order", [&] {
            auto boxes = [&] {
                std::vector<DesktopWindow> out;
                for (const DesktopWindow& w : m_run.Windows("Trailing Stops"))
                    if (w.id != stops.id)
                        out.push_back(w);
                return out;
            };
            for (const DesktopWindow& box : boxes())
                m_run.CloseWindow(box);
            CDesktopRun::WaitUntil([&] { return boxes().empty(); }, 10000);
            m_run.Raise(stops);
            m_run.ClickIn(stops, 30, rowY);
            const std::set<unsigned long> before = Shown();
            m_run.ClickIn(stops, DluX(67), 150);
            DesktopWindow list;
            if (WaitNewWindow(before, list) && m_run.WaitPainted(list)) {
                m_run.Keys("Home Down Return");
                CDesktopRun::WaitUntil([&] { return !Shown().count(list.id); }, 10000);
            }
            m_run.ClickIn(stops, DluX(233), 152);
        }, [&] { return m_run.CountLog(line) > 0; })) << "no sell order was attached to " << symbol;
    }
    // The grid's context menu (right click under the rows), then an entry by its mnemonic keys.
    bool ContextMenu(DesktopWindow& stops, const std::string& keys)
    {
        return m_run.Geometry(stops) &&
               desktopsteps::ContextMenu(m_run, stops, stops.width / 2, stops.height - 20, keys);
    }
    bool ChooseFile(const std::string& caption, const std::string& path)
    {
        return desktopsteps::ChooseFile(m_run, caption, path);
    }
    static std::string ReadBytes(const std::string& path) { return desktopsteps::ReadFileBytes(path); }
};

TEST_F(TrailingStopsDesktopTest, ATypedStopIsAddedWithEnterAndComesBackAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow stops;
    ASSERT_NO_FATAL_FAILURE(OpenTrailingStops(stops));
    ASSERT_NO_FATAL_FAILURE(AddStop(stops, "x1yz", "XYZ", "0.5"));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("XYZ") > 0; })) << "the row's symbol was not subscribed";

    // Esc leaves the window open.
    m_run.Keys("Escape");
    ASSERT_TRUE(m_run.Geometry(stops));
    EXPECT_FALSE(m_run.Windows("Trailing Stops").empty());

    // The row's Price Diff cell (the grid's second column of eight, under the panel) shows the trail in
    // the Up Tick colours: a trail of 0 or more.
    const int cellX = stops.x + stops.width / 8 + 4;
    const int cellY = stops.y + 300;
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return HasColour(cellX, cellY, stops.width / 8 - 8, 120, 0x008000); }, 10000))
        << "the Price Diff cell never showed its colour";

    // The row is kept in the layout and comes back with the window.
    ASSERT_TRUE(m_run.CloseProgram());
    const std::string profile = m_run.ProfileText();
    EXPECT_NE(profile.find("Window ID=1032"), std::string::npos) << "the window is not in the layout";
    EXPECT_NE(profile.find("XYZ"), std::string::npos) << "the row was not kept";
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow again;
    ASSERT_TRUE(m_run.WaitWindow("Trailing Stops", again)) << "the layout did not bring the window back";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("XYZ") >= 2; })) << "the restored row was not subscribed";
}

TEST_F(TrailingStopsDesktopTest, AnArmedStopSendsItsSellOnceWhenPrintsFallBackByTheTrail)
{
    // Listed defaults of the order panel: ARCA, Market, DAY ("Always On Top" is the profile's name of
    // the listed default order switch).
    m_run.AddProfileLines({"[Prymex Pro]Use Default Listed Feed=1", "[Prymex Pro]Default Listed Feed=8",
                           "[Prymex Pro]Always On Top=1", "[Prymex Pro]Default Listed Order=1",
                           "[Prymex Pro]Use Default Duration=1", "[Prymex Pro]Default Duration=99999"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow stops;
    ASSERT_NO_FATAL_FAILURE(OpenTrailingStops(stops));
    ASSERT_NO_FATAL_FAILURE(AddStop(stops, "xyz", "XYZ", "0.5"));
    ASSERT_NO_FATAL_FAILURE(AddStop(stops, "abc", "ABC", "0.5"));
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return Subscriptions("XYZ") > 0 && Subscriptions("ABC") > 0; }))
        << "the rows' symbols were not subscribed";

    ASSERT_NO_FATAL_FAILURE(AttachSell(stops, 356, "XYZ"));

    // The desk reports long 100 XYZ at 20.00 for this trader; prints from the NYSE go up to 20.60 and
    // back to 20.10, the trail.
    CMsgPosition position;
    position.SetSymbol("XYZ");
    position.userId = 77;
    position.price = 20.0f;
    position.shares = 100;
    position.amount = 2000.0;
    m_run.Server().SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(position));
    // The position travels on the order connection and the prints on the data connection: the prints
    // go again until the stop has seen them after the position (it sends once, whatever the rounds).
    bool fired = false;
    for (int round = 0; round < 10 && !fired; ++round) {
        for (float price : {20.10f, 20.60f, 20.20f, 20.10f})
            m_run.Server().SendTrade("XYZ", price, 100, 0, 0, "NYS");
        fired = m_run.WaitLog("Trailing Stops -> OnTradeMsg() -> CheckTrailingStop(): Send Order - Symbol=XYZ, Side=SELL", 3000);
    }
    ASSERT_TRUE(fired) << "the stop sent nothing";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !Orders("XYZ").empty(); })) << "no order reached the server";
    const CMsgOrder sent = Orders("XYZ").front();
    EXPECT_EQ(sent.side, 2);
    EXPECT_EQ(sent.quantity, 100);
    EXPECT_EQ(sent.orderType, 1);
    EXPECT_EQ(sent.market, 8);

    // Further prints send nothing more. A down tick for ABC after them paints ABC's Last cell (the sixth
    // column, second row; the only red in the grid's right half) red once every print before it has
    // been handled.
    m_run.Server().SendTrade("XYZ", 21.00f, 100, 0, 0, "NYS");
    m_run.Server().SendTrade("XYZ", 18.00f, 100, 0, 0, "NYS");
    CMsgTrade marker;
    marker.SetSymbol("ABC");
    marker.size = sizeof marker;
    marker.type = M_TRADE;
    marker.price = 10.0f;
    marker.shares = 100;
    marker.reserved5 = 2;
    std::memcpy(marker.marketCenter, "NYS", 4);
    m_run.Server().SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(marker));
    ASSERT_TRUE(m_run.Geometry(stops));
    EXPECT_TRUE(CDesktopRun::WaitUntil(
        [&] { return HasColour(stops.x + stops.width / 2, stops.y + 330, stops.width * 3 / 8, 100, 0xFF0000); }, 20000))
        << "the marker print never reached the window";
    EXPECT_EQ(Orders("XYZ").size(), 1u);
    EXPECT_EQ(m_run.CountLog("CheckTrailingStop(): Send Order"), 1u);
}

TEST_F(TrailingStopsDesktopTest, TheListIsSavedToAFileAndReplacedFromOneAndTheColoursDialogOpens)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    DesktopWindow stops;
    ASSERT_NO_FATAL_FAILURE(OpenTrailingStops(stops));
    ASSERT_NO_FATAL_FAILURE(AddStop(stops, "xyz", "XYZ", "0.5"));
    ASSERT_NO_FATAL_FAILURE(AddStop(stops, "abc", "ABC", "0.25"));

    // "Sa&ve Trailings List...": the platform's chooser takes a typed path; one line per row.
    const std::string saved = m_run.Folder() + "/stops.trl";
    ASSERT_TRUE(ContextMenu(stops, "v")) << "no context menu";
    ASSERT_TRUE(ChooseFile("Save As", saved)) << "the save chooser did not take the path";
    ASSERT_TRUE(CDesktopRun::WaitUntil([&] { return !ReadBytes(saved).empty(); }, 10000)) << "the list was not saved";
    const std::string text = ReadBytes(saved);
    // In the order the rows were added.
    EXPECT_EQ(text.find("XYZ,0.50,"), 0u) << text;
    EXPECT_NE(text.find("\nABC,0.25,"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;

    // "&Load Trailings List...": the rows are replaced; old and new symbols are subscribed again.
    const std::string other = m_run.Folder() + "/other.trl";
    std::ofstream(other, std::ios::binary) << "MSFT,0.75,0,1,1\r\nSYMB,0.30,1,0\r\n";
    const size_t xyz = Subscriptions("XYZ");
    ASSERT_TRUE(ContextMenu(stops, "l")) << "no context menu";
    ASSERT_TRUE(ChooseFile("Open", other)) << "the open chooser did not take the path";
    EXPECT_TRUE(CDesktopRun::WaitUntil(
        [&] { return Subscriptions("MSFT") > 0 && Subscriptions("XYZ") > xyz && Subscriptions("SYMB") > 0; }))
        << "the new, the old and the skipped line's symbols were not subscribed";
    // The trader is told that the four-field line was left out; Enter closes the box.
    DesktopWindow told;
    ASSERT_TRUE(m_run.WaitWindow("Load List File", told)) << "the left-out line was not said on screen";
    m_run.WaitFocus(told);
    m_run.Keys("Return");
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Windows("Load List File").empty(); }));
    // Saved again, the list holds the loaded row only.
    std::remove(saved.c_str());
    ASSERT_TRUE(ContextMenu(stops, "v")) << "no context menu";
    ASSERT_TRUE(ChooseFile("Save As", saved)) << "the save chooser did not take the path";
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return !ReadBytes(saved).empty(); }, 10000));
    EXPECT_EQ(ReadBytes(saved), "MSFT,0.75,0,1,1\r\n");

    // "Se&ttings" > "Change &Colors...": the window's colour dialog; its OK (dialog units 28,150 to
    // 78,164 of 169 by 170) closes it.
    ASSERT_TRUE(ContextMenu(stops, "t c"));
    DesktopWindow colours;
    ASSERT_TRUE(m_run.WaitWindow("Trailing Stops Colors", colours)) << "no colour dialog";
    ASSERT_TRUE(m_run.Geometry(colours));
    m_run.ClickIn(colours, colours.width * 53 / 169, colours.height * 157 / 170);
    EXPECT_TRUE(CDesktopRun::WaitUntil([&] { return m_run.Windows("Trailing Stops Colors").empty(); }, 10000));
    EXPECT_TRUE(m_run.ProgramRunning());
}

}  // namespace
