/*
 * Keeps the notification icons in one map keyed by window and id, used on the interface thread.
 * Shell_NotifyIcon adds, changes or erases an entry, and Apply copies the flagged fields into it
 * and on to the Qt icon. A mouse action on the icon looks its entry up again and posts the entry's
 * callback message to the owning window.
 */
#include "platform/ui/CTrayIcon.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/CWndPrivate.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiThread.h"

#include <QIcon>
#include <QSystemTrayIcon>

#include <map>
#include <memory>

namespace {

struct Entry {
    std::shared_ptr<WndHandle> owner;
    UINT callback = 0;
    std::string tip;
    std::unique_ptr<QSystemTrayIcon> icon;  // null without a notification area
};

std::map<std::pair<HWND, UINT>, Entry>& Icons()
{
    static std::map<std::pair<HWND, UINT>, Entry> icons;
    return icons;
}

void Deliver(const Entry& e, UINT id, UINT mouse)
{
    // The entry holds the shared handle and reads the window pointer at each delivery; a null
    // pointer or a zero callback drops the action.
    CWnd* w = e.owner ? e.owner->wnd.load() : nullptr;
    if (w && e.callback)
        w->PostMessage(e.callback, id, static_cast<LPARAM>(mouse));
}

void Apply(Entry& e, UINT id, const NOTIFYICONDATA& data)
{
    // Fields without their flag keep their earlier value, so a modify with NIF_TIP alone leaves
    // callback and image as they were.
    if (data.uFlags & NIF_MESSAGE)
        e.callback = data.uCallbackMessage;
    if (data.uFlags & NIF_TIP)
        e.tip = data.szTip.substr(0, 63);
    if (!e.icon)
        return;
    if (data.uFlags & NIF_ICON) {
        const std::string path = ResourcePath("icons/" + std::to_string(data.hIcon) + ".png");
        // An image that is not found leaves the present one in place.
        if (!path.empty())
            e.icon->setIcon(QIcon(ToQString(path)));
    }
    e.icon->setToolTip(ToQString(e.tip));
    (void)id;
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data)
{
    CP_ASSERT_UI_THREAD();
    if (!data || !data->hWnd)
        return FALSE;
    auto& icons = Icons();
    const auto key = std::make_pair(data->hWnd, data->uID);
    auto it = icons.find(key);
    switch (message) {
    case NIM_ADD: {
        if (it != icons.end())
            return FALSE;
        CWnd* owner = CWnd::FromHandle(data->hWnd);
        if (!owner)
            return FALSE;
        Entry e;
        e.owner = owner->SharedHandle();
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            e.icon = std::make_unique<QSystemTrayIcon>();
            const UINT id = data->uID;
            std::shared_ptr<WndHandle> handle = e.owner;
            // Captures the key and not the entry, because the local entry is moved into the map
            // below and a reference to it would dangle.
            QObject::connect(e.icon.get(), &QSystemTrayIcon::activated, e.icon.get(),
                             [key, id](QSystemTrayIcon::ActivationReason reason) {
                                 auto found = Icons().find(key);
                                 if (found == Icons().end())
                                     return;
                                 switch (reason) {
                                 case QSystemTrayIcon::Trigger: Deliver(found->second, id, WM_LBUTTONDOWN); break;
                                 case QSystemTrayIcon::DoubleClick: Deliver(found->second, id, WM_LBUTTONDBLCLK); break;
                                 case QSystemTrayIcon::Context: Deliver(found->second, id, WM_RBUTTONDOWN); break;
                                 default: break;
                                 }
                             });
        }
        Apply(e, data->uID, *data);
        if (e.icon)
            e.icon->show();
        const bool shown = e.icon != nullptr;
        // The entry is stored even without a notification area. Add then returns FALSE, yet
        // modify, delete and TipOf work on it, and a second add is refused as a duplicate.
        icons.emplace(key, std::move(e));
        return shown ? TRUE : FALSE;
    }
    case NIM_MODIFY:
        if (it == icons.end())
            return FALSE;
        Apply(it->second, data->uID, *data);
        return TRUE;
    case NIM_DELETE:
        if (it == icons.end())
            return FALSE;
        // Destroys the QSystemTrayIcon with the entry, which takes the icon off the desktop.
        icons.erase(it);
        return TRUE;
    default: return FALSE;
    }
}

std::string CTrayIcon::TipOf(HWND hwnd, UINT id)
{
    auto it = Icons().find(std::make_pair(hwnd, id));
    return it == Icons().end() ? std::string() : it->second.tip;
}

bool CTrayIcon::Exists(HWND hwnd, UINT id) { return Icons().count(std::make_pair(hwnd, id)) != 0; }

void CTrayIcon::Click(HWND hwnd, UINT id, UINT mouseMessage)
{
    auto it = Icons().find(std::make_pair(hwnd, id));
    if (it != Icons().end())
        Deliver(it->second, id, mouseMessage);
}
