#pragma once
// Walks every window kind the program builds and every dialog template, one at a time offscreen, for the
// tests that check something of every window. The registry walk opens every kind the registry describes
// (as the program registers them), the boxes the windows open and the pages of the settings sheet.

#include "tests/desktop/BuiltKinds.h"
#include "hotkeys/pages/RegisterHotkeyPages.h"
#include "tests/session/SessionTestSupport.h"

#include "platform/ui/CDialog.h"
#include "platform/ui/CPropertyPage.h"
#include "platform/ui/CPropertySheet.h"
#include "session/WindowKinds.h"
#include "settings/pages/CSettingsSheet.h"
#include "windows/alerts/CTrailingStopsDlg.h"
#include "windows/level2/CLevel2Box.h"
#include "windows/level2/CLevel2Dlg.h"
#include "marketdata/OrderCodes.h"
#include "windows/orderentry/CClickEntry.h"
#include "windows/orderentry/CClickSheet.h"
#include "windows/orderentry/CStopLimitDlg.h"
#include "windows/orderentry/COrderEntry.h"
#include "windows/orderentry/CTwoSidedEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace everywindow {

// Opens each built kind on `client` and shows it, calls `visit(kind, window)`, then closes the window
// (when the visit left it open).
template <class Visit>
void ForEachBuiltKind(Client& client, Visit&& visit)
{
    for (int kind : BuiltKinds()) {
        SCOPED_TRACE(kind);
        WINDOW_SETTINGS record;
        record.windowId = static_cast<uint32_t>(kind);
        ASSERT_TRUE(client.CreateDialog(record, TRUE)) << client.GetLastError();
        CBaseDlg* window = client.FindLastDialog(static_cast<uint32_t>(kind));
        ASSERT_NE(window, nullptr);
        window->ShowWindow(SW_SHOWNORMAL);
        UiThread::Pump();
        visit(kind, *window);
        if (CBaseDlg::IsLiveObject(window) && window->IsWindow())
            window->DestroyWindow();
        UiThread::Pump();
    }
}

// Makes each template of resources/dialogs a plain dialog (a child template in a frame of its own), shows
// it, calls `visit(template, dialog)`, then destroys it. `Dialog` is CDialog or a test's own subclass that
// watches the dialog's messages.
template <class Dialog = CDialog, class Visit>
void ForEachDialogTemplate(Visit&& visit)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CP_SOURCE_DIR) + "/resources/dialogs"))
        if (entry.path().extension() == ".dlg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<DialogTemplate> templates;
        if (!ParseDialogTemplates(text.str(), templates)) {
            ADD_FAILURE() << file << " does not parse";   // the other files are still walked
            continue;
        }
        for (DialogTemplate t : templates) {
            SCOPED_TRACE(t.id);
            CWnd frame;
            const bool child = (t.style & WS_CHILD) != 0;
            if (child) {
                ASSERT_TRUE(frame.CreateEx(0, t.caption, WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 900, 700}, nullptr, 0));
            }
            t.style |= WS_VISIBLE;
            Dialog dialog;
            ASSERT_TRUE(dialog.CreateIndirect(t, child ? &frame : nullptr)) << file;
            dialog.ShowWindow(SW_SHOWNORMAL);
            UiThread::Pump();
            visit(static_cast<const DialogTemplate&>(t), dialog);
            dialog.DestroyWindow();
            if (child)
                frame.DestroyWindow();
            UiThread::Pump();
        }
    }
}

// ---- the registry walk ----

// A place the walk shows: a window of a kind, a box a window opened, or a page of the settings sheet.
struct SURFACE {
    std::string name;              // for failure lines: "271 Order Entry", "129 Level 2 | stop-limit box"
    int kind = 0;                  // the window kind it belongs to (0: the settings sheet)
    CBaseDlg* window = nullptr;    // that window (null for the settings sheet)
    CWnd* wnd = nullptr;           // what holds its controls
    // The surface again, opened afresh when a command closed it (a box that closes as it sends).
    std::function<CWnd*()> again;
    CWnd* Again() const { return again ? again() : wnd; }
};

// Kinds the registry describes that the walk does not open, each with why.
struct UNSHOWN_KIND {
    uint32_t kind;
    const char* reason;
};
inline const std::vector<UNSHOWN_KIND>& UnshownKinds()
{
    static const std::vector<UNSHOWN_KIND> kinds = {
        {147, "described only so that its menu item is unchecked: the factory makes no window of it"},
        {239, "described only so that its menu item is unchecked: the factory makes no window of it"},
    };
    return kinds;
}

