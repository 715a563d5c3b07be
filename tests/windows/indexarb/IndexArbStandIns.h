#pragma once
// The Index Arbitrage window made from stand-in facets, with no session: its profile, a basket store, a
// stock cache and the executions the session would hold are the test's; what the window sends, logs and
// asks of the window registry is written down (tests/windows/orderentry/OrderEntryStandIns.h).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/BasketTime.h"
#include "marketdata/CBasketMan.h"
#include "platform/ui/UiThread.h"
#include "marketdata/CBasketWaveSetMap.h"
#include "tests/windows/indexarb/IndexArbWindowHelpers.h"
#include "tests/windows/orderentry/OrderEntryStandIns.h"
#include "tests/session/WindowsOfTheTest.h"
#include "windows/common/WindowTypes.h"
#include "platform/ui/CComboBox.h"
#include "windows/indexarb/CIndexArbDlg.h"
#include "windows/indexarb/CIndexArbOpenList.h"
#include "windows/indexarb/CIndexArbPendingList.h"
#include "windows/indexarb/CNetExposureList.h"
#include "windows/indexarb/CWaveViewList.h"
#include "windows/indexarb/model/IndexArbIds.h"

namespace indexarbtest {

// Baskets, quotes, and no quantity or slippage history.
class CIndexArbMarket final : public orderentrytest::CBasketsOnly {
public:
    std::shared_ptr<CStockCache> GetStockCacheRef() const override { return cache; }
    CStockCache* GetStockCache() const override { return cache.get(); }
    CBasketQtyHistory* GetBasketQtyHistory() const override { return nullptr; }
    COrderSlippagePriceHistory* GetSlippageHistory() const override { return nullptr; }

    std::shared_ptr<CStockCache> cache = std::make_shared<CStockCache>();
};

// The executions and working orders the session holds.
class CIndexArbRecords final : public sessiontest::CRecordsStandIn {
public:
    std::vector<CMsgExecution> GetExecutions() override { return executions; }
    size_t GetExecutionCount() override { return executions.size(); }
    std::vector<CMsgOrder> GetOpenOrders() override { return openOrders; }
    std::vector<CMsgExecution> executions;
    std::vector<CMsgOrder> openOrders;
};

// The registry: the windows open are the test's (none unless it says); the kinds the window asks to open
// and the windows it asks to close are written down.
class CIndexArbWindows final : public sessiontest::CWindowsStandIn {
public:
    CBaseDlg* FindDialog(uint32_t type, int) override
    {
        const auto it = open.find(type);
        return it == open.end() ? nullptr : it->second;
    }
    BOOL CreateDialog(const WINDOW_SETTINGS& settings, BOOL) override
    {
        created.push_back(settings.windowId);
        return TRUE;
    }
    void PostDeleteDialog(CBaseDlg* window) override { closed.push_back(window); }

    std::map<uint32_t, CBaseDlg*> open;
    std::vector<uint32_t> created;
    std::vector<CBaseDlg*> closed;
};

inline void AddStoreBasket(CBasketMan& store, const std::string& name, double ratio, const std::string& index,
                           const std::vector<std::pair<std::string, double>>& legs)
{
    auto basket = std::make_unique<CBasket>();
    basket->m_strName = name;
    basket->m_dRatio = ratio;
    basket->m_strIndex = index;
    basket->m_dtExpiration = GetBasketStartTime().DateOnly();
    for (const auto& [symbol, shares] : legs)
        basket->AddSymbol(symbol, shares);
    store.AddBasket(std::move(basket));
}

class IndexArbOnFacets : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        RegisterIndexArbWindow();
    }
    void TearDown() override
    {
        for (CIndexArbDlg* w : m_opened)
            if (CBaseDlg::IsLiveObject(w))
                w->DestroyWindow();   // frees it
        m_testWindows.End();
    }
    SESSION_FACETS Facets()
    {
        SESSION_FACETS f = m_boxes.Facets();
        f.marketData = &m_market;
        f.records = &m_records;
        f.windows = &m_windows;
        return f;
    }
    CIndexArbDlg* Open()
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_INDEX_ARB;
        auto* w = new CIndexArbDlg(Facets(), record);
        if (!w->Create(WT_INDEX_ARB)) {
            delete w;
            return nullptr;
        }
        w->ShowWindow(SW_SHOW);
        m_opened.push_back(w);
        PumpMessages(50);
        return w;
    }
    void AddStoreBasket(const std::string& name, double ratio, const std::string& index,
                        const std::vector<std::pair<std::string, double>>& legs)
    {
        indexarbtest::AddStoreBasket(m_market.Store(), name, ratio, index, legs);
    }
    PROFILE_SETTINGS& Profile() { return m_boxes.settings.profile; }

    orderentrytest::ORDER_BOX_FACETS m_boxes;
    CIndexArbMarket m_market;
    CIndexArbRecords m_records;
    CIndexArbWindows m_windows;
    std::vector<CIndexArbDlg*> m_opened;
    sessiontest::WindowsOfTheTest m_testWindows;
};

}  // namespace indexarbtest
