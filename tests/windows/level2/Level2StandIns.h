#pragma once
// The Level 2 window made from stand-ins for its facets, with no session: the test owns the stock cache and
// the profile, hands records to the cache and then to the window as the session's handler does, and reads
// what the window asked of its facets. A call no stand-in here answers fails the test.

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "marketdata/BestPrice.h"
#include "marketdata/CStockCache.h"
#include "marketdata/OrderBuilderSettings.h"
#include "platform/ui/UiThread.h"
#include "protocol/CMsgSymbolData.h"
#include "protocol/DataRecords.h"
#include "protocol/OrderRecords.h"
#include "session/SessionFacets.h"
#include "settings/ProfileSettings.h"
#include "tests/session/FacetStandIns.h"
#include "tests/session/WindowsOfTheTest.h"
#include "tests/windows/level2/TemplateFiles.h"
#include "tools/CLoopbackBookScript.h"
#include "windows/common/CTradeList.h"
#include "windows/common/WindowTypes.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/CLevel2List.h"
#include "windows/level2/model/Level2Filters.h"
#include "tests/platform/ui/PumpWait.h"
#include "tests/windows/level2/PriceCents.h"

namespace level2test {

using uitest::WaitFor;

// The profile of the book tests: every venue's book in full, two decimals, no regional quotes.
inline void Level2BookProfile(PROFILE_SETTINGS& s)
{
    SetField(s.userName, "DEMO");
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
    // The book tests want the whole height for the lists.
    m.showClickEntryOnStart = 0;
    s.layout.level2Spacing = 1.0f;
}

// The profile, its colours and the NASDAQ book entitlement.
class CLevel2SettingsStandIn : public sessiontest::CSettingsStandIn {
public:
    CLevel2SettingsStandIn() { Level2BookProfile(profile); }
    PROFILE_SETTINGS* GetSettings() const override { return &profile; }
    CColorMap& GetEcnColors() override { return ecnColors; }
    bool HasNasdaqBook() const override { return true; }

    mutable PROFILE_SETTINGS profile;
    CColorMap ecnColors;
};

// The stock cache the test fills, the regular session's hours, and the subscriptions asked for.
class CLevel2MarketDataStandIn : public sessiontest::CMarketDataStandIn {
public:
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int flags) override
    {
        std::lock_guard hold(m_lock);
        subscriptions.emplace_back(symbol, flags);
        return TRUE;
    }
    CStockCache* GetStockCache() const override { return cache.get(); }
    std::shared_ptr<CStockCache> GetStockCacheRef() const override { return cache; }
    bool IsPreMarket() const override { return false; }
    bool IsAfterClose() const override { return false; }
    bool IsRegularHours() const override { return true; }
    bool FindImbalance(const std::string&, CMsgImbalanceRec&) override { return false; }
    bool FindImbalanceEx(const std::string&, CMsgImbalanceDetailRec&) override { return false; }
    // A record carried out as if the data connection had brought it (the test's feed).
    bool PostRecordAsReceived(MessagePtr record, int) override
    {
        if (!asReceived)
            return sessiontest::CMarketDataStandIn::PostRecordAsReceived(std::move(record), 0);
        asReceived(*record);
        return true;
    }
    std::function<void(CMessage&)> asReceived;

    std::vector<std::pair<std::string, int>> Subscriptions() const
    {
        std::lock_guard hold(m_lock);
        return subscriptions;
    }

    std::shared_ptr<CStockCache> cache = std::make_shared<CStockCache>();

private:
    mutable std::mutex m_lock;
    std::vector<std::pair<std::string, int>> subscriptions;
};

// The trader's positions (none unless the test gives one) and open orders (none).
class CLevel2RecordsStandIn : public sessiontest::CRecordsStandIn {
public:
    std::vector<CMsgOrder> GetOpenOrders() override { return {}; }
    bool GetPosition(const std::string& symbol, CMsgPosition& out) override
    {
        std::lock_guard hold(m_lock);
        auto found = positions.find(symbol);
        if (found == positions.end())
            return false;
        out = found->second;
        return true;
    }
    void SetPosition(const CMsgPosition& position)
    {
        std::lock_guard hold(m_lock);
        positions[std::string(position.Symbol())] = position;
    }

private:
    std::mutex m_lock;
    std::map<std::string, CMsgPosition> positions;
};

