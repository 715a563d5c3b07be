// The time and sales window against the loopback chart and data connections: history through the
// chart data cache, live rows merged on top, a flood of live records, the hide dialog's refill, typing,
// Enter and the request timers answered by the server.

#include <zlib.h>

#include <thread>

#include "platform/core/CClock.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/ChartRecords.h"
#include "session/SessionTime.h"
#include "tests/session/LoopbackSession.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tools/CLoopbackChartDesk.h"
#include "tests/windows/quotes/TimeSalesRecords.h"
#include "windows/level2/CMMSelectDlg.h"
#include "windows/quotes/CTimeSalesClrSetting.h"
#include "windows/quotes/CTimeSalesDlg.h"

void RegisterWindows_quotes();

using sessiontest::WaitFor;

namespace {

using namespace timesalestest;


class TimeSalesEndToEnd : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        // The session tests' stand-in of window 319 brought a bare template: ours again.
        for (const char* name : {"319-time-sales.dlg", "379-hide-mm.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(name));
        RegisterWindows_quotes();
        m_desk.Install(m_server);
        m_now = static_cast<int32_t>(CClock::NowMs() / 1000);
    }
    void TearDown() override
    {
        m_client.reset();
        sessiontest::LoopbackSession::TearDown();
    }

    CTimeSalesDlg* Open(const std::string& symbol)
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_TIME_SALES;
        SetField(record.symbol, symbol);
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CTimeSalesDlg*>(m_client->FindLastDialog(WT_TIME_SALES));
    }
    std::vector<CMsgChartRequest> Requests() const
    {
        return Sent<CMsgChartRequest>(CONNECTION_CHART, M_TIME_SALES_HISTORY);
    }
    void LoadHistory(const std::string& symbol)
    {
        m_desk.AddHistoryQuote(symbol, Quote(m_now - 60, 10.00f, 500, 10.05f, 300, 0x00));
        m_desk.AddHistoryTrade(symbol, Trade(m_now - 50, 10.05f, 200, "NAS", 0x10));
        m_desk.AddHistoryTrade(symbol, Trade(m_now - 40, 10.02f, 100, "PSE", 0x40));   // regional
    }

    CLoopbackChartDesk m_desk;
    int32_t m_now = 0;
};

TEST_F(TimeSalesEndToEnd, HistoryThenLiveRowsOnTop)
{
    LoadHistory("MSFT");
    ASSERT_TRUE(ConnectAndLogIn());
    ASSERT_TRUE(WaitFor([&] { return m_client->IsChartLoggedIn(); }));
    CTimeSalesDlg* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetWindowText(), "TOS - MSFT");

    // Timer 2 sends the request; the reply (regional on: every exchange) and the end notice follow.
    ASSERT_TRUE(WaitFor([&] { return w->ShownRows().size() == 3 && !w->IsOutstanding(); }));
    EXPECT_EQ(w->GetStatusText(), "OK");
    EXPECT_EQ(w->GetStatusColor(), 0x0000FF00u);
    std::vector<CMsgChartRequest> sent = Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Symbol(), "MSFT");
    EXPECT_LE(sent[0].word188, -2);
    EXPECT_TRUE(w->IsLive());

    // Live: a quote with a participant letter, then a trade at the ask on a primary feed.
    m_desk.SendQuote("MSFT", 10.01f, 400, 10.06f, 900, 'T', 1);
    m_desk.SendTrade("MSFT", 10.06f, 300, m_now, 1, "NAS");
    m_desk.SendTrade("MSFT", 10.07f, 300, m_now, FEED_ARCA, "NAS");   // not a primary feed: dropped
    m_desk.SendTrade("MSFT", 10.09f, 100, m_now, 1, "PSE");
    ASSERT_TRUE(WaitFor([&] { return w->ShownRows().size() == 6; }));
    EXPECT_FLOAT_EQ(w->ShownRows()[0].price, 10.09f);
    EXPECT_EQ(static_cast<uint8_t>(w->ShownRows()[0].mark), 0x30);
    const CLabelItem& top = w->ShownRows()[1];
    EXPECT_EQ(top.kind, 1);
    EXPECT_FLOAT_EQ(top.price, 10.06f);
    EXPECT_EQ(static_cast<uint8_t>(top.mark), 0x10);
    const CLabelItem& quote = w->ShownRows()[2];
    EXPECT_EQ(quote.kind, 4);
    EXPECT_EQ(quote.Exchange(), "NAS");
    EXPECT_EQ(quote.size, 4);
    EXPECT_EQ(quote.askSize, 9);
    // History below, in the order the server sent it.
    EXPECT_EQ(w->ShownRows()[3].kind, 4);
    EXPECT_EQ(w->ShownRows()[5].Exchange(), "PSE");

    // A link for the symbol already in the box asks nothing again.
    w->LinkSymbol("msft");
    EXPECT_FALSE(w->HasPendingRequest());
    w->DestroyWindow();
}

