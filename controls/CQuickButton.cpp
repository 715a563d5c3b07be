/*
 * Keeps the wanted check and enabled states in atomics and lets the interface thread copy them to
 * the control. Each setter stores first and posts only if no message of its kind is waiting; the
 * handlers ignore the message's parameters and read the stored state instead.
 */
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
    if (m_checkPosted.exchange(true))
        return TRUE;   // the waiting message applies this check
    if (!PostMessage(WM_APPLY_CHECK, static_cast<WPARAM>(nCheck), 0)) {
        m_checkPosted = false;
        return FALSE;
    }
    return TRUE;
}

BOOL CQuickButton::EnableAsync(BOOL bEnable)
{
    return PostEnableRequest(*this, m_enableLock, m_bEnabled, m_bLastEnable, m_enablePosted, bEnable);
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
    m_enablePosted = false;
    EnableWindow(m_bEnabled);
    return 0;
}

LRESULT CQuickButton::OnApplyCheck(WPARAM, LPARAM)
{
    // Cleared before m_nCheck is read: a check stored after the read then finds the flag down and
    // posts its own message.
    m_checkPosted = false;
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(m_nCheck.load()), 0);
    return 0;
}
