#pragma once
// The indices window's selection dialog (1025), modeless: the symbol list (at most 20) with Add,
// Remove and up/down moves, and the number of cells per row (1 to 6). OK hands both to the window.

#include "windows/common/CSymbolListPickerDlg.h"

class CIndicesDlg;
struct NMHDR;

class CIndicesSelectDlg : public CSymbolListPickerDlg {
public:
    explicit CIndicesSelectDlg(CIndicesDlg* owner);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void OnDeltaposSpin(NMHDR* header, LRESULT* result);
    void OnApply() override;

    int m_nFieldsPerRow = 4;

protected:
    const CMessageMap* GetMessageMap() const override;
    void ForgetOwner() override;

private:
    CIndicesDlg* m_pOwner;
};
