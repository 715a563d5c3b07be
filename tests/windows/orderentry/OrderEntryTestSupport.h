#pragma once
// A logged-in session against the loopback server with its order desk, the order ticket kinds
// registered, message boxes answered by a script and sounds recorded.

#include "tests/session/LoopbackSession.h"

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

class OrderEntryFixture : public sessiontest::LoopbackSession {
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

    static CComboBox* Combo(CWnd* w, UINT id) { return static_cast<CComboBox*>(w->GetDlgItem(static_cast<int>(id))); }
    static std::vector<std::string> Items(CWnd* w, UINT id)
    {
        std::vector<std::string> out;
        CComboBox* c = Combo(w, id);
        for (int i = 0; i < c->GetCount(); ++i)
            out.push_back(c->GetLBText(i));
        return out;
    }
    static std::string Selected(CWnd* w, UINT id)
    {
        CComboBox* c = Combo(w, id);
        return c->GetCurSel() < 0 ? std::string() : c->GetLBText(c->GetCurSel());
    }
    static void Select(CWnd* w, UINT id, const std::string& text)
    {
        CComboBox* c = Combo(w, id);
        c->SetCurSel(c->FindStringExact(-1, text));
    }
    static std::string Text(CWnd* w, UINT id) { return w->GetDlgItemText(static_cast<int>(id)); }
    static void SetText(CWnd* w, UINT id, const std::string& text) { w->SetDlgItemText(static_cast<int>(id), text); }
    static bool Enabled(CWnd* w, UINT id) { return w->GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }
    static UINT FocusId()
    {
        CWnd* f = CWnd::GetFocus();
        return f ? static_cast<UINT>(f->GetDlgCtrlID()) : 0;
    }

    // Types the characters into a control as key strokes (letters, digits, "." and "-").
    static void Type(CWnd* control, const std::string& text)
    {
        for (char c : text) {
            UINT vk = 0;
            if (std::isalpha(static_cast<unsigned char>(c)))
                vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(c)));
            else if (std::isdigit(static_cast<unsigned char>(c)))
                vk = static_cast<UINT>(c);
            else if (c == '.')
                vk = VK_OEM_PERIOD;
            else if (c == '-')
                vk = VK_OEM_MINUS;
            KeyStroke k = MakeKeyStroke(vk);
            if (std::isupper(static_cast<unsigned char>(c)))
                k.leftShift = true;
            control->DeliverKeyStroke(k);
        }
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
