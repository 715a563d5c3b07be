#pragma once
// The personal ticker's symbol picker (dialog 1027), modeless: a symbol edit, Add and Remove, the
// list of symbols, OK (applies the list to the owner) and Cancel. It frees itself when its window goes.

#include "windows/common/CSymbolListPickerDlg.h"

class CTickerPersonalDlg;

class CTickersSelectDlg : public CSymbolListPickerDlg {
public:
    explicit CTickersSelectDlg(CTickerPersonalDlg* owner);

    BOOL OnInitDialog() override;
    void OnApply() override;

protected:
    const CMessageMap* GetMessageMap() const override;
    void ForgetOwner() override;

private:
    CTickerPersonalDlg* m_pOwner;
};
