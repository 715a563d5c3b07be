/*
 * Turns a termination signal into a plain callback on the event loop, by watching the descriptor
 * from TerminationSignal::Install with a socket notifier.
 */
#include "platform/ui/CTerminationWatch.h"

#include <QSocketNotifier>

#include "platform/core/TerminationSignal.h"

struct CTerminationWatch::Impl {
    std::function<void(int)> onSignal;
    std::unique_ptr<QSocketNotifier> notifier;
};

CTerminationWatch::CTerminationWatch(std::function<void(int signal)> onSignal) : m_impl(std::make_unique<Impl>())
{
    m_impl->onSignal = std::move(onSignal);
    const int end = TerminationSignal::Install();
    // Without a descriptor there is no notifier, so onSignal is never called.
    if (end < 0)
        return;
    m_impl->notifier = std::make_unique<QSocketNotifier>(end, QSocketNotifier::Read);
    Impl* impl = m_impl.get();
    QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, [impl] {
        const int signal = TerminationSignal::Take();
        // A zero from Take means no signal to report.
        if (signal != 0 && impl->onSignal)
            impl->onSignal(signal);
    });
}

CTerminationWatch::~CTerminationWatch() = default;
