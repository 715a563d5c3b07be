// The pre-market indications and security status windows against the loopback server: the request
// with the trader id, rows from the answers (full and compact forms) and from unasked records, Refresh
// empties the session's list for every window and asks again, a window opened before the answers
// arrive finds the list empty and asks on its own, a reconnection asks nothing anew, short frames
// change nothing; and both open from the main window's menu.

#include "tests/session/LoopbackSession.h"
#include "tests/session/MainWindowSession.h"
#include "ScannersFixture.h"

#include <cstdlib>
#include <ctime>

#include "platform/core/VirtualKeys.h"
#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/DialogTemplate.h"
#include "session/KeptScannerRecords.h"
#include "windows/orderentry/COrderEntry.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "tools/CLoopbackIndicationDesk.h"
#include "windows/scanners/CIndicationsDlg.h"
#include "windows/scanners/CSecurityStatusDlg.h"

void RegisterWindows_scanners();

namespace indicationshaltsendtoendtest {

using sessiontest::WaitFor;

// 2008-12-31 09:30 and 10:15 in New York.
constexpr int32_t kMorning = 1230733800;
constexpr int32_t kLater = kMorning + 45 * 60;

// The kind's id of the window classes the tests open.
template <class T>
constexpr uint32_t TypeOf()
{
    return std::is_same_v<T, CIndicationsDlg> ? WT_INDICATIONS : WT_SECURITY_STATUS;
}

class IndicationsHaltsEndToEnd : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        setenv("TZ", "EST5EDT", 1);
        tzset();
        sessiontest::LoopbackSession::SetUp();
        RegisterWindows_scanners();
        m_desk.Install(m_server);
        CLoopbackIndicationDesk::INDICATION ibm;
        ibm.symbol = "IBM";
        ibm.market = 2;
        ibm.bid = 101.5f;
        ibm.ask = 102.f;
        ibm.close = 100.f;
        m_desk.Script(ibm);
        CLoopbackIndicationDesk::INDICATION msft = ibm;
        msft.symbol = "MSFT";
        msft.market = 1;
        msft.bid = 24.f;
        msft.ask = 24.25f;
        msft.close = 25.f;
        msft.compact = true;
        m_desk.Script(msft);
        CLoopbackIndicationDesk::STATUS halt;
        halt.symbol = "GE";
        halt.market = 2;
        halt.status = 2;
        halt.reason = 7;
        halt.time = kMorning;
        m_desk.Script(halt);
        CLoopbackIndicationDesk::STATUS resume = halt;
        resume.status = 3;
        resume.reason = 10;
        resume.time = kLater;
        resume.compact = true;
        m_desk.Script(resume);
    }
    void TearDown() override
    {
        sessiontest::LoopbackSession::TearDown();
        unsetenv("TZ");
        tzset();
    }

    template <class T>
    T* Open()
    {
        WINDOW_SETTINGS s;
        s.windowId = TypeOf<T>();
        s.showCloseAndOpen = 1;
        s.showInsideBidAsk = 1;
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE)) << m_client->GetLastError();
        return dynamic_cast<T*>(m_client->FindLastDialog(TypeOf<T>()));
    }
    static std::string At(CGridWindow* w, const std::string& symbol, int id)
    {
        const int row = w->FindKeyRow(symbol);
        return row < 1 ? std::string() : w->GetCellText(row, id);
    }

    CLoopbackIndicationDesk m_desk;
};

