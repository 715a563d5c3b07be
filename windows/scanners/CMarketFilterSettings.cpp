/*
 * Edits a copy of a market filter as rows of a list and writes it back when the user subscribes.
 * The controls are the working state: ReadMembers copies them into the members, EditorCriterion
 * packs those for the check and the list, and a clicked row travels the other way through
 * LoadCriterion and WriteMembers. The four lists depend on one another from left to right, so
 * their Apply methods must run in the order first indicator, action, second indicator, math
 * operation. The object lives on the heap and deletes itself in PostNcDestroy, after making its
 * owner forget it.
 */
#include "windows/scanners/CMarketFilterSettings.h"

#include "controls/TypedNumberExchange.h"
#include "platform/core/WinTypes.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/ModalService.h"
#include "platform/ui/SysColors.h"
#include "protocol/MarketFilterCodes.h"
#include "windows/scanners/CMarketFilterDlg.h"
#include "windows/scanners/CMarketFilterSettingsList.h"
#include "windows/scanners/model/MarketFilterCriterion.h"

namespace {

// The label of the first indicator list. It never moves and anchors the chain of labels that
// PlaceAfter lays out to its right.
constexpr UINT kFirstLabel = 1892;
// Handed to the list control at set-up. The number of criteria a user can add is bounded
// separately by kMaxRows in OnAdd.
constexpr int kListRowLimit = 50;

// Tells ShowPair which controls hold a typed number and so need their text selected or zeroed. The
// remaining controls it handles are drop-down lists, whose selection must survive hiding.
bool IsNumberBox(UINT id)
{
    using S = CMarketFilterSettings;
    return id == S::kFirstDays || id == S::kSecondDays || id == S::kOperand || id == S::kValueFrom || id == S::kValue;
}

// Anything other than a period reads as "Days ago", so callers first make sure that the indicator
// takes days at all.
const char* DaysLabel(int32_t indicator)
{
    return GetIndicatorDays(indicator) == IndicatorDays::Period ? "Days" : "Days ago";
}

}  // namespace

// Keeps both pointers without owning them. The filter must outlive the dialog, because OnSubscribe
// writes through it; a null filter opens an empty editor.
CMarketFilterSettings::CMarketFilterSettings(CMsgMarketFilter* filter, CMarketFilterDlg* owner)
    : CDialog(IDD, owner), m_pFilter(filter), m_pOwner(owner)
{
}

// Defined here, where the list class is complete, because the header only forward declares it and
// unique_ptr needs the full type to delete it.
CMarketFilterSettings::~CMarketFilterSettings() = default;

const CMessageMap* CMarketFilterSettings::GetMessageMap() const
{
    // Built once on first use and shared by all instances. It starts from the base dialog's map,
    // so messages not listed here are still handled there.
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(kAdd, &CMarketFilterSettings::OnAdd)
                                       .OnCommand(kChange, &CMarketFilterSettings::OnChange)
                                       .OnCommand(kDelete, &CMarketFilterSettings::OnDelete)
                                       .OnCommand(kReset, &CMarketFilterSettings::OnReset)
                                       .OnCommand(kSubscribe, &CMarketFilterSettings::OnSubscribe)
                                       .OnCommand(kTickUp, &CMarketFilterSettings::OnTickUp)
                                       .OnCommand(kTickDown, &CMarketFilterSettings::OnTickDown)
                                       .OnCommand(kNyse, &CMarketFilterSettings::OnNyse)
                                       .OnCommand(kNasdaq, &CMarketFilterSettings::OnNasdaq)
                                       .OnControl(CBN_SELCHANGE, kFirstIndicator, &CMarketFilterSettings::OnFirstIndicatorChanged)
                                       .OnControl(CBN_SELCHANGE, kAction, &CMarketFilterSettings::OnActionChanged)
                                       .OnControl(CBN_SELCHANGE, kSecondIndicator, &CMarketFilterSettings::OnSecondIndicatorChanged)
                                       .OnControl(CBN_SELCHANGE, kMathOperation, &CMarketFilterSettings::OnMathOperationChanged)
                                       .On(CMarketFilterSettingsList::kMsgRowClicked, &CMarketFilterSettings::OnRowClicked);
    return &map;
}

