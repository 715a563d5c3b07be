// Every kind of window, saved and opened again as a restart does: the record it saves is the record it
// was given, from the first restart on (a width lost to rounding on each restart shrank a column a pixel
// a day; a column widened once at the first restart; a hidden column that moved took the sort along).

#include "tests/desktop/BuiltKinds.h"
#include "tests/desktop/LineDifference.h"
#include "tests/session/SessionTestSupport.h"

#include "tests/windows/EveryKindEntitled.h"
#include "windows/RegisterAllWindows.h"

#include "controls/model/ColumnSettings.h"
#include "platform/ui/CButton.h"
#include "platform/ui/grid/CGridCtrl.h"
#include "settings/CIniStore.h"
#include "settings/WindowSettingsIo.h"
#include "windows/common/WindowTypes.h"
#include "windows/risk/CRiskMonitorDlg.h"
#include "windows/risk/model/RiskColumns.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ColumnWidthsRestartTest : public EveryKindClientTest {
protected:

    // Opens a window from `record`, shown as the program shows it (null when it did not open).
    CBaseDlg* Open(const WINDOW_SETTINGS& record)
    {
        if (!m_client->CreateDialog(record, TRUE))
            return nullptr;
        CBaseDlg* window = m_client->FindLastDialog(record.windowId);
        if (!window)
            return nullptr;
        window->ShowWindow(SW_SHOWNORMAL);
        UiThread::Pump();
        return window;
    }
    // Closes it as a restart's save does: the record it wrote back.
    bool Close(CBaseDlg* window, WINDOW_SETTINGS& record)
    {
        window->SetSaveSettingsOnDestroy(true);
        const size_t saved = m_client->GetSettings()->layout.windows.size();
        m_client->PostDeleteDialog(window);
        if (!sessiontest::WaitFor([&] { return !CBaseDlg::IsLiveObject(window); }) ||
            m_client->GetSettings()->layout.windows.size() != saved + 1)
            return false;
        record = m_client->GetSettings()->layout.windows.back();
        return true;
    }
    bool Restart(WINDOW_SETTINGS& record)
    {
        CBaseDlg* window = Open(record);
        return window && Close(window, record);
    }
};

// The record as the profile stores it, a key a line.
std::string RecordText(const WINDOW_SETTINGS& record)
{
    CIniStore store;
    SaveWindowSettings(store, "W", WINDOW_SETTINGS_ARRAY{record}, false);
    return store.SaveText();
}

// Price Alerts and Trailing Stops still move their window rectangle at the first restart (a frameless
// window laid out before it shows reads its rectangle without the frame its placement takes off); the rest of
// their records must hold, and the table fails once they stop drifting, so the exception goes with the fault.
const std::set<int> kRectangleDriftsAtFirstRestart = {1030, 1032};

std::string WithoutRectangle(const std::string& text)
{
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find("Window rectangle=") == std::string::npos)
            out += line + "\n";
    return out;
}

}  // namespace

TEST_F(ColumnWidthsRestartTest, EveryKindComesBackAsItWasSavedFromTheFirstRestartOn)
{
    // A new window's first save, then restarts: each one, the first included, gives back what it was given.
    std::vector<std::string> changed;
    int withColumns = 0;
    for (int kind : BuiltKinds()) {
        SCOPED_TRACE(kind);
        WINDOW_SETTINGS record;
        record.windowId = static_cast<uint32_t>(kind);
        ASSERT_TRUE(Restart(record)) << "the first opening of the kind did not save";
        const std::string first = RecordText(record);
        withColumns += record.columnSettings.empty() ? 0 : 1;
        for (int restart = 1; restart <= 3; ++restart) {
            ASSERT_TRUE(Restart(record)) << "restart " << restart;
            const std::string now = RecordText(record);
            if (kRectangleDriftsAtFirstRestart.count(kind) && now != first) {
                EXPECT_EQ(WithoutRectangle(now), WithoutRectangle(first)) << kind << " at restart " << restart;
                continue;
            }
            if (kRectangleDriftsAtFirstRestart.count(kind) && restart == 3)
                ADD_FAILURE() << kind << " no longer drifts: take it out of the table";
            if (now != first) {
                changed.push_back(std::to_string(kind) + " at restart " + std::to_string(restart) + ":\n" +
                                  LineDifference(first, now));
                break;
            }
        }
    }
    EXPECT_GT(withColumns, 5) << "too few kinds keep column widths for the table to mean anything";
    std::string all;
    for (const std::string& c : changed)
        all += c + "\n";
    EXPECT_TRUE(changed.empty()) << changed.size() << " kinds changed over restarts:\n" << all;
}

