#pragma once
// The end of a window test. A window closed as the session closes it is destroyed from the message queue,
// and a window posts work to itself (its first request, a new title); left to the next test, that work runs
// on a window whose stand-ins are freed. A fixture that makes windows takes this as a member and calls
// End() last in its TearDown, while its stand-ins still exist: every window made during the test is then
// gone, and the interface thread has run everything posted for them.

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/UiThread.h"
#include "session/CBaseDlg.h"

namespace sessiontest {

class WindowsOfTheTest {
public:
    // The windows that exist when the fixture is made are not the test's.
    WindowsOfTheTest() : m_before(CBaseDlg::LiveObjects()) { std::sort(m_before.begin(), m_before.end()); }

    // Runs what was posted (closes already asked for end there), destroys what is still a window of the
    // test's, and runs what that posted in turn. A fixture's own window object (not freed by its
    // destruction) may outlive this; it is no longer a window.
    void End(int timeoutMilliseconds = 20000)
    {
        if (!UiThread::IsCurrent())
            return;
        // The queue runs in order: once a mark posted now has run, so have the closes posted before it.
        auto ran = std::make_shared<bool>(false);
        UiThread::Post([ran] { *ran = true; });
        EXPECT_TRUE(UiThread::PumpUntil([&] { return *ran; }, timeoutMilliseconds)) << "posted work still running";
        // Children go with their parents: each is looked up again before it is destroyed.
        for (CBaseDlg* w : Made())
            if (CBaseDlg::IsLiveObject(w) && w->IsWindow())
                w->DestroyWindow();
        EXPECT_TRUE(UiThread::RunPosted([this] { return !AnyWindowLeft(); }, timeoutMilliseconds))
            << "a window of the test is still there";
    }

private:
    std::vector<CBaseDlg*> Made() const
    {
        std::vector<CBaseDlg*> made;
        for (CBaseDlg* w : CBaseDlg::LiveObjects())
            if (!std::binary_search(m_before.begin(), m_before.end(), w))
                made.push_back(w);
        return made;
    }
    bool AnyWindowLeft() const
    {
        const std::vector<CBaseDlg*> made = Made();
        return std::any_of(made.begin(), made.end(), [](CBaseDlg* w) { return w->IsWindow(); });
    }

    std::vector<CBaseDlg*> m_before;
};

}  // namespace sessiontest
