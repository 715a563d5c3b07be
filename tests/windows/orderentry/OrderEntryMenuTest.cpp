// Both tickets open from the main window's Windows menu; the single order line is one of a kind.

#include "OrderEntryTestSupport.h"

#include "tests/session/MainWindowSession.h"

namespace orderentrytest {
namespace {

class OrderEntryMenuTest : public sessiontest::MainWindowSession {
protected:
    void SetUp() override
    {
        MainWindowSession::SetUp();
        RegisterWindows_orderentry();
    }
};

TEST_F(OrderEntryMenuTest, BothWindowsOpenFromTheMainWindow)
{
    CScriptedAnswerer answers;
    CMainDlg main(MainWindowRecord());
    ASSERT_TRUE(main.Create());
    Client* session = main.GetSession();
    ASSERT_NE(session, nullptr);

    main.SendMessage(WM_COMMAND, 32999, 0);
    main.SendMessage(WM_COMMAND, 32999, 0);   // several tickets may be open
    EXPECT_NE(dynamic_cast<COrderEntry*>(session->FindDialog(COrderEntry::kWindowType)), nullptr);
    EXPECT_NE(session->FindDialog(COrderEntry::kWindowType), session->FindLastDialog(COrderEntry::kWindowType));

    main.SendMessage(WM_COMMAND, 32888, 0);
    CBaseDlg* single = session->FindDialog(CSingleOrderEntryDlg::kWindowType);
    ASSERT_NE(dynamic_cast<CSingleOrderEntryDlg*>(single), nullptr);
    EXPECT_EQ(single->GetWindowText(), "Single Order Entry");
    main.SendMessage(WM_COMMAND, 32888, 0);
    EXPECT_EQ(session->FindLastDialog(CSingleOrderEntryDlg::kWindowType), single);

    main.SendMessage(WM_CLOSE);
    main.DestroyWindow();
}

}  // namespace
}  // namespace orderentrytest