TEST_F(IndicationsHaltsEndToEnd, IndicationsFillRefreshAndAskOnlyWhenTheListIsEmpty)
{
    ASSERT_TRUE(ConnectAndLogIn());
    auto* w = Open<CIndicationsDlg>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_desk.IndicationRequests() == 1; }));
    const auto requests = Sent<CMsgIndication>(CONNECTION_DATA, M_INDICATION);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].userId, m_client->GetTraderId());
    EXPECT_EQ(requests[0].bidPrice, 0.f);
    ASSERT_TRUE(WaitFor([&] { return At(w, "IBM", CIndicationsDlg::kBidChange) == "+1.50" &&
                                     At(w, "MSFT", CIndicationsDlg::kAskPercent) == "-3.00"; }));

    // A second window replays the session's list and asks nothing.
    auto* second = Open<CIndicationsDlg>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->FindKeyRow("IBM"), 1);
    EXPECT_EQ(At(second, "MSFT", CIndicationsDlg::kBid), "24.00");

    // Unasked records update and add rows in every window.
    CLoopbackIndicationDesk::INDICATION more;
    more.symbol = "IBM";
    more.market = 2;
    more.bid = 99.f;
    more.ask = 99.5f;
    more.close = 100.f;
    m_desk.Send(more);
    more.symbol = "AFTER";
    more.market = 3;
    more.compact = true;
    m_desk.Send(more);
    ASSERT_TRUE(WaitFor([&] { return w->FindKeyRow("AFTER") > 0 && second->FindKeyRow("AFTER") > 0; }));
    EXPECT_EQ(At(w, "IBM", CIndicationsDlg::kBidChange), "-1.00");
    EXPECT_EQ(m_client->GetIndications().size(), 4u);

    // Refresh: this window's rows go, the session's list empties, the other window keeps its rows.
    m_desk.ClearScript();
    w->SendMessage(WM_COMMAND, 33108, 0);
    EXPECT_EQ(w->GetUsedRows(), 1);
    EXPECT_TRUE(m_client->GetIndications().empty());
    EXPECT_EQ(second->GetUsedRows(), 4);
    ASSERT_TRUE(WaitFor([&] { return m_desk.IndicationRequests() == 2; }));
    // Opened before any answer: the list is empty, so it asks on its own.
    auto* third = Open<CIndicationsDlg>();
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_desk.IndicationRequests() == 3; }));

    // A frame shorter than its record is a stream out of step: the data connection goes (with a line
    // naming the frame) and comes back; the reconnection asks nothing anew, and the rows stay.
    const size_t logins = Sent<CMsgLogin>(CONNECTION_DATA, M_LOGIN).size();
    CMsgIndicationRec cut;
    cut.SetSymbol("CUT");
    cut.market = 3;
    cut.size = static_cast<int32_t>(sizeof(cut)) - 4;
    m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(&cut, static_cast<size_t>(cut.size)));
    EXPECT_TRUE(WaitFor([&] { return LogHas("a frame of type 312 claims 40 bytes, its record needs 44"); }));
    ASSERT_TRUE(WaitFor([&] { return Sent<CMsgLogin>(CONNECTION_DATA, M_LOGIN).size() > logins; }, 30000));
    more.symbol = "LATE";
    m_desk.Send(more);
    ASSERT_TRUE(WaitFor([&] { return w->FindKeyRow("LATE") > 0; }, 30000));
    EXPECT_EQ(m_desk.IndicationRequests(), 3);
    // Each window takes the record on its own turn: the second may come after the first.
    EXPECT_TRUE(WaitFor([&] { return second->GetUsedRows() == 5; })) << second->GetUsedRows();
    EXPECT_EQ(w->FindKeyRow("CUT"), -1);
}

