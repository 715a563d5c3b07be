/*
 * Asks for a basket, a position type, net or absolute exposure and a lot size, and leaves the
 * answers in m_choices. OnInitDialog shows what m_choices holds, and OnGo writes the boxes back
 * once CheckGoFlat reports no fault. The dialog runs either modal through DoModal or as a window
 * of the session, and m_bModalRun tells End and PostNcDestroy which applies. Go and cancel both
 * leave through End.
 */
#include "windows/orderentry/CGoFlatDlg.h"

#include "marketdata/CBasketMan.h"
#include "marketdata/ComboFillers.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/ModalService.h"
#include "session/ISessionSettings.h"
#include "session/ISessionWindows.h"
#include "session/SessionMessages.h"
#include "settings/ProfileSettings.h"
#include "settings/pages/CComboBoxAdapter.h"
#include "windows/common/BasketCombo.h"

using namespace GoFlatIds;

CGoFlatDlg::CGoFlatDlg(const SESSION_FACETS& session, const WINDOW_SETTINGS& settings)
    : CBaseDlg(session, settings, CBaseDlg::kStyleDialog)
{
}

CGoFlatDlg::~CGoFlatDlg() = default;

CComboBox* CGoFlatDlg::Combo(UINT id) const
{
    return dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
}

INT_PTR CGoFlatDlg::DoModal()
{
    // Set before the base call, which lasts until the dialog closes, because End reads the flag
    // during the run.
    m_bModalRun = true;
    return CBaseDlg::DoModal();
}

void CGoFlatDlg::PostNcDestroy()
{
    // A modal run's object belongs to its caller.
    if (!m_bModalRun)
        CBaseDlg::PostNcDestroy();
}

BOOL CGoFlatDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Opened from a layout, it comes back where the layout keeps it (its size is its template's).
    if (m_pSettings && HasStoredPlace(m_pSettings->windowRect))
        SetWindowPos(nullptr, m_pSettings->windowRect.left, m_pSettings->windowRect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    m_font.CreatePointFont(90, "Arial Bold");
    for (UINT id : {kBasket, kRoundLots, kType})
        if (CWnd* combo = GetDlgItem(static_cast<int>(id)))
            combo->SetFont(&m_font, TRUE);
    if (CComboBox* lots = Combo(kRoundLots)) {
        CComboBoxAdapter adapter(*lots);
        FillLotSizeCombo(adapter);
        lots->SetCurSel(-1);
        SelectComboItemByData(adapter, m_choices.roundLots);
    }
    FillBasketCombo();
    if (CComboBox* baskets = Combo(kBasket); baskets && !m_choices.basket.empty()) {
        for (int i = 0; i < baskets->GetCount(); ++i)
            if (baskets->GetLBText(i) == m_choices.basket) {
                baskets->SetCurSel(i);
                break;
            }
    }
    if (CComboBox* types = Combo(kType)) {
        types->ResetContent();
        const std::pair<const char*, int> entries[] = {{"LONG", 0}, {"SHORT", 1}, {"ALL", 2}};
        // The code is tied to the index AddString returns, so it stays with its text even if the
        // box sorts its entries. A stored type of 1 thus selects "SHORT" wherever it stands.
        for (const auto& [text, code] : entries)
            types->SetItemData(types->AddString(text), code);
        CComboBoxAdapter adapter(*types);
        SelectComboItemByData(adapter, m_choices.type);
    }
    CheckDlgButton(static_cast<int>(kNet), m_choices.netExposure ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(static_cast<int>(kAbsolute), m_choices.netExposure ? BST_UNCHECKED : BST_CHECKED);
    // Disabled radios keep their check marks, so OnGo still reads them: with netExposure at 1 and
    // the profile's option off, kNet stays checked and 1 is stored again.
    const BOOL radios = SessionSettings() && SessionSettings()->GetSettings() &&
        SessionSettings()->GetSettings()->layout.goFlatNetExposure;
    for (UINT id : {kNet, kAbsolute})
        if (CWnd* radio = GetDlgItem(static_cast<int>(id)))
            radio->EnableWindow(radios);
    return TRUE;
}

void CGoFlatDlg::FillBasketCombo()
{
    CComboBox* combo = Combo(kBasket);
    if (!combo)
        return;
    FillBasketNames(SessionMarketData(), *combo);
}

void CGoFlatDlg::OnBasketDeleted(const std::string& name)
{
    // The result is not needed here, since no other box depends on the chosen basket.
    if (CComboBox* combo = Combo(kBasket))
        DropSelectedBasket(*combo, name);
}

BOOL CGoFlatDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kGo && code == BN_CLICKED) {
        OnGo();
        return TRUE;
    }
    if (id == kBasket && code == CBN_DROPDOWN) {
        FillBasketCombo();
        return TRUE;
    }
    return CBaseDlg::OnCommand(wParam, lParam);
}

LRESULT CGoFlatDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_BASKET_DELETED) {
        if (const auto* name = reinterpret_cast<const std::string*>(lParam))
            OnBasketDeleted(*name);
        return 0;
    }
    return CBaseDlg::WindowProc(message, wParam, lParam);
}

void CGoFlatDlg::OnGo()
{
    CComboBox* baskets = Combo(kBasket);
    CComboBox* types = Combo(kType);
    CComboBox* lots = Combo(kRoundLots);
    const int basket = baskets ? baskets->GetCurSel() : -1;
    const int type = types ? types->GetCurSel() : -1;
    const bool net = IsDlgButtonChecked(static_cast<int>(kNet)) == BST_CHECKED;
    const bool absolute = IsDlgButtonChecked(static_cast<int>(kAbsolute)) == BST_CHECKED;
    // The lines after this check use baskets and types without a null test, so CheckGoFlat has to
    // return a text whenever the basket or the type is missing.
    const std::string fault = CheckGoFlat(basket >= 0, type >= 0, net, absolute);
    if (!fault.empty()) {
        AfxMessageBox(fault, MB_OK);
        return;
    }
    m_choices.basket = baskets->GetLBText(basket);
    m_choices.type = types->GetItemData(type);
    m_choices.netExposure = net ? 1 : 0;
    const int lot = lots ? lots->GetCurSel() : -1;
    // The lot size is not part of the check; with nothing selected it becomes 1.
    m_choices.roundLots = lot >= 0 ? lots->GetItemData(lot) : 1;
    End(1);
}

void CGoFlatDlg::OnCancel()
{
    End(IDCANCEL);
}

void CGoFlatDlg::End(int result)
{
    // The result reaches a caller through EndDialog alone; a window closed through the session
    // drops it.
    if (m_bModalRun || !SessionWindows())
        EndDialog(result);
    else
        SessionWindows()->PostDeleteDialog(this);
}
