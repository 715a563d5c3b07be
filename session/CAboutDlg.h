#pragma once
// The About dialog of the main window's system menu: the program's name and version.

#include "platform/ui/CDialog.h"

class CAboutDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 100;
    static constexpr UINT kVersionText = 1493;
    static constexpr UINT kSecondText = 1494;

    explicit CAboutDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
};
