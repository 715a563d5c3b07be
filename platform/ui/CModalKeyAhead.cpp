#include "platform/ui/CModalKeyAhead.h"

#include <QApplication>
#include <QWidget>

#if defined(CP_HAVE_XCB) && QT_CONFIG(xcb)
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <vector>

#include "platform/ui/CKeyboard.h"
#include "platform/ui/KeyTranslation.h"

namespace {

class KeyAheadFilter : public QAbstractNativeEventFilter {
public:
    explicit KeyAheadFilter(xcb_connection_t* connection) : m_connection(connection)
    {
        m_timer.setSingleShot(true);
        // The box never took the keyboard (the trader clicked elsewhere, or it closed): the keys go nowhere,
        // as the toolkit would have had it. Never to the window they were typed into: with the box gone
        // that window takes them, and an Enter meant for the box would act there.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Release(false); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_FOCUS_IN) {
            const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
            if (!m_held.empty() && m_box && focus->detail != XCB_NOTIFY_DETAIL_POINTER &&
                focus->event == static_cast<xcb_window_t>(m_box->winId()))
                Release(true);  // after this event: the toolkit has moved its keyboard to the box by then
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        if (event->response_type & 0x80)
            return false;  // one of ours, sent again
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (m_held.empty()) {
            QWidget* box = KeyHolder();
            if (!box || !box->testAttribute(Qt::WA_WState_Created) || !BlockedBy(key->event, box))
                return false;
            m_box = box;
            m_timer.start(static_cast<int>(CKeyboard::KeyMoveSettles().count()));
        }
        m_held.push_back(*key);
        return true;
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

    void Release(bool toBox)
    {
        m_timer.stop();
        const std::vector<xcb_key_press_event_t> held = std::move(m_held);
        m_held.clear();
        if (!toBox || !m_box || !m_box->isVisible()) {
            m_box.clear();
            return;
        }
        for (xcb_key_press_event_t key : held) {
            key.event = static_cast<xcb_window_t>(m_box->winId());
            key.child = XCB_NONE;
            const uint32_t mask =
                (key.response_type & 0x7f) == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
            xcb_send_event(m_connection, 0, key.event, mask, reinterpret_cast<const char*>(&key));
        }
        xcb_flush(m_connection);
        m_box.clear();
    }

    xcb_connection_t* m_connection;
    std::vector<xcb_key_press_event_t> m_held;
    QPointer<QWidget> m_box;
    QTimer m_timer;
};

}  // namespace

void CModalKeyAhead::Install()
{
    static KeyAheadFilter* filter = nullptr;
    if (filter || !qGuiApp)
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    filter = new KeyAheadFilter(c);  // lives as long as the program: the application holds a pointer to it
    QCoreApplication::instance()->installNativeEventFilter(filter);
}

#else

void CModalKeyAhead::Install() {}

#endif
