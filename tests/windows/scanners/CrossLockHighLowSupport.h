#pragma once
// A logged-in session against the loopback server with the sorter desk (which serves the crossed and
// high/low feeds) and the two scanner windows registered with their own templates; helpers that open
// them, feed records as the server thread hands them over, settle what the desk sent, and a window of
// link group 1 that records the symbols linked to it.

#include "tests/session/LoopbackSession.h"
#include "tests/windows/level2/TemplateFiles.h"

#include "protocol/ScannerRecords.h"
#include "session/SessionTime.h"
#include "tools/CLoopbackSorterDesk.h"
#include "windows/scanners/CCrossLockDlg.h"
#include "windows/scanners/CCrossLockList.h"
#include "windows/scanners/CHighLowDlg.h"
#include "windows/scanners/CHighLowDlgSettings.h"
#include "windows/scanners/CHighLowList.h"

void RegisterWindows_scanners();
void RegisterWindows_orderentry();

namespace scanfeedtest {

using sessiontest::WaitFor;
using Desk = CLoopbackSorterDesk;

constexpr uint32_t kProbeType = 1030;

class CLinkProbe : public sessiontest::CTestWindow {
public:
    using CTestWindow::CTestWindow;
    void LinkSymbol(const std::string& symbol) override { linked.push_back(symbol); }
    std::vector<std::string> linked;
};

// The kind's id of the window classes the tests open.
template <class Window>
constexpr uint32_t TypeOf()
{
    return std::is_same_v<Window, CCrossLockDlg> ? WT_CROSSED_LOCKED : WT_HIGH_LOW;
}

class ScanFeedsSession : public sessiontest::LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        for (const char* file : {"140-new-highs-lows.dlg", "141-crossed-locked.dlg", "470-new-highs-lows-settings.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(file));
        RegisterWindows_scanners();
        RegisterWindows_orderentry();
        m_desk.Install(m_server);
        ASSERT_TRUE(ConnectAndLogIn());
    }
    void TearDown() override
    {
        LoopbackSession::TearDown();
        sessiontest::RegisterTestWindows();
    }

    template <class Window>
    Window* Open(WINDOW_SETTINGS record = WINDOW_SETTINGS{})
    {
        record.windowId = TypeOf<Window>();
        if (record.windowRect.left == 0)
            record.windowRect = RECT{100, 100, 500, 400};
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<Window*>(m_client->FindLastDialog(TypeOf<Window>()));
    }
    CCrossLockDlg* OpenCrossed(WINDOW_SETTINGS record = WINDOW_SETTINGS{}) { return Open<CCrossLockDlg>(record); }
    CHighLowDlg* OpenHighLow(WINDOW_SETTINGS record = WINDOW_SETTINGS{}) { return Open<CHighLowDlg>(record); }

    // As the server thread hands a record over.
    void Feed(const CMessage& record) { m_client->OnServerMessage(&record, CONNECTION_DATA); }

    // Every record the desk sent before this has been handled once the session shows the new time.
    bool Settle()
    {
        static int64_t seconds = 1700000000;
        const int64_t now = ++seconds;
        m_desk.SendTime(now);
        return WaitFor([&] { return g_serverTime.load() == now; });
    }

    CLinkProbe* OpenProbe()
    {
        DialogTemplate t;
        t.id = kProbeType;
        t.rect = RECT{0, 0, 120, 60};
        RegisterDialogTemplate(t);
        sessiontest::RegisterStandInWindow(kProbeType, [](const SESSION_FACETS& facets, const WINDOW_SETTINGS& s, int a) -> CBaseDlg* {
            return new CLinkProbe(facets, s, a);
        });
        WINDOW_SETTINGS record;
        record.windowId = kProbeType;
        record.linkId = 1;
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CLinkProbe*>(m_client->FindLastDialog(kProbeType));
    }

    bool CloseAll(uint32_t type)
    {
        while (CBaseDlg* w = m_client->FindDialog(type)) {
            w->SendMessage(WM_CLOSE);
            if (!WaitFor([&] { return !m_client->IsDialogRegistered(type, w); }))
                return false;
        }
        return true;
    }

    static std::vector<std::string> Rows(CCrossLockDlg* w) { return w->GetList()->Symbols(); }
    static std::vector<std::string> Highs(CHighLowDlg* w) { return w->GetHighs()->Symbols(); }
    static std::vector<std::string> Lows(CHighLowDlg* w) { return w->GetLows()->Symbols(); }

    CLoopbackSorterDesk m_desk;
    CScriptedAnswerer m_answers;
};

}  // namespace scanfeedtest
