#pragma once
// The login dialog: user id (upper-case letters) and password before the session connects. The
// caller sets both texts, runs it modally and reads them after OK.

#include <string>

#include "platform/ui/CDialog.h"

class CLoginDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 133;
    static constexpr UINT kUserIdEdit = 1022;
    static constexpr UINT kPasswordEdit = 1023;

    explicit CLoginDlg(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    std::string m_strPassword;
    std::string m_strUserId;
};