TEST_F(IndicationsHaltsEndToEnd, SecurityStatusesFillRefreshAndAskOnlyWhenTheListIsEmpty)
{
    ASSERT_TRUE(ConnectAndLogIn());
    const int32_t before = static_cast<int32_t>(std::time(nullptr));
    auto* w = Open<CSecurityStatusDlg>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_desk.StatusRequests() == 1; }));
    const auto requests = Sent<CMsgSecurityStatus>(CONNECTION_DATA, M_SECURITY_STATUS);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].userId, m_client->GetTraderId());
    EXPECT_EQ(requests[0].status, 0);
    EXPECT_EQ(requests[0].reason, 0);
    EXPECT_GE(requests[0].time, before);
    ASSERT_TRUE(WaitFor([&] { return At(w, "GE", CSecurityStatusDlg::kCurrStatus) == "Resume"; }));
    EXPECT_EQ(At(w, "GE", CSecurityStatusDlg::kPrevStatus), "Trading Halt - News pending");
    EXPECT_EQ(At(w, "GE", CSecurityStatusDlg::kPrevTime), "09:30:00");
    EXPECT_EQ(At(w, "GE", CSecurityStatusDlg::kCurrTime), "10:15:00");

    auto* second = Open<CSecurityStatusDlg>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(At(second, "GE", CSecurityStatusDlg::kPrevStatus), "Trading Halt - News pending") << "replayed";

    CLoopbackIndicationDesk::STATUS more;
    more.symbol = "XOM";
    more.market = 3;
    more.status = 1;
    more.reason = 3;
    more.time = kMorning;
    m_desk.Send(more);
    more.symbol = "AFTER";
    more.compact = true;
    m_desk.Send(more);
    ASSERT_TRUE(WaitFor([&] { return w->FindKeyRow("AFTER") > 0 && second->FindKeyRow("AFTER") > 0; }));
    EXPECT_EQ(At(w, "XOM", CSecurityStatusDlg::kCurrStatus), "Opening Delay");

    m_desk.ClearScript();
    w->SendMessage(WM_COMMAND, 33108, 0);
    EXPECT_EQ(w->GetUsedRows(), 1);
    EXPECT_TRUE(m_client->GetSecurityStatuses().empty());
    EXPECT_EQ(second->GetUsedRows(), 4);
    ASSERT_TRUE(WaitFor([&] { return m_desk.StatusRequests() == 2; }));
    auto* third = Open<CSecurityStatusDlg>();
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(WaitFor([&] { return m_desk.StatusRequests() == 3; }));

    // A frame shorter than its record is a stream out of step: the data connection fails over with a
    // line naming the frame, and the record shows nowhere.
    CMsgSecurityStatusRec cut;
    cut.SetSymbol("CUT");
    cut.market = 3;
    cut.size = static_cast<int32_t>(sizeof(cut)) - 4;
    m_server.SendToKind(CONNECTION_DATA, CLoopbackServer::Frame(&cut, static_cast<size_t>(cut.size)));
    EXPECT_TRUE(WaitFor([&] { return LogHas("a frame of type 313 claims 40 bytes, its record needs 44"); }));
    EXPECT_EQ(second->FindKeyRow("CUT"), -1);
}

class IndicationsHaltsMenu : public sessiontest::MainWindowSession {};

TEST_F(IndicationsHaltsMenu, BothOpenFromTheMainWindow)
{
    RegisterWindows_scanners();
    CScriptedAnswerer answers;
    CMainDlg main(MainWindowRecord());
    ASSERT_TRUE(main.Create());
    Client* session = main.GetSession();
    ASSERT_NE(session, nullptr);
    main.SendMessage(WM_COMMAND, 33102, 0);
    main.SendMessage(WM_COMMAND, 33202, 0);
    auto* indications = dynamic_cast<CIndicationsDlg*>(session->FindDialog(WT_INDICATIONS));
    auto* statuses = dynamic_cast<CSecurityStatusDlg*>(session->FindDialog(WT_SECURITY_STATUS));
    ASSERT_NE(indications, nullptr);
    ASSERT_NE(statuses, nullptr);
    EXPECT_EQ(indications->GetWindowText(), "Pre Market Indications");
    EXPECT_EQ(statuses->GetWindowText(), "Security Status");
    main.SendMessage(WM_CLOSE);
    main.DestroyWindow();
}

}  // namespace

