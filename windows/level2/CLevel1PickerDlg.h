#pragma once
// "Level1 Picker" (template 313): which Level 1 fields the Level 2 window shows above its book, in
// which order, and how many in a row. Modeless, one per window; OK puts the choice into the window
// and lays it out again. The picker frees itself when its window goes and tells the window then.

#include "platform/ui/CDialog.h"

#include <vector>

class CLevel2Dlg;
class CListBox;

class CLevel1PickerDlg : public CDialog {
public:
    explicit CLevel1PickerDlg(CLevel2Dlg* owner);
    ~CLevel1PickerDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void DoDataExchange(CDataExchange* dx) override;
    void Close();

    void OnAddField();
    void OnRemoveField();
    LRESULT MoveSelected(int delta);
    CListBox* Available() const;
    CListBox* Selected() const;

    int m_nFieldsPerRow = 4;

protected:
    const CMessageMap* GetMessageMap() const override;

private:
    void OnMoveField(NMHDR* header, LRESULT* result);
    static void MoveItem(CListBox* from, CListBox* to);
    CLevel2Dlg* m_pLevel2Dlg;
};
