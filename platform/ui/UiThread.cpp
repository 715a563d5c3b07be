#include "platform/ui/UiThread.h"

#include "platform/ui/KeyTranslation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>

namespace {

// Work posted to the interface thread: one queue in posting order, drained by a Qt event. One wake
// event is outstanding at a time, so a burst of posts costs one toolkit event, and a modal loop
// started by a posted handler keeps draining the queue in order.
class PostQueue : public QObject {
public:
    static PostQueue& Instance(QCoreApplication* app)
    {
        static PostQueue* queue = [app] {
            auto* q = new PostQueue;
            q->moveToThread(app->thread());
            return q;
        }();
        return *queue;
    }

    void Push(std::function<void()> work)
    {
        bool wake = false;
        {
            std::lock_guard lock(m_lock);
            m_items.push_back(std::move(work));
            if (!m_wakePending) {
                m_wakePending = true;
                wake = true;
            }
        }
        if (wake) {
            auto* event = new QEvent(kWake);
            ReleasePostedEvent(event);
            QCoreApplication::postEvent(this, event);
        }
    }

    bool IsEmpty()
    {
        std::lock_guard lock(m_lock);
        return m_items.empty();
    }

protected:
    bool event(QEvent* ev) override
    {
        if (ev->type() != kWake)
            return QObject::event(ev);
        {
            std::lock_guard lock(m_lock);
            m_wakePending = false;
        }
        for (;;) {
            std::function<void()> work;
            bool wake = false;
            {
                std::lock_guard lock(m_lock);
                if (m_items.empty())
                    return true;
                work = std::move(m_items.front());
                m_items.pop_front();
                // More work waits: make sure a nested loop started by this work can reach it.
                if (!m_items.empty() && !m_wakePending) {
                    m_wakePending = true;
                    wake = true;
                }
            }
            if (wake) {
                auto* event = new QEvent(kWake);
                ReleasePostedEvent(event);
                QCoreApplication::postEvent(this, event);
            }
            work();
        }
    }

private:
    static constexpr QEvent::Type kWake = static_cast<QEvent::Type>(QEvent::User + 417);
    std::mutex m_lock;
    std::deque<std::function<void()>> m_items;
    bool m_wakePending = false;
};

// Pumps nested inside a pump (a handler that waits for work) must not delete what the outer one is
// still inside of.
int g_pumpDepth = 0;

struct PumpScope {
    PumpScope() { ++g_pumpDepth; }
    ~PumpScope() { --g_pumpDepth; }
    PumpScope(const PumpScope&) = delete;
    PumpScope& operator=(const PumpScope&) = delete;
};

// A widget whose window closed outside any event while no event loop runs (a test or a tool driving
// windows directly) is scheduled for deletion at loop level 0, which Qt only carries out once an event
// loop runs: without one, every such window stays behind as a hidden top-level widget. The outermost
// pump runs outside any event, so it may delete them, as the main loop would.
void DeleteLeftOverWidgets()
{
    if (g_pumpDepth == 1 && QThread::currentThread()->loopLevel() == 0)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

namespace UiThread {

bool IsCurrent()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool Post(std::function<void()> work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    PostQueue::Instance(app).Push(std::move(work));
    return true;
}

LRESULT Call(std::function<LRESULT()> work)
{
    if (IsCurrent())
        return work();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return 0;
    // Handed over through the same queue as posted work (so a call keeps its place behind earlier posts)
    // and waited for on our own condition: a hand-over every checker can see, unlike the toolkit's
    // blocking queued call.
    struct Pending {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        LRESULT result = 0;
    };
    auto pending = std::make_shared<Pending>();
    PostQueue::Instance(app).Push([pending, &work] {
        LRESULT result = work();
        std::lock_guard lock(pending->lock);
        pending->result = result;
        pending->finished = true;
        pending->done.notify_all();
    });
    std::unique_lock lock(pending->lock);
    pending->done.wait(lock, [&] { return pending->finished; });
    return pending->result;
}

int Pump(int maxMilliseconds)
{
    if (!IsCurrent())
        return 0;
    PumpScope scope;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxMilliseconds);
    QCoreApplication::sendPostedEvents();
    DeleteLeftOverWidgets();
    return 0;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    PumpScope scope;
    while (!done()) {
        if (clock.elapsed() >= timeoutMilliseconds)
            return done();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        DeleteLeftOverWidgets();
    }
    DeleteLeftOverWidgets();
    return true;
}

bool RunPosted(const std::function<bool()>& done, int timeoutMilliseconds)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !IsCurrent())
        return false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The queue runs in order: once a mark posted now has run, so has everything posted before it.
        auto ran = std::make_shared<bool>(false);
        Post([ran] { *ran = true; });
        const int left = std::max<int>(0, timeoutMilliseconds - static_cast<int>(clock.elapsed()));
        if (!PumpUntil([&] { return *ran; }, left))
            return false;
        QCoreApplication::sendPostedEvents();
        if (g_pumpDepth == 0 && QThread::currentThread()->loopLevel() == 0)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // What the work posted in turn runs in the next round.
        if (done() && PostQueue::Instance(app).IsEmpty())
            return true;
        if (clock.elapsed() >= timeoutMilliseconds)
            return false;
    }
}

int CountTopLevelWidgets() { return static_cast<int>(QApplication::topLevelWidgets().size()); }

void EnsureKeyRouting() { InstallKeyRouter(); }

}  // namespace UiThread

void EnsureUiApplication()
{
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "corvantis";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the process
    std::setlocale(LC_NUMERIC, "C");
    InstallKeyRouter();
}

#ifndef NDEBUG
void UiThreadAssertFailed(const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: user-interface call off the interface thread\n", file, line);
    std::abort();
}
#endif

// LeakSanitizer: fontconfig keeps caches for the life of the process, and libdbus (reached through Qt's
// desktop integration under X11) keeps one small allocation to the end; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
