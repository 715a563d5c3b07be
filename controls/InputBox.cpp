/*
 * Moves the prompt and the value between the members and their controls, the constructor
 * registering the prompt templates before the dialog can be opened.
 */
#include "controls/InputBox.h"

#include "controls/CPromptDlg.h"
#include "platform/ui/CDataExchange.h"

InputBox::InputBox(CWnd* pParent) : CDialog(IDD_INPUT_BOX, pParent)
{
    RegisterPromptTemplates();
}

void InputBox::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_INPUT_PROMPT, m_strPrompt);
    DDX_Text(dx, IDC_INPUT_VALUE, m_strValue);
}

void InputBox::OnOK()
{
    CDialog::OnOK();
}