TEST_F(TimeSalesEndToEnd, AFloodWaitsInABoundedInboxAndWhatItDropsIsCountedAndLogged)
{
    LoadHistory("MSFT");
    ASSERT_TRUE(ConnectAndLogIn());
    ASSERT_TRUE(WaitFor([&] { return m_client->IsChartLoggedIn(); }));
    CTimeSalesDlg* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->ShownRows().size() == 3 && w->IsLive(); }));

    // The interface thread is busy while the network thread hands over three inboxes' worth of prints:
    // one message waits for it, and only the newest inbox of records reaches the list.
    const size_t flood = 3 * CTimeSalesDlg::kLiveInboxLimit;
    std::thread network([&] {
        CMsgTrade trade;
        trade.SetSymbol("MSFT");
        trade.size = sizeof trade;
        trade.type = M_TRADE;
        trade.market = 1;
        trade.shares = 100;
        SetField(trade.marketCenter, "NAS");
        for (size_t i = 0; i < flood; ++i) {
            trade.price = 10.0f + static_cast<float>(i % 1000) / 100.0f;
            w->OnMessage(&trade);
        }
    });
    network.join();
    EXPECT_LT(PumpMessages(), 50);
    EXPECT_EQ(w->DroppedLiveCount(), flood - CTimeSalesDlg::kLiveInboxLimit);
    ASSERT_TRUE(WaitFor([&] { return w->ShownRows().size() == 3 + CTimeSalesDlg::kLiveInboxLimit; }));
    EXPECT_FLOAT_EQ(w->ShownRows()[0].price, 10.0f + static_cast<float>((flood - 1) % 1000) / 100.0f) << "newest on top";
    EXPECT_TRUE(WaitFor([&] {
        return m_folder.LogHas("Time and sales MSFT: " + std::to_string(flood - CTimeSalesDlg::kLiveInboxLimit) +
                               " live records dropped, the window fell behind");
    }));
    w->DestroyWindow();
}

TEST_F(TimeSalesEndToEnd, HideExchangesOkRefillsWithoutTheHiddenCentres)
{
    LoadHistory("MSFT");
    ASSERT_TRUE(ConnectAndLogIn());
    ASSERT_TRUE(WaitFor([&] { return m_client->IsChartLoggedIn(); }));
    CTimeSalesDlg* w = Open("MSFT");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return w->ShownRows().size() == 3 && !w->IsOutstanding(); }));
    m_client->GetSettings()->layout.hiddenMMs = {"NITE"};

    // "Hide Exchanges...": one dialog per window, editing the time and sales list.
    ASSERT_TRUE(w->OnCommand(33397, 0));
    CMMSelectDlg* d = w->GetHideDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetKind(), CMMSelectDlg::kHide);
    EXPECT_TRUE(d->GetEntries().empty());
    ASSERT_TRUE(w->OnCommand(33397, 0));
    EXPECT_EQ(w->GetHideDialog(), d);
    d->SetDlgItemText(1776, "PSE");
    d->OnAdd();
    d->OnSave();
    EXPECT_EQ(w->GetHideDialog(), nullptr);
    EXPECT_EQ(m_client->GetSettings()->layout.hiddenTosMMs, (STRING_LIST{"PSE"}));
    EXPECT_EQ(m_client->GetSettings()->layout.hiddenMMs, (STRING_LIST{"NITE"}));

    // The prints are filled again without the hidden centre (the day is in the chart cache), and its
    // live prints are dropped.
    auto hasPse = [&] {
        for (const CLabelItem& row : w->ShownRows())
            if (row.Exchange() == "PSE")
                return true;
        return false;
    };
    ASSERT_TRUE(WaitFor([&] { return !w->IsOutstanding() && w->ShownRows().size() == 2; }));
    EXPECT_FALSE(hasPse());
    m_desk.SendTrade("MSFT", 10.09f, 100, m_now, 1, "PSE");
    m_desk.SendTrade("MSFT", 10.06f, 300, m_now, 1, "NAS");
    ASSERT_TRUE(WaitFor([&] { return w->ShownRows().size() >= 3; }));
    EXPECT_FLOAT_EQ(w->ShownRows()[0].price, 10.06f);
    EXPECT_FALSE(hasPse());

    // A window closed with its dialog open takes the dialog with it.
    ASSERT_TRUE(w->OnCommand(33397, 0));
    ASSERT_NE(w->GetHideDialog(), nullptr);
    w->DestroyWindow();
}

TEST_F(TimeSalesEndToEnd, TypingEnterAndTimers)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CTimeSalesDlg* w = Open("");
    ASSERT_NE(w, nullptr);
    const size_t sentBefore = Requests().size();

    // The first character typed after Enter empties the box.
    w->SymbolBox().SetWindowText("IBM");
    MSG typed;
    typed.message = WM_CHAR;
    typed.wParam = 'D';
    ASSERT_TRUE(w->ClearOnType());
    w->PreTranslateMessage(&typed);
    EXPECT_EQ(w->SymbolBox().GetWindowText(), "");
    EXPECT_FALSE(w->ClearOnType());

    // Enter takes the typed symbol; the same symbol entered again while clear-on-type is set asks nothing.
    w->SymbolBox().SetWindowText("DELL");
    w->OnOK();
    EXPECT_TRUE(w->ClearOnType());
    EXPECT_EQ(w->GetWindowSymbol(), "DELL");
    ASSERT_TRUE(w->HasPendingRequest());
    w->SendMessage(WM_TIMER, 2, 0);   // sent: outstanding until the end notice
    EXPECT_FALSE(w->HasPendingRequest());
    EXPECT_TRUE(w->IsOutstanding());
    w->OnOK();
    EXPECT_FALSE(w->HasPendingRequest());

    // While one is outstanding timer 2 waits and timer 3 sends anyway.
    w->OnShowCurrent();
    ASSERT_TRUE(w->HasPendingRequest());
    w->SendMessage(WM_TIMER, 2, 0);
    EXPECT_TRUE(w->HasPendingRequest());
    w->SendMessage(WM_TIMER, 3, 0);
    EXPECT_FALSE(w->HasPendingRequest());
    ASSERT_TRUE(WaitFor([&] { return Requests().size() == sentBefore + 2 && !w->IsOutstanding(); }));
    EXPECT_EQ(w->GetStatusText(), "OK");
    w->DestroyWindow();
}

}  // namespace