inline const UNSHOWN_KIND* FindUnshown(uint32_t kind)
{
    for (const UNSHOWN_KIND& u : UnshownKinds())
        if (u.kind == kind)
            return &u;
    return nullptr;
}

inline std::string SurfaceName(uint32_t kind, CWnd& window, const std::string& part = {})
{
    return std::to_string(kind) + " " + window.GetWindowText() + (part.empty() ? "" : " | " + part);
}

// Opens each kind the registry describes (but the unshown ones) on `client` as the factory opens it,
// shows it, calls `visit(surface)`, then closes it (when the visit left it open). A described kind that
// does not open fails here, naming itself.
template <class Visit>
void ForEachDescribedKind(Client& client, Visit&& visit)
{
    for (uint32_t kind : DescribedWindowKinds()) {
        if (FindUnshown(kind))
            continue;
        SCOPED_TRACE(kind);
        WINDOW_SETTINGS record;
        record.windowId = kind;
        if (!client.CreateDialog(record, TRUE)) {
            ADD_FAILURE() << "kind " << kind << " does not open: " << client.GetLastError();
            continue;
        }
        CBaseDlg* window = client.FindLastDialog(kind);
        if (!window) {
            ADD_FAILURE() << "kind " << kind << " opened no window";
            continue;
        }
        window->ShowWindow(SW_SHOWNORMAL);
        UiThread::Pump();
        SURFACE surface{SurfaceName(kind, *window), static_cast<int>(kind), window, window, {}};
        visit(surface);
        if (CBaseDlg::IsLiveObject(window) && window->IsWindow())
            window->DestroyWindow();
        UiThread::Pump();
    }
}

// A box a window opens, or a state of the window that enables fields it greys at first (the ticket's
// prices with their order types), and how it is opened: on the window (of `kind`, open on IBM), the
// box's surface, or null when it did not open.
struct BOX_OPENER {
    uint32_t kind;
    const char* name;
    std::function<CWnd*(CBaseDlg& window)> open;
};

inline const std::vector<BOX_OPENER>& BoxOpeners()
{
    static const std::vector<BOX_OPENER> boxes = {
        {129, "click entry",
         [](CBaseDlg& w) -> CWnd* {
             auto& level2 = dynamic_cast<CLevel2Dlg&>(w);
             return level2.ActivateClickSheet(TRUE) ? level2.GetClickSheet()->GetClickEntry() : nullptr;
         }},
        {129, "two-sided entry",
         [](CBaseDlg& w) -> CWnd* {
             auto& level2 = dynamic_cast<CLevel2Dlg&>(w);
             level2.OnTwoSidedEntry();
             CTwoSidedEntry* page = level2.GetClickSheet() ? level2.GetClickSheet()->GetTwoSided() : nullptr;
             return page && page->IsWindowVisible() ? page : nullptr;
         }},
        {129, "order box",
         [](CBaseDlg& w) -> CWnd* {
             // Made as a box key makes it over the bid list, with lines such as the window writes into it.
             auto& level2 = dynamic_cast<CLevel2Dlg&>(w);
             auto* box = new CLevel2Box(&level2, 1);
             if (!box->Create(168, &level2)) {
                 delete box;
                 return nullptr;
             }
             box->ShowWindow(SW_SHOWNOACTIVATE);
             box->m_DescBox.SetText("BUY from ARCA");
             box->m_PriceBox.SetText("123.4500");
             box->m_SharesBox.SetText("300");
             UiThread::Pump();
             return box;
         }},
        {129, "stop-limit box",
         [](CBaseDlg& w) -> CWnd* {
             auto& level2 = dynamic_cast<CLevel2Dlg&>(w);
             if (!level2.GetStopLimitDlg())
                 level2.OpenStopLimitBox(145);   // the SDOT stop-market buy key's box
             return level2.GetStopLimitDlg();
         }},
        {271, "limit order",
         [](CBaseDlg& w) -> CWnd* {
             auto& ticket = dynamic_cast<COrderEntry&>(w);
             ticket.SetOrderType(ORDER_TYPE_LIMIT);
             return &ticket;
         }},
        {271, "stop limit order",
         [](CBaseDlg& w) -> CWnd* {
             auto& ticket = dynamic_cast<COrderEntry&>(w);
             ticket.SetOrderType(ORDER_TYPE_STOP_LIMIT);
             return &ticket;
         }},
        {1032, "order panel",
         [](CBaseDlg& w) -> CWnd* {
             auto& stops = dynamic_cast<CTrailingStopsDlg&>(w);
             TRAILING_STOP held;
             if (!stops.GetStop("IBM", held))
                 stops.AddSymbol("IBM", 0.5f, false, kTrailLast, kTrailLast, false);
             stops.SetDlgItemText(static_cast<int>(CTrailingStopsDlg::kSymbolEdit), "IBM");
             stops.ShowDefaultOrder("IBM");
             return &stops;
         }},
    };
    return boxes;
}

