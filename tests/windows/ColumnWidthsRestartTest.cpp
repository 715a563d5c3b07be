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
#include "windows/blotters/CTraderView.h"
#include "windows/blotters/CTraderViewBase.h"
#include "windows/blotters/CTraderViewSheet.h"
#include "windows/risk/CRiskMonitorDlg.h"
#include "windows/risk/model/RiskColumns.h"

#include <algorithm>
#include <set>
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

// The alert windows lay themselves out before they show (the order section folded, the details shown or
// hidden by a nudge of the height): with either choice stored, a stored rectangle comes back as it was.
TEST_F(ColumnWidthsRestartTest, TheAlertWindowsKeepTheirRectangleWithTheDetailsShownOrHidden)
{
    // The program shows its main window before any tool window, so the frame a window takes is known by
    // then; here a first window shown teaches it, whatever test ran before.
    WINDOW_SETTINGS shownFirst;
    shownFirst.windowId = WT_PRICE_ALERTS;
    ASSERT_TRUE(Restart(shownFirst));
    for (const int kind : {static_cast<int>(WT_PRICE_ALERTS), static_cast<int>(WT_TRAILING_STOPS)})
        for (const int detailsHidden : {0, 1}) {
            SCOPED_TRACE(std::to_string(kind) + (detailsHidden ? " details hidden" : " details shown"));
            WINDOW_SETTINGS record;
            record.windowId = static_cast<uint32_t>(kind);
            record.showSmallTicket = detailsHidden;
            record.windowRect = RECT{40, 30, 40 + 620, 30 + 560};
            for (int restart = 1; restart <= 3; ++restart) {
                ASSERT_TRUE(Restart(record)) << "restart " << restart;
                EXPECT_EQ(record.showSmallTicket, detailsHidden);
                const RECT& r = record.windowRect;
                EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({40, 30, 660, 590}))
                    << "restart " << restart;
            }
        }
}

// The trader view keeps the column widths of every page it shows, not only of the page it opens on: each
// page is shown before each save, as a trader who walks the tabs does.
TEST_F(ColumnWidthsRestartTest, TheTraderViewKeepsEveryPagesColumnWidths)
{
    WINDOW_SETTINGS record;
    record.windowId = WT_TRADER_VIEW;
    const auto restart = [&] {
        auto* view = dynamic_cast<CTraderView*>(Open(record));
        if (!view || !view->GetSheet() || view->GetSheet()->GetPageCount() < 2)
            return false;
        for (int page = 0; page < view->GetSheet()->GetPageCount(); ++page) {
            view->GetSheet()->SetActivePage(page);
            UiThread::Pump();
        }
        return Close(view, record);
    };
    ASSERT_TRUE(restart()) << "a new trader view did not save with its pages";
    const std::string first = RecordText(record);
    for (int again = 1; again <= 3; ++again) {
        ASSERT_TRUE(restart()) << "restart " << again;
        ASSERT_EQ(RecordText(record), first) << "restart " << again << ":\n" << LineDifference(first, RecordText(record));
    }
}

// A trader view that opens on another page than Orders, resized once open (as the window system places
// and frames it): the Orders page behind lays its columns out at the sheet's new size, so showing it later
// changes none of them and a save of it hidden saves what it shows (it kept the first size, a pixel wider,
// and its widths shifted at each start).
TEST_F(ColumnWidthsRestartTest, TheTraderViewsPagesBehindTheShownOneFollowTheSheetsSize)
{
    WINDOW_SETTINGS record;
    record.windowId = WT_TRADER_VIEW;
    record.linkedOpenBookRect.top = 1;  // opens on Executions
    auto* view = dynamic_cast<CTraderView*>(Open(record));
    ASSERT_NE(view, nullptr);
    CTraderViewSheet* sheet = view->GetSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->GetActiveIndex(), 1);
    CTraderViewBase* orders = sheet->GetPageAt(0);
    ASSERT_TRUE(orders && orders->GetSafeHwnd()) << "the Orders page was not made";
    ASSERT_FALSE(orders->IsWindowVisible());
    auto* grid = dynamic_cast<CGridCtrl*>(orders->GetDlgItem(static_cast<int>(CTraderViewBase::kGridId)));
    ASSERT_NE(grid, nullptr);
    const auto widths = [&] {
        std::vector<int> w;
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            w.push_back(grid->GetColumnWidth(c));
        return w;
    };
    RECT rect;
    view->GetWindowRect(&rect);
    for (const int change : {1, -1, -57, 23}) {
        SCOPED_TRACE("wider by " + std::to_string(change));
        sheet->SetActivePage(1);
        UiThread::Pump();
        rect.right += change;
        view->SetWindowPos(nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER);
        UiThread::Pump();
        const std::vector<int> behind = widths();
        sheet->SetActivePage(0);
        UiThread::Pump();
        EXPECT_EQ(widths(), behind) << "the Orders page's columns moved as it showed";
    }
    WINDOW_SETTINGS saved;
    ASSERT_TRUE(Close(view, saved));
}
