/*
 * Lets the trader pick or name a basket and hands the choice to the owning order entry window. The
 * mode chosen at construction steers everything: OnInitDialog rearranges one template for loading
 * or saving and fills the list, and OnOKButton calls the owner's LoadBasket or SaveBasketAs. The
 * owner pointer can turn null while the dialog lives, so the handlers that use it test it first.
 * PostNcDestroy ends the object itself, so it has to be created with new.
 */
#include "windows/baskets/CListOfBasketsDlg.h"

#include "marketdata/FormHelpers.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "session/ISessionSettings.h"
#include "settings/ProfileSettings.h"
#include "windows/baskets/COrderEntryBasket.h"

CListOfBasketsDlg::CListOfBasketsDlg(COrderEntryBasket* owner, ISessionSettings* settings, bool loadMode)
    : CDialog(kTemplateId, owner), m_pOwner(owner), m_pSessionSettings(settings), m_bLoadMode(loadMode)
{
}

const CMessageMap* CListOfBasketsDlg::GetMessageMap() const
{
    // Built once, on the first call, and static so that the returned address stays valid. Messages
    // not listed here go on to the map of CDialog.
    static const CMessageMap map = CMessageMap(CDialog::GetMessageMap())
                                       .OnCommand(kOkButton, &CListOfBasketsDlg::OnOKButton)
                                       .OnControl(LBN_SELCHANGE, kList, &CListOfBasketsDlg::OnSelChangeNames);
    return &map;
}

void CListOfBasketsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(kOkButton), m_btnOK);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
}

BOOL CListOfBasketsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pOwner)
        return FALSE;

    // Centred over the owner's top.
    RECT owner{};
    m_pOwner->GetWindowRect(&owner);
    RECT own{};
    GetWindowRect(&own);
    // Lines up the two centres: an owner spanning 100 to 700 has its middle at 400, so a dialog
    // 200 wide is placed at 300.
    const int x = (owner.left + owner.right) / 2 - (own.right - own.left) / 2;
    SetWindowPos(nullptr, x, owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    // Without a session or settings slotNames stays empty, and in save mode the list is then
    // greyed.
    const PROFILE_SETTINGS* settings = m_pSessionSettings ? m_pSessionSettings->GetSettings() : nullptr;
    std::vector<std::string> slotNames;
    if (settings)
        for (const BASKET_ORDER_MANAGER& slot : settings->layout.baskets)
            slotNames.emplace_back(slot.name);

    if (m_bLoadMode) {
        // The template carries the controls for saving; loading needs just the list, so the name
        // and description pairs are hidden and the list takes their space.
        for (int id : {kNameLabel, kNameEdit, kDescriptionLabel, kDescriptionEdit})
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(SW_HIDE);
        if (CWnd* label = GetDlgItem(kListLabel)) {
            RECT r{};
            label->GetWindowRect(&r);
            // The rectangle is used for its width and height alone, which the conversion keeps;
            // the new position is the fixed one given to MoveWindow.
            ScreenToClient(&r);
            label->MoveWindow(12, 5, r.right - r.left, r.bottom - r.top);
        }
        if (CWnd* list = GetDlgItem(kList)) {
            RECT r{};
            list->GetWindowRect(&r);
            ScreenToClient(&r);
            list->MoveWindow(12, 20, r.right - r.left, r.bottom - r.top + 90);
        }
    } else {
        SetWindowText("Save Basket As");
        SetDlgItemText(kNameLabel, "Enter Basket Name:");
        SetDlgItemText(kDescriptionLabel, "Enter Basket Description:");
        if (auto* name = dynamic_cast<CEdit*>(GetDlgItem(kNameEdit)))
            name->LimitText(kMaxNameLength);
        // With no slots there is nothing to pick, but a typed name can still be saved.
        if (slotNames.empty())
            for (int id : {kListLabel, kList})
                if (CWnd* w = GetDlgItem(id))
                    w->EnableWindow(FALSE);
    }

    const std::list<std::string> names = GetBasketNames(slotNames);
    m_listNames.assign(names.begin(), names.end());
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kList)))
        for (const std::string& name : m_listNames)
            list->AddString(name);
    // Its first field (the name; the list when loading) holds the keyboard once it is shown: the owner
    // gives the dialog the keyboard, and the first characters typed belong to the name.
    KeepFocusInWindow();
    return TRUE;
}

void CListOfBasketsDlg::OnSelChangeNames()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kList));
    const int selected = list ? list->GetCurSel() : -1;
    if (selected < 0)
        return;
    const std::string name = list->GetText(selected);
    // Both boxes take the chosen name, so a description typed before the selection is replaced.
    // When loading the boxes are hidden, and OnOKButton reads the list instead.
    SetDlgItemText(kNameEdit, name);
    SetDlgItemText(kDescriptionEdit, name);
}

void CListOfBasketsDlg::OnOKButton()
{
    if (!m_pOwner)
        return;
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kList));
    const int selected = list ? list->GetCurSel() : -1;
    const std::string selectedName = selected >= 0 ? list->GetText(selected) : std::string();
    // The owner may close this dialog while it saves or loads (a question box, a reload): keep what
    // is needed, then destroy the window once.
    COrderEntryBasket* owner = m_pOwner;
    if (m_bLoadMode) {
        if (!selectedName.empty())
            owner->LoadBasket(selectedName);
    } else {
        std::string name = GetDlgItemText(kNameEdit);
        const std::string description = GetDlgItemText(kDescriptionEdit);
        // A typed name wins over the list. With the box empty and "Tech" selected, the basket is
        // saved as "Tech"; with neither, the message is shown and nothing is saved.
        if (name.empty())
            name = selectedName;
        if (name.empty())
            MessageBox("Operation Cancelled: Basket Name is empty!", "Basket Order Entry -> Save Basket As",
                       MB_ICONWARNING | MB_OK);
        else
            owner->SaveBasketAs(name, description);
    }
    if (IsWindow())
        DestroyWindow();
}

void CListOfBasketsDlg::PostNcDestroy()
{
    // The slot is cleared before the object goes, so the owner is not left pointing at freed
    // memory. Focus returns to the owner only while its window still exists.
    if (m_pOwner) {
        m_pOwner->BasketListSlot() = nullptr;
        if (m_pOwner->IsWindow())
            m_pOwner->SetFocus();
    }
    // Has to stay the last statement, as no member may be touched after it.
    delete this;
}
