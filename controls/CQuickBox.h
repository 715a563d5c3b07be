#pragma once
// A flat box attached to a placeholder control that fills itself with a background colour and lets
// the derived box draw its content. Any thread may change what a box shows: the change is stored and
// the box repaints on the interface thread; enabling and disabling reach the window through message
// 4026 posted to the box's own window, so the latest request wins.

#include "platform/ui/CDC.h"
#include "platform/ui/CWnd.h"

#include <atomic>
#include <mutex>

constexpr UINT WM_APPLY_ENABLE = 4026;
constexpr UINT WM_APPLY_CHECK = 4027;

// Any thread: stores an enable request in the control's flags and posts WM_APPLY_ENABLE to its window, so
// the interface thread applies the latest request. FALSE when the control has no window or the post fails
// (the flags are put back); otherwise the previous request.
BOOL PostEnableRequest(CWnd& control, std::mutex& lock, std::atomic<BOOL>& enabled, std::atomic<BOOL>& lastEnable,
                       std::atomic<bool>& posted,
                       BOOL enable);

class CQuickBox : public CWnd {
public:
    explicit CQuickBox(BOOL bDrawBackground);

    BOOL Init(UINT nID, CWnd* pParent);
    // Interface thread with a paint context: draws now. Otherwise (any thread): repaints soon.
    void Redraw(CDC* pDC = nullptr);

    virtual void DrawContent(CDC* pDC) = 0;
    virtual void Clear() {}
    // Any thread: FALSE when the box has no window (nothing changes); otherwise the previous request.
    virtual BOOL EnableBox(BOOL bEnable);

    std::atomic<BOOL> m_bDrawBackground;
    std::atomic<BOOL> m_bEnabled{TRUE};
    std::atomic<BOOL> m_bLastEnable{TRUE};
    UINT m_nID = 0;
    std::atomic<COLORREF> m_crBack{0xffffff};
    std::atomic<COLORREF> m_crText{0};
    std::atomic<COLORREF> m_crDisabledBack{0xe0e0e0};

protected:
    const CMessageMap* GetMessageMap() const override;
    void OnPaint() override;
    LRESULT OnEnableBoxMsg(WPARAM wParam, LPARAM lParam);

    std::mutex m_enableLock;
    std::atomic<bool> m_enablePosted{false};   // a 4026 waits: later requests only store their state
};
