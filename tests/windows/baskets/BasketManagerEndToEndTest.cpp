// End to end: a basket the manager opened from the main window's command saves with symbols the cache lacks,
// and the session subscribes them with the server.

#include "BasketsFixture.h"

#include "session/CLoginDlg.h"
#include "session/CMainDlg.h"

namespace basketstest {
namespace {

// Drives one new basket from the main window's menu command to the server. The fixture's setup
// leaves two basket files on disk and a manager open on its own client; the test drops both, logs
// a real main window in, and lets command 32807 open the manager inside that window's session. A
// scripted editor then fills in the basket, and the checks cover the saved file, the manager's
// list and the subscriptions the server received.
class BasketManagerEndToEnd : public BasketsSession {
protected:
    void SetUp() override
    {
        BasketsSession::SetUp();
        AddBasketFile("ABC", "IBM\t10\r\n");
        AddBasketFile("AAA", "MSFT\t5\r\n");
        m_manager = OpenManager();
        ASSERT_NE(m_manager, nullptr);
    }
    CBasketManagerDlg* m_manager = nullptr;
};

TEST_F(BasketManagerEndToEnd, ANewBasketFromTheMainWindowsCommandSubscribesTheSymbolsTheCacheLacks)
{
    m_manager->DestroyWindow();
    m_client.reset();
    WINDOW_SETTINGS record;
    record.windowId = kMainWindowId;
    CMainDlg main(record);
    ASSERT_TRUE(main.Create());
    // The password is typed from a hook because the login dialog runs modally inside the connect
    // command. The hook is cleared afterwards so that it does not also act on the basket editor.
    CDialog::SetModalHook([](CDialog& dialog) { dialog.SetDlgItemText(CLoginDlg::kPasswordEdit, "pw"); });
    m_answers.dialogResult = IDOK;
    main.SendMessage(WM_COMMAND, CMainDlg::kConnectButton, 0);
    CDialog::SetModalHook(nullptr);
    Client* session = main.GetSession();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(WaitFor([&] { return main.IsConnected() && session->IsLoggedIn(); }));

    main.SendMessage(WM_COMMAND, 32807, 0);
    auto* manager = dynamic_cast<CBasketManagerDlg*>(session->FindDialog(WT_BASKET_MANAGER));
    ASSERT_NE(manager, nullptr) << "command 32807 opened no Basket Manager";
    auto subscribed = [&](const std::string& symbol) {
        int n = 0;
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.Symbol() == symbol && s.subscribe == 1 && s.kind == 0 && (s.flags & kSubscribeLevel1))
                ++n;
        return n;
    };
    // The editor's script is set before New is pressed, since the editor runs while that press is
    // being handled.
    WithEditor([&](CBasketInfoDlg& d) {
        d.SetDlgItemText(CBasketInfoDlg::kName, "WAVE");
        d.SetDlgItemText(CBasketInfoDlg::kRatio, "10");
        d.SetDlgItemText(CBasketInfoDlg::kIndex, "NDX");
        Add(d, "QQQX", "3");
        Add(d, "ZZYZ", "4");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    Press(*manager, CBasketManagerDlg::kNew);
    EXPECT_TRUE(m_answers.Messages().empty()) << ::testing::PrintToString(m_answers.Messages());
    EXPECT_TRUE(fs::exists(BasketFolder() / "WAVE.bsk"));
    EXPECT_EQ(Rows(manager->List()), (std::vector<std::string>{"AAA", "ABC", "WAVE"}));
    EXPECT_TRUE(WaitFor([&] { return subscribed("QQQX") >= 1 && subscribed("ZZYZ") >= 1; }));
    // The wait above ends at one or more, so the exact count is checked separately to catch a
    // symbol subscribed twice.
    EXPECT_EQ(subscribed("QQQX"), 1);
    EXPECT_EQ(subscribed("ZZYZ"), 1);
}

}  // namespace
}  // namespace basketstest
