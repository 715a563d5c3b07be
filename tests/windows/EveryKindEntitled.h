#pragma once
// Registers every window kind as one an entitled trader opens: offline no login brings entitlements, and
// tests that walk every kind need them all to open.

#include "session/WindowKinds.h"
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
