// Messages by number: handler tables, posting from other threads, owned payloads, timers.

#include "platform/ui/CEdit.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/UiThread.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Drives a window that records what its handlers receive, and checks messages, commands, timers,
// destruction and state set from other threads. Posts made by a worker thread wait in a queue; the
// handlers run while the test's own thread pumps through UiThread, so a test posts, pumps, then
// reads the recorded vectors. Those vectors have no lock and rely on handlers running on the
// pumping thread, which two tests check by thread id. The focus test at the end uses its own pair
// of windows.
constexpr UINT kMsgValue = WM_USER + 1;
constexpr UINT kMsgPayload = WM_USER + 2;

// Counts its own destruction in a counter it does not own, so the counter has to outlive the
// payloads that point to it.
struct Payload {
    explicit Payload(int v, std::atomic<int>* freed) : value(v), freedCount(freed) {}
    ~Payload() { ++*freedCount; }
    int value;
    std::atomic<int>* freedCount;
};

class RecordingWnd : public CWnd {
public:
    std::vector<int> values;
    std::vector<int> payloadValues;
    std::vector<UINT_PTR> timerIds;
    std::vector<std::thread::id> threads;
    std::vector<UINT> commands;
    int rangeHits = 0;
    int destroyed = 0;

    const CMessageMap* GetMessageMap() const override
    {
        // Built once, at the first call, starting from the base class's map. It is static because
        // the caller gets its address.
        static const CMessageMap map = CMessageMap(CWnd::GetMessageMap())
                                           .On(kMsgValue, &RecordingWnd::OnValue)
                                           .On(kMsgPayload, &RecordingWnd::OnPayload)
                                           .OnCommand(100, &RecordingWnd::OnHundred)
                                           .OnCommandRange(200, 210, &RecordingWnd::OnRange);
        return &map;
    }
    LRESULT OnValue(WPARAM wp, LPARAM)
    {
        values.push_back(static_cast<int>(wp));
        threads.push_back(std::this_thread::get_id());
        // Doubled so that a sender can tell the handler's result from the value it passed: 21
        // comes back as 42.
        return static_cast<LRESULT>(wp) * 2;
    }
    LRESULT OnPayload(WPARAM, LPARAM lp)
    {
        // Only reads through the pointer. Deleting here would free the payload twice, as the
        // message owns it.
        payloadValues.push_back(reinterpret_cast<Payload*>(lp)->value);
        return 0;
    }
    void OnHundred() { commands.push_back(100); }
    void OnRange(UINT id)
    {
        commands.push_back(id);
        ++rangeHits;
    }
    void OnTimer(UINT_PTR id) override
    {
        timerIds.push_back(id);
        // Counts ticks of all ids together: with timers 9 and 11 running, whichever makes the
        // third tick is killed first and the other at its own next tick.
        if (timerIds.size() >= 3)
            KillTimer(id);
    }
    void OnDestroy() override { ++destroyed; }
};

class WindowMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureUiApplication();
        ASSERT_TRUE(wnd.CreateEx(0, "test", WS_OVERLAPPED, RECT{0, 0, 100, 100}, nullptr, 0));
    }
    RecordingWnd wnd;
};

