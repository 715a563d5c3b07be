// The Message Center of a session against the loopback server: login results, the connection's lines and
// the desk's texts.

#include "NewsTestSupport.h"
#include "platform/ui/CModalLoops.h"
#include "platform/ui/UiThread.h"
#include "protocol/ServiceRecords.h"
#include "session/SessionTime.h"

#include <string>

namespace newstest {
namespace {

using MessageCenterEndToEnd = NewsSession;
using MessageCenter = NewsSession;

// Login results the trader must see in the message center (show 1 creates it).
struct LoginCase {
    int result;
    const char* text;
};

class MessageCenterLogin : public NewsSession, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(MessageCenterLogin, FailureTextBecomesARow)
{
    const LoginCase c = GetParam();
    if (c.result == 3) {
        // A refusal carries its text in the reply.
        m_server.On(M_LOGIN, [](CLoopbackServer& server, int connection, const CMessage& message) {
            CMsgLogin reply;
            std::memcpy(static_cast<void*>(&reply), &message, std::min<size_t>(sizeof(reply), static_cast<size_t>(message.size)));
            reply.size = sizeof(reply);
            reply.result = 3;
            SetField(reply.replyText, "Refused: account locked");
            server.SendTo(connection, &reply, sizeof(reply));
        });
    } else {
        m_server.SetLoginResult(c.result);
    }
    m_client->Connect("secret");
    EXPECT_TRUE(WaitMessageRow("Start Connection and Authentication Process..."));
    EXPECT_TRUE(WaitMessageRow(c.text)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Results, MessageCenterLogin,
                         ::testing::Values(LoginCase{2, "--> Login: bad client version"},
                                           LoginCase{3, "Refused: account locked"}, LoginCase{4, "Not Entitle"},
                                           LoginCase{5, "No Server IP"}));

TEST_F(MessageCenterEndToEnd, LoginDisconnectAndServerTexts)
{
    ASSERT_TRUE(ConnectAndLogIn());
    ASSERT_TRUE(WaitMessageRow("Finished Connection and Authentication Process."));
    CMessageCenterDlg* center = Center();
    const std::string address = "<127.0.0.1:" + std::to_string(m_ports[CONNECTION_DATA]) + "," +
                                std::to_string(m_ports[CONNECTION_ORDER]) + ">";
    EXPECT_TRUE(WaitFor([&] { return center->GetDlgItemText(2121) == "Connected to Ostrelle " + address + "."; }))
        << center->GetDlgItemText(2121);
    EXPECT_TRUE(center->IsIconOn(0) && center->IsIconOn(7));
    EXPECT_TRUE(WaitFor([&] { return center->GetStatusLine() == "Status: Connected."; })) << center->GetStatusLine();
    EXPECT_TRUE(WaitFor([&] { return center->GetDlgItemText(2151).rfind("- Open Windows:", 0) == 0; }));

    m_desk.SendText("Desk closes early today");
    EXPECT_TRUE(WaitMessageRow("Desk closes early today"));
    m_desk.SendText("ADMIN: trading halted");
    m_desk.SendText("after the admin text");
    ASSERT_TRUE(WaitMessageRow("after the admin text"));
    EXPECT_FALSE(Contains(Rows(center->MessageList()), "ADMIN: trading halted"));

    m_client->Disconnect();
    EXPECT_TRUE(WaitFor([&] { return Center() && Center()->GetStatusLine() == "Status: Disconnected."; }));
    EXPECT_TRUE(WaitMessageRow("Disconnected."));
    EXPECT_FALSE(Center()->IsIconOn(3));
}

TEST_F(MessageCenterEndToEnd, OpenedWhileConnectedShowsEveryLineOn)
{
    ASSERT_TRUE(ConnectAndLogIn());
    ASSERT_TRUE(WaitMessageRow("Finished Connection and Authentication Process."));
    CMessageCenterDlg* first = Center();
    ASSERT_NE(first, nullptr);
    first->SendMessage(WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return Center() == nullptr; }));
    CMessageCenterDlg* center = Open<CMessageCenterDlg>(WT_MESSAGE_CENTER);
    ASSERT_NE(center, nullptr);
    for (int i = 0; i < kProgressLineCount; ++i)
        EXPECT_TRUE(center->IsIconOn(i)) << i;
    EXPECT_EQ(center->GetDlgItemText(2121), "Connected to Ostrelle <127.0.0.1:" + std::to_string(m_ports[CONNECTION_DATA]) +
                                                "," + std::to_string(m_ports[CONNECTION_ORDER]) + ">.");
    EXPECT_TRUE(WaitFor([&] { return m_client->WasMessageCenterClosed(); }));
}

// Closed by the trader, the Message Center stays closed: the desk's texts that would bring it up (the
// halt notices of a market come every minute or so) wait for him to open it again, and show then.
TEST_F(MessageCenterEndToEnd, ClosedByTheTraderItStaysClosedAndTheTextsWait)
{
    ASSERT_TRUE(ConnectAndLogIn());
    ASSERT_TRUE(WaitMessageRow("Finished Connection and Authentication Process."));
    Center()->SendMessage(WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return Center() == nullptr; }));

    m_desk.SendText("FYI: PYPL trading halted - news pending");
    m_client->AddStatusText("Order server ready", TRUE);
    // A Time message after the text on the same connection: once it is in, the text was handled and its
    // delivery to the interface thread queued before the pumping the wait does.
    CMsgTime time{};
    time.size = sizeof(time);
    time.type = M_TIME;
    time.serverTime = 1700000123;
    m_server.SendToKind(CONNECTION_ORDER, CLoopbackServer::Frame(time));
    ASSERT_TRUE(WaitFor([&] { return g_serverTime.load() == 1700000123; }));
    UiThread::Pump(50);
    EXPECT_EQ(Center(), nullptr) << "a text brought the closed Message Center back";

    CMessageCenterDlg* center = Open<CMessageCenterDlg>(WT_MESSAGE_CENTER);
    ASSERT_NE(center, nullptr);
    EXPECT_TRUE(WaitMessageRow("FYI: PYPL trading halted - news pending"));
    EXPECT_TRUE(WaitMessageRow("Order server ready"));
    // Open again, it comes up for a text as before.
    center->ShowWindow(SW_HIDE);
    m_desk.SendText("Desk closes early today");
    EXPECT_TRUE(WaitFor([&] { return center->IsWindowVisible(); }));
    EXPECT_TRUE(WaitMessageRow("Desk closes early today"));
}