BOOL CMarketFilterSettings::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pOwner) {
        RECT owner{}, self{};
        m_pOwner->GetWindowRect(&owner);
        GetWindowRect(&self);
        const int width = self.right - self.left;
        // Centres the dialog across the owner and lines up the tops. With an owner from 100 to 700
        // and a dialog 400 wide, x is 100 + 300 - 200 = 200.
        const int x = owner.left + (owner.right - owner.left) / 2 - width / 2;
        SetWindowPos(nullptr, x, owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }

    m_pList = std::make_unique<CMarketFilterSettingsList>();
    m_pList->Init(kList, this, FALSE, FALSE, kListRowLimit);
    m_pList->m_nSelectMode = 1;
    LOGFONT font{};
    // A negative height asks for the character height rather than the cell height. Nine points at
    // a kLogicalDpi of 96 would give -12.
    font.lfHeight = -MulDiv(9, kLogicalDpi, 72);
    font.lfWeight = FW_BOLD;
    font.SetFaceName("Arial Bold");
    m_pList->m_Font.CreateFontIndirect(&font);
    m_pList->RecalcColumnWidths(0);
    // The rows are built from the filter's criteria, and later edits touch the rows alone. This is
    // why closing without subscribing changes nothing.
    const int count = m_pFilter ? m_pFilter->CriteriaInForce() : 0;
    for (int i = 0; i < count; ++i)
        m_pList->AddCriterion(m_pFilter->criteria[i]);

    // The three calls append to the same list, leaving out codes that lie between the ranges.
    // Lists must be filled before WriteMembers, since SelectCode can select only an entry that is
    // present.
    FillList(kFirstIndicator, MI_BID, MI_SMA);
    FillList(kFirstIndicator, MI_BID_SIZE, MI_LAST_SIZE);
    FillList(kFirstIndicator, MI_VOLUME, MI_AVG_VOLUME);
    FillList(kAction, MA_ABOVE, MA_EQUALS);
    FillList(kMathOperation, MO_PLUS, MO_PERCENT);

    m_tick = m_pFilter ? m_pFilter->tickCondition : 0;
    m_nyse = m_pFilter ? m_pFilter->nyse : 0;
    m_nasdaq = m_pFilter ? m_pFilter->nasdaq : 0;
    // A filter with neither exchange set opens with the first box checked, which keeps the rule
    // that at least one is chosen.
    if (!m_nyse && !m_nasdaq)
        m_nyse = 1;
    // The criterion members are still zero here, so this clears the lists and hides the dependent
    // controls. The check boxes are set separately because WriteMembers does not touch them.
    WriteMembers();
    CheckDlgButton(kNyse, m_nyse ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kNasdaq, m_nasdaq ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kTickUp, m_tick == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kTickDown, m_tick == 2 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CMarketFilterSettings::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // The ranges (days 0 to 365, values 0 to 4,000,000,000, the operand 0 to 2,000,000,000) are the
    // fields' own, in the template.
    DDX_Number(dx, kFirstDays, m_firstDays);
    DDX_Number(dx, kSecondDays, m_secondDays);
    DDX_Number(dx, kValueFrom, m_valueFrom);
    DDX_Number(dx, kValue, m_value);
    DDX_Number(dx, kOperand, m_operand);
}

// ---- the editor's members ----

bool CMarketFilterSettings::ReadMembers()
{
    // Stops before the lists and boxes are read if a number fails to convert, so callers must not
    // use the members after a false result.
    if (!UpdateData(TRUE))
        return false;
    m_first = SelectedCode(kFirstIndicator);
    m_action = SelectedCode(kAction);
    m_second = SelectedCode(kSecondIndicator);
    m_math = SelectedCode(kMathOperation);
    m_nyse = IsDlgButtonChecked(kNyse) == BST_CHECKED;
    m_nasdaq = IsDlgButtonChecked(kNasdaq) == BST_CHECKED;
    // Down is tested first and gives 2, up gives 1, and neither box gives 0, meaning no tick
    // condition.
    m_tick = IsDlgButtonChecked(kTickDown) == BST_CHECKED ? 2 : (IsDlgButtonChecked(kTickUp) == BST_CHECKED ? 1 : 0);
    return true;
}

void CMarketFilterSettings::WriteMembers()
{
    // The numbers go in first because the Apply calls below reset hidden boxes to "0"; writing
    // them last would put old values back into hidden boxes. Each list is selected just before its
    // Apply call, which reads the selection back from the control. The second list can be selected
    // only after ApplyFirstIndicator has refilled it.
    UpdateData(FALSE);
    SelectCode(kFirstIndicator, m_first);
    ApplyFirstIndicator();
    SelectCode(kAction, m_action);
    ApplyAction();
    SelectCode(kSecondIndicator, m_second);
    ApplySecondIndicator();
    SelectCode(kMathOperation, m_math);
    ApplyMathOperation();
}

// Clears the criterion members alone. The controls keep their contents until WriteMembers runs,
// and the exchange and tick choices stay as they are.
void CMarketFilterSettings::ClearMembers()
{
    m_first = m_action = m_second = m_math = 0;
    m_firstDays = m_secondDays = 0;
    m_valueFrom = m_value = m_operand = 0;
}

// Fields that do not apply to the chosen indicators come out as zero after ReadMembers, because
// ShowPair sets a number box to "0" when it hides it.
MARKET_FILTER_CRITERION CMarketFilterSettings::EditorCriterion() const
{
    MARKET_FILTER_CRITERION c{};
    c.firstIndicator = m_first;
    c.firstDays = m_firstDays;
    c.valueFrom = m_valueFrom;
    c.action = m_action;
    c.secondIndicator = m_second;
    c.secondDays = m_secondDays;
    c.value = m_value;
    c.mathOperation = m_math;
    c.mathOperand = m_operand;
    return c;
}

void CMarketFilterSettings::LoadCriterion(const MARKET_FILTER_CRITERION& c)
{
    m_first = c.firstIndicator;
    m_firstDays = c.firstDays;
    m_valueFrom = c.valueFrom;
    m_action = c.action;
    m_second = c.secondIndicator;
    m_secondDays = c.secondDays;
    m_value = c.value;
    m_math = c.mathOperation;
    m_operand = c.mathOperand;
}

// Judges the members, not the controls, so ReadMembers has to succeed first.
bool CMarketFilterSettings::Validate()
{
    if (IsCriterionAllowed(EditorCriterion()))
        return true;
    AfxMessageBox("Not allowed!", MB_ICONERROR);
    return false;
}

// ---- buttons ----

void CMarketFilterSettings::OnAdd()
{
    if (!m_pList || m_pList->GetItemCount() >= kMaxRows)
        return;
    // A number that does not read stops here; the editor keeps what it shows.
    if (!ReadMembers() || !Validate())
        return;
    m_pList->AddCriterion(EditorCriterion());
    // The controls are left showing the criterion just added, so a similar one can be entered with
    // few changes. The next button press reads them afresh.
    ClearMembers();
}

void CMarketFilterSettings::OnChange()
{
    // A picked row is needed, and it is set by clicking a row; -1 means none was picked since
    // opening or the last reset.
    if (!m_pList || m_picked < 0)
        return;
    if (!ReadMembers() || !Validate())
        return;
    // Replacement is a delete followed by an insert at the same index, done under one lock so that
    // the list is not seen between the two steps.
    m_pList->Lock();
    if (m_picked < m_pList->GetItemCount())
        m_pList->DeleteItem(m_picked, TRUE, TRUE);
    m_pList->InsertCriterion(m_picked, EditorCriterion());
    const int count = m_pList->GetItemCount();
    // Keeps the selection inside the list: the picked index if it exists, otherwise the last row.
    // The loop then deselects the others and marks the rows for repainting.
    const int selected = m_picked < count ? m_picked : count - 1;
    for (int i = 0; i < count; ++i)
        if (CQuickList::CQuickItem* item = m_pList->GetItem(i)) {
            item->m_bSelected = i == selected;
            item->m_bDirty = 1;
        }
    m_pList->Unlock();
    m_pList->Redraw();
    ClearMembers();
}

void CMarketFilterSettings::OnDelete()
{
    if (!m_pList)
        return;
    m_pList->Lock();
    // Runs from the end because a deletion shifts later rows down. With rows 1 and 2 selected,
    // deleting 1 first would move row 2 to index 1, and a rising loop would step past it.
    for (int i = m_pList->GetItemCount() - 1; i >= 0; --i)
        if (CQuickList::CQuickItem* item = m_pList->GetItem(i); item && item->m_bSelected)
            m_pList->DeleteItem(i, TRUE, TRUE);
    m_pList->Unlock();
    m_pList->Redraw();
    ClearMembers();
    // Unlike after Add or Change, the cleared members are written out here, so the editor goes
    // blank.
    WriteMembers();
}

LRESULT CMarketFilterSettings::OnRowClicked(WPARAM wParam, LPARAM)
{
    // The message carries the address of the row's own criterion. The loop below compares it with
    // the rows' data pointers to find the index, so two rows with equal contents are still told
    // apart.
    const auto* criterion = reinterpret_cast<const MARKET_FILTER_CRITERION*>(wParam);
    if (!m_pList || !criterion)
        return 0;
    m_pList->Lock();
    for (int i = 0; i < m_pList->GetItemCount(); ++i)
        if (CQuickList::CQuickItem* item = m_pList->GetItem(i); item && item->m_pData == criterion)
            m_picked = i;
    // Copied while the lock is held, since the row and its data could be removed once it is
    // released.
    const MARKET_FILTER_CRITERION copy = *criterion;
    m_pList->Unlock();
    LoadCriterion(copy);
    WriteMembers();
    // The controls now hold the criterion and are read again by Change or Add, so the members need
    // not keep it.
    ClearMembers();
    return 0;
}

void CMarketFilterSettings::OnReset()
{
    if (m_pList) {
        m_pList->DeleteAllItems();
        m_pList->Redraw();
    }
    ClearMembers();
    m_nyse = 1;
    m_nasdaq = 0;
    m_tick = 0;
    // The rows are gone, so the picked index must go too; otherwise Change would act on a row that
    // no longer exists.
    m_picked = -1;
    WriteMembers();
    CheckDlgButton(kNyse, BST_CHECKED);
    CheckDlgButton(kNasdaq, BST_UNCHECKED);
    CheckDlgButton(kTickUp, BST_UNCHECKED);
    CheckDlgButton(kTickDown, BST_UNCHECKED);
}

void CMarketFilterSettings::OnSubscribe()
{
    // With no criteria there is nothing to scan for, so the dialog closes and the window's filter
    // stays untouched.
    if (!m_pList || !m_pFilter || m_pList->GetItemCount() == 0) {
        DestroyWindow();
        return;
    }
    CMsgMarketFilter& f = *m_pFilter;
    // Taken before the count is zeroed below, so that the old criteria can be cleared. A shorter
    // new list then leaves no remains behind it.
    const int old = f.CriteriaInForce();
    f.subscribe = 0;
    f.traderId = 0;
    f.filterId = 0;
    f.nyse = 0;
    f.nasdaq = 0;
    f.tickCondition = 0;
    for (int i = 0; i < old; ++i)
        f.criteria[i] = MARKET_FILTER_CRITERION{};
    f.count = 0;
    // Read directly from the boxes, because the members may date from the last successful
    // ReadMembers. The number boxes are not read: a criterion typed but not added is not sent.
    m_nyse = IsDlgButtonChecked(kNyse) == BST_CHECKED;
    m_nasdaq = IsDlgButtonChecked(kNasdaq) == BST_CHECKED;
    m_tick = IsDlgButtonChecked(kTickDown) == BST_CHECKED ? 2 : (IsDlgButtonChecked(kTickUp) == BST_CHECKED ? 1 : 0);
    for (const MARKET_FILTER_CRITERION& c : m_pList->Criteria()) {
        // The criteria array has a fixed size, so extra rows are dropped rather than written past
        // its end.
        if (f.count >= CMsgMarketFilter::kMaxCriteria)
            break;
        f.criteria[f.count++] = c;
    }
    f.tickCondition = m_tick;
    f.nyse = m_nyse ? 1 : 0;
    f.nasdaq = m_nasdaq ? 1 : 0;
    // Called once the filter is complete. The subscribe flag, trader id and filter id are still
    // zero at this point and are left to the owner's request.
    if (m_pOwner)
        m_pOwner->SendRequest(1);
    // Must come last: destroying the window leads to PostNcDestroy, which deletes this object, so
    // no member may be used afterwards.
    DestroyWindow();
}

// A modeless dialog has no modal loop to end, so it is closed by destroying its window.
void CMarketFilterSettings::OnCancel() { DestroyWindow(); }

void CMarketFilterSettings::PostNcDestroy()
{
    // Comparing with this keeps the owner's pointer intact if it already refers to another dialog.
    // It has to happen before the delete, or the owner would hold a dangling pointer.
    if (m_pOwner && m_pOwner->GetSettingsDialog() == this)
        m_pOwner->ForgetSettingsDialog();
    delete this;
}

// ---- check boxes: one exchange at least, one tick direction at most ----

void CMarketFilterSettings::OnTickUp()
{
    // Acts only when the box has become checked, so unchecking it leaves both clear, which stands
    // for no tick condition.
    if (IsDlgButtonChecked(kTickUp) == BST_CHECKED)
        CheckDlgButton(kTickDown, BST_UNCHECKED);
}

void CMarketFilterSettings::OnTickDown()
{
    if (IsDlgButtonChecked(kTickDown) == BST_CHECKED)
        CheckDlgButton(kTickUp, BST_UNCHECKED);
}

void CMarketFilterSettings::OnNyse()
{
    // Unchecking one exchange checks the other, even if that was just cleared. Both may be checked
    // together.
    if (IsDlgButtonChecked(kNyse) != BST_CHECKED)
        CheckDlgButton(kNasdaq, BST_CHECKED);
}

void CMarketFilterSettings::OnNasdaq()
{
    if (IsDlgButtonChecked(kNasdaq) != BST_CHECKED)
        CheckDlgButton(kNyse, BST_CHECKED);
}

// ---- the editor row ----

void CMarketFilterSettings::FillList(UINT id, int32_t first, int32_t last)
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
    if (!combo)
        return;
    for (int32_t code = first; code <= last; ++code) {
        const char* name = id == kAction ? GetMarketActionName(code)
                           : id == kMathOperation ? GetMathOperatorName(code) : GetMarketIndicatorName(code);
        const int index = combo->AddString(name);
        // The code is stored with the entry, so selection and reading work by code and not by
        // position. The index returned by AddString is used because a sorted list may place the
        // entry elsewhere.
        combo->SetItemData(index, static_cast<std::uintptr_t>(code));
    }
}

