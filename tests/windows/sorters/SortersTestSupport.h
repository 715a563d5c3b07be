#pragma once
// A logged-in session against the loopback server with its sorter desk and the market sorter registered
// (with its own templates), and helpers that open a kind, settle the records the desk sent and read
// what reached the server.

#include "tests/session/LoopbackSession.h"
#include "tests/windows/level2/TemplateFiles.h"

#include "session/SessionTime.h"
#include "windows/common/WindowTypes.h"
#include "tools/CLoopbackSorterDesk.h"
#include "windows/sorters/CMarketSorterDlg.h"
#include "windows/sorters/CSorterListBase.h"

void RegisterWindows_sorters();

namespace sorterstest {

using sessiontest::WaitFor;

class SortersSession : public sessiontest::LoopbackSession {
protected:
    // "Show All Market Moves" in the profile the session starts with.
    virtual bool ShowAllMarketMoves() const { return true; }
    void EditProfile(PROFILE_SETTINGS& s) override { s.connection.showAllMarketMoves = ShowAllMarketMoves() ? 1 : 0; }

    void SetUp() override
    {
        LoopbackSession::SetUp();
        ASSERT_TRUE(windowstest::LoadTemplateFile("135-market-sorter.dlg"));
        ASSERT_TRUE(windowstest::LoadTemplateFile("1037-market-sorter-settings.dlg"));
        RegisterWindows_sorters();
        m_desk.Install(m_server);
        ASSERT_TRUE(ConnectAndLogIn());
    }
    void TearDown() override
    {
        LoopbackSession::TearDown();
        sessiontest::RegisterTestWindows();
    }

    CMarketSorterDlg* Open(int kind, WINDOW_SETTINGS record = WINDOW_SETTINGS{})
    {
        record.windowId = WT_MARKET_SORTER;
        record.windowType = kind;
        if (record.windowRect.left == 0)
            record.windowRect = RECT{100, 100, 300, 500};
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        return dynamic_cast<CMarketSorterDlg*>(m_client->FindLastDialog(WT_MARKET_SORTER));
    }

    // Every record the desk sent before this has been handled once the session shows the new time.
    bool Settle()
    {
        static int64_t seconds = 1700000000;
        const int64_t now = ++seconds;
        m_desk.SendTime(now);
        return WaitFor([&] { return g_serverTime.load() == now; });
    }

    std::vector<CMsgSorterRequest> SentRequests() const
    {
        return Sent<CMsgSorterRequest>(CONNECTION_DATA, M_SORTER_REQUEST);
    }
    // Sorter-feed subscriptions (kind 1) the session sent: 1 subscribe, 0 unsubscribe.
    std::vector<int32_t> SentFeedSwitches() const
    {
        std::vector<int32_t> out;
        for (const CMsgSubscribe& s : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
            if (s.kind == 1)
                out.push_back(s.subscribe);
        return out;
    }

    static std::vector<std::string> Rows(CMarketSorterDlg* window) { return window->GetList()->Symbols(); }
    static std::string Caption(CMarketSorterDlg* window)
    {
        std::string text;
        window->GetWindowText(text);
        return text;
    }

    CLoopbackSorterDesk m_desk;
    CScriptedAnswerer m_answers;
};

using Desk = CLoopbackSorterDesk;

}  // namespace sorterstest
