#pragma once
// A parent window with a placeholder child control for the controls to attach to, as a dialog
// template would give them.

#include "platform/ui/CWnd.h"
#include "platform/ui/UiThread.h"

#include <chrono>
#include <memory>

// A parent that counts one notification (such as LBN_SELCHANGE) from its child 'id'.
class NotifiedParent : public CWnd {
public:
    NotifiedParent(UINT id, UINT code) : m_id(id), m_code(code) {}
    int notifications = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == m_code && LOWORD(wParam) == m_id)
            ++notifications;
        return CWnd::OnCommand(wParam, lParam);
    }

private:
    UINT m_id, m_code;
};

struct Host {
    NotifiedParent parent;
    std::unique_ptr<CWnd> placeholder;

    // A top-level parent of the given size with one child control 'id' at 'rect'; the parent counts the
    // child's `notification`.
    Host(UINT id, const RECT& rect, const RECT& parentRect = RECT{0, 0, 300, 300}, UINT notification = 0)
        : parent(id, notification)
    {
        EnsureUiApplication();
        parent.CreateEx(0, "host", WS_OVERLAPPED | WS_VISIBLE, parentRect, nullptr, 0);
        AddPlaceholder(id, rect);
    }
    void AddPlaceholder(UINT id, const RECT& rect)
    {
        placeholder = std::make_unique<CWnd>();
        placeholder->Create("", WS_CHILD | WS_VISIBLE, rect, &parent, id);
    }
};

// Runs posted work and timers for a while on the interface thread.
inline void Pump(int ms = 0)
{
    PumpMessages(0);
    if (ms > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        UiThread::PumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, ms + 50);
    }
}
