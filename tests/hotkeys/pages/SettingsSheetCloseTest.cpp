// Every page of the settings sheet (as the program registers them), the sheet ended by each of the
// trader's ways with the keyboard on a field of that page: the program goes on and the sheet is gone.

#include "tests/platform/ui/SheetCloses.h"
#include "tests/settings/pages/PagesFixture.h"

#include "hotkeys/pages/RegisterHotkeyPages.h"

#include <QPointer>

namespace {

class SettingsSheetClose : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        RegisterHotkeyPages();   // as the program does at its start
        host.settings.layout.keyMap.SetDefaultKeys(true);
    }
    FakeHost host;
    PagesAnswerer answers;
};

TEST_F(SettingsSheetClose, EveryPageClosedEveryWayWithTheKeyboardOnItsField)
{
    int pages = 0;
    RunSheet(host, answers, IDCANCEL, [&](CSettingsSheet& sheet) { pages = sheet.GetPageCount(); });
    ASSERT_GE(pages, 8) << "the sheet's own pages and the key pages";
    for (int index = 0; index < pages; ++index) {
        for (const sheetcloses::SHEET_CLOSE_WAY& close : sheetcloses::Ways()) {
            const sheetcloses::SHEET_CLOSE way = close.way;
            const std::string name = close.name;
            std::string page;
            bool closed = false;
            QPointer<QWidget> window;
            // A key the page kept leaves the sheet up: the answer then cancels it.
            const SETTINGS_COMMAND_RESULT result = RunSheet(host, answers, IDCANCEL, [&](CSettingsSheet& sheet) {
                window = sheet.GetWidget();
                ASSERT_TRUE(sheet.SetActivePage(index));
                CPropertyPage* shown = sheet.GetActivePage();
                ASSERT_NE(shown, nullptr);
                page = shown->Caption();
                UiThread::Pump();
                CWnd* field = sheetcloses::FieldOf(*shown);
                ASSERT_NE(field, nullptr) << page << ": no field takes the keyboard";
                SCOPED_TRACE(page + " | " + name);
                sheetcloses::CloseWith(sheet, *shown, *field, way);
                closed = true;
            });
            SCOPED_TRACE(page + " | " + name);
            EXPECT_TRUE(closed);
            EXPECT_TRUE(UiThread::PumpUntil([&] { return !window || !window->isVisible(); }, 10000)) << "the sheet stays";
            if (way == sheetcloses::SHEET_CLOSE::Ok || way == sheetcloses::SHEET_CLOSE::ApplyThenOk) {
                EXPECT_TRUE(result.accepted);
            }
            if (way == sheetcloses::SHEET_CLOSE::Cancel || way == sheetcloses::SHEET_CLOSE::CloseRequest) {
                EXPECT_FALSE(result.accepted);
            }
        }
    }
}

}  // namespace
