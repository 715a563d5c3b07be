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

BOOL CQuickBox::EnableBox(BOOL bEnable)
{
    // The state is stored before the message goes out, so the handler always applies the latest
    // request, whichever thread asked.
    std::lock_guard hold(m_enableLock);
    if (!IsWindow())
        return FALSE;
    const BOOL previous = m_bLastEnable;
    const BOOL wasEnabled = m_bEnabled;
    m_bEnabled = bEnable;
    m_bLastEnable = bEnable;
    if (!PostMessage(WM_APPLY_ENABLE, static_cast<WPARAM>(bEnable), 0)) {
        m_bEnabled = wasEnabled;
        m_bLastEnable = previous;
        return FALSE;
    }
    return previous;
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