TEST_F(WindowMessagesTest, PostedFromOtherThreadsArriveInOrderOnTheInterfaceThread)
{
    constexpr int kCount = 2000;
    std::thread poster([&] {
        for (int i = 0; i < kCount; ++i)
            ASSERT_TRUE(wnd.PostMessage(kMsgValue, static_cast<WPARAM>(i), 0));
    });
    // Joined before any pumping, so the whole batch is queued first. This works only because
    // PostMessage does not wait for its handler.
    poster.join();
    ASSERT_TRUE(UiThread::PumpUntil([&] { return wnd.values.size() == kCount; }, 10000));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(wnd.values[static_cast<std::size_t>(i)], i);
    for (auto id : wnd.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(WindowMessagesTest, ModalLoopInsideAPostedHandlerKeepsPostedMessagesFlowingInOrder)
{
    // A posted handler that opens something modal (here: a nested loop until message 2 arrives)
    // must not stall the messages behind it, nor let later ones overtake them.
    struct NestingWnd : CWnd {
        std::vector<std::string> log;
        bool second = false;
        LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
        {
            if (message != kMsgValue)
                return CWnd::WindowProc(message, wp, lp);
            if (wp == 1) {
                log.push_back("1 begins");
                // Keeps message 1's handler open in a nested loop. Messages 2 and 3 are already
                // queued behind it, and the expected log has both handled before this call
                // returns.
                UiThread::PumpUntil([&] { return second; }, 5000);
                log.push_back("1 ends");
            } else {
                log.push_back(std::to_string(wp));
                // Once set, the flag stays set: if message 3 cleared it, the nested loop could
                // miss it and run to its time limit.
                second = second || wp == 2;
            }
            return 0;
        }
    } nesting;
    ASSERT_TRUE(nesting.CreateEx(0, "n", WS_OVERLAPPED, RECT{0, 0, 10, 10}, nullptr, 0));
    std::thread([&] {
        for (WPARAM i = 1; i <= 3; ++i)
            nesting.PostMessage(kMsgValue, i, 0);
    }).join();
    ASSERT_TRUE(UiThread::PumpUntil([&] { return nesting.log.size() == 4; }, 5000));
    EXPECT_EQ(nesting.log, (std::vector<std::string>{"1 begins", "2", "3", "1 ends"}));
}

TEST_F(WindowMessagesTest, SendFromOtherThreadWaitsForTheResult)
{
    LRESULT result = 0;
    std::thread sender([&] { result = wnd.SendMessage(kMsgValue, 21, 0); });
    // The sender is blocked until this thread handles the message, so pumping must come before
    // join; the other way round both threads would wait for each other. The result is read only
    // after the join.
    ASSERT_TRUE(UiThread::PumpUntil([&] { return !wnd.values.empty(); }, 5000));
    sender.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(wnd.threads.front(), std::this_thread::get_id());
}

TEST_F(WindowMessagesTest, PayloadIsFreedAfterTheHandlerOrWhenTheWindowIsGone)
{
    std::atomic<int> freed{0};
    // The message takes over the unique_ptr. The values 7, 8 and 9 tell the three payloads apart,
    // and only 7 may ever reach the handler.
    ASSERT_TRUE(wnd.PostMessage(kMsgPayload, 0, std::make_unique<Payload>(7, &freed)));
    ASSERT_TRUE(UiThread::PumpUntil([&] { return freed == 1; }, 5000));
    EXPECT_EQ(wnd.payloadValues, std::vector<int>{7});

    // Queued, then the window is destroyed before the queue runs: freed, never handled.
    ASSERT_TRUE(wnd.PostMessage(kMsgPayload, 0, std::make_unique<Payload>(8, &freed)));
    wnd.DestroyWindow();
    UiThread::Pump();
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(wnd.payloadValues, std::vector<int>{7});

    // Posting to a destroyed window fails and still frees the payload.
    EXPECT_FALSE(wnd.PostMessage(kMsgPayload, 0, std::make_unique<Payload>(9, &freed)));
    EXPECT_EQ(freed, 3);
}

TEST_F(WindowMessagesTest, CommandsReachTheTableByIdAndRange)
{
    struct Case {
        WPARAM wParam;
        std::vector<UINT> expected;
    } cases[] = {
        {MAKEWPARAM(100, 0), {100}},
        {MAKEWPARAM(205, 0), {205}},
        {MAKEWPARAM(211, 0), {}},                 // outside the range
        {MAKEWPARAM(100, EN_CHANGE), {}},         // a control notification is not a command
    };
    for (const Case& c : cases) {
        wnd.commands.clear();
        // The low word carries the id and the high word the notification code. SendMessage returns
        // after the handler has run, so the list can be compared without pumping.
        wnd.SendMessage(WM_COMMAND, c.wParam, 0);
        EXPECT_EQ(wnd.commands, c.expected) << "wParam " << c.wParam;
    }
}

TEST_F(WindowMessagesTest, TimersFireByIdUntilKilled)
{
    wnd.SetTimer(5, 1);
    ASSERT_TRUE(UiThread::PumpUntil([&] { return wnd.timerIds.size() >= 3; }, 5000));
    // Gives a timer that survived KillTimer inside its own handler time to tick a fourth time.
    UiThread::Pump(30);
    EXPECT_EQ(wnd.timerIds, (std::vector<UINT_PTR>{5, 5, 5}));
    EXPECT_FALSE(wnd.KillTimer(5));  // already gone

    // Two timers keep their ids apart; a timer set from another thread runs on the interface thread.
    wnd.timerIds.clear();
    std::thread([&] { wnd.SetTimer(9, 1); }).join();
    wnd.SetTimer(11, 1);
    ASSERT_TRUE(UiThread::PumpUntil([&] { return wnd.timerIds.size() >= 3; }, 5000));
    for (UINT_PTR id : wnd.timerIds)
        EXPECT_TRUE(id == 9 || id == 11);
}

TEST_F(WindowMessagesTest, PostedDestroyDestroysOnce)
{
    wnd.PostMessage(WM_DESTROY);
    // Both messages are queued before either runs, so the second finds the window already
    // destroyed and must not call OnDestroy again.
    wnd.PostMessage(WM_DESTROY);
    UiThread::Pump();
    EXPECT_EQ(wnd.destroyed, 1);
    EXPECT_FALSE(wnd.IsWindow());
}

TEST_F(WindowMessagesTest, StateSetFromAnotherThreadReachesTheWidget)
{
    std::thread([&] {
        wnd.SetWindowText("from network");
        wnd.EnableWindow(FALSE);
    }).join();
    EXPECT_EQ(wnd.GetWindowText(), "from network");  // readable at once
    EXPECT_TRUE(wnd.GetWidget()->isEnabled());  // the widget changes on the interface thread only
    UiThread::Pump();
    EXPECT_FALSE(wnd.GetWidget()->isEnabled());
    EXPECT_EQ(wnd.GetWidget()->windowTitle(), QString("from network"));
}

// Windows that take the focus when they activate, as the tool windows do.
class FocusTakingWnd : public CWnd {
public:
    int activations = 0;
    BOOL OnNcActivate(BOOL active) override
    {
        CWnd::OnNcActivate(active);
        // Taking the focus during activation can itself cause activation, which is how two such
        // windows could keep taking it from each other.
        if (active) {
            ++activations;
            SetFocus();
        }
        return TRUE;
    }
};

TEST(WindowFocusTest, WindowsTakingTheFocusOnActivationSettleAndKeepTheirControlsFocus)
{
    EnsureUiApplication();
    FocusTakingWnd a, b;
    ASSERT_TRUE(a.CreateEx(0, "a", WS_OVERLAPPED, RECT{0, 0, 100, 100}, nullptr, 0));
    ASSERT_TRUE(b.CreateEx(0, "b", WS_OVERLAPPED, RECT{200, 0, 300, 100}, nullptr, 0));
    CEdit edit;
    ASSERT_TRUE(edit.CreateEx(0, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, &b, 1000));
    a.ShowWindow(SW_SHOW);
    b.ShowWindow(SW_SHOW);
    edit.SetFocus();
    a.SetFocus();
    b.SetFocus();
    // The condition is never true, so this pumps for the full time and lets a back-and-forth
    // between the windows show in the counts.
    UiThread::PumpUntil([] { return false; }, 300);
    // Each SetFocus above activates once; activation handlers must not hand the focus back and forth.
    EXPECT_LE(a.activations + b.activations, 6);
    // The edit lost the focus when window a took it; giving it to b must bring it back to the
    // edit, not to b itself.
    EXPECT_EQ(CWnd::GetFocus(), &edit) << "the window gives the focus back to its control";
}

}  // namespace
