#pragma once
// Stand-in facets for the basket order entry window (no session).

#include "tests/windows/baskets/BasketsStandIns.h"
#include "tests/windows/orderentry/OrderEntryStandIns.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "marketdata/CStockCache.h"
#include "protocol/OrderRecords.h"

namespace basketstest {

// The facets the basket order entry window is made from: the profile and log of CBasketFacets, the orders
// it sends, the stock cache it prices from, the symbols it subscribes, the positions the session keeps,
// and the registry's part in saving a slot and closing; no imbalances.
class CBasketEntryFacets final : public CBasketFacets,
                                 public sessiontest::CMarketDataStandIn,
                                 public sessiontest::CRecordsStandIn,
                                 public sessiontest::CWindowsStandIn {
public:
    // The windows made on these facets, and what was posted for them, end while the facets still exist.
    ~CBasketEntryFacets() override { m_windowsMadeOnThese.End(); }

    // As the session does: the window registered, then its copy of the cached snapshot taken.
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int, const std::function<void()>& copySnapshot) override
    {
        subscribed.push_back(symbol);
        if (copySnapshot)
            copySnapshot();
        return TRUE;
    }
    // A list's symbols, subscribed in the session's background (no snapshot copy: the window took it).
    void SubscribeSymbols(const std::vector<std::string>& symbols, CBaseDlg*) override
    {
        subscribed.insert(subscribed.end(), symbols.begin(), symbols.end());
    }
    std::shared_ptr<CStockCache> GetStockCacheRef() const override { return cache; }
    bool FindImbalance(const std::string&, CMsgImbalanceRec&) override { return false; }
    bool FindImbalanceEx(const std::string&, CMsgImbalanceDetailRec&) override { return false; }
    // The session's copies of the trader's positions.
    bool GetPosition(const std::string& symbol, CMsgPosition& out) override
    {
        std::lock_guard<std::mutex> lock(m_positionsLock);
        auto it = m_positions.find(symbol);
        if (it == m_positions.end())
            return false;
        out.CopyFrom(it->second);
        return true;
    }
    void KeepPosition(const CMsgPosition& position)
    {
        std::lock_guard<std::mutex> lock(m_positionsLock);
        m_positions[std::string(position.Symbol())].CopyFrom(position);
    }

    // A saved slot: the session would reload the other windows of the basket; no basket order manager.
    void ReloadBasketEntries(const std::string& basketName) override { reloaded.push_back(basketName); }
    CBaseDlg* FindLastDialog(uint32_t) override { return nullptr; }
    // Closed as the session closes a window: unregistered, then destroyed from the message loop.
    void PostDeleteDialog(CBaseDlg* window) override
    {
        window->MarkClosing();
        window->PostMessage(WM_DESTROY, 0, 0);
    }

    SESSION_FACETS Facets()
    {
        SESSION_FACETS facets = CBasketFacets::Facets();
        facets.windows = this;
        facets.orders = &orders;
        facets.records = this;
        facets.marketData = this;
        return facets;
    }

    orderentrytest::COrdersKept orders;
    std::vector<std::string> subscribed;
    std::vector<std::string> reloaded;
    std::shared_ptr<CStockCache> cache = std::make_shared<CStockCache>();

private:
    std::mutex m_positionsLock;
    std::map<std::string, CMsgPosition> m_positions;
    sessiontest::WindowsOfTheTest m_windowsMadeOnThese;
};

}  // namespace basketstest
