#pragma once
// The personal stock sorter on a session without a server: windows opened through the factory with a
// grid large enough to show every column, records handed over as the network thread would, and the
// records themselves.

#include "tests/session/SavedOnClose.h"
#include "tests/session/SessionTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include "StockSorterRecords.h"
#include "windows/common/WindowTypes.h"
#include "settings/ProfileSettings.h"
#include "windows/sorters/CStockSorterDlg.h"
#include "windows/sorters/model/StockSorterColumns.h"
#include "windows/sorters/model/StockSorterText.h"

void RegisterWindows_sorters();

namespace stocksortertest {

using namespace stocksorter;

class StockSorterTest : public sessiontest::OfflineClientTest {
protected:
    void SetUp() override
    {
        StartClient();
        if (HasFatalFailure())
            return;
        RegisterWindows_sorters();
    }

    CStockSorterDlg* Open(const std::vector<std::string>& profileList = {}, void (*edit)(WINDOW_SETTINGS&) = nullptr,
                          bool wide = true)
    {
        m_client->GetSettings()->layout.trading.stockSorterList.assign(profileList.begin(), profileList.end());
        WINDOW_SETTINGS record;
        record.windowId = WT_STOCK_SORTER;
        record.windowRect = wide ? RECT{0, 0, 4200, 1400} : RECT{0, 0, 400, 200};
        if (edit)
            edit(record);
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        auto* w = dynamic_cast<CStockSorterDlg*>(m_client->FindLastDialog(WT_STOCK_SORTER));
        if (w && wide)
            Widen(w);
        return w;
    }
    // Every column on screen (the offscreen desktop is smaller than the window asked for); again after
    // anything that lays the window out.
    static void Widen(CStockSorterDlg* w) { w->Grid().SetClientSize(6000, 2000); }
    WINDOW_SETTINGS CloseAndSave(CStockSorterDlg* w) { return sessiontest::CloseAndSave(*m_client, w); }
};

}  // namespace stocksortertest
