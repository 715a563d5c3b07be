#pragma once
// A logged-in session against the loopback server with its order desk, the blotter windows registered,
// stand-ins for the Level 2 montage (129), the message center (179) and the order ticket (271), and
// helpers that click list rows and choose menu commands as the trader would.

#include "tests/session/DayOrder.h"
#include "tests/session/LoopbackSession.h"

#include "platform/ui/DesktopServices.h"
#include "session/SessionTime.h"
#include "tools/CLoopbackOrderDesk.h"
#include "windows/blotters/CExecutionsDlg.h"
#include "windows/blotters/CPositionsDlg.h"
#include "windows/common/ILevel2Montage.h"
#include "windows/orderentry/COrderEntry.h"
#include "BlotterRecords.h"

void RegisterWindows_blotters();
void RegisterWindows_orderentry();

namespace blotterstest {

using sessiontest::DayOrder;
using sessiontest::WaitFor;

class CMontageStandIn : public sessiontest::CTestWindow, public ILevel2Montage {
public:
    using CTestWindow::CTestWindow;
    int ShowClickSheet(int show) override
    {
        calls.push_back("ShowClickSheet " + std::to_string(show));
        return 0;
    }
    void LoadSymbol(const std::string& symbol, bool sendToLinked, bool userLoad) override
    {
        calls.push_back("LoadSymbol " + symbol + " " + std::to_string(sendToLinked) + " " + std::to_string(userLoad));
    }
    void SetOrderSize(int shares) override { calls.push_back("SetOrderSize " + std::to_string(shares)); }
    std::vector<std::string> calls;
};

class BlottersSession : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        RegisterWindows_blotters();
        RegisterWindows_orderentry();
        RegisterWindowMaker(129, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int a) -> CBaseDlg* {
            return new CMontageStandIn(facets.session, s, a);
        });
        m_desk.Install(m_server);
        ASSERT_TRUE(ConnectAndLogIn());
        PROFILE_SETTINGS* s = m_client->GetSettings();
        s->layout.trading.defaultAccount = "ACC1";
        // Cover orders: INET market orders, which need no price.
        s->orderDefaults.defaultListedFeedCover = s->orderDefaults.defaultNasdaqFeedCover = 31;
        s->orderDefaults.defaultListedOrderCover = s->orderDefaults.defaultNasdaqOrderCover = 1;
        s->orderDefaults.defaultListedDurationCover = s->orderDefaults.defaultNasdaqDurationCover = 99999;
    }
    void TearDown() override
    {
        RegisterWindowMaker(129, nullptr);
        RegisterWindowMaker(271, nullptr);
        LoopbackSession::TearDown();
        sessiontest::RegisterTestWindows();
    }

    template <class T>
    T* Open(uint32_t type, RECT rect = RECT{100, 100, 700, 500})
    {
        WINDOW_SETTINGS record;
        record.windowId = type;
        record.windowRect = rect;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<T*>(m_client->FindLastDialog(type));
    }
    CPositionsDlg* OpenPositions() { return Open<CPositionsDlg>(WT_POSITIONS); }
    CExecutionsDlg* OpenExecutions() { return Open<CExecutionsDlg>(WT_EXECUTIONS); }

    // Every message the desk sent before this is handled once the session shows the new server time.
    bool Settle()
    {
        static int64_t seconds = 1700000000;
        const int64_t now = ++seconds;
        m_desk.SendTime(now);
        return WaitFor([&] { return g_serverTime.load() == now; });
    }

    std::vector<CMsgCancel> SentCancels() const { return Sent<CMsgCancel>(CONNECTION_ORDER, M_CANCEL); }
    std::vector<CMsgOrder> SentOrders() const { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER); }

    CLoopbackOrderDesk m_desk;
    CScriptedAnswerer m_answers;   // message boxes get their first button
};

}  // namespace blotterstest
