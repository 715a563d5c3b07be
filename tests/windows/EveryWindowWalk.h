#pragma once
// Walks every window kind the program builds and every dialog template, one at a time offscreen, for the
// tests that check something of every window.

#include "tests/desktop/BuiltKinds.h"
#include "tests/session/SessionTestSupport.h"

#include "platform/ui/CDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        ASSERT_TRUE(ParseDialogTemplates(text.str(), templates)) << file;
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

// The lines of a failure message, one a line.
inline std::string Lines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

}  // namespace everywindow
