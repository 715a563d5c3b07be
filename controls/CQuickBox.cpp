#include "controls/CQuickBox.h"

#include "controls/DrawHelpers.h"

CQuickBox::CQuickBox(BOOL bDrawBackground) : m_bDrawBackground(bDrawBackground) {}

BOOL CQuickBox::Init(UINT nID, CWnd* pParent)
{
    m_nID = nID;
    return SubclassDlgItem(nID, pParent);
}

void CQuickBox::Redraw(CDC* pDC)
{
    if (!pDC || !IsInterfaceThread()) {
        Invalidate(FALSE);
        return;
    }
    if (m_bDrawBackground) {
        RECT client;
        GetClientRect(&client);
        const COLORREF back = m_bEnabled ? m_crBack.load() : m_crDisabledBack.load();
        FillFramedRect(pDC, client, back, back);
    }
    DrawContent(pDC);
}

BOOL PostEnableRequest(CWnd& control, std::mutex& lock, std::atomic<BOOL>& enabled, std::atomic<BOOL>& lastEnable,
                       BOOL enable)
{
    // The state is stored before the message goes out, so the handler always applies the latest
    // request, whichever thread asked.
    std::lock_guard hold(lock);
    if (!control.IsWindow())
        return FALSE;
    const BOOL previous = lastEnable;
    const BOOL wasEnabled = enabled;
    enabled = enable;
    lastEnable = enable;
    if (!control.PostMessage(WM_APPLY_ENABLE, static_cast<WPARAM>(enable), 0)) {
        enabled = wasEnabled;
        lastEnable = previous;
        return FALSE;
    }
    return previous;
}

BOOL CQuickBox::EnableBox(BOOL bEnable)
{
    return PostEnableRequest(*this, m_enableLock, m_bEnabled, m_bLastEnable, bEnable);
}

const CMessageMap* CQuickBox::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CWnd::GetMessageMap()).On(WM_APPLY_ENABLE, &CQuickBox::OnEnableBoxMsg);
    return &map;
}

LRESULT CQuickBox::OnEnableBoxMsg(WPARAM, LPARAM)
{
    m_bDrawBackground = TRUE;
    Invalidate(FALSE);
    EnableWindow(m_bEnabled);
    return 0;
}

void CQuickBox::OnPaint()
{
    CPaintDC dc(this);
    Redraw(&dc);
}
