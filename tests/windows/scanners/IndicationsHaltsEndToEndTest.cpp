// The pre-market indications and security status windows against the loopback server: the request
// with the trader id, rows from the answers (full and compact forms) and from unasked records, Refresh
// empties the session's list for every window and asks again, a window opened before the answers
// arrive finds the list empty and asks on its own, a reconnection asks nothing anew, short frames
// change nothing; and both open from the main window's menu.

#include "tests/session/LoopbackSession.h"
#include "tests/session/MainWindowSession.h"

#include <cstdlib>
#include <ctime>

#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/OrderRecords.h"
#include "protocol/ScannerRecords.h"
#include "tools/CLoopbackIndicationDesk.h"
#include "windows/scanners/CIndicationsDlg.h"
#include "windows/scanners/CSecurityStatusDlg.h"

void RegisterWindows_scanners();

namespace {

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
