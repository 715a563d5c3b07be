/*
 * Edits the symbol list and cells-per-row count of an indices window. OnInitDialog copies both
 * from the owner, the spin handler reorders rows in the list box, and OnApply checks the count,
 * hands everything back and closes the dialog. Until OnApply passes its checks, the owner's values
 * stay as they were. A null owner is allowed: the dialog then opens with its default count and
 * applies nothing.
 */
#include "windows/quotes/CIndicesSelectDlg.h"

#include "controls/TypedNumberExchange.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "platform/ui/ModalService.h"
#include "windows/quotes/CIndicesDlg.h"
#include "windows/quotes/model/IndicesText.h"

namespace {

constexpr int kEdit = 1677;
constexpr int kList = 1676;
constexpr int kFields = 1615;
constexpr UINT kSpin = 1547;

}  // namespace

CIndicesSelectDlg::CIndicesSelectDlg(CIndicesDlg* owner)
    : CSymbolListPickerDlg(1025, kEdit, kList, kMaxIndexCells), m_pOwner(owner)
{
}

const CMessageMap* CIndicesSelectDlg::GetMessageMap() const
{
    static const CMessageMap map = CMessageMap(CSymbolListPickerDlg::GetMessageMap())
                                       .OnControl(LBN_DBLCLK, kList, &CIndicesSelectDlg::OnRemove)
                                       .OnNotify(UDN_DELTAPOS, kSpin, &CIndicesSelectDlg::OnDeltaposSpin);
    return &map;
}

void CIndicesSelectDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Number(dx, kFields, m_nFieldsPerRow);
}

BOOL CIndicesSelectDlg::OnInitDialog()
{
    // Read before the base call, because dialog initialisation is what moves members into the
    // controls; a later read would leave the default 4 in the field.
    if (m_pOwner)
        m_nFieldsPerRow = m_pOwner->GetFieldsPerRow();
    CDialog::OnInitDialog();
    if (!m_pOwner)
        return TRUE;
    RECT owner{}, mine{};
    m_pOwner->GetWindowRect(&owner);
    CWnd::GetWindowRect(&mine);
    // Centred across the owner, with the top edges level: an owner from 100 to 700 and a dialog
    // 200 wide give 100 + (600 - 200) / 2 = 300.
    const int left = owner.left + ((owner.right - owner.left) - (mine.right - mine.left)) / 2;
    SetWindowPos(nullptr, left, owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    FillSymbolList(m_pOwner->GetStoredSymbols());
    return TRUE;
}

void CIndicesSelectDlg::OnDeltaposSpin(NMHDR* header, LRESULT* result)
{
    if (result)
        *result = 0;
    CListBox* list = SymbolList();
    const auto* updown = reinterpret_cast<const NMUPDOWN*>(header);
    if (!list || !updown)
        return;
    const int selected = list->GetCurSel();
    if (selected < 0)
        return;
    int target = selected;
    // A negative delta moves the row up, a positive one down. At either end the target stays equal
    // to the selection and nothing changes.
    if (updown->iDelta < 0 && selected > 0)
        target = selected - 1;
    else if (updown->iDelta > 0 && selected < list->GetCount() - 1)
        target = selected + 1;
    if (target == selected)
        return;
    const std::string text = list->GetText(selected);
    // The target index holds in both directions once the row is out: moving B down in A, B, C
    // leaves A, C, and inserting at 2 gives A, C, B.
    list->DeleteString(selected);
    list->InsertString(target, text);
    list->SetCurSel(target);
}

void CIndicesSelectDlg::OnApply()
{
    // A field the trader typed into and that holds no number is refused with its own words and changes
    // nothing: the number read before is not the one typed.
    if (!UpdateData(TRUE))
        return;
    if (m_nFieldsPerRow < 1 || m_nFieldsPerRow > 6) {
        MessageBox("Allowable Fields Per Row Between 1 and 6", std::string(), MB_OK);
        return;
    }
    if (m_pOwner) {
        // Count and symbols are both stored before the relayout, so the owner is laid out once
        // with the new pair.
        m_pOwner->SetFieldsPerRow(m_nFieldsPerRow);
        m_pOwner->SetSymbols(ListedSymbols(), true);
        m_pOwner->Relayout();
    }
    DestroyWindow();
}

void CIndicesSelectDlg::ForgetOwner()
{
    if (m_pOwner)
        m_pOwner->ForgetSelectDialog();
}
