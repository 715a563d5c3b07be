/*
 * Runs a modeless dialog that moves columns between an available and a selected list. OpenFor
 * reuses the picker in the owner's slot or creates one, and OnInitDialog loads the column text
 * into m_model. Buttons, double clicks and the spin change the model first, and Refill then
 * rebuilds both boxes from it. OK hands the model's text to the owner; destroying the window
 * empties the slot and deletes the object.
 */
#include "controls/CColumnsPicker.h"
#include "controls/TemplateControl.h"

#include "platform/ui/CDataExchange.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "platform/ui/DesktopServices.h"

namespace {
// A refused move beeps as every small dialog does.
void Refuse()
{
    Beep(800, 200);
}
}  // namespace

void CColumnsPicker::RegisterTemplate()
{
    if (FindDialogTemplate(IDD_COLUMNS_PICKER))
        return;
    DialogTemplate d;
    d.id = IDD_COLUMNS_PICKER;
    d.caption = "Columns Picker";
    d.rect = RECT{0, 0, 211, 182};
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    d.fontPoints = 8;
    d.fontFace = "MS Sans Serif";
    // Neither list box has LBS_SORT, so a box index is also the index passed to the model.
    // LBS_NOTIFY is what makes the boxes report double clicks.
    d.controls = {
        TemplateControl(ControlKind::ListBox, IDC_AVAILABLE_COLUMNS, "", 21, 16, 69, 139, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
        TemplateControl(ControlKind::ListBox, IDC_SELECTED_COLUMNS, "", 120, 16, 69, 139, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
        TemplateControl(ControlKind::Button, IDC_ADD_COLUMN, ">>", 97, 69, 16, 14, WS_TABSTOP),
        TemplateControl(ControlKind::Button, IDC_REMOVE_COLUMN, "<<", 97, 86, 16, 14, WS_TABSTOP),
        TemplateControl(ControlKind::UpDown, IDC_COLUMN_SPIN, "Spin1", 194, 70, 13, 30, UDS_ARROWKEYS),
        TemplateControl(ControlKind::Static, 0xFFFF, "Available Columns", 24, 6, 58, 8, 0),
        TemplateControl(ControlKind::Static, 0xFFFF, "Selected Columns", 122, 7, 58, 8, 0),
        TemplateControl(ControlKind::Button, IDOK, "OK", 40, 162, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP),
        TemplateControl(ControlKind::Button, IDCANCEL, "Cancel", 120, 162, 50, 14, WS_TABSTOP),
    };
    RegisterDialogTemplate(d);
}

CColumnsPicker::CColumnsPicker(const std::string& strColumns, CWnd* pOwner)
    : CDialog(IDD_COLUMNS_PICKER, nullptr), m_strColumns(strColumns), m_pOwner(pOwner)
{
    // The template has to be registered before Create looks it up by its id; the check in
    // RegisterTemplate makes repeated calls harmless.
    RegisterTemplate();
}

CColumnsPicker* CColumnsPicker::OpenFor(CWnd* pOwner, const std::string& strColumns)
{
    // An owner without the interface has no slot, so each call then creates a new picker and OK
    // has nobody to hand the text to.
    auto* owner = dynamic_cast<IColumnsPickerOwner*>(pOwner);
    CColumnsPicker* picker = owner ? owner->ColumnsPickerSlot() : nullptr;
    if (!picker) {
        picker = new CColumnsPicker(strColumns, pOwner);
        if (owner)
            owner->ColumnsPickerSlot() = picker;
        if (!picker->Create(IDD_COLUMNS_PICKER, nullptr)) {
            // The slot is emptied before the delete, so the next OpenFor does not find a dangling
            // pointer.
            if (owner)
                owner->ColumnsPickerSlot() = nullptr;
            delete picker;
            return nullptr;
        }
        // The window system keeps it with its window and gives the keyboard back there.
        picker->SetOwner(pOwner);
    }
    picker->ShowWindow(SW_SHOW);
    // The zeros are ignored because of the two flags; only the stacking order changes.
    picker->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return picker;
}

IColumnsPickerOwner* CColumnsPicker::Owner() const
{
    return dynamic_cast<IColumnsPickerOwner*>(m_pOwner);
}

CListBox* CColumnsPicker::List(UINT id) const
{
    // A missing control and one that is not a list box both give null, which the callers check.
    return dynamic_cast<CListBox*>(GetDlgItem(static_cast<int>(id)));
}

void CColumnsPicker::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ADD_COLUMN, m_btnAdd);
    DDX_Control(dx, IDC_REMOVE_COLUMN, m_btnRemove);
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
}

