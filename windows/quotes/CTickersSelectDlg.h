#pragma once
// The personal ticker's symbol picker (dialog 1027), modeless: a symbol edit, Add and Remove, the
// list of symbols, OK (applies the list to the owner) and Cancel. It frees itself when its window goes.

#include "platform/ui/CDialog.h"

class CTickerPersonalDlg;

class CTickersSelectDlg : public CDialog {
public:
    explicit CTickersSelectDlg(CTickerPersonalDlg* owner);

    BOOL OnInitDialog() override;
    void OnOK() override { OnAdd(); }
    void OnCancel() override;
    void PostNcDestroy() override;

    void OnAdd();
    void OnRemove();
    void OnApply();

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    CTickerPersonalDlg* m_pOwner;
};