void CMarketFilterSettings::FillSecondIndicators()
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(kSecondIndicator)));
    if (!combo)
        return;
    // Emptying the list also drops its selection, so whoever changes the first indicator has to
    // select the second one again afterwards.
    combo->ResetContent();
    for (int32_t code : SecondIndicatorCodes(SelectedCode(kFirstIndicator))) {
        const int index = combo->AddString(GetMarketIndicatorName(code));
        combo->SetItemData(index, static_cast<std::uintptr_t>(code));
    }
}

void CMarketFilterSettings::SelectCode(UINT id, int32_t code)
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
    if (!combo)
        return;
    // Code 0, or a code the list does not offer, ends as -1 and clears the selection. Windows
    // sends no CBN_SELCHANGE for a selection made in code, so callers run the matching Apply
    // method themselves.
    int found = -1;
    if (code != 0)
        for (int i = 0; i < combo->GetCount(); ++i)
            if (static_cast<int32_t>(combo->GetItemData(i)) == code)
                found = i;
    combo->SetCurSel(found);
}

// Returns 0 when nothing is selected, which the Apply methods take as "not chosen yet".
int32_t CMarketFilterSettings::SelectedCode(UINT id) const
{
    const auto* combo = static_cast<const CComboBox*>(GetDlgItem(static_cast<int>(id)));
    if (!combo)
        return 0;
    const int index = combo->GetCurSel();
    return index < 0 ? 0 : static_cast<int32_t>(combo->GetItemData(index));
}

