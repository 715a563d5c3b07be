#pragma once
// The venue books against the loopback server: a scripted book of six venues, the book entitlements in
// the login reply, and read-back of the book lists as (key, price, stored size) rows.

#include "QuotesFixture.h"
#include "tests/session/SavedOnClose.h"

#include "marketdata/CStockCache.h"
#include "windows/quotes/CEcnBookDlg.h"
#include "windows/quotes/CNYSEOpenBook.h"

#include <algorithm>
#include <set>

namespace quotestest {

// Entitlement bits of the login reply: NYSE OpenBook, INET (with NASDAQ), BATS, EDGA, EDGX; ARCA is on
// unless its bit 0x4 is set.
constexpr unsigned kBookEntitlements = 0x100 | 0x10000 | 0x2000 | 0x20000 | 0x40000;

class VenueBookSession : public QuotesSession {
protected:
    void SetUp() override
    {
        QuotesSession::SetUp();
        for (const char* name : {"137-ecn-book.dlg", "254-open-book.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(name));
        m_script.UseVenues({8, 9, 31, 76, 55, 11});
        m_server.SetLoginEntitlements(std::to_string(m_entitlements));
    }

    struct BOOK_ROW {
        uint32_t key;
        int cents;
        int32_t size;
        auto operator<=>(const BOOK_ROW&) const = default;
        friend void PrintTo(const BOOK_ROW& r, std::ostream* os) { *os << r.key << "@" << r.cents << "x" << r.size; }
    };
    static int Cents(float price) { return static_cast<int>(price * 100.0f + (price >= 0 ? 0.5f : -0.5f)); }
    using QuotesSession::Rows;
    // The list's rows, top first.
    static std::vector<BOOK_ROW> Rows(CLevel2List* list)
    {
        std::vector<BOOK_ROW> rows;
        std::lock_guard hold(list->m_Items.Lock());
        const bool bid = list->IsBidSide();
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (const LEVEL2_ROW* r = list->PeekRow(i))
                rows.push_back({r->entry->reference, Cents(r->SidePrice(bid)), r->SideSize(bid)});
        return rows;
    }
    static std::vector<BOOK_ROW> Sorted(std::vector<BOOK_ROW> rows)
    {
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The cache's quotes of the feeds on one side, sizes scaled by factor, sorted.
    std::vector<BOOK_ROW> CacheRows(const std::string& symbol, bool bid, const std::set<int32_t>& feeds, int64_t factor)
    {
        std::vector<BOOK_ROW> rows;
        CMsgSymbolData data;
        if (!m_client->GetStockCache() || !m_client->GetStockCache()->GetSymbolData(symbol.c_str(), data))
            return rows;
        for (int32_t feed : feeds) {
            std::vector<const CMsgLevel2*> book;
            data.GetFeedBook(book, feed);
            for (const CMsgLevel2* q : book) {
                const int32_t size = bid ? q->bidSize : q->askSize;
                if (q->market == feed && size != 0)
                    rows.push_back({q->reference, Cents(bid ? q->bidPrice : q->askPrice), static_cast<int32_t>(size * factor)});
            }
        }
        return Sorted(rows);
    }
    // Best price first on each side.
    static bool InBookOrder(const std::vector<BOOK_ROW>& rows, bool bid)
    {
        for (size_t i = 1; i < rows.size(); ++i)
            if (bid ? rows[i].cents > rows[i - 1].cents : rows[i].cents < rows[i - 1].cents)
                return false;
        return true;
    }
    static CMsgLevel2 Quote(const char* symbol, int32_t feed, uint32_t key, float bid, int32_t bidSize, float ask,
                            int32_t askSize, const char* mmid = "INET")
    {
        CMsgLevel2 q;
        q.SetSymbol(symbol);
        q.market = feed;
        q.reference = key;
        q.SetMMID(mmid);
        q.bidPrice = bid;
        q.bidSize = bidSize;
        q.askPrice = ask;
        q.askSize = askSize;
        return q;
    }
    WINDOW_SETTINGS BookSettings(uint32_t type, const std::string& symbol)
    {
        WINDOW_SETTINGS s;
        s.windowId = type;
        s.windowRect = RECT{10, 10, 410, 410};
        SetField(s.symbol, symbol);
        return s;
    }
    template <class T>
    T* OpenWith(const WINDOW_SETTINGS& s)
    {
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE)) << m_client->GetLastError();
        return dynamic_cast<T*>(m_client->FindLastDialog(s.windowId));
    }
    // Every symbol subscription sent so far has been answered, and later ones go unanswered: the
    // cache's record of the symbol changes only by what the test feeds.
    void Settle()
    {
        EXPECT_TRUE(sessiontest::WaitFor([&] {
            size_t asked = 0;
            for (const CMsgSubscribe& r : Sent<CMsgSubscribe>(CONNECTION_DATA, M_SUBSCRIBE))
                asked += r.subscribe == 1 && r.kind == 0 ? 1 : 0;
            return m_client->GetSymbolDataCount() >= asked;
        }));
        m_server.On(M_SUBSCRIBE, [](CLoopbackServer&, int, const CMessage&) {});
        sessiontest::WaitFor([] { return false; }, 50);
    }
    // Closes the window and returns the record it wrote.
    WINDOW_SETTINGS Close(CBaseDlg* w)
    {
        return sessiontest::CloseAndSave(*m_client, w);
    }

    unsigned m_entitlements = kBookEntitlements;
};

}  // namespace quotestest
