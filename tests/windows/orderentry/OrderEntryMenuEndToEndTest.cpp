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
    EXPECT_NE(dynamic_cast<COrderEntry*>(session->FindDialog(WT_ORDER_ENTRY)), nullptr);
    EXPECT_NE(session->FindDialog(WT_ORDER_ENTRY), session->FindLastDialog(WT_ORDER_ENTRY));

    main.SendMessage(WM_COMMAND, 32888, 0);
    CBaseDlg* single = session->FindDialog(WT_SINGLE_ORDER_ENTRY);
    ASSERT_NE(dynamic_cast<CSingleOrderEntryDlg*>(single), nullptr);
    EXPECT_EQ(single->GetWindowText(), "Single Order Entry");
    main.SendMessage(WM_COMMAND, 32888, 0);
    EXPECT_EQ(session->FindLastDialog(WT_SINGLE_ORDER_ENTRY), single);

    main.SendMessage(WM_CLOSE);
    main.DestroyWindow();
}

}  // namespace
}  // namespace orderentrytest