void CMarketFilterSettings::PlaceAfter(UINT id, UINT after)
{
    CWnd* control = GetDlgItem(static_cast<int>(id));
    CWnd* previous = GetDlgItem(static_cast<int>(after));
    if (!control || !previous)
        return;
    RECT p{}, r{};
    previous->GetWindowRect(&p);
    ScreenToClient(&p);
    control->GetWindowRect(&r);
    ScreenToClient(&r);
    // Puts the control 4 pixels to the right of the previous one, on the same top and at its own
    // size. If the previous one ends at 120 with its top at 30, the control moves to 124, 30. The
    // previous control must already be in its final place, so chains are laid out from left to
    // right.
    control->MoveWindow(p.right + 4, p.top, r.right - r.left, r.bottom - r.top);
}

void CMarketFilterSettings::ShowPair(UINT label, UINT control, bool show)
{
    if (CWnd* l = GetDlgItem(static_cast<int>(label)))
        l->ShowWindow(show ? SW_SHOW : SW_HIDE);
    CWnd* c = GetDlgItem(static_cast<int>(control));
    if (!c)
        return;
    c->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (!IsNumberBox(control))
        return;
    // Selecting the whole text lets typing replace the number. On hiding, the box becomes "0", so
    // a number left from an earlier choice cannot slip into the next criterion.
    if (show)
        static_cast<CEdit*>(c)->SetSel(0, -1);
    else
        c->SetWindowText("0");
}

