// Every page of every sheet the program opens, ended with the keyboard on a field of that page: the
// settings sheet (its pages as the program registers them) by OK, Cancel, Apply then OK, Escape, Enter and
// the close request; the sheets the windows hold (found in each kind the registry opens and in the boxes
// the windows open) by Enter and Escape, which leave them up, and the close request of their window. The
// program goes on through all of it.

#include "tests/windows/EveryKindEntitled.h"
#include "tests/windows/EveryWindowWalk.h"
#include "tests/platform/ui/SheetCloses.h"

#include "platform/ui/CScriptedAnswerer.h"

#include <QPointer>
#include <QWidget>

namespace {

class EverySheetCloseTest : public EveryKindClientTest {};

TEST_F(EverySheetCloseTest, EverySettingsPageEveryWay)
{
    RegisterHotkeyPages();   // as the program does at its start
    int pages = 0;
    {
        CScriptedAnswerer answers;
        answers.PushResult(IDCANCEL);
        CDialog::SetModalHook([&](CDialog& dialog) {
            if (auto* sheet = dynamic_cast<CSettingsSheet*>(&dialog))
                pages = sheet->GetPageCount();
        });
        m_client->ShowSettings();
        CDialog::SetModalHook(nullptr);
    }
    ASSERT_EQ(pages, static_cast<int>(SETTINGS_PAGE::Count)) << "a place of the sheet has no page";
    for (int index = 0; index < pages; ++index) {
        for (const sheetcloses::SHEET_CLOSE_WAY& close : sheetcloses::Ways()) {
            CScriptedAnswerer answers;   // boxes get their first button; a sheet a key left up, Cancel
            answers.PushResult(IDCANCEL);
            std::string page;
            bool closed = false;
            QPointer<QWidget> window;
            CDialog::SetModalHook([&](CDialog& dialog) {
                auto* sheet = dynamic_cast<CSettingsSheet*>(&dialog);
                if (!sheet || window)
                    return;
                window = sheet->GetWidget();
                ASSERT_TRUE(sheet->SetActivePage(index));
                CPropertyPage* shown = sheet->GetActivePage();
                ASSERT_NE(shown, nullptr);
                page = shown->Caption();
                UiThread::Pump();
                CWnd* field = sheetcloses::FieldOf(*shown);
                ASSERT_NE(field, nullptr) << page << ": no field takes the keyboard";
                sheetcloses::CloseWith(*sheet, *shown, *field, close.way);
                closed = true;
            });
            m_client->ShowSettings();
            CDialog::SetModalHook(nullptr);
            SCOPED_TRACE(page + " | " + close.name);
            EXPECT_TRUE(closed);
            EXPECT_TRUE(UiThread::PumpUntil([&] { return !window || !window->isVisible(); }, 10000)) << "the sheet stays";
        }
    }
}

// Each page of a sheet a window holds, shown with the keyboard on its field: Enter and Escape there, then
// the window closed by the desktop's close request.
void CloseWindowOverPage(CBaseDlg& window, CPropertySheet& sheet, int index, std::vector<std::string>& walked)
{
    ASSERT_TRUE(sheet.SetActivePage(index));
    CPropertyPage* page = sheet.GetActivePage();
    ASSERT_NE(page, nullptr);
    UiThread::Pump();
    const std::string name = window.GetWindowText() + " | " + page->Caption();
    SCOPED_TRACE(name);
    CWnd* field = sheetcloses::FieldOf(*page);
    ASSERT_NE(field, nullptr) << "no field takes the keyboard";
    // The page and its field live as long as their window.
    const auto up = [&] { return CBaseDlg::IsLiveObject(&window) && window.IsWindow() && field->IsWindow(); };
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        if (!up())
            break;
        ASSERT_TRUE(sheetcloses::PutKeyboardOn(*field));
        sheetcloses::Type(*field, key);
        UiThread::Pump();
    }
    walked.push_back(name);
    if (!up())
        return;   // a key closed the window: it went with the keyboard on its page
    ASSERT_TRUE(sheetcloses::PutKeyboardOn(*field));
    if (QWidget* widget = window.GetWidget())
        widget->close();
    UiThread::Pump();
}

TEST_F(EverySheetCloseTest, EveryPageOfTheWindowsSheetsUnderTheirWindowsClose)
{
    CScriptedAnswerer answers;   // a box a key opens gets its first button
    std::vector<std::string> walked;
    // The sheets inside the windows of every kind.
    std::vector<std::pair<uint32_t, int>> held;   // kind, pages
    everywindow::ForEachDescribedKind(*m_client, [&](everywindow::SURFACE& surface) {
        std::vector<std::pair<CPropertySheet*, int>> pages;
        everywindow::CollectPages(*surface.window, pages);
        if (!pages.empty())
            held.emplace_back(static_cast<uint32_t>(surface.kind), static_cast<int>(pages.size()));
    });
    for (const auto& [kind, count] : held)
        for (int i = 0; i < count; ++i) {
            WINDOW_SETTINGS record;
            record.windowId = kind;
            SetField(record.symbol, "IBM");
            ASSERT_TRUE(m_client->CreateDialog(record, TRUE)) << m_client->GetLastError();
            CBaseDlg* window = m_client->FindLastDialog(kind);
            ASSERT_NE(window, nullptr);
            window->ShowWindow(SW_SHOWNORMAL);
            UiThread::Pump();
            std::vector<std::pair<CPropertySheet*, int>> pages;
            everywindow::CollectPages(*window, pages);
            ASSERT_LT(i, static_cast<int>(pages.size()));
            CloseWindowOverPage(*window, *pages[static_cast<std::size_t>(i)].first, pages[static_cast<std::size_t>(i)].second,
                                walked);
            if (CBaseDlg::IsLiveObject(window) && window->IsWindow())
                window->DestroyWindow();
            UiThread::Pump();
        }
    // The sheets the windows open as boxes of their own (the Level 2's click sheet).
    std::size_t boxPages = 0;
    for (const everywindow::BOX_OPENER& box : everywindow::BoxOpeners()) {
        std::vector<everywindow::BOX_OPENER> one{box};
        everywindow::ForEachBox(*m_client, [&](everywindow::SURFACE& surface) {
            CWnd* top = surface.wnd->GetTopLevelParent();
            auto* sheet = dynamic_cast<CPropertySheet*>(top);
            auto* page = dynamic_cast<CPropertyPage*>(surface.wnd);
            if (!sheet || !page)
                return;
            ++boxPages;
            CloseWindowOverPage(*surface.window, *sheet, sheet->GetPageIndex(page), walked);
        }, one);
    }
    std::size_t pages = 0;
    for (const auto& [kind, count] : held)
        pages += static_cast<std::size_t>(count);
    EXPECT_FALSE(held.empty()) << "no window holds a sheet";
    EXPECT_EQ(walked.size(), pages + boxPages) << everywindow::Lines(walked);
}

}  // namespace
