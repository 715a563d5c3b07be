#include "controls/CQuickBox.h"

#include "controls/DrawHelpers.h"
#include "platform/ui/SysColors.h"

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
    // A box in a bordered static's place keeps the border: without it the box's text stands alone on the
    // dialog when the box and the dialog share a colour.
    if (GetStyle() & WS_BORDER) {
        RECT client;
        GetClientRect(&client);
        const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
        pDC->Draw3dRect(&client, frame, frame);
    }
}

BOOL PostEnableRequest(CWnd& control, std::mutex& lock, std::atomic<BOOL>& enabled, std::atomic<BOOL>& lastEnable,
                       std::atomic<bool>& posted, BOOL enable)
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
    // One message waits at most, however often a feed asks: its handler applies the latest state.
    if (posted.exchange(true))
        return previous;
    if (!control.PostMessage(WM_APPLY_ENABLE, static_cast<WPARAM>(enable), 0)) {
        posted = false;
        enabled = wasEnabled;
        lastEnable = previous;
        return FALSE;
    }
    return previous;
}

BOOL CQuickBox::EnableBox(BOOL bEnable)
{
    return PostEnableRequest(*this, m_enableLock, m_bEnabled, m_bLastEnable, m_enablePosted, bEnable);
}

const CMessageMap* CQuickBox::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CWnd::GetMessageMap()).On(WM_APPLY_ENABLE, &CQuickBox::OnEnableBoxMsg);
    return &map;
}

LRESULT CQuickBox::OnEnableBoxMsg(WPARAM, LPARAM)
{
    m_enablePosted = false;   // cleared before the read: a request stored after it posts again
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