// Opens each box of `boxes` on a window of its kind open on IBM, calls `visit(surface)` with the box
// shown, then closes the window.
template <class Visit>
void ForEachBox(Client& client, Visit&& visit, const std::vector<BOX_OPENER>& boxes = BoxOpeners())
{
    for (const BOX_OPENER& box : boxes) {
        SCOPED_TRACE(box.name);
        WINDOW_SETTINGS record;
        record.windowId = box.kind;
        SetField(record.symbol, "IBM");
        if (!client.CreateDialog(record, TRUE)) {
            ADD_FAILURE() << "kind " << box.kind << " does not open: " << client.GetLastError();
            continue;
        }
        CBaseDlg* window = client.FindLastDialog(box.kind);
        if (!window)
            continue;
        window->ShowWindow(SW_SHOWNORMAL);
        UiThread::Pump();
        CWnd* shown = box.open(*window);
        UiThread::Pump();
        if (!shown || !shown->IsWindowVisible()) {
            ADD_FAILURE() << SurfaceName(box.kind, *window, box.name) << ": the box did not show";
        } else {
            SURFACE surface{SurfaceName(box.kind, *window, box.name), static_cast<int>(box.kind), window, shown,
                            [&box, window]() -> CWnd* {
                                return CBaseDlg::IsLiveObject(window) && window->IsWindow() ? box.open(*window) : nullptr;
                            }};
            visit(surface);
        }
        if (CBaseDlg::IsLiveObject(window) && window->IsWindow())
            window->DestroyWindow();
        UiThread::Pump();
    }
}

// Runs the settings sheet as the program's Settings command runs it (Client::ShowSettings), and calls
// `visit(sheet, surface)` for each of its pages shown in turn, while the sheet is up. A place of the
// sheet without its page fails, naming the place: the program registers a page for every place.
template <class Visit>
void ForEachSettingsPage(Client& client, Visit&& visit)
{
    RegisterHotkeyPages();   // as the program registers the keyboard pages at its start
    bool ran = false;
    CDialog::SetModalHook([&](CDialog& dialog) {
        auto* sheet = dynamic_cast<CSettingsSheet*>(&dialog);
        if (!sheet || ran)
            return;
        ran = true;
        for (int place = 0; place < static_cast<int>(SETTINGS_PAGE::Count); ++place)
            if (!sheet->PageAt(static_cast<SETTINGS_PAGE>(place)))
                ADD_FAILURE() << "the settings sheet has no page at place " << place
                              << " (the program registers one there)";
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            CPropertyPage* page = sheet->GetPage(i);
            if (!sheet->SetActivePage(i) || !page)
                continue;
            UiThread::Pump();
            SURFACE surface{"settings | " + std::to_string(page->GetTemplateId()) + " " + page->GetWindowText(), 0,
                            nullptr, page, {}};
            visit(*sheet, surface);
            if (!sheet->IsWindow())
                break;
        }
    });
    client.ShowSettings();
    CDialog::SetModalHook(nullptr);
    EXPECT_TRUE(ran) << "the Settings command showed no sheet";
}

// Every page of every sheet of pages a window holds: (sheet, page index).
inline void CollectPages(CWnd& wnd, std::vector<std::pair<CPropertySheet*, int>>& pages)
{
    for (CWnd* child : wnd.Children()) {
        if (auto* sheet = dynamic_cast<CPropertySheet*>(child))
            for (int i = 0; i < sheet->GetPageCount(); ++i)
                pages.emplace_back(sheet, i);
        CollectPages(*child, pages);
    }
}

// The lines of a failure message, one a line.
inline std::string Lines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

}  // namespace everywindow