void CMarketFilterSettings::Focus(UINT id)
{
    if (CWnd* c = GetDlgItem(static_cast<int>(id)))
        c->SetFocus();
}

void CMarketFilterSettings::ApplyFirstIndicator()
{
    const int32_t c = SelectedCode(kFirstIndicator);
    // Done for any choice, including none, because the second list's contents depend on the first
    // indicator.
    FillSecondIndicators();
    if (c == 0) {
        ShowPair(kFirstDaysLabel, kFirstDays, false);
        ShowPair(kActionLabel, kAction, false);
    } else if (IsQuoteIndicator(c)) {
        // Labels follow labels and controls follow controls, in two parallel chains. Without a
        // days box the action moves up directly beside the first indicator.
        PlaceAfter(kActionLabel, kFirstLabel);
        PlaceAfter(kAction, kFirstIndicator);
        ShowPair(kFirstDaysLabel, kFirstDays, false);
        ShowPair(kActionLabel, kAction, true);
        Focus(kAction);
    } else if (GetIndicatorDays(c) != IndicatorDays::None) {
        SetDlgItemText(kFirstDaysLabel, DaysLabel(c));
        PlaceAfter(kFirstDaysLabel, kFirstLabel);
        PlaceAfter(kFirstDays, kFirstIndicator);
        // The action now follows the days pair, which therefore has to be placed before it.
        PlaceAfter(kActionLabel, kFirstDaysLabel);
        PlaceAfter(kAction, kFirstDays);
        ShowPair(kFirstDaysLabel, kFirstDays, true);
        ShowPair(kActionLabel, kAction, true);
        Focus(kFirstDays);
    }
}

