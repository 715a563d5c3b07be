#pragma once
// Registers every window kind as one an entitled trader opens: offline no login brings entitlements, and
// tests that walk every kind need them all to open; and the client fixture of those tests.

#include "session/WindowKinds.h"
#include "tests/session/SessionTestSupport.h"
#include "windows/RegisterAllWindows.h"

#include <memory>

inline void RegisterEveryKindEntitled()
{
    RegisterAllWindows();
    for (uint32_t type : DescribedWindowKinds()) {
        const std::shared_ptr<const WINDOW_KIND> kind = FindWindowKind(type);
        if (kind && kind->entitlement >= 0) {
            WINDOW_KIND open = *kind;
            open.entitlement = -1;
            RegisterWindowKind(open, FindWindowMaker(type));
        }
    }
}

// An offline client on which every kind opens.
class EveryKindClientTest : public sessiontest::OfflineClientTest {
protected:
    void SetUp() override
    {
        StartClient();
        if (HasFatalFailure())
            return;
        RegisterEveryKindEntitled();
    }
};
