// The ticker, the personal ticker and the indices window against the loopback server: the firm's
// texts, fills of orders through the desk, phantom symbols across a relogin, index symbol data and
// trades, and a click that links charts.

#include "tests/session/DayOrder.h"
#include "tests/session/LoopbackSession.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/session/TickerRows.h"

#include "tools/CLoopbackIndexDesk.h"
#include "tools/CLoopbackNewsDesk.h"
#include "tools/CLoopbackOrderDesk.h"
#include "windows/quotes/CIndicesDlg.h"
#include "windows/quotes/model/IndicesText.h"

namespace {

using sessiontest::WaitFor;

// Drives the quote windows through a logged-in session: desks installed on the loopback server
// send texts, fills and index prices, and the tests read back what the windows show. The fixture
// loads the templates, installs the desks and logs in; each test then opens its windows through
// the client and waits on a condition, because the answers arrive later. The relogin test drops
// the session and logs in again while it keeps its window. The class below takes the place of a
// chart and records each symbol linked to it, so the click test can tell which charts were
// reached.
class CChartLinks : public CBaseDlg {
public:
    CChartLinks(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings) : CBaseDlg(session, settings, 0) {}
    void OnMessage(const CMessage*) override {}
    // Takes no message type, and OnMessage does nothing, so the list of linked symbols grows only
    // through LinkSymbol.
    bool AcceptsMessage(int32_t) override { return false; }
    void LinkSymbol(const std::string& symbol) override { linked.push_back(symbol); }
    std::vector<std::string> linked;
};

class QuotesEndToEnd : public sessiontest::LoopbackSession {
protected:
    // Set for all the tests here, though only the relogin test looks at phantom symbols.
    void EditProfile(PROFILE_SETTINGS& s) override { s.layout.trading.savePhantomPositions = 1; }
    // The entitlements and the three desks have to be in place before ConnectAndLogIn, so that the
    // server can already answer the login and the first requests of the windows.
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        // The session tests' stand-in windows bring templates of their own for these kinds.
        for (const char* file : {"134-ticker.dlg", "1024-indices.dlg", "1026-personal-ticker.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(file));
        RegisterWindows_quotes();
        m_server.SetLoginEntitlements("1048576");   // charts
        m_news.Install(m_server);
        m_orders.Install(m_server);
        m_indices.Install(m_server);
        ASSERT_TRUE(ConnectAndLogIn());
        m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
    }
    // Builds a record, lets the caller's edit change it, and has the client create the window from
    // it. Returns null when creation fails, and also when the newest window of that type is not a
    // T, so callers check the pointer before use.
    template <class T>
    T* Open(uint32_t type, const std::function<void(WINDOW_SETTINGS&)>& edit = nullptr)
    {
        WINDOW_SETTINGS record;
        record.windowId = type;
        if (edit)
            edit(record);
        if (!m_client->CreateDialog(record, TRUE)) {
            ADD_FAILURE() << "window " << type << ": " << m_client->GetLastError();
            return nullptr;
        }
        return dynamic_cast<T*>(m_client->FindLastDialog(type));
    }
    bool Pump(const std::function<bool()>& done)
    {
        return UiThread::PumpUntil(done, 20000);
    }

    CLoopbackNewsDesk m_news;
    CLoopbackOrderDesk m_orders;
    CLoopbackIndexDesk m_indices;
    CScriptedAnswerer m_answers;
};

TEST_F(QuotesEndToEnd, TheTickerShowsTheFirmsTextsAndTheFillsOfOrders)
{
    CTickerDlg* ticker = Open<CTickerDlg>(WT_TICKER);
    ASSERT_NE(ticker, nullptr);
    m_news.SendText("ADMIN: trading halts at noon");
    m_news.SendText("FYI: IBM news pending");
    m_news.SendText("FYI: IBM, MSFT news pending");
    m_news.SendText("margin limits changed");
    // The last text sent is one of the two admin lines, so this wait also covers the FYI texts
    // before it, provided they are handled in the order sent.
    ASSERT_TRUE(Pump([&] { return sessiontest::AdminLines(ticker).size() == 2; }));
    const std::vector<std::string> admin = sessiontest::AdminLines(ticker);
    EXPECT_NE(admin[0].find("ADMIN: trading halts at noon"), std::string::npos) << admin[0];
    // A search from the right that starts at position 0 can match only there, so this tests how
    // the line begins. The marker ">" stands on the newer line, number 2.
    EXPECT_EQ(admin[0].rfind("  1) ", 0), 0u);
    EXPECT_EQ(admin[1].rfind("> 2) ", 0), 0u);
    // The text that names two symbols is in neither list; the log is where it is found.
    EXPECT_EQ(sessiontest::TickerLines(ticker), std::vector<std::string>{"FYI: IBM news pending"});
    EXPECT_TRUE(m_folder.LogHas("FYI: IBM, MSFT news pending"));

    // Answers each order with its own full quantity, 200 shares for the order below.
    m_orders.SetRule([](const CMsgOrder& o) { return CLoopbackOrderDesk::Answer{o.quantity, false}; });
    auto order = sessiontest::DayOrder("MSFT", 1, 200);
    SetField(order->waveId, kNoWaveId);
    m_client->SendOrder(std::move(order));
    ASSERT_TRUE(WaitFor([&] {
        // Matches the start and the tail of the row separately, so the share count between them is
        // not checked.
        for (const std::string& row : ticker->RowTexts())
            if (row.rfind("   OPENING: ", 0) == 0 && row.find(" shares of MSFT at 10.0000 on INET") != std::string::npos)
                return true;
        return false;
    })) << ::testing::PrintToString(ticker->RowTexts());
}

TEST_F(QuotesEndToEnd, PhantomSymbolsComeBackAfterARelogin)
{
    CTickerDlg* ticker = Open<CTickerDlg>(WT_TICKER, [](WINDOW_SETTINGS& s) { s.symbolList = {"MSFT", "IBM"}; });
    ASSERT_NE(ticker, nullptr);
    // Holds as soon as the window is open, without a wait: the phantom share comes from the
    // window's symbol list, not from an order.
    EXPECT_EQ(m_client->GetPhantomShares("MSFT"), 1);
    m_client->Disconnect();
    EXPECT_EQ(m_client->GetPhantomShares("MSFT"), 0);
    EXPECT_EQ(ticker->GetSettings()->symbolList, (STRING_LIST{"MSFT", "IBM"})) << "saved at the disconnect";
    ASSERT_TRUE(ConnectAndLogIn());
    // The phantoms come back at the end of the login work, after the requests the login waits for.
    ASSERT_TRUE(WaitFor([&] { return ticker->GetPhantomSymbols().size() == 2; }));
    EXPECT_EQ(m_client->GetPhantomShares("MSFT"), 1);
    EXPECT_EQ(ticker->GetPhantomSymbols(), (std::vector<std::string>{"MSFT", "IBM"}));
}

TEST_F(QuotesEndToEnd, IndicesShowTheirSymbolDataAndTradesAndLinkCharts)
{
    ASSERT_TRUE(WaitFor([&] { return m_client->IsChartLoggedIn(); }));
    // The closes are set before the window opens, since its first subscriptions are answered from
    // them.
    m_indices.SetPreviousClose("$INDU", 1234.5f);
    m_indices.SetPreviousClose("$SPX", 10.5f);
    CIndicesDlg* w = Open<CIndicesDlg>(WT_INDICES, [](WINDOW_SETTINGS& s) { s.symbolList = {"$INDU", "$SPX"}; });
    ASSERT_NE(w, nullptr);
    // The replies may beat the window's registration; "&Refresh" takes them from the cache then.
    ASSERT_TRUE(WaitFor([&] { return m_client->GetSymbolDataCount() >= 2; }));
    w->OnRefresh();   // subscribes again: the answers come once more
    // Two symbols, subscribed once at opening and once by the refresh, make four answers.
    ASSERT_TRUE(WaitFor([&] { return m_client->GetSymbolDataCount() >= 4; }));
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText(0) == "$INDU: 1,234.50"; })) << w->GetCellText(0);
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText(1) == "$SPX: 10.50"; })) << w->GetCellText(1);
    m_indices.SendTrade("$INDU", 1240.0f);
    m_indices.SendTrade("$SPX", 10.5f);
    // The change is the trade less the previous close: 1240.00 - 1234.50 = 5.50, shown in the rise
    // colour. For $SPX it is 10.50 - 10.50 = 0.00, which takes the unchanged colour.
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText(0) == "$INDU: 1,240.00   5.50"; })) << w->GetCellText(0);
    EXPECT_EQ(w->GetCellBack(0), kIndexRise);
    ASSERT_TRUE(WaitFor([&] { return w->GetCellText(1) == "$SPX: 10.50   0.00"; })) << w->GetCellText(1);
    EXPECT_EQ(w->GetCellBack(1), kIndexUnchanged);

    // A click sends the cell's symbol to the charts of the window's group and of group 11 only.
    DialogTemplate chart;
    chart.id = WT_CHART;
    chart.caption = "Chart";
    chart.rect = RECT{0, 0, 100, 50};
    RegisterDialogTemplate(chart);
    // From here until the maker is taken out at the end of the test, chart windows are made as the
    // recording class.
    sessiontest::RegisterStandInWindow(WT_CHART, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int) -> CBaseDlg* {
        return new CChartLinks(facets, settings);
    });
    auto* same = Open<CChartLinks>(WT_CHART, [](WINDOW_SETTINGS& s) { s.linkId = 3; });
    auto* all = Open<CChartLinks>(WT_CHART, [](WINDOW_SETTINGS& s) { s.linkId = 11; });
    auto* other = Open<CChartLinks>(WT_CHART, [](WINDOW_SETTINGS& s) { s.linkId = 4; });
    ASSERT_TRUE(same && all && other);
    // Cell 1 holds $SPX, the second symbol of the list; the clicks go to its centre.
    const RECT cell = w->GetCellRect(1);
    const POINT inside{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    w->OnLButtonDown(0, inside);
    EXPECT_TRUE(same->linked.empty()) << "link group 0: the window's symbol only";
    w->OnLinkCommand(33233);
    w->OnLButtonDown(0, inside);
    EXPECT_EQ(same->linked, std::vector<std::string>{"$SPX"});
    EXPECT_EQ(all->linked, std::vector<std::string>{"$SPX"});
    EXPECT_TRUE(other->linked.empty());
    w->OnLButtonDown(0, POINT{cell.left + 1, cell.bottom + 50});   // below every cell
    // Still the one entry from the click before; a hit on a cell would have added a second.
    EXPECT_EQ(same->linked.size(), 1u);
    RegisterWindowMaker(WT_CHART, nullptr);
}

}  // namespace
