/*
 * Lets the trader select a hotkey command, press a key and store it as that command's shortcut.
 * Key presses are taken in PreTranslateMessage and key releases in the hook shared by the list and
 * the edit field; both update m_state, and ShowCapture then writes the captured text. The assign
 * and reset handlers change m_state and the key map in m_settings, then refill the list through
 * ShowRows. The list's selection reaches m_state through ReadSelection, so handlers that depend on
 * the row call it first.
 */
#include "hotkeys/pages/CKeyboardPage.h"

#include <functional>

#include "hotkeys/pages/CPageMessageBox.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDataExchange.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/ISettingsHost.h"

namespace {

constexpr int kList = 1075, kEdit = 1070, kCategory = 1068, kLeftRight = 1133;
constexpr int kAssign = 1071, kResetKey = 1076, kResetAll = 1072, kResetDefault = 1073;
constexpr int kDescription1 = 1074, kDescription2 = 1077;

}  // namespace

CKeyboardPage::CKeyboardPage(CWnd*, ISettingsHost& host) : CPropertyPage(IDD), m_settings(host.Settings()) {}

const CMessageMap* CKeyboardPage::GetMessageMap() const
{
    // Built on the first call and shared by every page of this class. It holds member function
    // pointers, so nothing in it belongs to the page that happened to build it.
    static const CMessageMap map = [this] {
        CMessageMap m(CPropertyPage::GetMessageMap());
        m.OnCommand(kAssign, &CKeyboardPage::OnAssignKey);
        m.OnCommand(kResetKey, &CKeyboardPage::OnResetKey);
        m.OnCommand(kResetAll, &CKeyboardPage::OnResetAllKeys);
        m.OnCommand(kResetDefault, &CKeyboardPage::OnResetAllKeysToDefault);
        m.OnControl(CBN_SELCHANGE, kCategory, &CKeyboardPage::OnSelchangeCategory);
        m.OnNotify(NM_CLICK, kList, &CKeyboardPage::OnClickCommandList);
        m.OnCommand(kLeftRight, &CKeyboardPage::OnLeftRightSystemKeys);
        return m;
    }();
    return &map;
}

void CKeyboardPage::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kList, m_listCommands);
    DDX_Control(dx, kEdit, m_editShortcut);
    DDX_Check(dx, kLeftRight, m_bLeftRightKeys);
}

BOOL CKeyboardPage::OnInitDialog()
{
    // The base call comes first because the list is measured and given its columns right after,
    // and must be bound to its window by then.
    CPropertyPage::OnInitDialog();
    RECT r;
    m_listCommands.GetWindowRect(&r);
    const int width = r.right - r.left;
    // The two shares add up to 99 percent, so both columns fit with a little room left: a list 300
    // wide gives 175 and 121.
    m_listCommands.InsertColumn(0, "Command", LVCFMT_LEFT, static_cast<int>(width * 0.585));
    m_listCommands.InsertColumn(1, "Key", LVCFMT_LEFT, static_cast<int>(width * 0.405));
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kCategory));
    for (const std::string& category : KeyboardCategories())
        combo->AddString(category);
    for (CTextBox* box : {&m_boxDescription1, &m_boxDescription2}) {
        box->Init(box == &m_boxDescription1 ? kDescription1 : kDescription2, this);
        box->m_crBack = RGB(212, 208, 200);
        box->m_crText = RGB(0, 0, 0);
    }
    // One handler serves both controls, so a key release is seen whichever of the two has the
    // focus.
    m_listCommands.hook = [this](UINT message, WPARAM wParam, LPARAM) { return OnKeyMessage(message, wParam); };
    m_editShortcut.hook = m_listCommands.hook;
    // SetCurSel sends no CBN_SELCHANGE, so the handler is called directly to fill the list for the
    // first category.
    combo->SetCurSel(0);
    OnSelchangeCategory();
    UpdateData(FALSE);
    return TRUE;
}

std::string CKeyboardPage::DescriptionLine(int line) const
{
    return (line == 0 ? m_boxDescription1 : m_boxDescription2).GetText();
}

void CKeyboardPage::ReadSelection()
{
    m_state.selectedRow = m_listCommands.GetNextItem(-1, LVNI_SELECTED);
}

void CKeyboardPage::ShowRows()
{
    // Emptying the list also drops its selection; callers that want to keep the row pass it to
    // Reselect afterwards.
    m_listCommands.DeleteAllItems();
    for (std::size_t i = 0; i < m_state.rows.size(); ++i) {
        const int at = m_listCommands.InsertItem(static_cast<int>(i), m_state.rows[i].name);
        m_listCommands.SetItemText(at, 1, m_state.rows[i].keyText);
    }
}

