/*
 * Moves Level 1 fields between a list of available and a list of shown ones, orders the shown ones
 * and sets how many stand in a row. Each list line carries its field's label id as item data, and
 * that id, not the text, is read back at the end. Buttons, double clicks and the spin control
 * arrive through the message map and change nothing but the lists. The owner window gets the
 * result in OnOK alone; PostNcDestroy then tells it that the picker is gone, and the picker
 * deletes itself.
 */
#include "windows/level2/CLevel1PickerDlg.h"

#include "controls/TypedNumberExchange.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CMessageMap.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "windows/level2/CLevel2Dlg.h"
#include "windows/level2/model/Level1Fields.h"

#include <algorithm>

namespace {
constexpr UINT kAvailable = 1543;
constexpr UINT kSelected = 1544;
constexpr UINT kAdd = 1132;
constexpr UINT kRemove = 1072;
constexpr UINT kSpin = 1547;
constexpr UINT kPerRow = 1615;
}  // namespace

CLevel1PickerDlg::CLevel1PickerDlg(CLevel2Dlg* owner) : CDialog(313, nullptr), m_pLevel2Dlg(owner) {}

CLevel1PickerDlg::~CLevel1PickerDlg() = default;

const CMessageMap* CLevel1PickerDlg::GetMessageMap() const
{
    // Built once on first use and chained to the base map. A double click in a list runs the same
    // handler as the matching button.
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(kAdd, &CLevel1PickerDlg::OnAddField)
                                       .OnCommand(kRemove, &CLevel1PickerDlg::OnRemoveField)
                                       .OnControl(LBN_DBLCLK, kAvailable, &CLevel1PickerDlg::OnAddField)
                                       .OnControl(LBN_DBLCLK, kSelected, &CLevel1PickerDlg::OnRemoveField)
                                       .OnNotify(UDN_DELTAPOS, kSpin, &CLevel1PickerDlg::OnMoveField);
    return &map;
}

CListBox* CLevel1PickerDlg::Available() const { return dynamic_cast<CListBox*>(GetDlgItem(kAvailable)); }
CListBox* CLevel1PickerDlg::Selected() const { return dynamic_cast<CListBox*>(GetDlgItem(kSelected)); }

void CLevel1PickerDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Number(dx, kPerRow, m_nFieldsPerRow);
}

BOOL CLevel1PickerDlg::OnInitDialog()
{
    // Read before the base initialisation, since in MFC that call runs the data exchange which
    // fills the box from m_nFieldsPerRow.
    if (m_pLevel2Dlg)
        m_nFieldsPerRow = m_pLevel2Dlg->GetLevel1Columns();
    CDialog::OnInitDialog();
    if (!m_pLevel2Dlg)
        return TRUE;
    RECT owner, own;
    m_pLevel2Dlg->GetWindowRect(&owner);
    GetWindowRect(&own);
    // Centred on the owner: an owner from 100 to 500 and a picker 200 wide give 100 + 200 - 100 =
    // 200.
    const int left = owner.left + (owner.right - owner.left) / 2 - (own.right - own.left) / 2;
    SetWindowPos(nullptr, left, owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Both vectors hold pairs, a label id followed by its value box id (1089, 1001, 1092, 1002 and
    // so on). The loops below step by two and so see the labels alone.
    const std::vector<int> shown = m_pLevel2Dlg->GetLevel1Ids();
    const std::vector<int>& all = m_pLevel2Dlg->GetAllLevel1Ids();
    auto add = [](CListBox* list, int label) {
        const char* name = Level1FieldName(label);
        if (!list || !name)
            return;
        const int at = list->AddString(name);
        list->SetItemData(at, static_cast<std::uintptr_t>(label));
    };
    for (size_t k = 0; k < shown.size(); k += 2)
        add(Selected(), shown[k]);
    // What is not shown goes to the available list, in the order of the full set.
    for (size_t k = 0; k < all.size(); k += 2) {
        bool isShown = false;
        for (size_t j = 0; j < shown.size(); j += 2)
            isShown = isShown || shown[j] == all[k];
        if (!isShown)
            add(Available(), all[k]);
    }
    return TRUE;
}

// Text and item data are copied before the source line is deleted. Without a selection nothing
// moves.
void CLevel1PickerDlg::MoveItem(CListBox* from, CListBox* to)
{
    if (!from || !to)
        return;
    const int sel = from->GetCurSel();
    if (sel < 0)
        return;
    const int at = to->AddString(from->GetText(sel));
    to->SetItemData(at, from->GetItemData(sel));
    from->DeleteString(sel);
}

void CLevel1PickerDlg::OnAddField() { MoveItem(Available(), Selected()); }

void CLevel1PickerDlg::OnRemoveField() { MoveItem(Selected(), Available()); }

// Only the sign of delta counts: one step up or down per call, however large it is. A step past
// either end is ignored.
LRESULT CLevel1PickerDlg::MoveSelected(int delta)
{
    CListBox* list = Selected();
    if (!list)
        return 0;
    const int sel = list->GetCurSel();
    const int count = list->GetCount();
    if (sel < 0 || delta == 0)
        return 0;
    const int target = delta < 0 ? sel - 1 : sel + 1;
    if (target < 0 || target >= count)
        return 0;
    const std::string text = list->GetText(sel);
    const std::uintptr_t data = list->GetItemData(sel);
    list->DeleteString(sel);
    list->InsertString(target, text);
    list->SetItemData(target, data);
    list->SetCurSel(target);
    return 0;
}

void CLevel1PickerDlg::OnMoveField(NMHDR* header, LRESULT* result)
{
    *result = MoveSelected(reinterpret_cast<const NMUPDOWN*>(header)->iDelta);
}

void CLevel1PickerDlg::OnOK()
{
    // A refused number or a count out of range leaves the picker open and the owner unchanged.
    if (!UpdateData(TRUE))
        return;
    if (!IsValidFieldsPerRow(m_nFieldsPerRow)) {
        MessageBox("Allowable Fields Per Row Between 1 and 6", std::string(), MB_OK);
        return;
    }
    if (m_pLevel2Dlg) {
        std::vector<int> labels;
        if (CListBox* list = Selected())
            for (int i = 0; i < list->GetCount(); ++i)
                labels.push_back(static_cast<int>(list->GetItemData(i)));
        m_pLevel2Dlg->SetLevel1Fields(Level1IdsForLabels(labels, m_pLevel2Dlg->GetAllLevel1Ids()), m_nFieldsPerRow);
    }
    DestroyWindow();
}

void CLevel1PickerDlg::OnCancel() { DestroyWindow(); }

// Both ways end in PostNcDestroy, which deletes the object, so the caller must not use the pointer
// afterwards.
void CLevel1PickerDlg::Close()
{
    if (IsWindow())
        DestroyWindow();
    else
        PostNcDestroy();
}

void CLevel1PickerDlg::PostNcDestroy()
{
    if (m_pLevel2Dlg)
        m_pLevel2Dlg->OnLevel1PickerGone(this);
    delete this;
}
