// Every kind of window that keeps column widths in its settings, saved and opened again as a restart does:
// the widths it saves the second time are the widths it was given (a width lost to rounding on each
// restart shrank a column a pixel a day).

#include "tests/desktop/BuiltKinds.h"
#include "tests/session/SessionTestSupport.h"

#include "tests/windows/EveryKindEntitled.h"
#include "windows/RegisterAllWindows.h"

#include <string>
#include <vector>

namespace {

class ColumnWidthsRestartTest : public EveryKindClientTest {
protected:

    // Opens a window from `record`, shown as the program shows it, and closes it as a restart's save does:
    // the record it wrote back.
    bool Restart(WINDOW_SETTINGS& record)
    {
        if (!m_client->CreateDialog(record, TRUE))
            return false;
        CBaseDlg* window = m_client->FindLastDialog(record.windowId);
        if (!window)
            return false;
        window->ShowWindow(SW_SHOWNORMAL);
        UiThread::Pump();
        window->SetSaveSettingsOnDestroy(true);
        const size_t saved = m_client->GetSettings()->layout.windows.size();
        m_client->PostDeleteDialog(window);
        if (!sessiontest::WaitFor([&] { return !CBaseDlg::IsLiveObject(window); }) ||
            m_client->GetSettings()->layout.windows.size() != saved + 1)
            return false;
        record = m_client->GetSettings()->layout.windows.back();
        return true;
    }
};

}  // namespace

TEST_F(ColumnWidthsRestartTest, EveryKindWithColumnsKeepsItsWidthsExactlyOverRestarts)
{
    std::vector<std::string> changed;
    int withColumns = 0;
    for (int kind : BuiltKinds()) {
        SCOPED_TRACE(kind);
        WINDOW_SETTINGS record;
        record.windowId = static_cast<uint32_t>(kind);
        // A new window's first save, then its first opening from the layout: from there on every restart
        // must give back what it was given.
        ASSERT_TRUE(Restart(record)) << "the first opening of the kind did not save";
        ASSERT_TRUE(Restart(record)) << "the first restart of the kind did not save";
        const std::string first = record.columnSettings;
        if (first.empty())
            continue;  // no columns to keep
        ++withColumns;
        for (int restart = 2; restart <= 4; ++restart) {
            ASSERT_TRUE(Restart(record)) << "restart " << restart;
            if (record.columnSettings != first) {
                changed.push_back(std::to_string(kind) + " after restart " + std::to_string(restart) + ":\n  saved  " +
                                  first + "\n  became " + record.columnSettings);
                break;
            }
        }
    }
    EXPECT_GT(withColumns, 5) << "too few kinds keep column widths for the table to mean anything";
    std::string all;
    for (const std::string& c : changed)
        all += c + "\n";
    EXPECT_TRUE(changed.empty()) << changed.size() << " kinds changed their column widths:\n" << all;
}
