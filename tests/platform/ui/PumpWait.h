#pragma once
// The wait every interface test shares: pumps the interface thread until done() or the time is up. The
// bound is generous: a loaded CI machine with two cores runs many of these programs at once. Test
// namespaces take this one function by a using-declaration, so that test files compiled together never
// see two of them.

#include <functional>

#include "platform/ui/UiThread.h"

namespace uitest {

inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000)
{
    return UiThread::PumpUntil(done, milliseconds);
}

}  // namespace uitest
