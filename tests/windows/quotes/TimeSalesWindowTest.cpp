// The time and sales window against the loopback chart and data connections: history through the
// chart data cache, live rows merged on top, the status box, requests, cells and colours, the TOS
// Settings dialog and the saved settings.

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
#include "windows/level2/CMMSelectDlg.h"
#include "windows/quotes/CTimeSalesClrSetting.h"
#include "windows/quotes/CTimeSalesDlg.h"

void RegisterWindows_quotes();

using sessiontest::WaitFor;

namespace {

TOS_TRADE_RECORD Trade(int32_t time, float price, int32_t size, const char* exchange, uint8_t mark)
{
    TOS_TRADE_RECORD r{};
    r.time = time;
    r.type = 'T';
    r.price = price;
    r.size = size;
    std::memcpy(r.exchange, exchange, std::min<size_t>(4, std::strlen(exchange)));
    r.mark = mark;
    return r;
}

TOS_QUOTE_RECORD Quote(int32_t time, float bid, uint32_t bidSize, float ask, uint32_t askSize, uint8_t mark)
{
    TOS_QUOTE_RECORD r{};
    r.time = time;
    r.type = 'Q';
    r.bidPrice = bid;
    r.bidSize = bidSize;
    r.askPrice = ask;
    r.askSize = askSize;
    std::memcpy(r.exchange, "NAS", 3);
    r.mark = mark;
    return r;
}

class TimeSalesSession : public sessiontest::LoopbackSession {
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

TEST_F(TimeSalesSession, HistoryThenLiveRowsOnTop)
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

TEST_F(TimeSalesSession, AFloodWaitsInABoundedInboxAndWhatItDropsIsCountedAndLogged)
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

TEST_F(TimeSalesSession, HideExchangesOkRefillsWithoutTheHiddenCentres)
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

// A reply as the chart connection delivers it: head, then the rows as one zlib block.
std::vector<char> Reply(const std::string& symbol, int32_t count, int32_t status, const std::string& text,
                        const std::vector<char>& body)
{
    CMsgChartReply head;
    head.SetSymbol(symbol);
    head.type = M_TIME_SALES_HISTORY;
    head.count = count;
    head.word212 = status;
    SetField(head.statusText, text);
    head.size = static_cast<int32_t>(sizeof head + body.size());
    std::vector<char> frame(reinterpret_cast<const char*>(&head), reinterpret_cast<const char*>(&head) + sizeof head);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

std::vector<char> Packed(int trades)
{
    std::vector<char> rows;
    for (int i = 0; i < trades; ++i) {
        const TOS_TRADE_RECORD r = Trade(1000 + i, 10.0f, 100, "NYS", 0);
        rows.insert(rows.end(), reinterpret_cast<const char*>(&r), reinterpret_cast<const char*>(&r) + sizeof r);
    }
    uLongf size = compressBound(rows.size());
    std::vector<char> out(size);
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    out.resize(size);
    return out;
}

TEST_F(TimeSalesSession, RepliesThatFailShowErr)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CTimeSalesDlg* w = Open("");
    ASSERT_NE(w, nullptr);
    w->LinkSymbol("IBM");
    std::vector<char> damaged = Packed(3);
    damaged[damaged.size() / 2] ^= 0x5A;
    damaged.resize(damaged.size() - 4);
    struct Case {
        const char* what;
        std::vector<char> reply;
        const char* status;
        size_t rows;
    } cases[] = {
        {"good", Reply("IBM", 3, 0, "", Packed(3)), "Receiving..", 3},
        {"status 3 still loads its rows", Reply("IBM", 2, 3, "", Packed(2)), "ERR", 2},
        {"error text loads nothing", Reply("IBM", 2, 0, "No data", Packed(2)), "ERR", 0},
        {"rows cut short: the whole ones only", Reply("IBM", 5, 0, "", Packed(2)), "ERR", 2},
        {"damaged block", Reply("IBM", 3, 0, "", damaged), "ERR", 3},
    };
    for (Case& c : cases) {
        const size_t before = w->ShownRows().size();
        EXPECT_EQ(w->SendMessage(WM_TOS_HISTORY, 0, reinterpret_cast<LPARAM>(&c.reply)), 1) << c.what;
        EXPECT_EQ(w->GetStatusText(), c.status) << c.what;
        if (std::string(c.what) == "damaged block")
            EXPECT_LE(w->ShownRows().size() - before, c.rows) << c.what;
        else
            EXPECT_EQ(w->ShownRows().size() - before, c.rows) << c.what;
    }
    w->DestroyWindow();
}

TEST_F(TimeSalesSession, DrawnRowsTakeTheirClassColours)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CTimeSalesDlg* w = Open("");
    ASSERT_NE(w, nullptr);
    w->MoveWindow(0, 0, 600, 300);
    w->ShowWindow(SW_SHOW);
    WaitFor([] { return false; }, 100);
    CBitmap shot;
    ASSERT_TRUE(shot.CaptureWindow(&w->List()));
    RECT client{};
    w->List().GetClientRect(&client);
    // No rows: the button face.
    EXPECT_EQ(shot.GetPixel(client.right / 2, client.bottom - 10), GetSysColor(COLOR_BTNFACE));

