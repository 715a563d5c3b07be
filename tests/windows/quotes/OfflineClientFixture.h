#pragma once
// A client with a freshly written profile and no server, the quote windows' makers registered: the
// fixture of window tests that feed their records by hand.

#include "tests/session/SessionTestSupport.h"
#include "tests/windows/level2/TemplateFiles.h"

void RegisterWindows_quotes();

namespace quotestest {

class OfflineClientTest : public sessiontest::OfflineClientTest {
protected:
    void SetUp() override
    {
        StartClient();
        if (HasFatalFailure())
            return;
        // A test that ran the session's stand-in windows (any logged-in session) left their bare
        // templates registered over these kinds' own for the rest of the program: the kinds' own again.
        for (const char* name : {"134-ticker.dlg", "137-ecn-book.dlg", "1026-personal-ticker.dlg"})
            ASSERT_TRUE(windowstest::LoadTemplateFile(name));
        RegisterWindows_quotes();
    }
};

}  // namespace quotestest