// A restart: the layout gives the Message Center the rectangle it stored, its sections folded. Whether the
// login's notice opened it first (and unfolded its messages) or the layout did, it ends at the stored place
// with the messages unfolded by the notice, as high as the stored folded height plus that section.
TEST_F(MessageCenter, AStoredPlaceKeepsTheSectionsANoticeUnfolded)
{
    CMessageCenterDlg* first = Open<CMessageCenterDlg>(WT_MESSAGE_CENTER);
    ASSERT_NE(first, nullptr);
    first->MoveWindow(40, 30, 330, 190);   // the trader's place and size, folded as stored
    RECT folded{};
    first->GetWindowRect(&folded);
    const int messages = first->Section(2).SectionHeight();
    ASSERT_GT(messages, 0);
    // Gone as at the end of a session (a Center the trader closed would not come back for a notice).
    m_client->CloseAllDialogs();
    ASSERT_TRUE(WaitFor([&] { return Center() == nullptr; }));
    WINDOW_SETTINGS stored;
    stored.windowId = WT_MESSAGE_CENTER;
    stored.windowRect = folded;
    for (const bool noticeFirst : {true, false}) {
        SCOPED_TRACE(noticeFirst ? "opened by the login's notice" : "opened by the layout");
        const std::string notice = noticeFirst ? "Order server ready" : "Open Book window not opened";
        if (noticeFirst) {
            m_client->AddStatusText(notice, TRUE);
            ASSERT_TRUE(WaitFor([&] { return Center() && !Center()->Section(2).IsCollapsed(); }));
        }
        ASSERT_TRUE(m_client->CreateDialog(stored, TRUE));
        if (!noticeFirst)
            m_client->AddStatusText(notice, TRUE);
        CMessageCenterDlg* center = Center();
        ASSERT_NE(center, nullptr);
        ASSERT_TRUE(WaitFor([&] { return Contains(Rows(center->MessageList()), notice); }));
        EXPECT_FALSE(center->Section(2).IsCollapsed());
        RECT now{};
        center->GetWindowRect(&now);
        EXPECT_EQ(now.left, folded.left);
        EXPECT_EQ(now.top, folded.top);
        EXPECT_EQ(now.Width(), folded.Width());
        EXPECT_EQ(now.Height(), folded.Height() + messages);
        m_client->CloseAllDialogs();
        ASSERT_TRUE(WaitFor([&] { return Center() == nullptr; }));
    }
}

TEST_F(MessageCenter, ANoticeDoesNotBringTheWindowUpOverADialogBeingAnswered)
{
    CMessageCenterDlg* center = Open<CMessageCenterDlg>(WT_MESSAGE_CENTER);
    ASSERT_NE(center, nullptr);
    center->ShowWindow(SW_HIDE);
    {
        CModalLoops::Scope dialog([] {});  // a box the trader is answering
        m_client->AddStatusText("Notice during the box", TRUE);
        EXPECT_TRUE(WaitFor([&] {
            const std::vector<std::string> rows = Rows(center->MessageList());
            return !rows.empty() && rows.front() == "Notice during the box";
        }));
        EXPECT_FALSE(center->IsWindowVisible()) << "the text waits in the list";
    }
    m_client->AddStatusText("Notice after the box", TRUE);
    EXPECT_TRUE(WaitFor([&] { return center->IsWindowVisible(); }));
}

}  // namespace
}  // namespace newstest
