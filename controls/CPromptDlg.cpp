/*
 * Builds two dialog templates in code and runs the prompt on the first of them. The constructor
 * registers the templates, OnInitDialog applies the caller's settings to the live controls, and
 * each edit notification then switches the OK button. The caption, limit and upper-case flag are
 * read once, in OnInitDialog, so they must be set before the dialog is run.
 */
#include "controls/CPromptDlg.h"

#include "controls/InputBox.h"
#include "controls/TemplateControl.h"

#include "platform/ui/CDataExchange.h"

void RegisterPromptTemplates()
{
    // The lookup by id makes repeated calls harmless, which matters because each CPromptDlg
    // constructor calls this function.
    if (!FindDialogTemplate(IDD_PROMPT)) {
        DialogTemplate d;
        d.id = IDD_PROMPT;
        d.caption = "Dialog";
        d.rect = RECT{0, 0, 129, 46};
        d.style = WS_POPUP | WS_CAPTION;
        d.controls = {
            TemplateControl(ControlKind::Edit, IDC_PROMPT_VALUE, "", 13, 7, 100, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL),
            TemplateControl(ControlKind::Button, IDOK, "OK", 26, 25, 29, 14, BS_DEFPUSHBUTTON | WS_TABSTOP),
            TemplateControl(ControlKind::Button, IDCANCEL, "Cancel", 71, 25, 29, 14, WS_TABSTOP),
        };
        RegisterDialogTemplate(d);
    }
    if (!FindDialogTemplate(IDD_INPUT_BOX)) {
        DialogTemplate d;
        d.id = IDD_INPUT_BOX;
        d.caption = "Input";
        d.rect = RECT{0, 0, 114, 84};
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        d.controls = {
            TemplateControl(ControlKind::Static, IDC_INPUT_PROMPT, "", 6, 4, 99, 23, SS_LEFT),
            TemplateControl(ControlKind::Edit, IDC_INPUT_VALUE, "", 6, 30, 99, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL),
            TemplateControl(ControlKind::Button, IDOK, "OK", 55, 53, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP),
        };
        RegisterDialogTemplate(d);
    }
}

CPromptDlg::CPromptDlg(CWnd* pParent) : CDialog(IDD_PROMPT, pParent), m_pParent(pParent)
{
    RegisterPromptTemplates();
}

const CMessageMap* CPromptDlg::GetMessageMap() const
{
    // Both edit notifications lead to the same handler, which only reads the current text, so
    // running twice for one keystroke gives the same result.
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnControl(EN_UPDATE, IDC_PROMPT_VALUE, &CPromptDlg::OnUpdateValue)
                                       .OnControl(EN_CHANGE, IDC_PROMPT_VALUE, &CPromptDlg::OnUpdateValue);
    return &map;
}

void CPromptDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROMPT_VALUE, m_edit);
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Text(dx, IDC_PROMPT_VALUE, m_strValue);
}

BOOL CPromptDlg::OnInitDialog()
{
    // The base call comes first because it runs the data exchange that binds m_edit and m_btnOK to
    // their controls; the lines below use both.
    CDialog::OnInitDialog();
    if (m_strValue.empty())
        m_btnOK.EnableWindow(FALSE);
    SetWindowText(m_strCaption);
    m_edit.LimitText(m_nMaxLength);
    if (m_bUpperCase)
        m_edit.ModifyStyle(0, ES_UPPERCASE);
    if (m_pParent && m_pParent->IsWindow()) {
        RECT parent, own;
        m_pParent->GetWindowRect(&parent);
        GetWindowRect(&own);
        // Centred across the parent and level with its top: a parent at left 100, 400 wide, and a
        // dialog 200 wide give 100 + 200 - 100 = 200. SWP_NOSIZE makes the two zero sizes ignored.
        SetWindowPos(nullptr, parent.left + parent.Width() / 2 - own.Width() / 2, parent.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    return TRUE;
}

void CPromptDlg::OnUpdateValue()
{
    m_btnOK.EnableWindow(m_edit.GetWindowText().empty() ? FALSE : TRUE);
}
