#include "platform/ui/CModalKeyAhead.h"

#include <QApplication>
#include <QWidget>

#if defined(CP_HAVE_XCB) && QT_CONFIG(xcb)
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <deque>
#include <map>

#include "platform/ui/CKeyboard.h"
#include "platform/ui/KeyTranslation.h"

namespace {

class KeyAheadFilter;
KeyAheadFilter* g_filter = nullptr;

class KeyAheadFilter : public QAbstractNativeEventFilter {
public:
    explicit KeyAheadFilter(xcb_connection_t* connection) : m_connection(connection)
    {
        m_timer.setSingleShot(true);
        // The box never took the keyboard, or a key given back was never delivered: the keys go on anyway,
        // in order, to where they go now.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_inFlight = false;
            m_overdue = true;
            Pump();
        });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        if (event->response_type & 0x80)
            return false;  // one we gave back: the toolkit delivers it now
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (m_held.empty() && !m_inFlight) {
            QWidget* box = KeyHolder();
            if (!box || !box->testAttribute(Qt::WA_WState_Created) || !BlockedBy(key->event, box))
                return false;
            m_overdue = false;
            m_timer.start(static_cast<int>(CKeyboard::KeyMoveSettles().count()));
        }
        // Behind the keys held: a key typed now goes after them.
        m_held.push_back(*key);
        return true;
    }

    // A window was activated: the box may have the keyboard now.
    void NoteActivation()
    {
        if (!m_held.empty() && !m_inFlight)
            PostPump();
    }

    void NoteKeyDelivered()
    {
        if (!m_inFlight)
            return;
        m_inFlight = false;
        PostPump();  // once this key's handling is done
    }

private:
    // Whether X window `id` is one `box` is modal to: the toolkit drops its keys. A key for any other window
    // of ours reaches the key routing, which hands it to the box; a menu or list open takes its own keys.
    static bool BlockedBy(xcb_window_t id, const QWidget* box)
    {
        const QWidget* found = QWidget::find(static_cast<WId>(id));
        if (!found || QApplication::activePopupWidget())
            return false;
        const QWidget* window = found->window();
        for (const QWidget* w = window; w; w = w->parentWidget())
            if (w == box)
                return false;
        if (box->windowModality() == Qt::ApplicationModal)
            return true;
        for (const QWidget* w = box->parentWidget(); w; w = w->parentWidget())
            if (w->window() == window)
                return true;
        return false;
    }

    void PostPump()
    {
        if (m_pumpPosted)
            return;
        m_pumpPosted = true;
        QTimer::singleShot(0, [] {
            if (g_filter) {
                g_filter->m_pumpPosted = false;
                g_filter->Pump();
            }
        });
    }

    static bool Shown(xcb_window_t id)
    {
        const QWidget* w = QWidget::find(static_cast<WId>(id));
        return w && w->isVisible();
    }

    // Gives back the next key held, once the one before has been handled.
    void Pump()
    {
        if (m_inFlight)
            return;
        while (!m_held.empty()) {
            xcb_key_press_event_t key = m_held.front();
            const bool press = (key.response_type & 0x7f) == XCB_KEY_PRESS;
            xcb_window_t to = key.event;
            if (const auto it = m_pressWentTo.find(key.detail); !press && it != m_pressWentTo.end()) {
                // A release follows its press; the release of the key that closed a box reaches no window.
                to = it->second;
                m_pressWentTo.erase(it);
                if (!Shown(to)) {
                    m_held.pop_front();
                    continue;
                }
            } else if (QWidget* box = KeyHolder(); box && box->isVisible()) {
                // Into the box once the toolkit has given it the keyboard: before that the toolkit hands the
                // key to the window under the box, and drops it there.
                if (!box->isActiveWindow() && !m_overdue) {
                    if (!m_timer.isActive())
                        m_timer.start(static_cast<int>(CKeyboard::KeyMoveSettles().count()));
                    return;
                }
                to = static_cast<xcb_window_t>(box->winId());
            } else if (!Shown(to)) {
                if (QWidget* active = QApplication::activeWindow())
                    to = static_cast<xcb_window_t>(active->winId());
            }
            if (press)
                m_pressWentTo[key.detail] = to;
            m_held.pop_front();
            key.event = to;
            key.child = XCB_NONE;
            const uint32_t mask = press ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
            xcb_send_event(m_connection, 0, key.event, mask, reinterpret_cast<const char*>(&key));
            xcb_flush(m_connection);
            m_inFlight = true;
            m_overdue = false;
            m_timer.start(static_cast<int>(CKeyboard::KeyMoveSettles().count()));
            return;
        }
        m_timer.stop();
        m_overdue = false;
    }

    xcb_connection_t* m_connection;
    std::deque<xcb_key_press_event_t> m_held;
    std::map<uint8_t, xcb_window_t> m_pressWentTo;  // where a key given back went, until its release
    bool m_inFlight = false;   // a key given back and not yet delivered
    bool m_pumpPosted = false;
    bool m_overdue = false;    // the clock ran out: give back without waiting for the box
    QTimer m_timer;
};

}  // namespace

void CModalKeyAhead::Install()
{
    if (g_filter || !qGuiApp)
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    g_filter = new KeyAheadFilter(c);  // lives as long as the program: the application holds a pointer to it
    QCoreApplication::instance()->installNativeEventFilter(g_filter);
}

void CModalKeyAhead::NoteKeyDelivered()
{
    if (g_filter)
        g_filter->NoteKeyDelivered();
}

void CModalKeyAhead::NoteActivation()
{
    if (g_filter)
        g_filter->NoteActivation();
}

#else

void CModalKeyAhead::Install() {}
void CModalKeyAhead::NoteKeyDelivered() {}
void CModalKeyAhead::NoteActivation() {}

#endif