// On a session without a server: the session's kept lists bounded with the windows' rows, and the order
// ticket the session's registry opens on a double click.
namespace scannertest {
namespace indicationshaltsendtoendtest {

using sessiontest::WaitFor;

constexpr int32_t kAt1015 = kAt0930 + 45 * 60;

CMsgIndicationRec Indication(const std::string& symbol, float bid, float ask, float close, int32_t market = 2)
{
    CMsgIndicationRec r;
    r.SetSymbol(symbol);
    r.market = market;
    r.bidPrice = bid;
    r.askPrice = ask;
    r.price3 = close;
    return r;
}

CMsgSecurityStatusRec Status(const std::string& symbol, int32_t status, int32_t reason, int32_t time = kAt0930,
                             int32_t market = 2)
{
    CMsgSecurityStatusRec r;
    r.SetSymbol(symbol);
    r.market = market;
    r.status = status;
    r.reason = reason;
    r.time = time;
    return r;
}

// A window of another kind in link group 1 that records the symbols linked to it.
constexpr uint32_t kProbeType = 319;
class CLinkProbe : public sessiontest::CTestWindow {
public:
    using CTestWindow::CTestWindow;
    void LinkSymbol(const std::string& symbol) override { linked.push_back(symbol); }
    std::vector<std::string> linked;
};

// The kind's id of the window classes the tests open.
template <class T>
constexpr uint32_t TypeOf()
{
    return std::is_same_v<T, CIndicationsDlg> ? WT_INDICATIONS : WT_SECURITY_STATUS;
}

class IndicationsHaltsTest : public ScannerWindowTest {
protected:
    template <class T>
    T* OpenWindow(const std::string& columns = std::string(), void (*edit)(WINDOW_SETTINGS&) = nullptr)
    {
        WINDOW_SETTINGS record;
        record.windowId = TypeOf<T>();
        record.columnSettings = columns;
        record.showCloseAndOpen = 1;
        record.showInsideBidAsk = 1;
        if (edit)
            edit(record);
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<T*>(m_client->FindLastDialog(TypeOf<T>()));
    }
    CLinkProbe* OpenProbe()
    {
        DialogTemplate t;
        t.id = kProbeType;
        t.caption = "Link probe";
        t.rect = RECT{0, 0, 120, 60};
        t.style = 0x00C00000 | 0x00080000;
        RegisterDialogTemplate(t);
        sessiontest::RegisterStandInWindow(kProbeType, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& settings, int arg) -> CBaseDlg* {
            return new CLinkProbe(facets, settings, arg);
        });
        WINDOW_SETTINGS record;
        record.windowId = kProbeType;
        record.linkId = 1;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CLinkProbe*>(m_client->FindLastDialog(kProbeType));
    }
    // As the server thread hands a record over: kept by the session, then dispatched.
    void Receive(const CMessage& message) { m_client->OnServerMessage(&message, CONNECTION_DATA); }
    static std::string At(CGridWindow* w, const std::string& symbol, int id)
    {
        const int row = w->FindKeyRow(symbol);
        return row < 1 ? std::string("<no row>") : w->GetCellText(row, id);
    }
    static std::vector<std::string> Symbols(CGridWindow* w)
    {
        std::vector<std::string> out;
        for (int r = 1; r < w->GetUsedRows(); ++r)
            out.push_back(w->GetCellText(r, 0));
        return out;
    }
};

TEST_F(IndicationsHaltsTest, SymbolsNobodyAskedForAreBoundedInTheWindowsAndTheSessionsLists)
{
    // A server that names ever new symbols: the session keeps its newest records up to its limit, each
    // window its newest rows, and each says so once in the log.
    const size_t kept = kKeptScannerRecords;
    for (size_t i = 0; i <= kept; ++i)
        Receive(Indication("K" + std::to_string(i), 1.f, 2.f, 1.5f));
    const std::vector<CMsgIndicationRec> list = m_client->GetIndications();
    EXPECT_LE(list.size(), kept);
    EXPECT_GT(list.size(), kept * 7 / 8);
    EXPECT_EQ(list.front().Symbol(), "K" + std::to_string(kept / 8)) << "the oldest eighth went";
    EXPECT_EQ(list.back().Symbol(), "K" + std::to_string(kept));
    m_client->ClearIndications();
    auto* indications = OpenWindow<CIndicationsDlg>();
    auto* halts = OpenWindow<CSecurityStatusDlg>();
    ASSERT_NE(indications, nullptr);
    ASSERT_NE(halts, nullptr);
    const int named = kScannerRowLimit + 100;
    for (int i = 0; i < named; ++i) {
        const std::string symbol = "Z" + std::to_string(i);
        const CMsgIndicationRec indication = Indication(symbol, 1.f, 2.f, 1.5f);
        indications->OnMessage(&indication);
        const CMsgSecurityStatusRec status = Status(symbol, 2, 1);
        halts->OnMessage(&status);
    }
    for (CGridWindow* w : {static_cast<CGridWindow*>(indications), static_cast<CGridWindow*>(halts)}) {
        EXPECT_LE(w->GetUsedRows() - 1, kScannerRowLimit);
        EXPECT_GT(w->GetUsedRows() - 1, kScannerRowLimit * 7 / 8);
        EXPECT_LT(w->FindKeyRow("Z0"), 1) << "the oldest row went";
        EXPECT_GE(w->FindKeyRow("Z" + std::to_string(named - 1)), 1) << "the newest row stays";
        // The key index follows the rows that stayed.
        const int row = w->FindKeyRow("Z" + std::to_string(named - 2));
        ASSERT_GE(row, 1);
        EXPECT_EQ(w->GetCellText(row, 0), "Z" + std::to_string(named - 2));
    }
    size_t windowLines = 0, sessionLines = 0;
    for (const std::string& l : m_folder.LogLines()) {
        windowLines += l.find("rows, the oldest go") != std::string::npos ? 1 : 0;
        sessionLines += l.find("indications records kept, the oldest go") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(windowLines, 2u) << "one line for each window";
    EXPECT_EQ(sessionLines, 1u);
}

TEST_F(IndicationsHaltsTest, SecurityStatusLinksAndOpensOrderEntry)
{
    auto* w = OpenWindow<CSecurityStatusDlg>(std::string(), [](WINDOW_SETTINGS& s) { s.linkId = 1; });
    ASSERT_NE(w, nullptr);
    CLinkProbe* probe = OpenProbe();
    ASSERT_NE(probe, nullptr);
    for (const CMsgSecurityStatusRec& r : {Status("AAA", 2, 1), Status("BBB", 3, 10), Status("CCC", 1, 3)})
        w->OnMessage(&r);
    CGridCtrl& grid = w->Grid();

    w->OnKey(VK_DOWN, 0, 0);
    EXPECT_TRUE(probe->linked.empty()) << "nothing selected: nothing linked";
    grid.SetSelectedRange(2, 0, 2, 5);
    w->OnKey(VK_DOWN, 0, 0);
    w->OnKey(VK_UP, 0, 0);
    EXPECT_EQ(probe->linked, (std::vector<std::string>{"BBB", "BBB"})) << "the row selected before the move";
    EXPECT_TRUE(grid.IsRowSelected(2)) << "the window itself moves nothing";
    grid.SetSelectedRange(3, 1, 3, 5);
    w->OnKey(VK_DOWN, 0, 0);
    EXPECT_EQ(probe->linked.size(), 2u) << "the Symbol cell is not selected";

    // A click on a data row links its symbol, selected or not.
    grid.ResetSelectedRange();
    grid.SendGridNotify(NM_CLICK, 1, 3);
    EXPECT_EQ(probe->linked.back(), "AAA");

    // A double click opens order entry once and then reuses it.
    grid.SendGridNotify(NM_DBLCLK, 1, 0);
    auto* ticket = dynamic_cast<COrderEntry*>(m_client->FindLastDialog(WT_ORDER_ENTRY));
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->GetSymbol(), "AAA");
    grid.SendGridNotify(NM_DBLCLK, 3, 0);
    EXPECT_EQ(m_client->FindLastDialog(WT_ORDER_ENTRY), ticket);
    EXPECT_EQ(ticket->GetSymbol(), "CCC");

    // Buy to Basket without a selection, in the window's own caption.
    CScriptedAnswerer answers;
    grid.ResetSelectedRange();
    w->SendMessage(WM_COMMAND, 33003, 0);
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].caption, "Security Status");
}

}  // namespace
}  // namespace scannertest
