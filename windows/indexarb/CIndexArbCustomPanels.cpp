// The index arbitrage window's three custom order panels (template 171 at the placeholders 1209-1211,
// shown in the Custom view), the focus ring between them, and the dummy trades command.
#include "windows/indexarb/CIndexArbDlg.h"

#include "platform/ui/ModalService.h"
#include "windows/orderentry/CCustOrderDlg.h"

namespace {

constexpr UINT kPanelPlaces[3] = {1209, 1210, 1211};

}  // namespace

CCustOrderDlg* CIndexArbDlg::MakeCustOrderPanel()
{
    return new CCustOrderDlg(this, this, Facets());
}

// Slots run in blocks of three: n = 1 gives the panels 1, 2, 3 and n = 2 gives 4, 5, 6. A missing
// panel leaves its number unused.
void CIndexArbDlg::NumberCustOrderPanels(int n)
{
    for (int i = 0; i < 3; ++i)
        if (m_pCustOrder[i])
            m_pCustOrder[i]->SetSlot(static_cast<short>(3 * n - 2 + i));
}

void CIndexArbDlg::CreateCustOrderPanels()
{
    for (int i = 0; i < 3; ++i) {
        CWnd* place = GetDlgItem(static_cast<int>(kPanelPlaces[i]));
        // Hidden even when the panel cannot be created; the placeholder serves for its position
        // alone.
        if (place)
            place->ShowWindow(SW_HIDE);
        CCustOrderDlg* panel = m_pCustOrder[i];
        if (!panel || !place || !panel->Create(CCustOrderDlg::kTemplateId, this))
            continue;
        RECT r;
        // GetWindowRect answers in screen coordinates, while a child window is placed in its
        // parent's client coordinates, hence the conversion. SWP_NOSIZE keeps the size from the
        // template.
        place->GetWindowRect(&r);
        ScreenToClient(&r);
        panel->SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        panel->ShowWindow(SW_SHOW);
    }
}

void CIndexArbDlg::ShowCustOrderPanels(BOOL show)
{
    for (CCustOrderDlg* panel : m_pCustOrder)
        if (panel && panel->GetSafeHwnd())
            panel->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CIndexArbDlg::DestroyCustOrderPanels()
{
    for (CCustOrderDlg*& panel : m_pCustOrder) {
        if (!panel)
            continue;
        panel->DestroyWindow();
        // A handle still set means the window survived, so its object is not deleted under it. The
        // pointer is cleared either way, and the later DeleteCustOrderPanels finds nothing to
        // delete twice.
        if (panel->GetSafeHwnd())
            MessageBox("Error destroying Cust Order Window", std::string(), MB_OK);
        else
            delete panel;
        panel = nullptr;
    }
}

void CIndexArbDlg::DeleteCustOrderPanels()
{
    // A window destroyed without its OnDestroy (never created) still owns its panel objects.
    for (CCustOrderDlg*& panel : m_pCustOrder) {
        if (panel && !panel->GetSafeHwnd())
            delete panel;
        panel = nullptr;
    }
}

void CIndexArbDlg::CustOrderPanelsBasketDeleted(const std::string& name)
{
    for (CCustOrderDlg* panel : m_pCustOrder)
        if (panel && panel->GetSafeHwnd())
            panel->OnBasketDeleted(name);
}

void CIndexArbDlg::ReloadCustOrderAccounts()
{
    for (CCustOrderDlg* panel : m_pCustOrder)
        if (panel && panel->GetSafeHwnd())
            panel->ReloadAccounts();
}

void CIndexArbDlg::FocusNextCustOrderPanel(CWnd* panel, int controlId)
{
    for (int i = 0; i < 3; ++i) {
        // The null test keeps a null argument from matching an empty entry.
        if (m_pCustOrder[i] == nullptr || m_pCustOrder[i] != panel)
            continue;
        // Wraps round: from index 2, (2 + 1) % 3 leads back to 0. If that neighbour or its control
        // is missing, focus stays where it is.
        CCustOrderDlg* next = m_pCustOrder[(i + 1) % 3];
        if (CWnd* control = next ? next->GetDlgItem(controlId) : nullptr)
            control->SetFocus();
        return;
    }
}
