/*
 * Lets the user edit the owner window's filters: exchanges, price range and symbol list.
 * OnInitDialog fills the controls from a copy of the owner's stored values, and edits stay in the
 * controls and members until OnOK has checked them and passes them on in one set through
 * ApplySettingsDialog. The dialog is modeless and owns itself: OK and Cancel destroy the window,
 * and PostNcDestroy then tells the owner and deletes the object.
 */
#include "windows/scanners/CHighLowDlgSettings.h"

#include <cstdio>

#include "foundation/TypedNumber.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/ModalService.h"
#include "windows/common/ListBoxTexts.h"
#include "windows/scanners/CHighLowDlg.h"
#include "windows/scanners/model/HighLowRules.h"

CHighLowDlgSettings::CHighLowDlgSettings(CHighLowDlg* owner) : CDialog(kTemplateId, owner), m_pOwner(owner)
{
}

const CMessageMap* CHighLowDlgSettings::GetMessageMap() const
{
    // A double click in the symbol list shares the Remove button's handler, as its first click has
    // already selected the entry.
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(kAdd, &CHighLowDlgSettings::OnAdd)
                                       .OnCommand(kRemove, &CHighLowDlgSettings::OnRemove)
                                       .OnCommand(kShowAll, &CHighLowDlgSettings::OnShowAll)
                                       .OnControl(LBN_DBLCLK, kSymbols, &CHighLowDlgSettings::OnRemove);
    return &map;
}

BOOL CHighLowDlgSettings::OnInitDialog()
{
    CDialog::OnInitDialog();
    RECT owner{}, self{};
    m_pOwner->GetWindowRect(&owner);
    GetWindowRect(&self);
    const int width = self.right - self.left;
    // Centred across the owner and level with its top: an owner from 100 to 700 and a dialog 300
    // wide give a left edge of 250.
    MoveWindow(owner.left + (owner.right - owner.left) / 2 - width / 2, owner.top, width, self.bottom - self.top, FALSE);

    const HIGH_LOW_DIALOG_VALUES stored = m_pOwner->StoredDialogValues();
    m_nasdaq = stored.show.nasdaq ? 1 : 0;
    m_nyse = stored.show.nyse ? 1 : 0;
    m_amex = stored.show.amex ? 1 : 0;
    m_otc = stored.show.otc ? 1 : 0;
    m_showAll = stored.showAll ? 1 : 0;
    if (CListBox* list = dynamic_cast<CListBox*>(GetDlgItem(kSymbols)))
        for (const std::string& symbol : stored.symbols)
            list->AddString(symbol);
    // A stored range that is reversed is shown as 0.00 in both boxes, which means no bounds.
    const bool reversed = IsReversedRange(stored.minimum, stored.maximum);
    ShowPrice(kMinPrice, reversed ? 0 : stored.minimum);
    ShowPrice(kMaxPrice, reversed ? 0 : stored.maximum);
    // The members go to the check boxes first, then the symbol controls are enabled to match
    // m_showAll, and last the members are read back from the boxes.
    UpdateData(FALSE);
    EnableSymbolControls();
    UpdateData(TRUE);
    return TRUE;
}

// Exchanges only the check boxes. The prices and the symbols are moved by hand, so UpdateData
// leaves whatever is typed there alone.
void CHighLowDlgSettings::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, kNasdaq, m_nasdaq);
    DDX_Check(dx, kNyse, m_nyse);
    DDX_Check(dx, kAmex, m_amex);
    DDX_Check(dx, kOtc, m_otc);
    DDX_Check(dx, kShowAll, m_showAll);
}

void CHighLowDlgSettings::ShowPrice(int id, float value)
{
    // Large enough for any finite float: the greatest has 39 digits before the point.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    SetDlgItemText(id, text);
}

// Goes by m_showAll, so the member has to be current before the call; the symbols can be edited
// only while Show All is off.
void CHighLowDlgSettings::EnableSymbolControls()
{
    for (int id : {kSymbolEdit, kShowOnlyGroup, kSymbols, kAdd, kRemove})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(m_showAll ? FALSE : TRUE);
}

BOOL CHighLowDlgSettings::PreTranslateMessage(MSG* msg)
{
    // Only the character filter: the dialog's own key handling is not wanted here.
    return msg && msg->message == WM_CHAR && FilterPriceInput(*msg) ? TRUE : FALSE;
}

bool CHighLowDlgSettings::FilterPriceInput(const MSG& msg)
{
    // The target box is found by its window handle, and the typed character is judged against the
    // text already in it. True means the character is swallowed; characters for other controls
    // pass.
    for (int id : {kMinPrice, kMaxPrice}) {
        const CWnd* control = GetDlgItem(id);
        if (control && control->GetSafeHwnd() == msg.hwnd)
            return !AcceptsPriceChar(static_cast<char>(msg.wParam), GetDlgItemText(id));
    }
    return false;
}

