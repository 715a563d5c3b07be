#pragma once
// The columns picker (dialog 269, "Columns Picker"): an "Available Columns" list, a "Selected
// Columns" list in display order, ">>" and "<<" to move a column between them and a spin to reorder
// the shown ones. It works on the owner's column settings section and on OK hands the new text to the
// owner, which applies and stores it. Modeless and topmost; at most one per owner; it deletes itself
// when its window is destroyed.

#include "controls/IColumnsPickerOwner.h"
#include "controls/model/CColumnsPickerModel.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"

#include <string>

class CListBox;

constexpr UINT IDD_COLUMNS_PICKER = 269;
constexpr UINT IDC_AVAILABLE_COLUMNS = 1543;
constexpr UINT IDC_SELECTED_COLUMNS = 1544;
constexpr UINT IDC_ADD_COLUMN = 1132;
constexpr UINT IDC_REMOVE_COLUMN = 1072;
constexpr UINT IDC_COLUMN_SPIN = 1547;
constexpr UINT ID_SELECT_COLUMNS = 32985;

class CColumnsPicker : public CDialog {
public:
    CColumnsPicker(const std::string& strColumns, CWnd* pOwner);

    // The owner's command 32985: opens the picker with the owner's section, or brings the open one
    // forward (the text is not read again). Returns the picker.
    static CColumnsPicker* OpenFor(CWnd* pOwner, const std::string& strColumns);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;

    void OnAddColumn();
    void OnRemoveColumn();
    void OnDeltaPosSpin(NMHDR* header, LRESULT* result);

    const CColumnsPickerModel& Model() const { return m_model; }

    std::string m_strColumns;
    CButton m_btnAdd, m_btnRemove, m_btnOK, m_btnCancel;
    CWnd* m_pOwner;

protected:
    const CMessageMap* GetMessageMap() const override;
    void PostNcDestroy() override;

private:
    static void RegisterTemplate();
    IColumnsPickerOwner* Owner() const;
    void Refill(int selectAvailable, int selectSelected);
    CListBox* List(UINT id) const;

    CColumnsPickerModel m_model;
};
