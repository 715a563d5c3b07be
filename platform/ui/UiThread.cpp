#include "platform/ui/UiThread.h"

#include "platform/ui/KeyTranslation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <clocale>
#include <cstdio>
#include <cstdlib>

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
    return QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

LRESULT Call(std::function<LRESULT()> work)
{
    if (IsCurrent())
        return work();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return 0;
    LRESULT result = 0;
    QMetaObject::invokeMethod(app, [&] { result = work(); }, Qt::BlockingQueuedConnection);
    return result;
}

int Pump(int maxMilliseconds)
{
    if (!IsCurrent())
        return 0;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxMilliseconds);
    QCoreApplication::sendPostedEvents();
    return 0;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= timeoutMilliseconds)
            return done();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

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

// LeakSanitizer: fontconfig keeps caches for the life of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