void CMarketFilterSettings::ApplyAction()
{
    const int32_t a = SelectedCode(kAction);
    if (a == MA_ABOVE || a == MA_BELOW || a == MA_EQUALS) {
        PlaceAfter(kSecondLabel, kActionLabel);
        PlaceAfter(kSecondIndicator, kAction);
        PlaceAfter(kSecondDaysLabel, kSecondLabel);
        PlaceAfter(kSecondDays, kSecondIndicator);
        ShowPair(kSecondLabel, kSecondIndicator, true);
        Focus(kSecondIndicator);
    } else {
        // Covers both no action and MA_BETWEEN. For a range the second indicator is not shown, but
        // its selection still counts and leads ApplySecondIndicator to the value boxes.
        ShowPair(kSecondLabel, kSecondIndicator, false);
    }
}

void CMarketFilterSettings::ApplySecondIndicator()
{
    const int32_t c = SelectedCode(kSecondIndicator);
    if (c == 0) {
        ShowPair(kSecondDaysLabel, kSecondDays, false);
        ShowPair(kValueFromLabel, kValueFrom, false);
        ShowPair(kValueLabel, kValue, false);
        ShowPair(kMathLabel, kMathOperation, false);
        ShowPair(kOperandLabel, kOperand, false);
    } else if (IsQuoteIndicator(c)) {
        // The operand pair is not handled in this branch; ApplyMathOperation, which callers run
        // next, shows or hides it.
        PlaceAfter(kMathLabel, kSecondLabel);
        PlaceAfter(kMathOperation, kSecondIndicator);
        ShowPair(kSecondDaysLabel, kSecondDays, false);
        ShowPair(kValueFromLabel, kValueFrom, false);
        ShowPair(kValueLabel, kValue, false);
        ShowPair(kMathLabel, kMathOperation, true);
        Focus(kMathOperation);
    } else if (GetIndicatorDays(c) != IndicatorDays::None) {
        SetDlgItemText(kSecondDaysLabel, DaysLabel(c));
        PlaceAfter(kSecondDaysLabel, kSecondLabel);
        PlaceAfter(kSecondDays, kSecondIndicator);
        PlaceAfter(kMathLabel, kSecondDaysLabel);
        PlaceAfter(kMathOperation, kSecondDays);
        ShowPair(kSecondDaysLabel, kSecondDays, true);
        ShowPair(kValueFromLabel, kValueFrom, false);
        ShowPair(kValueLabel, kValue, false);
        ShowPair(kMathLabel, kMathOperation, true);
        Focus(kSecondDays);
    } else if (c == MI_VALUE) {
        ShowPair(kSecondDaysLabel, kSecondDays, false);
        // A range uses both value boxes and starts right after the action, where the hidden second
        // indicator would stand. The other actions use one box, placed after the second indicator.
        // The upper bound and the single value share kValue, so its label is set both ways.
        if (SelectedCode(kAction) == MA_BETWEEN) {
            SetDlgItemText(kValueLabel, "Value To:");
            PlaceAfter(kValueFromLabel, kActionLabel);
            PlaceAfter(kValueFrom, kAction);
            PlaceAfter(kValueLabel, kValueFromLabel);
            PlaceAfter(kValue, kValueFrom);
            ShowPair(kValueFromLabel, kValueFrom, true);
            ShowPair(kValueLabel, kValue, true);
            Focus(kValueFrom);
        } else {
            SetDlgItemText(kValueLabel, "Value");
            PlaceAfter(kValueLabel, kSecondLabel);
            PlaceAfter(kValue, kSecondIndicator);
            ShowPair(kValueFromLabel, kValueFrom, false);
            ShowPair(kValueLabel, kValue, true);
            Focus(kValue);
        }
        // A fixed value takes no math operation, so that pair and its operand are hidden.
        ShowPair(kMathLabel, kMathOperation, false);
        ShowPair(kOperandLabel, kOperand, false);
    }
}

