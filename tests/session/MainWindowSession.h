#pragma once
// The main window against the loopback server. The main window makes its own session, so the one the
// loopback fixture made is let go before the test starts.

#include "LoopbackSession.h"

#include "session/CMainDlg.h"

namespace sessiontest {

class MainWindowSession : public LoopbackSession {
protected:
    void SetUp() override
    {
        LoopbackSession::SetUp();
        m_client.reset();
    }
    // The main window's record as the program starts it.
    static WINDOW_SETTINGS MainWindowRecord()
    {
        WINDOW_SETTINGS settings;
        settings.windowId = kMainWindowId;
        return settings;
    }
};

}  // namespace sessiontest
