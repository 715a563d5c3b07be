/*
 * Turns Xlib's asynchronous errors into a yes or no for the holder of a trap; one lock spans each
 * trap's life, so traps run one at a time and must not nest on a thread.
 */
#include "platform/ui/desktop/X11Trap.h"

namespace {

std::mutex g_trapLock;
int g_lastError = 0;

int RecordError(Display*, XErrorEvent* event)
{
    g_lastError = event ? event->error_code : 1;
    return 0;
}

std::once_flag g_installed;

}  // namespace

X11Trap::X11Trap(Display* display) : m_display(display), m_hold(g_trapLock)
{
    std::call_once(g_installed, [] { XSetErrorHandler(RecordError); });
    if (m_display)
        XSync(m_display, False);
    // Errors of earlier requests came in with the sync above and are wiped here, so they do not
    // count against this trap.
    g_lastError = 0;
}

X11Trap::~X11Trap()
{
    if (m_display)
        XSync(m_display, False);
    g_lastError = 0;
}

bool X11Trap::Failed()
{
    if (m_display)
        XSync(m_display, False);
    return g_lastError != 0;
}