// The log lines, from any thread.
class CLevel2LogStandIn : public sessiontest::CLogStandIn {
public:
    void WriteLog(const std::string& text) override
    {
        std::lock_guard hold(m_lock);
        m_lines.push_back(text);
    }
    CLog* GetMessageLog() override { return nullptr; }   // nothing to defer
    std::vector<std::string> LinesStartingWith(const std::string& start) const
    {
        std::lock_guard hold(m_lock);
        std::vector<std::string> out;
        for (const std::string& line : m_lines)
            if (line.rfind(start, 0) == 0)
                out.push_back(line);
        return out;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// The order defaults of a profile with no accounts, and every order and record the window sends, kept.
class CLevel2OrdersStandIn : public sessiontest::COrdersStandIn {
public:
    ORDER_BUILDER_SETTINGS MakeOrderBuilderSettings() const override { return ORDER_BUILDER_SETTINGS{}; }
    void GetAccountList(std::vector<std::string>& out) const override { out.clear(); }
    void GetDefaultAccount(std::string& out) const override { out.clear(); }
    // No order default ticked: none for the feed and duration, and a limit for a named destination.
    int GetDefaultFeed(bool) const override { return -1; }
    int GetDefaultOrderType(bool, int destination) const override { return destination == 0 ? -1 : 2; }
    int GetDefaultDuration() const override { return -1; }
    bool SendOrder(std::unique_ptr<CMsgOrder> order, bool, int, bool, bool) override
    {
        std::lock_guard hold(m_lock);
        m_orders.push_back(*order);
        return true;
    }
    void SendSmartOrder(std::unique_ptr<CMsgOrder> order) override
    {
        std::lock_guard hold(m_lock);
        m_orders.push_back(*order);
    }
    int SendMsg(MessagePtr message, int) override
    {
        std::lock_guard hold(m_lock);
        if (message && message->type == M_CANCEL && message->size >= static_cast<int32_t>(sizeof(CMsgCancel)))
            m_cancels.push_back(*static_cast<const CMsgCancel*>(message.get()));
        return 1;
    }
    // The market price as the session finds it: from the stock cache, regular hours.
    bool GetBestPrice(CMsgOrder& order, bool cross) override
    {
        std::string logLine;
        return cache && GetBestPriceFromCache(*cache, order, cross ? TRUE : FALSE, false, ORDER_BUILDER_SETTINGS{},
                                              logLine);
    }
    void CancelBuySellOrders(int kind, const std::string& symbol) override
    {
        std::lock_guard hold(m_lock);
        m_cancelledSymbols.emplace_back(kind, symbol);
    }

    std::vector<CMsgOrder> Orders() const
    {
        std::lock_guard hold(m_lock);
        return m_orders;
    }
    std::vector<CMsgCancel> Cancels() const
    {
        std::lock_guard hold(m_lock);
        return m_cancels;
    }

    std::shared_ptr<CStockCache> cache;   // the market data stand-in's

private:
    mutable std::mutex m_lock;
    std::vector<CMsgOrder> m_orders;
    std::vector<CMsgCancel> m_cancels;
    std::vector<std::pair<int, std::string>> m_cancelledSymbols;
};

// The window registry: the current symbol and the windows' links, kept.
class CLevel2WindowsStandIn : public sessiontest::CWindowsStandIn {
public:
    void SetCurrentSymbol(const std::string& symbol, int) override { current = symbol; }
    std::string GetCurrentSymbol() const override { return current; }
    void LinkSymbol(const std::string& symbol, CBaseDlg*, bool) override { linked.push_back(symbol); }
    void SetLastDeactivatedLevel2(CBaseDlg*) override {}
    void ClearLastDeactivatedLevel2(CBaseDlg*) override {}
    CBaseDlg* FindDialog(uint32_t, int) override { return nullptr; }   // no other window open

    std::string current;
    std::vector<std::string> linked;
};

// One book row as (market maker, price in cents, size in shares).
using BookRow = std::tuple<std::string, int, int>;


class Level2OnStandIns : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        m_orders.cache = m_marketData.cache;
        ASSERT_TRUE(windowstest::LoadTemplateFile("129-level2.dlg"));
    }
    void TearDown() override
    {
        for (CBaseDlg* window : m_open)
            if (CBaseDlg::IsLiveObject(window))
                window->DestroyWindow();   // frees it
        m_testWindows.End();
    }

    SESSION_FACETS Facets()
    {
        return SESSION_FACETS{.log = &m_log, .settings = &m_settings, .orders = &m_orders, .records = &m_records,
                              .marketData = &m_marketData, .windows = &m_registry};
    }

    CLevel2Dlg* Open(const std::string& symbol)
    {
        WINDOW_SETTINGS s;
        s.windowId = WT_LEVEL2;
        s.windowRect = RECT{0, 0, 600, 420};
        SetField(s.symbol, symbol);
        return Open(s);
    }
    // A window from its stored record; null when it could not be made.
    CLevel2Dlg* Open(const WINDOW_SETTINGS& s)
    {
        auto* window = new CLevel2Dlg(Facets(), s);
        if (!window->Create(WT_LEVEL2)) {
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOW);
        m_open.push_back(window);
        return window;
    }

    // Hands a record to the cache and then to every open window that takes it, as the session's handler
    // does on the network thread.
    void Feed(const std::vector<uint8_t>& record)
    {
        std::vector<uint8_t> copy = record;
        Feed(*reinterpret_cast<CMessage*>(copy.data()));
    }
    // The record itself, as the session hands on what it received: the cache may complete it in place
    // before the windows see it. Never a byte copy of its size: a symbol snapshot's size is its packed
    // form's, not its object's.
    void Feed(CMessage& message)
    {
        m_marketData.cache->UpdateFromMessage(&message, FALSE);
        for (CBaseDlg* window : m_open)
            if (window->AcceptsMessage(message.type))
                window->OnMessage(&message);
    }
    // The script's snapshot as the server's reply to a subscription: into the cache, then to the windows.
    void FeedSnapshot()
    {
        std::unique_ptr<CMsgSymbolData> record = m_script.SnapshotRecord();
        m_marketData.cache->UpdateFromMessage(record.get(), FALSE);
        for (CBaseDlg* window : m_open)
            window->OnMessage(record.get());
    }

    // Runs one repaint tick of every list of the window (the recount runs there).
    static void Tick(CLevel2Dlg* w)
    {
        for (CQuickList* list : {static_cast<CQuickList*>(w->GetBidList()), static_cast<CQuickList*>(w->GetAskList()),
                                 static_cast<CQuickList*>(w->GetTradeList())})
            list->TickRepaint();
        WaitFor([] { return true; }, 10);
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

    CLevel2LogStandIn m_log;
    CLevel2SettingsStandIn m_settings;
    CLevel2OrdersStandIn m_orders;
    CLevel2RecordsStandIn m_records;
    CLevel2MarketDataStandIn m_marketData;
    CLevel2WindowsStandIn m_registry;
    CLoopbackBookScript m_script{"IBM", 11};
    std::vector<CBaseDlg*> m_open;
    sessiontest::WindowsOfTheTest m_testWindows;
};

}  // namespace level2test
