#pragma once
// A modal question (template 1021, "Input") with a prompt text and a value; there is no Cancel
// button, closing the window cancels.

#include "platform/ui/CDialog.h"

#include <string>

constexpr UINT IDD_INPUT_BOX = 1021;
constexpr UINT IDC_INPUT_VALUE = 1021;
constexpr UINT IDC_INPUT_PROMPT = 1022;

class InputBox : public CDialog {
public:
    explicit InputBox(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    std::string m_strPrompt;
    std::string m_strValue;
};
