#include "platform/ui/CSettleAnswer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>

#include <cstdlib>

#if defined(CP_HAVE_XCB) && QT_CONFIG(xcb)
#include <QAbstractNativeEventFilter>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include "platform/ui/InternXcbAtom.h"

namespace {

// A turn of the event loop: posted at low priority, so it runs after the events of normal priority
// posted before it and after the repaints widgets asked for before it.
const QEvent::Type kTurn = static_cast<QEvent::Type>(QEvent::registerEventType());
// A program whose loop never runs a turn without other events (a timer firing on every turn) answers
// after this many turns: the input before the question has been handled long before then.
constexpr int kMostTurns = 40;

class SettleAnswerer : public QObject, public QAbstractNativeEventFilter {
public:
    SettleAnswerer(xcb_connection_t* connection, xcb_window_t root) : m_connection(connection)
    {
        m_question = InternXcbAtom(connection, "_CP_SETTLE_QUESTION");
        m_answer = InternXcbAtom(connection, "_CP_SETTLED");
        const xcb_atom_t mark = InternXcbAtom(connection, "_CP_SETTLE_ANSWERS");
        m_window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const uint32_t pid = static_cast<uint32_t>(::getpid());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, mark, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_flush(connection);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->window != m_window || client->type != m_question || client->format != 32)
            return false;
        // A question while turns run for an earlier one starts the count again: its input came later.
        m_serial = client->data.data32[0];
        m_turns = 0;
        m_delivered = 0;
        if (!m_turning) {
            m_turning = true;
            PostTurn();
        }
        return true;
    }

    bool eventFilter(QObject* watched, QEvent*) override
    {
        if (watched != this)
            ++m_delivered;
        return false;
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kTurn)
            return QObject::event(e);
        ++m_turns;
        // The first turn ran behind the work the question found queued; a turn in which nothing else was
        // delivered found nothing left.
        if ((m_turns > 1 && m_delivered == 0) || m_turns >= kMostTurns) {
            m_turning = false;
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_answer, XCB_ATOM_CARDINAL, 32, 1,
                                &m_serial);
            xcb_flush(m_connection);
            return true;
        }
        m_delivered = 0;
        PostTurn();
        return true;
    }

private:
    void PostTurn() { QCoreApplication::postEvent(this, new QEvent(kTurn), Qt::LowEventPriority); }

    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
    xcb_atom_t m_question = 0;
    xcb_atom_t m_answer = 0;
    uint32_t m_serial = 0;
    int m_turns = 0;
    long m_delivered = 0;
    bool m_turning = false;
};

}  // namespace

void CSettleAnswer::Install()
{
    static bool installed = false;
    if (installed || !qGuiApp || !std::getenv("CP_SETTLE_ANSWERS"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    installed = true;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    // Lives as long as the program: the application holds it.
    auto* answerer = new SettleAnswerer(connection, screen->root);
    answerer->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installNativeEventFilter(answerer);
    QCoreApplication::instance()->installEventFilter(answerer);
}

#else

void CSettleAnswer::Install() {}

#endif
