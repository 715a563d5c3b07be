#pragma once
// A logged-in session against the loopback server with its order desk, the order ticket kinds
// registered, message boxes answered by a script and sounds recorded.

#include "tests/session/LoopbackSession.h"
#include "tests/windows/orderentry/OrderBoxControls.h"

#include <cctype>
#include <cstring>

#include "marketdata/OrderCodes.h"
#include "platform/core/VirtualKeys.h"
#include "protocol/CMsgSymbolData.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/KeyStroke.h"
#include "session/SessionTime.h"
#include "tools/CLoopbackOrderDesk.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/CSingleOrderEntryDlg.h"
#include "windows/orderentry/model/OrderEntryIds.h"

void RegisterWindows_orderentry();

namespace orderentrytest {

using sessiontest::WaitFor;

class OrderEntryFixture : public sessiontest::LoopbackSession, protected OrderBoxControls {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        RegisterWindows_orderentry();
        SetSoundListener([this](const std::string& s) { m_sounds.push_back(s); });
        m_desk.Install(m_server);
        ASSERT_TRUE(ConnectAndLogIn());
        PROFILE_SETTINGS& s = *m_client->GetSettings();
        s.layout.trading.defaultAccount = "ACC1";
        s.orderDefaults.defaultLotSize = 100;
        s.orderDefaults.reserveSize = 0;
        s.orderDefaults.sizeScroll = 100;
        s.orderDefaults.sizeScrollBig = 1000;
        s.orderDefaults.priceScroll = 0.01f;
        s.orderDefaults.priceScrollBig = 0.1f;
        s.orderDefaults.orderEntryClearBox = 0;
        s.orderDefaults.useDefaultNasdaqFeed = 0;
        s.orderDefaults.useDefaultListedFeed = 0;
        s.orderDefaults.useDefaultDuration = 0;
        s.orderDefaults.useDefaultNasdaqOrder = 0;
        s.orderDefaults.useDefaultListedOrder = 0;
        s.layout.market.pricePrecision = 2;
    }
    void TearDown() override
    {
        SetSoundListener(nullptr);
        if (m_client) {
            m_client->CloseAllDialogs();
            // A window the session let go of is destroyed by a posted message: wait for it, so that no
            // window outlives the session it points to.
            WaitFor([&] {
                return std::none_of(m_windows.begin(), m_windows.end(),
                                    [](CBaseDlg* w) { return CBaseDlg::IsLiveObject(w); });
            });
        }
        LoopbackSession::TearDown();
    }

    COrderEntry* OpenTicket(WINDOW_SETTINGS record = WINDOW_SETTINGS())
    {
        record.windowId = WT_ORDER_ENTRY;
        m_client->CreateDialog(record, TRUE);
        return Track(dynamic_cast<COrderEntry*>(m_client->FindLastDialog(WT_ORDER_ENTRY)));
    }
    CSingleOrderEntryDlg* OpenSingle()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_SINGLE_ORDER_ENTRY;
        m_client->CreateDialog(record, TRUE);
        return Track(dynamic_cast<CSingleOrderEntryDlg*>(m_client->FindLastDialog(WT_SINGLE_ORDER_ENTRY)));
    }
    template <class T>
    T* Track(T* window)
    {
        if (window)
            m_windows.push_back(window);
        return window;
    }
    // The window is gone: unregistered and destroyed.
    static bool Gone(CBaseDlg* window)
    {
        return WaitFor([&] { return !CBaseDlg::IsLiveObject(window); });
    }

    std::vector<CMsgOrder> SentOrders() const { return Sent<CMsgOrder>(CONNECTION_ORDER, M_ORDER); }
    std::vector<CMsgCancelReplace> SentReplaces() const
    {
        return Sent<CMsgCancelReplace>(CONNECTION_ORDER, M_CANCEL_REPLACE);
    }
    std::vector<std::string> AskedTexts() const
    {
        std::vector<std::string> out;
        for (const ModalQuestion& q : m_answers.Asked())
            out.push_back(q.text);
        return out;
    }
    // Every order the session handed over before this one has reached the server once this one has.
    bool SettleOrders(size_t expected)
    {
        return WaitFor([&] { return SentOrders().size() >= expected; });
    }

    CLoopbackOrderDesk m_desk;
    CScriptedAnswerer m_answers;
    std::vector<std::string> m_sounds;
    std::vector<CBaseDlg*> m_windows;   // every window a test opened
};

}  // namespace orderentrytest
