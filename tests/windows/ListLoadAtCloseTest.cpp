// A list file still going in when the session closes its windows (as at the program's end) is not the
// trader's list yet: every kind that loads lists a slice at a time saves what it saved before the load,
// its rows and every value of theirs (nothing of the rows the load took).

#include "tests/session/SessionTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/ui/CScriptedAnswerer.h"
#include "platform/ui/UiThread.h"
#include "session/WindowKinds.h"
#include "windows/RegisterAllWindows.h"
#include "windows/alerts/CPriceAlertsDlg.h"
#include "windows/alerts/CTrailingStopsDlg.h"
#include "windows/baskets/COrderEntryBasket.h"
#include "windows/common/WindowTypes.h"
#include "windows/sorters/CStockSorterDlg.h"

namespace {

namespace fs = std::filesystem;
using sessiontest::WaitFor;

std::vector<std::string> FirstFields(const STRING_LIST& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        out.push_back(line.substr(0, line.find(',')));
    return out;
}

struct LOAD_CASE {
    const char* name;
    uint32_t type;
    // One line of the file for symbol i.
    std::function<std::string(int i)> line;
    // Puts the rows OLD1 and OLD2 in.
    std::function<void(CBaseDlg*)> fill;
    std::function<void(CBaseDlg*, const std::string& path)> load;
    // The symbols saved for the closed window (its kept record, or the session's list).
    std::function<std::vector<std::string>(Client&, const WINDOW_SETTINGS&)> saved;
    // A new window names itself (symbol and account) by the time it opened.
    bool namedByTime = false;
};

class ListLoadAtCloseTest : public sessiontest::OfflineClientTest {
protected:
    void SetUp() override
    {
        StartClient();
        if (HasFatalFailure())
            return;
        RegisterAllWindows();
        // Offline, no login brings entitlements: the kinds open as entitled ones would.
        for (uint32_t type : {WT_STOCK_SORTER, WT_PRICE_ALERTS, WT_TRAILING_STOPS, WT_BASKET_ENTRY}) {
            const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(type);
            if (kind && kind->entitlement >= 0) {
                WINDOW_KIND open = *kind;
                open.entitlement = -1;
                RegisterWindowKind(open, FindWindowMaker(type));
            }
        }
        m_dir = fs::temp_directory_path() / ("cp-listclose-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        OfflineClientTest::TearDown();
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
};

TEST_F(ListLoadAtCloseTest, ClosingDuringALoadSavesTheWindowAsItWasBefore)
{
    const std::vector<LOAD_CASE> cases = {
        {"stock sorter", WT_STOCK_SORTER, [](int i) { return "L" + std::to_string(i); },
         [](CBaseDlg* w) {
             auto* sorter = dynamic_cast<CStockSorterDlg*>(w);
             sorter->AddRow("OLD1", nullptr, 0, false, false);
             sorter->AddRow("OLD2", nullptr, 0, false, false);
             sorter->ApplyOrderTierSizes("300,");
         },
         [](CBaseDlg* w, const std::string& path) { dynamic_cast<CStockSorterDlg*>(w)->LoadStockList(path); },
         [](Client& client, const WINDOW_SETTINGS& record) {
             // The sorter keeps the profile's list unless it was given one of its own.
             const STRING_LIST& list =
                 record.symbolList.empty() ? client.GetSettings()->layout.trading.stockSorterList : record.symbolList;
             return std::vector<std::string>(list.begin(), list.end());
         }},
        {"price alerts", WT_PRICE_ALERTS,
         [](int i) { return "L" + std::to_string(i) + "," + std::to_string(i % 90 + 1) + ".25,0,0,x"; },
         [](CBaseDlg* w) {
             auto* alerts = dynamic_cast<CPriceAlertsDlg*>(w);
             alerts->AddAlert("OLD1", 10.0f, 0, 0, "", false, nullptr, false);
             alerts->AddAlert("OLD2", 20.0f, 0, 0, "", false, nullptr, false);
         },
         [](CBaseDlg* w, const std::string& path) { dynamic_cast<CPriceAlertsDlg*>(w)->LoadAlertsList(path); },
         [](Client& client, const WINDOW_SETTINGS&) {
             std::vector<std::string> out;
             for (const PRICE_ALERT& a : client.CopyPriceAlertList())
                 out.push_back(a.symbol);
             return out;
         }},
        {"trailing stops", WT_TRAILING_STOPS, [](int i) { return "L" + std::to_string(i) + ",0.25,1,0,1"; },
         [](CBaseDlg* w) {
             auto* stops = dynamic_cast<CTrailingStopsDlg*>(w);
             stops->AddSymbol("OLD1", 0.5f, false, 0, 0, false);
             stops->AddSymbol("OLD2", 0.5f, false, 0, 0, false);
         },
         [](CBaseDlg* w, const std::string& path) { dynamic_cast<CTrailingStopsDlg*>(w)->LoadTrailingsList(path); },
         [](Client&, const WINDOW_SETTINGS& record) {
             // Five entries a row, the symbol first.
             std::vector<std::string> out;
             size_t i = 0;
             for (const std::string& entry : record.symbolList)
                 if (i++ % 5 == 0)
                     out.push_back(entry);
             return out;
         }},
        {"basket order entry", WT_BASKET_ENTRY, [](int i) { return "L" + std::to_string(i); },
         [](CBaseDlg* w) {
             auto* basket = dynamic_cast<COrderEntryBasket*>(w);
             for (const char* symbol : {"OLD1", "OLD2"}) {
                 basket->AddSymbol(symbol, 0, 0);
                 basket->ApplyOrderDefaults(symbol, "BUY", 0);
             }
         },
         [](CBaseDlg* w, const std::string& path) { dynamic_cast<COrderEntryBasket*>(w)->LoadStockList(path); },
         [](Client&, const WINDOW_SETTINGS& record) { return FirstFields(record.symbolList); }, true},
    };
    CScriptedAnswerer answers;  // no box waits for a trader
    for (const LOAD_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Long enough to go in over many slices.
        const std::string path = (m_dir / (std::string(c.name).substr(0, 5) + ".lst")).string();
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            for (int i = 0; i < 60000; ++i)
                out << c.line(i) << "\r\n";
        }
        // The window closed as it stood, then the same window closed with the list going in, each in a
        // session of its own: the second saves what the first did, nothing of the rows the load took.
        WINDOW_SETTINGS saved[2];
        std::vector<std::string> symbols[2];
        for (const bool loading : {false, true}) {
            m_client.reset();
            StartClient();
            ASSERT_FALSE(HasFatalFailure());
            WINDOW_SETTINGS open;
            open.windowId = c.type;
            open.windowRect = RECT{40, 40, 900, 500};
            ASSERT_TRUE(m_client->CreateDialog(open, TRUE)) << m_client->GetLastError();
            CBaseDlg* w = m_client->FindLastDialog(c.type);
            ASSERT_NE(w, nullptr);
            c.fill(w);
            if (loading) {
                c.load(w, path);
                const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
                const size_t askedBefore = answers.Asked().size();
                while (w->GetWindowText().find("Loading ") == std::string::npos &&
                       answers.Asked().size() == askedBefore && std::chrono::steady_clock::now() < until)
                    UiThread::Pump(1);
                ASSERT_NE(w->GetWindowText().find("Loading "), std::string::npos)
                    << "the rows are going in; " << (answers.Asked().empty() ? std::string() : answers.Asked().back().text);
            }
            m_client->CloseAllDialogs();
            ASSERT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
            for (const WINDOW_SETTINGS& r : m_client->GetSettings()->layout.windows)
                if (r.windowId == c.type)
                    saved[loading] = r;
            symbols[loading] = c.saved(*m_client, saved[loading]);
        }
        EXPECT_EQ(symbols[0], (std::vector<std::string>{"OLD1", "OLD2"}));
        EXPECT_EQ(symbols[1], symbols[0]);
        // The place and the column widths are the window's geometry, which differs between two windows
        // of a test program; every other value is compared.
        for (WINDOW_SETTINGS& r : saved) {
            r.windowRect = RECT{};
            r.columnSettings.erase(0, r.columnSettings.find(';'));
            if (c.namedByTime) {
                std::fill(std::begin(r.symbol), std::end(r.symbol), '\0');
                std::fill(std::begin(r.account), std::end(r.account), '\0');
            }
        }
        EXPECT_EQ(saved[1].columnSettings, saved[0].columnSettings);
        EXPECT_EQ(saved[1].symbolList, saved[0].symbolList);
        EXPECT_EQ(std::string(saved[1].symbol), std::string(saved[0].symbol));
        EXPECT_TRUE(saved[1] == saved[0]) << "another field of the record differs";
    }
}

}  // namespace
