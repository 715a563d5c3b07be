#pragma once
// A logged-in session against the loopback server with a scripted book, and Level 2 windows opened
// through the window factory; the expected book is computed from the script alone.

#include "tests/session/LoopbackSession.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tests/windows/level2/PriceCents.h"

#include <ctime>

#include "protocol/DataRecords.h"
#include "protocol/ServiceRecords.h"
#include "tools/CLoopbackBookScript.h"
#include "windows/common/CTradeList.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/model/Level2Filters.h"

#include <algorithm>
#include <cmath>
#include <tuple>

void RegisterWindows_level2();

namespace level2test {

// One book row as (market maker, price in cents, size in shares).
using BookRow = std::tuple<std::string, int, int>;


class Level2Session : public sessiontest::LoopbackSession {
protected:
    void EditProfile(PROFILE_SETTINGS& s) override
    {
        MARKET_SETTINGS& m = s.layout.market;
        m.inetDisplayType = kDisplayFull;
        m.arcaDisplayType = kDisplayFull;
        m.batsDisplayType = kDisplayFull;
        m.pricePrecision = 2;
        m.priceGroupSize = 0.01f;
        m.displayRegionalQuotes = 0;
        m.lastPrintPrimaryOnly = 0;
        m.showEcnOnlyBefore = 0;
        m.showEcnOnlyAfter = 0;
        m.showOpenOrders = 1;
        // The book tests want the whole height for the lists; the click sheet's tests show it.
        m.showClickEntryOnStart = 0;
        s.layout.level2Spacing = 1.0f;
    }
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        // The session's clock at 11:00, inside the regular session: before the open or after the close,
        // the session's first timer tick reloads every Level 2 window (a fresh snapshot from the
        // server), which on a slow run lands in the middle of a test's own feed.
        m_client->SetLocalClock([] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 11;
            t.tm_mday = 10;
            t.tm_hour = 11;
            t.tm_isdst = -1;
            return static_cast<int64_t>(std::mktime(&t));
        });
        // The session's tests give type 129 a bare template of their own: the window's own comes back.
        ASSERT_TRUE(windowstest::LoadTemplateFile("129-level2.dlg"));
        RegisterWindows_level2();
        // Logins carry the NASDAQ, INET and BATS book entitlements.
        m_server.SetLoginEntitlements("73728");
        m_script.Install(m_server);
    }
    void TearDown() override
    {
        sessiontest::LoopbackSession::TearDown();
    }

    CLevel2Dlg* Open(const std::string& symbol, int32_t link = 0)
    {
        WINDOW_SETTINGS s;
        s.windowId = WT_LEVEL2;
        s.linkId = link;
        s.windowRect = RECT{0, 0, 600, 420};
        SetField(s.symbol, symbol);
        m_symbolDataBeforeOpen = m_client->GetSymbolDataCount();
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE)) << m_client->GetLastError();
        return dynamic_cast<CLevel2Dlg*>(m_client->FindLastDialog(WT_LEVEL2));
    }

    // A window on IBM once logged in, with the scripted book's snapshot shown (more than two asks).
    CLevel2Dlg* OpenWithBook()
    {
        if (!ConnectAndLogIn())
            return nullptr;
        m_client->GetSettings()->layout.trading.defaultAccount = "ACC1";
        CLevel2Dlg* w = Open("IBM");
        if (w && !sessiontest::WaitFor([&] { return w->HasSnapshot() && w->GetAskList()->GetItemCount() > 2; }))
            return nullptr;
        if (w && !SettleSnapshots(w))
            return nullptr;
        return w;
    }

    // The window subscribes twice (Level 2, then Level 1) and the server answers each with a snapshot of
    // the script as it stands. A test feeding the book by hand waits for both: a late one, landing in the
    // middle of its feed, takes the book back to an older state.
    bool SettleSnapshots(CLevel2Dlg* w)
    {
        return sessiontest::WaitFor([&] {
            Tick(w);
            if (m_client->GetSymbolDataCount() < m_symbolDataBeforeOpen + 2)
                return false;
            // The session counts a record before its windows get it, under the lock it holds throughout:
            // one pass through that lock lets the second snapshot reach the window before the lists are read.
            m_client->FindDialog(0);
            Tick(w);
            return w->HasSnapshot() && Shown(w->GetBidList()) == Expected(true) &&
                   Shown(w->GetAskList()) == Expected(false);
        });
    }

    // Runs one repaint tick of every list of the window (the recount runs there).
    static void Tick(CLevel2Dlg* w)
    {
        for (CQuickList* list : {static_cast<CQuickList*>(w->GetBidList()), static_cast<CQuickList*>(w->GetAskList()),
                                 static_cast<CQuickList*>(w->GetTradeList())})
            list->TickRepaint();
        sessiontest::WaitFor([] { return true; }, 10);
    }

    // Hands one scripted record to the session's handler, as the server thread would.
    void Feed(const std::vector<uint8_t>& record)
    {
        m_client->OnServerMessage(reinterpret_cast<const CMessage*>(record.data()), CONNECTION_DATA);
    }

    // The book the window should show, from the script alone: every quote's side with shares, without
    // the regional exchanges' quotes (the profile hides them).
    std::vector<BookRow> Expected(bool bid) const
    {
        std::vector<BookRow> rows;
        for (const CLoopbackBookScript::QUOTE& q : m_script.Book()) {
            const int size = bid ? q.bidSize : q.askSize;
            if (size <= 0 || IsRegionalExchangeId(q.mmid))
                continue;
            rows.emplace_back(q.mmid, Cents(bid ? q.bid : q.ask), size);
        }
        Sort(rows, bid);
        return rows;
    }
    static std::vector<BookRow> Shown(CLevel2List* list)
    {
        std::vector<BookRow> rows;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            LEVEL2_ROW row;
            if (list->GetRow(i, row))
                rows.emplace_back(std::string(row.entry->MMID()), Cents(row.SidePrice(list->IsBidSide())),
                                  row.SideSize(list->IsBidSide()));
        }
        // The list must run in price order; ties at one price are compared as a set.
        for (size_t i = 1; i < rows.size(); ++i) {
            const int a = std::get<1>(rows[i - 1]), b = std::get<1>(rows[i]);
            EXPECT_TRUE(list->IsBidSide() ? a >= b : a <= b) << "row " << i << " " << a << " " << b;
        }
        Sort(rows, list->IsBidSide());
        return rows;
    }
    static void Sort(std::vector<BookRow>& rows, bool bid)
    {
        std::sort(rows.begin(), rows.end(), [bid](const BookRow& a, const BookRow& b) {
            if (std::get<1>(a) != std::get<1>(b))
                return bid ? std::get<1>(a) > std::get<1>(b) : std::get<1>(a) < std::get<1>(b);
            return a < b;
        });
    }
    // The prints pane against the script's prints (newest first).
    void ExpectPrints(CLevel2Dlg* w)
    {
        CTradeList* prints = w->GetTradeList();
        const auto& expected = m_script.Prints();
        ASSERT_EQ(prints->GetItemCount(), static_cast<int>(std::min<size_t>(expected.size(), 100)));
        std::lock_guard hold(prints->m_Items.Lock());
        for (int i = 0; i < prints->GetItemCount(); ++i) {
            const auto* t = static_cast<const CMsgTrade*>(prints->GetItem(i)->m_pData);
            EXPECT_EQ(Cents(t->price), Cents(expected[static_cast<size_t>(i)].price)) << "print " << i;
            EXPECT_EQ(t->shares, expected[static_cast<size_t>(i)].shares) << "print " << i;
            EXPECT_EQ(std::string(FieldText(t->marketCenter)),
                      std::string(FieldText(expected[static_cast<size_t>(i)].marketCenter)));
        }
    }

    CLoopbackBookScript m_script{"IBM", 11};
    uint32_t m_symbolDataBeforeOpen = 0;
};

}  // namespace level2test
