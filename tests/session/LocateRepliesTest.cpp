// Replies to locate requests (order-side messages of market 44), fed to the handler of a main window's
// session: the ticker lines, the trader views' copy of a fill, and the priced reject posted to the main
// window.

#include "SessionTestSupport.h"
#include "TickerRows.h"

#include "platform/ui/CScriptedAnswerer.h"
#include "protocol/MessageTypes.h"
#include "session/CMainDlg.h"

using namespace sessiontest;

namespace {

// A main window that keeps a copy of every locate reject posted to it.
class CRecordingMainDlg : public CMainDlg {
public:
    using CMainDlg::CMainDlg;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LOCATE_REJECT && lParam)
            rejects.push_back({wParam, *reinterpret_cast<const CMsgReject*>(lParam)});
        return CMainDlg::WindowProc(message, wParam, lParam);
    }
    struct Post {
        WPARAM wParam;
        CMsgReject reject;
    };
    std::vector<Post> rejects;
};

template <class T>
T Locate(int32_t type, const char* symbol)
{
    T r;
    r.size = sizeof(T);
    r.type = type;
    r.market = 44;
    r.SetSymbol(std::string_view(symbol));
    return r;
}

}  // namespace

TEST(LocateReplies, GiveTickerLinesAndOnlyFillsReachTheTraderViews)
{
    EnsureUiApplication();
    RegisterTestWindows();
    ProgramFolder folder;
    folder.WriteProfile(folder.Program());
    CScriptedAnswerer answers;   // the layout question at close
    WINDOW_SETTINGS mainSettings;
    mainSettings.windowId = kMainWindowId;
    CRecordingMainDlg main(mainSettings);
    ASSERT_TRUE(main.Create());
    Client* session = main.GetSession();
    ASSERT_NE(session, nullptr);
    auto open = [&](uint32_t type) {
        WINDOW_SETTINGS s;
        s.windowId = type;
        EXPECT_TRUE(session->CreateDialog(s, TRUE));
        return static_cast<CTestWindow*>(session->FindLastDialog(type));
    };
    CTickerDlg* ticker = OpenTicker(*session);
    ASSERT_NE(ticker, nullptr);
    CTestWindow* view = open(WT_TRADER_VIEW);
    CTestWindow* other = open(WT_LEVEL2);   // accepts every type
    ASSERT_NE(view, nullptr);
    ASSERT_NE(other, nullptr);

    auto receive = [&](const auto& record) { session->OnServerMessage(&record, CONNECTION_ORDER); };
    auto order = Locate<CMsgOrder>(M_ORDER, "IBM");
    order.quantity = 500;
    order.status = 0;
    receive(order);   // not yet accepted: no line
    order.status = 2;
    receive(order);
    auto fill = Locate<CMsgExecution>(M_EXECUTION, "IBM");
    fill.executionId = 7;
    fill.quantity = 0;
    receive(fill);    // no shares: nothing
    fill.quantity = 300;
    receive(fill);
    auto priced = Locate<CMsgReject>(M_REJECT, "MSFT");
    priced.quantity = 200;
    priced.price = 0.05f;
    SetField(priced.reason, "No shares available");
    receive(priced);
    auto unpriced = priced;
    unpriced.price = 0;
    unpriced.quantity = 100;
    SetField(unpriced.reason, "Closed");
    receive(unpriced);

    EXPECT_EQ(TickerLines(ticker),
              (std::vector<std::string>{"Locate Stock: Received 500 Shares of 'IBM' Order",
                                        "Locate Stock: Located 300 Shares of 'IBM'",
                                        "Locate Stock: Could NOT Locate 200 Shares of 'MSFT' - Reason: No shares available",
                                        "Locate Stock: Could NOT Locate 100 Shares of 'MSFT' - Reason: Closed"}));
    EXPECT_EQ(view->Types(), (std::vector<int32_t>{M_EXECUTION}));
    EXPECT_TRUE(other->Types().empty()) << "locate replies are not dispatched";
    EXPECT_EQ(session->GetExecutionCount(), 0u) << "a locate fill is not an execution of the trader";

    // Only the priced reject goes to the main window, as a copy with the session beside it.
    ASSERT_TRUE(WaitFor([&] { return !main.rejects.empty(); }));
    UiThread::Pump(200);
    ASSERT_EQ(main.rejects.size(), 1u);
    EXPECT_EQ(main.rejects[0].wParam, reinterpret_cast<WPARAM>(session));
    EXPECT_EQ(main.rejects[0].reject.Symbol(), "MSFT");
    EXPECT_EQ(main.rejects[0].reject.quantity, 200);
    EXPECT_FLOAT_EQ(main.rejects[0].reject.price, 0.05f);
    EXPECT_EQ(FieldText(main.rejects[0].reject.reason), "No shares available");

    main.SendMessage(WM_CLOSE);
    main.DestroyWindow();
}