const CMessageMap* CColumnsPicker::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(IDC_ADD_COLUMN, &CColumnsPicker::OnAddColumn)
                                       .OnControl(LBN_DBLCLK, IDC_AVAILABLE_COLUMNS, &CColumnsPicker::OnAddColumn)
                                       .OnCommand(IDC_REMOVE_COLUMN, &CColumnsPicker::OnRemoveColumn)
                                       .OnControl(LBN_DBLCLK, IDC_SELECTED_COLUMNS, &CColumnsPicker::OnRemoveColumn)
                                       .OnNotify(UDN_DELTAPOS, IDC_COLUMN_SPIN, &CColumnsPicker::OnDeltaPosSpin);
    return &map;
}

BOOL CColumnsPicker::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pOwner && m_pOwner->IsWindow()) {
        RECT owner, own;
        m_pOwner->GetWindowRect(&owner);
        GetWindowRect(&own);
        // Centres the dialog across the owner and aligns the tops: an owner at 100 that is 600
        // wide and a dialog 200 wide give 100 + 300 - 100 = 300.
        SetWindowPos(nullptr, owner.left + owner.Width() / 2 - own.Width() / 2, owner.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    if (m_strColumns.empty())
        return TRUE;
    const IColumnsPickerOwner* owner = Owner();
    m_model.Open(m_strColumns, owner ? owner->GetColumnCount() : 0);
    Refill(-1, -1);
    return TRUE;
}

// The two list boxes show the model; each entry carries its width as item data.
void CColumnsPicker::Refill(int selectAvailable, int selectSelected)
{
    CListBox* available = List(IDC_AVAILABLE_COLUMNS);
    CListBox* selected = List(IDC_SELECTED_COLUMNS);
    if (!available || !selected)
        return;
    available->ResetContent();
    for (const ColumnSetting& c : m_model.Available()) {
        const int i = available->AddString(c.name);
        // Going through the signed type first extends the sign, so a negative width can be read
        // back from the item data unchanged.
        available->SetItemData(i, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(c.width)));
    }
    selected->ResetContent();
    for (const ColumnSetting& c : m_model.Selected()) {
        const int i = selected->AddString(c.name);
        selected->SetItemData(i, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(c.width)));
    }
    // Clamps to the last entry: with 4 entries left, a wanted 4 becomes 3. With none left it
    // becomes -1, which selects nothing.
    if (selectAvailable >= 0)
        available->SetCurSel(selectAvailable < available->GetCount() ? selectAvailable : available->GetCount() - 1);
    if (selectSelected >= 0)
        selected->SetCurSel(selectSelected);
}

void CColumnsPicker::OnAddColumn()
{
    CListBox* available = List(IDC_AVAILABLE_COLUMNS);
    const int sel = available ? available->GetCurSel() : -1;
    if (sel < 0)
        return;
    int placed = -1;
    // A refused move leaves both boxes and their selection as they were. Otherwise placed tells
    // Refill which shown column to select.
    if (!m_model.Show(sel, &placed)) {
        Refuse();
        return;
    }
    Refill(sel, placed);
}

void CColumnsPicker::OnRemoveColumn()
{
    CListBox* selected = List(IDC_SELECTED_COLUMNS);
    const int sel = selected ? selected->GetCurSel() : -1;
    if (sel < 0)
        return;
    if (!m_model.Hide(sel)) {
        Refuse();
        return;
    }
    // The shown list is left without a selection, so pressing the button again does nothing until
    // another column is picked.
    Refill(static_cast<int>(m_model.Available().size()) - 1, -1);
}

void CColumnsPicker::OnDeltaPosSpin(NMHDR* header, LRESULT* result)
{
    *result = 0;
    CListBox* selected = List(IDC_SELECTED_COLUMNS);
    const int sel = selected ? selected->GetCurSel() : -1;
    if (sel < 0)
        return;
    const int delta = reinterpret_cast<NMUPDOWN*>(header)->iDelta;
    int to = sel;
    // The boxes are rebuilt only after a real move, and the selection follows the column to its
    // new position so the spin can be pressed repeatedly.
    switch (m_model.Reorder(sel, delta, &to)) {
    case CColumnsPickerModel::Move::Refused: Refuse(); break;
    case CColumnsPickerModel::Move::Moved: Refill(-1, to); break;
    case CColumnsPickerModel::Move::Unchanged: break;
    }
}

void CColumnsPicker::OnOK()
{
    // The text is taken and delivered while the object still exists, since destroying the window
    // leads to its deletion.
    const std::string text = m_model.Write();
    if (IColumnsPickerOwner* owner = Owner())
        owner->ApplyColumnSettings(text);
    // PostNcDestroy deletes the object during this call, so no member may be used after it.
    DestroyWindow();
}

void CColumnsPicker::OnCancel()
{
    DestroyWindow();
}

void CColumnsPicker::PostNcDestroy()
{
    if (IColumnsPickerOwner* owner = Owner())
        if (owner->ColumnsPickerSlot() == this)
            owner->ColumnsPickerSlot() = nullptr;
    // Must stay the last statement; OpenFor allocates the object with new, and it is released here
    // together with its window.
    delete this;
}
