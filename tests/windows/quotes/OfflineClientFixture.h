#pragma once
// A client with a freshly written profile and no server, the quote windows' makers registered: the
// fixture of window tests that feed their records by hand.

#include "tests/session/SessionTestSupport.h"

void RegisterWindows_quotes();

namespace quotestest {

class OfflineClientTest : public sessiontest::OfflineClientTest {
protected:
    void SetUp() override
    {
        StartClient();
        if (HasFatalFailure())
            return;
        RegisterWindows_quotes();
    }
};

}  // namespace quotestest
