// The bulk-subscription queue alone: lists run one at a time in arrival order on one worker, a window's
// waiting lists merge, a window that goes drops its lists, the tail wait gives way to a waiting list, and
// Stop ends any wait without waiting it out.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/CNamedEvent.h"
#include "session/CSubscribeQueue.h"

namespace {

// Stand-ins for windows: the queue only compares the pointers.
char g_windowA, g_windowB;
CBaseDlg* const kA = reinterpret_cast<CBaseDlg*>(&g_windowA);
CBaseDlg* const kB = reinterpret_cast<CBaseDlg*>(&g_windowB);

struct Seen {
    CBaseDlg* window;
    std::vector<std::string> symbols;
    int waitResult;   // the result of its wait, for a list that waits
    bool currentAfter;
};

// Records every list the worker runs. A list holding "WAIT" waits on an event nobody sets for up to ten
// minutes, one holding "TAIL" the same but only until another list waits: only the queue can end those
// waits in a test's time. One holding "GATE" waits until the test opens the gate.
class Recorder {
public:
    Recorder() : queue([this](const CSubscribeQueue::Request& r) { Run(r); }) {}
    ~Recorder() { queue.Stop(); }

    bool WaitForCount(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_seen.size() >= n; });
    }
    // The worker is inside the wait of the list it runs.
    bool WaitUntilWaiting()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_waiting; });
    }
    void OpenGate() { m_gate.Set(); }
    std::vector<Seen> SeenSoFar()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }

    CSubscribeQueue queue;

private:
    void Run(const CSubscribeQueue::Request& r)
    {
        int result = 0;
        auto has = [&](const char* s) { return std::find(r.symbols.begin(), r.symbols.end(), s) != r.symbols.end(); };
        const bool tail = has("TAIL"), gate = has("GATE");
        if (tail || gate || has("WAIT")) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_waiting = true;
            }
            m_changed.notify_all();
            result = queue.WaitAny({gate ? &m_gate : &m_never}, 600000, tail ? 0 : 600000);
        }
        const bool current = queue.IsCurrent();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_waiting = false;
            m_seen.push_back({r.window, r.symbols, result, current});
        }
        m_changed.notify_all();
    }

    CNamedEvent m_never{""};
    CNamedEvent m_gate{""};
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Seen> m_seen;
    bool m_waiting = false;
};

using Symbols = std::vector<std::string>;

TEST(SubscribeQueue, ListsRunInArrivalOrderAndAWindowsWaitingListsMerge)
{
    Recorder r;
    ASSERT_TRUE(r.queue.Post(kA, {"GATE", "B", "A"}));
    ASSERT_TRUE(r.WaitUntilWaiting());
    // While the first list runs, the same window's next list waits and later ones join it.
    ASSERT_TRUE(r.queue.Post(kA, {"D", "C"}));
    ASSERT_TRUE(r.queue.Post(kB, {"Z"}));
    ASSERT_TRUE(r.queue.Post(nullptr, {"Y"}));
    ASSERT_TRUE(r.queue.Post(kA, {"E", "C"}));
    ASSERT_TRUE(r.queue.Post(nullptr, {"X", "Y"}));
    EXPECT_EQ(r.queue.WaitingCount(), 3u);
    r.queue.Drop(nullptr);   // not a window: drops nothing
    r.OpenGate();
    ASSERT_TRUE(r.WaitForCount(4));
    const std::vector<Seen> seen = r.SeenSoFar();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].symbols, (Symbols{"A", "B", "GATE"}));
    EXPECT_EQ(seen[0].waitResult, 0);
    EXPECT_EQ(seen[1].window, kA);
    EXPECT_EQ(seen[1].symbols, (Symbols{"C", "D", "E"}));
    EXPECT_EQ(seen[2].window, kB);
    EXPECT_EQ(seen[2].symbols, (Symbols{"Z"}));
    EXPECT_EQ(seen[3].window, nullptr);
    EXPECT_EQ(seen[3].symbols, (Symbols{"X", "Y"}));
}

TEST(SubscribeQueue, AWindowThatGoesDropsItsWaitingListAndEndsTheOneInProgress)
{
    Recorder r;
    ASSERT_TRUE(r.queue.Post(kA, {"WAIT"}));
    ASSERT_TRUE(r.WaitUntilWaiting());
    ASSERT_TRUE(r.queue.Post(kA, {"LATER"}));
    r.queue.Drop(kA);
    ASSERT_TRUE(r.queue.Post(kB, {"B"}));
    ASSERT_TRUE(r.WaitForCount(2));
    const std::vector<Seen> seen = r.SeenSoFar();
    EXPECT_EQ(seen[0].waitResult, CSubscribeQueue::kStopped);
    EXPECT_FALSE(seen[0].currentAfter);
    EXPECT_EQ(seen[1].window, kB) << "the dropped window's waiting list never ran";
    EXPECT_TRUE(seen[1].currentAfter);
    // Another window's drop leaves the list in progress alone.
    ASSERT_TRUE(r.queue.Post(kA, {"TAIL"}));
    ASSERT_TRUE(r.WaitUntilWaiting());
    r.queue.Drop(kB);
    ASSERT_TRUE(r.queue.Post(kB, {"B"}));
    ASSERT_TRUE(r.WaitForCount(4)) << "the tail wait gives way once a list waits (ten minutes otherwise)";
    EXPECT_EQ(r.SeenSoFar()[2].waitResult, CNamedEvent::kTimeout);
}

TEST(SubscribeQueue, StopEndsTheWaitAtOnceAndRefusesListsUntilOpened)
{
    Recorder r;
    ASSERT_TRUE(r.queue.Post(kA, {"WAIT"}));
    ASSERT_TRUE(r.WaitUntilWaiting());
    ASSERT_TRUE(r.queue.Post(kB, {"NEVER"}));
    r.queue.Stop();   // returns only once the worker ended: without the wake-up, after ten minutes
    std::vector<Seen> seen = r.SeenSoFar();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].waitResult, CSubscribeQueue::kStopped);
    EXPECT_FALSE(r.queue.Post(kB, {"REFUSED"}));
    r.queue.Stop();
    r.queue.Open();
    ASSERT_TRUE(r.queue.Post(kB, {"B"}));
    ASSERT_TRUE(r.WaitForCount(2));
    seen = r.SeenSoFar();
    EXPECT_EQ(seen[1].symbols, (Symbols{"B"}));
}

}  // namespace
