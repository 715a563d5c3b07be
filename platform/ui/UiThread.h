#pragma once
// The interface thread: the thread that runs the Qt event loop. Work from other threads reaches it
// only through these calls.

#include "platform/core/WinTypes.h"

#include <functional>

namespace UiThread {

// True on the interface thread (false when no application exists yet).
bool IsCurrent();
// Queues work to the interface thread, in order. False when no application exists.
bool Post(std::function<void()> work);
// Runs work on the interface thread and returns its result; runs it at once on the interface thread.
LRESULT Call(std::function<LRESULT()> work);
// Interface thread: runs queued work and events for up to maxMilliseconds (0: what is queued now).
int Pump(int maxMilliseconds = 0);
// Interface thread: pumps until done() or the time runs out; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds);
// Interface thread: pumps until done() and nothing posted to the interface thread waits any more (what
// was posted before the call, what that work posted in turn, and widgets deleted later); returns
// whether that came before the time ran out. A test's end uses it, so that no work posted for its
// windows runs after what the work reads is gone.
bool RunPosted(const std::function<bool()>& done, int timeoutMilliseconds);
// Interface thread: the number of top-level widgets alive, hidden ones included (a window that outlives
// its use shows here).
int CountTopLevelWidgets();
// Installs the application-wide key routing once (called by window creation).
void EnsureKeyRouting();

}  // namespace UiThread

// An event handed to Qt's queue on one thread and read on the interface thread: Qt's own locking is not
// visible to ThreadSanitizer (stock Qt is not built with it), so the hand-over is told to it here.
#if defined(__SANITIZE_THREAD__)
#define CP_TSAN_ANNOTATE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CP_TSAN_ANNOTATE 1
#endif
#endif
#ifdef CP_TSAN_ANNOTATE
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
inline void ReleasePostedEvent(void* event) { __tsan_release(event); }
inline void AcquirePostedEvent(void* event) { __tsan_acquire(event); }
#else
inline void ReleasePostedEvent(void*) {}
inline void AcquirePostedEvent(void*) {}
#endif

// Creates the Qt application if none exists (tests and tools; the program's main builds its own).
// Uses the offscreen platform when no display platform is chosen, and pins LC_NUMERIC to "C".
void EnsureUiApplication();

// Debug check that Qt widgets are touched only on the interface thread.
#ifndef NDEBUG
void UiThreadAssertFailed(const char* file, int line);
#define CP_ASSERT_UI_THREAD()                                   \
    do {                                                        \
        if (!UiThread::IsCurrent())                             \
            UiThreadAssertFailed(__FILE__, __LINE__);           \
    } while (0)
#else
#define CP_ASSERT_UI_THREAD() ((void)0)
#endif
