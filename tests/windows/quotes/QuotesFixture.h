#pragma once
// A logged-in session against the loopback server with a scripted book, and the quote windows opened
// through the window factory with their own templates.

#include "tests/session/LoopbackSession.h"
#include "tests/windows/level2/TemplateFiles.h"

#include "protocol/DataRecords.h"
#include "protocol/ServiceRecords.h"
#include "tools/CLoopbackBookScript.h"
#include "windows/common/CTradeList.h"

void RegisterWindows_quotes();

namespace quotestest {

class QuotesSession : public sessiontest::LoopbackSession {
protected:
    void EditProfile(PROFILE_SETTINGS& s) override { s.layout.level2Spacing = 1.0f; }
    void SetUp() override
    {
        sessiontest::LoopbackSession::SetUp();
        for (const char* name : {"292-prints.dlg", "142-ecn-executions.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(name));
        RegisterWindows_quotes();
        m_script.Install(m_server);
    }

    template <class T>
    T* Open(uint32_t type, const std::string& symbol, RECT rect = RECT{10, 10, 210, 410})
    {
        WINDOW_SETTINGS s;
        s.windowId = type;
        s.windowRect = rect;
        SetField(s.symbol, symbol);
        EXPECT_TRUE(m_client->CreateDialog(s, TRUE)) << m_client->GetLastError();
        return dynamic_cast<T*>(m_client->FindLastDialog(type));
    }

    // Hands one record to the session's handler, as the server thread would.
    void Feed(const CMessage& record) { m_client->OnServerMessage(&record, CONNECTION_DATA); }
    void Feed(const std::vector<uint8_t>& record)
    {
        m_client->OnServerMessage(reinterpret_cast<const CMessage*>(record.data()), CONNECTION_DATA);
    }
    static CMsgTrade Trade(const char* symbol, int32_t feed, float price, int32_t shares)
    {
        CMsgTrade t;
        t.SetSymbol(symbol);
        t.market = feed;
        t.price = price;
        t.shares = shares;
        return t;
    }

    // The rows of a prints list as (feed, price in cents, shown size text), top first.
    struct ROW {
        int32_t feed;
        int cents;
        std::string size;
        bool operator==(const ROW&) const = default;
        friend void PrintTo(const ROW& r, std::ostream* os) { *os << r.feed << "/" << r.cents << "/" << r.size; }
    };
    static std::vector<ROW> Rows(CTradeList* list)
    {
        std::vector<ROW> rows;
        std::lock_guard hold(list->m_Items.Lock());
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const auto* t = static_cast<const CMsgTrade*>(list->GetItem(i)->m_pData);
            std::string price, size, third;
            list->RowTexts(*t, price, size, third);
            rows.push_back({t->market, static_cast<int>(t->price * 100.0f + 0.5f), size});
        }
        return rows;
    }

    CLoopbackBookScript m_script{"IBM", 11};
};

}  // namespace quotestest
