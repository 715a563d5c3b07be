#pragma once
// A check box or push button whose check and enabled states may be changed from any thread: the
// request is stored at once and applied by a message posted to the button's own window (4026
// enables, 4027 checks), so the latest request is what the control shows.

#include "controls/CQuickBox.h"
#include "platform/ui/CButton.h"

#include <atomic>
#include <mutex>

class CQuickButton : public CButton {
public:
    BOOL Init(UINT nID, CWnd* pParent);

    virtual int GetCheckState();
    virtual BOOL SetCheckAsync(int nCheck);
    // FALSE when the button has no window (nothing changes); otherwise the previous request.
    virtual BOOL EnableAsync(BOOL bEnable);

    UINT m_nID = 0;
    std::atomic<int> m_nCheck{0};
    std::atomic<BOOL> m_bEnabled{TRUE};
    std::atomic<BOOL> m_bLastEnable{TRUE};

protected:
    const CMessageMap* GetMessageMap() const override;
    LRESULT OnApplyEnable(WPARAM wParam, LPARAM lParam);
    LRESULT OnApplyCheck(WPARAM wParam, LPARAM lParam);

private:
    std::mutex m_enableLock;
    std::atomic<bool> m_enablePosted{false};   // a 4026 waits: later requests only store their state
    std::atomic<bool> m_checkPosted{false};    // a 4027 waits
};