    // One trade below the bid, one of an unknown class: colours by class, blank cells in the row's background.
    w->List().ApplyColorString("1,2,3,4,5,6,7,8,9,10,11,12,16777215,255,");   // below bid: white on red
    w->LinkSymbol("IBM");
    std::vector<char> rows;
    for (uint8_t mark : {uint8_t(0x20), uint8_t(0x80)}) {
        const TOS_TRADE_RECORD r = Trade(1000, 10.0f, 100, "NYS", mark);
        rows.insert(rows.end(), reinterpret_cast<const char*>(&r), reinterpret_cast<const char*>(&r) + sizeof r);
    }
    uLongf size = compressBound(rows.size());
    std::vector<char> packed(size);
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    packed.resize(size);
    std::vector<char> reply = Reply("IBM", 2, 0, "", packed);
    w->SendMessage(WM_TOS_HISTORY, 0, reinterpret_cast<LPARAM>(&reply));
    w->List().Invalidate();
    WaitFor([] { return false; }, 200);
    ASSERT_TRUE(shot.CaptureWindow(&w->List()));
    RECT bid0{}, bid1{};
    ASSERT_TRUE(w->List().GetSubItemRect(0, 5, LVIR_BOUNDS, &bid0));   // "Bid": blank on a trade row
    ASSERT_TRUE(w->List().GetSubItemRect(1, 5, LVIR_BOUNDS, &bid1));
    const int x = (bid0.left + bid0.right) / 2;
    EXPECT_EQ(shot.GetPixel(x, (bid0.top + bid0.bottom) / 2), 0x000000FFu);
    EXPECT_EQ(shot.GetPixel(x, (bid1.top + bid1.bottom) / 2), 0x00FFFFFFu);
    w->DestroyWindow();
}

TEST_F(TimeSalesSession, InvalidStartTimeSendsNothing)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CTimeSalesDlg* w = Open("");
    ASSERT_NE(w, nullptr);
    w->SymbolBox().SetWindowText("MSFT");
    w->TimeBox().SetWindowText("25:00");
    w->OnGo();
    EXPECT_EQ(w->GetStatusText(), "ERR");
    EXPECT_EQ(w->GetStatusColor(), 0x000000FFu);
    EXPECT_FALSE(w->HasPendingRequest());

    // Go for today without a time, then ShowCurrent: two pending requests in turn, numbers counting down.
    w->TimeBox().SetWindowText("");
    w->OnGo();
    ASSERT_TRUE(w->HasPendingRequest());
    ASSERT_TRUE(WaitFor([&] { return Requests().size() == 1; }));
    w->OnShowCurrent();
    ASSERT_TRUE(WaitFor([&] { return Requests().size() == 2; }, 8000));
    const std::vector<CMsgChartRequest> sent = Requests();
    EXPECT_EQ(sent[1].word188, sent[0].word188 - 1);
    EXPECT_EQ(sent[1].Symbol(), "MSFT");
    w->DestroyWindow();
}

TEST_F(TimeSalesSession, TypingEnterAndTimers)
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

TEST_F(TimeSalesSession, ColoursDialogAndSavedSettings)
{
    ASSERT_TRUE(ConnectAndLogIn());
    CTimeSalesDlg* w = Open("");
    ASSERT_NE(w, nullptr);
    const std::string defaults = w->GetColorString();

    CScriptedAnswerer answers;
    w->OnChangeColors();
    CTimeSalesClrSetting* dlg = w->ColorDialog();
    ASSERT_NE(dlg, nullptr);
    // "Trade Inside" text colour picked: both of its buttons take it; a cancelled pick changes nothing.
    answers.Push(ModalAnswer{IDOK, 0x00123456, {}, {}});
    dlg->OnColorButton(1662);
    EXPECT_EQ(dlg->BackButton(0).m_crText, 0x00123456u);
    const COLORREF face = dlg->BackButton(1).m_crFace;
    answers.PushResult(IDCANCEL);
    dlg->OnColorButton(1653);
    EXPECT_EQ(dlg->BackButton(1).m_crFace, face);
    dlg->OnOK();
    EXPECT_EQ(w->ColorDialog(), nullptr);
    COLORREF fore = 0, back = 0;
    w->List().GetRowColors(0x40, fore, back);
    EXPECT_EQ(fore, 0x00123456u);

    // Default then Cancel keeps the defaults.
    w->OnChangeColors();
    w->ColorDialog()->OnDefault();
    w->ColorDialog()->OnCancel();
    EXPECT_EQ(w->GetColorString(), defaults);

    w->DestroyWindow();
    const std::string saved = m_client->GetSettings()->layout.timeSalesColor;
    EXPECT_EQ(saved, defaults + "-8,0,Date,50,1,Time,60,2,Exg,40,3,Price,50,4,Size,40,5,Bid,50,6,Ask,60,7,Sizes,50,-");
}

TEST(TimeSalesList, CellTexts)
{
    xCListCtrl list;
    CLabelItem trade;
    trade.kind = 1;
    trade.price = 10.5f;
    trade.size = 300;
    trade.SetExchange("NYS");
    list.PrepareRow(trade);
    EXPECT_EQ(list.CellText("Price"), "10.50");
    EXPECT_EQ(list.CellText("Size"), "300");
    EXPECT_EQ(list.CellText("Exg"), "NYS");
    EXPECT_EQ(list.CellText("Bid"), "");
    EXPECT_EQ(list.CellText("Sizes"), "");

    CLabelItem bidOnly;
    bidOnly.kind = 3;
    bidOnly.price = 9.99f;
    bidOnly.size = 5;
    list.PrepareRow(bidOnly);
    EXPECT_EQ(list.CellText("Bid"), "9.99");
    EXPECT_EQ(list.CellText("Ask"), "0.00");
    EXPECT_EQ(list.CellText("Sizes"), "5x0");
    EXPECT_EQ(list.CellText("Price"), "");
}

}  // namespace