// The risk monitor sorted on a column comes back sorted on it, with the same columns hidden, in both
// views; the column text keeps a negative width for hidden columns alone. (Its hidden Description column
// went behind the shown ones at the first restart, and the stored sort position then named the column
// after Open P&L: Shares.)
TEST_F(ColumnWidthsRestartTest, TheRiskMonitorKeepsItsSortColumnAndItsHiddenColumns)
{
    constexpr int kGroupByBranchId = 1471;
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped by branch" : "one row a trader");
        WINDOW_SETTINGS record;
        record.windowId = WT_RISK_MONITOR;
        CBaseDlg* made = Open(record);
        ASSERT_NE(made, nullptr);
        if (grouped) {
            auto* box = dynamic_cast<CButton*>(made->GetDlgItem(kGroupByBranchId));
            ASSERT_NE(box, nullptr);
            box->Click();
        }
        ASSERT_TRUE(Close(made, record)) << "a new risk monitor did not save";
        ASSERT_EQ(record.linkedEcnBook, grouped ? 1 : 0);
        // Sorted on Open P&L, descending, as a click on its title stores it: the position it shows at.
        const std::vector<ColumnSetting> pairs = ParseColumnSettings(GetRiskSettingsPart(record.columnSettings, 0));
        const auto openPnl = std::find_if(pairs.begin(), pairs.end(), [](const ColumnSetting& p) { return p.name == "Open P&L"; });
        ASSERT_NE(openPnl, pairs.end());
        record.columnSettings =
            SetRiskSettingsPart(record.columnSettings, std::to_string(openPnl - pairs.begin()) + ";", 2);
        record.columnSettings = SetRiskSettingsPart(record.columnSettings, "0;", 6);
        std::set<std::string> hidden;
        for (const ColumnSetting& p : pairs)
            if (p.width <= 0)
                hidden.insert(p.name);
        EXPECT_EQ(hidden.count("Trader ID"), grouped ? 1u : 0u);

        for (int restart = 1; restart <= 3; ++restart) {
            SCOPED_TRACE("restart " + std::to_string(restart));
            CBaseDlg* window = Open(record);
            ASSERT_NE(window, nullptr);
            auto* grid = dynamic_cast<CGridCtrl*>(window->GetDlgItem(CRiskMonitorDlg::kTraderGridId));
            ASSERT_NE(grid, nullptr);
            ASSERT_GE(grid->GetSortColumn(), 0) << "no sort column";
            EXPECT_EQ(grid->GetItemText(0, grid->GetSortColumn()), "Open P&L");
            EXPECT_FALSE(grid->GetSortAscending());
            std::set<std::string> shownHidden;
            for (int c = 0; c < grid->GetColumnCount(); ++c)
                if (grid->GetColumnWidth(c) <= 0)
                    shownHidden.insert(grid->GetItemText(0, c));
            EXPECT_EQ(shownHidden, hidden);
            ASSERT_TRUE(Close(window, record));
            for (const ColumnSetting& p : ParseColumnSettings(GetRiskSettingsPart(record.columnSettings, 0)))
                if (p.width < 0) {
                    EXPECT_EQ(hidden.count(p.name), 1u) << p.name << " shows and is saved at " << p.width;
                }
        }
    }
}
