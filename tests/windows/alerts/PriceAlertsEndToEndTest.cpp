// The Price Alerts window against the loopback server: the stop-limit box's alert with its order, a bid
// row with a panel order, a dropped connection and relogin, the market close, and the session's own
// alert popping up at its stored place. Trades and quotes come from the server at chosen prices and
// exchanges; a marker row with an armed order of its own tells when everything before it was handled.

#include "PriceAlertsFixture.h"

#include "tests/session/LoopbackSession.h"
#include "tests/session/SavedOnClose.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiThread.h"
#include "session/CMainDlg.h"
#include "session/CPriceAlertsPopup.h"
#include "tools/CLoopbackOrderDesk.h"

namespace alertstest {
namespace {

using sessiontest::WaitFor;

class PriceAlertsEndToEnd : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        // The session's test windows include a stand-in for 1030: the real template comes back.
        std::ifstream file(ResourcePath("dialogs/1030-price-alerts.dlg"));
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(RegisterDialogTemplates(text.str()));
        RegisterWindows_alerts();
        m_desk.Install(m_server);
    }
    void TearDown() override
    {
        if (HasFailure())
            for (const std::string& line : m_folder.LogLines())
                if (line.find("Price Alert") != std::string::npos || line.find("Order") != std::string::npos ||
                    line.find("ccount") != std::string::npos ||
                    line.find("IBM") != std::string::npos)
                    std::cerr << "log: " << line.substr(0, 300) << "\n";
        sessiontest::LoopbackSession::TearDown();
    }
    void EditProfile(PROFILE_SETTINGS& s) override
    {
        s.layout.trading.cancelAlertOrdersOnClose = 1;
        s.layout.trading.defaultAccount = "ACC1";
        s.layout.market.lastPrintPrimaryOnly = 1;
    }
    bool LogIn()
    {
        if (!ConnectAndLogIn())
            return false;
        m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
        return true;
    }
    CPriceAlertsDlg* Open()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_PRICE_ALERTS;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        // The window subscribes its rows' symbols from a message it posts itself at start: let it run
        // now, or it runs during a later wait over the rows added by then and subscribes them again.
        UiThread::Pump();
        return dynamic_cast<CPriceAlertsDlg*>(m_client->FindLastDialog(WT_PRICE_ALERTS));
    }
    std::vector<CMsgOrder> Orders(const std::string& symbol) const
    {
        std::vector<CMsgOrder> out;
        for (const CMsgOrder& o : Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER))
            if (o.Symbol() == symbol)
                out.push_back(o);
        return out;
    }
    size_t Subscriptions(const std::string& symbol) const
    {
        size_t n = 0;
        for (const CMessage& m : Sent<CMessage>(CONNECTION_DATA, M_SUBSCRIBE))
            if (m.Symbol() == symbol)
                ++n;
        return n;
    }
    // A marker row with an armed order; its trade fires it and its order reaching the server means
    // every trade and quote sent before it was handled and every order sent before it has arrived.
    void Marker(CPriceAlertsDlg* w, const std::string& symbol)
    {
        const CMsgOrder order = LimitBuy(symbol, 100, 1.0f);
        const size_t before = Subscriptions(symbol);
        w->AddAlert(symbol, 5.0f, 0, kAlertLast, "", true, &order, false);
        ASSERT_TRUE(WaitFor([&] { return Subscriptions(symbol) > before; }));
        m_server.SendTrade(symbol, 4.0f, 100, 0, 0, "NAS");
        ASSERT_TRUE(WaitFor([&] { return Orders(symbol).size() == 1; }));
    }

    CLoopbackOrderDesk m_desk;
    CScriptedAnswerer m_answers;
};

