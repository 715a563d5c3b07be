/*
 * Gives each test its own facets, opens windows on them and takes them down again. Open() puts the
 * given columns and rows into a WINDOW_SETTINGS, creates the window and notes it in m_windows; it
 * returns null when creation fails, so a test checks the pointer first. SendPosition() stores the
 * position in the facets before the window hears of it, so both agree. TearDown() destroys the
 * windows still alive, then ends m_testWindows.
 */
#pragma once
// The Trailing Stops window on stand-in facets, and the records fed to it as the network thread would.

#include "AlertsStandIns.h"
#include "tests/session/WindowsOfTheTest.h"
#include "PriceAlertsFixture.h"

#include <string>

#include "platform/ui/CComboBox.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRecords.h"
#include "platform/ui/UiThread.h"
#include "windows/alerts/CTrailingStopsDlg.h"

namespace alertstest {

inline CMsgPosition Position(const std::string& symbol, float price, int32_t shares)
{
    CMsgPosition p;
    p.SetSymbol(symbol);
    p.price = price;
    p.shares = shares;
    p.amount = static_cast<double>(price) * shares;
    return p;
}

// The window made directly on stand-in facets: no session.
class TrailingStopsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        m_facets.profile.layout.market.pricePrecision = 2;
    }
    void TearDown() override
    {
        // A test may have closed a window already, which leaves a dangling pointer here, so
        // IsLiveObject() is asked before it is touched.
        for (CBaseDlg* w : m_windows)
            if (CBaseDlg::IsLiveObject(w))
                w->DestroyWindow();  // frees it
        m_testWindows.End();
    }
    PROFILE_SETTINGS* Profile() { return &m_facets.profile; }
    CTrailingStopsDlg* Open(const std::string& columns = std::string(), const STRING_LIST& rows = {})
    {
        WINDOW_SETTINGS record;
        record.windowId = WT_TRAILING_STOPS;
        record.columnSettings = columns;
        record.symbolList = rows;
        return Open(record);
    }
    CTrailingStopsDlg* Open(const WINDOW_SETTINGS& record)
    {
        auto* window = new CTrailingStopsDlg(m_facets.Facets(), record);
        if (!window->Create(WT_TRAILING_STOPS)) {
            // Destroying a created window frees it; one that failed to be created is deleted by
            // hand.
            delete window;
            return nullptr;
        }
        window->ShowWindow(SW_SHOW);
        m_windows.push_back(window);
        return window;
    }
    // The position as the session keeps it, then handed to the window, as a received one.
    void SendPosition(CTrailingStopsDlg* w, const std::string& symbol, float price, int32_t shares)
    {
        const CMsgPosition p = Position(symbol, price, shares);
        m_facets.SetPosition(p);
        w->OnMessage(&p);
    }
    static std::string Cell(CTrailingStopsDlg* w, int row, int columnId) { return w->GetCellText(row, columnId); }
    size_t LogCount(const std::string& text) const { return m_facets.LogCount(text); }

    CAlertFacets m_facets;
    std::vector<CBaseDlg*> m_windows;
    sessiontest::WindowsOfTheTest m_testWindows;
};

// Picks by item data, not text, and calls none of the panel's handlers: where the panel must
// react, the caller runs the matching On...Changed() next. A value not in the list leaves the
// selection as it was.
inline void SelectCombo(CTrailingStopsDlg* w, UINT id, int data)
{
    auto* combo = dynamic_cast<CComboBox*>(w->GetDlgItem(static_cast<int>(id)));
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<int>(combo->GetItemData(i)) == data)
            combo->SetCurSel(i);
}

}  // namespace alertstest