void CKeyboardPage::ShowCapture() { m_editShortcut.SetWindowText(m_state.shortcutText); }

void CKeyboardPage::Reselect(int row)
{
    // A negative row means that nothing was selected.
    if (row < 0)
        return;
    m_listCommands.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listCommands.SetFocus();
    m_listCommands.EnsureVisible(row, FALSE);
}

void CKeyboardPage::OnSelchangeCategory()
{
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kCategory));
    const int sel = combo ? combo->GetCurSel() : -1;
    // With no category chosen the text is empty, and the list is still refilled from whatever
    // FillCommandList makes of that.
    m_state.category = sel >= 0 ? combo->GetLBText(sel) : std::string();
    FillCommandList(m_state, m_settings.layout.keyMap);
    ShowRows();
}

void CKeyboardPage::OnClickCommandList(NMHDR*, LRESULT* result)
{
    ReadSelection();
    // A click beside the rows leaves the last description standing.
    if (m_state.selectedRow >= 0) {
        ShowSelectedDescription(m_state);
        m_boxDescription1.SetText(m_state.description1);
        m_boxDescription2.SetText(m_state.description2);
    }
    if (result)
        *result = 0;
}

// Copies the check box into m_bLeftRightKeys at once, because PreTranslateMessage reads that
// member and not the control at the next key press.
void CKeyboardPage::OnLeftRightSystemKeys() { UpdateData(TRUE); }

// Sees key presses before they reach the focused control. A press that the capture takes ends here
// with TRUE, so the list does not also act on it; the rest go on to the base class.
BOOL CKeyboardPage::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        ReadSelection();
        m_state.leftRightKeys = m_bLeftRightKeys != 0;
        if (KeyboardCaptureKeyDown(m_state, static_cast<unsigned>(msg->wParam),
                                   static_cast<std::uint32_t>(msg->lParam), CurrentModifierKeys())) {
            ShowCapture();
            return TRUE;
        }
    }
    return CPropertyPage::PreTranslateMessage(msg);
}

bool CKeyboardPage::OnKeyMessage(UINT message, WPARAM wParam)
{
    if (message != WM_KEYUP && message != WM_SYSKEYUP)
        return false;
    if (!KeyboardCaptureKeyUp(m_state, static_cast<unsigned>(wParam)))
        return false;
    ShowCapture();
    return true;
}

void CKeyboardPage::OnAssignKey()
{
    UpdateData(TRUE);
    ReadSelection();
    // Kept in a local, since the refill in ShowRows clears the list's selection before Reselect
    // needs the row.
    const int row = m_state.selectedRow;
    m_state.shortcutText = m_editShortcut.GetWindowText();
    CPageMessageBox prompt(this);
    if (!KeyboardAssignKey(m_state, m_settings.layout.keyMap, m_settings.layout.traderKeys, prompt))
        return;  // nothing selected, or refused: the capture stays and the list is not refilled
    ShowRows();
    ShowCapture();
    Reselect(row);
}

namespace {

// The Reset Key question comes before the selection is looked at: the page reads it after a Yes.
class AfterYes : public IPagePrompt {
public:
    AfterYes(IPagePrompt& inner, std::function<void()> then) : m_inner(inner), m_then(std::move(then)) {}
    bool Ask(const PAGE_PROMPT& p) override
    {
        const bool yes = m_inner.Ask(p);
        if (yes) {
            answeredYes = true;
            // Runs before Ask returns, so KeyboardResetKey continues with the selection just read
            // into m_state. After a No the callback is skipped.
            m_then();
        }
        return yes;
    }
    bool answeredYes = false;

private:
    IPagePrompt& m_inner;
    std::function<void()> m_then;
};

}  // namespace

void CKeyboardPage::OnResetKey()
{
    CPageMessageBox box(this);
    AfterYes prompt(box, [this] {
        UpdateData(TRUE);
        ReadSelection();
    });
    KeyboardResetKey(m_state, m_settings.layout.keyMap, prompt);
    // After a No, or a Yes with no row selected, the list and the capture stay as they are.
    if (!prompt.answeredYes || m_state.selectedRow < 0)
        return;
    ShowRows();
    ShowCapture();
    Reselect(m_state.selectedRow);
}

void CKeyboardPage::OnResetAllKeys()
{
    CPageMessageBox prompt(this);
    // The answer is not looked at here: the list is refilled either way, and no row is selected
    // again.
    KeyboardResetAllKeys(m_state, m_settings.layout.keyMap, prompt);
    ShowRows();
    ShowCapture();
}

void CKeyboardPage::OnResetAllKeysToDefault()
{
    CPageMessageBox prompt(this);
    KeyboardResetAllKeysToDefault(m_state, m_settings.layout.keyMap, prompt);
    ShowRows();
    ShowCapture();
}
