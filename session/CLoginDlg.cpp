/*
 * Copies the two edit boxes into the public strings when OK is pressed, while Cancel skips the
 * copy and leaves the strings as they were.
 */
#include "session/CLoginDlg.h"

#include "platform/ui/CDataExchange.h"
#include "session/SessionTemplates.h"

CLoginDlg::CLoginDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    RegisterSessionTemplates();
}

void CLoginDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kPasswordEdit, m_strPassword);
    DDX_Text(dx, kUserIdEdit, m_strUserId);
}

BOOL CLoginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A remembered user id puts the caret in the password box.
    if (!m_strUserId.empty()) {
        if (CWnd* password = GetDlgItem(kPasswordEdit))
            password->SetFocus();
        // FALSE keeps the focus just set; TRUE would let the dialog choose the focus itself.
        return FALSE;
    }
    return TRUE;
}

void CLoginDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CLoginDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}