std::vector<std::string> CHighLowDlgSettings::Listed() const
{
    return ListBoxTexts(dynamic_cast<const CListBox*>(GetDlgItem(kSymbols)));
}

void CHighLowDlgSettings::OnShowAll()
{
    m_showAll = IsDlgButtonChecked(kShowAll) == BST_CHECKED ? 1 : 0;
    EnableSymbolControls();
}

void CHighLowDlgSettings::OnAdd()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kSymbols));
    if (!list)
        return;
    const std::string text = GetDlgItemText(kSymbolEdit);
    // A full list or a symbol already listed leaves the edit as typed, so it can be corrected. An
    // added symbol and an empty edit both end with the edit cleared.
    switch (CheckSymbolAdd(Listed(), text)) {
    case SymbolAdd::Full:
        MessageBox(kSymbolListFullMessage, ApplicationTitle(), MB_OK);
        return;
    case SymbolAdd::Listed:
        return;   // the edit keeps the text
    case SymbolAdd::Added:
        list->AddString(text);
        // Handed to the owner with the values on OK; it is also set by a removal and is not reset
        // if the change is undone by hand.
        m_edited = true;
        break;
    case SymbolAdd::Empty:
        break;
    }
    SetDlgItemText(kSymbolEdit, "");
}

void CHighLowDlgSettings::OnRemove()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kSymbols));
    if (!list)
        return;
    const int selected = list->GetCurSel();
    if (selected < 0)
        return;
    list->DeleteString(selected);
    m_edited = true;
}

void CHighLowDlgSettings::OnOK()
{
    // Brings the check box members up to date; they are used only when both prices have passed.
    UpdateData(TRUE);
    const HIGH_LOW_DIALOG_VALUES stored = m_pOwner->StoredDialogValues();
    // A price the box cannot take as typed filters nothing: refused, the box shows the stored price again.
    float prices[2] = {};
    for (int i = 0; i < 2; ++i) {
        const int id = i == 0 ? kMinPrice : kMaxPrice;
        const FIELD_READING typed = CEdit::ReadNumberIn(*this, id);
        if (typed.Refused()) {
            MessageBox(typed.refusal, ApplicationTitle(), MB_OK | MB_ICONSTOP);
            // A box a typed key was dropped from keeps what it reads, which its refusal named: the next OK
            // takes it.
            if (typed.why != TYPED_REFUSAL::KeyDropped)
                ShowPrice(id, i == 0 ? stored.minimum : stored.maximum);
            GotoDlgCtrl(GetDlgItem(id));
            // The first refused box ends the attempt with the dialog still open and nothing
            // stored, so the second box may not have been read yet.
            return;
        }
        prices[i] = static_cast<float>(typed.value);
    }
    float minimum = prices[0];
    float maximum = prices[1];
    const bool minimumChanged = minimum != stored.minimum;
    const bool maximumChanged = maximum != stored.maximum;
    // Only a price that differs from the stored one is put back. With 5 to 20 stored and 30 typed
    // as the minimum, that box returns to 5.00 and the maximum is left alone.
    if (IsReversedRange(minimum, maximum)) {
        MessageBox(ReversedRangeMessage(minimumChanged, maximumChanged), ApplicationTitle(), MB_OK);
        if (minimumChanged)
            ShowPrice(kMinPrice, stored.minimum);
        if (maximumChanged)
            ShowPrice(kMaxPrice, stored.maximum);
        return;
    }
    HIGH_LOW_DIALOG_VALUES values;
    values.show = SHOW_EXCHANGES{m_nasdaq != 0, m_nyse != 0, m_amex != 0, m_otc != 0};
    values.showAll = m_showAll != 0;
    values.minimum = minimum;
    values.maximum = maximum;
    values.edited = m_edited;
    values.symbols = Listed();
    // Must come before DestroyWindow, which leads to the deletion of this object; no member may be
    // touched after that call.
    m_pOwner->ApplySettingsDialog(values);
    DestroyWindow();
}

void CHighLowDlgSettings::OnCancel()
{
    // Symbols added or removed so far exist only in the list box, so they vanish with the window.
    DestroyWindow();
}

void CHighLowDlgSettings::PostNcDestroy()
{
    // The owner drops its pointer before the object goes, so its next Settings command creates a
    // new dialog.
    if (m_pOwner)
        m_pOwner->OnSettingsDialogGone();
    delete this;
}
