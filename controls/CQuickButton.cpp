#include "controls/CQuickButton.h"

BOOL CQuickButton::Init(UINT nID, CWnd* pParent)
{
    m_nID = nID;
    return SubclassDlgItem(nID, pParent);
}

int CQuickButton::GetCheckState()
{
    return m_nCheck;
}

BOOL CQuickButton::SetCheckAsync(int nCheck)
{
    m_nCheck = nCheck;
    return PostMessage(WM_APPLY_CHECK, static_cast<WPARAM>(nCheck), 0);
}

BOOL CQuickButton::EnableAsync(BOOL bEnable)
{
    // Stored before posting, so the handler applies the latest request whichever thread asked.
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

const CMessageMap* CQuickButton::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CButton::GetMessageMap())
                                       .On(WM_APPLY_ENABLE, &CQuickButton::OnApplyEnable)
                                       .On(WM_APPLY_CHECK, &CQuickButton::OnApplyCheck);
    return &map;
}

LRESULT CQuickButton::OnApplyEnable(WPARAM, LPARAM)
{
    EnableWindow(m_bEnabled);
    return 0;
}

LRESULT CQuickButton::OnApplyCheck(WPARAM, LPARAM)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(m_nCheck.load()), 0);
    return 0;
}
