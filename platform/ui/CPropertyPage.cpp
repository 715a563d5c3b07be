#include "platform/ui/CPropertyPage.h"

#include "platform/ui/CPropertySheet.h"

CPropertyPage::CPropertyPage(UINT templateId, UINT) : CDialog(templateId)
{
    if (auto t = FindDialogTemplate(templateId))
        m_caption = t->caption;
}

CPropertyPage::CPropertyPage(UINT templateId, const std::string& caption) : CDialog(templateId), m_caption(caption) {}

BOOL CPropertyPage::OnSetActive()
{
    if (m_firstSetActive)
        m_firstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnCancel() { OnReset(); }

void CPropertyPage::SetModified(BOOL changed)
{
    m_modified = changed != 0;
    if (m_sheet)
        m_sheet->UpdateApplyButton();
}

void CPropertyPage::CancelToClose()
{
    if (m_sheet)
        m_sheet->CancelToClose();
}

CPropertyPage::~CPropertyPage()
{
    // A page freed before its sheet (a sheet owning its pages as members frees them first) leaves the
    // sheet's list, so the sheet never reaches the freed page.
    if (m_sheet)
        m_sheet->ForgetPage(this);
}