TEST_F(PriceAlertsEndToEnd, TheStopLimitBoxAlertSendsItsOrderOnceAcrossAReloginAndKeepsIt)
{
    ASSERT_TRUE(LogIn());
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    // The stop-limit box's "Add Order to 'Price Alerts'": the alert with its order, trigger Last.
    CMsgOrder box = LimitBuy("IBM", 300, 20.05f);
    box.market = 32;
    box.orderType = 3;
    box.price = 0;
    box.stopPrice = 20.0f;
    const size_t before = Subscriptions("IBM");
    m_client->AddPriceAlert("IBM", 0, 20.0f, 0, std::string(), box);
    ASSERT_EQ(w->GetUsedRows(), 2);
    PRICE_ALERT_ITEM row;
    ASSERT_TRUE(w->GetRowItem(1, row));
    EXPECT_TRUE(row.bOrderAttached);
    EXPECT_TRUE(row.bCoverOrder);
    EXPECT_EQ(row.nCoverShares, 300);
    EXPECT_EQ(m_client->GetArmedAlertOrders(), 1);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions("IBM") > before; }));

    // Up through the level, back down, up again.
    m_server.SendTrade("IBM", 20.0f, 100, 0, 0, "NYS");
    m_server.SendTrade("IBM", 19.5f, 100, 0, 0, "NYS");
    m_server.SendTrade("IBM", 20.5f, 100, 0, 0, "NYS");
    ASSERT_TRUE(WaitFor([&] { return Orders("IBM").size() == 1; }));
    const CMsgOrder sent = Orders("IBM")[0];
    EXPECT_EQ(sent.side, 1);
    EXPECT_EQ(sent.quantity, 300);
    EXPECT_EQ(sent.orderType, 3);
    EXPECT_FLOAT_EQ(sent.stopPrice, 20.0f);
    EXPECT_EQ(sent.market, 32);
    Marker(w, "ZZZZ");
    EXPECT_EQ(Orders("IBM").size(), 1u);
    ASSERT_TRUE(w->GetRowItem(1, row));
    EXPECT_TRUE(row.bOrderSent);
    EXPECT_EQ(row.order.quantity, 300) << "a cover order stays in its row";
    EXPECT_EQ(w->Grid().GetItemBkColour(1, 0), w->GetAlertColors().coverSentBack);
    EXPECT_EQ(w->GetFiredCount(false), 1);

    // The connection drops; after the relogin every latch is clear, and crossing again sends nothing.
    const size_t subscribed = Subscriptions("IBM");
    m_server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions("IBM") > subscribed && w->GetFiredCount(false) == 0; }));
    m_server.SendTrade("IBM", 19.0f, 100, 0, 0, "NYS");
    m_server.SendTrade("IBM", 21.0f, 100, 0, 0, "NYS");
    ASSERT_TRUE(WaitFor([&] { return w->GetFiredCount(false) == 1; }));
    Marker(w, "YYYY");
    EXPECT_EQ(Orders("IBM").size(), 1u);

    // The session's list keeps the sent flag: the next opening gives a plain row without an order.
    sessiontest::CloseAndSave(*m_client, w);
    CPriceAlertsDlg* again = Open();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->GetRowItem(1, row));
    EXPECT_EQ(row.strSymbol, "IBM");
    EXPECT_FALSE(row.bOrderAttached);
}

TEST_F(PriceAlertsEndToEnd, ABidRowWithAPanelOrderSendsOnceAndShowsOrderSent)
{
    ASSERT_TRUE(LogIn());
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const size_t before = Subscriptions("MSFT");
    w->AddAlert("MSFT", 30.0f, 0, kAlertBid, "", true, nullptr, false);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions("MSFT") > before; }));
    w->SelectRows({1}, 1);
    w->SetDlgItemText(CPriceAlertsDlg::kSymbolEdit, "MSFT");
    SelectComboData(w, CPriceAlertsDlg::kDestination, 8);
    w->OnDestinationChanged();
    SelectComboData(w, CPriceAlertsDlg::kType, 2);
    w->OnOrderTypeChanged(true);
    SelectComboData(w, CPriceAlertsDlg::kDuration, 99999);
    SelectComboData(w, CPriceAlertsDlg::kSide, 1);
    w->SetDlgItemText(CPriceAlertsDlg::kLimit, "29.90");
    w->SetDlgItemText(CPriceAlertsDlg::kSize, "200");
    w->SetDlgItemText(CPriceAlertsDlg::kReserve, "0");
    w->OnAttachOrder();
    ASSERT_EQ(w->GetAttachedOrders(), 1);

    m_server.SendQuote("MSFT", 0.0f, 0, 30.5f, 100, 'Q', 0);   // no bid: nothing fires
    m_server.SendQuote("MSFT", 30.0f, 100, 30.01f, 100, 'Q', 0);
    m_server.SendQuote("MSFT", 30.10f, 100, 30.11f, 100, 'Q', 0);
    m_server.SendQuote("MSFT", 29.95f, 100, 29.96f, 100, 'Q', 0);
    ASSERT_TRUE(WaitFor([&] { return Orders("MSFT").size() == 1; }));
    Marker(w, "ZZZZ");
    const std::vector<CMsgOrder> sent = Orders("MSFT");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].quantity, 200);
    EXPECT_NEAR(sent[0].price, 29.90f, 0.0001f);
    EXPECT_EQ(sent[0].market, 8);
    PRICE_ALERT_ITEM row;
    ASSERT_TRUE(w->GetRowItem(1, row));
    EXPECT_TRUE(row.bOrderSent);
    EXPECT_EQ(row.order.quantity, 0) << "a panel order is blanked once sent";
    EXPECT_EQ(w->Grid().GetItemBkColour(1, 0), w->GetAlertColors().sentBack);
    EXPECT_TRUE(WaitFor([&] { return w->GetOrderCaption() == "Order Details: Price Alert"; }));
}

