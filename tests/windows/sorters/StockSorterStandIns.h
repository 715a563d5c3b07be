#pragma once
// The personal stock sorter made from stand-in facets (no session): the sorters' stand-ins, and what the
// stock sorter asks besides: a symbol store of the test's own, the symbols it subscribes, no positions
// and no imbalances known, the session's hours, the cancels it sends. Windows opened with a grid large
// enough to show every column.

#include <mutex>
#include <string>
#include <vector>

#include "SorterStandIns.h"
#include "StockSorterRecords.h"
#include "marketdata/CStockCache.h"
#include "settings/ProfileSettings.h"
#include "windows/common/WindowTypes.h"
#include "windows/sorters/CStockSorterDlg.h"
#include "windows/sorters/model/StockSorterColumns.h"
#include "windows/sorters/model/StockSorterText.h"

namespace stocksortertest {

using namespace stocksorter;
using scannertest::WaitFor;

class CStockSorterFacets : public sorterstest::CSorterFacets, public sessiontest::CRecordsStandIn {
public:
    // ---- market data ----
    CStockCache* GetStockCache() const override { return &cache; }
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int) override { return Subscribed(symbol); }
    BOOL Subscribe(const std::string& symbol, CBaseDlg*, int, int, const std::function<void()>& copySnapshot) override
    {
        Subscribed(symbol);
        if (copySnapshot)
            copySnapshot();
        return TRUE;
    }
    void SubscribeSymbols(const std::vector<std::string>& symbols, CBaseDlg*) override
    {
        for (const std::string& symbol : symbols)
            Subscribed(symbol);
    }
    bool FindImbalance(const std::string&, CMsgImbalanceRec&) override { return false; }
    bool FindImbalanceEx(const std::string&, CMsgImbalanceDetailRec&) override { return false; }
    bool IsRegularHours() const override { return regularHours; }
    bool GetEntitlement(int) const override { return false; }

    // ---- records: no positions ----
    bool GetPosition(const std::string&, CMsgPosition&) override { return false; }

    // ---- sending: the cancels, as "kind symbol" ----
    void CancelBuySellOrders(int kind, const std::string& symbol) override
    {
        cancels.push_back(std::to_string(kind) + " " + symbol);
    }

    SESSION_FACETS Facets()
    {
        SESSION_FACETS facets = CSorterFacets::Facets();
        facets.records = this;
        return facets;
    }

    std::vector<std::string> SubscribedSymbols()
    {
        std::lock_guard hold(m_subscribedLock);
        return subscribed;
    }

    mutable CStockCache cache;
    bool regularHours = true;
    std::vector<std::string> cancels;

private:
    BOOL Subscribed(const std::string& symbol)
    {
        std::lock_guard hold(m_subscribedLock);
        subscribed.push_back(symbol);
        return TRUE;
    }

    std::mutex m_subscribedLock;
    std::vector<std::string> subscribed;
};

class StockSorterWindowTest : public scannertest::StandInWindowTest<CStockSorterFacets> {
protected:
    CStockSorterDlg* Open(const std::vector<std::string>& profileList = {}, void (*edit)(WINDOW_SETTINGS&) = nullptr,
                          bool wide = true)
    {
        m_facets.profile.layout.trading.stockSorterList.assign(profileList.begin(), profileList.end());
        WINDOW_SETTINGS record;
        record.windowRect = wide ? RECT{0, 0, 4200, 1400} : RECT{0, 0, 400, 200};
        if (edit)
            edit(record);
        auto* w = Make<CStockSorterDlg>(WT_STOCK_SORTER, record);
        if (w && wide)
            Widen(w);
        return w;
    }
    // Every column on screen (the offscreen desktop is smaller than the window asked for); again after
    // anything that lays the window out.
    static void Widen(CStockSorterDlg* w) { w->Grid().SetClientSize(6000, 2000); }
};

}  // namespace stocksortertest
