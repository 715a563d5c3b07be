/*
 * Registers the session's dialog templates on construction, then, when the dialog opens, fills in
 * version and title and hides the second text.
 */
#include "session/CAboutDlg.h"

#include "session/Client.h"
#include "session/SessionTemplates.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    RegisterSessionTemplates();
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(kVersionText, std::string("Corvantis Pro Ver. ") + Client::kVersion);
    if (CWnd* second = GetDlgItem(kSecondText))
        second->ShowWindow(SW_HIDE);
    SetWindowText("About Corvantis Pro");
    return TRUE;
}
