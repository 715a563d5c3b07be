#pragma once
// A small modal dialog (template 167) asking for one line of text, titled with the question. Its OK
// button is enabled only while the line is not empty. The caller sets the caption, the upper-case
// flag and the maximum length, runs it modally and reads m_strValue after IDOK.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"

#include <string>

constexpr UINT IDD_PROMPT = 167;
constexpr UINT IDC_PROMPT_VALUE = 1147;

// Registers the templates of the prompt dialog and the input box (once).
void RegisterPromptTemplates();

class CPromptDlg : public CDialog {
public:
    explicit CPromptDlg(CWnd* pParent);

    CPromptDlg& SetMaxLength(int length)
    {
        m_nMaxLength = length;
        return *this;
    }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnUpdateValue();

    CEdit m_edit;
    CButton m_btnOK;
    std::string m_strValue;
    std::string m_strCaption;
    int m_nMaxLength = 1;
    BYTE m_bUpperCase = 0;
    CWnd* m_pParent;

protected:
    const CMessageMap* GetMessageMap() const override;
};
