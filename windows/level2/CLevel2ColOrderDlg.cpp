/*
 * Shows a pane's column names as lines of a list box, lets the user move the selected line with
 * the spin control, and turns the lines back into a column order on OK. The owner decides which
 * pane is edited, supplies its names and present order, and receives the new order; the dialog
 * talks to it only through IColumnOrderOwner. Open creates the dialog or raises the one already in
 * the owner's slot. The pane is settled in OnInitDialog and stays the same until the window
 * closes.
 */
#include "windows/level2/CLevel2ColOrderDlg.h"

#include "platform/ui/CListBox.h"
#include "platform/ui/CMessageMap.h"
#include "platform/ui/CSpinButtonCtrl.h"
#include "windows/common/ListBoxTexts.h"

namespace {
constexpr UINT kList = 1674;
constexpr UINT kSpin = 1547;
}  // namespace

CLevel2ColOrderDlg::CLevel2ColOrderDlg(IColumnOrderOwner* owner, CWnd* parent) : CDialog(1022, parent), m_pOwner(owner) {}

CLevel2ColOrderDlg::~CLevel2ColOrderDlg() = default;

const CMessageMap* CLevel2ColOrderDlg::GetMessageMap() const
{
    static const CMessageMap map =
        CMessageMap(CDialog::GetMessageMap()).OnNotify(UDN_DELTAPOS, kSpin, &CLevel2ColOrderDlg::OnDeltaPosSpin);
    return &map;
}

// The slot is the owner's own pointer, passed by reference: a filled slot means the dialog is open
// and no second one is made. Null comes back only when the window could not be created, and the
// slot is then empty again.
CLevel2ColOrderDlg* CLevel2ColOrderDlg::Open(IColumnOrderOwner* owner, CLevel2ColOrderDlg*& slot)
{
    if (!slot) {
        auto* dialog = new CLevel2ColOrderDlg(owner);
        slot = dialog;
        if (!dialog->Create(1022, nullptr)) {
            slot = nullptr;
            delete dialog;
            return nullptr;
        }
        // The window system keeps it with the window it edits and gives the keyboard back there.
        dialog->SetOwner(dynamic_cast<CWnd*>(owner));
    }
    // Runs for a new and for an already open dialog alike; position and size stay as they are.
    slot->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    return slot;
}

RECT CLevel2ColOrderDlg::PaneReference(IColumnOrderOwner::Pane pane, const CWnd& window, const CWnd* bid,
                                       const CWnd* ask, const CWnd* prints)
{
    // Stays all zero for no pane, a missing list or a minimised window. OnInitDialog then centres
    // the dialog around x = 0 at the top of the screen.
    RECT r{};
    const CWnd* list = pane == IColumnOrderOwner::kBid      ? bid
                       : pane == IColumnOrderOwner::kAsk    ? ask
                       : pane == IColumnOrderOwner::kPrints ? prints
                                                            : nullptr;
    if (pane == IColumnOrderOwner::kBoth) {
        if (!window.IsIconic())
            window.GetWindowRect(&r);
    } else if (list) {
        list->GetWindowRect(&r);
    }
    return r;
}

CListBox* CLevel2ColOrderDlg::GetList() const { return dynamic_cast<CListBox*>(GetDlgItem(kList)); }

std::vector<std::string> CLevel2ColOrderDlg::GetLines() const
{
    return ListBoxTexts(GetList());
}

BOOL CLevel2ColOrderDlg::OnInitDialog()
{
    if (!m_pOwner)
        return FALSE;
    CDialog::OnInitDialog();
    // Both sides targeted at once win over a single side, and the prints pane counts only when
    // neither side is targeted.
    const bool bid = m_pOwner->ColumnTargetBid(), ask = m_pOwner->ColumnTargetAsk();
    m_nPane = bid && ask ? IColumnOrderOwner::kBoth
              : bid      ? IColumnOrderOwner::kBid
              : ask      ? IColumnOrderOwner::kAsk
              : m_pOwner->ColumnTargetPrints() ? IColumnOrderOwner::kPrints
                                               : IColumnOrderOwner::kNoPane;
    // Centred over the edited pane, aligned with its top.
    const RECT ref = m_pOwner->ColumnDialogReference(m_nPane);
    RECT own;
    GetWindowRect(&own);
    const int width = own.right - own.left;
    const int left = ref.left + (ref.right - ref.left) / 2 - width / 2;
    SetWindowPos(nullptr, left, ref.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    // Indexed by the pane's value, so the texts must keep the order of the enum.
    static const char* const kTitles[] = {"Bid Columns", "Ask Columns", "Bid/Ask Columns", "Prints Columns", ""};
    SetWindowText(kTitles[m_nPane]);
    std::vector<std::vector<int>> orders;
    if (m_nPane == IColumnOrderOwner::kBoth) {
        orders.push_back(m_pOwner->ColumnOrder(IColumnOrderOwner::kBid));
        orders.push_back(m_pOwner->ColumnOrder(IColumnOrderOwner::kAsk));
    } else if (m_nPane != IColumnOrderOwner::kNoPane) {
        orders.push_back(m_pOwner->ColumnOrder(m_nPane));
    }
    // The pointers refer to elements of orders, so they are taken only after the last push_back: a
    // growing vector moves its elements and would leave them dangling.
    std::vector<const std::vector<int>*> refs;
    for (const auto& o : orders)
        refs.push_back(&o);
    if (CListBox* list = GetList())
        for (const std::string& name : ColumnLines(m_pOwner->ColumnNames(m_nPane), refs))
            list->AddString(name);
    return TRUE;
}

// MoveColumnLine decides whether the step is possible and where the line lands; the list box is
// changed only when it says yes. The selection follows the line, so repeated spin clicks keep
// moving the same one.
LRESULT CLevel2ColOrderDlg::MoveSelected(int delta)
{
    CListBox* list = GetList();
    if (!list)
        return 0;
    const int sel = list->GetCurSel();
    if (sel < 0)
        return 0;
    std::vector<std::string> lines = GetLines();
    int target = sel;
    if (MoveColumnLine(lines, sel, delta, target)) {
        const std::string text = list->GetText(sel);
        list->DeleteString(sel);
        list->InsertString(target, text);
        list->SetCurSel(target);
    }
    return 0;
}

void CLevel2ColOrderDlg::OnDeltaPosSpin(NMHDR* header, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(header);
    *result = MoveSelected(nm->iDelta);
}

void CLevel2ColOrderDlg::OnOK()
{
    UpdateData(TRUE);
    if (!m_pOwner)
        return;
    // The order is worked out from the line texts, matched against the same names that filled the
    // list. With no pane nothing is written and the dialog just closes.
    if (m_nPane != IColumnOrderOwner::kNoPane) {
        const std::vector<int> order = ColumnOrderFromLines(GetLines(), m_pOwner->ColumnNames(m_nPane));
        m_pOwner->SetColumnOrder(m_nPane, order);
    }
    DestroyWindow();
}

void CLevel2ColOrderDlg::OnCancel() { DestroyWindow(); }

// A dialog whose window never existed gets no destroy message, so PostNcDestroy is called directly
// to do the cleanup.
void CLevel2ColOrderDlg::Close()
{
    if (IsWindow())
        DestroyWindow();
    else
        PostNcDestroy();
}

void CLevel2ColOrderDlg::PostNcDestroy()
{
    if (!m_pOwner)
        return;
    m_pOwner->OnColumnOrderDialogGone(this);
    delete this;
}