TEST_F(PriceAlertsEndToEnd, AtTheCloseArmedOrdersGoAndNothingIsSentLater)
{
    ASSERT_TRUE(LogIn());
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    const CMsgOrder order = LimitBuy("IBM", 100, 10.0f);
    const size_t before = Subscriptions("IBM");
    w->AddAlert("IBM", 10.0f, 0, kAlertLast, "", true, &order, false);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions("IBM") > before; }));
    EXPECT_EQ(m_client->GetArmedAlertOrders(), 1);
    m_client->SetLocalClock([] { return sessiontest::LocalTimeToday(16, 0, 5); });
    m_client->OnTimerWork();
    EXPECT_EQ(m_client->GetArmedAlertOrders(), 0);
    EXPECT_EQ(w->GetAttachedOrders(), 0);
    ASSERT_TRUE(WaitFor([&] {
        return !LogLinesStartingWith("***** Client -> Cancel Price Alerts Orders on Market Close *****").empty();
    }));
    m_server.SendTrade("IBM", 9.0f, 100, 0, 0, "NYS");
    ASSERT_TRUE(WaitFor([&] { return w->GetFiredCount(true) == 1; }));
    Marker(w, "ZZZZ");
    EXPECT_TRUE(Orders("IBM").empty());
}

TEST_F(PriceAlertsEndToEnd, AListSavedDeletedAndLoadedSubscribesEachSymbolOnceAndFires)
{
    ASSERT_TRUE(LogIn());
    CPriceAlertsDlg* w = Open();
    ASSERT_NE(w, nullptr);
    for (const char* symbol : {"IBM", "MSFT"}) {
        const size_t before = Subscriptions(symbol);
        w->AddAlert(symbol, 10.0f, 0, kAlertLast, "first", true, nullptr, false);
        ASSERT_TRUE(WaitFor([&] { return Subscriptions(symbol) > before; }));
    }
    w->AddAlert("IBM", 0, 30.0f, kAlertLast, "second", false, nullptr, false);

    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("cp-ale-e2e-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "three.ale").string();
    ModalAnswer chosen;
    chosen.result = IDOK;
    chosen.path = path;
    m_answers.Push(chosen);
    w->SendMessage(WM_COMMAND, 33217, 0);
    ASSERT_TRUE(fs::exists(path));

    // Deleted by hand, then loaded back.
    w->SelectRows({1, 2, 3}, 3);
    w->OnDelete();
    ASSERT_EQ(w->GetUsedRows(), 1);
    ASSERT_TRUE(m_client->CopyPriceAlertList().empty());
    const size_t ibm = Subscriptions("IBM");
    const size_t msft = Subscriptions("MSFT");
    m_answers.Push(chosen);
    w->SendMessage(WM_COMMAND, 33218, 0);
    fs::remove_all(dir);
    ASSERT_EQ(w->GetUsedRows(), 4);
    EXPECT_EQ(m_client->CopyPriceAlertList().size(), 3u);
    ASSERT_TRUE(WaitFor([&] { return Subscriptions("IBM") > ibm && Subscriptions("MSFT") > msft; }));

    // A crossing trade fires the reloaded IBM row; the marker shows everything before it was handled.
    m_server.SendTrade("IBM", 9.5f, 100, 0, 0, "NYS");
    Marker(w, "ZZZZ");
    const std::vector<std::string> expected = {"IBM first fired", "MSFT first", "IBM second"};
    for (int row = 1; row <= 3; ++row) {
        PRICE_ALERT_ITEM item;
        ASSERT_TRUE(w->GetRowItem(row, item));
        EXPECT_EQ(item.strSymbol + " " + item.strComment + (item.bBelowTriggered || item.bAboveTriggered ? " fired" : ""),
                  expected[static_cast<size_t>(row - 1)]);
    }
    EXPECT_EQ(Subscriptions("IBM"), ibm + 1) << "IBM is in two rows and subscribed once";
    EXPECT_EQ(Subscriptions("MSFT"), msft + 1);
}

class PriceAlertPopupEndToEnd : public PriceAlertsEndToEnd {
protected:
    void EditProfile(PROFILE_SETTINGS& s) override
    {
        PriceAlertsEndToEnd::EditProfile(s);
        s.layout.priceAlertsPopup = 1;
        s.layout.priceAlertDialogRect = RECT{310, 220, 0, 0};
        s.layout.priceAlertTextColor = 0xFFFFFF;
        s.layout.priceAlertBackColor = 0x0000FF;
        PRICE_ALERT alert;
        alert.symbol = "IBM";
        alert.below = 10.0f;
        alert.comment = "cheap";
        s.layout.priceAlerts.push_back(alert);
    }
    // The program's main window (made after the fixture's own session is gone) logged in, and IBM's
    // print below the alert's level, which pops it up.
    void FireAlertInProgram(CMainDlg& main, Client*& session)
    {
        ASSERT_TRUE(main.Create());
        session = main.GetSession();
        ASSERT_NE(session, nullptr);
        session->Connect("pw");
        ASSERT_TRUE(WaitFor([&] { return session->IsLoggedIn() && Subscriptions("IBM") > 0; }));
        m_server.SendTrade("IBM", 9.9f, 100, 0, 0, "NYS");
        ASSERT_TRUE(WaitFor([&] { return !CPriceAlertsPopup::OpenPopups().empty(); }));
    }
    static WINDOW_SETTINGS MainRecord()
    {
        WINDOW_SETTINGS record;
        record.windowId = kMainWindowId;
        return record;
    }
};

TEST_F(PriceAlertPopupEndToEnd, ASessionAlertPopsUpAtTheStoredPlace)
{
    m_client.reset();
    CMainDlg main(MainRecord());
    Client* session = nullptr;
    ASSERT_NO_FATAL_FAILURE(FireAlertInProgram(main, session));
    CPriceAlertsPopup* popup = CPriceAlertsPopup::OpenPopups().back();
    EXPECT_EQ(popup->GetDlgItemText(CPriceAlertsPopup::kTextId),
              "Alert!\nSymbol IBM last price triggered below 10.0000\n\ncheap");
    RECT r{};
    popup->GetWindowRect(&r);
    EXPECT_EQ(r.left, 310);
    EXPECT_EQ(r.top, 220);
    ASSERT_TRUE(WaitFor([&] { return popup->GetFlashCount() >= 1; }));
    // Closed, it leaves its place for the next one.
    popup->SetWindowPos(nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    popup->SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return CPriceAlertsPopup::OpenPopups().empty(); }));
    EXPECT_EQ(session->GetSettings()->layout.priceAlertDialogRect.left, 400);
    EXPECT_EQ(session->GetSettings()->layout.priceAlertDialogRect.top, 300);
    main.DestroyWindow();
}

TEST_F(PriceAlertPopupEndToEnd, AnAlertPopUpStillOpenClosesWithTheProgram)
{
    m_client.reset();
    CMainDlg main(MainRecord());
    Client* session = nullptr;
    ASSERT_NO_FATAL_FAILURE(FireAlertInProgram(main, session));
    main.DestroyWindow();
    EXPECT_TRUE(CPriceAlertsPopup::OpenPopups().empty()) << "an open alert pop-up outlived the program's window";
}

TEST(PriceAlertsPopupText, WatchedPriceLevelAndComment)
{
    EXPECT_EQ(CPriceAlertsPopup::FormatText("MSFT", 1, true, 25.5f, "note"),
              "Alert!\nSymbol MSFT bid price triggered above 25.5000\n\nnote");
    EXPECT_EQ(CPriceAlertsPopup::FormatText("IBM", 2, false, 10, ""),
              "Alert!\nSymbol IBM ask price triggered below 10.0000\n\n");
    EXPECT_EQ(CPriceAlertsPopup::FormatText("IBM", 9, false, 10, ""),
              "Alert!\nSymbol IBM ask price triggered below 10.0000\n\n");
}

}  // namespace
}  // namespace alertstest