void CMarketFilterSettings::ApplyMathOperation()
{
    const int32_t m = SelectedCode(kMathOperation);
    // An operand needs both an operation and a second indicator to apply it to. The second list is
    // checked as well because an operation can still be selected while its list is hidden.
    if (m >= MO_PLUS && m <= MO_PERCENT && SelectedCode(kSecondIndicator) != MI_VALUE &&
        SelectedCode(kSecondIndicator) != 0) {
        PlaceAfter(kOperandLabel, kMathLabel);
        PlaceAfter(kOperand, kMathOperation);
        ShowPair(kOperandLabel, kOperand, true);
        Focus(kOperand);
    } else {
        ShowPair(kOperandLabel, kOperand, false);
    }
}

// ---- the user's choices: the lists after the changed one start over ----

void CMarketFilterSettings::OnFirstIndicatorChanged()
{
    // The first call may move the focus to the days box or the action. The later steps run with
    // empty selections, which only hide controls, so the focus stays there.
    ApplyFirstIndicator();
    SelectCode(kAction, 0);
    ApplyAction();
    SelectCode(kSecondIndicator, 0);
    ApplySecondIndicator();
    SelectCode(kMathOperation, 0);
    ApplyMathOperation();
}

void CMarketFilterSettings::OnActionChanged()
{
    ApplyAction();
    // The second list is hidden for a range, so the user could not pick a value there; it is
    // selected here to bring up the two value boxes.
    SelectCode(kSecondIndicator, SelectedCode(kAction) == MA_BETWEEN ? MI_VALUE : 0);
    ApplySecondIndicator();
    SelectCode(kMathOperation, 0);
    ApplyMathOperation();
}

void CMarketFilterSettings::OnSecondIndicatorChanged()
{
    ApplySecondIndicator();
    // The operation is cleared after the new layout is made, so ApplyMathOperation hides the
    // operand and resets it to "0".
    SelectCode(kMathOperation, 0);
    ApplyMathOperation();
}

void CMarketFilterSettings::OnMathOperationChanged() { ApplyMathOperation(); }
