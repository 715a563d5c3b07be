#pragma once
// Closing a window through the session and reading back the record it saved.

#include "tests/session/SessionTestSupport.h"

namespace sessiontest {

// Closes the window, checks that it went and left one more record in the layout, and returns that
// record (an empty one when the layout has none).
inline WINDOW_SETTINGS CloseAndSave(Client& client, CBaseDlg* w)
{
    w->SetSaveSettingsOnDestroy(true);
    const size_t saved = client.GetSettings()->layout.windows.size();
    client.PostDeleteDialog(w);
    EXPECT_TRUE(WaitFor([&] { return !CBaseDlg::IsLiveObject(w); }));
    EXPECT_EQ(client.GetSettings()->layout.windows.size(), saved + 1);
    const auto& windows = client.GetSettings()->layout.windows;
    return windows.empty() ? WINDOW_SETTINGS{} : windows.back();
}

}  // namespace sessiontest
